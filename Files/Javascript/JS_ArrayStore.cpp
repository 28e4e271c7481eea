// The store methods of Array.prototype: sort, unshift, indexOf, lastIndexOf and the iteration family. They work on
// the element store of this, which must be an Array or arguments object.
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_ArrayMethods.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// The element store of this; null with TypeError "NoMessage" raised when this has none.
TKObjectBase* StoreOfThis(CInstance* self)
{
    TKObjectBase* object = reinterpret_cast<TKObjectBase*>(self);
    TKObjectBase* store = JS_ElementStore(object);
    // Both tests must pass: a store in the slot, and a class name that is exactly "Array" or
    // "Arguments". Callers return at once on null, since the TypeError is already raised.
    if (store == nullptr || object->m_pClassName == nullptr ||
        (std::strcmp(object->m_pClassName, "Array") != 0 && std::strcmp(object->m_pClassName, "Arguments") != 0))
    {
        JS_ThrowTypeError("NoMessage");
        return nullptr;
    }
    return store;
}

void SetReal(RValue& result, double number)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = number;
}

void SetBool(RValue& result, bool truth)
{
    // As with numbers, the old content is released before kind and val are overwritten. A truth
    // value is held in val as 1.0 or 0.0.
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = truth ? 1.0 : 0.0;
}

// The callback argument: a function object, else the TypeError with the message (the fatal error first for kinds
// whose callability is undefined).
TKObjectBase* CallbackArgument(int argc, RValue* args, const std::string& failure)
{
    // A missing argument is treated as undefined and so ends in the TypeError like any other value
    // that cannot be called.
    const uint32_t kind = argc > 0 ? args[0].Kind() : KIND_UNDEFINED;
    if (kind == KIND_OBJECT && JS_IsMethod(args[0].pObj)) return args[0].pObj;
    if (kind != KIND_OBJECT && kind != KIND_UNSET && kind != KIND_ACCESSOR && !JS_IsPrimitiveKind(kind))
        VM_Error("unhandled type for JS_IsCallable %d", kind);
    JS_ThrowTypeError(failure.c_str());
    return nullptr;
}

// A callback call that answers "not applicable" raises the method's TypeError; true when the call did not succeed.
bool CallFailed(int code, const std::string& failure)
{
    // Only "not applicable" needs an error raised here; for an exception the pending one stays,
    // and the caller just stops.
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError(failure.c_str());
    return code != JS_OK;
}

// ---- sort ----
struct SSortContext
{
    TKObjectBase* comparison; // null: by text
    // Set by Compare and tested by QuickSort at entry and after each comparison, so one failure
    // unwinds the whole recursion without further callback calls.
    bool failed;
};

// The text ToString gives a cell, for the default order.
bool CellText(const RValue* cell, std::string* text)
{
    RValue converted;
    const int code = F_JS_ToString(&converted, cell);
    if (code == JS_OK) *text = JS_StringText(&converted);
    RValue_Release(&converted);
    if (code == JS_NOT_APPLICABLE)
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    return code == JS_OK;
}

// Negative when a sorts before b; the context fails on an exception.
int Compare(SSortContext* context, const RValue* a, const RValue* b)
{
    if (context->comparison != nullptr)
    {
        // The callback gets copies, so what it does to the array cannot change its own arguments
        // during the call. They are released as soon as it returns.
        RValue pair[2] = {*a, *b};
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        const int code = JS_CallFunction(nullptr, &answer, context->comparison, 2, pair);
        RValue_Release(&pair[0]);
        RValue_Release(&pair[1]);
        CallFailed(code, "Could not convert array entry to string in call to Array.prototype.sort.");
        // 0 is kept unless the answer converts to a real number, so NaN makes the two cells count
        // as equal.
        double number = 0;
        if (code == JS_OK)
        {
            // A result that is not a number goes through ToNumber; NaN counts as equal.
            RValue converted;
            converted.kind = KIND_REAL;
            converted.val = 0;
            if (F_JS_ToNumber(&converted, &answer) == JS_OK && !std::isnan(converted.val)) number = converted.val;
        }
        RValue_Release(&answer);
        // The pending flag is tested as well as the code, because converting the answer with
        // ToNumber can raise an exception after the call itself succeeded.
        if (code != JS_OK || JS_ExceptionPending)
        {
            context->failed = true;
            return 0;
        }
        // The sign decides, so comparisons of fractions such as a - b order them (a truncated answer made every
        // difference below 1 count as equal).
        return number < 0 ? -1 : number > 0 ? 1 : 0;
    }
    // In the default order undefined sorts last and is never turned into text. Two undefined cells
    // give 1, which QuickSort treats just like 0, as it asks only whether the answer is negative.
    if (a->Kind() == KIND_UNDEFINED) return 1;
    if (b->Kind() == KIND_UNDEFINED) return -1;
    // Both texts are made afresh for each comparison, so a script's toString can run many times
    // for one element.
    std::string ta, tb;
    if (!CellText(a, &ta) || !CellText(b, &tb))
    {
        context->failed = true;
        return 0;
    }
    // Text order is byte by byte, so numbers do not sort by size: 10 comes before 9 because "1" is
    // less than "9".
    return std::strcmp(ta.c_str(), tb.c_str());
}

