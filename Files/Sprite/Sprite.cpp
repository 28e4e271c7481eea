/*
 * Holds a sprite's frames, bounding box and collision data, whether they come from the game data
 * image or from bitmaps the sprite owns. LoadFromChunk reads a sprite entry and branches on its
 * kind: bitmap, skeleton or vector. Page entry records and packed masks from the image are pointed
 * at, not copied, so the image has to outlive the sprite. Clear releases what the sprite owns and
 * is the starting point of loading, copying and destruction. The frame getters choose their source
 * by kind and by who owns the page entries.
 */
#include "Files/Sprite/Sprite.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/SpriteVector.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The page entry at an offset of the image; offset 0 means none.
TKTPageEntry* PageEntryAt(const SResourceImage& image, uint32_t offset)
{
    if (offset == 0) return nullptr;
    // Null as well when the record's 22 bytes do not fit. The result points into the image and
    // must not be deleted.
    return const_cast<TKTPageEntry*>(reinterpret_cast<const TKTPageEntry*>(image.At(offset, 22)));
}
} // namespace

// Distance from the origin to the farthest corner, rounded up so that the circle covers the whole
// image. A 32 by 32 sprite with origin 16, 16 gives 22.63, so 23.
int32_t Sprite_ComputeRadius(int32_t width, int32_t height, int32_t xOrigin, int32_t yOrigin)
{
    // Differences in 64 bits and the distance held within the int range: sizes and origins come from the file.
    auto dist = [](int64_t dx, int64_t dy)
    {
        const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
        return static_cast<int32_t>(std::min(std::ceil(std::sqrt(fx * fx + fy * fy)), 2147483647.0));
    };
    const int64_t w = width, h = height, xo = xOrigin, yo = yOrigin;
    return std::max({dist(xo, yo), dist(w - xo, yo), dist(xo, h - yo), dist(w - xo, h - yo)});
}

CSprite::CSprite()
{
    Clear();
}

CSprite::~CSprite()
{
    Clear();
}

void CSprite::FreePageEntries()
{
    if (m_ppTPE != nullptr && m_bOwnsPageEntries)
    {
        // Goes by the count kept for owned entries, not m_numFrames, which other code may set on
        // its own.
        for (int32_t i = 0; i < m_ownedPageEntryCount; ++i)
            delete m_ppTPE[i];
        delete[] m_ppTPE;
    }
    else if (m_ppTPE != nullptr)
    {
        // The array of a game-data sprite is ours; the records it points at belong to the file image.
        delete[] m_ppTPE;
    }
    m_ppTPE = nullptr;
    m_bOwnsPageEntries = false;
    m_ownedPageEntryCount = 0;
}

void CSprite::Clear()
{
    SWF_FreeData(this);
    m_bVectorData = false;
    m_vectorEntryCount = 0;
    delete m_pSkeleton;
    m_pSkeleton = nullptr;
    FreePageEntries();
    for (CBitmap32* bitmap : m_frameBitmaps)
        delete bitmap;
    m_frameBitmaps.clear();
    // Negative slots hold no texture and are skipped.
    for (int32_t texture : m_ownTextures)
        if (texture >= 0) GR_Texture_Free(texture);
    m_ownTextures.clear();
    FreeMasks();
    m_packedMaskCount = 0;
    // Only dropped, as the packed masks lie in the game data image.
    m_pPackedMasks = nullptr;
    m_numFrames = 0;
    m_bbox = {};
    m_bTransparent = true;
    m_bSmooth = false;
    m_bPreload = true;
    m_bboxMode = 0;
    m_bPrecise = true;
    m_xOrigin = m_yOrigin = 0;
    m_width = m_height = 1;
    m_pName = nullptr;
    m_index = 0;
    m_kind = SPRITE_KIND_BITMAP;
}

