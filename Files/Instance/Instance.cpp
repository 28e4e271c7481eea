/*
 * Builds, copies, changes and destroys instances, and finds them by id or by object. An instance
 * takes its sprite, mask, depth and flags from its object through SetObjectIndex, which also links
 * it into that object's list when asked. A change of object during a step has two stages:
 * ChangeObject swaps the object and its defaults at once, and RelinkAfterObjectChange later moves
 * the instance between the object lists and re-sorts it in the room's active list.
 * m_pPreviousObject carries the old object from the first stage to the second. Instance_InitModule
 * has to run before ids can be found.
 */
#include "Files/Instance/Instance.h"
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Bucket.h"

#include <cstddef>
#include <new>

// Null until Instance_InitModule and again after Instance_ShutdownModule; Instance_Find, SetId and
// Instance_DeleteAll check for that.
CHash<CInstance>* InstanceIdHash = nullptr;

namespace
{
// 1,024 instances a block (one more element's room holds the block's header); a block's pages are touched only as
// its instances are first handed out.
constexpr unsigned kInstanceBytes = (sizeof(CInstance) + 15u) / 16u * 16u;
// The element size is rounded up to a multiple of 16: a size of 1000 would become 1015 / 16 * 16 =
// 1008.
CBucket<kInstanceBytes, kInstanceBytes * 1025u, false> s_InstancePool;
} // namespace

void* CInstance::operator new(size_t size)
{
    // A derived class inherits this operator and can ask for another size. Such a request, like
    // one the pool cannot fill, goes to the heap.
    if (size == sizeof(CInstance))
        if (void* element = s_InstancePool.Alloc(false)) return element;
    return ::operator new(size);
}

// The destructor is virtual, so size is that of the object's real type, and the size test here
// mirrors the one in operator new.
void CInstance::operator delete(void* element, size_t size)
{
    if (element == nullptr) return;
    // What the pool did not hand out (its blocks could not be had) came from the heap.
    if (size != sizeof(CInstance) || !s_InstancePool.Free(element)) ::operator delete(element);
}

// Every instance has the game's instance variables: compiled units address them by slot, in the slot array (slots
// made at run time beyond the game's count live in the variable map, keyed by slot).
CInstance::CInstance(float x, float y, int id, int objectIndex, bool addToObjectList)
    : TKObjectBase(Code_GetInstanceVariableCount(), KIND_UNDEFINED)
{
    MakeSlots();
    // The links are set up before SetObjectIndex, which can call MarkDirty and so hand this
    // instance to the spatial index while it is still being built.
    m_movedLink.Reset();
    m_dirtyLink.Reset();
    m_withLink = {&m_withLink, &m_withLink, nullptr};
    // m_alarm has no initializer in the class, so without this loop the alarms would start with
    // garbage.
    for (int32_t& alarm : m_alarm)
        alarm = -1;
    m_stampAtCreate = g_EventStamp;
    // The image fields are assigned after this call, so they start at the same values whatever
    // SetSpriteIndex does for the object's sprite.
    SetObjectIndex(objectIndex, addToObjectList);
    m_x = x;
    m_y = y;
    m_id = id;
    m_imageIndex = 0.0f;
    m_imageSpeed = 1.0f;
    m_imageXScale = m_imageYScale = 1.0f;
    m_imageAngle = 0.0f;
    m_imageAlpha = 1.0f;
    m_imageBlend = 0xFFFFFF;
    m_xstart = m_xprevious = x;
    m_ystart = m_yprevious = y;
    ObjectTable_Register(this);
    m_objectKind = OBJECT_KIND_INSTANCE;
    // With the ECMAScript realm on, the per-instance built-in variables are also accessor properties.
    JS_AddInstanceAccessors(this);
}

CInstance::~CInstance()
{
    // The pool may hand this memory out again, so a list link left behind would lead to a
    // different instance.
    Run_RemoveInstanceFromLists(this);
    delete m_pPhysicsBody;
    m_pPhysicsBody = nullptr;
    SkeletonInstance_Release(m_pSkeleton);
    m_pSkeleton = nullptr;
    if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
    // An instance destroyed in the step it changed object is still listed by its old object; the relinking at the
    // end of the step will not run for it, so it leaves those lists here.
    if (m_pPreviousObject != nullptr) m_pPreviousObject->RemoveInstance(this);
    if (m_objectTableIndex >= 0)
    {
        ObjectTable_Unregister(this);
        m_objectTableIndex = -1;
    }
    SpatialIndex_RemoveInstance(this);
}

void CInstance::MarkDirty()
{
    // Only flags the box. The collision tests recompute it when they next read it, so several
    // changes can share one computation.
    m_bboxDirty = true;
    SpatialIndex_MarkDirty(this);
}

