// Fonts that come whole from memory: the stream form (glyph records and a coverage map) and font descriptions (glyph
// records with kerning and an encoded page image).
#include "Files/Font/Font.h"

#include "Files/Base/Stream.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The stream carries no glyph count, so exactly this many records are read, for codes 0 to 255.
constexpr int kStreamGlyphs = 256;

struct SStreamDeleter
{
    void operator()(CStream* stream) const { delete stream; }
};

// Appends a glyph record and its kerning pairs to a block.
void AppendGlyph(std::vector<uint8_t>* block, const SFontGlyph& glyph, const int16_t* kerning)
{
    const size_t at = block->size();
    // Without a kerning array the record gets no pairs, whatever count the source glyph holds.
    const size_t pairs = kerning != nullptr ? glyph.kerningCount : 0;
    block->resize(at + sizeof(SFontGlyph) + pairs * 4);
    SFontGlyph record = glyph;
    // AdoptGlyphBlock steps through the block by this count, so it must equal the number of pairs
    // copied behind the record.
    record.kerningCount = static_cast<uint16_t>(pairs);
    std::memcpy(block->data() + at, &record, sizeof record);
    if (pairs > 0) std::memcpy(block->data() + at + sizeof record, kerning, pairs * 4);
}
} // namespace

// Takes over the packed records and rebuilds the index of pointers into them. The block must be in
// its member before the pointers are taken, and any later resize of it would leave them dangling.
// The line height becomes that of the tallest glyph, or 0 for an empty block.
void CFontOV::AdoptGlyphBlock(std::vector<uint8_t> block)
{
    m_glyphBlock = std::move(block);
    m_glyphs.clear();
    m_lineHeight = 0;
    for (size_t at = 0; at + sizeof(SFontGlyph) <= m_glyphBlock.size();)
    {
        const auto* glyph = reinterpret_cast<const SFontGlyph*>(m_glyphBlock.data() + at);
        m_glyphs.push_back(glyph);
        m_lineHeight = std::max<int32_t>(m_lineHeight, glyph->h);
        // Records vary in length: a glyph with 3 kerning pairs takes sizeof(SFontGlyph) + 12
        // bytes.
        at += sizeof(SFontGlyph) + static_cast<size_t>(glyph->kerningCount) * 4;
    }
    // Orders the index by character code; records sharing a code keep their block order.
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                     [](const SFontGlyph* a, const SFontGlyph* b) { return a->ch < b->ch; });
}

// The reads must stay in this order, since each one starts where the last ended. The font is
// cleared first, so a null stream or another version returns false with the old contents already
// gone.
bool CFontOV::LoadFromStream(CStream* stream)
{
    Clear();
    if (stream == nullptr) return false;
    const int32_t version = stream->ReadInteger();
    if (version != 800 && version != 540) return false;
    char* face = stream->ReadString();
    m_faceName = face != nullptr ? face : "";
    // The string from ReadString belongs to this function and is freed once m_faceName has its
    // copy.
    TK_FREE(face);
    m_size = stream->ReadInteger();
    m_bBold = stream->ReadBoolean();
    m_bItalic = stream->ReadBoolean();
    SetRangeWord(static_cast<uint32_t>(stream->ReadInteger()));
    m_last = stream->ReadInteger();

    std::vector<uint8_t> block;
    block.reserve(kStreamGlyphs * sizeof(SFontGlyph));
    for (int c = 0; c < kStreamGlyphs; ++c)
    {
        // Six integers follow for each glyph, narrowed to 16 bits; the character code is the loop
        // index and is not in the stream.
        int32_t v[6];
        for (int32_t& field : v)
            field = stream->ReadInteger();
        const SFontGlyph glyph{static_cast<uint16_t>(c),   static_cast<int16_t>(v[0]),
                               static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                               static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]),
                               static_cast<int16_t>(v[5]), 0};
        AppendGlyph(&block, glyph, nullptr);
    }
    AdoptGlyphBlock(std::move(block));

    // A negative size counts as 0, which makes the area 0 and skips the map below.
    m_mapWidth = std::max(stream->ReadInteger(), 0);
    m_mapHeight = std::max(stream->ReadInteger(), 0);
    // Version 800 holds the map as a nested stream, 540 as compressed data. Either result is owned
    // here and deleted on return.
    const std::unique_ptr<CStream, SStreamDeleter> map(version == 800 ? stream->ReadStream()
                                                                      : ZDecompressStream(stream));
    // The map holds width x height coverage bytes; a short one leaves the rest uncovered.
    const int64_t area = static_cast<int64_t>(m_mapWidth) * m_mapHeight;
    const int64_t available = map != nullptr ? map->GetSize() : 0;
    if (area > 0 && available > 0)
    {
        m_alphaMap.assign(static_cast<size_t>(area), 0);
        // For a 16 x 16 map, 200 available bytes fill the first 200 cells and leave 56 at 0, while
        // 300 are cut to 256.
        std::memcpy(m_alphaMap.data(), map->GetMemory(), static_cast<size_t>(std::min(area, available)));
    }
    return true;
}

bool CFontOV::LoadFromDescription(const SFontDescription& d)
{
    Clear();
    m_faceName = d.faceName != nullptr ? d.faceName : "";
    m_size = d.size;
    m_bBold = d.bold != 0;
    m_bItalic = d.italic != 0;
    SetRangeWord(d.range);
    m_last = d.last;
    m_scaleX = d.scaleX;
    m_scaleY = d.scaleY;

    // With no image, or one that cannot be made into a texture, the font gets no page entry but
    // its glyphs still load.
    m_texture = d.image != nullptr && d.imageLength > 0 ? GR_Texture_CreateFromData(d.image, d.imageLength) : -1;
    if (const STexturePage* page = m_texture >= 0 ? GR_Texture_GetPage(m_texture) : nullptr)
    {
        const int16_t w = page->width, h = page->height;
        // The entry spans the whole page, so glyph positions count from the texture's top left
        // corner.
        m_pTPE = new TKTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(m_texture)};
        m_bOwnsPageEntry = true;
        m_mapWidth = w;
        m_mapHeight = h;
    }

    std::vector<uint8_t> block;
    for (int i = 0; d.glyphs != nullptr && i < d.glyphCount; ++i)
        AppendGlyph(&block, d.glyphs[i].glyph, d.glyphs[i].kerning);
    AdoptGlyphBlock(std::move(block));
    return true;
}
