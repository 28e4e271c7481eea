#pragma once

#include <cstdint>

// Frees the text *slot holds, then stores a tracked copy of text without its leading and trailing characters of code
// 32 or below (an empty text when nothing else is left; null for a null text).
void String_SetTrimmed(char** slot, const char* text);

// A tracked copy of the environment variable's value, or null when it is not set.
char* String_GetEnvironment(const char* name);

// Data on this platform never needs byte reversal.
bool Support_NeedsByteSwap();
