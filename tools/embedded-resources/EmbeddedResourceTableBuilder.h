// Builds the runner's embedded resource table: 18 entries of our own images.
//   0      raw 64 x 64 (unused)             1-14  raw 64 x 64 particle shapes 0-13
//   15     raw 256 x 128 debug font image    16    PNG 64 x 64 (unused)
//   17     PNG 1920 x 1080 start-up splash
// Layout: u32 count, count x {u32 size, u32 offset}; the first entry at offset 256, every entry on a 128-byte boundary.
#pragma once

#include "tools/embedded-resources/PngEncoder.h"
#include "tools/embedded-resources/ShapeImages.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace EmbeddedArt
{

constexpr int kEntryCount = 18;
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 136;
constexpr int kFontWidth = 256;
constexpr int kFontHeight = 128;
constexpr size_t kUnusedPngSize = 3018;
constexpr size_t kSplashPngSize = 112826;

// One glyph of the debug font: its cell on the font image; the width is also the advance.
struct SDebugGlyph
{
    uint8_t x, y, width, height;
};

struct SEmbeddedTable
{
    std::vector<uint8_t> bytes;
    SDebugGlyph glyphs[kLastGlyph - kFirstGlyph + 1];
    std::string error; // set when the table could not be made
};

class CFontRenderer
{
public:
    explicit CFontRenderer(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, path.c_str(), 0, &m_face) == 0) m_ok = true;
    }
    ~CFontRenderer()
    {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    bool Ok() const { return m_ok; }
    void SetSize(int pixels) { FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixels)); }
    // Renders one character; code 0 renders the font's missing-glyph box.
    FT_GlyphSlot Render(uint32_t code)
    {
        FT_UInt index = code == 0 ? 0 : FT_Get_Char_Index(m_face, code);
        if (FT_Load_Glyph(m_face, index, FT_LOAD_RENDER) != 0) return nullptr;
        return m_face->glyph;
    }
    int Ascender() const { return int(m_face->size->metrics.ascender >> 6); }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ok = false;
};

// Blends a white-on-transparent glyph coverage into an RGBA image with the given colour, clipped to a box.
inline void DrawGlyph(std::vector<uint8_t>& rgba, int imageWidth, FT_GlyphSlot glyph, int penX, int baseline,
                      const uint8_t colour[3], int clipX0, int clipY0, int clipX1, int clipY1, bool coverageAsAlpha)
{
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        for (unsigned col = 0; col < bitmap.width; ++col)
        {
            int x = penX + glyph->bitmap_left + int(col);
            int y = baseline - glyph->bitmap_top + int(row);
            if (x < clipX0 || x >= clipX1 || y < clipY0 || y >= clipY1) continue;
            uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
            uint8_t* p = &rgba[(size_t(y) * imageWidth + x) * 4];
            if (coverageAsAlpha)
            {
                p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
                p[3] = std::max(p[3], coverage);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((colour[c] * coverage + p[c] * (255 - coverage)) / 255);
        }
    }
}

