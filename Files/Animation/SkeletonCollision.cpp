/*
 * Answers box, point, rectangle, ellipse, line and instance tests by passing a game instance's
 * frame, position, scale and angle to the matching skeleton query. Callers get the skeleton from
 * Skeleton_CollisionSkeleton first; null there means the skeleton does not decide the collision,
 * and the queries use the pointer they are given without checking it. Each query holds a
 * CDrawSlot, which changes the shared g_pDrawInstance and puts the earlier value back on return.
 */
#include "Files/Animation/SkeletonCollision.h"
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Instance/Instance.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

namespace
{
// Puts the instance in the instance-being-drawn slot while a skeleton query runs (animation events find it there),
// and keeps the skeleton alive until the query ends.
class CDrawSlot
{
public:
    // The earlier value is saved before the body overwrites the slot, so nested queries restore it
    // in reverse order.
    explicit CDrawSlot(CInstance* instance) : m_previous(g_pDrawInstance) { g_pDrawInstance = instance; }
    ~CDrawSlot() { g_pDrawInstance = m_previous; }
    CDrawSlot(const CDrawSlot&) = delete;
    CDrawSlot& operator=(const CDrawSlot&) = delete;

private:
    CInstance* m_previous;
    // Destroyed after the destructor body has run, so the slot is already restored when skeletons
    // released during the query are freed.
    CSkeletonUse m_use;
};

int FrameOf(const CInstance* instance)
{
    return instance->ImageFrame(true);
}
} // namespace

CSkeletonInstance* Skeleton_CollisionSkeleton(CInstance* instance)
{
    // A mask_index of 0 or more replaces the sprite for collisions, so the skeleton then has no
    // say.
    if (instance == nullptr || instance->m_maskIndex >= 0) return nullptr;
    const CSprite* sprite = Sprite_Data(instance->m_spriteIndex);
    if (sprite == nullptr || sprite->m_kind != SPRITE_KIND_SKELETON) return nullptr;
    return instance->GetSkeletonInstance();
}

bool Skeleton_InstanceBox(CInstance* instance, CSkeletonInstance* skeleton, int32_t* box)
{
    CDrawSlot slot(instance);
    return skeleton->GetBoundingBox(box, FrameOf(instance), instance->m_x, instance->m_y, instance->m_imageXScale,
                                    instance->m_imageYScale, instance->m_imageAngle);
}

bool Skeleton_InstancePoint(CInstance* instance, CSkeletonInstance* skeleton, float x, float y)
{
    CDrawSlot slot(instance);
    return skeleton->CollidePoint(FrameOf(instance), instance->m_x, instance->m_y, instance->m_imageXScale,
                                  instance->m_imageYScale, instance->m_imageAngle, x, y);
}

bool Skeleton_InstanceRectangle(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2,
                                float y2)
{
    CDrawSlot slot(instance);
    return skeleton->CollideRectangle(FrameOf(instance), instance->m_x, instance->m_y, instance->m_imageXScale,
                                      instance->m_imageYScale, instance->m_imageAngle, x1, y1, x2, y2);
}

bool Skeleton_InstanceEllipse(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2)
{
    CDrawSlot slot(instance);
    return skeleton->CollideEllipse(FrameOf(instance), instance->m_x, instance->m_y, instance->m_imageXScale,
                                    instance->m_imageYScale, instance->m_imageAngle, x1, y1, x2, y2);
}

bool Skeleton_InstanceLine(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2)
{
    CDrawSlot slot(instance);
    return skeleton->CollideLine(FrameOf(instance), instance->m_x, instance->m_y, instance->m_imageXScale,
                                 instance->m_imageYScale, instance->m_imageAngle, x1, y1, x2, y2);
}

bool Skeleton_InstanceInstance(CInstance* a, CSkeletonInstance* skeleton, CInstance* b)
{
    CDrawSlot slot(a);
    // The slot keeps holding a while b's skeleton is posed too. A b with its own mask_index gets
    // null here and goes on to the mask test.
    if (CSkeletonInstance* other = Skeleton_CollisionSkeleton(b))
        return skeleton->CollideSkeleton(FrameOf(a), a->m_x, a->m_y, a->m_imageXScale, a->m_imageYScale,
                                         a->m_imageAngle, other, FrameOf(b), b->m_x, b->m_y, b->m_imageXScale,
                                         b->m_imageYScale, b->m_imageAngle);
    // Copied before the query poses a, so the scan uses b's box as it stood at the call.
    const int32_t box[4] = {b->m_bbox.left, b->m_bbox.top, b->m_bbox.right, b->m_bbox.bottom};
    // b's mask sprite takes precedence over its drawn sprite, the same choice
    // Skeleton_CollisionSkeleton makes.
    return skeleton->CollideSprite(FrameOf(a), a->m_x, a->m_y, a->m_imageXScale, a->m_imageYScale, a->m_imageAngle,
                                   b->m_maskIndex >= 0 ? b->m_maskIndex : b->m_spriteIndex, box, FrameOf(b), b->m_x,
                                   b->m_y, b->m_imageXScale, b->m_imageYScale, b->m_imageAngle);
}
