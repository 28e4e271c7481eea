/*
 * Builds a posed skeleton over borrowed skeleton data, which must outlive it, and computes where
 * its bones and attachments lie in the world. After the bones' local values change,
 * SkSkeleton_UpdateWorldTransform has to run before world vertices or SkBounds_Update, as these
 * read only the world transforms. Bones, slots and the draw order point into the skeleton's own
 * vectors, so bones and slots must not be resized after creation. SkBounds keeps the world
 * polygons of its last update, and the point and segment tests work on that copy.
 */
#include "Kits/Skeleton/SkSkeleton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kDegRad = 3.14159265358979f / 180.0f;
bool s_yDown = false;

// Builds the local matrix from rotation and scale, then multiplies it by the parent's. With a
// parent at (10, 0) turned by 90 degrees, whose a, b, c, d are 0, -1, 1, 0, a child at x = 5, y =
// 0 lands at (10, 5).
void UpdateBone(SkBone& bone, const SkSkeleton& skeleton)
{
    const float rad = bone.rotation * kDegRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY, lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    bone.appliedRotation = bone.rotation;
    const SkBone* p = bone.parent;
    if (p == nullptr)
    {
        const float fx = skeleton.flipX ? -1.0f : 1.0f;
        // The two switches cancel out: y is mirrored when exactly one of flipY and y-down is on. A
        // root at y = 10 in an unflipped skeleton at y = 100 lands at 90 with y-down on.
        const float fy = skeleton.flipY != s_yDown ? -1.0f : 1.0f;
        bone.a = la * fx;
        bone.b = lb * fx;
        bone.c = lc * fy;
        bone.d = ld * fy;
        bone.worldX = bone.x * fx + skeleton.x;
        bone.worldY = bone.y * fy + skeleton.y;
        bone.worldSignX = (bone.scaleX < 0 ? -1.0f : 1.0f) * fx;
        bone.worldSignY = (bone.scaleY < 0 ? -1.0f : 1.0f) * fy;
        return;
    }
    bone.worldX = p->a * bone.x + p->b * bone.y + p->worldX;
    bone.worldY = p->c * bone.x + p->d * bone.y + p->worldY;
    bone.a = p->a * la + p->b * lc;
    bone.b = p->a * lb + p->b * ld;
    bone.c = p->c * la + p->d * lc;
    bone.d = p->c * lb + p->d * ld;
    bone.worldSignX = p->worldSignX * (bone.scaleX < 0 ? -1.0f : 1.0f);
    bone.worldSignY = p->worldSignY * (bone.scaleY < 0 ? -1.0f : 1.0f);
}

// Even-odd test of one polygon.
bool PolygonContains(const SkPolygon& polygon, float x, float y)
{
    const std::vector<float>& v = polygon.vertices;
    const size_t n = v.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float yi = v[2 * i + 1], yj = v[2 * j + 1];
        // An edge counts when one end is strictly below y and the other at or above it. Level
        // edges are thus skipped, which keeps the division below from dividing by zero.
        if ((yi < y && yj >= y) || (yj < y && yi >= y))
        {
            const float xi = v[2 * i], xj = v[2 * j];
            // Counts crossings to the left of the point. In a square from 0 to 10, the point (5,
            // 5) has the edge at x = 0 on its left but not the one at x = 10, so one crossing
            // leaves it inside.
            if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
        }
    }
    return inside;
}

// Finds where the infinite lines through the segment and an edge meet, then checks that the point
// lies within both. The segment (0, 5) to (20, 5) meets the edge (10, 0) to (10, 10) with det3 =
// 200, x = 10, y = 5. A segment wholly inside the polygon gives false.
bool PolygonCrossesSegment(const SkPolygon& polygon, float x1, float y1, float x2, float y2)
{
    const std::vector<float>& v = polygon.vertices;
    const size_t n = v.size() / 2;
    const float w12 = x1 - x2, h12 = y1 - y2;
    const float det1 = x1 * y2 - y1 * x2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float x3 = v[2 * j], y3 = v[2 * j + 1], x4 = v[2 * i], y4 = v[2 * i + 1];
        const float w34 = x3 - x4, h34 = y3 - y4;
        const float det3 = w12 * h34 - h12 * w34;
        // Zero means parallel lines or a zero length, so there is no single meeting point.
        if (det3 == 0) continue;
        const float det2 = x3 * y4 - y3 * x4;
        const float x = (det1 * w34 - w12 * det2) / det3;
        if (((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) && ((x >= x1 && x <= x2) || (x >= x2 && x <= x1)))
        {
            const float y = (det1 * h34 - h12 * det2) / det3;
            if (((y >= y3 && y <= y4) || (y >= y4 && y <= y3)) && ((y >= y1 && y <= y2) || (y >= y2 && y <= y1)))
                return true;
        }
    }
    return false;
}
} // namespace

