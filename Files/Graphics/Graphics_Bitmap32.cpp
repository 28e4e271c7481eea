/*
 * Holds and edits 32-bit images, and converts them to and from streams, platform bitmaps and PNG
 * files. Most constructors end in Allocate, which gives a cleared pixel block owned by the object;
 * platform bitmaps go through FromPlatform, and gradients are painted on a 24-bit platform bitmap
 * first and then converted the same way. The editing methods change the words in place, except
 * Stretch, which swaps in a new block. An object can be invalid, with m_valid 0, when its source
 * was unusable or after Release, and the methods test for that before they touch pixels.
 */
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Base/Stream.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/MemoryManager.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
// The first word of the stream form. After the compressed marker comes a validity boolean, which
// the raw form does not have.
constexpr int32_t kCompressedMarker = 540;
constexpr int32_t kRawMarker = 800;

bool Transparent(uint32_t p)
{
    // True for alpha 0 with any colour: 0x00FFFFFF passes, 0x01000000 does not.
    return p <= 0x00FFFFFFu;
}

// The word of a runner colour (red in bits 0-7): blue lands in the lowest byte.
uint32_t WordOfColour(uint32_t colour)
{
    // Red and blue change places: 0x332211 (red 0x11, green 0x22, blue 0x33) becomes 0xFF112233.
    return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A size that may be allocated: both sides at least 0 and the byte count within 31 bits.
bool SaneSize(int64_t w, int64_t h)
{
    // The product is taken in 64 bits, because m_size holds width * height * 4 in an int; the
    // limit is 536870911 pixels.
    return w >= 0 && h >= 0 && w * h <= INT_MAX / 4;
}

// The lerp of one channel at t, to the nearest integer with halves to even.
uint8_t Lerp(uint32_t c1, uint32_t c2, int shift, double t)
{
    const double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    // Halfway from 0 to 255 is 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::nearbyint(t * b + (1.0 - t) * a));
}

// Writes the gradient colour at t as a 24-bit pixel: bytes blue, green, red of the runner colour.
void PutLerp(uint8_t* p, uint32_t c1, uint32_t c2, double t)
{
    p[0] = Lerp(c1, c2, 16, t);
    p[1] = Lerp(c1, c2, 8, t);
    p[2] = Lerp(c1, c2, 0, t);
}
} // namespace

// Does not free an earlier block, so a caller that has one must keep its pointer, as Stretch does.
// The block starts as zeros, transparent black, and an empty image still gets 4 bytes so that its
// pointer is not tied to a zero-size request.
void CBitmap32::Allocate(int w, int h)
{
    m_width = w;
    m_height = h;
    m_size = w * h * 4;
    m_pixels = static_cast<uint32_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(m_size > 0 ? m_size : 4)));
}

CBitmap32::CBitmap32(const CBitmap32& other)
{
    m_valid = other.m_valid;
    m_width = other.m_width;
    m_height = other.m_height;
    // The pixels are copied into a block of this object's own; a source without pixels passes on
    // its state and size alone.
    if (other.m_valid != 0 && other.m_pixels != nullptr)
    {
        Allocate(other.m_width, other.m_height);
        std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_size));
    }
}

CBitmap32::CBitmap32(CStream* stream)
{
    const int32_t marker = stream->ReadInteger();
    if (marker != kRawMarker && marker != kCompressedMarker) return;
    if (marker == kCompressedMarker && !stream->ReadBoolean()) return;
    const int32_t w = stream->ReadInteger(), h = stream->ReadInteger();
    // A size no image can have (negative, or more bytes than an int holds) gives an invalid bitmap.
    if (!SaneSize(w, h)) return;
    // Valid from here on, even if the data is missing or short; pixels that are not filled stay
    // transparent black.
    m_valid = 1;
    Allocate(w, h);
    const int32_t n = stream->ReadInteger();
    if (n <= 0) return;
    const int64_t start = stream->m_position;
    if (marker == kRawMarker)
    {
        // Three limits apply to the copy: the stated length, what is left in the stream, and the
        // size of the pixel block.
        const int64_t available = std::max<int64_t>(0, std::min<int64_t>(n, stream->m_size - start));
        std::memcpy(m_pixels, stream->m_pData + start, static_cast<size_t>(std::min<int64_t>(available, m_size)));
    }
    else
    {
        // Steps back over the length just read, so that the decompressor starts at the length
        // word.
        stream->Seek(-4, 1);
        if (CStream* inflated = ZDecompressStream(stream))
        {
            std::memcpy(m_pixels, inflated->m_pData, static_cast<size_t>(std::min<int64_t>(inflated->m_size, m_size)));
            delete inflated;
        }
    }
    // Moves to the end of the stated block, however much of it was used, so that the next read
    // starts in the right place.
    stream->m_position = start + n;
}

