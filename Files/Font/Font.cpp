/*
 * Fills a font from a game-data entry, a sprite's frames, a debug table or another font, and
 * answers glyph and width queries on it. Each of these loaders calls Clear first and then fills
 * m_glyphs, a list of pointers whose records lie either in the game image or in m_ownedGlyphs.
 * Lookup is a binary search, so that list has to be in rising character order. Drawing uses a page
 * entry when there is one and otherwise a texture, which RebuildTexture can make from a coverage
 * map.
 */
#include "Files/Font/Font.h"

#include "Files/Font/TextCodec.h"
#include "Files/Platform/TFont.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>

// Counts 16-bit units up to the zero; a null text has length 0.
int WideStrLen(const uint16_t* text)
{
    int n = 0;
    if (text != nullptr)
        while (text[n] != 0)
            ++n;
    return n;
}

// The caller owns the new font. Style bits add up, so bold and italic together give 3.
TFont* CFontOV::CreateTFont() const
{
    auto* font = new TFont();
    font->SetName(m_faceName.c_str());
    font->SetSize(m_size);
    font->SetStyle((m_bBold ? 1 : 0) | (m_bItalic ? 2 : 0));
    return font;
}

// m_glyphs only points at records, so it must be emptied together with the storage that holds
// them.
void CFontOV::FreeGlyphs()
{
    m_glyphs.clear();
    m_ownedGlyphs.clear();
    m_glyphBlock.clear();
}

void CFontOV::Clear()
{
    m_faceName.clear();
    m_scaleX = m_scaleY = 1.0f;
    m_size = 12;
    m_bBold = m_bItalic = false;
    m_first = 32;
    m_last = 128;
    m_edge = 0.0f;
    m_sprite = -1;
    // Every glyph record the font owns goes, whatever kind of font it was.
    FreeFontFile();
    FreeGlyphs();
    FreeTexture();
    m_alphaMap.clear();
    // A page entry from game data points into the image and must not be deleted; only an entry
    // allocated for this font is.
    if (m_bOwnsPageEntry) delete m_pTPE;
    m_pTPE = nullptr;
    m_bOwnsPageEntry = false;
    m_mapWidth = m_mapHeight = 0;
    m_lineHeight = 0;
}

// For 0x02010020 the first character is 32, the charset 1 and the antialias value 2 - 1 = 1.
void CFontOV::SetRangeWord(uint32_t range)
{
    m_first = static_cast<int32_t>(range & 0xffff);
    // A zero byte here or in the antialias part means not given and leaves the present value.
    if (((range >> 16) & 0xff) != 0) m_charset = static_cast<int32_t>((range >> 16) & 0xff);
    if ((range >> 24) != 0) m_antialias = static_cast<int32_t>(range >> 24) - 1;
}

bool CFontOV::LoadFromChunk(const SResourceImage& image, uint32_t entryOffset)
{
    Clear();
    // Eleven words: the glyph count is the last, at byte 40, and the glyph offsets follow at 44.
    const uint8_t* e = image.At(entryOffset, 44);
    if (e == nullptr) return false;
    const char* face = image.String(Resource_U32(e + 4));
    m_faceName = face ? face : "";
    m_size = Resource_I32(e + 8);
    m_bBold = Resource_U32(e + 12) != 0;
    m_bItalic = Resource_U32(e + 16) != 0;
    SetRangeWord(Resource_U32(e + 20));
    m_last = Resource_I32(e + 24);
    // Borrowed from the image, with the ownership flag left false by Clear. When the offset does
    // not fit, the map size stays 0.
    m_pTPE = const_cast<TKTPageEntry*>(reinterpret_cast<const TKTPageEntry*>(image.At(Resource_U32(e + 28), 22)));
    if (m_pTPE != nullptr)
    {
        m_mapWidth = m_pTPE->w;
        m_mapHeight = m_pTPE->h;
    }
    m_scaleX = Resource_F32(e + 32);
    m_scaleY = Resource_F32(e + 36);
    const uint32_t count = Resource_U32(e + 40);
    // The limit on count comes first so that a damaged one cannot cause a huge reserve.
    const uint8_t* list = count <= image.size / 4 ? image.At(entryOffset + 44, size_t(count) * 4) : nullptr;
    // A font whose glyph list does not fit still loads, with no glyphs.
    if (list == nullptr) return true;
    m_glyphs.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Game-data glyphs are read as far as their first seven fields.
        // Glyphs are read in place as records of 16-bit fields, so one at an odd offset is skipped.
        const uint8_t* g = image.At(Resource_U32(list + 4 * i), 14);
        if (g == nullptr || reinterpret_cast<uintptr_t>(g) % alignof(SFontGlyph) != 0) continue;
        const SFontGlyph* glyph = reinterpret_cast<const SFontGlyph*>(g);
        // Only the pointer is kept, so the image must outlive the font. The order of the chunk is
        // kept as well, and GetGlyph relies on it rising.
        m_glyphs.push_back(glyph);
        m_lineHeight = std::max<int32_t>(m_lineHeight, glyph->h);
    }
    return true;
}

