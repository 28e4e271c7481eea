/*
 * Lays out the FONT chunk and, separately, rasterises a font file into an atlas. Neither function
 * calls the other: a caller takes the glyph rectangles and pixels from GD_RenderFont, has the
 * image placed on a page, and passes the finished font with its page label to GD_WriteFont. Both
 * work in two passes, since offsets are written before the records they point to and glyphs are
 * rendered before they are given cells.
 */
#include "gamedata/FontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

CGDChunk& GD_WriteFont(CGameDataWriter& writer, const std::vector<std::optional<SGDFont>>& fonts,
                       const std::vector<uint16_t>& charTable)
{
    CGDChunk& chunk = writer.AddChunk("FONT");
    chunk.U32(static_cast<uint32_t>(fonts.size()));
    std::vector<SGDTarget> entries;
    for (const auto& font : fonts)
    {
        // A missing font still takes a place in the table, with a null offset, so the fonts after
        // it keep their index.
        entries.push_back(font ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        if (!fonts[i]) continue;
        const SGDFont& f = *fonts[i];
        // Sorted on a copy because the fonts are const; glyphs with the same character keep their
        // given order.
        std::vector<SGDGlyph> glyphs = f.glyphs;
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const SGDGlyph& a, const SGDGlyph& b) { return a.ch < b.ch; });
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(f.name));
        chunk.Ptr(writer.String(f.faceName));
        chunk.I32(f.size);
        chunk.U32(f.bold);
        chunk.U32(f.italic);
        // The three values share one 32-bit field: first character in the low 16 bits, charset in
        // the next 8, antialias in the top 8. First 32, charset 0 and antialias 3 give 0x04000020,
        // while antialias -1 leaves the top byte 0.
        const uint32_t aa = f.antialias >= 0 ? static_cast<uint32_t>(f.antialias + 1) & 0xff : 0;
        chunk.U32(f.first | (uint32_t(f.charset) << 16) | (aa << 24));
        chunk.I32(f.last);
        chunk.Ptr(f.pageEntry);
        chunk.F32(f.scaleX);
        chunk.F32(f.scaleY);
        chunk.U32(static_cast<uint32_t>(glyphs.size()));
        std::vector<SGDTarget> records;
        for (size_t g = 0; g < glyphs.size(); ++g)
        {
            records.push_back(writer.NewLabel());
            chunk.Ptr(records.back());
        }
        for (size_t g = 0; g < glyphs.size(); ++g)
        {
            const SGDGlyph& glyph = glyphs[g];
            chunk.Bind(records[g]);
            chunk.U16(glyph.ch);
            for (int16_t v : {glyph.x, glyph.y, glyph.w, glyph.h, glyph.shift, glyph.offset})
                chunk.U16(static_cast<uint16_t>(v));
            chunk.U16(0); // no kerning pairs
        }
    }
    // Exactly 256 entries follow the last font whatever the table's length: a shorter table is
    // padded and a longer one cut.
    for (size_t c = 0; c < 256; ++c)
        chunk.U16(c < charTable.size() ? charTable[c] : 0);
    return chunk;
}

bool GD_RenderFont(const std::string& fontPath, int32_t pointSize, const std::vector<uint16_t>& characters,
                   int32_t atlasWidth, SGDFontAtlas& out, int32_t lineHeight)
{
    out = {};
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // FreeType takes sizes in 1/64 point, and a width of 0 means the same as the height. At 96
    // dpi, 12 points become 16 pixels. The metrics below depend on this call.
    FT_Set_Char_Size(face, 0, pointSize * 64, 96, 96);
    // Metrics are in 1/64 pixel, and adding 63 before the shift rounds up: 912 (14.25 pixels)
    // gives 15. The descender is negative below the baseline, hence the sign change.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    out.lineHeight = std::max(ascender + descender, lineHeight);

    struct SRendered
    {
        SGDGlyph glyph;
        std::vector<uint8_t> coverage; // w x lineHeight
    };
    std::vector<SRendered> rendered;
    for (uint16_t ch : characters)
    {
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        // Index 0 means the face has no glyph for the character. Skipped characters get no cell,
        // so the atlas can hold fewer glyphs than were asked for.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bmp = slot->bitmap;
        SRendered r;
        r.glyph.ch = ch;
        // A blank such as the space has an empty bitmap but still needs a cell and its advance, so
        // the width is at least 1.
        r.glyph.w = static_cast<int16_t>(std::max<unsigned>(bmp.width, 1));
        r.glyph.h = static_cast<int16_t>(out.lineHeight);
        r.glyph.shift = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        r.glyph.offset = static_cast<int16_t>(slot->bitmap_left);
        r.coverage.assign(static_cast<size_t>(r.glyph.w) * out.lineHeight, 0);
        // bitmap_top counts up from the baseline, so with an ascender of 15 and a bitmap_top of 11
        // the glyph starts at row 4 of its cell. Rows that fall outside the cell are dropped.
        const int top = ascender - slot->bitmap_top;
        for (unsigned row = 0; row < bmp.rows; ++row)
        {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= out.lineHeight) continue;
            // The pixels are copied out because the face's glyph slot is reused by the next load.
            // Rows are pitch bytes apart, which can be more than their width.
            std::memcpy(&r.coverage[static_cast<size_t>(y) * r.glyph.w], bmp.buffer + row * bmp.pitch, bmp.width);
        }
        rendered.push_back(std::move(r));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Rows of cells with one pixel of space around each, so filtering never picks up a neighbour.
    int x = 1, y = 1;
    for (SRendered& r : rendered)
    {
        // The extra 1 keeps a free column at the right edge: in a 64-wide atlas a cell at x 56
        // fits with width 7 (56+7+1 = 64) but wraps with width 8.
        if (x + r.glyph.w + 1 > atlasWidth)
        {
            x = 1;
            y += out.lineHeight + 1;
        }
        r.glyph.x = static_cast<int16_t>(x);
        r.glyph.y = static_cast<int16_t>(y);
        x += r.glyph.w + 1;
    }
    out.width = atlasWidth;
    out.height = y + out.lineHeight + 1;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (const SRendered& r : rendered)
    {
        for (int row = 0; row < out.lineHeight; ++row)
            for (int col = 0; col < r.glyph.w; ++col)
            {
                uint8_t* p = &out.rgba[(static_cast<size_t>(r.glyph.y + row) * out.width + r.glyph.x + col) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = r.coverage[static_cast<size_t>(row) * r.glyph.w + col];
            }
        out.glyphs.push_back(r.glyph);
    }
    return true;
}
