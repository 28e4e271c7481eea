/*
 * Converts script attribute objects to and from one-value property descriptors, and carries out
 * writes to named properties. JS_PutProperty drives a write: it asks JS_CanPut for permission,
 * then looks at the object's own cell to choose between calling a setter, defining a new property
 * and rewriting an existing one. Existing array properties go through JS_ArrayElementWriteByName,
 * which uses JS_ArrayIndexOfName to tell elements from plain names. Nothing is kept here between
 * calls.
 */
#include "Files/Javascript/JS_PropertyAccess.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Accessors.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Reads a field of the attributes object along its whole chain; false when no level has it.
bool ReadField(TKObjectBase* attributes, const char* name, RValue* value)
{
    // This first lookup only tests for presence, so a field that exists with the value undefined
    // still counts. When the result is false, the caller's value is left as it was.
    RValue found;
    JS_GetProperty(attributes, &found, name);
    if (found.Kind() == KIND_UNSET) return false;
    JS_GetPropertyValue(attributes, value, name);
    return true;
}

// A getter or setter field: a function object or undefined; 1 otherwise.
int AccessorField(const RValue* field, TKObjectBase** function)
{
    const uint32_t kind = field->Kind();
    if (kind == KIND_OBJECT && JS_IsMethod(field->pObj))
    {
        *function = field->pObj;
        return 0;
    }
    // An explicit undefined is accepted and gives a null function, so {get: undefined} still makes
    // an accessor descriptor.
    if (kind == KIND_UNDEFINED)
    {
        *function = nullptr;
        return 0;
    }
    if (kind != KIND_OBJECT && !JS_IsPrimitiveKind(kind) && kind != KIND_UNSET)
        VM_Error("unhandled type for JS_IsCallable %d", kind);
    return 1;
}

bool HasClass(TKObjectBase* object, const char* className)
{
    return object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, className) == 0;
}

void SetBoolMember(TKObjectBase* object, const char* name, bool truth)
{
    RValue value;
    value.kind = KIND_BOOL;
    value.val = truth ? 1.0 : 0.0;
    value.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(object, name, &value, false);
}

void SetAccessorMember(TKObjectBase* object, const char* name, const RValue* slot)
{
    RValue value;
    value.kind = KIND_UNDEFINED;
    // Accessor slots hold their function under a kind of their own, so the test goes by pObj, and
    // the value handed to scripts is given KIND_OBJECT. An empty slot is shown as undefined.
    if (slot != nullptr && slot->pObj != nullptr && JS_IsMethod(slot->pObj))
    {
        value.kind = KIND_OBJECT;
        value.pObj = slot->pObj;
    }
    value.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(object, name, &value, false);
}
} // namespace

// Reads value and the three attribute bits before get and set, because an accessor is refused once
// value or writable has been seen. For {value: 5, writable: true, enumerable: true} the bits are 4
// for writable and 1 for enumerable, so out is 5 with flags 5. Absent attributes count as false,
// and an empty object gives undefined with flags 0.
int JS_ToPropertyDescriptor(RValue* out, const RValue* attributes)
{
    if (attributes->Kind() != KIND_OBJECT || attributes->pObj == nullptr) return 1;
    TKObjectBase* source = attributes->pObj;
    RValue_Release(out);
    out->kind = KIND_UNDEFINED;
    out->flags = 0;
    bool valueOrWritable = false;
    RValue field;
    if (ReadField(source, "value", &field))
    {
        *out = field;
        out->flags = 0;
        valueOrWritable = true;
    }
    RValue_Release(&field);
    // The position in this table is the bit number, so the order has to agree with JS_ENUMERABLE,
    // JS_CONFIGURABLE and JS_WRITABLE.
    static const char* const bits[3] = {"enumerable", "configurable", "writable"};
    uint32_t flags = 0;
    for (int i = 0; i < 3; i++)
    {
        if (!ReadField(source, bits[i], &field)) continue;
        if (JS_ToBoolean(&field)) flags |= 1u << i;
        // Presence alone matters here: {writable: false, get: f} is refused too.
        if (i == 2) valueOrWritable = true;
        RValue_Release(&field);
    }
    out->flags = flags;
    static const char* const accessors[2] = {"get", "set"};
    for (int slot = 0; slot < 2; slot++)
    {
        if (!ReadField(source, accessors[slot], &field)) continue;
        TKObjectBase* function = nullptr;
        const int code = AccessorField(&field, &function);
        RValue_Release(&field);
        if (code != 0 || valueOrWritable)
        {
            RValue_Release(out);
            return 1;
        }
        // Whichever of get and set comes first creates the pair; the second finds it in out and
        // only fills its own slot.
        if (!JS_IsAccessorPair(out))
        {
            JS_SetObjectValue(out, JS_NewAccessorPair());
            out->flags = flags & (JS_ENUMERABLE | JS_CONFIGURABLE);
        }
        JS_SetAccessor(out->pObj, slot, function);
    }
    return 0;
}

