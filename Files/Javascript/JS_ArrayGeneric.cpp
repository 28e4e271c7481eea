// The generic methods of Array.prototype.
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_ArrayMethods.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_PropertyAccess.h"

#include <cstdio>
#include <string>

namespace
{
// Holds the decimal name of an array index, since the generic methods address elements as named
// properties. The largest uint32_t, 4294967295, takes 10 digits and a terminator, so 16 bytes hold
// every index. Used as a temporary, the text lives until the end of the full expression, which
// covers the call it is passed to.
struct SIndexName
{
    explicit SIndexName(uint32_t index) { std::snprintf(text, sizeof text, "%u", index); }
    char text[16];
};

TKObjectBase* ThisObject(CInstance* self)
{
    return reinterpret_cast<TKObjectBase*>(self);
}

void Get(TKObjectBase* object, uint32_t index, RValue* out)
{
    JS_GetPropertyValue(object, out, SIndexName(index).text);
}

bool Present(TKObjectBase* object, uint32_t index)
{
    // Only the unset kind counts as absent, so an element that stores undefined is present. The
    // moving methods rely on this to keep holes and undefined apart.
    RValue found;
    JS_GetProperty(object, &found, SIndexName(index).text);
    return found.Kind() != KIND_UNSET;
}

bool Put(TKObjectBase* object, uint32_t index, const RValue* value)
{
    JS_PutProperty(object, value, SIndexName(index).text, true);
    // The answer reflects the pending flag and not this one put, so an exception that was already
    // pending also gives false.
    return !JS_ExceptionPending;
}

void Delete(TKObjectBase* object, uint32_t index)
{
    // The flag asks for a refused delete to be raised as an exception. Nothing is returned, so
    // callers that loop test JS_ExceptionPending themselves.
    JS_DeleteProperty(object, SIndexName(index).text, true);
}

// ToUint32 of [[Get]] "length".
uint32_t LengthOf(TKObjectBase* object)
{
    RValue length, number;
    JS_GetPropertyValue(object, &length, "length");
    // The preset 0 is what an object without a length gets, because the conversion is skipped for
    // an unset value. Such an object is treated as empty.
    number.kind = KIND_REAL;
    number.val = 0;
    if (length.Kind() != KIND_UNSET) F_JS_ToUint32(&number, &length);
    RValue_Release(&length);
    return static_cast<uint32_t>(number.val);
}

void PutLength(TKObjectBase* object, double length)
{
    // The length travels as a double, so a sum past 2^32 - 1 reaches the length property unwrapped
    // and can be judged there.
    RValue value;
    value.kind = KIND_REAL;
    value.val = length;
    JS_PutProperty(object, &value, "length", true);
}

void SetReal(RValue& result, double number)
{
    // The old content goes first: writing kind and val over it would lose whatever reference it
    // held.
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = number;
}

// Moves out into result (result's old content released).
void TakeInto(RValue& result, RValue* value)
{
    RValue_Release(&result);
    result = *value;
    RValue_Release(value);
}

// Appends ToString of value; false (TypeError raised, or an exception pending) when it does not convert.
bool AppendText(std::string* text, const RValue* value, const char* failure)
{
    RValue converted;
    const int code = F_JS_ToString(&converted, value);
    // Text is added only after a successful conversion, so on failure the caller's string is as it
    // was. A pending exception is left alone, and the TypeError is raised only for the "not
    // applicable" answer.
    if (code == JS_OK) *text += JS_StringText(&converted);
    RValue_Release(&converted);
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError(failure);
    return code == JS_OK;
}

// The start and end arguments of slice and splice relative to len.
uint32_t Relative(int argc, RValue* args, int index, uint32_t len, uint32_t absent)
{
    if (argc <= index) return absent;
    // A negative position counts back from the end, and both ends are clamped into 0 .. len. With
    // len 5, -2 gives 3, -9 gives 0 and 8 gives 5. The 64-bit value keeps len + value signed, so
    // the test against 0 works.
    const int64_t value = TKGI32(args, index);
    if (value < 0) return static_cast<uint32_t>(len + value > 0 ? len + value : 0);
    return static_cast<uint32_t>(value < len ? value : len);
}
} // namespace

