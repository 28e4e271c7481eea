// Run-time background images: files and downloaded data decoded by their first bytes, captured pictures, one colour,
// gradients, alpha from another background, copies, and the own texture and page entry of each.
#include "Files/Background/Background.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Sprite/PageEntryBitmap.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Support/Console.h"
#include "Files/Support/FileBytes.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr uint32_t kOpaqueRed = 0xFF0000FFu; // red in the lowest byte
} // namespace

// The common end of the decoded, single-colour and gradient paths: drops the old image, stores the
// options, then builds bitmap, texture and page entry in that order, each from the one before.
void CBackground::CreateFromBitmap(const uint32_t* pixels, int width, int height, bool transparent, bool smooth,
                                   bool preload, bool keepAlpha)
{
    Release();
    m_tileWidth = m_tileHeight = m_tileBorderX = m_tileBorderY = m_tileColumns = 0;
    m_bTransparent = transparent;
    m_bSmooth = smooth;
    m_bPreload = preload;
    m_width = width;
    m_height = height;
    // Without pixels or with a size below 1 the background keeps the new options and size but gets
    // no bitmap, texture or page entry.
    if (pixels == nullptr || width < 1 || height < 1) return;
    // Declared outside the block below because pixels may point into it until the bitmap has been
    // made.
    std::vector<uint32_t> placeholder;
    const int max = GetMaxTextureSize();
    if (max > 0 && (width > max || height > max))
    {
        DebugConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                             max);
        // Each side is cut separately and the picture becomes plain red instead of being scaled:
        // 5000 x 300 with a limit of 4096 gives a red 4096 x 300.
        m_width = std::min(width, max);
        m_height = std::min(height, max);
        placeholder.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), kOpaqueRed);
        pixels = placeholder.data();
    }
    m_pBitmap = Bitmap32_FromPixels(m_width, m_height, pixels, transparent, smooth, keepAlpha);
    CreateTexture();
    CreatePageEntry();
}

bool CBackground::LoadFromPixels(const uint8_t* rgba, int width, int height, bool transparent, bool smooth,
                                 bool preload, bool keepAlpha)
{
    CreateFromBitmap(reinterpret_cast<const uint32_t*>(rgba), width, height, transparent, smooth, preload, keepAlpha);
    return true;
}

namespace
{
// A decoder that hands out a pixel block of its own (freed here) or null.
using TPixelReader = uint8_t* (*)(const void* data, int size, int* width, int* height);

// Shared by JPEG and GIF, which differ only in the reader. A null block returns before the
// background is touched, so its old image survives a failed decode.
bool LoadDecoded(CBackground* background, TPixelReader read, const uint8_t* bytes, int length, bool transparent,
                 bool smooth, bool preload, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* px = read(bytes, length, &w, &h);
    if (px == nullptr) return false;
    background->LoadFromPixels(px, w, h, transparent, smooth, preload, keepAlpha);
    // The block can go now: the bitmap and texture were built inside the call above.
    GR_FreePixels(px);
    return true;
}
} // namespace