void JS_FromPropertyDescriptor(RValue* out, const RValue* cell)
{
    RValue_Release(out);
    out->kind = KIND_UNDEFINED;
    if (cell->Kind() == KIND_UNSET || cell->Kind() == KIND_UNDEFINED) return;
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetObjectValue(out, object);
    VM_PushOwner(object);
    if (JS_IsAccessorPair(cell))
    {
        SetAccessorMember(object, "get", JS_FindInternalSlot(cell->pObj, 0));
        SetAccessorMember(object, "set", JS_FindInternalSlot(cell->pObj, 1));
    }
    else
    {
        RValue value = *cell;
        value.flags = JS_ATTR_ALL;
        JS_DefineOwnProperty(object, "value", &value, false);
        RValue_Release(&value);
        SetBoolMember(object, "writable", (cell->flags & JS_WRITABLE) != 0);
    }
    SetBoolMember(object, "enumerable", (cell->flags & JS_ENUMERABLE) != 0);
    SetBoolMember(object, "configurable", (cell->flags & JS_CONFIGURABLE) != 0);
    VM_PopOwner();
}

bool JS_CanPut(TKObjectBase* object, const char* name)
{
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    // An own accessor settles the question by itself: without a setter in slot 1 the write is
    // refused.
    if (JS_IsAccessorPair(&own))
    {
        const RValue* setter = JS_FindInternalSlot(own.pObj, 1);
        return setter != nullptr && setter->Kind() != KIND_UNDEFINED;
    }
    if (own.Kind() != KIND_UNSET && own.Kind() != KIND_UNDEFINED) return (own.flags & JS_WRITABLE) != 0;
    const bool extensible = object->IsExtensible();
    if (object->m_pPrototype == nullptr) return extensible;
    RValue found;
    JS_GetProperty(object, &found, name);
    if (found.Kind() == KIND_UNSET || found.Kind() == KIND_UNDEFINED || JS_IsAccessorPair(&found)) return extensible;
    return (found.flags & JS_WRITABLE) != 0;
}

bool JS_ArrayIndexOfName(const char* name, uint32_t* index)
{
    if (!JS_IsDigitName(name, true)) return false;
    // Ten digits at most keep atoll within range; the next test then accepts 2147483647 and
    // refuses 2147483648. On refusal index is not written.
    if (std::strlen(name) > 10) return false;
    const long long number = std::atoll(name);
    if (number > 0x7FFFFFFFLL) return false;
    *index = static_cast<uint32_t>(number);
    return true;
}

int JS_ArrayElementWriteByName(TKObjectBase* array, const char* name, const RValue* value)
{
    uint32_t index = 0;
    if (JS_ArrayIndexOfName(name, &index)) return JS_ArrayWriteElement(array, index, value) ? 1 : 0;
    RValue copy = *value;
    copy.flags = 0;
    const int result = JS_DefineOwnProperty(array, name, &copy, false);
    RValue_Release(&copy);
    return result;
}

int JS_PutProperty(TKObjectBase* object, const RValue* value, const char* name, bool throwFlag)
{
    if (!JS_CanPut(object, name))
    {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return 0;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    // Without an own data cell the chain is searched, and an accessor found there is called with
    // this object instead of a new property being defined.
    if (own.Kind() == KIND_UNSET || JS_IsAccessorPair(&own))
    {
        RValue found;
        JS_GetProperty(object, &found, name);
        if (JS_IsAccessorPair(&found))
        {
            JS_CallSetter(object, value, &found);
            return 1;
        }
        RValue stored = *value;
        stored.flags = JS_ATTR_ALL;
        const int result = JS_DefineOwnProperty(object, name, &stored, throwFlag);
        RValue_Release(&stored);
        return result;
    }
    RValue stored = *value;
    // The stored copy carries the existing attributes, so that a plain define does not give the
    // property those of a new one.
    stored.flags = own.flags;
    int result;
    if (HasClass(object, "Array"))
        result = JS_ArrayElementWriteByName(object, name, &stored);
    else if (HasClass(object, "Arguments"))
        result = JS_ArgumentsElementWrite(object, name, &stored);
    else
        result = JS_DefineOwnProperty(object, name, &stored, throwFlag);
    RValue_Release(&stored);
    return result;
}
