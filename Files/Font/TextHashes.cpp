#include "Files/Font/TextHashes.h"

#include "Files/Runner/HeaderChunk.h"

namespace
{

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

int32_t String_ConvertHashes(char* text)
{
    if (text == nullptr) return 0;
    int32_t count = 0;
    if (g_bNewFormatData)
    {
        for (const char* p = text; *p != 0; ++p)
            count += IsContinuationByte(*p) ? 0 : 1;
        return count;
    }

    // '#' and '\\' are single bytes that never occur inside a multi-byte UTF-8 sequence, so the other bytes are
    // copied through unchanged.
    char* out = text;
    for (const char* in = text; *in != 0; ++in)
    {
        char c = *in;
        if (c == '#')
        {
            if (out > text && out[-1] == '\\')
            {
                out[-1] = '#';
                continue;
            }
            c = '\r';
        }
        *out++ = c;
        count += IsContinuationByte(c) ? 0 : 1;
    }
    *out = 0;
    return count;
}
