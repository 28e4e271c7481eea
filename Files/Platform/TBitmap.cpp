/*
 * Keeps an image as one memory block, header first and pixel rows after it, and converts between
 * that block and BMP data. A bitmap gets its block in one of four ways: cleared on the first Lock,
 * copied by Assign, adopted by SetBits, or read and checked by LoadFromStream. The setters only
 * record size and format and work out the stride, so they belong before the first Lock, which
 * sizes the block from them. Pixels are reached through m_data, because the offset stored in the
 * header counts from the block's start in blocks made here but from the file's start in loaded
 * ones. The loader keeps a block of its own and gives out copies of it through SetBits.
 */
#include "Files/Platform/TBitmap.h"

#include "Files/Base/Stream.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <utility>

namespace
{
// Field positions within the block. Each is 2 less than in a BMP file, because the block leaves
// out the signature: the pixel offset, at byte 10 of a file, is at 8 here.
constexpr int kPixelOffsetField = 8;
constexpr int kWidthField = 16;
constexpr int kHeightField = 20;
constexpr int kBitCountField = 26;

// Reads a little-endian value byte by byte, so p needs no alignment. The casts come before the
// shifts because a byte of 128 or more shifted left by 24 would not fit a signed int.
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The inverse of Bitmap_FormatOfBitCount for formats 1 to 7. Format 0 and anything above 7 count
// as 32 bits, matching the default case of Bitmap_Stride.
int BitCountOf(uint32_t format)
{
    static const int kBits[8] = {32, 1, 4, 8, 15, 16, 24, 32};
    return format < 8 ? kBits[format] : 32;
}

// The header of a block made in memory: pixel offset 52 and the info header of the image.
void WriteHeader(uint8_t* block, int width, int height, uint32_t format)
{
    PutU32(block + kPixelOffsetField, BITMAP_HEADER_SIZE);
    PutU32(block + 12, 40);
    PutU32(block + kWidthField, static_cast<uint32_t>(width));
    PutU32(block + kHeightField, static_cast<uint32_t>(height));
    PutU16(block + 24, 1);
    PutU16(block + kBitCountField, static_cast<uint32_t>(BitCountOf(format)));
}
} // namespace

int Bitmap_Stride(uint32_t format, int width)
{
    switch (format)
    {
        case BITMAP_1BIT:
            return width / 8;
        case BITMAP_4BIT:
            return width / 2;
        case BITMAP_8BIT:
            return width;
        case BITMAP_15BIT:
        case BITMAP_16BIT:
            return width * 2;
        case BITMAP_24BIT:
            return width * 3;
        default:
            return width * 4;
    }
}

// Size and format must be set before Lock, which allocates from them once. Null pixels still give
// a bitmap of the asked size, with its pixels zero from the cleared allocation.
TBitmap* Bitmap_Create32(const uint8_t* pixels, int width, int height)
{
    TBitmap* bitmap = TBitmap::Create();
    bitmap->SetPixelFormat(BITMAP_32BIT);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    int stride = 0;
    uint8_t* data = bitmap->Lock(0, nullptr, &stride);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int i = 0; data != nullptr && pixels != nullptr && i < height; ++i)
        std::memcpy(data + static_cast<size_t>(i) * static_cast<size_t>(stride), pixels + i * row, row);
    bitmap->Unlock(data);
    return bitmap;
}

uint32_t Bitmap_FormatOfBitCount(int bitCount)
{
    switch (bitCount)
    {
        case 1:
            return BITMAP_1BIT;
        case 4:
            return BITMAP_4BIT;
        case 8:
            return BITMAP_8BIT;
        case 15:
            return BITMAP_15BIT;
        case 16:
            return BITMAP_16BIT;
        case 24:
            return BITMAP_24BIT;
        default:
            return BITMAP_32BIT;
    }
}

TBitmap::~TBitmap()
{
    TK_FREE(m_block);
}

void TBitmap::UpdateStride()
{
    m_stride = Bitmap_Stride(m_format, m_width);
}

// An existing block is neither resized nor rewritten here; only the recorded width, the stride and
// the change count move.
void TBitmap::SetWidth(int width)
{
    m_width = width;
    UpdateStride();
    ++m_changes;
}

void TBitmap::SetHeight(int height)
{
    m_height = height;
    UpdateStride();
    ++m_changes;
}

void TBitmap::SetPixelFormat(uint32_t format)
{
    m_format = format;
    UpdateStride();
    ++m_changes;
}

