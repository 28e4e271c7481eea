/*
 * Changes instance fields together with what depends on them. Setters that affect the collision
 * box mark it dirty, and most of those skip the mark when nothing changes, so the box is
 * recomputed only when needed. Sprite changes also replace the skeleton and keep the image index
 * in range. Alarm and path setters guard their ranges instead.
 */
#include "Files/Instance/Instance.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Room/Layer.h"
#include "Files/Runner/HeaderChunk.h"

#include "Files/Option/Options.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include "Files/Sprite/FrameIndex.h"

#include <cmath>

void CInstance::SetSpriteIndex(int index)
{
    m_spriteIndex = index;
    // Stays 0 for a missing sprite, which sends an image index of 0 or more back to 0 below. The
    // old skeleton is then kept, since only a valid sprite replaces it.
    int frames = 0;
    if (const CSprite* sprite = Sprite_Data(index))
    {
        frames = sprite->m_numFrames;
        SkeletonInstance_Release(m_pSkeleton);
        m_pSkeleton = nullptr;
        if (sprite->m_kind == SPRITE_KIND_SKELETON && sprite->m_pSkeleton != nullptr)
            m_pSkeleton = new CSkeletonInstance(sprite->m_pSkeleton);
    }
    // The whole part decides: with 4 frames, 3.9 is kept and 4.0 becomes 0.
    if (std::trunc(m_imageIndex) >= static_cast<float>(frames)) m_imageIndex = 0.0f;
    MarkDirty();
}

void CInstance::SetMaskIndex(int index)
{
    if (index == m_maskIndex) return;
    m_maskIndex = index;
    MarkDirty();
}

// A value the collision box depends on: stored and the box marked only on a real change (NaN never is one).
void CInstance::SetBoxField(float& field, float value)
{
    if (!(value != field) || std::isnan(value)) return;
    field = value;
    MarkDirty();
}

void CInstance::SetImageXScale(float value)
{
    SetBoxField(m_imageXScale, value);
}

void CInstance::SetImageYScale(float value)
{
    SetBoxField(m_imageYScale, value);
}

void CInstance::SetImageAngle(float value)
{
    SetBoxField(m_imageAngle, value);
}

void CInstance::SetPosition(float x, float y)
{
    // An instance with a skeleton is marked even when it has not moved.
    if (m_pSkeleton == nullptr && !(x != m_x) && !(y != m_y)) return;
    m_x = x;
    m_y = y;
    MarkDirty();
}

void CInstance::SetDeactivated(bool flag)
{
    // The old flag must be compared before it is overwritten, since only a change from deactivated
    // to active needs the mark.
    if (SpatialIndexEnabled && !flag && m_deactivated) MarkDirty();
    m_deactivated = flag;
    if (g_bNewFormatData) Layer_PlaceInstanceElement(g_CurrentRoom, this);
}

int CInstance::GetAlarm(int index) const
{
    // The cast turns a negative index into a very large one, so a single comparison covers both
    // ends.
    return static_cast<unsigned>(index) < INSTANCE_ALARM_COUNT ? m_alarm[index] : -1;
}

void CInstance::SetAlarm(int index, int value)
{
    if (static_cast<unsigned>(index) < INSTANCE_ALARM_COUNT) m_alarm[index] = value;
}

int CInstance::GetImageNumber() const
{
    const CSprite* sprite = Sprite_Data(m_spriteIndex);
    if (sprite == nullptr) return 0;
    if (sprite->m_kind == SPRITE_KIND_SKELETON)
    {
        // The skeleton instance is made on first use, also by this query.
        const CSkeletonInstance* skeleton = const_cast<CInstance*>(this)->GetSkeletonInstance();
        return skeleton != nullptr ? skeleton->GetFrameCount(0) : 0;
    }
    return sprite->m_numFrames;
}

void CInstance::SetPathPosition(float p)
{
    // fmax returns the other operand for NaN, so NaN becomes 0; 1.2 becomes 1.
    m_pathPosition = std::fmin(std::fmax(p, 0.0f), 1.0f);
}

void CInstance::SetPathPositionPrevious(float p)
{
    m_pathPositionPrevious = std::fmin(std::fmax(p, 0.0f), 1.0f);
}

int CInstance::ImageFrame(bool truncate) const
{
    return Sprite_FrameFromIndex(m_imageIndex, truncate);
}
