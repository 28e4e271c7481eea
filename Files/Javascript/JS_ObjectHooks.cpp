// The default property hooks, hook lookup along the prototype chain, property lookup and the define dispatch.
#include "Files/Base/StringValue.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Conversions.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The cell an internal slot or member id uses for writes: the slot array's when it reaches the id, else the map's.
RValue* OwnCell(TKObjectBase* object, int id)
{
    // A negative id means that the name is not registered, so there can be no cell for it.
    return id < 0 ? nullptr : object->FindOwnVar(id);
}

bool IsNumericKind(uint32_t kind)
{
    return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64;
}

// Copies value into cell as a counted copy, keeping accessor payloads (the plain copy drops them).
void AssignCell(TKObjectBase* owner, RValue* cell, const RValue* value)
{
    // The owner is pushed for the length of the store, and the pop at the end must match it; an
    // early return between the two would leave the owner stack off by one.
    VM_PushOwner(owner);
    if (value->Kind() == KIND_ACCESSOR)
    {
        RValue_Release(cell);
        cell->pObj = value->pObj;
        cell->kind = KIND_ACCESSOR;
        // This branch sets the payload by hand, past the assignment operator, so the collector has
        // to be told of the new reference here.
        if (value->pObj != nullptr) GC_WriteBarrier(owner, value->pObj);
    }
    else
    {
        *cell = *value;
    }
    cell->flags = value->flags;
    VM_PopOwner();
}

// Stores value under name with flags: a new member when the name has no cell yet, else the cell is replaced.
void StoreMember(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags)
{
    RValue* cell = object->GetVar(name);
    // When no cell can be had the store is dropped without any report to the caller.
    if (cell == nullptr) return;
    AssignCell(object, cell, value);
    // Replaces the flags that AssignCell just copied from value, because callers may pass
    // different ones.
    cell->flags = flags;
}

int Refuse(bool throwFlag)
{
    return throwFlag ? 2 : 0;
}

// Both accessor pairs: a configurable property takes the given getter and setter (absent ones kept); a
// non-configurable one accepts only the same functions.
bool SameAccessor(const RValue* a, const RValue* b)
{
    // A missing slot and an unset one mean the same: no function given.
    const bool aSet = a != nullptr && a->Kind() != KIND_UNSET;
    const bool bSet = b != nullptr && b->Kind() != KIND_UNSET;
    if (aSet != bSet) return false;
    // Functions are compared by identity, so two separate functions with equal code count as
    // different.
    return !aSet || a->pObj == b->pObj;
}

// Builds a new pair instead of changing either of the two it is given. If the property has getter
// g and setter s and the new pair holds only a getter h, the stored pair is h and s.
int RedefineAccessor(TKObjectBase* object, const char* name, const RValue* current, RValue* value, bool throwFlag)
{
    TKObjectBase* oldPair = current->pObj;
    TKObjectBase* newPair = value->pObj;
    const RValue* newGetter = JS_FindInternalSlot(newPair, 0);
    const RValue* newSetter = JS_FindInternalSlot(newPair, 1);
    const bool hasGetter = newGetter != nullptr && newGetter->Kind() != KIND_UNSET;
    const bool hasSetter = newSetter != nullptr && newSetter->Kind() != KIND_UNSET;
    if ((current->flags & JS_CONFIGURABLE) == 0)
    {
        // A half that the new pair leaves out passes these checks, because the old one is kept for
        // it.
        if (hasGetter && !SameAccessor(newGetter, JS_FindInternalSlot(oldPair, 0))) return Refuse(throwFlag);
        if (hasSetter && !SameAccessor(newSetter, JS_FindInternalSlot(oldPair, 1))) return Refuse(throwFlag);
    }
    TKObjectBase* merged = JS_NewAccessorPair();
    for (int slot = 0; slot < 2; slot++)
    {
        const RValue* source = (slot == 0 ? hasGetter : hasSetter) ? JS_FindInternalSlot(newPair, slot)
                                                                   : JS_FindInternalSlot(oldPair, slot);
        // Only function payloads are carried over; a slot that holds anything else stays unset in
        // the merged pair.
        if (source != nullptr && source->Kind() == KIND_ACCESSOR) JS_SetAccessor(merged, slot, source->pObj);
    }
    RValue stored;
    stored.kind = KIND_OBJECT;
    stored.pObj = merged;
    // This comes last because it replaces the cell that refers to oldPair, whose slots are read
    // above.
    StoreMember(object, name, &stored, value->flags);
    return 1;
}
} // namespace

