#pragma once

#include <cstdint>

// Converts '#' to carriage returns in a legacy text, in place; a backslash before '#' keeps the '#'. Returns the number
// of characters of the result. With new-format game data nothing is converted and the character count is returned.
int32_t String_ConvertHashes(char* text);
