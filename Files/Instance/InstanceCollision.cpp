// The collision box of an instance and its tests against points, rectangles, ellipses, segments and other
// instances. Each test rejects on the integer box first, then (where the mask asks for it) on the rotated box, and
// only then, when the caller wants precision, on the sprite's pixel masks.
#include "Files/Instance/Instance.h"

#include "Files/Animation/SkeletonCollision.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Collision/CollisionBox.h"
#include "Files/Debug/Profiler.h"
#include "Files/Option/Options.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// ComputeBoundingBox and PixelPosition both ask here, so boxes and mask positions become whole
// numbers by the same rule.
bool TruncatesBoxes()
{
    return Collision_TruncatesBoxes(SpatialIndexEnabled, RoundedCollisionBoxes);
}

// Also serves as the null check: the tests below call it before they read a mask's fields.
bool HasFrames(const CSprite* sprite)
{
    return sprite != nullptr && sprite->m_numFrames > 0;
}

// Masks of the rotated-box or the precise kind are tested on their oriented boxes.
bool UsesOrientedBox(const CSprite* sprite)
{
    return sprite->m_bPrecise || sprite->m_bRotatedRectCollision;
}

tagTKRECT ToRect(const SInstanceBBox& box)
{
    tagTKRECT r;
    r.left = box.left;
    r.top = box.top;
    r.right = box.right;
    r.bottom = box.bottom;
    return r;
}

int Round(float v)
{
    // With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::lrint(static_cast<double>(v)));
}

// The rectangle of a shape test, rounded: (min x, min y, max x, max y).
tagTKRECT RoundedRect(float x1, float y1, float x2, float y2)
{
    // The corners may come in either order: x1 = 7.6 and x2 = 2.2 give left 2 and right 8.
    tagTKRECT r;
    r.left = Round(std::min(x1, x2));
    r.top = Round(std::min(y1, y2));
    r.right = Round(std::max(x1, x2));
    r.bottom = Round(std::max(y1, y2));
    return r;
}

int FrameOf(const CInstance* instance)
{
    // Collisions take the frame by cutting toward zero; this differs from rounding down only for
    // negative image indexes.
    return instance->ImageFrame(true);
}

// Position of an instance for the mask-against-mask test.
int PixelPosition(float v)
{
    // A position of 3.7 becomes 3 when boxes are truncated and 4 otherwise; -3.7 becomes -3 or -4.
    return TruncatesBoxes() ? static_cast<int>(v) : Round(v);
}

// The box is current before any test reads it.
void PrepareBox(CInstance* instance)
{
    // Passing true also moves the instance's spatial index entry to the new box.
    if (instance->m_bboxDirty) instance->ComputeBoundingBox(true);
}
} // namespace

CSprite* CInstance::GetMaskSprite() const
{
    // With m_maskIndex -1 and m_spriteIndex 5, sprite 5 supplies the mask.
    return Sprite_Data(m_maskIndex >= 0 ? m_maskIndex : m_spriteIndex);
}

SOrientedBox CInstance::GetOrientedBox() const
{
    const CSprite* mask = GetMaskSprite();
    if (mask == nullptr)
    {
        // Without a mask, all four corners fall on the rounded position, so the caller gets a box
        // without extent.
        SOrientedBox point;
        for (int i = 0; i < 4; ++i)
        {
            point.x[i] = std::lrint(static_cast<double>(m_x));
            point.y[i] = std::lrint(static_cast<double>(m_y));
        }
        return point;
    }
    return Collision_OrientedBox(mask->m_bbox, mask->m_xOrigin, mask->m_yOrigin, m_x, m_y, m_imageXScale, m_imageYScale,
                                 m_imageAngle);
}

