// A FONT chunk made by the data-file writer from glyphs rendered with FreeType from a Debian font.
#pragma once
#include "gamedata/FontWriter.h"

#include "Files/Base/Stream.h"
#include "Files/Font/FontTable.h"

#include <cstring>
#include <memory>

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

// A stream font: "Mono" at 14, bold, first 32 with anti-aliasing 2, last 127; only 'A' has a glyph image; the coverage
// map is 4 x 2 with bytes 10, 20, ... 80, nested (version 800) or compressed (540).
inline std::unique_ptr<CStream> StreamFont(int version)
{
    auto stream = std::make_unique<CStream>(0);
    stream->WriteInteger(version);
    stream->WriteString("Mono");
    stream->WriteInteger(14);
    stream->WriteBoolean(true);
    stream->WriteBoolean(false);
    stream->WriteInteger(32 | (3 << 24));
    stream->WriteInteger(127);
    const int glyphA[6] = {1, 2, 3, 9, 4, -1}, none[6] = {};
    for (int c = 0; c < 256; ++c)
        for (int v : c == 'A' ? glyphA : none)
            stream->WriteInteger(v);
    stream->WriteInteger(4);
    stream->WriteInteger(2);
    CStream map(0);
    for (uint8_t b = 10; b <= 80; b += 10)
        map.Write(&b, 1);
    if (version == 800)
    {
        stream->WriteInteger(map.GetSize());
        stream->Write(map.GetMemory(), map.GetSize());
    }
    else
    {
        map.SetPosition(0);
        stream->WriteCompressed(&map);
    }
    stream->SetPosition(0);
    return stream;
}