CBitmap32::CBitmap32(const CBitmap32* source, int x, int y, int w, int h)
{
    // The sums are made in 64 bits, so a large x plus w cannot wrap around and pass the test.
    if (source == nullptr || source->m_valid != 1 || x < 0 || y < 0 || w < 0 || h < 0 ||
        static_cast<int64_t>(x) + w > source->m_width || static_cast<int64_t>(y) + h > source->m_height)
        return;
    m_valid = 1;
    Allocate(w, h);
    // Rows are copied one by one because the source rows are source->m_width words apart and the
    // new ones w.
    for (int row = 0; row < h; ++row)
        std::memcpy(m_pixels + static_cast<size_t>(row) * w,
                    source->m_pixels + static_cast<size_t>(y + row) * source->m_width + x, static_cast<size_t>(w) * 4);
}

CBitmap32::CBitmap32(int w, int h, uint32_t colour)
{
    m_valid = 1;
    Allocate(std::max(w, 1), std::max(h, 1));
    std::fill(m_pixels, m_pixels + static_cast<size_t>(m_width) * m_height, WordOfColour(colour));
}

CBitmap32::CBitmap32(int w, int h, uint32_t c1, uint32_t c2, int kind)
{
    // Painted on a 24-bit platform bitmap and converted at the end, which gives every pixel alpha
    // 255.
    TBitmap platform;
    platform.SetPixelFormat(BITMAP_24BIT);
    platform.SetWidth(std::max(w, 1));
    platform.SetHeight(std::max(h, 1));
    int stride = 0;
    uint8_t* data = platform.Lock(0, nullptr, &stride);
    auto pixel = [&](int x, int y) { return data + static_cast<int64_t>(y) * stride + x * 3; };
    if (w >= 1 && h >= 1)
    {
        const double fw = w, fh = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double t = 0.0;
                switch (kind)
                {
                    case GRADIENT_HORIZONTAL:
                        // Divided by the width, not width - 1, so the last column stops short of
                        // colour2: a width of 4 gives 0, 0.25, 0.5 and 0.75.
                        t = x / fw;
                        break;
                    case GRADIENT_VERTICAL:
                        t = y / fh;
                        break;
                    case GRADIENT_RECTANGLE:
                        // The distance to the nearest edge over half the shorter side: in a 5 x 5
                        // image the edge has 0 and the centre 2 / 2.5 = 0.8.
                        t = std::min({x, w - 1 - x, y, h - 1 - y}) / (std::min(w, h) * 0.5);
                        break;
                    case GRADIENT_ELLIPSE:
                        // Leaves t at 0, which fills the whole image with colour1; the rings below
                        // are painted over it and the corners keep that fill.
                        break;
                    case GRADIENT_DOUBLE_HORIZONTAL:
                        t = std::min(x, w - 1 - x) / (fw * 0.5);
                        break;
                    case GRADIENT_DOUBLE_VERTICAL:
                        t = std::min(y, h - 1 - y) / (fh * 0.5);
                        break;
                    default:
                        // Goes on to the next pixel without painting this one.
                        continue;
                }
                PutLerp(pixel(x, y), c1, c2, t);
            }
        if (kind == GRADIENT_ELLIPSE)
        {
            // Rings from the edge inwards, each nearer colour2; later rings overwrite earlier ones.
            const double m = std::min(w, h) * 0.5;
            for (int i = 0; i < m; ++i)
            {
                // Ring i has its radii cut by i on both axes. As i stays below half the shorter
                // side, neither radius reaches 0 and the divisions below are defined.
                const double t = i / m, ry = (h - 2.0 * i) * 0.5, rx = (w - 2.0 * i) * 0.5;
                for (int y = i; y < h - i; ++y)
                    for (int x = i; x < w - i; ++x)
                    {
                        const double dy = y - fh * 0.5, dx = x - fw * 0.5;
                        if (dy * dy / (ry * ry) + dx * dx / (rx * rx) <= 1.0) PutLerp(pixel(x, y), c1, c2, t);
                    }
            }
        }
    }
    // Unlocked before the conversion, which locks the same bitmap again.
    platform.Unlock(data);
    CBitmap32 converted(&platform, false, false);
    Assign(converted);
}

