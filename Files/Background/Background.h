// One background resource: a single image on a texture page (game data) or an image of its own (run time),
// optionally with the tile-set fields of the new data format.
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/ResourceImage.h"

#include <cstdint>

class TBitmap;

class CBackground
{
public:
    CBackground() { InitFields(); }
    ~CBackground() { Reset(); }
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    void InitFields();
    // Releases the bitmap, owned page entry and texture and zeroes the fields.
    void Reset();
    // Releases the bitmap, owned page entry and texture, keeping the other fields.
    void Release();
    // Fills the background from a BGND entry at the given image offset; true.
    bool LoadFromChunk(const SResourceImage& image, uint32_t entryOffset, bool newFormat);

    // Run-time images (BackgroundLoad.cpp). Options: transparent removes the bottom-left pixel's colour, smooth
    // smooths the edges of transparent areas, keep alpha keeps the picture's own alpha (else it is made opaque first).
    // A captured picture of 32-bit words (red in the lowest byte) becomes the image; one larger than the largest
    // texture becomes a red image of the clamped size.
    void CreateFromBitmap(const uint32_t* pixels, int width, int height, bool transparent, bool smooth, bool preload,
                          bool keepAlpha);
    // A file from the save area, else the game folder, decoded by its first bytes; false when missing or undecodable.
    bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromData(const char* name, const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                      bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromGIF(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromPNG(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // RGBA bytes, rows top to bottom.
    bool LoadFromPixels(const uint8_t* rgba, int width, int height, bool transparent, bool smooth, bool preload,
                        bool keepAlpha);
    // An opaque image of one colour (24-bit, red in the lowest byte).
    void CreateColour(int width, int height, int colour, bool preload);
    // A gradient from colour1 to colour2 (EGradientKind).
    void CreateGradient(int width, int height, int colour1, int colour2, int kind, bool preload);
    // The alpha of each shared pixel becomes at most the grey level of the source's; both need their own bitmaps.
    void SetAlphaFromBackground(const CBackground& source);
    // A copy for duplicate and assign: a game-data source's page entry is shared, a bitmap copied; tiles stay.
    void CopyFrom(const CBackground& source);
    // A background on a shared page entry reads its image back into a bitmap of its own; false when it already has
    // one, has no entry, or the page cannot be read.
    bool CreateBitmapFromPage();
    void CreateTexture();
    void FreeTexture();
    // An owned page entry over the own texture (an entry the background does not own is kept).
    void CreatePageEntry();
    // A new 24-bit platform bitmap of the image (the caller deletes it); null without one.
    TBitmap* GetBitmap24() const;

    // The page entry (as its address) when there is one, else the own texture index.
    intptr_t GetTexture() const;
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool GetTransparent() const { return m_bTransparent; }
    bool GetSmooth() const { return m_bSmooth; }
    bool GetPreload() const { return m_bPreload; }

    // Drawing back ends (BackgroundDraw.cpp); angles in degrees.
    void Draw(float x, float y) const;
    void DrawExt(uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawStretched(uint32_t colour, float x, float y, float width, float height, float alpha) const;
    void DrawPart(uint32_t colour, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, float alpha) const;
    void DrawGeneral(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top, float width,
                     float height, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawTiled(bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale, float yscale,
                   float areaLeft, float areaTop, float areaWidth, float areaHeight, float alpha) const;

    int32_t m_width = 0, m_height = 0;
    bool m_bTransparent = false;
    bool m_bSmooth = false;
    bool m_bPreload = false;
    int32_t m_texture = -1;
    CBitmap32* m_pBitmap = nullptr;
    TKTPageEntry* m_pTPE = nullptr;
    bool m_bOwnsPageEntry = false;
    int32_t m_tileWidth = 0, m_tileHeight = 0;
    int32_t m_tileBorderX = 0, m_tileBorderY = 0;
    int32_t m_tileColumns = 0;
    int32_t m_framesPerTile = 0;
    int32_t m_tileCount = 0;
    int64_t m_frameTime = 0;
    const uint32_t* m_pTileIds = nullptr; // in the file image
};