// Returns true on every path, even when the data is cut short. Whatever was read up to that point
// stays, so callers can't tell a damaged entry by the result; they see a sprite with missing
// frames or masks.
bool CSprite::LoadFromChunk(const SResourceImage& image, uint32_t entryOffset, bool newFormat)
{
    Clear();
    // The fixed part of an entry takes 60 bytes, checked once here so that the reads up to offset
    // 56 need no test of their own.
    const uint8_t* e = image.At(entryOffset, 60);
    if (e == nullptr) return true;
    m_width = Resource_I32(e + 4);
    m_height = Resource_I32(e + 8);
    // The data stores right before top, and bottom before top, unlike the rectangle's own order of
    // left, top, right, bottom.
    m_bbox.left = Resource_I32(e + 12);
    m_bbox.right = Resource_I32(e + 16);
    m_bbox.bottom = Resource_I32(e + 20);
    m_bbox.top = Resource_I32(e + 24);
    m_bTransparent = Resource_U32(e + 28) != 0;
    m_bSmooth = Resource_U32(e + 32) != 0;
    m_bPreload = Resource_U32(e + 36) != 0;
    m_bboxMode = Resource_I32(e + 40);
    // 1 selects precise collision and 2 a rotated rectangle; other values set neither flag.
    const int32_t collisionKind = Resource_I32(e + 44);
    m_bPrecise = collisionKind == 1;
    m_bRotatedRectCollision = collisionKind == 2;
    m_xOrigin = Resource_I32(e + 48);
    m_yOrigin = Resource_I32(e + 52);
    const int32_t frameCount = Resource_I32(e + 56);
    ComputeRadius();

    uint32_t pos = entryOffset + 60; // start of the frame list (or of the extended fields)
    int64_t frames = 0;
    bool readFrames = true;
    // A count of -1 marks an entry with extended fields that name its kind. In the new format a
    // count of 0 means the real count is in the next word.
    if (frameCount != -1)
    {
        frames = frameCount;
        if (newFormat && frameCount == 0)
        {
            const uint8_t* p = image.At(pos, 4);
            if (p == nullptr) return true;
            frames = Resource_U32(p);
            pos += 4;
        }
    }
    else
    {
        const uint8_t* ext = image.At(entryOffset + 60, newFormat ? 16 : 8);
        if (ext == nullptr) return true;
        m_kind = Resource_I32(ext + 4);
        if (newFormat)
        {
            m_speed = Resource_F32(ext + 8);
            m_speedType = Resource_I32(ext + 12);
        }
        // The fixed 60 bytes plus 16 extended bytes in the new format, or 8 in the old.
        pos = entryOffset + (newFormat ? 76 : 68);
        if (m_kind == SPRITE_KIND_BITMAP)
        {
            if (newFormat)
            {
                const uint8_t* p = image.At(pos, 4);
                if (p == nullptr) return true;
                frames = Resource_U32(p);
                pos += 4;
            }
            else
                readFrames = false; // no frames; the mask count follows directly
        }
        else if (m_kind == SPRITE_KIND_SKELETON)
        {
            // So large a count makes WrapFrame leave ordinary frame numbers as they are. No page
            // entry array is made, so PageEntryCount still answers 0.
            m_numFrames = 2147483647;
            const uint8_t* block = image.At(pos, 24);
            if (block == nullptr) return true;
            const int32_t json = Resource_I32(block + 4), atlas = Resource_I32(block + 8);
            const int32_t png = Resource_I32(block + 12);
            // Summed in 64 bits, because two lengths of 2000000000 would already overflow 32 bits
            // before the range test.
            const int64_t total = static_cast<int64_t>(json) + atlas + png;
            // Lengths that do not fit the image leave the sprite without skeleton data (it draws nothing).
            if (json < 0 || atlas < 0 || png < 0 || total > INT32_MAX ||
                !image.Has(pos + 24, static_cast<size_t>(total)))
                return true;
            m_pSkeleton =
                new CSkeletonSprite(block + 24, json, atlas, png, Resource_I32(block + 16), Resource_I32(block + 20));
            return true;
        }
        else if (m_kind == SPRITE_KIND_VECTOR)
        {
            const uint8_t* head = image.At(pos, 4);
            if (head == nullptr) return true;
            const uint32_t version = Resource_U32(head);
            pos += 4;
            // From version 8 on, a list of page entries comes before the vector data: a count,
            // then one image offset for each entry.
            if (version >= 8)
            {
                const uint8_t* countWord = image.At(pos, 4);
                const uint32_t count = countWord != nullptr ? Resource_U32(countWord) : 0;
                const uint8_t* list = image.At(pos + 4, static_cast<size_t>(count) * 4);
                if (countWord == nullptr || list == nullptr || count > 0x7fffffff) return true;
                // At least one slot is allocated, so an empty list still gives a valid array; the
                // entry count stays 0 and keeps readers out of it.
                m_ppTPE = new TKTPageEntry*[count > 0 ? count : 1]();
                for (uint32_t i = 0; i < count; ++i)
                    m_ppTPE[i] = PageEntryAt(image, Resource_U32(list + 4 * i));
                m_vectorEntryCount = static_cast<int32_t>(count);
                pos += 4 + count * 4;
            }
            // The vector reader gets everything from here to the end of the image, since no length
            // is read for its block.
            if (pos < image.size) SWF_ReadData(this, image.base + pos, image.size - pos, m_xOrigin, m_yOrigin, false);
            return true;
        }
        else
            return true; // another kind: nothing more is read
    }

    if (readFrames && frames > 0)
    {
        // The whole list is checked before anything is allocated, so a corrupt count can't ask for
        // a huge array. An offset of 0 in the list leaves a null slot, which readers have to
        // expect.
        const uint8_t* list = image.At(pos, static_cast<size_t>(frames) * 4);
        if (list == nullptr || frames > 0x7fffffff)
            return true; // a frame list that does not fit the image gives a sprite without frames
        m_numFrames = static_cast<int32_t>(frames);
        m_ppTPE = new TKTPageEntry*[m_numFrames];
        for (int32_t i = 0; i < m_numFrames; ++i)
        {
            m_ppTPE[i] = PageEntryAt(image, Resource_U32(list + 4 * i));
        }
        pos += static_cast<uint32_t>(frames) * 4;
    }

    const uint8_t* maskCount = image.At(pos, 4);
    if (maskCount == nullptr) return true;
    const uint32_t count = Resource_U32(maskCount);
    pos += 4;
    if (count >= 1 && m_width > 0 && m_height > 0)
    {
        // Masks hold one bit per pixel with rows padded to whole bytes: a width of 33 takes 5
        // bytes a row, and with a height of 10 a mask takes 50.
        const size_t maskBytes = static_cast<size_t>((m_width + 7) / 8) * static_cast<size_t>(m_height);
        // The division comes first so that maskBytes * count can't overflow in the second test.
        // Width and height above 0 keep the divisor from being 0.
        if (count <= image.size / maskBytes && image.Has(pos, maskBytes * count))
        {
            m_packedMaskCount = static_cast<int32_t>(count);
            m_pPackedMasks = image.base + pos;
            m_bMaskPerFrame = m_packedMaskCount == m_numFrames;
        }
    }
    return true;
}

