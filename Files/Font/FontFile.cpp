// Font-file fonts: FreeType faces loaded from memory, glyph records made from the Unicode character map, and the
// glyph cache, a texture of equal cells filled on demand and reused first in, first out.
#include "Files/Font/Font.h"

#include "Files/Font/FontFile.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/FileBytes.h"
#include "Files/Support/Console.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace
{
// Upper limit for the side of a cache texture. LoadTrueType reads it while loading and halves from
// there, so a change affects fonts loaded later and leaves existing caches alone.
int s_DynamicTextureSize = 1024;
// LoadFromFile turns this into an m_antialias of 3 or 0, and CacheGlyph then tests only whether
// that is nonzero. Fonts already loaded keep the value they were given.
bool s_FontAddAntialias = true;
constexpr uint32_t kClearCell = 0x00FFFFFFu; // white, fully transparent
// Pixels left free before the first cell and between cells. They keep the clear colour from
// InitGlyphCache, so sampling slightly past a cell meets transparent white and not the
// neighbouring glyph.
constexpr int kGap = 2;

// A 26.6 value rounded up to whole pixels, on its low 32 bits.
int32_t Ceil26(FT_Pos v)
{
    // In 26.6 format 64 units make one pixel: 64 gives 127 / 64 = 1, and 65 gives 128 / 64 = 2.
    return (static_cast<int32_t>(v) + 63) / 64;
}

} // namespace

// One cell of the cache texture. Its x and y are fixed at setup, while its glyph and its place in
// the list change. The links point into SGlyphCache::slots, so that vector must not be resized
// once they are set.
struct SGlyphSlot
{
    SGlyphSlot* next = nullptr;
    SGlyphSlot* prev = nullptr;
    int glyph = -1; // index of the glyph record in the cell, or none
    int32_t x = 0, y = 0;
    // Frame number of the last TouchGlyph. CacheGlyph compares it with the current frame to learn
    // whether pending vertices may still use the cell.
    uint32_t frame = 0;
};

// The state of one font-file font's cache. A slot's glyph and the slotOfGlyph entry of that record
// mirror each other, so both have to change together.
struct SGlyphCache
{
    std::vector<SGlyphSlot> slots;
    SGlyphSlot* head = nullptr; // the most recently filled
    // The slot CacheGlyph takes next: an empty one as long as there are any, then the one filled
    // longest ago.
    SGlyphSlot* tail = nullptr;
    SGLTexture* glTexture = nullptr;
    int32_t texture = -1;
    // Owned by the cache and closed in FreeFontFile. FreeType keeps reading the font's m_fontFile
    // bytes through it, so those must stay in place while the face is open.
    FT_Face face = nullptr;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    std::vector<int> slotOfGlyph; // per glyph record: its slot, or -1
};

void Font_SetDynamicTextureSize(int size)
{
    s_DynamicTextureSize = size;
}

int Font_GetDynamicTextureSize()
{
    return s_DynamicTextureSize;
}

void Font_SetAddAntialias(bool on)
{
    s_FontAddAntialias = on;
}

bool Font_GetAddAntialias()
{
    return s_FontAddAntialias;
}

bool CFontOV::LoadFromFile(const char* name, int size, bool bold, bool italic, int first, int last)
{
    Clear();
    m_faceName = name != nullptr ? name : "";
    m_size = size;
    m_bBold = bold;
    m_bItalic = italic;
    // The range is held within 0 to 255, so a last of 1000 becomes 255. In LoadTrueType it only
    // decides how many cells the cache gets; records are made for the face's whole character map.
    m_first = std::max(first, 0);
    m_last = std::min(last, 255);
    m_antialias = s_FontAddAntialias ? 3 : 0;
    return LoadTrueType();
}