const char* JS_InternalSlotName(int slot)
{
    // Slot 0 is registered under the plain name "prototype" and slot 1 under a bracketed one. Any
    // number other than 0 gives the name of slot 1.
    return slot == 0 ? "prototype" : "[[Slot1]]";
}

int JS_InternalSlotId(int slot)
{
    // Looked up each time: the registry is rebuilt when a game loads.
    return Code_Variable_FindOrAddSlot(nullptr, JS_InternalSlotName(slot));
}

RValue* JS_InternalSlot(TKObjectBase* object, int slot)
{
    return object->FindOrCreateVar(JS_InternalSlotId(slot));
}

// Does not make a cell, unlike JS_InternalSlot, so it suits mere questions about an object.
// Callers get null for a missing cell and for an unset one, and need no kind test of their own for
// that.
const RValue* JS_FindInternalSlot(TKObjectBase* object, int slot)
{
    if (object == nullptr) return nullptr;
    RValue* cell = OwnCell(object, JS_InternalSlotId(slot));
    return cell != nullptr && cell->Kind() != KIND_UNSET ? cell : nullptr;
}

TKObjectBase* JS_InternalSlotObject(TKObjectBase* object, int slot)
{
    const RValue* cell = JS_FindInternalSlot(object, slot);
    // A slot of kind KIND_ACCESSOR, the kind RedefineAccessor looks for in a pair, gives null
    // here; use JS_FindInternalSlot for those.
    return cell != nullptr && cell->Kind() == KIND_OBJECT ? cell->pObj : nullptr;
}

const char* JS_StringText(const RValue* value)
{
    return value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "";
}

bool JS_IsDigitName(const char* name, bool emptyCounts)
{
    // A null name is treated like the empty one.
    if (name == nullptr || *name == '\0') return emptyCounts;
    for (const char* c = name; *c != '\0'; c++)
        if (*c < '0' || *c > '9') return false;
    return true;
}

void JS_DefaultGetOwnProperty(TKObjectBase* object, RValue* out, const char* name)
{
    // out is overwritten without a release, so it must not own a payload when it comes in.
    out->kind = KIND_UNSET;
    out->flags = 0;
    out->v64 = 0;
    if (object->m_pVars == nullptr) return;
    const int id = Code_Variable_FindOrAddSlot(object, name);
    // The bytes of the cell are copied without counting a reference. The view must not be
    // released, and it goes stale once the cell is replaced or removed.
    if (RValue** found = object->m_pVars->Find(id)) std::memcpy(static_cast<void*>(out), *found, sizeof(RValue));
}

// The paths here all return true, whatever happened; whether the property is gone stands in out,
// as 1 or 0, and that is what JS_DeleteProperty reads.
bool JS_DefaultDeleteProperty(TKObjectBase* object, RValue* out, const char* name, bool strict)
{
    RValue_Release(out);
    out->kind = KIND_BOOL;
    out->val = 0.0;
    const char* className = object->m_pClassName != nullptr ? object->m_pClassName : "";
    if (JS_IsDigitName(name, false) &&
        (std::strcmp(className, "Array") == 0 || std::strcmp(className, "Arguments") == 0))
    {
        TKObjectBase* store = JS_InternalSlotObject(object, 1);
        if (store == nullptr) return true;
        // A digit string of any length can be read as a double, so a name such as "99999999999" is
        // compared with the slot count before the cast to int could overflow.
        const double index = std::strtod(name, nullptr);
        if (index < store->m_slotCount)
        {
            RValue* element = store->FindOrCreateVar(static_cast<int>(index));
            RValue_Release(element);
            // The element is set to undefined rather than taken out, so the elements after it keep
            // their indices: deleting "2" from five elements leaves five.
            element->kind = KIND_UNDEFINED;
            out->val = 1.0;
        }
        return true;
    }
    // Looks the name up without adding it. An unknown name gives a null cell, and deleting
    // something that is not there counts as success.
    const int id = Code_Variable_FindSlot(object, name);
    RValue* cell = OwnCell(object, id);
    if (cell == nullptr || cell->Kind() == KIND_UNSET)
    {
        out->val = 1.0;
        return true;
    }
    // The refusal leaves out at 0; only strict code gets an exception as well.
    if ((cell->flags & JS_CONFIGURABLE) == 0)
    {
        if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        return true;
    }
    object->RemoveVar(id);
    out->val = 1.0;
    return true;
}