CBitmap32::CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges)
{
    FromPlatform(bitmap, removeBackground, smoothEdges, false);
}

CBitmap32::CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha)
{
    FromPlatform(bitmap, removeBackground, smoothEdges, keepAlpha);
}

void CBitmap32::FromPlatform(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha)
{
    if (bitmap == nullptr) return;
    const uint32_t format = bitmap->GetPixelFormat();
    // Keeping alpha needs a source that has an alpha byte, so a 24-bit bitmap is refused there and
    // leaves the object invalid.
    const bool convertible = keepAlpha ? format == BITMAP_32BIT : (format == BITMAP_24BIT || format == BITMAP_32BIT);
    if (!convertible || !SaneSize(bitmap->GetWidth(), bitmap->GetHeight())) return;
    // Lock may make the block; it does not change what the bitmap shows.
    auto* source = const_cast<IBitmap*>(bitmap);
    int stride = 0;
    uint8_t* row = nullptr;
    // The rows are walked through row and stride, while data is kept for the matching Unlock.
    uint8_t* data = source->Lock(0, &row, &stride);
    m_valid = 1;
    Allocate(bitmap->GetWidth(), bitmap->GetHeight());
    const int bytesPerPixel = format == BITMAP_24BIT ? 3 : 4;
    for (int y = 0; y < m_height; ++y, row += stride)
    {
        uint32_t* out = m_pixels + static_cast<size_t>(y) * m_width;
        if (keepAlpha)
            std::memcpy(out, row, static_cast<size_t>(m_width) * 4);
        else
            for (int x = 0; x < m_width; ++x)
            {
                const uint8_t* p = row + x * bytesPerPixel;
                // The lowest byte of the pixel stays lowest, and a fourth byte in the source is
                // replaced by alpha 255.
                out[x] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
            }
    }
    source->Unlock(data);
    if (removeBackground)
    {
        // The background goes first, since SmoothEdges looks for the transparent pixels it makes.
        RemoveBackground();
        if (smoothEdges) SmoothEdges();
    }
}

CBitmap32::~CBitmap32()
{
    TK_FREE(m_pixels);
}

void CBitmap32::Assign(const CBitmap32& other)
{
    // Assigning to itself would free the pixels before they are copied.
    if (&other == this) return;
    m_valid = other.m_valid;
    m_width = other.m_width;
    m_height = other.m_height;
    TK_FREE(m_pixels);
    m_pixels = nullptr;
    m_size = other.m_pixels != nullptr ? other.m_size : 0;
    if (other.m_pixels != nullptr)
    {
        m_pixels = static_cast<uint32_t*>(TK_ALLOC(static_cast<size_t>(m_size > 0 ? m_size : 4)));
        std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_size));
    }
}

void CBitmap32::RemoveBackground()
{
    if (!HasPixels()) return;
    // The first pixel of the last row gives the key. The comparison ignores alpha, and storing the
    // bare key clears the alpha of each match.
    const uint32_t key = m_pixels[static_cast<size_t>(m_height - 1) * m_width] & 0xFFFFFF;
    for (int i = 0; i < m_width * m_height; ++i)
        if ((m_pixels[i] & 0xFFFFFF) == key) m_pixels[i] = key;
    BleedColours();
}