// Exchanges two cells bitwise: each value keeps its references (a swap through a counted temporary kept one more).
void SwapCells(RValue* cells, uint32_t i, uint32_t j)
{
    RValue held;
    // The whole cell moves, flags included. The temporary must not be released afterwards, since
    // the value it mirrors belongs to cell j by then.
    std::memcpy(static_cast<void*>(&held), &cells[i], sizeof(RValue));
    std::memcpy(static_cast<void*>(&cells[i]), &cells[j], sizeof(RValue));
    std::memcpy(static_cast<void*>(&cells[j]), &held, sizeof(RValue));
}

void QuickSort(SSortContext* context, TKObjectBase* store, int64_t lo, int64_t hi)
{
    // Ranges of one cell or none are already in order. An empty store arrives as lo 0 and hi -1,
    // which is why the bounds are signed.
    if (lo >= hi || context->failed) return;
    // This pointer serves only the swap before the first comparison. After that m_slots is read
    // from the store again, because a comparison runs script that can make the store reallocate
    // its cells.
    RValue* cells = store->m_slots;
    // The middle cell becomes the pivot and is parked at lo. Taking the middle splits input that
    // is already sorted evenly, where the first cell would leave one side empty each time.
    SwapCells(cells, static_cast<uint32_t>(lo), static_cast<uint32_t>((lo + hi) / 2));
    // During the loop, cells lo + 1 .. last sort before the pivot and cells last + 1 .. i - 1 do
    // not.
    int64_t last = lo;
    for (int64_t i = lo + 1; i <= hi; i++)
    {
        const int order = Compare(context, &store->m_slots[i], &store->m_slots[lo]);
        if (context->failed) return;
        if (order < 0) SwapCells(store->m_slots, static_cast<uint32_t>(++last), static_cast<uint32_t>(i));
    }
    // The pivot swaps with the last smaller cell and is then in its final place, so neither half
    // includes it. For 3, 1, 2, 5, 4 the pivot 2 is parked first as 2, 1, 3, 5, 4; only 1 is
    // smaller, and this swap gives 1, 2, 3, 5, 4. The swaps do not keep equal cells in their
    // original order.
    SwapCells(store->m_slots, static_cast<uint32_t>(lo), static_cast<uint32_t>(last));
    QuickSort(context, store, lo, last - 1);
    QuickSort(context, store, last + 1, hi);
}

// ---- the iteration family ----
enum EIteration
{
    ITERATE_EVERY,
    ITERATE_SOME,
    ITERATE_FOR_EACH,
    ITERATE_MAP,
    ITERATE_FILTER,
};