void CInstance::ComputeBoundingBox(bool updateIndex)
{
    CProfileSection profile(PROFILE_COMPUTE_BOUNDING_BOX);
    // Kept because the index update at the end needs the box the instance was filed under before.
    const SInstanceBBox old = m_bbox;
    const CSprite* mask = GetMaskSprite();
    if (mask == nullptr)
    {
        // A position beyond the int range (a file's or the game's) is held at its end.
        m_bbox.left = m_bbox.right = Real_ClampToInt32(m_x);
        m_bbox.top = m_bbox.bottom = Real_ClampToInt32(m_y);
        m_precise = false;
    }
    else if (CSkeletonInstance* skeleton = Skeleton_CollisionSkeleton(this);
             skeleton != nullptr && Skeleton_InstanceBox(this, skeleton, &m_bbox.left))
        m_precise = mask->m_bPrecise;
    else
    {
        // Also reached when there is a skeleton but Skeleton_InstanceBox yields no box; the
        // sprite's own box then stands in.
        const tagTKRECT box = Collision_ComputeBox(mask->m_bbox, mask->m_xOrigin, mask->m_yOrigin, m_x, m_y,
                                                   m_imageXScale, m_imageYScale, m_imageAngle, TruncatesBoxes());
        m_bbox = {box.left, box.top, box.right, box.bottom};
        m_precise = mask->m_bPrecise;
    }
    // Cleared even when updateIndex is false, in which case the index is not told of the new box
    // here.
    m_bboxDirty = false;
    if (updateIndex) SpatialIndex_UpdateEntry(this, old);
}

bool CInstance::CollisionPoint(bool precise, float x, float y)
{
    PrepareBox(this);
    const tagTKRECT box = ToRect(m_bbox);
    if (!Collision_PointInBox(box, x, y) || m_marked) return false;
    CSprite* mask = GetMaskSprite();
    // Frames are required even without precision, so an instance with no sprite is not hit by a
    // point, though the rectangle test can hit it.
    if (!HasFrames(mask)) return false;
    if (!precise || !mask->m_bPrecise) return true;
    if (CSkeletonInstance* skeleton = Skeleton_CollisionSkeleton(this))
        return Skeleton_InstancePoint(this, skeleton, x, y);
    return mask->CollisionPoint(FrameOf(this), box, Round(m_x), Round(m_y), Round(x), Round(y), m_imageXScale,
                                m_imageYScale, m_imageAngle);
}

bool CInstance::CollisionRectangle(bool precise, float x1, float y1, float x2, float y2)
{
    PrepareBox(this);
    const tagTKRECT box = ToRect(m_bbox);
    if (!Collision_RectangleMeetsBox(box, x1, y1, x2, y2) || m_marked) return false;
    // m_precise is false when there is no mask, so such an instance is hit through its point-sized
    // box and the mask below is not needed.
    if (!precise || !m_precise) return true;
    CSprite* mask = GetMaskSprite();
    if (!HasFrames(mask)) return false;
    if (CSkeletonInstance* skeleton = Skeleton_CollisionSkeleton(this))
        return Skeleton_InstanceRectangle(this, skeleton, x1, y1, x2, y2);
    return mask->CollisionRectangle(FrameOf(this), box, Round(m_x), Round(m_y), RoundedRect(x1, y1, x2, y2),
                                    m_imageXScale, m_imageYScale, m_imageAngle);
}

bool CInstance::CollisionEllipse(bool precise, float x1, float y1, float x2, float y2)
{
    PrepareBox(this);
    const tagTKRECT box = ToRect(m_bbox);
    if (!Collision_RectangleMeetsBox(box, x1, y1, x2, y2) || m_marked) return false;
    // Has to come before the ellipse test below, which then sees only ellipses that are not flat.
    if (Collision_EllipseIsFlat(x1, y1, x2, y2)) return CollisionRectangle(precise, x1, y1, x2, y2);
    // The ellipse's bounding rectangle can meet a box that the curve misses. A circle in 0,0 to
    // 10,10 has radius 5 around (5,5); a box from (0,0) to (1,1) comes no nearer than about 5.66.
    if (!Collision_EllipseMeetsBox(box, x1, y1, x2, y2)) return false;
    if (!precise || !m_precise) return true;
    CSprite* mask = GetMaskSprite();
    if (!HasFrames(mask)) return false;
    if (CSkeletonInstance* skeleton = Skeleton_CollisionSkeleton(this))
        return Skeleton_InstanceEllipse(this, skeleton, x1, y1, x2, y2);
    return mask->CollisionEllipse(FrameOf(this), box, Round(m_x), Round(m_y), RoundedRect(x1, y1, x2, y2),
                                  m_imageXScale, m_imageYScale, m_imageAngle);
}

