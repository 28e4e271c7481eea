// Run-time sprite images: files and buffers decoded by their first bytes, strips cut into frames, frames merged,
// alpha taken from another sprite, frames read back from texture pages, and the textures and page entries of the
// sprite's own frame bitmaps.
#include "Files/Sprite/Sprite.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/FileBytes.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Sprite/PageEntryBitmap.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Support/Console.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Compares the last five characters with ".json", ignoring case, so "hero.JSON" matches. The name
// must be longer than the ending: ".json" alone is refused, and the length test also keeps tail
// from pointing before the start of path.
bool EndsWithJson(const char* path)
{
    const size_t length = std::strlen(path);
    if (length <= 4 + 1) return false;
    const char* tail = path + length - 5;
    const char json[] = ".json";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (int i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != json[i]) return false;
    return true;
}
} // namespace

// Tries a skeleton first when the name ends in .json, then picks an image decoder from the leading
// bytes. A failed attempt does not end the load: it falls through to the next one, with PNG as the
// last.
bool CSprite::LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, int xOrigin,
                           int yOrigin, bool keepAlpha)
{
    if (path == nullptr) return false;
    if (EndsWithJson(path))
    {
        auto* skeleton = new CSkeletonSprite;
        if (skeleton->LoadFromFile(path) && skeleton->IsValid())
        {
            // The old skeleton is deleted only once the new one has loaded and proved valid, so a
            // failed load leaves it in place. From here the sprite owns the new object.
            delete m_pSkeleton;
            m_pSkeleton = skeleton;
            m_kind = SPRITE_KIND_SKELETON;
            m_numFrames = 2147483647;
            return true;
        }
        delete skeleton;
    }
    std::vector<uint8_t> bytes;
    if (!File_ReadSaveOrBundle(path, &bytes) || bytes.empty()) return false;
    // The decoders take an int length, so a larger buffer is capped at INT_MAX rather than turning
    // negative in the cast.
    const int length = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
    const uint8_t* b = bytes.data();
    // FF D8 FF opens a JPEG stream. The length is tested first so that a very short file is not
    // read past its end.
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF &&
        LoadFromJPEG(b, length, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha))
        return true;
    // The four shared characters cover both GIF87a and GIF89a.
    if (length >= 4 && std::memcmp(b, "GIF8", 4) == 0 &&
        LoadFromGIF(b, length, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha))
        return true;
    // No signature is tested here; whatever was not loaded above is left for the PNG decoder to
    // accept or refuse.
    return LoadFromPNG(b, length, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

bool CSprite::LoadFromJPEG(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                           int xOrigin, int yOrigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(bytes, length, &w, &h);
    if (px == nullptr) return false;
    const bool ok = LoadFromPixels(px, w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
    // The decoder's pixels are released whether or not the load worked, so nothing built by
    // LoadFromPixels may keep a pointer into them.
    GR_FreePixels(px);
    return ok;
}

bool CSprite::LoadFromGIF(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                          int xOrigin, int yOrigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* px = ReadGIF(bytes, length, &w, &h);
    if (px == nullptr) return false;
    const bool ok = LoadFromPixels(px, w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
    GR_FreePixels(px);
    return ok;
}

// Works like the JPEG and GIF loaders, except that the decoded pixels live in a local vector,
// which releases them on return.
bool CSprite::LoadFromPNG(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                          int xOrigin, int yOrigin, bool keepAlpha)
{
    int w = 0, h = 0;
    std::vector<uint8_t> copy;
    if (!Resource_DecodePNG(bytes, length, &copy, &w, &h)) return false;
    return LoadFromPixels(copy.data(), w, h, frames, precise, transparent, smooth, xOrigin, yOrigin, keepAlpha);
}

// Shared end of the image loaders: wraps the pixels in a loader, builds the frame bitmaps from it,
// then derives everything else from those bitmaps.
bool CSprite::LoadFromPixels(const uint8_t* rgba, int width, int height, int frames, bool precise, bool transparent,
                             bool smooth, int xOrigin, int yOrigin, bool keepAlpha)
{
    // Null pixels or an empty size give a null loader. LoadStrip accepts that: it clears the
    // sprite, reports the failure and leaves it without frames.
    const std::unique_ptr<BitmapLoader> loader(
        rgba != nullptr && width > 0 && height > 0 ? BitmapLoader::CreateFromData(rgba, width, height) : nullptr);
    // An animated loader brings its own frames, so the frames argument and keepAlpha matter only
    // for the strip.
    if (loader != nullptr && loader->IsAnimated())
        LoadFromLoader(loader.get(), transparent, smooth);
    else
        LoadStrip(loader.get(), transparent, smooth, frames, keepAlpha);
    // These fields are set after the frames are built, because both loading routines begin by
    // clearing the sprite.
    m_kind = SPRITE_KIND_BITMAP;
    m_bboxMode = 0;
    m_bPreload = true;
    m_bPrecise = precise;
    m_xOrigin = xOrigin;
    m_yOrigin = yOrigin;
    ComputeRadius();
    // Textures come before page entries, since each entry stores the texture number found in
    // m_ownTextures.
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasks();
    return true;
}

void CSprite::ClearKeepingName()
{
    // The table's name and index of the sprite stay.
    const char* name = m_pName;
    const int32_t index = m_index;
    // Only the pointer to the name was saved, so the string itself has to outlive the call to
    // Clear.
    Clear();
    m_pName = name;
    m_index = index;
}

// Cuts one picture into equal frames laid side by side. The picture is fetched before the sprite
// is cleared, and on failure the sprite stays cleared, with just its name, index and two flags
// set.
void CSprite::LoadStrip(const IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha)
{
    const std::unique_ptr<TBitmap> picture(loader != nullptr ? loader->GetFrame(0) : nullptr);
    ClearKeepingName();
    m_bTransparent = transparent;
    m_bSmooth = smooth;
    if (picture == nullptr || picture->GetWidth() < 1 || picture->GetHeight() < 1)
    {
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    if (frames < 1) frames = 1;
    m_numFrames = frames;
    const int width = picture->GetWidth(), height = picture->GetHeight();
    // Integer division drops the remainder: a picture 130 wide cut into 4 frames gives 32 each,
    // and the last 2 columns go unused.
    const int frameWidth = width / frames;
    m_width = frameWidth;
    m_height = height;
    // A picture that keeps its alpha gets no background removal and no smoothing.
    const CBitmap32 strip(picture.get(), !keepAlpha && transparent, !keepAlpha && smooth, keepAlpha);
    // With more frames than pixel columns the frame width is 0. Null entries are stored then, so
    // that the list still holds m_numFrames slots.
    for (int i = 0; i < frames; ++i)
        m_frameBitmaps.push_back(frameWidth < 1 ? nullptr
                                                : new CBitmap32(&strip, i * frameWidth, 0, frameWidth, height));
}

// Takes one bitmap from each frame of the loader, with no cutting. A null loader or a negative
// count leaves the sprite with zero frames.
void CSprite::LoadFromLoader(const IBitmapLoader* loader, bool transparent, bool smooth)
{
    ClearKeepingName();
    m_bTransparent = transparent;
    m_bSmooth = smooth;
    const int count = loader != nullptr ? std::max(loader->GetFrameCount(), 0) : 0;
    for (int i = 0; i < count; ++i)
    {
        const std::unique_ptr<TBitmap> picture(loader->GetFrame(i));
        // The first frame sets the size of the sprite; later frames are stored as they come,
        // without stretching.
        if (i == 0 && picture != nullptr)
        {
            m_width = picture->GetWidth();
            m_height = picture->GetHeight();
        }
        // A frame that could not be fetched still takes a slot, so positions in the list keep
        // matching frame numbers.
        m_frameBitmaps.push_back(picture != nullptr ? new CBitmap32(picture.get(), transparent, smooth) : nullptr);
    }
    m_numFrames = count;
}

// Replaces the sprite's contents with a single frame made from the given pixels. Bad input still
// clears the old contents, because the clearing comes before the checks.
void CSprite::CreateFromBitmap(const uint32_t* pixels, int width, int height, bool precise, bool transparent,
                               bool smooth, bool preload, int xOrigin, int yOrigin, bool keepAlpha)
{
    ClearKeepingName();
    if (pixels == nullptr || width < 1 || height < 1) return;
    m_numFrames = 1;
    m_width = width;
    m_height = height;
    m_bboxMode = 0;
    m_bTransparent = transparent;
    m_bSmooth = smooth;
    m_bPreload = preload;
    m_bPrecise = precise;
    m_xOrigin = xOrigin;
    m_yOrigin = yOrigin;
    m_frameBitmaps.push_back(Bitmap32_FromPixels(width, height, pixels, transparent, smooth, keepAlpha));
    ComputeRadius();
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

void CSprite::AddFrameFromBitmap(const uint32_t* pixels, int width, int height, bool transparent, bool smooth,
                                 bool keepAlpha)
{
    // A frame can be appended only when each existing frame has a slot in m_frameBitmaps;
    // otherwise the new bitmap would land at the wrong frame number.
    if (!HasOwnFrames() || static_cast<int>(m_frameBitmaps.size()) < m_numFrames) return;
    if (pixels == nullptr || width < 1 || height < 1) return;
    // The first frame of an empty sprite decides the size that later frames are fitted to.
    if (m_numFrames == 0)
    {
        m_width = width;
        m_height = height;
    }
    m_bTransparent = transparent;
    m_bSmooth = smooth;
    CBitmap32* frame = Bitmap32_FromPixels(width, height, pixels, transparent, smooth, keepAlpha);
    // All frames share the sprite's size, so a 64 by 64 picture added to a 32 by 32 sprite is
    // scaled down to 32 by 32.
    frame->Stretch(m_width, m_height);
    m_frameBitmaps.push_back(frame);
    ++m_numFrames;
    // The old entries refer to the textures that CreateTextures is about to free, so they go
    // first.
    FreePageEntries();
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

// Rebuilds m_ownTextures from the frame bitmaps, one slot for each bitmap. Run CreatePageEntries
// afterwards, because entries made earlier still hold the old texture numbers.
void CSprite::CreateTextures()
{
    for (int32_t texture : m_ownTextures)
        if (texture >= 0) GR_Texture_Free(texture);
    m_ownTextures.clear();
    // Page entries the sprite does not own already say where its frames are, so it makes no
    // textures of its own.
    if (m_ppTPE != nullptr && !m_bOwnsPageEntries) return;
    for (CBitmap32* bitmap : m_frameBitmaps)
    {
        const int texture = GR_Texture_CreateFromBitmap(bitmap);
        if (texture >= 0 && m_bPreload) GR_Texture_Prefetch(texture);
        // A negative result is stored as well, which keeps the texture list in step with the frame
        // numbers.
        m_ownTextures.push_back(texture);
    }
}

// Builds one owned page entry for each frame bitmap, so that the draw methods can treat run-time
// frames like frames on a texture page. Entries owned by someone else are left alone.
void CSprite::CreatePageEntries()
{
    if (m_ppTPE != nullptr && !m_bOwnsPageEntries) return;
    FreePageEntries();
    if (m_frameBitmaps.empty()) return;
    const int count = static_cast<int>(m_frameBitmaps.size());
    m_ppTPE = new TKTPageEntry*[count];
    for (int i = 0; i < count; ++i)
    {
        int w = 0, h = 0;
        Bitmap32_Pixels(m_frameBitmaps[i], &w, &h);
        const auto sw = static_cast<int16_t>(w), sh = static_cast<int16_t>(h);
        const int16_t texture =
            i < static_cast<int>(m_ownTextures.size()) ? static_cast<int16_t>(m_ownTextures[i]) : -1;
        // Each entry spans its whole texture from the corner: a 32 by 48 frame gives 0, 0, 32, 48,
        // 0, 0, 32, 48, 32, 48 and then the texture number.
        m_ppTPE[i] = new TKTPageEntry{0, 0, sw, sh, 0, 0, sw, sh, sw, sh, texture};
    }
    // The flag lets a later CreateTextures or CreatePageEntries replace these entries, and the
    // count bounds loops over them.
    m_bOwnsPageEntries = true;
    m_ownedPageEntryCount = count;
}

// Appends copies of the source's frames, stretched to this sprite's size, then rebuilds the
// textures, entries, box and masks once at the end. The source is not changed.
void CSprite::Merge(const CSprite& source)
{
    if (m_numFrames == 0)
    {
        m_width = source.m_width;
        m_height = source.m_height;
    }
    const bool destinationOk = HasOwnFrames() && static_cast<int>(m_frameBitmaps.size()) >= m_numFrames;
    const bool sourceOk = source.HasOwnFrames() && static_cast<int>(source.m_frameBitmaps.size()) >= source.m_numFrames;
    // Both sprites are checked before returning, so a call that is wrong on both sides reports
    // both errors.
    if (!destinationOk)
        Error_ReportWithContext("sprite_merge() requires the destination sprite to have been duplicated", false);
    if (!sourceOk) Error_ReportWithContext("sprite_merge() requires the source sprite to have been duplicated", false);
    if (!destinationOk || !sourceOk) return;
    for (int f = 0; f < source.m_numFrames; ++f)
    {
        const CBitmap32* frame = source.m_frameBitmaps[f];
        // A frame without pixel data cannot be stretched, so a null slot stands in for it and the
        // numbering of the later frames holds.
        if (frame == nullptr || frame->GetData(nullptr) == nullptr || m_width < 1 || m_height < 1)
        {
            m_frameBitmaps.push_back(nullptr);
        }
        else
        {
            auto* stretched = new CBitmap32(*frame);
            stretched->Stretch(m_width, m_height);
            m_frameBitmaps.push_back(stretched);
        }
        ++m_numFrames;
    }
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

void CSprite::SetAlphaFromSprite(const CSprite& source)
{
    if (source.m_numFrames <= 0) return;
    const bool destinationOk = HasOwnFrames() && !m_frameBitmaps.empty();
    const bool sourceOk = source.HasOwnFrames() && !source.m_frameBitmaps.empty();
    if (!destinationOk)
    {
        Error_ReportWithContext(
            "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (!sourceOk)
    {
        Error_ReportWithContext("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                                false);
        return;
    }
    const int sourceCount = static_cast<int>(source.m_frameBitmaps.size());
    // The source frames repeat when there are fewer of them: 5 frames here and 2 in the source use
    // source frames 0, 1, 0, 1, 0.
    for (size_t i = 0; i < m_frameBitmaps.size(); ++i)
        if (m_frameBitmaps[i] != nullptr) m_frameBitmaps[i]->SetAlphaFromBitmap(source.m_frameBitmaps[i % sourceCount]);
    // The bitmaps have changed but the textures still show the old alpha, so the textures are made
    // again, and then the entries that name them.
    CreateTextures();
    CreatePageEntries();
}

// Replaces the frame bitmaps with pixels read back through the page entries. It stops at the first
// frame that cannot be read.
bool CSprite::CreateBitmapsFromPages()
{
    if (m_kind != SPRITE_KIND_BITMAP) return false;
    for (CBitmap32* bitmap : m_frameBitmaps)
        delete bitmap;
    // Filling the list with nulls first drops the deleted pointers, so a stop halfway leaves only
    // new bitmaps and nulls.
    m_frameBitmaps.assign(static_cast<size_t>(std::max(m_numFrames, 0)), nullptr);
    for (int f = 0; f < m_numFrames; ++f)
    {
        m_frameBitmaps[f] = PageEntry_ReadBitmap(m_ppTPE != nullptr ? m_ppTPE[f] : nullptr);
        if (m_frameBitmaps[f] == nullptr) return false;
    }
    return true;
}

// Turns a sprite drawn from shared page entries into one with its own bitmaps, textures and
// entries. Pixels and scales must both be read while the shared entries are still attached.
bool CSprite::CreateOwnFramesFromPages()
{
    if (m_ppTPE == nullptr || m_bOwnsPageEntries) return false;
    if (!CreateBitmapsFromPages()) return false;
    // The scale of each old entry: a page may hold a frame at 1/k of its size.
    std::vector<int> scale(static_cast<size_t>(std::max(m_numFrames, 0)), 1);
    for (int f = 0; f < m_numFrames; ++f)
        scale[f] = PageEntry_Scale(m_ppTPE[f]);
    FreePageEntries(); // the shared entries were never ours: only the array goes
    // This works only after the shared array is gone: CreateTextures and CreatePageEntries both
    // return early while unowned entries are attached.
    CreateTextures();
    CreatePageEntries();
    // The new entries were built at the size of the bitmaps read back, so the saved scale of each
    // frame is put on them here.
    for (int f = 0; m_ppTPE != nullptr && f < m_ownedPageEntryCount && f < m_numFrames; ++f)
        PageEntry_ApplyScale(m_ppTPE[f], scale[f]);
    return true;
}

// Frees the textures but keeps the slots, set to -1, so indexing by frame still works and a second
// call frees nothing twice. The bitmaps stay, and CreateTextures can build from them again.
void CSprite::FreeTextures()
{
    for (int32_t& texture : m_ownTextures)
    {
        if (texture >= 0) GR_Texture_Free(texture);
        texture = -1;
    }
}

// Unlike the draw methods, this does not wrap n: a number out of range gives null, as do an empty
// slot and a sprite that is not a bitmap.
TBitmap* CSprite::GetFrameBitmap32(int n) const
{
    if (m_kind != SPRITE_KIND_BITMAP || n < 0 || n >= m_numFrames || n >= static_cast<int>(m_frameBitmaps.size()))
        return nullptr;
    return m_frameBitmaps[n] != nullptr ? m_frameBitmaps[n]->CreateBitmap32() : nullptr;
}

// Follows the same rules as GetFrameBitmap32 and differs only in the conversion it asks of the
// frame.
TBitmap* CSprite::GetFrameBitmap24(int n) const
{
    if (m_kind != SPRITE_KIND_BITMAP || n < 0 || n >= m_numFrames || n >= static_cast<int>(m_frameBitmaps.size()))
        return nullptr;
    return m_frameBitmaps[n] != nullptr ? m_frameBitmaps[n]->CreateBitmap24() : nullptr;
}