uint8_t* TBitmap::Lock(int row, uint8_t** pixels, int* stride)
{
    if (m_block == nullptr)
    {
        // A negative height counts as 0, leaving a block of the header alone. The product is taken
        // in 64 bits so that a large height times stride does not overflow an int.
        const int64_t size = BITMAP_HEADER_SIZE + static_cast<int64_t>(m_height > 0 ? m_height : 0) * m_stride;
        m_block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(size)));
        WriteHeader(m_block, m_width, m_height, m_format);
        m_data = m_block + BITMAP_HEADER_SIZE;
        m_blockSize = static_cast<int32_t>(size);
    }
    if (stride != nullptr) *stride = m_stride;
    // The row is not checked against the height, so the caller keeps it within the image.
    if (pixels != nullptr) *pixels = m_data + static_cast<int64_t>(m_stride) * row;
    return m_data;
}

// Width, height, format and stride stay, so a later Lock builds a cleared block of the same shape.
void TBitmap::FreeData()
{
    TK_FREE(m_block);
    m_block = nullptr;
    m_data = nullptr;
    m_blockSize = 0;
    ++m_changes;
}

void TBitmap::Assign(const IBitmap* other)
{
    FreeData();
    if (other == nullptr) return;
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    // Only another TBitmap with a block has pixels to copy. From any other source just the width
    // and height come over, and this bitmap keeps its own format.
    const auto* source = dynamic_cast<const TBitmap*>(other);
    if (source != nullptr && source->m_block != nullptr)
    {
        m_block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(source->m_blockSize)));
        std::memcpy(m_block, source->m_block, static_cast<size_t>(source->m_blockSize));
        m_blockSize = source->m_blockSize;
        // The copy's pixels lie where the source's do, whichever way its block was made.
        m_data = m_block + (source->m_data - source->m_block);
        // The format comes from the copied header, not from the source's field, so it describes
        // the block even if the source's format was set again after the block was made.
        m_format = Bitmap_FormatOfBitCount(m_block[kBitCountField] | m_block[kBitCountField + 1] << 8);
    }
    UpdateStride();
    ++m_changes;
}

// Ownership passes to the bitmap, which later releases the block with TK_FREE, so it must come
// from the matching allocator. The stored pixel offset must count from the block's start, as
// WriteHeader writes it.
void TBitmap::SetBits(uint8_t* block, int blockSize)
{
    TK_FREE(m_block);
    m_block = block;
    m_blockSize = blockSize;
    m_data = block + U32(block + kPixelOffsetField);
    m_width = static_cast<int32_t>(U32(block + kWidthField));
    m_height = static_cast<int32_t>(U32(block + kHeightField));
    m_format = BITMAP_32BIT;
    m_stride = m_width * 4;
    ++m_changes;
}