const SFontGlyph* CFontOV::GetGlyph(uint16_t ch) const
{
    // Searches the half-open range lo to hi: with five glyphs the first look is at index 2, and an
    // empty list gives null at once.
    auto find = [this](uint16_t c) -> const SFontGlyph*
    {
        size_t lo = 0, hi = m_glyphs.size();
        while (lo < hi)
        {
            const size_t mid = lo + (hi - lo) / 2;
            const uint16_t at = m_glyphs[mid]->ch;
            if (at == c) return m_glyphs[mid];
            if (at < c)
                lo = mid + 1;
            else
                hi = mid;
        }
        return nullptr;
    };
    const SFontGlyph* glyph = find(ch);
    // The test on ch saves a second search when the fallback character itself was the one not
    // found. The result is null only when neither exists.
    if (glyph == nullptr && ch != FONT_FALLBACK_CHAR) glyph = find(FONT_FALLBACK_CHAR);
    // The lookup is const for its callers, yet marking the glyph as used changes the font, hence
    // the cast.
    if (glyph != nullptr && m_pGlyphCache != nullptr) const_cast<CFontOV*>(this)->TouchGlyph(glyph);
    return glyph;
}

int CFontOV::GetShift(uint16_t ch) const
{
    const SFontGlyph* glyph = GetGlyph(ch);
    return glyph ? glyph->shift : 0;
}

// Adds up the shifts alone; a line break is looked up like any other character and does not start
// a new line.
int CFontOV::TextWidth(const uint16_t* text) const
{
    if (text == nullptr) return 0;
    int width = 0;
    for (; *text != 0; ++text)
        width += GetShift(*text);
    return width;
}

// The value is either a page entry's address or a texture number, with -1 for no texture.
intptr_t CFontOV::GetTexture() const
{
    return m_pTPE != nullptr ? reinterpret_cast<intptr_t>(m_pTPE) : m_texture;
}

// Resetting to -1 makes a second call harmless.
void CFontOV::FreeTexture()
{
    if (m_texture >= 0) GR_Texture_Free(m_texture);
    m_texture = -1;
}

void CFontOV::RebuildTexture()
{
    FreeTexture();
    // Only stream fonts and their copies hold a coverage map; game-data fonts draw from their page.
    const size_t area = static_cast<size_t>(std::max(m_mapWidth, 0)) * static_cast<size_t>(std::max(m_mapHeight, 0));
    // Negative sizes were clamped to 0 above, so they cannot turn into a huge area. The map must
    // cover the whole area, since the texture is built from that many values.
    if (m_sprite < 0 && !m_faceName.empty() && area > 0 && m_alphaMap.size() >= area)
        m_texture = GR_Texture_CreateFromAlpha(m_mapWidth, m_mapHeight, m_alphaMap.data());
}

// The source must be another font, as Clear would empty it before anything is copied.
void CFontOV::Assign(const CFontOV& other)
{
    Clear();
    m_faceName = other.m_faceName;
    m_size = other.m_size;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
    m_sprite = other.m_sprite;
    m_charset = other.m_charset;
    m_antialias = other.m_antialias;
    m_first = other.m_first;
    m_last = other.m_last;
    m_lineHeight = other.m_lineHeight;
    m_ownedGlyphs.reserve(other.m_glyphs.size());
    for (const SFontGlyph* glyph : other.m_glyphs)
    {
        // Copying the records makes the new font independent of the source's glyph storage and of
        // the game image.
        auto copy = std::make_unique<SFontGlyph>(*glyph);
        copy->kerningCount = 0; // the pairs stay with the source and are never applied to text
        m_glyphs.push_back(copy.get());
        m_ownedGlyphs.push_back(std::move(copy));
    }
    if (other.m_sprite < 0)
    {
        m_mapWidth = other.m_mapWidth;
        m_mapHeight = other.m_mapHeight;
        m_alphaMap = other.m_alphaMap;
    }
    // Comes last because it reads the name, sprite, map size and coverage map set above.
    RebuildTexture();
}

