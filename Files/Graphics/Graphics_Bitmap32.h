#pragma once
// The runner's in-memory 32-bit image: sprite frames and backgrounds made or changed while the game runs. Pixels are
// 32-bit words, rows top to bottom; bits 24-31 are the alpha and the low three bytes the colour channels in the
// byte order of the source (a texture made from a bitmap reads the bytes as red, green, blue, alpha).
#include <cstdint>

class CStream;
class IBitmap;
class TBitmap;

enum EGradientKind
{
    GRADIENT_HORIZONTAL = 0,
    GRADIENT_VERTICAL = 1,
    GRADIENT_RECTANGLE = 2,
    GRADIENT_ELLIPSE = 3,
    GRADIENT_DOUBLE_HORIZONTAL = 4,
    GRADIENT_DOUBLE_VERTICAL = 5,
};

class CBitmap32
{
public:
    CBitmap32(const CBitmap32& other);
    // Reads the stream form: marker 540 (compressed) or 800 (raw); any other marker gives an invalid bitmap.
    explicit CBitmap32(CStream* stream);
    // A copy of the rectangle; invalid unless the source is valid and the rectangle lies inside it.
    CBitmap32(const CBitmap32* source, int x, int y, int w, int h);
    // Every pixel the runner colour (red in bits 0-7) with alpha 255, as 0xFF000000 | red << 16 | green << 8 | blue;
    // a size below 1 counts as 1.
    CBitmap32(int w, int h, uint32_t colour);
    // A gradient from colour1 to colour2 of a kind (EGradientKind; any other kind stays black); alpha 255.
    CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind);
    // From a 24- or 32-bit platform bitmap, converted to opaque words (other formats and null give an invalid
    // bitmap); with removeBackground the bottom-left colour becomes transparent, then smoothEdges applies.
    CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges);
    // keepAlpha: from a 32-bit platform bitmap with its bytes as they are; else as above.
    CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;

    void Assign(const CBitmap32& other);
    void RemoveBackground();
    void BleedColours();
    void SmoothEdges();
    void SetAlpha(int alpha);
    void SetAlphaFromBitmap(const CBitmap32* other);
    void Stretch(int w, int h);
    // A new block of left, top, right, bottom (inclusive) the caller frees with TK_FREE.
    int32_t* GetBoundingBox() const;
    // New platform bitmaps of format 6 (bytes 0-2 of each word) and 7 (the words as they are); null when invalid.
    TBitmap* CreateBitmap24() const;
    TBitmap* CreateBitmap32() const;
    // Writes the compressed stream form.
    bool Save(CStream* stream) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The pixels (null when there are none) and their byte count.
    uint32_t* GetData(int32_t* size) const;
    bool IsValid() const { return m_valid == 1; }
    void Release();

private:
    CBitmap32() = default;
    void Allocate(int w, int h);
    void FromPlatform(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha);
    bool HasPixels() const { return m_valid == 1 && m_width > 0 && m_height > 0 && m_pixels != nullptr; }

    uint8_t m_valid = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_size = 0;
    uint32_t* m_pixels = nullptr;
};

// A new bitmap from w x h RGBA pixel words through a 32-bit platform bitmap: keeping their alpha, or made opaque;
// then the remove-background and smooth-edges options. Null for a size below 1.
CBitmap32* Bitmap32_FromPixels(int w, int h, const uint32_t* pixels, bool removeBackground = false,
                               bool smoothEdges = false, bool keepAlpha = true);
// The pixel words of a bitmap with its size (null and 0 x 0 for none).
const uint32_t* Bitmap32_Pixels(const CBitmap32* bitmap, int* w, int* h);
// A copy, or null for none.
CBitmap32* Bitmap32_Copy(const CBitmap32* bitmap);

// Writes the bitmap as an RGBA PNG file under a save-area name; true when the whole file was written.
bool write_png_file(const CBitmap32* bitmap, const char* path);
