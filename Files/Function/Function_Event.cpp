/*
 * Gives scripts ways to run events on demand, reach variables by name, and read or set alarms and
 * the game speed. Variable access runs from name to id to value: ResolveName turns the name into
 * an id, ReadId fetches what the id stands for, and ReadSet joins the two and treats an unset
 * value as absent. The event functions take their context from the globals that describe the event
 * now running. Wrappers for scripts unpack arguments and hand over to the _Direct functions, which
 * C++ code can call as well.
 */
#include "Files/Function/Function_Event.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/HashMap.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Function/Function_Result.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Support/FrameTimer.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>

namespace
{
// Splits one id space in two: ids below it are built-in variables, ids from it upwards are member
// slots. Slot 7 travels as kMemberBase + 7, so a single comparison tells the two apart.
constexpr int kMemberBase = VARIABLE_ID_BASE;
constexpr int kUserEventBase = 10;

// Index of argument_relative: built-in variables below it belong to instances.
int GlobalBoundary()
{
    // Looking the index up by name keeps the boundary right when the built-in table gains entries.
    return Variable_BuiltIn_Find("argument_relative");
}

// A name's variable id on an object: the built-in's index, else 100000 + its member slot (added when writing);
// -1 when there is none.
int ResolveName(TKObjectBase* object, const char* name, bool forWrite)
{
    if (name == nullptr) return -1;
    // Built-ins are tried first, so a write to a built-in's name can't create a member that hides
    // it.
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    // Only a write may add a slot. Merely asking whether a name exists must leave the object
    // unchanged.
    const int slot = forWrite ? Code_Variable_FindOrAddSlot(object, name) : Code_Variable_FindSlot(object, name);
    return slot >= 0 ? kMemberBase + slot : -1;
}

// The member cell of a variable id as the interpreter reaches it: the slot array of an object that has one, else the
// object's variable map (created when writing); null when there is none.
RValue* MemberCell(TKObjectBase* object, int id, bool create)
{
    // Objects with a slot array take the full id, while the variable map below is keyed by the
    // bare slot.
    if (Variable_HasVariables(object)) return Variable_CellOf(object, id);
    const int slot = id - kMemberBase;
    if (create) return object->FindOrCreateVar(slot);
    return slot >= 0 ? object->FindOwnVar(slot) : nullptr;
}

// Reads a variable id of an object: built-ins through their getters, members from their cells.
bool ReadId(TKObjectBase* object, int id, RValue* out)
{
    // An instance built-in has nothing to read on an object that is no instance (the global object).
    if (id < GlobalBoundary() && Instance_FromObject(object) == nullptr) return false;
    // Getters serve the ids below the base; going on to MemberCell with one of them would give a
    // negative slot.
    if (id < kMemberBase) return Variable_GetValue(object, id, ARRAY_NO_INDEX, out);
    RValue* cell = MemberCell(object, id, false);
    return cell != nullptr && Array_GetValue(out, cell, ARRAY_NO_INDEX);
}

// Reads the named variable of an object into out; false when the name resolves to nothing or the value is unset.
bool ReadSet(TKObjectBase* object, const char* name, RValue* out)
{
    const int id = ResolveName(object, name, false);
    if (id < 0) return false;
    if (!ReadId(object, id, out)) return false;
    // A cell can exist and still hold no value, so the kind is tested after the read. Since out
    // may have been written by then, callers release it whatever the result.
    return out->Kind() != KIND_UNSET;
}

// Climbs from the object whose event is running, not from the object of self. An event object that
// doesn't exist, or one without an existing parent, makes the call do nothing.
TK_BUILTIN(F_EventInherited)
{
    if (!Object_Exists(g_CurrentEventObject)) return;
    const int parent = Object_GetParentIndex(Object_Data(g_CurrentEventObject));
    if (Object_Exists(parent)) PerformEventChecked(self, other, parent, g_CurrentEventType, g_CurrentEventSubType);
}

TK_BUILTIN(F_EventPerform)
{
    F_EventPerform_Direct(self, other, TKGI32(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_EventUser)
{
    F_EventUser_Direct(self, other, TKGI32(args, 0));
}

TK_BUILTIN(F_EventPerformObject)
{
    F_EventPerformObject_Direct(self, other, TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2));
}

// A null name resolves to -1, so it reports false like an unknown one.
TK_BUILTIN(F_VariableGlobalExists)
{
    RValue value;
    const bool set = ReadSet(g_pGlobalObject, TKGS(args, 0), &value);
    RValue_Release(&value);
    Result_SetBool(result, set);
}

// Leaves result as it was passed in when the name is null or unknown, when it names an instance
// built-in, or when the global is unset.
TK_BUILTIN(F_VariableGlobalGet)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr) return;
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0)
    {
        // Built-ins below the boundary need an instance, which the global object is not, so they
        // are passed over without an error.
        if (builtin >= GlobalBoundary()) Variable_GetValue(g_pGlobalObject, builtin, ARRAY_NO_INDEX, &result);
        return;
    }
    const int slot = Code_Variable_FindSlot(g_pGlobalObject, name);
    if (slot < 0) return;
    RValue value;
    if (Variable_Global_GetValue(kMemberBase + slot, ARRAY_NO_INDEX, &value) && value.Kind() != KIND_UNSET)
        result = value;
    RValue_Release(&value);
}