void Iterate(RValue& result, CInstance* self, int argc, RValue* args, EIteration kind, const char* name)
{
    // The store and the callback are checked before anything else, so a wrong this or callback
    // raises its TypeError with result untouched.
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    TKObjectBase* callback =
        CallbackArgument(argc, args, std::string("Could not call comparison function from Array.prototype.") + name);
    if (callback == nullptr) return;
    // Only an object is passed on as this; any other second argument is ignored and the callback
    // runs with null.
    TKObjectBase* thisArg = argc > 1 && args[1].Kind() == KIND_OBJECT ? args[1].pObj : nullptr;
    // every and some hold their starting answer from here on, so a callback that throws leaves it as the result.
    if (kind == ITERATE_EVERY) SetBool(result, false);
    if (kind == ITERATE_SOME) SetBool(result, true);
    const std::string callFailure = std::string("Type error occurred in function called by Array.prototype.") + name;
    // The length is fixed before the first call, so elements the callback appends are not visited.
    const uint32_t len = store->m_slotCount;
    // map reserves a cell for each element; filter cannot know its count and starts with 8. The
    // other kinds make no array, and made stays null.
    TKObjectBase* made =
        kind == ITERATE_MAP || kind == ITERATE_FILTER ? JS_NewArray(kind == ITERATE_MAP ? len : 8) : nullptr;
    RValue holder;
    if (made != nullptr) JS_SetObjectValue(&holder, made);
    for (uint32_t i = 0; i < len; i++)
    {
        if (i >= store->m_slotCount) break; // the callback shortened the array
        if (store->m_slots[i].Kind() == KIND_UNSET)
        {
            // The callback is not called for holes. map writes the hole at the same index, so a
            // hole at the end also has its cell in the new array.
            if (kind == ITERATE_MAP) JS_StoreWriteElement(JS_ElementStore(made), i, &store->m_slots[i], JS_ATTR_METHOD);
            continue;
        }
        // The element is copied before the call, so filter later keeps the value the callback was
        // shown, even if the callback overwrote the cell.
        RValue call[3] = {store->m_slots[i], RValue(), RValue()};
        call[1].kind = KIND_REAL;
        call[1].val = i;
        JS_SetObjectValue(&call[2], store);
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        const int code = JS_CallFunction(thisArg, &answer, callback, 3, call);
        bool stop = CallFailed(code, callFailure);
        if (!stop)
        {
            // The answer is turned into a truth value only for every, some and filter; map keeps
            // it as it is and forEach ignores it.
            const bool truth = kind != ITERATE_MAP && kind != ITERATE_FOR_EACH && JS_ToBoolean(&answer);
            if (kind == ITERATE_EVERY && !truth)
            {
                SetBool(result, false);
                stop = true;
            }
            else if (kind == ITERATE_SOME && truth)
            {
                SetBool(result, true);
                stop = true;
            }
            else if (kind == ITERATE_MAP)
                JS_ArrayWriteElement(made, i, &answer);
            else if (kind == ITERATE_FILTER && truth)
                JS_ArrayWriteElement(made, JS_ArrayLength(made), &call[0]);
        }
        RValue_Release(&answer);
        for (RValue& value : call)
            RValue_Release(&value);
        // The stop is acted on after the releases, so an early answer and a failed call both give
        // back the call's values first.
        if (stop) return;
    }
    // Reaching the end means that no element settled the question: every holds and some does not.
    // An empty store ends here too, without a single call.
    if (kind == ITERATE_EVERY) SetBool(result, true);
    if (kind == ITERATE_SOME) SetBool(result, false);
    if (made != nullptr)
    {
        RValue_Release(&result);
        result = holder;
    }
}

void Reduce(RValue& result, CInstance* self, int argc, RValue* args, bool downward, const char* name)
{
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    TKObjectBase* callback =
        CallbackArgument(argc, args, std::string("Could not call comparison function from Array.prototype.") + name);
    if (callback == nullptr) return;
    // Signed 64-bit positions let the downward walk step to -1 and end there; an unsigned index
    // would wrap.
    const int64_t len = store->m_slotCount;
    RValue accumulator;
    accumulator.kind = KIND_UNDEFINED;
    int64_t i = downward ? len - 1 : 0;
    // The argument count decides and not the value, so an undefined passed as the second argument
    // is a starting value.
    if (argc > 1)
        accumulator = args[1];
    else if (len > 0)
    {
        // Without a starting value the first cell in walking direction takes its place and the
        // walk begins at the next one. With a callback a - b on 1, 2, 3, reduce makes 1 - 2 - 3 =
        // -4 and reduceRight makes 3 - 2 - 1 = 0.
        accumulator = store->m_slots[i];
        i += downward ? -1 : 1;
    }
    for (; downward ? i >= 0 : i < len; i += downward ? -1 : 1)
    {
        // A position past the current count is skipped rather than ending the loop: when the
        // callback shortens the array during a downward walk, lower positions can still hold
        // elements.
        if (i >= store->m_slotCount || store->m_slots[i].Kind() == KIND_UNSET) continue;
        RValue call[4] = {accumulator, store->m_slots[i], RValue(), RValue()};
        call[2].kind = KIND_REAL;
        call[2].val = static_cast<double>(i);
        JS_SetObjectValue(&call[3], store);
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        const int code = JS_CallFunction(nullptr, &answer, callback, 4, call);
        for (RValue& value : call)
            RValue_Release(&value);
        // The old accumulator is released before the answer takes its place. The call already had
        // its own copy, so nothing needs the old one here.
        RValue_Release(&accumulator);
        accumulator = answer;
        RValue_Release(&answer);
        if (CallFailed(code, std::string("Type error occurred in function called by Array.prototype.") + name)) break;
    }
    // The unset kind is turned into undefined before the value is handed to the script.
    if (accumulator.Kind() == KIND_UNSET) accumulator.kind = KIND_UNDEFINED;
    RValue_Release(&result);
    result = accumulator;
    RValue_Release(&accumulator);
}
} // namespace