// Depth is left to the callers, because ChangeObject takes it from the object only when
// g_bNewFormatData is off.
void CInstance::TakeObjectDefaults(const CObject* object)
{
    m_solid = object->IsSolid();
    m_visible = object->IsVisible();
    m_persistent = object->IsPersistent();
    SetSpriteIndex(object->m_spriteIndex);
}

void CInstance::SetObjectIndex(int objectIndex, bool addToObjectList)
{
    m_objectIndex = objectIndex == -1 ? 0 : objectIndex;
    if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
    m_pObject = Object_Data(objectIndex);
    // Without an object the instance keeps its mask, depth, sprite and flags.
    if (m_pObject == nullptr) return;
    if (addToObjectList) m_pObject->AddInstance(this);
    m_maskIndex = m_pObject->m_maskIndex;
    m_depth = static_cast<float>(m_pObject->m_depth);
    TakeObjectDefaults(m_pObject);
    MarkDirty();
}

void CInstance::ChangeObject(int objectIndex)
{
    Run_AddToObjectChangeList(this);
    m_objectIndex = objectIndex;
    // Only the first change before a relink is recorded. Changed from A to B to C, the instance is
    // still listed by A alone, so A must stay here; storing B would leave a stale link in A's
    // list.
    if (m_pPreviousObject == nullptr) m_pPreviousObject = m_pObject;
    m_pObject = Object_Data(objectIndex);
    if (m_pObject == nullptr) return;
    m_maskIndex = m_pObject->m_maskIndex;
    if (!g_bNewFormatData) m_depth = static_cast<float>(m_pObject->m_depth);
    TakeObjectDefaults(m_pObject);
    if (!g_bNewFormatData) Run_AddToDepthList(this);
    // The old body goes even if the new object uses no physics. A new one is built only after the
    // new sprite and mask are in place.
    delete m_pPhysicsBody;
    m_pPhysicsBody = nullptr;
    if (m_pObject->m_bUsesPhysics) CreatePhysicsFixture(g_CurrentRoom);
    MarkDirty();
}

void CInstance::RelinkAfterObjectChange()
{
    if (m_pPreviousObject != nullptr) m_pPreviousObject->RemoveInstance(this);
    // Cleared so that the next ChangeObject records its own starting object.
    m_pPreviousObject = nullptr;
    if (m_pObject != nullptr) m_pObject->AddInstance(this);
    if (m_deactivated) return;
    SInstanceList* active = Room_CurrentActiveList();
    // An instance that was not in the active list is not put into it either.
    if (active == nullptr || !active->Remove(this)) return;
    // Walks back from the end past each greater depth, which keeps the list ascending and puts
    // this instance last among equals. With depths 0, 10, 10, 20 and m_depth 10, it passes 20 and
    // stops at the second 10.
    CInstance* after = active->m_pLast;
    while (after != nullptr && after->m_sortDepth > m_depth)
        after = after->m_pPrev;
    active->InsertAfter(after, this);
    // The sort key is kept apart from m_depth, so a later depth change does not upset the order
    // the walk above relies on.
    m_sortDepth = m_depth;
}

