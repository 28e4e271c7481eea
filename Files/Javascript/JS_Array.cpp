/*
 * Implements script arrays as objects with a dense element store. An array keeps the store in
 * internal slot 1; the store's m_slotCount is the array length, and m_slotCapacity is the number
 * of allocated cells. Reads and writes by index arrive through the two property hooks that
 * JS_NewArray installs, while other names fall through to the default object behaviour. Writes end
 * in JS_StoreWriteElement, which grows the store, and length changes go through JS_ArraySetLength.
 * Both raise a range error beyond the dense limit.
 */
#include "Files/Javascript/JS_Array.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Overwrites without releasing, so it suits new cells and cells that no longer own anything.
void SetCellKind(RValue* cell, uint32_t kind)
{
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = kind;
}

// Resizes the store's cells to exactly capacity; new cells get fillKind.
bool ResizeStore(TKObjectBase* store, uint32_t capacity, uint32_t fillKind)
{
    // Cells cut off by shrinking are not released here, so the caller has to do that first, as
    // JS_ArraySetLength does. The store's own fields change only after the allocation has
    // succeeded.
    const uint32_t old = store->m_slots != nullptr ? store->m_slotCapacity : 0;
    if (capacity == old) return true;
    RValue* cells = nullptr;
    if (capacity > 0)
    {
        cells =
            static_cast<RValue*>(MemoryManager::ReAlloc(store->m_slots, sizeof(RValue) * capacity, __FILE__, __LINE__));
        if (cells == nullptr) return false;
    }
    else
    {
        MemoryManager::Free(store->m_slots);
    }
    for (uint32_t i = old; i < capacity; i++)
        SetCellKind(&cells[i], fillKind);
    store->m_slots = cells;
    store->m_slotCapacity = capacity;
    return true;
}

void ThrowRange()
{
    JS_ThrowRangeError("NoMessage");
}

TKObjectBase* LengthAccessor()
{
    // One accessor pair, made on first use, serves every array, because the functions find the
    // length through self.
    if (g_JSPrototypes.arrayLength == nullptr)
        g_JSPrototypes.arrayLength = JS_MakeBuiltinAccessorPair(F_JS_Array_length_get, F_JS_Array_length_set);
    return g_JSPrototypes.arrayLength;
}

TKObjectBase* ThisArray(CInstance* self)
{
    TKObjectBase* object = reinterpret_cast<TKObjectBase*>(self);
    return object != nullptr && JS_IsArrayObject(object) ? object : nullptr;
}

void SetReal(RValue& result, double number)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = number;
}
} // namespace

bool JS_IsArrayObject(const TKObjectBase* object)
{
    return object != nullptr && object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "Array") == 0;
}

TKObjectBase* JS_ElementStore(TKObjectBase* object)
{
    return object != nullptr ? JS_InternalSlotObject(object, 1) : nullptr;
}

uint32_t JS_ArrayLength(TKObjectBase* array)
{
    TKObjectBase* store = JS_ElementStore(array);
    return store != nullptr ? store->m_slotCount : 0;
}

TKObjectBase* JS_NewArray(uint32_t capacity)
{
    // Only the reserved space is limited here; the new array's length is 0 whatever the capacity.
    if (capacity > JS_ARRAY_DENSE_LIMIT) capacity = JS_ARRAY_DENSE_LIMIT;
    TKObjectBase* array = JS_NewObjectWithPrototype(g_JSPrototypes.array, "Array");
    array->m_getOwnProperty = JS_ArrayGetOwnProperty;
    array->m_defineOwnProperty = JS_ArrayDefineOwnProperty;
    // The array is the owner while its parts are created and attached, and the pop must follow on
    // the way out.
    VM_PushOwner(array);
    JS_SetMemberObject(array, "length", LengthAccessor(), JS_ATTR_METHOD);
    TKObjectBase* holder = JS_NewPlainObject();
    JS_SetMemberObject(holder, "constructor", array, JS_ATTR_METHOD);
    JS_SetMemberObject(array, JS_InternalSlotName(0), holder, 0);
    TKObjectBase* store = TKObjectBase::Allocate(static_cast<int>(capacity), KIND_UNSET, true);
    // A store taken from the free list may keep a larger block: every cell of it starts unset.
    for (uint32_t i = 0; store->m_slots != nullptr && i < store->m_slotCapacity; i++)
        SetCellKind(&store->m_slots[i], KIND_UNSET);
    // Allocation takes the capacity, but the count is the script-visible length and has to start
    // at 0.
    store->m_slotCount = 0;
    JS_SetMemberObject(array, JS_InternalSlotName(1), store, 0);
    VM_PopOwner();
    return array;
}

