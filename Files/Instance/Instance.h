#pragma once
// A game instance: one live copy of an object in the running room, with its position, sprite, motion, alarms,
// path, time line and member variables.
#include "Files/Base/ObjectBase.h"
#include "Files/Code/WithList.h"
#include "Files/Object/ChainedHash.h"

#include <cstddef>
#include <cstdint>

class CObject;
struct RValue;
class CCode;
class CPhysicsObject;
class CSkeletonInstance;
class CSprite;
struct SOrientedBox;

constexpr int INSTANCE_ALARM_COUNT = 12;
constexpr int INSTANCE_ID_HASH_BUCKETS = 512;

// A link of an intrusive list: self-linked with a null owner while in no list.
struct SInstanceLink
{
    SInstanceLink* m_pNext;
    SInstanceLink* m_pPrev;
    void* m_pOwner;

    void Reset()
    {
        m_pNext = m_pPrev = this;
        m_pOwner = nullptr;
    }
};

struct SInstanceBBox
{
    int32_t left, top, right, bottom;
};

class CInstance : public TKObjectBase
{
public:
    CInstance(float x, float y, int id, int objectIndex, bool addToObjectList);
    ~CInstance() override;

    // Instances come from a pool that takes memory in large blocks, so a room of thousands of instances starts and
    // ends without a heap allocation and release apiece. Used on the main thread only.
    static void* operator new(size_t size);
    static void operator delete(void* element, size_t size);

    void SetObjectIndex(int objectIndex, bool addToObjectList);
    void ChangeObject(int objectIndex);
    void RelinkAfterObjectChange();
    void CopyFrom(CInstance* source, bool addToObjectList);
    void SetId(int newId, bool rehash);

    void SetSpriteIndex(int index);
    void SetMaskIndex(int index);
    void SetImageXScale(float value);
    void SetImageYScale(float value);
    void SetImageAngle(float value);
    // The frame the image index names (rounded down, or toward zero with truncate; Sprite_FrameFromIndex).
    int ImageFrame(bool truncate = false) const;
    void SetPosition(float x, float y);
    void SetDeactivated(bool flag);
    int GetAlarm(int index) const;
    void SetAlarm(int index, int value);
    int GetImageNumber() const;
    void SetPathPosition(float p);
    void SetPathPositionPrevious(float p);
    void SetPathSpeed(float s) { m_pathSpeed = s; }

    // Motion and paths (InstanceMotion.cpp).
    void SetDirection(float d);
    void SetSpeed(float s);
    void SetHSpeed(float h);
    void SetVSpeed(float v);
    void UpdateDirectionAndSpeed();
    void UpdateHVSpeed();
    void AddMotion(float dir, float s);
    void ApplyFrictionAndGravity();
    // Follows the path from its start (its end for a negative speed), relative to the current position or at the
    // path's own place; a negative index or a missing path turns path following off.
    void StartPath(int pathIndex, float speed, int endAction, bool relative, float scale, float orientation);
    // One step along the path; true when this step reached an end while the path speed was not 0.
    bool AdvancePath();

    // Bounding box and collision tests (InstanceCollision.cpp).
    void ComputeBoundingBox(bool updateIndex);
    bool CollisionPoint(bool precise, float x, float y);
    bool CollisionRectangle(bool precise, float x1, float y1, float x2, float y2);
    bool CollisionEllipse(bool precise, float x1, float y1, float x2, float y2);
    bool CollisionLine(bool precise, float x1, float y1, float x2, float y2);
    bool CollisionInstance(CInstance* other, bool precise);
    // The sprite whose mask decides collisions: mask_index when set, else sprite_index; null when it names none.
    CSprite* GetMaskSprite() const;
    SOrientedBox GetOrientedBox() const;

    // Physics body from the object's shape, and the skeleton instance of a skeleton sprite (InstancePhysics.cpp).
    void CreatePhysicsFixture(class CRoom* room);
    void RebuildPhysicsBody(class CRoom* room);
    CSkeletonInstance* GetSkeletonInstance();

    // Writes every field and member variable to the console, one per line (InstanceDebugDump.cpp).
    void DebugDump(struct tagIConsole* console);

    // Saved-game record (InstanceSave.cpp).
    bool SaveToBuffer(class IBuffer* buffer);
    bool LoadFromBuffer(class IBuffer* buffer);