// A name that is new gets a slot on the global object; writes to instance built-ins are ignored.
TK_BUILTIN(F_VariableGlobalSet)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr) return;
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0)
    {
        if (builtin >= GlobalBoundary()) Variable_SetValue(g_pGlobalObject, builtin, ARRAY_NO_INDEX, &args[1]);
        return;
    }
    Variable_Global_SetValue(kMemberBase + Code_Variable_FindOrAddSlot(g_pGlobalObject, name), ARRAY_NO_INDEX,
                             &args[1]);
}

// Unlike the get and set functions, which look up one instance by id, this walks what the iterator
// yields for the first argument and is true as soon as one instance has the variable set.
TK_BUILTIN(F_VariableInstanceExists)
{
    const char* name = TKGS(args, 1);
    bool found = false;
    CInstanceIterator it(TKGI32(args, 0), self, other, false);
    for (CInstance* instance = it.Get(); instance != nullptr && !found; it.Next(), instance = it.Get())
    {
        // Instances that are marked or deactivated don't count, even if they hold the variable.
        if (instance->m_marked || instance->m_deactivated) continue;
        RValue value;
        found = ReadSet(Instance_AsObject(instance), name, &value);
        RValue_Release(&value);
    }
    Result_SetBool(result, found);
}

// Turns every negative id into null, so the built-ins that use it don't resolve special negative
// codes to an instance.
CInstance* InstanceById(int id)
{
    return id < 0 ? nullptr : Instance_FindById(id);
}

// With no such instance, or a variable that is unset, result stays as it was passed in.
TK_BUILTIN(F_VariableInstanceGet)
{
    CInstance* instance = InstanceById(TKGI32(args, 0));
    if (instance == nullptr) return;
    RValue value;
    if (ReadSet(Instance_AsObject(instance), TKGS(args, 1), &value)) result = value;
    RValue_Release(&value);
}

TK_BUILTIN(F_VariableInstanceSet)
{
    CInstance* instance = InstanceById(TKGI32(args, 0));
    if (instance == nullptr) return;
    TKObjectBase* object = Instance_AsObject(instance);
    const int id = ResolveName(object, TKGS(args, 1), true);
    if (id < 0) return;
    // Built-ins go through their setters; anything else is a member, whose cell is created on
    // first write.
    if (id < kMemberBase)
        Variable_SetValue(object, id, ARRAY_NO_INDEX, &args[2]);
    else if (RValue* cell = MemberCell(object, id, true))
        Array_SetValue(cell, &args[2], ARRAY_NO_INDEX);
}

TK_BUILTIN(F_VariableInstanceGetNames)
{
    // The array is made before the instance is looked up, so an unknown id gives an empty array
    // and not some other kind of value.
    result.pArray = Array_Create(&result);
    result.flags = 0;
    result.kind = KIND_ARRAY;
    CInstance* instance = InstanceById(TKGI32(args, 0));
    if (instance == nullptr) return;
    int next = 0;
    instance->ForEachVar(
        [&result, &next](int slot, RValue* cell)
        {
            // Unset slots are skipped and next counts only the names kept, so the array has no
            // gaps: set slots 0, 2 and 5 land at indices 0, 1 and 2.
            if (!Instance_IsMemberSet(cell)) return;
            RValue name;
            RValue_SetString(&name, Code_Variable_GetName(nullptr, VARIABLE_KIND_INSTANCE, kMemberBase + slot));
            Array_SetElement(&result, &name, next++);
            RValue_Release(&name);
        });
}