TKObjectBase* JS_NewArrayFromValues(int count, const RValue* values)
{
    TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(count));
    for (int i = 0; i < count; i++)
        JS_ArrayWriteElement(array, static_cast<uint32_t>(i), &values[i]);
    return array;
}

bool JS_StoreWriteElement(TKObjectBase* store, uint32_t index, const RValue* value, uint32_t flags)
{
    // Checked before the owner is pushed, so the early return needs no pop.
    if (index >= JS_ARRAY_DENSE_LIMIT)
    {
        ThrowRange();
        return false;
    }
    VM_PushOwner(store);
    const uint32_t capacity = store->m_slots != nullptr ? store->m_slotCapacity : 0;
    if (index >= capacity)
    {
        // Growth is by half, or to just past the index if that is larger. From 8 cells, index 8
        // gives 12 and index 20 gives 21. From an empty store, index 0 gives 1.
        const uint32_t grown = capacity * 3 / 2;
        ResizeStore(store, index < grown ? grown : index + 1, KIND_UNSET);
    }
    if (index >= store->m_slotCount)
    {
        // Writing past the end fills the gap: with length 3, a write to index 6 turns unset cells
        // 3 to 5 into undefined and makes the length 7. Unset cells below the old length are left
        // as they are.
        for (uint32_t i = store->m_slotCount; i < index; i++)
            if (store->m_slots[i].Kind() == KIND_UNSET) SetCellKind(&store->m_slots[i], KIND_UNDEFINED);
        store->m_slotCount = index + 1;
    }
    RValue* cell = &store->m_slots[index];
    *cell = *value;
    // Set after the copy, which may bring the flags of the source value with it.
    cell->flags = flags;
    VM_PopOwner();
    return true;
}

bool JS_ArrayWriteElement(TKObjectBase* array, uint32_t index, const RValue* value)
{
    TKObjectBase* store = JS_ElementStore(array);
    if (store == nullptr) return false;
    return JS_StoreWriteElement(store, index, value, JS_ATTR_METHOD);
}

bool JS_ArraySetLength(TKObjectBase* array, double length)
{
    // A length must be a whole number from 0 to the dense limit. NaN, -1 and 2.5 all raise the
    // range error and leave the array unchanged.
    if (std::isnan(length) || length < 0 || length > 4294967295.0 || length != std::floor(length) ||
        length > JS_ARRAY_DENSE_LIMIT)
    {
        ThrowRange();
        return false;
    }
    TKObjectBase* store = JS_ElementStore(array);
    if (store == nullptr) return false;
    const uint32_t n = static_cast<uint32_t>(length);
    const uint32_t capacity = store->m_slots != nullptr ? store->m_slotCapacity : 0;
    if (n < capacity)
    {
        // Runs to the end of the capacity, not just to the old length, and must come before the
        // resize, which would drop the cells without releasing them. For length 2 and capacity 8,
        // cells 2 to 7 are released.
        for (uint32_t i = n; i < capacity; i++)
        {
            RValue_Release(&store->m_slots[i]);
            SetCellKind(&store->m_slots[i], KIND_UNSET);
        }
    }
    // The capacity becomes exactly the new length. Going from 4 cells to 10 adds six undefined
    // ones.
    if (n != capacity) ResizeStore(store, n, KIND_UNDEFINED);
    store->m_slotCount = n;
    return true;
}

