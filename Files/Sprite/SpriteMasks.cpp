// Collision masks of a sprite: unpacked from the game data, built from frame bitmaps, or built by shape.
#include "Files/Sprite/Sprite.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include <algorithm>

void CSprite::FreeMasks()
{
    m_masks.clear();
    m_bMasksBuilt = false;
}

// Gives null until masks are built. The frame wraps over the mask list, so a single mask serves
// every frame; with 4 masks, frame -1 gives remainder -1 and then index 3. The pointer leads into
// m_masks, so it dies with the next FreeMasks or rebuild.
const CMask* CSprite::MaskFor(int frame) const
{
    if (!m_bMasksBuilt || m_masks.empty()) return nullptr;
    const int count = static_cast<int>(m_masks.size());
    int k = frame % count;
    if (k < 0) k += count;
    return &m_masks[k];
}

// Expands the packed masks once, from one bit per pixel to one byte per pixel. Masks that already
// exist are kept, so FreeMasks has to come first if they are to be unpacked again.
void CSprite::UnpackMasks()
{
    if (m_bMasksBuilt || m_packedMaskCount == 0 || m_pPackedMasks == nullptr) return;
    m_bMaskPerFrame = m_packedMaskCount == m_numFrames;
    // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes, and the last 6
    // bits of the second are skipped.
    const int rowBytes = (m_width + 7) / 8;
    const uint8_t* src = m_pPackedMasks;
    m_masks.assign(m_packedMaskCount, CMask{});
    for (CMask& mask : m_masks)
    {
        mask.size = m_width * m_height;
        mask.data.resize(mask.size);
        // src is not reset between masks, because they follow each other without a gap. The
        // leftmost pixel is the highest bit: i = 10 reads byte 1, shifted right by 5.
        for (int row = 0; row < m_height; ++row, src += rowBytes)
            for (int i = 0; i < m_width; ++i)
                mask.data[row * m_width + i] = (src[i / 8] >> (7 - i % 8)) & 1;
    }
    m_bMasksBuilt = true;
}

// The old masks go before the checks, so a sprite that fails one of them ends up with no masks at
// all.
void CSprite::CreateMasks()
{
    FreeMasks();
    if (!m_bPrecise || !m_bTransparent || m_numFrames <= 0 || m_kind != SPRITE_KIND_BITMAP || !HasOwnFrames()) return;
    // The loop below indexes one bitmap per frame, so a shorter list cannot be used.
    if (static_cast<int>(m_frameBitmaps.size()) < m_numFrames) return;
    std::vector<CMask> masks(m_numFrames);
    for (int f = 0; f < m_numFrames; ++f)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = Bitmap32_Pixels(m_frameBitmaps[f], &w, &h);
        CMask& mask = masks[f];
        mask.size = m_width * m_height;
        mask.data.assign(mask.size, 0);
        // A frame without pixels keeps its all-zero mask, so that mask numbers still match frame
        // numbers.
        if (pixels == nullptr) continue;
        // Only the overlap of bitmap and sprite is read. The two sides have different row lengths:
        // w for the pixels, m_width for the mask.
        for (int y = 0; y < std::min(h, m_height); ++y)
            for (int x = 0; x < std::min(w, m_width); ++x)
                mask.data[y * m_width + x] = (pixels[y * w + x] >> 24) != 0;
    }
    m_masks = std::move(masks);
    m_bMaskPerFrame = true;
    m_bMasksBuilt = true;
}

// The flag must change before CreateMasks runs, since that method reads it: switching precise off
// therefore just frees the masks of a bitmap sprite.
void CSprite::SetPrecise(bool precise)
{
    if (precise == m_bPrecise) return;
    m_bPrecise = precise;
    if (m_kind == SPRITE_KIND_BITMAP) CreateMasks();
}

namespace
{
// Fills one mask by shape. Pixels are 32-bit words with alpha in the top byte; the tolerance is compared with
// alpha x 16777216 (the alpha byte in place), so any tolerance below 16777216 selects every pixel with alpha.
void BuildMaskFrame(const CMask* other, CMask& target, const uint32_t* pixels, int width, int height,
                    const tagTKRECT& box, int kind, int tolerance)
{
    target.size = width * height;
    target.data.assign(target.size, 0);
    // Box edges are inclusive. The added half lets the shape reach the edge pixels and keeps the
    // divisor from being 0: a box from 0 to 8 has centre 4 and radius 4.5, so its ends lie at 4 /
    // 4.5 = 0.89, while a box one pixel wide has radius 0.5.
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const double rx = cx - box.left + 0.5, ry = cy - box.top + 0.5;
    // Kind 0 takes the pixels' alpha and ignores the box, 1 fills the box, 2 an ellipse in it and
    // 3 a diamond. Another kind adds nothing of its own.
    switch (kind)
    {
        case 0:
            // The comparison is made in signed 64 bits, because an unsigned one would turn a
            // negative tolerance into a huge number.
            if (pixels != nullptr)
                for (int i = 0; i < width * height; ++i)
                    target.data[i] = static_cast<int64_t>(pixels[i] & 0xff000000u) > tolerance;
            break;
        case 1:
        case 2:
        case 3:
            // These indices are not checked, so the caller has to pass a box that lies inside the
            // frame.
            for (int j = box.top; j <= box.bottom; ++j)
                for (int i = box.left; i <= box.right; ++i)
                {
                    const double u = (i - cx) / rx, v = (j - cy) / ry;
                    const bool solid = kind == 1 || (kind == 2 && u * u + v * v < 1.0) ||
                                       (kind == 3 && std::abs(u) + std::abs(v) < 1.0);
                    if (solid) target.data[j * width + i] = 1;
                }
            break;
        default:
            break;
    }
    // Merging only adds solid pixels; it never clears one that the shape has set.
    if (other != nullptr)
        for (int i = 0; i < target.size && i < other->size; ++i)
            if (other->data[i]) target.data[i] = 1;
}
} // namespace