// Angle in degrees of the bone's x axis in the world, from -180 to 180, since (a, c) is where the
// unit x vector goes.
float SkBone::WorldRotationX() const
{
    return std::atan2(c, a) / kDegRad;
}

float SkBone::WorldRotationY() const
{
    return std::atan2(d, b) / kDegRad;
}

float SkBone::WorldScaleX() const
{
    return std::sqrt(a * a + c * c);
}

float SkBone::WorldScaleY() const
{
    return std::sqrt(b * b + d * d);
}

SkBone* SkSkeleton::FindBone(const char* name)
{
    for (SkBone& bone : bones)
        if (name != nullptr && bone.data->name == name) return &bone;
    return nullptr;
}

SkSlot* SkSkeleton::FindSlot(const char* name)
{
    for (SkSlot& slot : slots)
        if (name != nullptr && slot.data->name == name) return &slot;
    return nullptr;
}

void Sk_SetYDown(bool yDown)
{
    s_yDown = yDown;
}

bool Sk_GetYDown()
{
    return s_yDown;
}

SkSkeleton* SkSkeleton_Create(const SkSkeletonData* data)
{
    if (data == nullptr || data->bones.empty()) return nullptr;
    auto* skeleton = new SkSkeleton;
    skeleton->data = data;
    // Sized before the loop so that the parent pointers taken below stay valid. The lookup relies
    // on index being the bone's position in data->bones.
    skeleton->bones.resize(data->bones.size());
    for (size_t i = 0; i < data->bones.size(); ++i)
    {
        skeleton->bones[i].data = data->bones[i].get();
        const SkBoneData* parent = data->bones[i]->parent;
        skeleton->bones[i].parent = parent != nullptr ? &skeleton->bones[parent->index] : nullptr;
    }
    skeleton->slots.resize(data->slots.size());
    for (size_t i = 0; i < data->slots.size(); ++i)
    {
        skeleton->slots[i].data = data->slots[i].get();
        skeleton->slots[i].bone = &skeleton->bones[data->slots[i]->bone->index];
        skeleton->drawOrder.push_back(&skeleton->slots[i]);
    }
    SkSkeleton_SetBonesToSetupPose(skeleton);
    // Needs drawOrder filled by the loop above, since it writes to drawOrder[i].
    SkSkeleton_SetSlotsToSetupPose(skeleton);
    return skeleton;
}

void SkSkeleton_Dispose(SkSkeleton* skeleton)
{
    delete skeleton;
}

void SkSkeleton_SetBonesToSetupPose(SkSkeleton* skeleton)
{
    for (SkBone& bone : skeleton->bones)
    {
        bone.x = bone.data->x;
        bone.y = bone.data->y;
        bone.rotation = bone.data->rotation;
        bone.scaleX = bone.data->scaleX;
        bone.scaleY = bone.data->scaleY;
    }
}

// Also puts the draw order back to slot order. Attachments are looked up through the current skin
// first, so the result depends on the skin set at that time.
void SkSkeleton_SetSlotsToSetupPose(SkSkeleton* skeleton)
{
    for (size_t i = 0; i < skeleton->slots.size(); ++i)
    {
        SkSlot& slot = skeleton->slots[i];
        slot.r = slot.data->r;
        slot.g = slot.data->g;
        slot.b = slot.data->b;
        slot.a = slot.data->a;
        slot.attachment =
            slot.data->attachmentName.empty()
                ? nullptr
                : SkSkeleton_GetAttachment(skeleton, static_cast<int>(i), slot.data->attachmentName.c_str());
        skeleton->drawOrder[i] = &slot;
    }
}

// A single forward pass is enough only if parents come before their children in bones, as a child
// reads its parent's fresh world values.
void SkSkeleton_UpdateWorldTransform(SkSkeleton* skeleton)
{
    for (SkBone& bone : skeleton->bones)
        UpdateBone(bone, *skeleton);
}

// A null skin is only stored; the slots keep what they show.
void SkSkeleton_SetSkin(SkSkeleton* skeleton, const SkSkin* skin)
{
    if (skin != nullptr)
        for (size_t i = 0; i < skeleton->slots.size(); ++i)
        {
            SkSlot& slot = skeleton->slots[i];
            const int index = static_cast<int>(i);
            if (skeleton->skin != nullptr)
            {
                if (slot.attachment == nullptr) continue;
                const SkAttachment* same = skeleton->skin->GetAttachment(index, slot.attachment->name.c_str());
                // Compares pointers, so an attachment that came from the default skin stays even
                // if the old skin has another one of that name.
                if (same != slot.attachment) continue;
                // Without a counterpart in the new skin the slot keeps its present attachment.
                if (const SkAttachment* replacement = skin->GetAttachment(index, slot.attachment->name.c_str()))
                    slot.attachment = replacement;
            }
            else if (!slot.data->attachmentName.empty())
            {
                if (const SkAttachment* a = skin->GetAttachment(index, slot.data->attachmentName.c_str()))
                    slot.attachment = a;
            }
        }
    skeleton->skin = skin;
}