TK_BUILTIN(F_AlarmSet)
{
    const int index = TKGI32(args, 0);
    // Valid alarms are 0 to 11; any other index, or a call without self, is ignored.
    if (self != nullptr && index >= 0 && index < 12) self->SetAlarm(index, TKGI32(args, 1));
}

TK_BUILTIN(F_AlarmGet)
{
    const int index = TKGI32(args, 0);
    // Reports -1 for an index outside 0 to 11 and when there is no self.
    Result_SetReal(result, self != nullptr && index >= 0 && index < 12 ? self->GetAlarm(index) : -1);
}

TK_BUILTIN(F_GameSetSpeed)
{
    const double value = TKGR(args, 0);
    const int type = TKGI32(args, 1);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused
    // together with negative values.
    if (!(value >= 0))
    {
        Error_Show("game_set_speed() - game time can't run backwards", false);
        return;
    }
    // Zero is handled before the type is looked at, because the type 1 branch divides by the
    // value. Type 0 is frames per second and type 1 microseconds per frame, so 20000 with type 1
    // sets 50 frames per second. Other types leave a nonzero speed unapplied.
    if (value == 0)
        FrameTimer_SetFPS(&g_GameSpeedTimer, 0);
    else if (type == 0)
        FrameTimer_SetFPS(&g_GameSpeedTimer, value);
    else if (type == 1)
        FrameTimer_SetFPS(&g_GameSpeedTimer, 1000000.0 / value);
}

TK_BUILTIN(F_GameGetSpeed)
{
    const int type = TKGI32(args, 0);
    // A target of zero has no frame time; returning early also avoids dividing by it below.
    if (g_GameSpeedTimer.targetFPS <= 0)
    {
        Result_SetReal(result, 0);
        return;
    }
    const double f = FrameTimer_GetFPS(&g_GameSpeedTimer);
    // Any type other than 0 reads as microseconds per frame: 50 frames per second gives 20000.
    Result_SetReal(result, type == 0 ? f : 1000000.0 / f);
}

// The number in each row is the argument count. The functions index args up to it without looking
// at argc, so both must change together.
const SBuiltinEntry kEventBuiltins[] = {
    {"event_inherited", F_EventInherited, 0, false},
    {"event_perform", F_EventPerform, 2, false},
    {"event_user", F_EventUser, 1, false},
    {"event_perform_object", F_EventPerformObject, 3, false},
    {"variable_global_exists", F_VariableGlobalExists, 1, false},
    {"variable_global_get", F_VariableGlobalGet, 1, false},
    {"variable_global_set", F_VariableGlobalSet, 2, false},
    {"variable_instance_exists", F_VariableInstanceExists, 2, false},
    {"variable_instance_get", F_VariableInstanceGet, 2, false},
    {"variable_instance_set", F_VariableInstanceSet, 3, false},
    {"variable_instance_get_names", F_VariableInstanceGetNames, 1, false},
    {"alarm_set", F_AlarmSet, 2, false},
    {"alarm_get", F_AlarmGet, 1, false},
    {"game_set_speed", F_GameSetSpeed, 2, true},
    {"game_get_speed", F_GameGetSpeed, 1, true},
};
} // namespace

// User events sit in EVENT_OTHER from subtype 10 on, so event_user(3) runs subtype 13.
void F_EventUser_Direct(CInstance* self, CInstance* other, int n)
{
    PerformEventOn(self, other, EVENT_OTHER, n + kUserEventBase);
}

void F_EventPerform_Direct(CInstance* self, CInstance* other, int type, int subType)
{
    PerformEventOn(self, other, type, subType);
}

void F_EventPerformObject_Direct(CInstance* self, CInstance* other, int object, int type, int subType)
{
    PerformEventChecked(self, other, object, type, subType);
}

// The caller must be inside an event whose object exists, since its data is used for the parent
// lookup straight away.
void F_EventInherited_Direct(CInstance* self, CInstance* other)
{
    const int parent = Object_GetParentIndex(Object_Data(g_CurrentEventObject));
    PerformEventChecked(self, other, parent, g_CurrentEventType, g_CurrentEventSubType);
}

bool Variable_ExistsOnObject(CInstance* object, const char* name)
{
    RValue value;
    // The null test short-circuits, so a null object gives false without a lookup.
    const bool set = object != nullptr && ReadSet(Instance_AsObject(object), name, &value);
    RValue_Release(&value);
    return set;
}

void InitEventFunctions()
{
    Builtin_RegisterTable(kEventBuiltins);
}