void CInstance::CopyFrom(CInstance* source, bool addToObjectList)
{
    // Must come before m_pObject is overwritten below, while the old object is still known.
    if (m_pObject != nullptr) m_pObject->RemoveInstance(this);
    m_skipRoomStartCreation = false;
    // The id table is not changed here; SetId with rehash does that.
    m_id = source->m_id;
    m_spriteIndex = source->m_spriteIndex;
    SkeletonInstance_Release(m_pSkeleton);
    m_pSkeleton = nullptr;
    if (source->m_pSkeleton != nullptr)
    {
        // The copy gets its own skeleton, since each instance releases its m_pSkeleton when
        // destroyed.
        m_pSkeleton = new CSkeletonInstance(nullptr);
        m_pSkeleton->CopyFrom(source->m_pSkeleton);
    }
    m_imageIndex = source->m_imageIndex;
    m_imageSpeed = source->m_imageSpeed;
    m_imageXScale = source->m_imageXScale;
    m_imageYScale = source->m_imageYScale;
    m_imageAngle = source->m_imageAngle;
    m_imageAlpha = source->m_imageAlpha;
    m_imageBlend = source->m_imageBlend;
    m_maskIndex = source->m_maskIndex;
    m_depth = source->m_depth;
    m_precise = source->m_precise;
    m_x = source->m_x;
    m_y = source->m_y;
    m_xstart = source->m_xstart;
    m_ystart = source->m_ystart;
    m_xprevious = source->m_xprevious;
    m_yprevious = source->m_yprevious;
    m_direction = source->m_direction;
    m_speed = source->m_speed;
    m_friction = source->m_friction;
    m_gravityDirection = source->m_gravityDirection;
    m_gravity = source->m_gravity;
    m_hspeed = source->m_hspeed;
    m_vspeed = source->m_vspeed;
    m_bboxDirty = source->m_bboxDirty;
    // A stale box is copied along with its flag, so the index has to be told about this instance
    // too.
    if (m_bboxDirty) SpatialIndex_MarkDirty(this);
    m_bbox = source->m_bbox;
    m_visible = source->m_visible;
    m_solid = source->m_solid;
    m_persistent = source->m_persistent;
    m_objectIndex = source->m_objectIndex;
    m_pObject = source->m_pObject;
    if (m_pObject != nullptr && addToObjectList) m_pObject->AddInstance(this);
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        m_alarm[i] = source->m_alarm[i];
    if (source->m_pVars != nullptr) TKObjectBase::CopyVars(this, source);
    // Copies only the slots both sides have: with 10 here and 8 in the source, slots 0 to 7 are
    // copied and 8 and 9 keep their values.
    for (uint32_t i = 0; m_slots != nullptr && source->m_slots != nullptr && i < m_slotCount && i < source->m_slotCount;
         ++i)
        m_slots[i] = source->m_slots[i];
    m_marked = source->m_marked;
    m_deactivated = source->m_deactivated;
    m_pathIndex = source->m_pathIndex;
    m_pathPosition = source->m_pathPosition;
    m_pathPositionPrevious = source->m_pathPositionPrevious;
    m_pathSpeed = source->m_pathSpeed;
    m_pathScale = source->m_pathScale;
    m_pathOrientation = source->m_pathOrientation;
    m_pathEndAction = source->m_pathEndAction;
    m_timelineIndex = source->m_timelineIndex;
    m_timelinePreviousPosition = source->m_timelinePreviousPosition;
    m_timelinePosition = source->m_timelinePosition;
    m_timelineSpeed = source->m_timelineSpeed;
    m_timelineRunning = source->m_timelineRunning;
    m_timelineLoop = source->m_timelineLoop;
    m_pCreationCode = source->m_pCreationCode;
    m_pPreCreationCode = source->m_pPreCreationCode;
    m_wasOutsideRoom = source->m_wasOutsideRoom;
    m_layerId = source->m_layerId;
}

void CInstance::SetId(int newId, bool rehash)
{
    if (rehash && InstanceIdHash != nullptr)
    {
        // The old entry is removed while m_id still holds the old id, which is the key it is filed
        // under.
        InstanceIdHash->DeleteValue(m_id, this);
        InstanceIdHash->Insert(newId, this);
    }
    m_id = newId;
}

void Instance_InitModule()
{
    if (InstanceIdHash == nullptr) InstanceIdHash = new CHash<CInstance>(INSTANCE_ID_HASH_BUCKETS);
}

void Instance_ShutdownModule()
{
    // Comes before the table is deleted, because the table is what Instance_DeleteAll walks.
    Instance_DeleteAll();
    delete InstanceIdHash;
    InstanceIdHash = nullptr;
}

bool Instance_IsMemberSet(const RValue* cell)
{
    return cell != nullptr && cell->Kind() != KIND_UNSET && cell->Kind() != KIND_UNDEFINED;
}

CInstance* Instance_Find(int id)
{
    return InstanceIdHash != nullptr ? InstanceIdHash->Find(id) : nullptr;
}

void Instance_DeleteAll()
{
    if (InstanceIdHash == nullptr) return;
    InstanceIdHash->ForEach([](int32_t, CInstance* instance) { delete instance; });
    InstanceIdHash->Clear();
}

bool Instance_GetFollowedPosition(int target, float* x, float* y)
{
    const CInstance* found = nullptr;
    if (target >= OBJECT_INDEX_LIMIT)
    {
        found = Instance_Find(target);
    }
    else if (const CObject* object = Object_Data(target))
    {
        for (const SInstanceNode* n = object->m_allInstances.m_pFirst; n != nullptr && found == nullptr; n = n->m_pNext)
            if (n->m_pInstance != nullptr && !n->m_pInstance->m_marked && !n->m_pInstance->m_deactivated)
                found = n->m_pInstance;
    }
    // Repeats the state check for the id branch, where Instance_Find returns an instance whatever
    // its flags. On false, x and y are left untouched.
    if (found == nullptr || found->m_marked || found->m_deactivated) return false;
    *x = found->m_x;
    *y = found->m_y;
    return true;
}
