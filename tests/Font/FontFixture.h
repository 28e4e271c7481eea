// A FONT chunk made by the data-file writer from glyphs rendered with FreeType from a Debian font.
#pragma once
#include "gamedata/FontWriter.h"

#include "Files/Font/FontTable.h"

#include <cstring>

inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct SFontImage
{
    std::vector<uint8_t> image;
    uint32_t fontOffset = 0, fontSize = 0;
    SGDFontAtlas atlas;

    void Load()
    {
        Font_Init();
        Font_LoadChunk(image.data() + fontOffset, fontSize, image.data(), image.size());
    }
};

// Characters 32..126 plus U+25AF rendered at the given size; one page entry covers the atlas at (x0, y0).
inline SFontImage BuildFontImage(int pointSize, int16_t x0 = 0, int16_t y0 = 0, float scaleX = 1.0f,
                                 float scaleY = 1.0f)
{
    SFontImage out;
    std::vector<uint16_t> chars;
    for (uint16_t c = 32; c < 127; ++c)
        chars.push_back(c);
    chars.push_back(0x25AF);
    GD_RenderFont(kDejaVuSans, pointSize, chars, 256, out.atlas);
    CGameDataWriter writer;
    CGDChunk& tpag = writer.AddChunk("TPAG");
    SGDTarget page = tpag.Here();
    const int16_t w = static_cast<int16_t>(out.atlas.width), h = static_cast<int16_t>(out.atlas.height);
    for (int16_t v : {x0, y0, w, h, int16_t(0), int16_t(0), w, h, w, h, int16_t(0)})
        tpag.U16(static_cast<uint16_t>(v));
    SGDFont font;
    font.name = "fnt_main";
    font.faceName = "DejaVu Sans";
    font.size = pointSize;
    font.bold = true;
    font.first = 32;
    font.charset = 1;
    font.antialias = 3;
    font.last = 127;
    font.pageEntry = page;
    font.scaleX = scaleX;
    font.scaleY = scaleY;
    font.glyphs = out.atlas.glyphs;
    std::vector<uint16_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint16_t>(i + 0x100);
    GD_WriteFont(writer, {std::nullopt, font}, table);
    out.image = writer.Build();
    out.fontOffset = writer.ChunkDataOffset("FONT");
    std::memcpy(&out.fontSize, out.image.data() + out.fontOffset - 4, 4);
    return out;
}