TK_BUILTIN(F_JS_Array_prototype_join)
{
    TKObjectBase* object = ThisObject(self);
    std::string separator = ",";
    if (argc > 0)
    {
        separator.clear();
        if (!AppendText(&separator, &args[0], "Array.join : toString on seperator caused exception")) return;
    }
    // A null this reads as length 0 and joins to the empty string. The length is taken once, so
    // elements that a toString call adds during the loop are not visited.
    const uint32_t len = object != nullptr ? LengthOf(object) : 0;
    std::string text;
    for (uint32_t i = 0; i < len; i++)
    {
        // Every element but the first follows a separator; holes, undefined and null add no text.
        if (i > 0) text += separator;
        RValue element;
        Get(object, i, &element);
        const uint32_t kind = element.Kind();
        // The kind tests come first and short-circuit, so ToString never sees a hole, undefined or
        // null. Joining 1, null, 3 with the default separator gives "1,,3".
        const bool ok = kind == KIND_UNSET || kind == KIND_UNDEFINED || kind == KIND_NULL ||
                        AppendText(&text, &element, "Array.join : toString on element caused exception");
        RValue_Release(&element);
        // A failed element ends the join with result untouched; the text gathered so far is
        // dropped.
        if (!ok) return;
    }
    RValue_SetString(&result, text.c_str());
}

TK_BUILTIN(F_JS_Array_prototype_toString)
{
    TKObjectBase* object = ThisObject(self);
    RValue join;
    // join is looked up on the object at each call, so a script's replacement is the one that
    // runs. Without a callable join the answer comes from Object.prototype.toString.
    if (object != nullptr) JS_GetPropertyValue(object, &join, "join");
    if (JS_IsFunctionValue(&join))
        JS_CallFunction(object, &result, join.pObj, 0, nullptr);
    else
        F_JS_Object_prototype_toString(result, self, other, argc, args);
    RValue_Release(&join);
}

TK_BUILTIN(F_JS_Array_prototype_toLocaleString)
{
    TKObjectBase* object = ThisObject(self);
    const uint32_t len = object != nullptr ? LengthOf(object) : 0;
    std::string text;
    for (uint32_t i = 0; i < len; i++)
    {
        // The separator is added before the element is examined, so a skipped element still leaves
        // its place between two commas.
        if (i > 0) text += ",";
        RValue element;
        Get(object, i, &element);
        const uint32_t kind = element.Kind();
        if (kind == KIND_UNSET || kind == KIND_UNDEFINED || kind == KIND_NULL) continue;
        RValue wrapped;
        wrapped.kind = KIND_UNSET;
        // The element is wrapped as an object so that toLocaleString can be looked up on
        // primitives too; the wrapper is also the this of the call.
        const int code = F_JS_ToObject(&wrapped, &element);
        RValue_Release(&element);
        if (code != JS_OK)
        {
            JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
            return;
        }
        RValue method, converted;
        JS_GetPropertyValue(wrapped.pObj, &method, "toLocaleString");
        converted.kind = KIND_UNDEFINED;
        if (JS_IsFunctionValue(&method) &&
            JS_CallFunction(wrapped.pObj, &converted, method.pObj, 0, nullptr) == JS_EXCEPTION)
        {
            RValue_Release(&method);
            RValue_Release(&converted);
            return;
        }
        if (JS_IsFunctionValue(&method)) AppendText(&text, &converted, "NoMessage");
        RValue_Release(&method);
        RValue_Release(&converted);
        RValue_Release(&wrapped);
    }
    RValue_SetString(&result, text.c_str());
}

TK_BUILTIN(F_JS_Array_prototype_concat)
{
    TKObjectBase* made = JS_NewArray(8);
    RValue holder;
    // The holder carries the new array as a value until the end. Result receives it only after
    // every item went in, so a failure never hands out a partial array.
    JS_SetObjectValue(&holder, made);
    TKObjectBase* target = JS_ElementStore(made);
    // Turn -1 stands for this and the later turns for the arguments, so one loop body handles both
    // in order.
    for (int i = -1; i < argc; i++)
    {
        RValue item;
        if (i < 0)
            JS_SetObjectValue(&item, ThisObject(self));
        else
            item = args[i];
        TKObjectBase* store =
            item.Kind() == KIND_OBJECT && JS_IsArrayObject(item.pObj) ? JS_ElementStore(item.pObj) : nullptr;
        bool ok = true;
        if (store != nullptr)
        {
            // The target belongs to an array made in this call, so no item can be that array and
            // appending never lengthens the store being read. Writing at the target's current
            // count is what appends.
            for (uint32_t k = 0; k < store->m_slotCount && ok; k++)
                if (store->m_slots[k].Kind() != KIND_UNSET)
                    ok = JS_StoreWriteElement(target, target->m_slotCount, &store->m_slots[k], JS_ATTR_METHOD);
        }
        else
        {
            std::string text;
            ok = AppendText(&text, &item, "Array.concat : toString on element caused exception");
            RValue value;
            value.kind = KIND_UNDEFINED;
            RValue_SetString(&value, text.c_str());
            ok = ok && JS_StoreWriteElement(target, target->m_slotCount, &value, JS_ATTR_METHOD);
            RValue_Release(&value);
        }
        RValue_Release(&item);
        if (!ok) return;
    }
    TakeInto(result, &holder);
}