void TBitmap::LoadFromStream(CStream* stream)
{
    // The old image goes first, so every early return below leaves no block, though the former
    // width and height remain.
    FreeData();
    if (stream == nullptr || stream->m_position >= stream->m_size) return;
    uint8_t signature[2] = {};
    if (stream->Read(signature, 2) != 2 || signature[0] != 'B' || signature[1] != 'M') return;
    const int64_t fileSize = stream->m_size;
    if (fileSize < 2 + BITMAP_HEADER_SIZE || fileSize > 0x7FFFFFFF) return;
    auto* block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(fileSize)));
    // The signature is read a second time just to step past it, so that the block begins at the
    // header.
    stream->Seek(0, 0);
    stream->Read(signature, 2);
    const int32_t blockSize = static_cast<int32_t>(fileSize - 2);
    stream->Read(block, blockSize);

    // The header must describe pixels that lie inside the file: the offset counts from the file's start (2 bytes
    // before the block), and every row of the image must fit.
    const int64_t dataOffset = static_cast<int64_t>(U32(block + kPixelOffsetField)) - 2;
    const int32_t width = static_cast<int32_t>(U32(block + kWidthField));
    const int32_t height = static_cast<int32_t>(U32(block + kHeightField));
    const uint32_t format = Bitmap_FormatOfBitCount(block[kBitCountField] | block[kBitCountField + 1] << 8);
    // The width limit keeps the stride within an int: 0x100000 pixels at 4 bytes make 4194304. A
    // height of zero or below is refused too, so files that store a negative height do not load.
    const bool sized = width > 0 && height > 0 && width <= 0x100000;
    const int64_t stride = sized ? Bitmap_Stride(format, width) : 0;
    // For a 2 x 2 image of 32 bits with file offset 54, dataOffset is 52 and the rows take 16
    // bytes, so the block must hold at least 68.
    bool valid = sized && dataOffset >= BITMAP_HEADER_SIZE && dataOffset + stride * height <= blockSize;
    if (valid && format == BITMAP_8BIT)
    {
        // The colour table (4 bytes an entry: blue, green, red, reserved) lies between the header and the pixels.
        const int64_t entries = (dataOffset - BITMAP_HEADER_SIZE) / 4;
        // Each pixel must index an existing entry, since the widening below looks colours up
        // without a check. With dataOffset 1076 the table has (1076 - 52) / 4 = 256 entries, so
        // every byte value passes.
        for (int64_t i = 0; valid && i < stride * height; ++i)
            valid = block[dataOffset + i] < entries;
    }
    if (!valid)
    {
        TK_FREE(block);
        return;
    }
    m_block = block;
    m_blockSize = blockSize;
    m_data = block + dataOffset;
    m_width = width;
    m_height = height;
    m_format = format;
    m_stride = static_cast<int32_t>(stride);

    // BMP rows run bottom up; in memory they run top down.
    for (int j = 0; j < m_height - 1 - j; ++j)
    {
        uint8_t* a = m_data + static_cast<int64_t>(j) * m_stride;
        uint8_t* b = m_data + static_cast<int64_t>(m_height - 1 - j) * m_stride;
        for (int i = 0; i < m_stride; ++i)
            std::swap(a[i], b[i]);
    }

    // An 8-bit image is widened to 32 bits, so no colour table has to be kept. The copied header
    // needs its bit count and pixel offset rewritten, because Assign takes the format from that
    // bit count.
    if (m_format == BITMAP_8BIT)
    {
        const int64_t pixels = static_cast<int64_t>(m_width) * m_height;
        auto* wide = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(BITMAP_HEADER_SIZE + pixels * 4)));
        std::memcpy(wide, m_block, BITMAP_HEADER_SIZE);
        PutU16(wide + kBitCountField, 32);
        PutU32(wide + kPixelOffsetField, BITMAP_HEADER_SIZE);
        const uint8_t* table = m_block + BITMAP_HEADER_SIZE;
        for (int64_t i = 0; i < pixels; ++i)
        {
            const uint8_t* entry = table + 4 * m_data[i];
            // The entry's fourth byte is replaced by 255, making the pixel opaque: an entry 10,
            // 20, 30, 0 is stored as 10, 20, 30, 255.
            PutU32(wide + BITMAP_HEADER_SIZE + 4 * i, entry[0] | entry[1] << 8 | entry[2] << 16 | 0xFF000000u);
        }
        // The old block can go only now, as both the table and the indices were read from it.
        TK_FREE(m_block);
        m_block = wide;
        m_data = wide + BITMAP_HEADER_SIZE;
        m_format = BITMAP_32BIT;
        m_stride = m_width * 4;
        m_blockSize = static_cast<int32_t>(pixels * 4 + BITMAP_HEADER_SIZE);
    }
    ++m_changes;
}

BitmapLoader::~BitmapLoader()
{
    TK_FREE(m_block);
}

BitmapLoader* BitmapLoader::CreateFromData(const void* pixels, int width, int height)
{
    auto* loader = new BitmapLoader();
    const size_t bytes = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) * 4;
    loader->m_block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(BITMAP_HEADER_SIZE + bytes));
    WriteHeader(loader->m_block, width, height, BITMAP_32BIT);
    if (pixels != nullptr && bytes > 0) std::memcpy(loader->m_block + BITMAP_HEADER_SIZE, pixels, bytes);
    loader->m_frameCount = 1;
    return loader;
}

TBitmap* BitmapLoader::GetFrame(int n) const
{
    // This check also covers a loader without a block, whose frame count is 0.
    if (n < 0 || n >= m_frameCount) return nullptr;
    // The size is worked out again from the header: a 2 x 3 frame takes 52 + 24 = 76 bytes. The
    // copy is then owned by the new bitmap, so it outlives the loader.
    const size_t bytes = BITMAP_HEADER_SIZE + static_cast<size_t>(U32(m_block + kWidthField)) *
                                                  static_cast<size_t>(U32(m_block + kHeightField)) * 4;
    auto* copy = static_cast<uint8_t*>(TK_ALLOC(bytes));
    std::memcpy(copy, m_block, bytes);
    auto* bitmap = new TBitmap();
    bitmap->SetBits(copy, static_cast<int>(bytes));
    return bitmap;
}
