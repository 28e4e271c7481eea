// A font: turns 16-bit character strings into textured quads. Game-data fonts read their glyph records in place
// from the file image; sprite fonts and copies own theirs.
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/ResourceImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#pragma pack(push, 2)
// Glyph record, the same layout in the file image and in memory.
struct SFontGlyph
{
    uint16_t ch;
    int16_t x, y;   // position on the font's page (relative to the page entry's rectangle)
    int16_t w, h;   // size of the image; in a sprite font w is the frame number
    int16_t shift;  // pen advance
    int16_t offset; // pen to the image's left edge
    uint16_t kerningCount;
};
#pragma pack(pop)
static_assert(sizeof(SFontGlyph) == 16);

struct SGlyphCache;
class CStream;

// One glyph of a font description: the glyph record's fields and its kerning pairs ({other character, amount}, as
// many as the record's kerning count).
struct SFontGlyphDescription
{
    SFontGlyph glyph;
    const int16_t* kerning = nullptr;
};

// A font held in memory by whoever made it: its face and range, its glyphs and an encoded page image (PNG, "RAW " or
// PVR data).
struct SFontDescription
{
    const char* faceName = nullptr;
    int32_t size = 0;
    int32_t bold = 0, italic = 0;
    uint32_t range = 0;
    int32_t last = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    int32_t glyphCount = 0;
    const SFontGlyphDescription* glyphs = nullptr;
    int32_t kerningTotal = 0;
    int32_t imageLength = 0;
    const uint8_t* image = nullptr;
};

// The character drawn for characters a font lacks, when it has it.
constexpr uint16_t FONT_FALLBACK_CHAR = 0x25AF;

class TFont;

class CFontOV
{
public:
    CFontOV() { Clear(); }
    virtual ~CFontOV() { Clear(); }
    CFontOV(const CFontOV&) = delete;
    CFontOV& operator=(const CFontOV&) = delete;

    void Clear();
    bool LoadFromChunk(const SResourceImage& image, uint32_t entryOffset);
    // A sprite font: one glyph per character (UTF-8) for the sprite's frames; a space is appended when missing.
    bool LoadFromSprite(int sprite, const char* characters, bool proportional, int separation);
    // A stream font (version 800 or 540): 256 glyph records and an 8-bit coverage map the texture is made from;
    // false, leaving the font empty, for another version.
    bool LoadFromStream(CStream* stream);
    // A description font: the image becomes a texture with a page entry over all of it; glyphs and kerning copied.
    bool LoadFromDescription(const SFontDescription& description);
    // The default font: glyph rectangles from a table of (x, y, w, h) bytes per character first..last.
    void LoadDebugFont(const uint8_t* table, int first, int last, int texture);
    // A copy of another font; glyph records are copied, so deleting the source leaves this font whole.
    void Assign(const CFontOV& other);

    const SFontGlyph* GetGlyph(uint16_t ch) const;
    int GetShift(uint16_t ch) const;
    int TextWidth(const uint16_t* text) const;

    // The page entry (as its address) when there is one, else the texture index (-1 when none).
    intptr_t GetTexture() const;
    void FreeTexture();
    void RebuildTexture();

    // One line of text (FontDraw.cpp).
    void Draw(const uint16_t* text, uint32_t colour, float x, float y, float alpha) const;
    void DrawTransformed(const uint16_t* text, uint32_t colour, float x, float y, float xscale, float yscale,
                         float angle, float alpha) const;
    void DrawColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x, float y,
                    float alpha) const;
    void DrawTransformedColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                               float y, float xscale, float yscale, float angle, float alpha) const;

    const char* GetFaceName() const { return m_faceName.c_str(); }
    int GetSize() const { return m_size; }
    bool GetBold() const { return m_bBold; }
    bool GetItalic() const { return m_bItalic; }
    int GetFirst() const { return m_first; }
    int GetLast() const { return m_last; }
    int GetLineHeight() const { return m_lineHeight; }
    // A new platform description of the font (the caller deletes it): face name, size, style 1 bold | 2 italic.
    TFont* CreateTFont() const;

    // Font-file fonts (FontFile.cpp): glyph records from the file's Unicode map, images rendered by FreeType into a
    // cache texture when a glyph is first looked up. The file is found in the save area, else in the bundle.
    bool LoadFromFile(const char* name, int size, bool bold, bool italic, int first, int last);
    bool LoadTrueType();
    // Sets up the cache texture of textureSize x textureSize pixels with at most n cells.
    void InitGlyphCache(int textureSize, void* face, int n);
    // Gives glyph record `index` a cell, reusing the oldest filled one.
    void CacheGlyph(int index);
    // Caches a font-file glyph that holds no cell and stamps its cell with the current frame.
    void TouchGlyph(const SFontGlyph* glyph);
    // Closes the face and frees the cache and the file.
    void FreeFontFile();
    int GlyphCacheSlotCount() const;

    // Applies a range word: first in bits 0-15, charset in 16-23 and antialias + 1 in 24-31 (each when nonzero).
    void SetRangeWord(uint32_t range);

    std::string m_faceName;
    int32_t m_size = 12;
    bool m_bBold = false, m_bItalic = false;
    int32_t m_charset = 0;
    int32_t m_antialias = 0;
    int32_t m_first = 32, m_last = 128;
    int32_t m_sprite = -1;
    int32_t m_mapWidth = 0, m_mapHeight = 0;
    int32_t m_lineHeight = 0;
    std::vector<uint8_t> m_alphaMap;
    int32_t m_texture = -1;
    TKTPageEntry* m_pTPE = nullptr;
    bool m_bOwnsPageEntry = false;
    std::vector<const SFontGlyph*> m_glyphs; // sorted by character
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_edge = 0.0f;
    std::vector<uint8_t> m_fontFile;
    SGlyphCache* m_pGlyphCache = nullptr;

private:
    void FreeGlyphs();
    // Takes glyph records laid out one after another in a block, each followed by its kerning pairs, and points the
    // glyph list at them in character order.
    void AdoptGlyphBlock(std::vector<uint8_t> block);
    // Glyph records this font owns (sprite fonts, copies, the default font).
    std::vector<std::unique_ptr<SFontGlyph>> m_ownedGlyphs;
    // Glyph records with their kerning pairs (stream and description fonts).
    std::vector<uint8_t> m_glyphBlock;
};

// Length of a zero-terminated 16-bit string.
int WideStrLen(const uint16_t* text);
