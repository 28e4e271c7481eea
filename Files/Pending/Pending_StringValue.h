// Placeholder until the string values land: a tracked copy of a C string.
#pragma once

// Null for a null text; otherwise a tracked block of strlen + 1 bytes holding the text.
char* String_Dup(const char* text);