TK_BUILTIN(F_JS_Array_prototype_pop)
{
    TKObjectBase* object = ThisObject(self);
    const uint32_t len = object != nullptr ? LengthOf(object) : 0;
    // An empty object returns here with result untouched and its length not written.
    if (len == 0) return;
    RValue element;
    // The element is read before the delete, which would otherwise lose it. Shrinking the length
    // comes last.
    Get(object, len - 1, &element);
    Delete(object, len - 1);
    PutLength(object, len - 1);
    // A hole at the end is reported as undefined, so the unset kind does not leave the method.
    if (element.Kind() == KIND_UNSET) element.kind = KIND_UNDEFINED;
    TakeInto(result, &element);
}

TK_BUILTIN(F_JS_Array_prototype_push)
{
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    // One argument on a real Array goes straight to the element store, without index names or a
    // separate length write. When the write is refused, its RangeError is pending and result is
    // not set.
    if (argc == 1 && JS_IsArrayObject(object))
    {
        if (JS_ArrayWriteElement(object, JS_ArrayLength(object), &args[0])) SetReal(result, JS_ArrayLength(object));
        return;
    }
    const uint32_t len = LengthOf(object);
    for (int i = 0; i < argc; i++)
        if (!Put(object, len + static_cast<uint32_t>(i), &args[i])) return;
    // All elements are in place before the length is written, and this happens even with no
    // arguments. The sum is made in double so that it does not wrap at 2^32.
    PutLength(object, static_cast<double>(len) + argc);
    SetReal(result, static_cast<double>(len) + argc);
}

TK_BUILTIN(F_JS_Array_prototype_reverse)
{
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = LengthOf(object);
    // Half the length, rounded down, is enough: with len 5 the pairs are 0 and 4, then 1 and 3,
    // and index 2 stays.
    for (uint32_t lower = 0; lower < len / 2 && !JS_ExceptionPending; lower++)
    {
        const uint32_t upper = len - 1 - lower;
        RValue lowerValue, upperValue;
        // Both values are read before either place is written, since the first put overwrites one
        // of them.
        Get(object, lower, &lowerValue);
        Get(object, upper, &upperValue);
        const bool lowerPresent = Present(object, lower), upperPresent = Present(object, upper);
        if (lowerPresent && upperPresent)
        {
            Put(object, lower, &upperValue);
            Put(object, upper, &lowerValue);
        }
        else if (upperPresent)
        {
            // When just one side is present, its value crosses over and its old place is deleted,
            // so a hole is mirrored as a hole and does not turn into undefined.
            Put(object, lower, &upperValue);
            Delete(object, upper);
        }
        else if (lowerPresent)
        {
            Delete(object, lower);
            Put(object, upper, &lowerValue);
        }
        RValue_Release(&lowerValue);
        RValue_Release(&upperValue);
    }
    JS_SetObjectValue(&result, object);
}

TK_BUILTIN(F_JS_Array_prototype_shift)
{
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = LengthOf(object);
    if (len == 0)
    {
        // The length is written even when there is nothing to remove, so an object that had no
        // length property is asked to store 0.
        PutLength(object, 0);
        return;
    }
    RValue first;
    Get(object, 0, &first);
    // Walking upward moves each element into a place whose own value was already moved or saved in
    // first. A hole at k becomes a hole at k - 1 through the delete.
    for (uint32_t k = 1; k < len && !JS_ExceptionPending; k++)
    {
        if (Present(object, k))
        {
            RValue value;
            Get(object, k, &value);
            Put(object, k - 1, &value);
            RValue_Release(&value);
        }
        else
        {
            Delete(object, k - 1);
        }
    }
    // The last element now also sits one place lower, so its old place goes: a, b, c becomes b, c,
    // c and then b, c with length 2.
    Delete(object, len - 1);
    PutLength(object, len - 1);
    if (first.Kind() == KIND_UNSET) first.kind = KIND_UNDEFINED;
    TakeInto(result, &first);
}