// Reads the file, opens a face over its bytes, makes the glyph records from metrics alone and
// passes the face to the cache. No glyph image is kept yet. The name, size and range must be set
// beforehand, and the glyph lists must be empty because records are appended. On failure the file
// bytes are released and the result is false.
bool CFontOV::LoadTrueType()
{
    const char* name = m_faceName.c_str();
    if (!File_ReadSaveOrBundle(name, &m_fontFile))
    {
        DebugConsole->Output("FreeType :: unable to find font file %s\n", name);
        return false;
    }
    auto* library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    FT_Face face = nullptr;
    // FT_New_Memory_Face does not copy the bytes, so from here on m_fontFile may not be changed or
    // cleared before FT_Done_Face.
    FT_Error e = library != nullptr
                     ? FT_New_Memory_Face(library, m_fontFile.data(), static_cast<FT_Long>(m_fontFile.size()), 0, &face)
                     : FT_Err_Invalid_Library_Handle;
    if (e != 0)
    {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", e, e, name);
        m_fontFile.clear();
        return false;
    }
    auto fail = [&](const char* what)
    {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: %s\n", e, e, what);
        // The face goes first, since it still refers to the bytes that are cleared next.
        FT_Done_Face(face);
        m_fontFile.clear();
        return false;
    };
    // The size is in points at 96 dpi: 12 is passed as 768 in 26.6 format and comes out as 16
    // pixels per em. The width of 0 means the same as the height.
    if ((e = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(m_size) * 64, 96, 96)) != 0)
        return fail("Unable to set font pixel size");
    if ((e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0)
        return fail("Unable to select unicode font character map");

    const FT_Pos ascender = face->size->metrics.ascender;
    std::vector<std::unique_ptr<SFontGlyph>> records;
    // A space record is made even if the character map has none. In that case the character index
    // is 0, and the advance comes from the face's missing-glyph image. Its position of 0, 0, not
    // -1, -1, keeps TouchGlyph from spending a cell on it.
    auto space = std::make_unique<SFontGlyph>();
    *space = {32, 0, 0, 0, 0, 0, 0, 0};
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
        space->shift = static_cast<int16_t>(Ceil26(face->glyph->metrics.horiAdvance));
    records.push_back(std::move(space));
    FT_UInt index = 0;
    // FreeType reports the end of the map with a glyph index of 0, so that value ends the loop.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    {
        // Position -1, -1 marks a record that holds no cell. If the glyph fails to load, the
        // record remains with zero size and zero shift.
        auto g = std::make_unique<SFontGlyph>();
        *g = {static_cast<uint16_t>(c), -1, -1, 0, 0, 0, 0, 0};
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
        {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            g->w = static_cast<int16_t>(Ceil26(m.width));
            // The height runs from the top of the line, not from the top of the image, to the
            // image's lower end. With ascender 960, bearing 640 and height 832 it is (832 + 960 +
            // 63 - 640) / 64 = 18 pixels. CacheGlyph places the image in its cell by the same
            // measure, so all quads can start at the line's top.
            g->h = static_cast<int16_t>(
                (static_cast<int32_t>(m.height + ascender) + 63 - static_cast<int32_t>(m.horiBearingY)) / 64);
            g->shift = static_cast<int16_t>(Ceil26(m.horiAdvance));
            g->offset = static_cast<int16_t>(Ceil26(m.horiBearingX));
        }
        records.push_back(std::move(g));
    }
    // Sorted by character; the made space comes before a real one of the same code.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->ch < b->ch; });
    const int glyphCount = static_cast<int>(records.size());
    for (auto& r : records)
    {
        // The raw pointer has to be taken before the move below empties r. The record itself does
        // not move, so the pointer stays good while m_ownedGlyphs grows.
        m_glyphs.push_back(r.get());
        m_ownedGlyphs.push_back(std::move(r));
    }
    m_lineHeight = Ceil26(face->size->metrics.height);

    // The cache: about four cells per needed glyph by area, at most the dynamic texture size.
    const int cw = Ceil26(face->size->metrics.max_advance) + 4, ch = m_lineHeight + 4;
    // The range 32 to 127 needs 96 cells. An empty or reversed range gives more than glyphCount,
    // so the minimum below then picks the glyph count.
    const int k = m_last > m_first ? m_last - m_first + 1 : glyphCount + 1;
    const int n = std::min(glyphCount, k);
    int size = s_DynamicTextureSize;
    // With cells of 20 by 24 and n 96, the limit is 384: 1024 would hold 2184 and 512 would hold
    // 546, so both are halved, and 256 with 136 is kept. The 64-bit product avoids overflow for
    // large sizes.
    while (size > 1 && static_cast<int64_t>(size) * size / std::max(cw * ch, 1) > 4 * static_cast<int64_t>(n))
        size /= 2;
    InitGlyphCache(size, face, n);
    return true;
}

