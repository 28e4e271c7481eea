// UTF-8 text to the 16-bit character strings that fonts draw, and back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Decodes characters of 1 to 3 bytes (a 4-byte sequence is read as its first three bytes' character, as the
// runner's 16-bit characters cannot hold more). The result has no terminator.
std::vector<uint16_t> Text_DecodeUTF8(const char* text);
std::string Text_EncodeUTF8(const std::vector<uint16_t>& chars);
