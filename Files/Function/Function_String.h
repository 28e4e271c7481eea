// The string built-ins of the Math group: lengths, positions, copies, edits, case, search and replace, character
// codes. Positions count characters from 1.
#pragma once

#include <cstdint>

void InitStringFunctions();

// ord for compiled code: code point of the first character, 0 for a null or empty text.
int F_Ord_Direct(const char* text);
// string_pos for compiled code: the 0-based character index of the first occurrence; -1 when either text is null
// or empty or substr does not occur.
int F_StringPos_Direct(const char* substr, const char* text);
// string_byte_at for compiled code: index below 1 reads the first byte, past the end the last; 0 for an empty text.
int F_StringByteAt_Direct(const char* text, int index);