void CSprite::ComputeRadius()
{
    m_radius = Sprite_ComputeRadius(m_width, m_height, m_xOrigin, m_yOrigin);
}

void CSprite::SetBoundingBoxMode(int mode)
{
    // An unknown or unchanged mode leaves the box alone; any other change recomputes it at once.
    if (mode < 0 || mode > 2 || mode == m_bboxMode) return;
    m_bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::SetBoundingBox(const tagTKRECT& rect)
{
    // Takes effect only in mode 2, so the mode must be set before the rectangle.
    if (m_bboxMode == 2) m_bbox = rect;
}

// Refreshes the radius in every mode, then derives the box. Mode 2 keeps the box as set, mode 1 or
// an opaque sprite takes the full image, and the rest fit the box to the visible content.
void CSprite::ComputeBoundingBox()
{
    ComputeRadius();
    if (m_bboxMode == 2) return;
    if (m_bboxMode == 1 || !m_bTransparent)
    {
        // Edges are inclusive, so a width of 32 gives a right edge of 31.
        m_bbox = {0, 0, m_width - 1, m_height - 1};
        return;
    }
    if (m_numFrames == 0)
    {
        m_bbox = {};
        return;
    }
    if (m_kind == SPRITE_KIND_VECTOR && m_pVectorTimeline != nullptr)
    {
        // Bounds are stored as left, right, top, bottom, hence the swapped middle indices. The
        // casts cut fractions toward zero.
        const float* b = m_pVectorTimeline->bounds;
        m_bbox = {static_cast<int32_t>(b[0]), static_cast<int32_t>(b[2]), static_cast<int32_t>(b[1]),
                  static_cast<int32_t>(b[3])};
        return;
    }
    // Frames that live only on texture pages have no pixels here to scan: the box stays as loaded.
    if (m_frameBitmaps.empty()) return;
    // Starts inside out so that the first visible pixel pulls the edges in. One box grows over all
    // frames, and a pixel counts when its top byte, the alpha, is not 0.
    tagTKRECT box{m_width - 1, m_height - 1, 0, 0};
    for (CBitmap32* bitmap : m_frameBitmaps)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = Bitmap32_Pixels(bitmap, &w, &h);
        if (pixels == nullptr) continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((pixels[y * w + x] >> 24) != 0)
                {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
    }
    m_bbox = box;
}

// Maps any number onto a frame, or gives -1 when there are none. With 4 frames, 5 becomes 1; -1
// leaves a remainder of -1 and becomes 3.
int CSprite::WrapFrame(int n) const
{
    if (m_numFrames <= 0) return -1;
    int f = n % m_numFrames;
    if (f < 0) f += m_numFrames;
    return f;
}

TKTPageEntry* CSprite::GetPageEntry(int n) const
{
    const int f = WrapFrame(n);
    // The second test matters for vector sprites, whose entry list may be shorter than their frame
    // count.
    if (f < 0 || f >= PageEntryCount()) return nullptr;
    return m_ppTPE[f];
}

int CSprite::PageEntryCount() const
{
    if (m_ppTPE == nullptr) return 0;
    // A vector sprite's entry list has its own length, unrelated to its frame count.
    return m_kind == SPRITE_KIND_VECTOR ? m_vectorEntryCount : m_numFrames;
}

// The result has two meanings: a texture number when the sprite owns its frames, or the address of
// a page entry when they come from game data. -1 means no texture.
intptr_t CSprite::GetTexture(int n) const
{
    if (m_kind != SPRITE_KIND_BITMAP) return -1;
    const int f = WrapFrame(n);
    if (f < 0) return -1;
    if (m_ppTPE == nullptr || m_bOwnsPageEntries)
        return f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1;
    return reinterpret_cast<intptr_t>(m_ppTPE[f]);
}

tagTKRECT CSprite::GetFrameBox(int n) const
{
    // Unlike GetPageEntry and GetTexture, a number out of range is not wrapped but gives an empty
    // box.
    if (n < 0 || n >= m_numFrames) return {};
    if (m_kind == SPRITE_KIND_VECTOR && m_pVectorTimeline != nullptr &&
        n < static_cast<int>(m_pVectorTimeline->frames.size()))
    {
        const float* b = m_pVectorTimeline->frames[n].bounds;
        return {static_cast<int32_t>(b[0]), static_cast<int32_t>(b[2]), static_cast<int32_t>(b[1]),
                static_cast<int32_t>(b[3])};
    }
    // The page entry already records where the frame's pixels sit, so no scan is needed; a null
    // slot falls through to the bitmaps.
    if (n < PageEntryCount() && m_ppTPE[n] != nullptr)
    {
        const TKTPageEntry& e = *m_ppTPE[n];
        return {e.xoff, e.yoff, e.xoff + e.w, e.yoff + e.h};
    }
    if (n >= static_cast<int>(m_frameBitmaps.size())) return {};
    int w = 0, h = 0;
    const uint32_t* pixels = Bitmap32_Pixels(m_frameBitmaps[n], &w, &h);
    // A right edge still at -1 after the scan means that no pixel was visible, and an empty box is
    // returned.
    tagTKRECT box{w, h, -1, -1};
    for (int y = 0; pixels != nullptr && y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[y * w + x] >> 24) != 0)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box.right < 0 ? tagTKRECT{} : box;
}

