/*
 * Resolves a variable id and an instance target to actual storage, then reads or writes it. Ids
 * under VARIABLE_ID_BASE go through the getters and setters of the built-in table; the others
 * become a cell from Variable_CellOf, handled by the array helpers. A read by target takes the
 * first live instance that Choose finds, while a write visits the matches through
 * ForEachWriteTarget. Both also search pending lists, so an instance waiting for an object change
 * or activation can still be reached. Self, other, noone and global are refused as targets, so
 * callers must resolve them beforehand.
 */
#include "Files/Variable/VariableAccess.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Pending/Pending_InstanceCollision.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/RoomTable.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"

bool InstanceNotFound = false;

namespace
{
// Greater targets are taken as instance ids. The same number caps the parent walk in IsOfObject.
constexpr int kLastObjectIndex = 99999;
constexpr const char* kUnknownObject = "<unknown_object>";

bool IsLive(CInstance* instance)
{
    return !Instance_IsMarked(instance) && !Instance_IsDeactivated(instance);
}

// True when the instance's object is the target or descends from it.
bool IsOfObject(CInstance* instance, int target, bool withAncestors)
{
    int index = Instance_GetObjectIndex(instance);
    if (!withAncestors) return index == target;
    // Climbs one parent per pass: for target 2, the chain 7, 4, 2 matches on the third. A negative
    // parent index ends the walk, and the step cap ends it even if the parents form a loop.
    for (int steps = 0; index >= 0 && steps <= kLastObjectIndex; ++steps)
    {
        if (index == target) return true;
        CObject* object = Object_Data(index);
        if (object == nullptr) return false;
        index = Object_GetParentIndex(object);
    }
    return false;
}

// Walks a list with a lambda; the lambda returns false to stop.
template <typename F> void Walk(void (*walker)(TRoomInstanceVisitor, void*), F& f)
{
    // The walker takes a plain function pointer, so the inner lambda captures nothing and gets the
    // real callable back from the context pointer.
    walker([](CInstance* instance, void* context) { return (*static_cast<F*>(context))(instance); }, &f);
}
template <typename F> void WalkObject(CObject* object, F& f)
{
    // An index that names no object counts as an empty list, so callers can go on to the pending
    // lists.
    if (object == nullptr) return;
    Object_ForEachInstance(
        object, [](CInstance* instance, void* context) { return (*static_cast<F*>(context))(instance); }, &f);
}

CInstance* FirstLiveInRoom()
{
    CInstance* found = nullptr;
    auto take = [&](CInstance* instance)
    {
        // Returning true here means skip this one and keep walking.
        if (!IsLive(instance)) return true;
        found = instance;
        return false;
    };
    Walk(Room_ForEachActiveInstance, take);
    return found;
}

// The first live instance of an object's list, else of the pending lists whose object matches.
CInstance* FirstOfObject(int target, bool withAncestors, bool activationList)
{
    CInstance* found = nullptr;
    auto take = [&](CInstance* instance)
    {
        if (!IsLive(instance)) return true;
        found = instance;
        return false;
    };
    WalkObject(Object_Data(target), take);
    // A non-matching instance keeps the walk going; a matching one leaves the decision to take,
    // which stops only at a live instance.
    auto takePending = [&](CInstance* instance)
    { return !IsOfObject(instance, target, withAncestors) || take(instance); };
    // The order sets the priority: the object's own list wins, then pending object changes, then
    // pending activations.
    if (found == nullptr) Walk(Run_ForEachPendingObjectChange, takePending);
    if (found == nullptr && activationList) Walk(Run_ForEachPendingActivation, takePending);
    return found;
}

// Only the mark is tested, not deactivation, so this check is looser than IsLive, which the object
// and room searches use.
CInstance* ById(int id)
{
    CInstance* instance = Instance_FindById(id);
    return instance != nullptr && !Instance_IsMarked(instance) ? instance : nullptr;
}

CInstance* Choose(int target, bool slotRead)
{
    if (target == TARGET_ALL) return FirstLiveInRoom();
    if (target < 0) return nullptr;
    // A slot read matches pending instances by exact object. If object 8 descends from 5, a
    // pending instance of 8 answers target 5 in a read by id but not in a slot read.
    if (target <= kLastObjectIndex) return FirstOfObject(target, !slotRead, true);
    return ById(target);
}

// Every instance a target denotes for a write: the room, or an object's list and its pending instances.
template <typename F> void ForEachWriteTarget(int target, bool slotWrite, F&& write)
{
    auto live = [&](CInstance* instance)
    {
        if (IsLive(instance)) write(instance);
        return true;
    };
    // For all, only the room's active instances are visited; the pending lists are not consulted.
    if (target == TARGET_ALL)
    {
        Walk(Room_ForEachActiveInstance, live);
        return;
    }
    WalkObject(Object_Data(target), live);
    auto pending = [&](CInstance* instance)
    {
        if (IsOfObject(instance, target, !slotWrite)) live(instance);
        return true;
    };
    Walk(Run_ForEachPendingObjectChange, pending);
    // Slot writes leave out instances that are still waiting for activation.
    if (!slotWrite) Walk(Run_ForEachPendingActivation, pending);
}

bool ReadSlot(CInstance* instance, int slot, int arrayIndex, RValue* out)
{
    TKObjectBase* object = Instance_AsObject(instance);
    RValue* cell = Variable_CellOf(object, VARIABLE_ID_BASE + slot);
    if (cell == nullptr) return false;
    return Array_GetValue(out, cell, arrayIndex);
}
} // namespace