// Must run after m_glyphs is complete, because slotOfGlyph gets one entry per record. The font
// must not hold a cache already, as m_pGlyphCache is simply overwritten. The new cache takes over
// the face.
void CFontOV::InitGlyphCache(int textureSize, void* face, int n)
{
    auto* cache = new SGlyphCache;
    cache->face = static_cast<FT_Face>(face);
    cache->cellWidth = Ceil26(cache->face->size->metrics.max_advance);
    cache->cellHeight = Ceil26(cache->face->size->metrics.height);
    cache->textureWidth = cache->textureHeight = textureSize;
    // For a 256 texture and cells 16 wide this is 252 / 18 = 14 cells per row.
    const int across = std::max(0, (textureSize - 4) / (cache->cellWidth + kGap));
    const int down = std::max(0, (textureSize - 4) / (cache->cellHeight + kGap));
    // There is at least one slot even when no whole cell fits, since the list needs a head and a
    // tail. CacheGlyph cuts its pixel writes to the texture's size for that case.
    const int count = std::max(1, std::min(n, across * down));
    cache->texture = GR_Texture_Create(textureSize, textureSize, false, false, 0);
    cache->glTexture = GR_Texture_GetGLTexture(cache->texture);
    if (cache->glTexture != nullptr && cache->glTexture->pixels != nullptr)
        std::fill(cache->glTexture->pixels,
                  cache->glTexture->pixels + static_cast<size_t>(cache->glTexture->width) * cache->glTexture->height,
                  kClearCell);
    // The vector gets its final size before the loop stores pointers to its elements.
    cache->slots.resize(static_cast<size_t>(count));
    int x = kGap, y = kGap;
    for (int i = 0; i < count; ++i)
    {
        SGlyphSlot& s = cache->slots[static_cast<size_t>(i)];
        s.x = x;
        s.y = y;
        s.prev = i > 0 ? &cache->slots[static_cast<size_t>(i) - 1] : nullptr;
        s.next = i + 1 < count ? &cache->slots[static_cast<size_t>(i) + 1] : nullptr;
        x += cache->cellWidth + kGap;
        // Starts a new row once a full cell no longer fits. With a 256 texture and 16 wide cells,
        // x steps 2, 20 and so on to 236; the next value, 254, exceeds 240 and wraps.
        if (cache->textureWidth - cache->cellWidth < x)
        {
            x = kGap;
            y += cache->cellHeight + kGap;
        }
    }
    // All slots start out empty and linked in order. As CacheGlyph takes the tail, cells fill from
    // the last one backwards, and none is reused before every slot has been filled once.
    cache->head = &cache->slots.front();
    cache->tail = &cache->slots.back();
    cache->slotOfGlyph.assign(m_glyphs.size(), -1);
    m_pGlyphCache = cache;
    m_texture = cache->texture;
}