// Gives transparent pixels the colour of a visible neighbour, so that filtering across an edge
// does not mix in the background colour. The neighbours are tried in the order left, right, above,
// below, and a pixel with none keeps its colour.
void CBitmap32::BleedColours()
{
    if (!HasPixels()) return;
    auto at = [this](int x, int y) -> uint32_t& { return m_pixels[static_cast<size_t>(y) * m_width + x]; };
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            if (!Transparent(at(x, y))) continue;
            const uint32_t* source = nullptr;
            if (x >= 1 && !Transparent(at(x - 1, y)))
                source = &at(x - 1, y);
            else if (x < m_width - 1 && !Transparent(at(x + 1, y)))
                source = &at(x + 1, y);
            else if (y >= 1 && !Transparent(at(x, y - 1)))
                source = &at(x, y - 1);
            else if (y < m_height - 1 && !Transparent(at(x, y + 1)))
                source = &at(x, y + 1);
            // Alpha stays 0, so a filled pixel does not serve as a source for the next one and the
            // colour spreads by a single pixel.
            if (source != nullptr) at(x, y) = *source & 0xFFFFFF;
        }
}

// Each transparent pixel takes 32 from the alpha of the visible pixels in the 3 x 3 block around
// it, so the loss adds up: an opaque pixel with three transparent neighbours ends at 255 - 96 =
// 159.
void CBitmap32::SmoothEdges()
{
    if (!HasPixels()) return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            if (!Transparent(m_pixels[static_cast<size_t>(y) * m_width + x])) continue;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, m_height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, m_width - 1); ++nx)
                {
                    uint32_t& p = m_pixels[static_cast<size_t>(ny) * m_width + nx];
                    // Below alpha 32 nothing is taken, as the subtraction would wrap. An opaque
                    // pixel with all eight neighbours transparent stops at 31.
                    if (p > 0x1FFFFFFFu) p -= 0x20000000u;
                }
        }
}

void CBitmap32::SetAlpha(int alpha)
{
    if (!HasPixels()) return;
    // Only the low 8 bits count: 256 gives 0 and -1 gives 255.
    const uint32_t a = static_cast<uint32_t>(alpha & 0xFF) << 24;
    for (int i = 0; i < m_width * m_height; ++i)
        m_pixels[i] = (m_pixels[i] & 0xFFFFFF) | a;
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32* other)
{
    if (other == nullptr || m_valid == 0 || other->m_valid == 0 || m_pixels == nullptr || other->m_pixels == nullptr)
        return;
    // Only the area both images share is changed; pixels beyond it keep their alpha.
    const int w = std::min(m_width, other->m_width), h = std::min(m_height, other->m_height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t& p = m_pixels[static_cast<size_t>(y) * m_width + x];
            const uint32_t o = other->m_pixels[static_cast<size_t>(y) * other->m_width + x];
            const uint32_t grey = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
            // The mask can lower alpha but not raise it. Pure red in the other image has a grey of
            // 255 / 3 = 85, so an alpha of 255 drops to 85 and one of 40 stays.
            p = (p & 0xFFFFFF) | std::min(p >> 24, grey) << 24;
        }
}

// Picks the nearest source pixel, rounding down, without blending: going from 2 rows to 4 reads
// rows 0, 0, 1, 1. The products are made in 64 bits so that large sizes do not overflow.
void CBitmap32::Stretch(int w, int h)
{
    if (m_valid != 1 || (w == m_width && h == m_height) || !SaneSize(w, h)) return;
    const int oldW = m_width, oldH = m_height;
    // Allocate replaces m_pixels, so the old block is held here to read from and is freed after
    // the loop.
    uint32_t* old = m_pixels;
    Allocate(w, h);
    for (int y = 0; y < h && old != nullptr; ++y)
        for (int x = 0; x < w; ++x)
            m_pixels[static_cast<size_t>(y) * w + x] =
                old[static_cast<size_t>(static_cast<int64_t>(oldH) * y / h) * oldW +
                    static_cast<int64_t>(oldW) * x / w];
    TK_FREE(old);
}

int32_t* CBitmap32::GetBoundingBox() const
{
    auto* box = static_cast<int32_t*>(TK_ALLOC_CLEAR(4 * sizeof(int32_t)));
    if (!HasPixels()) return box;
    // Left and top start at the far edges and right and bottom at 0, so the first visible pixel
    // sets all four. With no visible pixel the box stays inverted: an 8 x 4 image gives 7, 3, 0,
    // 0.
    box[0] = m_width - 1;
    box[1] = m_height - 1;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (!Transparent(m_pixels[static_cast<size_t>(y) * m_width + x]))
            {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
    return box;
}

TBitmap* CBitmap32::CreateBitmap24() const
{
    // The caller owns the returned bitmap. Alpha is dropped, so transparent pixels show whatever
    // colour they carry.
    if (m_valid != 1) return nullptr;
    TBitmap* b = TBitmap::Create();
    b->SetPixelFormat(BITMAP_24BIT);
    b->SetWidth(m_width);
    b->SetHeight(m_height);
    int stride = 0;
    uint8_t* data = b->Lock(0, nullptr, &stride);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            const uint32_t p = m_pixels[static_cast<size_t>(y) * m_width + x];
            uint8_t* out = data + static_cast<int64_t>(y) * stride + x * 3;
            out[0] = static_cast<uint8_t>(p);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p >> 16);
        }
    b->Unlock(data);
    return b;
}

