#pragma once
// The font chunk ("FONT"): one entry per font with its glyph records, and the 256-entry character table that ends
// the chunk. GD_RenderFont renders the glyphs of a font file with FreeType into one image for a texture page.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDGlyph
{
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0; // rectangle relative to the font's page entry
    int16_t shift = 0, offset = 0;
};

struct SGDFont
{
    std::string name;
    std::string faceName;
    int32_t size = 12;
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint8_t charset = 0;
    int32_t antialias = -1; // -1 leaves the field 0 (not applied); otherwise stored as antialias + 1
    int32_t last = 128;
    SGDTarget pageEntry;
    float scaleX = 1.0f, scaleY = 1.0f;
    std::vector<SGDGlyph> glyphs; // written in ascending character order
};

// Writes the chunk. `charTable` is the 256-entry character table (missing entries are written as 0).
CGDChunk& GD_WriteFont(CGameDataWriter& writer, const std::vector<std::optional<SGDFont>>& fonts,
                       const std::vector<uint16_t>& charTable);

// Glyph images of a font file rendered at a point size (96 dpi), packed in rows into one RGBA image: white
// pixels with the coverage as alpha. Every glyph cell is one line high with the glyph on the common baseline.
struct SGDFontAtlas
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<SGDGlyph> glyphs;
    int32_t lineHeight = 0;
};

// False when the font file cannot be read. Characters the face lacks are skipped. A line is the face's ascent plus
// descent high, or `lineHeight` when that is more: the extra rows lie below the descent, so lines stand further apart
// while each glyph keeps its place on the line.
bool GD_RenderFont(const std::string& fontPath, int32_t pointSize, const std::vector<uint16_t>& characters,
                   int32_t atlasWidth, SGDFontAtlas& out, int32_t lineHeight = 0);