void JS_ArrayGetOwnProperty(TKObjectBase* object, RValue* out, const char* name)
{
    if (!JS_IsDigitName(name, true))
    {
        JS_DefaultGetOwnProperty(object, out, name);
        return;
    }
    if (!JS_IsArrayObject(object))
    {
        JS_DefaultGetOwnProperty(object, out, name);
        return;
    }
    // out is overwritten without a release, so the caller must pass a value that owns nothing. It
    // stays unset when the index is at or past the length.
    SetCellKind(out, KIND_UNSET);
    TKObjectBase* store = JS_ElementStore(object);
    uint32_t index = 0;
    if (store == nullptr || !JS_ArrayIndexOfName(name, &index) || index >= store->m_slotCount) return;
    // A plain byte copy brings the element's flags along and takes no reference, so out only
    // borrows the element.
    std::memcpy(static_cast<void*>(out), &store->m_slots[index], sizeof(RValue));
}

int JS_ArrayDefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag)
{
    uint32_t index = 0;
    // An index goes straight to the store. The element gets the standard array attributes in place
    // of the flags on value, and throwFlag plays no part.
    if (JS_IsArrayObject(object) && JS_ArrayIndexOfName(name, &index))
        return JS_ArrayWriteElement(object, index, value) ? 1 : 0;
    if (JS_IsDigitName(name, false))
    {
        // An index past the 32-bit range is a named property of the array itself.
        RValue named = *value;
        named.flags = 0;
        const int result = JS_DefaultDefineOwnProperty(object, name, &named, throwFlag);
        RValue_Release(&named);
        return result;
    }
    return JS_DefaultDefineOwnProperty(object, name, value, throwFlag);
}

TK_BUILTIN(F_JS_Array_length_get)
{
    TKObjectBase* array = ThisArray(self);
    SetReal(result, array != nullptr ? JS_ArrayLength(array) : 0);
}

TK_BUILTIN(F_JS_Array_length_set)
{
    TKObjectBase* array = ThisArray(self);
    if (array == nullptr || argc < 1) return;
    RValue number;
    number.kind = KIND_REAL;
    number.val = 0;
    // If the conversion fails, the length stays as it was.
    if (F_JS_ToNumber(&number, &args[0]) != JS_OK) return;
    JS_ArraySetLength(array, number.val);
}

TK_BUILTIN(F_JS_Array)
{
    // A single number is a length, anything else is a list of elements: 3 makes an array of length
    // 3, while 3 and 4 make one holding those two values.
    if (argc == 1 && (args[0].Kind() == KIND_REAL || args[0].Kind() == KIND_INT32 || args[0].Kind() == KIND_INT64))
    {
        const double length = JS_NumberOfNumeric(&args[0]);
        if (std::isnan(length) || length < 0 || length > 4294967295.0 || length != std::floor(length) ||
            length > JS_ARRAY_DENSE_LIMIT)
        {
            ThrowRange();
            return;
        }
        TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(length));
        // The length is set without writing elements, so the cells stay unset and read as missing,
        // not as undefined.
        JS_ElementStore(array)->m_slotCount = static_cast<uint32_t>(length);
        JS_SetObjectValue(&result, array);
        return;
    }
    JS_SetObjectValue(&result, JS_NewArrayFromValues(argc, args));
}

TK_BUILTIN(F_JS_Array_isArray)
{
    const bool isArray = argc > 0 && args[0].Kind() == KIND_OBJECT && JS_IsArrayObject(args[0].pObj);
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = isArray ? 1.0 : 0.0;
}

TK_BUILTIN(F_JS_NewArray)
{
    // Reserving at least 8 cells lets a short array take a few more elements before the store has
    // to grow.
    TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(argc > 8 ? argc : 8));
    JS_SetObjectValue(&result, array);
    TKObjectBase* store = JS_ElementStore(array);
    // Writes to the store directly to give these elements JS_ATTR_ALL, where JS_ArrayWriteElement
    // would give them JS_ATTR_METHOD.
    for (int i = 0; i < argc; i++)
        JS_StoreWriteElement(store, static_cast<uint32_t>(i), &args[i], JS_ATTR_ALL);
}