bool CBackground::LoadFromJPEG(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                               bool keepAlpha)
{
    return LoadDecoded(this, ReadJPEG, bytes, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromGIF(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                              bool keepAlpha)
{
    return LoadDecoded(this, ReadGIF, bytes, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromPNG(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                              bool keepAlpha)
{
    int w = 0, h = 0;
    std::vector<uint8_t> copy;
    // The && keeps the old image when decoding fails, as LoadFromPixels then does not run. The
    // pixels live in the local vector, so nothing has to be freed by hand.
    return Resource_DecodePNG(bytes, length, &copy, &w, &h) &&
           LoadFromPixels(copy.data(), w, h, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromData(const char* name, const uint8_t* bytes, int length, bool transparent, bool smooth,
                               bool preload, bool keepAlpha)
{
    bool decoded = false;
    switch (Resource_ImageKind(bytes, length))
    {
        case IMAGE_PNG:
            // PNG returns directly, so the message below is for JPEG, GIF and unknown data only.
            return LoadFromPNG(bytes, length, transparent, smooth, preload, keepAlpha);
        case IMAGE_JPEG:
            decoded = LoadFromJPEG(bytes, length, transparent, smooth, preload, keepAlpha);
            break;
        case IMAGE_GIF:
            decoded = LoadFromGIF(bytes, length, transparent, smooth, preload, keepAlpha);
            break;
        case IMAGE_UNKNOWN:
            break;
    }
    if (!decoded) DebugConsole->Output("Failed to decode background data in %s\n", name != nullptr ? name : "");
    return decoded;
}

// The old image, texture and page entry stay until a decoded picture replaces them, so a failed load leaves the
// background drawable (its page entry never points at a freed texture slot).
bool CBackground::LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    std::vector<uint8_t> bytes;
    if (path == nullptr || !File_ReadSaveOrBundle(path, &bytes)) return false;
    // The decoders take an int length, so a larger file is cut to INT_MAX instead of turning
    // negative.
    const int length = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
    return LoadFromData(path, bytes.data(), length, transparent, smooth, preload, keepAlpha);
}

void CBackground::CreateColour(int width, int height, int colour, bool preload)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The upper byte of colour is dropped and full alpha put in its place: 0x000000FF becomes
    // 0xFF0000FF, opaque red.
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                       0xFF000000u | (static_cast<uint32_t>(colour) & 0xFFFFFFu));
    CreateFromBitmap(pixels.data(), width, height, false, false, preload, false);
}

void CBackground::CreateGradient(int width, int height, int colour1, int colour2, int kind, bool preload)
{
    const CBitmap32 gradient(width, height, static_cast<uint32_t>(colour1), static_cast<uint32_t>(colour2), kind);
    // The bitmap class keeps its colours with red in bits 16-23; images want red in the lowest byte.
    const int w = gradient.GetWidth(), h = gradient.GetHeight();
    std::vector<uint32_t> pixels(gradient.GetData(nullptr), gradient.GetData(nullptr) + static_cast<size_t>(w) * h);
    // Alpha and green stay in place while the outer two colour bytes change places: 0xFF112233
    // becomes 0xFF332211.
    for (uint32_t& p : pixels)
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    CreateFromBitmap(pixels.data(), w, h, false, false, preload, false);
}

void CBackground::SetAlphaFromBackground(const CBackground& source)
{
    // Both sides need a bitmap of their own; a background that only shares a page entry has none
    // until CreateBitmapFromPage makes one.
    if (m_pBitmap == nullptr || source.m_pBitmap == nullptr)
    {
        DebugConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    m_pBitmap->SetAlphaFromBitmap(source.m_pBitmap);
    // The texture still holds the old alpha, so it is made again, and then the page entry that
    // carries its number.
    CreateTexture();
    CreatePageEntry();
}

void CBackground::CopyFrom(const CBackground& source)
{
    // Copying onto itself would release the image before it could be read.
    if (&source == this) return;
    Release();
    m_width = source.m_width;
    m_height = source.m_height;
    m_bTransparent = source.m_bTransparent;
    m_bSmooth = source.m_bSmooth;
    m_bPreload = source.m_bPreload;
    // An entry the source does not own is shared by pointer, and this copy does not own it either.
    // An entry the source owns is not shared, since the source deletes it; the copy builds its own
    // at the end.
    if (source.m_pTPE != nullptr && !source.m_bOwnsPageEntry) m_pTPE = source.m_pTPE;
    m_pBitmap = Bitmap32_Copy(source.m_pBitmap);
    CreateTexture();
    if (source.m_pTPE == nullptr || source.m_bOwnsPageEntry) CreatePageEntry();
}

// Gives a background that has only a page entry its own pixels. Returns false and changes nothing
// when there is a bitmap already, no page entry, or the page cannot be read.
bool CBackground::CreateBitmapFromPage()
{
    if (m_pBitmap != nullptr || m_pTPE == nullptr) return false;
    CBitmap32* bitmap = PageEntry_ReadBitmap(m_pTPE);
    if (bitmap == nullptr) return false;
    // Read before the old entry is let go, because the new entry has to get the same scale below.
    const int scale = PageEntry_Scale(m_pTPE);
    m_pBitmap = bitmap;
    // With the pointer still set, CreatePageEntry would take the entry for a shared one and return
    // without making a new one.
    if (!m_bOwnsPageEntry) m_pTPE = nullptr; // the shared entry stays with its owner
    CreateTexture();
    CreatePageEntry();
    if (m_pTPE != nullptr) PageEntry_ApplyScale(m_pTPE, scale);
    return true;
}

void CBackground::CreateTexture()
{
    FreeTexture();
    m_texture = GR_Texture_CreateFromBitmap(m_pBitmap);
    // A negative number means no texture, so there is nothing to prefetch.
    if (m_texture >= 0 && m_bPreload) GR_Texture_Prefetch(m_texture);
}

void CBackground::FreeTexture()
{
    if (m_texture >= 0) GR_Texture_Free(m_texture);
    // Resetting to -1 makes a second call harmless.
    m_texture = -1;
}

// Makes an entry that covers the whole bitmap. It copies the current texture number, so it has to
// run after CreateTexture.
void CBackground::CreatePageEntry()
{
    // A shared entry belongs to someone else and is neither deleted nor replaced.
    if (m_pTPE != nullptr && !m_bOwnsPageEntry) return;
    if (m_bOwnsPageEntry) delete m_pTPE;
    m_pTPE = nullptr;
    m_bOwnsPageEntry = false;
    int w = 0, h = 0;
    // Without a bitmap there is no entry, and the drawing methods fall back to the own texture.
    if (Bitmap32_Pixels(m_pBitmap, &w, &h) == nullptr) return;
    const auto sw = static_cast<int16_t>(w), sh = static_cast<int16_t>(h);
    // A 640 x 480 bitmap gives 0, 0, 640, 480, then the same four again, then 640, 480 and the
    // texture number.
    m_pTPE = new TKTPageEntry{0, 0, sw, sh, 0, 0, sw, sh, sw, sh, static_cast<int16_t>(m_texture)};
    m_bOwnsPageEntry = true;
}

// Gives null when the background has no bitmap of its own.
TBitmap* CBackground::GetBitmap24() const
{
    return m_pBitmap != nullptr ? m_pBitmap->CreateBitmap24() : nullptr;
}