bool Variable_GetValue(TKObjectBase* object, int id, int arrayIndex, RValue* out)
{
    if (id < VARIABLE_ID_BASE)
    {
        // The range test must come before the table is indexed. Ids between the table's end and
        // VARIABLE_ID_BASE belong to nothing and fail here.
        if (id < 0 || id >= BuiltinVariableCount) return false;
        return BuiltinVariables[id].getter(Instance_FromObject(object), arrayIndex, out);
    }
    RValue* cell = Variable_CellOf(object, id);
    if (cell == nullptr) return false;
    return Array_GetValue(out, cell, arrayIndex);
}

bool Variable_SetValue(TKObjectBase* object, int id, int arrayIndex, RValue* value)
{
    if (id < VARIABLE_ID_BASE)
    {
        // The settable test also protects the call below, since a read-only entry must not reach
        // its setter.
        if (id < 0 || id >= BuiltinVariableCount || !BuiltinVariables[id].settable) return false;
        return BuiltinVariables[id].setter(Instance_FromObject(object), arrayIndex, value);
    }
    // When the object has no cell for the id, the value is dropped and the write still counts as
    // done.
    if (RValue* cell = Variable_CellOf(object, id)) Array_SetValue(cell, value, arrayIndex);
    return true;
}

bool Variable_GetValueByTarget(int target, int id, int arrayIndex, RValue* out)
{
    InstanceNotFound = false;
    CInstance* instance = Choose(target, false);
    if (instance == nullptr)
    {
        // False alone could also come from a bad id or a getter, so this flag is what tells the
        // caller that no instance was found.
        InstanceNotFound = true;
        return false;
    }
    return Variable_GetValue(Instance_AsObject(instance), id, arrayIndex, out);
}

bool Variable_GetSlotByTarget(int target, int slot, int arrayIndex, RValue* out)
{
    CInstance* instance = Choose(target, true);
    if (instance == nullptr) return false;
    // The result is ignored on purpose of the return value: true means an instance was found. If
    // it has no such cell, out is left untouched.
    ReadSlot(instance, slot, arrayIndex, out);
    return true;
}

bool Variable_SetValueByTarget(int target, int id, int arrayIndex, RValue* value)
{
    if (target < 0 && target != TARGET_ALL) return false;
    if (target > kLastObjectIndex)
    {
        CInstance* instance = ById(target);
        if (instance == nullptr)
        {
            VM_Error("Unable to find any instance for object index '%d'", target);
            return false;
        }
        return Variable_SetValue(Instance_AsObject(instance), id, arrayIndex, value);
    }
    bool written = false;
    bool result = false;
    ForEachWriteTarget(target, false,
                       [&](CInstance* instance)
                       {
                           // Kept apart from result, because a setter may return false although an
                           // instance was found.
                           written = true;
                           result = Variable_SetValue(Instance_AsObject(instance), id, arrayIndex, value);
                       });
    if (!written)
    {
        if (target == TARGET_ALL)
            VM_Error("Unable to find any instance for object index '%d'", target);
        else
            VM_Error("Unable to find any instance for object index '%d' name '%s'", target,
                     Object_Data(target) != nullptr ? Object_GetName(target) : "(null)");
        return false;
    }
    // For a built-in the answer is that of the last instance visited: true, true, false gives
    // false.
    return id >= VARIABLE_ID_BASE ? true : result;
}

bool Variable_SetSlotByTarget(int target, int slot, int arrayIndex, RValue* value)
{
    if (target < 0 && target != TARGET_ALL) return false;
    const int id = VARIABLE_ID_BASE + slot;
    auto write = [&](CInstance* instance)
    {
        if (RValue* cell = Variable_CellOf(Instance_AsObject(instance), id)) Array_SetValue(cell, value, arrayIndex);
    };
    if (target > kLastObjectIndex)
    {
        // An id with no instance is passed over silently, unlike in Variable_SetValueByTarget.
        if (CInstance* instance = ById(target)) write(instance);
        return true;
    }
    ForEachWriteTarget(target, true, write);
    return true;
}

const char* Variable_GetTargetObjectName(int target)
{
    if (target == TARGET_ALL)
    {
        CInstance* instance = FirstLiveInRoom();
        if (instance == nullptr)
        {
            InstanceNotFound = true;
            return kUnknownObject;
        }
        return Object_GetName(Instance_GetObjectIndex(instance));
    }
    if (target < 0) return kUnknownObject;
    // An object index is named directly, so no instance of it has to exist.
    if (target <= kLastObjectIndex) return Object_GetName(target);
    CInstance* instance = ById(target);
    return instance != nullptr ? Object_GetName(Instance_GetObjectIndex(instance)) : kUnknownObject;
}