// Expects a valid index of a record that holds no cell. It takes the tail slot, releases the glyph
// found there, records the new pairing and then draws and uploads the image.
void CFontOV::CacheGlyph(int index)
{
    SGlyphCache* cache = m_pGlyphCache;
    SGlyphSlot* slot = cache->tail;
    // First in, first out: the oldest filled slot moves to the head.
    if (slot != cache->head)
    {
        cache->tail = slot->prev;
        cache->tail->next = nullptr;
        slot->prev = nullptr;
        slot->next = cache->head;
        cache->head->prev = slot;
        cache->head = slot;
    }
    if (slot->glyph >= 0)
    {
        // Vertices of this frame may still sample the old image.
        if (slot->frame == GR_D3D_GetFrameNumber()) GR_Batch_Flush();
        auto* old = const_cast<SFontGlyph*>(m_glyphs[static_cast<size_t>(slot->glyph)]);
        // Back at -1, -1 the evicted glyph counts as uncached, so its next TouchGlyph renders it
        // again.
        old->x = old->y = -1;
        cache->slotOfGlyph[static_cast<size_t>(slot->glyph)] = -1;
    }
    auto* glyph = const_cast<SFontGlyph*>(m_glyphs[static_cast<size_t>(index)]);
    slot->glyph = index;
    cache->slotOfGlyph[static_cast<size_t>(index)] = static_cast<int>(slot - cache->slots.data());
    glyph->x = static_cast<int16_t>(slot->x);
    glyph->y = static_cast<int16_t>(slot->y);

    SGLTexture* t = cache->glTexture;
    // Without pixels to write to, the glyph still keeps its slot and position, so it is not cached
    // again at each lookup.
    if (t == nullptr || t->pixels == nullptr) return;
    const int cw = std::min(cache->cellWidth, t->width - slot->x),
              chh = std::min(cache->cellHeight, t->height - slot->y);
    // The whole cell is wiped first, because a smaller image would otherwise leave parts of the
    // previous glyph around it.
    for (int row = 0; row < chh; ++row)
        std::fill_n(t->pixels + static_cast<size_t>(slot->y + row) * t->width + slot->x, std::max(cw, 0), kClearCell);
    FT_Face face = cache->face;
    // The load flags match those in LoadTrueType, so the bitmap agrees with the sizes stored in
    // the record. If either step fails, the cell stays clear.
    const bool rendered =
        FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph->ch), FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, m_antialias != 0 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (rendered && bitmap.rows > 0)
    {
        // Rows between the line's top and the image: ascender 960 and bearing 640 give 383 / 64 =
        // 5. A glyph reaching above the ascender starts at row 0.
        const int top = std::max(0, static_cast<int>((static_cast<int32_t>(face->size->metrics.ascender) + 63 -
                                                      static_cast<int32_t>(face->glyph->metrics.horiBearingY)) /
                                                     64));
        for (int row = 0; row < static_cast<int>(bitmap.rows) && top + row < chh; ++row)
        {
            // The pitch is the byte distance between rows. It may include padding and can be
            // negative, hence the signed arithmetic.
            const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint32_t* dst = t->pixels + static_cast<size_t>(slot->y + top + row) * t->width + slot->x;
            for (int col = 0; col < static_cast<int>(bitmap.width) && col < cw; ++col)
            {
                uint32_t alpha;
                switch (bitmap.pixel_mode)
                {
                    case FT_PIXEL_MODE_MONO:
                        // Eight pixels per byte, highest bit first: column 10 is byte 1, mask
                        // 0x20.
                        alpha = (src[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
                        break;
                    case FT_PIXEL_MODE_GRAY2:
                        // Four pixels per byte, the first in the top bits: column 5 is byte 1
                        // shifted by 4. Multiplying by 85 spreads 0 to 3 over 0 to 255.
                        alpha = ((src[col >> 2] >> (6 - 2 * (col & 3))) & 3) * 85;
                        break;
                    case FT_PIXEL_MODE_GRAY4:
                        // Two pixels per byte, even columns in the high half. Multiplying by 17
                        // takes 15 to 255.
                        alpha = ((src[col >> 1] >> (4 - 4 * (col & 1))) & 15) * 17;
                        break;
                    default:
                        alpha = src[col];
                        break;
                }
                // Pixels are white with the coverage as alpha, so the vertex colours alone decide
                // the colour of the text.
                dst[col] = 0x00FFFFFFu | (alpha << 24);
            }
        }
    }
    // The whole cell is uploaded, not just the image, since the clearing above changed the pixels
    // around it too.
    UpdateTextureRect(t, slot->x, slot->y, cache->cellWidth, cache->cellHeight);
}

void CFontOV::TouchGlyph(const SFontGlyph* glyph)
{
    SGlyphCache* cache = m_pGlyphCache;
    const auto at = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), glyph->ch,
                                     [](const SFontGlyph* g, uint16_t c) { return g->ch < c; });
    // Records of one code (the made space and a real one) lie side by side.
    auto found = std::find(at, m_glyphs.end(), glyph);
    // A record that is not in this font's list is ignored.
    if (found == m_glyphs.end()) return;
    const int index = static_cast<int>(found - m_glyphs.begin());
    // Caching comes before the slot is read below, because CacheGlyph is what assigns it.
    if (glyph->x == -1 && glyph->y == -1) CacheGlyph(index);
    const int slot = cache->slotOfGlyph[static_cast<size_t>(index)];
    // The stamp does not move the slot in the list, so a glyph in constant use is still evicted
    // when its turn comes. The made space has no slot and is passed over.
    if (slot >= 0) cache->slots[static_cast<size_t>(slot)].frame = GR_D3D_GetFrameNumber();
}

// The face is closed before the file bytes it reads from are cleared. Fonts without a cache, and
// repeated calls, pass straight through to the clearing.
void CFontOV::FreeFontFile()
{
    if (m_pGlyphCache != nullptr)
    {
        if (m_pGlyphCache->face != nullptr) FT_Done_Face(m_pGlyphCache->face);
        // The cache texture is the font's texture and goes with it.
        delete m_pGlyphCache;
        m_pGlyphCache = nullptr;
    }
    m_fontFile.clear();
}

int CFontOV::GlyphCacheSlotCount() const
{
    return m_pGlyphCache != nullptr ? static_cast<int>(m_pGlyphCache->slots.size()) : 0;
}

// Finds the face in a font file whose style bits equal style exactly, in FreeType's order: 1
// italic, 2 bold. A bold italic face therefore does not match 2. The result is -1 when no face
// matches, when one fails to open or when there is no library.
int Font_FindFaceIndex(const uint8_t* bytes, size_t size, int style)
{
    auto* library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    if (library == nullptr) return -1;
    // Begins at 1 so that the first face is opened; its num_faces then sets the real limit.
    FT_Long faces = 1;
    for (FT_Long i = 0; i < faces; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), i, &face) != 0) return -1;
        faces = face->num_faces;
        const int flags = static_cast<int>(face->style_flags & 3);
        FT_Done_Face(face);
        if (flags == style) return static_cast<int>(i);
    }
    return -1;
}