TBitmap* CBitmap32::CreateBitmap32() const
{
    if (m_valid != 1) return nullptr;
    TBitmap* b = TBitmap::Create();
    b->SetPixelFormat(BITMAP_32BIT);
    b->SetWidth(m_width);
    b->SetHeight(m_height);
    int stride = 0;
    uint8_t* data = b->Lock(0, nullptr, &stride);
    // Copied row by row, since the platform bitmap sets its own stride.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(data + static_cast<int64_t>(y) * stride, m_pixels + static_cast<size_t>(y) * m_width,
                    static_cast<size_t>(m_width) * 4);
    b->Unlock(data);
    return b;
}

// Writes the fields in the order in which the stream constructor reads them; an invalid bitmap
// ends after the boolean, where the reader stops too.
bool CBitmap32::Save(CStream* stream) const
{
    stream->WriteInteger(kCompressedMarker);
    stream->WriteBoolean(m_valid != 0);
    if (m_valid == 0) return true;
    stream->WriteInteger(m_width);
    stream->WriteInteger(m_height);
    CStream pixels(0);
    pixels.Write(m_pixels, m_size);
    stream->WriteCompressed(&pixels);
    return true;
}

uint32_t* CBitmap32::GetData(int32_t* size) const
{
    if (size != nullptr) *size = m_size;
    // This is the object's own block, not a copy: Stretch, Assign, Release and the destructor free
    // it and leave the pointer dangling.
    return m_pixels;
}

void CBitmap32::Release()
{
    // Width and height keep their old values; the cleared m_valid and pointer are what make
    // HasPixels false.
    TK_FREE(m_pixels);
    m_pixels = nullptr;
    m_size = 0;
    m_valid = 0;
}

CBitmap32* Bitmap32_FromPixels(int w, int h, const uint32_t* pixels, bool removeBackground, bool smoothEdges,
                               bool keepAlpha)
{
    // The size is tested before the platform bitmap is made, because its own size methods would
    // get the values unchecked.
    if (w < 1 || h < 1 || !SaneSize(w, h)) return nullptr;
    TBitmap platform;
    platform.SetPixelFormat(BITMAP_32BIT);
    platform.SetWidth(w);
    platform.SetHeight(h);
    int stride = 0;
    uint8_t* data = platform.Lock(0, nullptr, &stride);
    // One copy for the whole image, which relies on rows of exactly w * 4 bytes with no gap
    // between them.
    if (pixels != nullptr) std::memcpy(data, pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    platform.Unlock(data);
    return new CBitmap32(&platform, removeBackground, smoothEdges, keepAlpha);
}

const uint32_t* Bitmap32_Pixels(const CBitmap32* bitmap, int* w, int* h)
{
    *w = bitmap != nullptr ? bitmap->GetWidth() : 0;
    *h = bitmap != nullptr ? bitmap->GetHeight() : 0;
    return bitmap != nullptr ? bitmap->GetData(nullptr) : nullptr;
}

CBitmap32* Bitmap32_Copy(const CBitmap32* bitmap)
{
    return bitmap != nullptr ? new CBitmap32(*bitmap) : nullptr;
}

bool write_png_file(const CBitmap32* bitmap, const char* path)
{
    int32_t size = 0;
    const uint32_t* pixels = bitmap != nullptr ? bitmap->GetData(&size) : nullptr;
    // An invalid, released or zero-size bitmap fails here, before a file is written.
    if (pixels == nullptr || size <= 0) return false;
    return PNG_WriteSaveAreaFile(path, reinterpret_cast<const unsigned char*>(pixels), bitmap->GetWidth(),
                                 bitmap->GetHeight(), true);
}
