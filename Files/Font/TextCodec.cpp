#include "Files/Font/TextCodec.h"

std::vector<uint16_t> Text_DecodeUTF8(const char* text)
{
    std::vector<uint16_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        const unsigned c = *p;
        unsigned code;
        if (c < 0x80)
        {
            code = c;
            p += 1;
        }
        else if ((c & 0xe0) == 0xc0 && p[1] != 0)
        {
            code = ((c & 0x1f) << 6) | (p[1] & 0x3f);
            p += 2;
        }
        else if ((c & 0xe0) == 0xe0 && p[1] != 0 && p[2] != 0)
        {
            code = ((c & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f);
            p += 3;
        }
        else
        {
            // A stray continuation byte or a sequence cut by the terminator stands for itself.
            code = c;
            p += 1;
        }
        out.push_back(static_cast<uint16_t>(code));
    }
    return out;
}

std::string Text_EncodeUTF8(const std::vector<uint16_t>& chars)
{
    std::string out;
    for (uint16_t c : chars)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
        else
        {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}
