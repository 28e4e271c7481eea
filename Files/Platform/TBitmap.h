#pragma once
// The platform bitmap: the system's exchange image, stored like a BMP file without its two-byte signature (a 52-byte
// header, for 8-bit images read from a stream a colour table, then the pixel rows top row first), and the bitmap
// loader that hands decoded images out frame by frame.
#include <cstdint>

class CStream;

constexpr int BITMAP_HEADER_SIZE = 52;

enum EBitmapFormat : uint32_t
{
    BITMAP_1BIT = 1,
    BITMAP_4BIT = 2,
    BITMAP_8BIT = 3,
    BITMAP_15BIT = 4,
    BITMAP_16BIT = 5,
    BITMAP_24BIT = 6,
    BITMAP_32BIT = 7,
};

class IBitmap
{
public:
    virtual ~IBitmap() = default;
    virtual void LoadFromStream(CStream* stream) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetPixelFormat(uint32_t format) = 0;
    virtual uint32_t GetPixelFormat() const = 0;
    // Makes the block when there is none; stores the stride and the address of the row; returns the data pointer.
    virtual uint8_t* Lock(int row, uint8_t** pixels, int* stride) = 0;
    virtual void Unlock(uint8_t* data) = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreeData() = 0;
    virtual void* GetHandle() const = 0;
    // Adopts the block (52-byte header and pixels) without copying: 32-bit, size from the header.
    virtual void SetBits(uint8_t* block, int blockSize) = 0;
};

class TBitmap : public IBitmap
{
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    static TBitmap* Create() { return new TBitmap(); }

    // Reads a BMP file (1 to 32 bits). A stream at its end, without the "BM" signature or whose header does not fit
    // the stream leaves the bitmap without a block.
    void LoadFromStream(CStream* stream) override;
    void SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    void SetPixelFormat(uint32_t format) override;
    uint32_t GetPixelFormat() const override { return m_format; }
    uint8_t* Lock(int row, uint8_t** pixels, int* stride) override;
    void Unlock(uint8_t*) override {}
    void Assign(const IBitmap* other) override;
    void FreeData() override;
    void* GetHandle() const override { return m_handle; }
    void SetBits(uint8_t* block, int blockSize) override;

    const uint8_t* Block() const { return m_block; }
    int BlockSize() const { return m_blockSize; }
    int GetStride() const { return m_stride; }
    int ChangeCount() const { return m_changes; }

private:
    void UpdateStride();

    uint8_t* m_block = nullptr;
    void* m_handle = nullptr;
    uint8_t* m_data = nullptr;
    int32_t m_blockSize = 0;
    uint32_t m_format = BITMAP_32BIT;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_changes = -1;
};

// Bytes per row of a format (integer division; rows are not padded).
int Bitmap_Stride(uint32_t format, int width);
// A new 32-bit bitmap holding a copy of w x h RGBA pixels (rows top to bottom, w x 4 bytes each).
TBitmap* Bitmap_Create32(const uint8_t* pixels, int width, int height);
// The format of a header bit count (32 for any count other than 1, 4, 8, 15, 16, 24).
uint32_t Bitmap_FormatOfBitCount(int bitCount);

class IBitmapLoader
{
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsAnimated() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual TBitmap* GetFrame(int n) const = 0;
};

class BitmapLoader : public IBitmapLoader
{
public:
    ~BitmapLoader() override;
    // A loader holding one 32-bit frame with a copy of the pixels (RGBA bytes, rows top to bottom).
    static BitmapLoader* CreateFromData(const void* pixels, int width, int height);
    bool IsAnimated() const override { return false; }
    int GetFrameCount() const override { return m_frameCount; }
    // A new bitmap with a copy of frame n, owned by the caller; null for n outside the frames.
    TBitmap* GetFrame(int n) const override;

private:
    uint8_t* m_block = nullptr;
    int32_t m_frameCount = 0;
};
