#pragma once

// Placeholder for object definitions and game instances until they are built: the chunk is consumed, the table
// stays empty, no instance exists.
#include <cstdint>

class CEvent;
class CInstance;
class CObject;
class TKObjectBase;

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();

// The object of an index, or null.
CObject* Object_Data(int index);
// The object's parent index (-1 when none).
int Object_GetParentIndex(CObject* object);
// The object's own defined event (a non-null slot with code), or null; no parents are looked at.
CEvent* Object_GetOwnEvent(CObject* object, int type, int subType);

// Called for each instance of a walk; returning false ends the walk.
using TInstanceVisitor = bool (*)(CInstance* instance, void* context);
// Walks the object's with-descendants instance list in order.
void Object_ForEachInstance(CObject* object, TInstanceVisitor visit, void* context);

// The instance with that id (the instance-id table), or null.
CInstance* Instance_FindById(int id);
// An instance is a script object; these convert between the two views of one instance.
TKObjectBase* Instance_AsObject(CInstance* instance);
CInstance* Instance_FromObject(TKObjectBase* object);
int Instance_GetObjectIndex(CInstance* instance);
bool Instance_IsMarked(CInstance* instance);
bool Instance_IsDeactivated(CInstance* instance);
bool Instance_IsPersistent(CInstance* instance);
// Position of the instance a view follows (an object index up to 99999, else an instance id) when it exists and is
// active; false while there are no instances.
bool Pending_Objects_FindFollowed(int target, float* x, float* y);

// What the keyboard and mouse stages need of objects and instances until those are built: no object handles any
// event, so the stages reach no instance.
class CInstance;
struct SInstanceNode;

// The event pass counter shared by all event dispatch: returns the current value and advances it.
int64_t Event_TakePass();
// Per-event object lists: how many objects handle (type, sub-type) and the object index at a position.
int ObjectEventList_Count(int type, int subType);
int ObjectEventList_Get(int type, int subType, int position);
// An object's own instance list (null for an unknown object or the end of the list).
SInstanceNode* Object_FirstInstanceNode(int objectIndex);
SInstanceNode* InstanceNode_Next(SInstanceNode* node);
CInstance* InstanceNode_Instance(SInstanceNode* node);
// Instance fields the stages read and write.
int64_t Instance_CreationPass(CInstance* instance);
void Instance_SetCreationPass(CInstance* instance, int64_t pass);
int Instance_MouseOver(CInstance* instance);
void Instance_SetMouseOver(CInstance* instance, int state);
bool Instance_CollisionPoint(CInstance* instance, bool precise, float x, float y);
// Index of the object of that name; -1 until the object table exists.
int Object_Find(const char* name);