TK_BUILTIN(F_JS_Array_prototype_sort)
{
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    SSortContext context{nullptr, false};
    if (argc > 0)
    {
        context.comparison =
            CallbackArgument(argc, args, "Could not call comparison function from Array.prototype.sort");
        if (context.comparison == nullptr) return;
    }
    // The count is widened before 1 is subtracted, so an empty store gives hi -1 and not a huge
    // unsigned number.
    QuickSort(&context, store, 0, static_cast<int64_t>(store->m_slotCount) - 1);
    // Sorting happens in place and result is this itself. After a failure result is not set, and
    // the cells stay in whatever order the swaps had reached.
    if (!context.failed) JS_SetObjectValue(&result, reinterpret_cast<TKObjectBase*>(self));
}

TK_BUILTIN(F_JS_Array_prototype_unshift)
{
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    const uint32_t len = store->m_slotCount;
    if (argc > 0)
    {
        // The sum is made in 64 bits so that it cannot wrap before the limit test. The test comes
        // before the reallocation, so a refused call leaves the array unchanged.
        const uint64_t grown = static_cast<uint64_t>(len) + static_cast<uint64_t>(argc);
        if (grown > JS_ARRAY_DENSE_LIMIT)
        {
            JS_ThrowRangeError("NoMessage");
            return;
        }
        const uint32_t count = static_cast<uint32_t>(argc);
        // Reallocation may move the block, so the store's old pointer is not used again until the
        // fields are set below. The capacity becomes exactly the new length.
        RValue* cells = static_cast<RValue*>(
            MemoryManager::ReAlloc(store->m_slots, sizeof(RValue) * static_cast<size_t>(grown), __FILE__, __LINE__));
        // Cells past the length are unset and hold nothing counted: the old ones move up bitwise.
        std::memmove(static_cast<void*>(cells + count), cells, sizeof(RValue) * len);
        for (uint32_t i = 0; i < count; i++)
        {
            // The front cells still contain the bits of values that now live higher up.
            // Constructing in place ignores those bits, while an assignment would treat them as an
            // old value to replace. With 2 elements and 3 arguments, the old ones sit at 3 and 4
            // and the new ones fill 0 to 2.
            new (&cells[i]) RValue(args[i]);
            cells[i].flags = JS_ATTR_METHOD;
        }
        store->m_slots = cells;
        store->m_slotCapacity = static_cast<uint32_t>(grown);
        store->m_slotCount = static_cast<uint32_t>(grown);
    }
    // Without arguments nothing is moved and the answer is the current length.
    SetReal(result, store->m_slotCount);
}

TK_BUILTIN(F_JS_Array_prototype_indexOf)
{
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    // A missing search argument means a search for undefined.
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    const RValue* search = argc > 0 ? &args[0] : &undefined;
    const uint32_t start = argc > 1 ? static_cast<uint32_t>(TKGI32(args, 1)) : 0;
    double found = -1;
    // found turns non-negative at the first match, which ends the loop, so the lowest matching
    // index at or after start is the answer and -1 means none.
    for (uint32_t i = start; i < store->m_slotCount && found < 0; i++)
        if (JS_StrictEquals(&store->m_slots[i], search)) found = i;
    SetReal(result, found);
}

TK_BUILTIN(F_JS_Array_prototype_lastIndexOf)
{
    TKObjectBase* store = StoreOfThis(self);
    if (store == nullptr) return;
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    const RValue* search = argc > 0 ? &args[0] : &undefined;
    const int64_t len = store->m_slotCount;
    int64_t start = argc > 1 ? TKGI32(args, 1) : len - 1;
    // A start past the end is pulled back to the last element. For an empty store start becomes
    // -1, the loop does not run and the answer is -1.
    if (start >= len) start = len - 1;
    double found = -1;
    for (int64_t i = start; i >= 0 && found < 0; i--)
        if (JS_StrictEquals(&store->m_slots[i], search)) found = static_cast<double>(i);
    SetReal(result, found);
}

TK_BUILTIN(F_JS_Array_prototype_every)
{
    // The name passed along is used only to build the error messages; the enum value selects the
    // behaviour.
    Iterate(result, self, argc, args, ITERATE_EVERY, "every");
}
TK_BUILTIN(F_JS_Array_prototype_some)
{
    Iterate(result, self, argc, args, ITERATE_SOME, "some");
}
TK_BUILTIN(F_JS_Array_prototype_forEach)
{
    Iterate(result, self, argc, args, ITERATE_FOR_EACH, "forEach");
}
TK_BUILTIN(F_JS_Array_prototype_map)
{
    Iterate(result, self, argc, args, ITERATE_MAP, "map");
}
TK_BUILTIN(F_JS_Array_prototype_filter)
{
    Iterate(result, self, argc, args, ITERATE_FILTER, "filter");
}
TK_BUILTIN(F_JS_Array_prototype_reduce)
{
    Reduce(result, self, argc, args, false, "reduce");
}
TK_BUILTIN(F_JS_Array_prototype_reduceRight)
{
    Reduce(result, self, argc, args, true, "reduceRight");
}
