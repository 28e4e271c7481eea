#pragma once

struct RValue;
struct CValueString;

// Copies of C strings are tracked blocks of the memory manager made under the label "string copy".

// A copy of text; null for a null text.
char* String_Dup(const char* text);
// a followed by b in a new block; a copy of the one given when only one is; null when neither is.
char* String_Concat(const char* a, const char* b);
// The position of the first 0 byte among the first n bytes, or n when there is none.
int String_LengthWithin(const char* bytes, int n);

// Makes the cell a new string value holding a copy of text (a null text gives a record with a null text). The cell's
// old payload is not released and its flags are kept: give it a cell that holds nothing counted.
void RValue_CreateString(RValue* cell, const char* text);
// The standard release of the cell, then RValue_CreateString. The text may be the cell's own old text.
void RValue_SetString(RValue* cell, const char* text);
// The standard release of the cell, then the cell holds the record (which gains a reference), flags 0.
void RValue_SetStringRecord(RValue* cell, CValueString* record);
