/*
 * Cuts a text into lines that share one 16-bit buffer. GR_Text_SplitLines converts a private copy
 * of the UTF-8 text, decodes it and hands the characters to Text_SplitChars, which stores them in
 * the list, writes a 0 at each line's end and records where the line starts.
 */
#include "Files/Font/TextLayout.h"

#include "Files/Font/TextCodec.h"
#include "Files/Font/TextHashes.h"
#include "Files/Support/TextUtil.h"

#include <string>

void Text_SplitChars(TStringList& list, std::vector<uint16_t> chars, int32_t wrapWidth, const CFontOV* font)
{
    list.Clear();
    const int32_t W = wrapWidth >= 0 ? wrapWidth : TEXT_NO_WRAP;
    const int n = static_cast<int>(chars.size());
    if (n == 0) return;
    list.buffer = std::move(chars);
    list.buffer.push_back(0);
    // Taken after the last push_back, since growing the vector could move its storage. The extra 0
    // ends the last line and makes buf[p + 1] readable at p = n - 1.
    uint16_t* buf = list.buffer.data();
    auto endLine = [&](int c, int p)
    {
        buf[p] = 0;
        list.starts.push_back(c);
    };
    auto shift = [&](uint16_t ch) { return font != nullptr ? font->GetShift(ch) : 0; };

    int c = 0;
    while (c < n)
    {
        if (W == TEXT_NO_WRAP)
        {
            int p = c;
            while (p < n && buf[p] != 13 && buf[p] != 10)
                ++p;
            const bool pair = p < n && ((buf[p] == 13 && buf[p + 1] == 10) || (buf[p] == 10 && buf[p + 1] == 13));
            endLine(c, p);
            // In "a\r\nb" the pair at index 1 moves c from 0 to 3.
            c = pair ? p + 2 : p + 1;
            continue;
        }
        int p = c;
        while (p < n && buf[p] == ' ')
            ++p;
        if (p < n && W > 0)
        {
            int32_t sum = 0;
            do
            {
                if (buf[p] == 13) break;
                sum += shift(buf[p]);
                ++p;
            } while (p < n && sum < W);
            // With W = 20 and shifts of 8 the sum runs 8, 16, 24 and the third character is given
            // back; a sum of exactly W keeps its last character.
            if (sum > W) --p;
        }
        if (p < n && buf[p] == 13)
        {
            endLine(c, p);
            c = p + 1;
            continue;
        }
        if (p == c) break; // nothing fits: the rest of the text gets no lines
        if (p < n && buf[p] != ' ')
        {
            int q = p - 1;
            while (q >= c && buf[q] != ' ')
                --q;
            p = q >= c ? q : c;
        }
        if (p == c)
        {
            // A word longer than the width at the line's start stands alone, uncut.
            while (p < n && buf[p] != ' ')
                ++p;
            if (p == c)
            {
                ++c;
                continue;
            }
            endLine(c, p);
            c = p + 1;
            continue;
        }
        while (p > c && buf[p - 1] == ' ')
            --p;
        if (p == c)
        {
            c = p + 1;
            continue;
        }
        endLine(c, p);
        c = p + 1;
    }
}

void GR_Text_SplitLines(TStringList& list, const char* text, int32_t wrapWidth, const CFontOV* font, bool newFormat)
{
    if (text == nullptr)
    {
        list.Clear();
        return;
    }
    // The conversion writes into the text, so it works on a private copy.
    std::string converted(text);
    if (!newFormat) String_ConvertHashes(converted.data());
    // A "\#" shortens the text but not converted's size, so the decoder gets a pointer and the new
    // 0 marks the end.
    Text_SplitChars(list, Text_DecodeUTF8(converted.c_str()), wrapWidth, font);
}
