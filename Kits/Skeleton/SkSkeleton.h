// A posed skeleton made from skeleton data: bones with local and world transforms, slots with their current
// attachments and colours, the world vertices of attachments, and the bounding polygons of its bounding boxes.
#pragma once
#include "Kits/Skeleton/SkData.h"

#include <vector>

struct SkBone
{
    const SkBoneData* data = nullptr;
    SkBone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform: x' = a x + b y + worldX, y' = c x + d y + worldY.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float appliedRotation = 0, worldSignX = 1, worldSignY = 1;

    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
};

struct SkSlot
{
    const SkSlotData* data = nullptr;
    SkBone* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    const SkAttachment* attachment = nullptr;
};

struct SkSkeleton
{
    const SkSkeletonData* data = nullptr;
    std::vector<SkBone> bones;
    std::vector<SkSlot> slots;
    std::vector<SkSlot*> drawOrder;
    const SkSkin* skin = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;

    SkBone* RootBone() { return bones.empty() ? nullptr : &bones[0]; }
    SkBone* FindBone(const char* name);
    SkSlot* FindSlot(const char* name);
};

// The y-down switch: bones' world y grows downwards (screen coordinates) while it is on. Global to the kit.
void Sk_SetYDown(bool yDown);
bool Sk_GetYDown();

// Null when the data has no bones.
SkSkeleton* SkSkeleton_Create(const SkSkeletonData* data);
void SkSkeleton_Dispose(SkSkeleton* skeleton);
void SkSkeleton_SetBonesToSetupPose(SkSkeleton* skeleton);
void SkSkeleton_SetSlotsToSetupPose(SkSkeleton* skeleton);
void SkSkeleton_UpdateWorldTransform(SkSkeleton* skeleton);
// Changes the skin: slots showing an attachment of the old skin take the new skin's attachment of the same name;
// without an old skin, slots take the new skin's setup attachments. False when no skin has the name.
bool SkSkeleton_SetSkinByName(SkSkeleton* skeleton, const char* name);
void SkSkeleton_SetSkin(SkSkeleton* skeleton, const SkSkin* skin);
// The attachment of that name for the slot: the current skin, then the data's default skin.
const SkAttachment* SkSkeleton_GetAttachment(const SkSkeleton* skeleton, int slotIndex, const char* name);
// Null or empty name: the slot shows nothing. False when the slot or the attachment is not found.
bool SkSkeleton_SetAttachment(SkSkeleton* skeleton, const char* slotName, const char* attachmentName);

// Four world corners (x, y pairs: bottom-left, upper-left, upper-right, bottom-right) of a region attachment.
void SkRegionAttachment_ComputeWorldVertices(const SkAttachment* attachment, const SkBone* bone, float* out);
// World positions of a mesh's or bounding box's vertices (vertices.size() floats).
void SkVertexAttachment_ComputeWorldVertices(const SkAttachment* attachment, const SkBone* bone, float* out);

struct SkPolygon
{
    std::vector<float> vertices;
};

// Bounding polygons of the bounding-box attachments the slots show, with their min/max box.
struct SkBounds
{
    std::vector<SkPolygon> polygons;
    std::vector<const SkAttachment*> boxes;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
SkBounds* SkBounds_Create();
void SkBounds_Dispose(SkBounds* bounds);
void SkBounds_Update(SkBounds* bounds, const SkSkeleton* skeleton, bool updateAabb);
// The first bounding box that contains the point (even-odd rule), or null.
const SkAttachment* SkBounds_ContainsPoint(const SkBounds* bounds, float x, float y);
// The first bounding box one of whose edges crosses the segment, or null.
const SkAttachment* SkBounds_IntersectsSegment(const SkBounds* bounds, float x1, float y1, float x2, float y2);