bool JS_SameValue(const RValue* a, const RValue* b)
{
    const uint32_t ka = a->Kind(), kb = b->Kind();
    // Numeric kinds are compared by value before the kinds themselves are, so an int32 5 and a
    // real 5.0 are the same value.
    if (IsNumericKind(ka) && IsNumericKind(kb))
    {
        const double x = JS_NumberOfNumeric(a), y = JS_NumberOfNumeric(b);
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        // +0 and -0 are equal under ==, so the sign bits have to tell them apart.
        return x == y && std::signbit(x) == std::signbit(y);
    }
    if (ka != kb) return false;
    switch (ka)
    {
        case KIND_UNDEFINED:
        case KIND_NULL:
            return true;
        case KIND_BOOL:
            return (a->val != 0.0) == (b->val != 0.0);
        case KIND_STRING:
            return std::strcmp(JS_StringText(a), JS_StringText(b)) == 0;
        case KIND_OBJECT:
        case KIND_ACCESSOR:
            return a->pObj == b->pObj;
        // A kind not listed is not even the same as itself, so DefineWithOwner does not take its
        // shortcut for an unchanged value of such a kind.
        default:
            return false;
    }
}

namespace
{
// Decides whether value may replace the present property, then stores it. The tests run from the
// cheapest way out to the special cases: no property yet, nothing to change, a forbidden attribute
// change, a switch between data and accessor, two accessors, and last a read-only value.
int DefineWithOwner(TKObjectBase* object, const char* name, RValue* value, bool throwFlag)
{
    RValue current;
    JS_GetOwnProperty(object, &current, name);
    const uint32_t currentKind = current.Kind();
    // A property holding undefined is handled like a missing one: its attributes are not
    // consulted, but the object has to be extensible.
    if (currentKind == KIND_UNSET || currentKind == KIND_UNDEFINED)
    {
        if (!object->IsExtensible()) return Refuse(throwFlag);
        StoreMember(object, name, value, value->flags);
        return 1;
    }
    if (value->Kind() == KIND_UNSET) return 1;
    // An identical definition succeeds even on a non-configurable property, so it must be tested
    // before the refusals.
    if (currentKind == value->Kind() && current.flags == value->flags && JS_SameValue(&current, value)) return 1;
    const bool configurable = (current.flags & JS_CONFIGURABLE) != 0;
    // A non-configurable property can become neither configurable nor enumerable again; giving up
    // a bit is not refused here.
    if (!configurable && ((value->flags & JS_CONFIGURABLE) != 0 ||
                          ((value->flags & JS_ENUMERABLE) != 0 && (current.flags & JS_ENUMERABLE) == 0)))
        return Refuse(throwFlag);

    uint32_t flags = value->flags;
    const bool currentAccessor = JS_IsAccessorPair(&current);
    const bool newAccessor = JS_IsAccessorPair(value);
    if (currentAccessor != newAccessor)
    {
        if (!configurable) return Refuse(throwFlag);
        // On a switch of sort, the two lowest bits survive only if the present property has them
        // too, and the other bits come from value: 7 over a present 5 gives 7 & (5 | ~3) = 5.
        flags = value->flags & (current.flags | ~3u);
    }
    else if (currentAccessor)
    {
        return RedefineAccessor(object, name, &current, value, throwFlag);
    }
    else if (!configurable && (current.flags & JS_WRITABLE) == 0)
    {
        // The value is now fixed, so only the same value without the writable bit passes. A
        // non-configurable property that is still writable does not come here and takes any value.
        if ((value->flags & JS_WRITABLE) != 0 || !JS_SameValue(&current, value)) return Refuse(throwFlag);
    }
    // A get hook can report a property whose name has no id for this object; it is added as a new
    // member instead of written over.
    if (Code_Variable_FindSlot(object, name) < 0)
        object->AddValue(name, value, flags);
    else
        StoreMember(object, name, value, flags);
    return 1;
}
} // namespace

