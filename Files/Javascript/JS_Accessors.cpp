/*
 * Runs the functions behind accessor properties. Getter and setter calls find their function in
 * the pair's internal slots, 0 for get and 1 for set, and meet in CallAccessor, which handles the
 * three kinds of function. JS_GetPropertyValue builds on this: it looks a property up by name and
 * returns either its stored value or what its getter gives.
 */
#include "Files/Javascript/JS_Accessors.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"

namespace
{
// The function of an accessor slot, or null when the slot is unset or holds no function.
CScriptRef* AccessorFunction(const RValue* property, int slot)
{
    if (!JS_IsAccessorPair(property)) return nullptr;
    const RValue* cell = JS_FindInternalSlot(property->pObj, slot);
    if (cell == nullptr || (cell->Kind() != KIND_ACCESSOR && cell->Kind() != KIND_OBJECT)) return nullptr;
    return JS_IsMethod(cell->pObj) ? static_cast<CScriptRef*>(cell->pObj) : nullptr;
}

JSRawRoutine RawRoutineOf(CScriptRef* function)
{
    // The last resort of CallAccessor, for a function with neither a script nor a native routine.
    RValue* cell = function->FindVar("[[Call_Cpp_Builtin]]");
    return cell != nullptr && cell->Kind() == KIND_PTR ? reinterpret_cast<JSRawRoutine>(cell->ptr) : nullptr;
}

// Calls an accessor function with this and at most one argument; the result goes to out.
void CallAccessor(CScriptRef* function, TKObjectBase* self, RValue* out, int argc, RValue* args)
{
    if (function->m_pScript != nullptr)
    {
        JS_RunScriptFunction(function, self, out, argc, args, false);
        return;
    }
    auto* instance = reinterpret_cast<CInstance*>(self);
    // Native and raw routines run with self as the owner, and the push must be matched by the pop
    // below. The script branch returns before this point. A raw routine has one value pointer,
    // which is the argument for a setter and the result for a getter.
    VM_PushOwner(self);
    if (function->m_pNativeFunc != nullptr)
        function->m_pNativeFunc(*out, instance, instance, argc, args);
    else if (JSRawRoutine routine = RawRoutineOf(function))
        routine(instance, 0, argc > 0 ? args : out);
    VM_PopOwner();
}
} // namespace

void JS_CallGetter(TKObjectBase* self, RValue* out, const RValue* property)
{
    if (!JS_IsAccessorPair(property)) return;
    CScriptRef* getter = AccessorFunction(property, 0);
    // out is set to undefined before the call, so that is the result when there is no getter or
    // the function writes nothing.
    RValue_Release(out);
    out->kind = KIND_UNDEFINED;
    if (getter != nullptr) CallAccessor(getter, self, out, 0, nullptr);
}

void JS_CallSetter(TKObjectBase* self, const RValue* value, const RValue* property)
{
    CScriptRef* setter = AccessorFunction(property, 1);
    if (setter == nullptr) return;
    // The setter works on a copy, so the caller's value is not changed, and its return value lands
    // in scratch and is dropped.
    RValue argument = *value;
    RValue scratch;
    scratch.kind = KIND_UNDEFINED;
    CallAccessor(setter, self, &scratch, 1, &argument);
    RValue_Release(&scratch);
    RValue_Release(&argument);
}

void JS_GetPropertyValue(TKObjectBase* object, RValue* out, const char* name)
{
    // The lookup uses a local because the property may be an accessor pair, which must be run and
    // not handed out.
    RValue found;
    JS_GetProperty(object, &found, name);
    RValue_Release(out);
    out->kind = KIND_UNSET;
    if (found.Kind() == KIND_UNSET) return;
    if (JS_IsAccessorPair(&found))
    {
        JS_CallGetter(object, out, &found);
        return;
    }
    // The flags are put back after the assignment so that out carries the property's own
    // attributes.
    const uint32_t flags = found.flags;
    *out = found;
    out->flags = flags;
}