// The debug font: characters 32 to 136 in rows of 15 pixels, white with the coverage as alpha. Codes above 126 show
// the missing-glyph box. The blank is parked at the right edge: it is never drawn.
inline std::vector<uint8_t> DebugFontImage(CFontRenderer& font, SDebugGlyph* glyphs)
{
    struct SRow
    {
        int first, last, y, height;
    };
    static const SRow rows[] = {{33, 47, 2, 13},   {48, 63, 17, 13},   {64, 79, 32, 13},   {80, 95, 47, 13},
                                {96, 111, 65, 14}, {112, 126, 83, 14}, {127, 136, 101, 13}};
    std::vector<uint8_t> rgba(size_t(kFontWidth) * kFontHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const uint8_t white[3] = {255, 255, 255};
    font.SetSize(13);
    glyphs[0] = {255, 2, 7, 13};
    for (const SRow& row : rows)
    {
        int x = 0;
        for (int code = row.first; code <= row.last; ++code)
        {
            FT_GlyphSlot glyph = font.Render(code <= 126 ? uint32_t(code) : 0);
            int advance = glyph != nullptr ? int((glyph->advance.x + 32) >> 6) + 1 : 8;
            int width = std::min(18, std::max(4, advance));
            int penX = x + (width - (glyph != nullptr ? int(glyph->advance.x >> 6) : 0)) / 2;
            if (glyph != nullptr)
                DrawGlyph(rgba, kFontWidth, glyph, penX, row.y + 10, white, x, row.y, x + width, row.y + row.height,
                          true);
            glyphs[code - kFirstGlyph] = {uint8_t(x), uint8_t(row.y), uint8_t(width), uint8_t(row.height)};
            x += width + 1;
        }
    }
    return RawImage(kFontWidth, kFontHeight, rgba);
}

inline int TextWidth(CFontRenderer& font, const std::string& text)
{
    int width = 0;
    for (char c : text)
    {
        FT_GlyphSlot glyph = font.Render(uint8_t(c));
        width += glyph != nullptr ? int(glyph->advance.x >> 6) : 0;
    }
    return width;
}

inline void DrawText(CFontRenderer& font, std::vector<uint8_t>& rgba, int width, int height, const std::string& text,
                     int pixels, int baseline, const uint8_t colour[3])
{
    font.SetSize(pixels);
    int penX = (width - TextWidth(font, text)) / 2;
    for (char c : text)
    {
        FT_GlyphSlot glyph = font.Render(uint8_t(c));
        if (glyph == nullptr) continue;
        DrawGlyph(rgba, width, glyph, penX, baseline, colour, 0, 0, width, height, false);
        penX += int(glyph->advance.x >> 6);
    }
}

// The start-up splash: the game's name over a dark vertical gradient.
inline std::vector<uint8_t> SplashImage(CFontRenderer& font)
{
    const int width = 1920, height = 1080;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        uint8_t shade = uint8_t(12 + 40 * y / height);
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(shade / 2), p[1] = uint8_t(shade * 3 / 4), p[2] = shade, p[3] = 255;
        }
    }
    const uint8_t title[3] = {236, 214, 160};
    const uint8_t subtitle[3] = {150, 160, 176};
    DrawText(font, rgba, width, height, "KESTROVA", 180, 560, title);
    DrawText(font, rgba, width, height, "Made with TKG", 40, 680, subtitle);
    return EncodePng(width, height, rgba, kSplashPngSize);
}

// The unused PNG entry: a small colour gradient.
inline std::vector<uint8_t> GradientPng()
{
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* p = &rgba[(y * 64 + x) * 4];
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 160, p[3] = 255;
        }
    }
    return EncodePng(64, 64, rgba, kUnusedPngSize);
}

inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

inline SEmbeddedTable BuildEmbeddedTable(const std::string& fontPath)
{
    SEmbeddedTable table{};
    CFontRenderer font(fontPath);
    if (!font.Ok())
    {
        table.error = "cannot open the font " + fontPath;
        return table;
    }
    std::vector<std::vector<uint8_t>> entries;
    entries.push_back(CheckerImage());
    for (int shape = 0; shape < 14; ++shape)
        entries.push_back(ShapeImage(shape));
    entries.push_back(DebugFontImage(font, table.glyphs));
    entries.push_back(GradientPng());
    entries.push_back(SplashImage(font));
    for (const auto& entry : entries)
    {
        if (entry.empty())
        {
            table.error = "an image does not fit its entry";
            return table;
        }
    }

    std::vector<uint8_t>& out = table.bytes;
    out.assign(256, 0);
    PutU32(out, 0, kEntryCount);
    for (int n = 0; n < kEntryCount; ++n)
    {
        out.resize((out.size() + 127) / 128 * 128, 0);
        PutU32(out, 4 + 8 * n, uint32_t(entries[n].size()));
        PutU32(out, 8 + 8 * n, uint32_t(out.size()));
        out.insert(out.end(), entries[n].begin(), entries[n].end());
    }
    return table;
}

} // namespace EmbeddedArt
