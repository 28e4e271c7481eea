// The runner's text routines: NUL-terminated UTF-8 of one to three bytes per character, 16-bit code points, decoded
// without validation. A lead byte with bit 7 set and bit 5 clear starts two bytes, with bit 5 set three (a four-byte
// lead reads as a three-byte one). A sequence cut short by the terminator ends at the terminator: its missing bytes
// read as 0 and no routine steps past the NUL.
#pragma once

#include <cstdint>

// Code point at the cursor; the cursor moves past the character.
uint16_t UTF8_DecodeChar(const char** cursor);
// Code point at p; nothing moves.
uint16_t UTF8_DecodeAt(const char* p);
// Writes 1 to 3 bytes of c (bits above 15 dropped) and moves the cursor past them; no terminator.
void UTF8_EncodeChar(char** cursor, uint32_t c);
// 1 below 0x80, 2 below 0x800, else 3.
int UTF8_CharSize(uint32_t c);
// Number of characters.
int UTF8_Length(const char* text);
// Copies source with its terminator.
void UTF8_Copy(char* destination, const char* source);
// Code point of a minus code point of b at the first difference (the terminator counts as 0); 0 when equal.
int UTF8_Compare(const char* a, const char* b);
// As UTF8_Compare with both sides lower-cased by the system library; the difference is of the unmapped code points.
int UTF8_CompareNoCase(const char* a, const char* b);
// Compares the first n characters; both texts ending together before n is equality; an ended text counts as 0.
int UTF8_CompareN(const char* a, const char* b, int n);
// First character of text from which the pattern's characters follow; null when none. An empty pattern is found at
// the start of a non-empty text; nothing is found in an empty text.
const char* UTF8_Find(const char* text, const char* pattern);
// Last character equal to c1 or c2 (ASCII, not 0); null when none.
const char* UTF8_FindLastOf2(const char* text, uint32_t c1, uint32_t c2);
// A new tracked text of the characters below 0x80, in order; null for a null or empty text.
char* UTF8_StripNonASCII(const char* text);

// Pointer to the character after skip characters, stopping at the terminator.
const char* UTF8_Skip(const char* text, int skip);
