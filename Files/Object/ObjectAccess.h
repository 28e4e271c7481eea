// The object and instance queries the event, variable and script code asks of the object model, in one place.
#pragma once

class CEvent;
class CInstance;
class CObject;
class TKObjectBase;

// The object's parent index (-1 when none, or for a null object).
int Object_GetParentIndex(CObject* object);
// The object's own defined event (a non-null slot with code), or null; no parents are looked at.
CEvent* Object_GetOwnEvent(CObject* object, int type, int subType);

// Called for each instance of a walk; returning false ends the walk.
using TInstanceVisitor = bool (*)(CInstance* instance, void* context);
// Walks the instances of the object and of all its descendants in the order they joined.
void Object_ForEachInstance(CObject* object, TInstanceVisitor visit, void* context);

// The instance with that id (the instance-id table), or null.
CInstance* Instance_FindById(int id);
// An instance is a script object; these convert between the two views of one instance (null when the object is not
// an instance).
TKObjectBase* Instance_AsObject(CInstance* instance);
CInstance* Instance_FromObject(TKObjectBase* object);
int Instance_GetObjectIndex(CInstance* instance);
bool Instance_IsPersistent(CInstance* instance);
