/*
 * Converts text one character at a time, with the UTF-8 routines moving the pointer along.
 */
#include "Files/Font/TextCodec.h"

#include "Files/Support/UTF8.h"

std::vector<uint16_t> Text_DecodeUTF8(const char* text)
{
    std::vector<uint16_t> out;
    while (*text != 0)
        out.push_back(UTF8_DecodeChar(&text));
    return out;
}

std::string Text_EncodeUTF8(const std::vector<uint16_t>& chars)
{
    std::string out;
    for (uint16_t c : chars)
    {
        // Three bytes are enough, as UTF-8 needs no more for codes up to 0xFFFF.
        char bytes[3];
        char* end = bytes;
        UTF8_EncodeChar(&end, c);
        out.append(bytes, end);
    }
    return out;
}
