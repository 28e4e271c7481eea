// UTF-8 text to the 16-bit character strings that fonts draw, and back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Decodes with the runner's UTF-8 routines (Files/Support/UTF8): characters of 1 to 3 bytes, a 4-byte sequence read
// as a 3-byte one (16-bit characters cannot hold more). The result has no terminator.
std::vector<uint16_t> Text_DecodeUTF8(const char* text);
std::string Text_EncodeUTF8(const std::vector<uint16_t>& chars);