void CSprite::CopyFrom(const CSprite& other)
{
    // Copying a sprite onto itself would have Clear destroy the source first. For other kinds the
    // target keeps what it had.
    if (other.m_kind != SPRITE_KIND_BITMAP || &other == this) return;
    Clear();
    m_width = other.m_width;
    m_height = other.m_height;
    m_bbox = other.m_bbox;
    m_bTransparent = other.m_bTransparent;
    m_bSmooth = other.m_bSmooth;
    m_bPreload = other.m_bPreload;
    m_bboxMode = other.m_bboxMode;
    m_bPrecise = other.m_bPrecise;
    m_xOrigin = other.m_xOrigin;
    m_yOrigin = other.m_yOrigin;
    m_numFrames = other.m_numFrames;
    m_radius = other.m_radius;
    // The copy gets its own array, because FreePageEntries deletes it, but shares the records in
    // the image. Owned records are not shared, as both sprites would then delete them.
    if (other.m_ppTPE != nullptr && !other.m_bOwnsPageEntries && other.m_numFrames > 0)
    {
        m_ppTPE = new TKTPageEntry*[other.m_numFrames];
        std::copy(other.m_ppTPE, other.m_ppTPE + other.m_numFrames, m_ppTPE);
    }
    for (const CBitmap32* bitmap : other.m_frameBitmaps)
        m_frameBitmaps.push_back(Bitmap32_Copy(bitmap));
    // Texture numbers are not copied across either: Clear frees them, so two sprites holding the
    // same number would free it twice.
    CreateTextures();
    CreatePageEntries();
    CreateMasks();
}