// Keeps the owner push and pop around DefineWithOwner, whose many returns would each need a pop
// otherwise.
int JS_DefaultDefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag)
{
    VM_PushOwner(object);
    const int result = DefineWithOwner(object, name, value, throwFlag);
    VM_PopOwner();
    return result;
}

JSGetOwnPropertyHook JS_FindGetHook(TKObjectBase* object)
{
    for (; object != nullptr; object = object->m_pPrototype)
        if (object->m_getOwnProperty != nullptr) return object->m_getOwnProperty;
    return nullptr;
}

JSDeletePropertyHook JS_FindDeleteHook(TKObjectBase* object)
{
    for (; object != nullptr; object = object->m_pPrototype)
        if (object->m_deleteProperty != nullptr) return object->m_deleteProperty;
    return nullptr;
}

JSDefineOwnPropertyHook JS_FindDefineHook(TKObjectBase* object)
{
    for (; object != nullptr; object = object->m_pPrototype)
        if (object->m_defineOwnProperty != nullptr) return object->m_defineOwnProperty;
    return nullptr;
}

void JS_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name)
{
    out->kind = KIND_UNSET;
    out->flags = 0;
    out->v64 = 0;
    if (JSGetOwnPropertyHook hook = JS_FindGetHook(object)) hook(object, out, name);
}

void JS_GetProperty(TKObjectBase* object, RValue* out, const char* name)
{
    out->kind = KIND_UNSET;
    out->flags = 0;
    out->v64 = 0;
    for (TKObjectBase* level = object; level != nullptr; level = level->m_pPrototype)
    {
        JSGetOwnPropertyHook hook = JS_FindGetHook(level);
        if (hook == nullptr) continue;
        hook(level, out, name);
        // Only unset lets the walk go on. A property that holds undefined ends it and hides one of
        // the same name further up.
        if (out->Kind() != KIND_UNSET) return;
    }
}

int JS_DefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag)
{
    JSDefineOwnPropertyHook hook = JS_FindDefineHook(object);
    return hook != nullptr ? hook(object, name, value, throwFlag)
                           : JS_DefaultDefineOwnProperty(object, name, value, throwFlag);
}

bool JS_DeleteProperty(TKObjectBase* object, const char* name, bool strict)
{
    JSDeletePropertyHook hook = JS_FindDeleteHook(object);
    if (hook == nullptr) return false;
    RValue result;
    hook(object, &result, name, strict);
    // The hook's own return value is ignored; success is what it wrote into result.
    return result.Kind() == KIND_BOOL && result.val != 0.0;
}

void JS_SetMember(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags)
{
    StoreMember(object, name, value, flags);
}

void JS_SetMemberObject(TKObjectBase* object, const char* name, TKObjectBase* member, uint32_t flags)
{
    RValue value;
    // A null member is stored as the script value null, so the property exists all the same.
    value.kind = member != nullptr ? KIND_OBJECT : KIND_NULL;
    value.pObj = member;
    StoreMember(object, name, &value, flags);
}

void JS_SetMemberReal(TKObjectBase* object, const char* name, double number, uint32_t flags)
{
    RValue value;
    value.kind = KIND_REAL;
    value.val = number;
    StoreMember(object, name, &value, flags);
}

void JS_SetMemberString(TKObjectBase* object, const char* name, const char* text, uint32_t flags)
{
    RValue value;
    value.kind = KIND_UNDEFINED;
    RValue_SetString(&value, text);
    StoreMember(object, name, &value, flags);
    // The cell holds its own counted copy by now, so the reference of this temporary string has to
    // be given up.
    RValue_Release(&value);
}