    bool m_bboxDirty = false;
    bool m_visible = false;
    bool m_solid = false;
    bool m_persistent = false;
    bool m_marked = false;
    bool m_deactivated = false;
    bool m_destroyDone = false;
    bool m_skipRoomStartCreation = false; // carried in: the room's creation events skip it once
    bool m_createDone = false;            // the room's creation events have run on it
    // The list links and depth sit beside the flags and the fields the per-frame walks read, so a walk over many
    // instances touches few cache lines of each.
    CInstance* m_pNext = nullptr;
    CInstance* m_pPrev = nullptr;
    float m_depth = 0.0f;
    float m_sortDepth = 0.0f;
    int64_t m_stampAtCreate = 0;
    int32_t m_id = 0;
    int32_t m_objectIndex = 0;
    CObject* m_pObject = nullptr;
    CPhysicsObject* m_pPhysicsBody = nullptr;
    CSkeletonInstance* m_pSkeleton = nullptr;
    int32_t m_spriteIndex = -1;
    float m_imageIndex = 0.0f;
    float m_imageSpeed = 1.0f;
    float m_imageXScale = 1.0f;
    float m_imageYScale = 1.0f;
    float m_imageAngle = 0.0f;
    float m_imageAlpha = 1.0f;
    int32_t m_imageBlend = 0xFFFFFF;
    int32_t m_maskIndex = -1;
    bool m_precise = false;
    float m_x = 0.0f, m_y = 0.0f;
    float m_xstart = 0.0f, m_ystart = 0.0f;
    float m_xprevious = 0.0f, m_yprevious = 0.0f;
    float m_direction = 0.0f, m_speed = 0.0f;
    float m_friction = 0.0f;
    float m_gravityDirection = 270.0f;
    float m_gravity = 0.0f;
    float m_hspeed = 0.0f, m_vspeed = 0.0f;
    // Read by the step walks on every instance: kept near the motion fields rather than with the rest of the path and
    // time line.
    int32_t m_pathIndex = -1;
    float m_pathPosition = 0.0f;
    float m_pathPositionPrevious = 0.0f;
    bool m_timelineRunning = false;
    SInstanceBBox m_bbox = {0, 0, 0, 0};
    int32_t m_alarm[INSTANCE_ALARM_COUNT];
    float m_pathSpeed = 0.0f;
    float m_pathScale = 1.0f;
    float m_pathOrientation = 0.0f;
    int32_t m_pathEndAction = 0;
    float m_pathOriginX = 0.0f, m_pathOriginY = 0.0f;
    int32_t m_timelineIndex = -1;
    float m_timelinePreviousPosition = 0.0f;
    float m_timelinePosition = 0.0f;
    float m_timelineSpeed = 1.0f;
    bool m_timelineLoop = false;
    bool m_wasOutsideRoom = false;
    CCode* m_pCreationCode = nullptr;
    CCode* m_pPreCreationCode = nullptr;
    CObject* m_pPreviousObject = nullptr;
    int32_t m_layerId = -1;
    bool m_onLayer = false;
    int32_t m_collisionPassStamp = -1;
    // Mouse-over state: bits 0-1 the last test (1 inside, 2 outside, 0 never), bits 2-3 the bits it changed.
    int32_t m_mouseOver = 0;
    SInstanceLink m_movedLink;
    SInstanceLink m_dirtyLink;
    SWithLinkNode m_withLink;

private:
    void MarkDirty();
    void SetBoxField(float& field, float value);
    void TakeObjectDefaults(const CObject* object);
};

// Instance id -> instance. Created by Instance_InitModule; the room code enters every instance it creates.
extern CHash<CInstance>* InstanceIdHash;

void Instance_InitModule();
void Instance_ShutdownModule();
CInstance* Instance_Find(int id);
// Deletes every instance the id table holds and empties the table.
void Instance_DeleteAll();
// True when a member cell holds a value the game gave it (its slot cells start undefined).
bool Instance_IsMemberSet(const RValue* cell);

// Instance fields the event stages read and write.
inline bool Instance_IsMarked(CInstance* instance)
{
    return instance->m_marked;
}
inline bool Instance_IsDeactivated(CInstance* instance)
{
    return instance->m_deactivated;
}
inline int64_t Instance_CreationPass(CInstance* instance)
{
    return instance->m_stampAtCreate;
}
inline void Instance_SetCreationPass(CInstance* instance, int64_t pass)
{
    instance->m_stampAtCreate = pass;
}
inline int Instance_MouseOver(CInstance* instance)
{
    return instance->m_mouseOver;
}
inline void Instance_SetMouseOver(CInstance* instance, int state)
{
    instance->m_mouseOver = state;
}

// Position of the instance a view follows: an object index below 100000 names the first instance of that object
// (its descendants included) that is neither marked nor deactivated, a larger value an instance id. False when there
// is none.
bool Instance_GetFollowedPosition(int target, float* x, float* y);
