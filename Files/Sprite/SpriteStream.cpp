// The stream form of a sprite: versions 542 (sizes, box and flags, then the frame bitmaps) and 800 (origin, frame
// bitmaps and the collision masks as written).
#include "Files/Sprite/Sprite.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Base/Stream.h"

#include <algorithm>
#include <cstdint>

namespace
{
int64_t Remaining(const CStream* stream)
{
    return std::max<int64_t>(0, stream->m_size - stream->m_position);
}

// Frame bitmaps in their stream form; a count the stream cannot hold reads what is there.
void ReadFrames(CStream* stream, int count, std::vector<CBitmap32*>* frames)
{
    for (int f = 0; f < count && Remaining(stream) > 0; ++f)
        frames->push_back(new CBitmap32(stream));
}

// One written mask: 800, width, height, four ignored integers, then height rows of width booleans. A mask of another
// marker is left unread and empty. The collision tests index masks by the frame size, so every mask gets that size:
// the written rows are copied where they overlap it, and an empty mask is solid nowhere.
CMask ReadMask(CStream* stream, int frameWidth, int frameHeight)
{
    CMask mask;
    mask.size = frameWidth * frameHeight;
    mask.data.assign(static_cast<size_t>(mask.size), 0);
    if (stream->ReadInteger() != 800) return mask;
    const int32_t w = stream->ReadInteger(), h = stream->ReadInteger();
    for (int i = 0; i < 4; ++i)
        stream->ReadInteger();
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h * 4 > Remaining(stream)) return mask;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool solid = stream->ReadBoolean();
            if (x < frameWidth && y < frameHeight) mask.data[static_cast<size_t>(y) * frameWidth + x] = solid ? 1 : 0;
        }
    return mask;
}
} // namespace

bool CSprite::LoadFromStream(CStream* stream)
{
    Clear();
    if (stream == nullptr) return false;
    const int32_t version = stream->ReadInteger();
    if (version == 542)
    {
        m_width = stream->ReadInteger();
        m_height = stream->ReadInteger();
        m_bbox.left = stream->ReadInteger();
        m_bbox.right = stream->ReadInteger();
        m_bbox.bottom = stream->ReadInteger();
        m_bbox.top = stream->ReadInteger();
        m_bTransparent = stream->ReadBoolean();
        m_bSmooth = stream->ReadBoolean();
        m_bPreload = stream->ReadBoolean();
        m_bboxMode = stream->ReadInteger();
        m_bPrecise = stream->ReadBoolean();
        m_xOrigin = stream->ReadInteger();
        m_yOrigin = stream->ReadInteger();
        ReadFrames(stream, stream->ReadInteger(), &m_frameBitmaps);
        m_numFrames = static_cast<int32_t>(m_frameBitmaps.size());
        ComputeRadius();
        CreateTextures();
        CreatePageEntries();
        CreateMasks();
        return true;
    }
    if (version != 800) return false;
    m_xOrigin = stream->ReadInteger();
    m_yOrigin = stream->ReadInteger();
    ReadFrames(stream, stream->ReadInteger(), &m_frameBitmaps);
    m_numFrames = static_cast<int32_t>(m_frameBitmaps.size());
    if (m_numFrames > 0)
    {
        m_width = m_frameBitmaps.back()->GetWidth();
        m_height = m_frameBitmaps.back()->GetHeight();
    }
    m_bMaskPerFrame = stream->ReadBoolean();
    if (m_numFrames > 0)
    {
        const int masks = m_bMaskPerFrame ? m_numFrames : 1;
        for (int i = 0; i < masks; ++i)
            m_masks.push_back(ReadMask(stream, m_width, m_height));
        m_bMasksBuilt = true;
    }
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    return true;
}
