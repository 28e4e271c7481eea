/*
 * Holds the current font and alignments in one static state and measures multi-line text with
 * them. Measuring picks the font through GR_Text_PrepareFont, splits the text against it, then
 * works on the resulting lines. When no existing font is selected, a default font built on first
 * need takes over, and it stays until GR_Text_Free.
 */
#include "Files/Font/Text.h"

#include "Files/Font/FontTable.h"
#include "Files/Font/TextLayout.h"

#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/HeaderChunk.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr int kDebugFontEntry = 15;

// font is -1 while the default font is selected; the alignments hold only 0, 1 or 2.
struct STextState
{
    int font = -1;
    int halign = 0;
    int valign = 0;
    std::unique_ptr<CFontOV> defaultFont;
};

STextState& State()
{
    static STextState state;
    return state;
}

CFontOV* DefaultFont()
{
    STextState& s = State();
    if (!s.defaultFont)
    {
        s.defaultFont = std::make_unique<CFontOV>();
        // The debug font image is embedded entry 15; the font owns the texture made from it.
        const void* image = EmbeddedResources_GetData(kDebugFontEntry);
        // Without the embedded image the texture is -1, and the glyph table is loaded all the
        // same.
        const int texture =
            image != nullptr ? GR_Texture_CreateFromData(image, EmbeddedResources_GetSize(kDebugFontEntry)) : -1;
        s.defaultFont->LoadDebugFont(&g_DebugFontGlyphs[0][0], 32, 136, texture);
    }
    return s.defaultFont.get();
}

// Anything but 1 or 2 becomes 0, so 3 and -1 both give 0 and drawing need only test for 1 and 2.
int AlignValue(int value)
{
    return value == 1 || value == 2 ? value : 0;
}
} // namespace

void GR_Text_SetFont(int font)
{
    if (Font_Exists(font))
        State().font = font;
    else
    {
        DefaultFont();
        State().font = -1;
    }
}

void GR_Text_SetHAlign(int value)
{
    State().halign = AlignValue(value);
}

void GR_Text_SetVAlign(int value)
{
    State().valign = AlignValue(value);
}

int GR_Text_GetFont()
{
    return State().font;
}

int GR_Text_GetHAlign()
{
    return State().halign;
}

int GR_Text_GetVAlign()
{
    return State().valign;
}

CFontOV* GR_Text_PrepareFont()
{
    // Checked again on each use, because the selected font may have been deleted since
    // GR_Text_SetFont.
    return Font_Exists(State().font) ? Font_Data(State().font) : DefaultFont();
}

int GR_Text_GetWidth(const char* text, int wrapWidth)
{
    const CFontOV* font = GR_Text_PrepareFont();
    TStringList lines;
    GR_Text_SplitLines(lines, text, wrapWidth, font, g_bNewFormatData);
    int width = 0;
    for (int i = 0; i < lines.Count(); ++i)
        width = std::max(width, font->TextWidth(lines.Line(i)));
    return width;
}

int GR_Text_GetHeight(const char* text, int separation, int wrapWidth)
{
    const CFontOV* font = GR_Text_PrepareFont();
    TStringList lines;
    GR_Text_SplitLines(lines, text, wrapWidth, font, g_bNewFormatData);
    if (lines.Count() == 0) return 0;
    const int sep = separation < 0 ? font->GetLineHeight() : separation;
    // The last line adds its own height, not the separation: line height 20, separation 30 and 3
    // lines give 20 + 30 * 2 = 80.
    return font->GetLineHeight() + sep * (lines.Count() - 1);
}

void GR_Text_Reset()
{
    State().font = -1;
    State().halign = 0;
    State().valign = 0;
}

void GR_Text_Free()
{
    State().defaultFont.reset();
    GR_Text_Reset();
}
