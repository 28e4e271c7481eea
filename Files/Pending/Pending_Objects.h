#pragma once

// Placeholder for object definitions until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();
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
bool Instance_IsMarked(CInstance* instance);
bool Instance_IsDeactivated(CInstance* instance);
int64_t Instance_CreationPass(CInstance* instance);
void Instance_SetCreationPass(CInstance* instance, int64_t pass);
int Instance_MouseOver(CInstance* instance);
void Instance_SetMouseOver(CInstance* instance, int state);
bool Instance_CollisionPoint(CInstance* instance, bool precise, float x, float y);