TK_BUILTIN(F_JS_Array_prototype_slice)
{
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = LengthOf(object);
    // Both ends are resolved against the same length. With len 5, slice(-3, -1) gives start 2 and
    // end 4, so elements 2 and 3 are copied.
    const uint32_t start = Relative(argc, args, 0, len, 0);
    const uint32_t end = Relative(argc, args, 1, len, len);
    // The difference is unsigned, so it is taken only when end lies past start; otherwise the loop
    // does not run and the new array stays empty.
    TKObjectBase* made = JS_NewArray(end > start ? end - start : 0);
    RValue holder;
    JS_SetObjectValue(&holder, made);
    for (uint32_t k = start; k < end; k++)
    {
        // A hole is left unwritten, but later elements still go to k - start, so they keep their
        // distance from the start.
        if (!Present(object, k)) continue;
        RValue value;
        Get(object, k, &value);
        const bool ok = JS_ArrayWriteElement(made, k - start, &value);
        RValue_Release(&value);
        if (!ok || JS_ExceptionPending) return;
    }
    TakeInto(result, &holder);
}

TK_BUILTIN(F_JS_Array_prototype_splice)
{
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = LengthOf(object);
    const uint32_t start = Relative(argc, args, 0, len, 0);
    int64_t deleteCount = argc > 1 ? TKGI32(args, 1) : 0;
    if (deleteCount < 0) deleteCount = 0;
    // Relative caps start at len, so len - start cannot wrap. With len 5 and start 3, a delete
    // count of 9 is cut to 2.
    if (deleteCount > len - start) deleteCount = len - start;
    const uint32_t removed = static_cast<uint32_t>(deleteCount);
    const uint32_t itemCount = argc > 2 ? static_cast<uint32_t>(argc - 2) : 0;
    TKObjectBase* made = JS_NewArray(removed);
    RValue holder;
    JS_SetObjectValue(&holder, made);
    // The removed elements are copied out before anything moves, because the moves below overwrite
    // their places.
    for (uint32_t k = 0; k < removed; k++)
    {
        if (!Present(object, start + k)) continue;
        RValue value;
        Get(object, start + k, &value);
        JS_ArrayWriteElement(made, k, &value);
        RValue_Release(&value);
    }
    auto move = [object](uint32_t from, uint32_t to)
    {
        if (Present(object, from))
        {
            RValue value;
            Get(object, from, &value);
            Put(object, to, &value);
            RValue_Release(&value);
        }
        else
        {
            Delete(object, to);
        }
    };
    if (itemCount < removed)
    {
        // The tail moves down from its front, so no source is overwritten before it is read. With
        // len 6, start 1, 3 removed and 1 item, 4 goes to 2 and 5 to 3.
        for (uint32_t k = start; k < len - removed && !JS_ExceptionPending; k++)
            move(k + removed, k + itemCount);
        // The places the shorter object no longer uses are deleted from the top: in the same
        // example 5, then 4.
        for (uint32_t k = len; k > len - removed + itemCount && !JS_ExceptionPending; k--)
            Delete(object, k - 1);
    }
    else if (itemCount > removed)
    {
        // The tail moves up, so it starts from its back. With len 4, start 1, 1 removed and 3
        // items, 3 goes to 5 and 2 to 4, which frees 1 to 3 for the items. Equal counts need no
        // move.
        for (uint32_t k = len - removed; k > start && !JS_ExceptionPending; k--)
            move(k + removed - 1, k + itemCount - 1);
    }
    // The items begin at args[2], after start and delete count, and fill the gap the moves left.
    for (uint32_t i = 0; i < itemCount && !JS_ExceptionPending; i++)
        Put(object, start + i, &args[i + 2]);
    // With an exception pending, neither the length nor result is written, though elements may
    // already have moved.
    if (JS_ExceptionPending) return;
    PutLength(object, static_cast<double>(len) - removed + itemCount);
    TakeInto(result, &holder);
}