bool CInstance::CollisionLine(bool precise, float x1, float y1, float x2, float y2)
{
    PrepareBox(this);
    const tagTKRECT box = ToRect(m_bbox);
    if (!Collision_RectangleMeetsBox(box, x1, y1, x2, y2) || m_marked) return false;
    float clipped[4];
    // A diagonal can pass the rectangle test and still miss the box: from (0,0) to (10,10) it
    // misses a box spanning x 8 to 10 and y 0 to 2. On a hit, clipped holds the end points used by
    // the later sprite tests.
    if (!Collision_LineMeetsBox(box, x1, y1, x2, y2, clipped)) return false;
    CSprite* mask = GetMaskSprite();
    if (!HasFrames(mask)) return false;
    // The skeleton test gets the whole segment, not the clipped one; without precision the box hit
    // is enough.
    if (CSkeletonInstance* skeleton = Skeleton_CollisionSkeleton(this))
        return !precise || !m_precise || Skeleton_InstanceLine(this, skeleton, x1, y1, x2, y2);
    // A turned mask leaves the corners of its upright box empty, so this check runs even when
    // precision is not asked for.
    if (UsesOrientedBox(mask))
    {
        const double segment[2][2] = {{clipped[0], clipped[1]}, {clipped[2], clipped[3]}};
        if (!OrientedBox_OverlapSegment(GetOrientedBox(), segment)) return false;
    }
    if (!precise || !m_precise) return true;
    return mask->CollisionLine(FrameOf(this), box, Round(m_x), Round(m_y), Round(clipped[0]), Round(clipped[1]),
                               Round(clipped[2]), Round(clipped[3]), m_imageXScale, m_imageYScale, m_imageAngle);
}

bool CInstance::CollisionInstance(CInstance* other, bool precise)
{
    CProfileSection profile(PROFILE_COLLISION_INSTANCE);
    CInstance* a = this;
    CInstance* b = other;
    // A null other, the instance itself or a marked one on either side is a miss, decided before
    // any box is computed.
    if (b == nullptr || a == b || a->m_marked || b->m_marked) return false;
    PrepareBox(b);
    PrepareBox(a);
    const tagTKRECT boxA = ToRect(a->m_bbox), boxB = ToRect(b->m_bbox);
    if (!Collision_BoxesOverlap(boxA, boxB)) return false;
    CSprite* maskA = a->GetMaskSprite();
    CSprite* maskB = b->GetMaskSprite();
    if (!HasFrames(maskA) || !HasFrames(maskB)) return false;
    CSkeletonInstance* skeletonA = Skeleton_CollisionSkeleton(a);
    CSkeletonInstance* skeletonB = Skeleton_CollisionSkeleton(b);
    if (skeletonA != nullptr || skeletonB != nullptr)
    {
        if (!precise) return true;
        // The skeleton's owner goes first. When both have one, this instance leads.
        return skeletonA != nullptr ? Skeleton_InstanceInstance(a, skeletonA, b)
                                    : Skeleton_InstanceInstance(b, skeletonB, a);
    }
    // For two plain box masks the overlap found above is the final answer, even when precise is
    // set.
    if (!UsesOrientedBox(maskA) && !UsesOrientedBox(maskB)) return true;
    const bool overlap = OrientedBox_Overlap(a->GetOrientedBox(), b->GetOrientedBox());
    if (!overlap || !precise) return overlap;
    // One precise mask is enough to require the pixel test.
    if (!maskA->m_bPrecise && !maskB->m_bPrecise) return true;
    // Opened only here, so this section times the pixel test and not the cheaper rejections before
    // it.
    CProfileSection precision(PROFILE_PRECISE_COLLISION);
    // Uses PixelPosition where the shape tests use Round, so that mask positions follow the same
    // rule as the two boxes passed with them.
    return maskA->CollisionSprite(FrameOf(a), boxA, PixelPosition(a->m_x), PixelPosition(a->m_y), maskB,
                                  a->m_imageXScale, a->m_imageYScale, a->m_imageAngle, b->m_imageXScale,
                                  b->m_imageYScale, b->m_imageAngle, FrameOf(b), boxB, PixelPosition(b->m_x),
                                  PixelPosition(b->m_y));
}
