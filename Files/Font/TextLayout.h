// Splitting text into lines: hard breaks, and word wrapping at a width measured with a font.
#pragma once
#include "Files/Font/Font.h"

#include <cstdint>
#include <vector>

// The lines of one text: a 16-bit buffer owned by the list with each line ended in place by a 0.
struct TStringList
{
    std::vector<uint16_t> buffer;
    std::vector<int32_t> starts;

    int Count() const { return static_cast<int>(starts.size()); }
    const uint16_t* Line(int i) const { return buffer.data() + starts[i]; }
    void Clear()
    {
        buffer.clear();
        starts.clear();
    }
};

// The width that selects the unwrapped mode; a negative wrap width stands for it.
constexpr int32_t TEXT_NO_WRAP = 10000000;

// Splits decoded characters. Unwrapped, CR, LF, CR LF and LF CR break lines; wrapped, only CR breaks and lines are
// cut at spaces so that each fits the width measured with the font's shifts.
void Text_SplitChars(TStringList& list, std::vector<uint16_t> chars, int32_t wrapWidth, const CFontOV* font);
// Splits a UTF-8 text: outside new-format data '#' becomes a line break first ("\#" stays a '#').
void GR_Text_SplitLines(TStringList& list, const char* text, int32_t wrapWidth, const CFontOV* font, bool newFormat);