bool SkSkeleton_SetSkinByName(SkSkeleton* skeleton, const char* name)
{
    const SkSkin* skin = skeleton->data->FindSkin(name);
    if (skin == nullptr) return false;
    SkSkeleton_SetSkin(skeleton, skin);
    return true;
}

const SkAttachment* SkSkeleton_GetAttachment(const SkSkeleton* skeleton, int slotIndex, const char* name)
{
    if (name == nullptr) return nullptr;
    if (skeleton->skin != nullptr)
        if (const SkAttachment* a = skeleton->skin->GetAttachment(slotIndex, name)) return a;
    return skeleton->data->defaultSkin != nullptr ? skeleton->data->defaultSkin->GetAttachment(slotIndex, name)
                                                  : nullptr;
}

bool SkSkeleton_SetAttachment(SkSkeleton* skeleton, const char* slotName, const char* attachmentName)
{
    SkSlot* slot = skeleton->FindSlot(slotName);
    if (slot == nullptr) return false;
    if (attachmentName == nullptr || *attachmentName == 0)
    {
        slot->attachment = nullptr;
        return true;
    }
    const SkAttachment* a = SkSkeleton_GetAttachment(skeleton, slot->data->index, attachmentName);
    if (a == nullptr) return false;
    slot->attachment = a;
    return true;
}

// offset holds the four corners in the bone's space, and out needs room for 8 floats.
void SkRegionAttachment_ComputeWorldVertices(const SkAttachment* attachment, const SkBone* bone, float* out)
{
    for (int i = 0; i < 4; ++i)
    {
        const float ox = attachment->offset[2 * i], oy = attachment->offset[2 * i + 1];
        out[2 * i] = ox * bone->a + oy * bone->b + bone->worldX;
        out[2 * i + 1] = ox * bone->c + oy * bone->d + bone->worldY;
    }
}

void SkVertexAttachment_ComputeWorldVertices(const SkAttachment* attachment, const SkBone* bone, float* out)
{
    const std::vector<float>& v = attachment->vertices;
    for (size_t i = 0; i + 1 < v.size(); i += 2)
    {
        out[i] = v[i] * bone->a + v[i + 1] * bone->b + bone->worldX;
        out[i + 1] = v[i] * bone->c + v[i + 1] * bone->d + bone->worldY;
    }
}

SkBounds* SkBounds_Create()
{
    return new SkBounds;
}

void SkBounds_Dispose(SkBounds* bounds)
{
    delete bounds;
}

// polygons and boxes are filled in step: the same index gives a polygon and the attachment it came
// from, which the hit tests return. Without updateAabb the earlier min and max stay as they were.
void SkBounds_Update(SkBounds* bounds, const SkSkeleton* skeleton, bool updateAabb)
{
    bounds->polygons.clear();
    bounds->boxes.clear();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const SkSlot& slot : skeleton->slots)
    {
        const SkAttachment* a = slot.attachment;
        if (a == nullptr || a->type != SK_ATTACHMENT_BOUNDING_BOX || a->vertices.size() < 2) continue;
        SkPolygon polygon;
        // Rounds an odd count down, so 7 floats give 6, matching the pairs that the call below
        // writes.
        polygon.vertices.resize(a->vertices.size() & ~size_t(1));
        SkVertexAttachment_ComputeWorldVertices(a, slot.bone, polygon.vertices.data());
        for (size_t i = 0; i + 1 < polygon.vertices.size(); i += 2)
        {
            minX = std::min(minX, polygon.vertices[i]);
            maxX = std::max(maxX, polygon.vertices[i]);
            minY = std::min(minY, polygon.vertices[i + 1]);
            maxY = std::max(maxY, polygon.vertices[i + 1]);
        }
        bounds->polygons.push_back(std::move(polygon));
        bounds->boxes.push_back(a);
    }
    if (!updateAabb) return;
    // With no polygon the limits still hold their FLT_MAX starting values, so they become an empty
    // box at the origin.
    if (bounds->polygons.empty()) minX = minY = maxX = maxY = 0;
    bounds->minX = minX;
    bounds->minY = minY;
    bounds->maxX = maxX;
    bounds->maxY = maxY;
}

const SkAttachment* SkBounds_ContainsPoint(const SkBounds* bounds, float x, float y)
{
    for (size_t i = 0; i < bounds->polygons.size(); ++i)
        if (PolygonContains(bounds->polygons[i], x, y)) return bounds->boxes[i];
    return nullptr;
}

const SkAttachment* SkBounds_IntersectsSegment(const SkBounds* bounds, float x1, float y1, float x2, float y2)
{
    for (size_t i = 0; i < bounds->polygons.size(); ++i)
        if (PolygonCrossesSegment(bounds->polygons[i], x1, y1, x2, y2)) return bounds->boxes[i];
    return nullptr;
}