// The table holds four bytes for each character from first to last, so 32 to 127 needs 96 * 4 =
// 384 bytes. The third byte serves as both width and shift.
void CFontOV::LoadDebugFont(const uint8_t* table, int first, int last, int texture)
{
    Clear();
    m_faceName = "debug";
    m_size = 10;
    m_charset = 0;
    m_antialias = 3;
    m_first = first;
    m_last = last;
    m_edge = 0.5f;
    // The font takes the texture over: the next Clear frees it through FreeTexture.
    m_texture = texture;
    for (int c = first; c <= last; ++c, table += 4)
    {
        auto glyph = std::make_unique<SFontGlyph>(
            SFontGlyph{static_cast<uint16_t>(c), table[0], table[1], table[2], table[3], table[2], 0, 0});
        m_lineHeight = std::max<int32_t>(m_lineHeight, glyph->h);
        m_glyphs.push_back(glyph.get());
        m_ownedGlyphs.push_back(std::move(glyph));
    }
    m_pTPE = new TKTPageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(texture)};
    // Without this flag Clear would drop the entry allocated above without deleting it.
    m_bOwnsPageEntry = true;
}

bool CFontOV::LoadFromSprite(int spriteIndex, const char* characters, bool proportional, int separation)
{
    Clear();
    // The font is already cleared here, so a missing sprite leaves it empty.
    if (!Sprite_Exists(spriteIndex)) return false;
    const CSprite* sprite = Sprite_Data(spriteIndex);
    m_sprite = spriteIndex;
    std::vector<uint16_t> chars = Text_DecodeUTF8(characters ? characters : "");
    // Characters pair up with frames in order and the surplus of either is ignored: "ABC" on two
    // frames gives A and B.
    const size_t count = std::min<size_t>(chars.size(), static_cast<size_t>(std::max(sprite->m_numFrames, 0)));
    chars.resize(count);
    const bool appendSpace = std::find(chars.begin(), chars.end(), uint16_t(' ')) == chars.end();
    if (appendSpace) chars.push_back(' ');
    int maxShift = 0;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        // The fourth field holds the frame index, so a glyph still finds its frame after the sort
        // below.
        SFontGlyph g{chars[i], 0, 0, static_cast<int16_t>(i), static_cast<int16_t>(sprite->m_height), 0, 0, 0};
        if (proportional)
        {
            // An appended space has no frame and keeps these bounds, which gives it the sprite's
            // full width.
            int left = 0, right = sprite->m_width;
            if (i < count)
            {
                const TKTPageEntry* entry = sprite->GetPageEntry(static_cast<int>(i));
                if (entry != nullptr && sprite->m_kind != SPRITE_KIND_VECTOR)
                {
                    left = entry->xoff;
                    right = entry->xoff + entry->cropW;
                }
                else
                {
                    const tagTKRECT box = sprite->GetFrameBox(static_cast<int>(i));
                    left = box.left;
                    right = box.right;
                }
            }
            // With xoff 3, cropW 10 and separation 2 the shift is 13 + 2 - 3 = 12, and the offset
            // of -3 removes the empty left margin.
            g.shift = static_cast<int16_t>(right + separation - left);
            g.offset = static_cast<int16_t>(-left);
        }
        else
            g.shift = static_cast<int16_t>(separation + sprite->m_width);
        if (i < count) maxShift = std::max<int>(maxShift, g.shift);
        auto glyph = std::make_unique<SFontGlyph>(g);
        m_glyphs.push_back(glyph.get());
        m_ownedGlyphs.push_back(std::move(glyph));
    }
    // An appended space advances by the widest glyph; with no other glyph it keeps its own shift.
    if (appendSpace && count > 0) m_ownedGlyphs.back()->shift = static_cast<int16_t>(maxShift);
    m_lineHeight = sprite->m_height;
    // Sorted for GetGlyph's binary search. Only the pointers move, and the owned records keep the
    // order of the text.
    std::sort(m_glyphs.begin(), m_glyphs.end(), [](const SFontGlyph* a, const SFontGlyph* b) { return a->ch < b->ch; });
    // The list holds at least the space, so front is valid even for an empty text.
    m_first = m_glyphs.front()->ch;
    // Derived from the number of glyphs and not from the highest character: a space, A and C give
    // 32 and 35.
    m_last = m_first + static_cast<int32_t>(m_glyphs.size());
    return true;
}