// Replaces both the bounding box and the masks. Vector sprites are left untouched, while other
// sprites lose their old masks even if they have no frames of their own to work from.
void CSprite::CreateCollisionMask(bool separate, int boxMode, const tagTKRECT& givenBox, int kind, int tolerance)
{
    if (m_kind == SPRITE_KIND_VECTOR) return;
    FreeMasks();
    if (!HasOwnFrames() || m_numFrames <= 0) return;
    // A null entry means the frame has nothing to scan: it does not widen the box and gets no
    // pixels under kind 0, but the shape kinds still fill its mask.
    std::vector<const uint32_t*> pixels(m_numFrames, nullptr);
    for (int f = 0; f < m_numFrames && f < static_cast<int>(m_frameBitmaps.size()); ++f)
    {
        int w = 0, h = 0;
        pixels[f] = Bitmap32_Pixels(m_frameBitmaps[f], &w, &h);
        if (w != m_width || h != m_height)
            pixels[f] = nullptr; // every frame bitmap has the sprite's size; anything else is not scanned
    }

    tagTKRECT box;
    if (boxMode == 0)
    {
        bool any = false;
        // The box starts inside out so that the first hit sets all four edges: in a width of 16, a
        // lone hit at x = 5 gives min(15, 5) = 5 and max(0, 5) = 5.
        box = {m_width - 1, m_height - 1, 0, 0};
        for (int f = 0; f < m_numFrames; ++f)
        {
            if (pixels[f] == nullptr) continue;
            // This second box belongs to one frame and counts any alpha above zero, whereas the
            // shared box spans all frames and obeys the tolerance.
            tagTKRECT frameBox{m_width - 1, m_height - 1, 0, 0};
            bool frameAny = false;
            for (int y = 0; y < m_height; ++y)
                for (int x = 0; x < m_width; ++x)
                {
                    const uint32_t p = pixels[f][y * m_width + x];
                    if (static_cast<int64_t>(p & 0xff000000u) > tolerance)
                    {
                        any = true;
                        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                               std::max(box.bottom, y)};
                    }
                    if ((p >> 24) != 0)
                    {
                        frameAny = true;
                        frameBox = {std::min(frameBox.left, x), std::min(frameBox.top, y), std::max(frameBox.right, x),
                                    std::max(frameBox.bottom, y)};
                    }
                }
            // An owned page entry is trimmed to the frame's visible pixels.
            if (m_bOwnsPageEntries && m_ppTPE != nullptr && f < m_ownedPageEntryCount && m_ppTPE[f] != nullptr)
            {
                TKTPageEntry& e = *m_ppTPE[f];
                if (frameAny)
                {
                    e.x = static_cast<int16_t>(frameBox.left);
                    e.y = static_cast<int16_t>(frameBox.top);
                    // Both edges are inclusive, hence the + 1: left 3 and right 7 make a width of
                    // 5.
                    e.w = static_cast<int16_t>(frameBox.right - frameBox.left + 1);
                    e.h = static_cast<int16_t>(frameBox.bottom - frameBox.top + 1);
                    e.xoff = e.x;
                    e.yoff = e.y;
                    e.cropW = e.w;
                    e.cropH = e.h;
                }
                else
                {
                    // A fully clear frame keeps its x, y, w and h; only the offset and the crop
                    // size shrink.
                    e.xoff = e.yoff = 0;
                    e.cropW = e.cropH = 1;
                }
            }
        }
        // Without a hit the box would stay inside out, so it is set to zeros.
        if (!any) box = {};
    }
    else if (boxMode == 1)
        box = {0, 0, m_width - 1, m_height - 1};
    else
    {
        // The inner max keeps the upper limit from falling below 0, which std::clamp does not
        // allow. With a width of 32, -5 becomes 0 and 40 becomes 31.
        auto clampTo = [](int v, int size) { return std::clamp(v, 0, std::max(size - 1, 0)); };
        box = {clampTo(givenBox.left, m_width), clampTo(givenBox.top, m_height), clampTo(givenBox.right, m_width),
               clampTo(givenBox.bottom, m_height)};
    }
    m_bbox = box;

    // Without separate masks every frame's mask holds its own pixels together with frame 0's.
    m_masks.assign(m_numFrames, CMask{});
    // Frame 0 has to be built first, since later frames merge its finished mask. The list already
    // has its full size, so the pointer to its first element stays valid.
    for (int f = 0; f < m_numFrames; ++f)
        BuildMaskFrame(separate || f == 0 ? nullptr : &m_masks[0], m_masks[f], pixels[f], m_width, m_height, box, kind,
                       tolerance);
    m_bMaskPerFrame = true;
    m_bMasksBuilt = true;
}
