/*
 * Implements the script functions that test, name and convert value kinds, format numbers as text
 * and work on arrays, plus a helper that turns a function argument into a callable value. Each
 * built-in reads its arguments from args and leaves its answer in result; those that take an array
 * check its kind before touching the payload. Two-dimensional access packs row and column into one
 * index, so both forms share the same element calls. InitTypeFunctions hands the name table to the
 * registry.
 */
#include "Files/Function/Function_Type.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/RValueOperators.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Function/Function_Result.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Support/Support_DSValues.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Bit of a method's function number that names a registered built-in (its low 24 bits the index).
constexpr int32_t kBuiltinMethodBit = 1 << 24;

// The kind is fixed at compile time, so one body serves every is_ entry of the table. The match is
// exact: is_real gives 0 for an int32 or an int64, although both are numbers.
template <uint32_t kind> TK_BUILTIN(F_IsKind)
{
    Result_SetReal(result, args[0].kind == kind ? 1.0 : 0.0);
}

TK_BUILTIN(F_TypeOf)
{
    Result_SetString(result, RValue_KindName(&args[0]));
}

TK_BUILTIN(F_Real)
{
    // A real passes through as it stands; only other kinds go through the conversion.
    Result_SetReal(result, args[0].Kind() == KIND_REAL ? args[0].val : RValue_ToReal(&args[0]));
}

TK_BUILTIN(F_Bool)
{
    Result_SetBool(result, RValue_ToBool(&args[0]));
}

TK_BUILTIN(F_String)
{
    // The text block belongs to this function, so it is freed once the result has been set from
    // it.
    char* text = RValue_ToNewText(&args[0]);
    Result_SetString(result, text);
    MemoryManager::Free(text);
}

TK_BUILTIN(F_Int64)
{
    const int64_t v = RValue_ToInt64(&args[0]);
    // The 64-bit payload is written directly, because a detour through a real would round large
    // integers beyond 2 to the power 53.
    result.v64 = v;
    result.flags = 0;
    result.kind = KIND_INT64;
}

TK_BUILTIN(F_Ptr)
{
    const int64_t v = RValue_ToPtr(&args[0]);
    // Narrowing to intptr_t first matches the integer to the pointer's width; where pointers have
    // 32 bits the upper half is dropped.
    result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(v));
    result.flags = 0;
    result.kind = KIND_PTR;
}

// The widest field and the most decimals string_format prints: what its 255-character text holds. Larger requests
// are cut to these, so the work and the text stay bounded whatever a script asks for.
constexpr int64_t kStringFormatLongest = 255;

// string_format(value, total, decimals): the number right-aligned in total + decimals characters with exactly
// decimals digits after the point; a string comes back unchanged. The field and the decimals are each cut at 255
// characters; a number whose digits alone are longer is printed whole, the text sized to fit.
TK_BUILTIN(F_StringFormat)
{
    // Strings leave before the numeric arguments are read, so total and decimals have no effect on
    // them.
    if (args[0].kind == KIND_STRING)
    {
        result = args[0];
        return;
    }
    const double value = TKGR(args, 0);
    // Held in 64 bits so that adding the decimals to a total near the int32 limit cannot overflow.
    // A negative total counts as 0.
    const int64_t total = std::max<int64_t>(TKGI32(args, 1), 0);
    const int64_t decimals = std::clamp<int64_t>(TKGI32(args, 2), 0, kStringFormatLongest);
    // For value 3.14159, total 3 and decimals 2 the width is 5, and the text is 3.14 with one
    // leading space.
    const int width = static_cast<int>(std::min(total + decimals, kStringFormatLongest));
    const int digits = static_cast<int>(decimals);
    // The first call only measures: without a buffer snprintf returns the length less the
    // terminator, hence the extra character below. A negative return, its sign of failure, counts
    // as length 0.
    const int size = std::snprintf(nullptr, 0, "%*.*f", width, digits, value);
    std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%*.*f", width, digits, value);
    Result_SetString(result, text.c_str());
}

// Asks for a payload as well as the array kind, so callers may dereference pArray once this
// returns true.
bool IsArray(const RValue& v)
{
    return v.Kind() == KIND_ARRAY && v.pArray != nullptr;
}

TK_BUILTIN(F_ArrayLength1D)
{
    // A value without a first row, or one that is no array, has length 0.
    const bool has = IsArray(args[0]) && args[0].pArray->m_RowCount > 0;
    Result_SetReal(result, has ? args[0].pArray->m_pRows[0].m_Length : 0);
}

TK_BUILTIN(F_ArrayLength2D)
{
    const int row = TKGI32(args, 1);
    // The row indexes m_pRows directly, so it is checked at both ends; a row outside gives 0
    // rather than an error.
    const bool has = IsArray(args[0]) && row >= 0 && row < args[0].pArray->m_RowCount;
    Result_SetReal(result, has ? args[0].pArray->m_pRows[row].m_Length : 0);
}

TK_BUILTIN(F_ArrayHeight2D)
{
    Result_SetReal(result, argc == 1 && IsArray(args[0]) ? args[0].pArray->m_RowCount : 0);
}

// Reads element index into the result; out of range is the fatal error naming the row and column asked for.
void GetElement(RValue& result, RValue* array, int index)
{
    if (!Array_GetValue(&result, array, index))
        VM_Error("array_get :: Index [%d,%d] out of range [%d,%d]", g_ArrayErrorRow, g_ArrayErrorColumn,
                 g_ArrayErrorRowCount, g_ArrayErrorRowLength);
}

TK_BUILTIN(F_ArrayGet)
{
    // A value that is not an array leaves the result untouched and raises no error here.
    if (IsArray(args[0])) GetElement(result, &args[0], TKGI32(args, 1));
}

TK_BUILTIN(F_ArrayGet2D)
{
    // Row and column become one index: row 2 and column 3 give 2 * ARRAY_ROW_STRIDE + 3.
    if (argc == 3 && IsArray(args[0]))
        GetElement(result, &args[0], TKGI32(args, 1) * ARRAY_ROW_STRIDE + TKGI32(args, 2));
}

// What a store leaves as its result: nothing, the value just stored, or the element as it was
// before. The table pairs the pre names with Value and the post names with Previous, as ++a and
// a++ would yield.
enum class EStoreResult
{
    None,
    Value,
    Previous
};

// array_set and its relatives: argument 0 must be an array with a payload and the count must match; the store goes
// into the payload the caller's variable holds.
template <int dims, EStoreResult what> TK_BUILTIN(F_ArraySet)
{
    // The new value is the last argument, so it is args[2] in one dimension and args[3] in two.
    const int wanted = dims == 1 ? 3 : 4;
    const char* name = dims == 1 ? "array_set" : "array_set_2d";
    if (args[0].Kind() != KIND_ARRAY)
    {
        VM_Error("%s :: argument 0 is not an array", name);
        return;
    }
    if (argc != wanted || args[0].pArray == nullptr)
    {
        VM_Error("%s :: takes %d arguments", name, wanted);
        return;
    }
    const int index = dims == 1 ? TKGI32(args, 1) : TKGI32(args, 1) * ARRAY_ROW_STRIDE + TKGI32(args, 2);
    const RValue& value = args[wanted - 1];
    // The old element has to be read before the store below overwrites it. Where no element exists
    // yet, the result is left alone.
    if (what == EStoreResult::Previous)
    {
        const RValue* old = Array_GetElement(&args[0], index);
        if (old != nullptr) result = *old;
    }
    // The store writes into the array record itself: compiled callers pass bitwise copies of their variables.
    RValue holder;
    holder.pArray = args[0].pArray;
    holder.flags = 0;
    holder.kind = KIND_ARRAY;
    Array_SetElement(&holder, &value, index);
    if (what == EStoreResult::Value) result = value;
}

TK_BUILTIN(F_ArrayEquals)
{
    if (argc != 2)
    {
        VM_Error("array_equals :: takes 2 arguments");
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (args[i].Kind() != KIND_ARRAY)
        {
            VM_Error("array_equals :: argument %d is not an array", i);
            return;
        }
    // A null payload counts as zero rows, so it equals another array without rows, and the loop
    // below then does not run.
    const CValueArray* a = args[0].pArray;
    const CValueArray* b = args[1].pArray;
    const int rowsA = a != nullptr ? a->m_RowCount : 0, rowsB = b != nullptr ? b->m_RowCount : 0;
    bool equal = rowsA == rowsB;
    for (int r = 0; equal && r < rowsA; ++r)
    {
        const SValueArrayRow& ra = a->m_pRows[r];
        const SValueArrayRow& rb = b->m_pRows[r];
        // Lengths are compared first so that column c exists in both rows. The equal test in both
        // loop conditions ends the work at the first difference.
        equal = ra.m_Length == rb.m_Length;
        for (int c = 0; equal && c < ra.m_Length; ++c)
            equal = RValue_Compare(&ra.m_pCells[c], &rb.m_pCells[c], g_MathEpsilon) == 0;
    }
    Result_SetBool(result, equal);
}

TK_BUILTIN(F_ArrayCreate)
{
    const int size = TKGI32(args, 0);
    result.pArray = Array_Create(&result);
    result.flags = 0;
    result.kind = KIND_ARRAY;
    RValue zero;
    Result_SetReal(zero, 0);
    // Counting down puts the first store on the last index, 3 for size 4, so the row reaches its
    // full size at once. With a fill value the loop goes on to index 0; without one, that single
    // zero is the only store. A size of 0 or less stores nothing.
    for (int i = size - 1; i >= 0; --i)
    {
        Array_SetElement(&result, argc > 1 ? &args[1] : &zero, i);
        if (argc <= 1) break;
    }
}

TK_BUILTIN(F_ArrayCopy)
{
    if (argc != 5)
    {
        VM_Error("array_copy :: takes 5 arguments");
        return;
    }
    if (args[0].Kind() != KIND_ARRAY)
    {
        VM_Error("array_copy :: argument 0 is not an array");
        return;
    }
    if (args[2].Kind() != KIND_ARRAY)
    {
        VM_Error("array_copy :: argument 2 is not an array");
        return;
    }
    const int destIndex = TKGI32(args, 1), srcIndex = TKGI32(args, 3), length = TKGI32(args, 4);
    // Shares the destination's payload, as in array_set, so the stores reach the caller's array.
    RValue dest;
    dest.pArray = args[0].pArray;
    dest.flags = 0;
    dest.kind = KIND_ARRAY;
    if (dest.pArray == nullptr) return;
    // With source index 2, destination index 5 and length 3, element 4 goes to 7, then 3 to 6,
    // then 2 to 5. A length of 0 or less copies nothing.
    for (int n = length - 1; n >= 0; --n)
    {
        RValue* element = Array_GetElement(&args[2], srcIndex + n);
        // Where the source has no element, the matching destination element keeps what it had.
        if (element == nullptr) continue;
        RValue copy = *element; // the store may grow the row the element lives in
        Array_SetElement(&dest, &copy, destIndex + n);
        RValue_Release(&copy);
    }
}

// The number is the argument count. array_create has -1 because its fill value is optional, and
// F_ArrayCreate looks at argc to see whether one was given.
const SBuiltinEntry kTypeBuiltins[] = {
    {"is_bool", F_IsKind<KIND_BOOL>, 1, false},
    {"is_real", F_IsKind<KIND_REAL>, 1, false},
    {"is_string", F_IsKind<KIND_STRING>, 1, false},
    {"is_array", F_IsKind<KIND_ARRAY>, 1, false},
    {"is_undefined", F_IsKind<KIND_UNDEFINED>, 1, false},
    {"is_int32", F_IsKind<KIND_INT32>, 1, false},
    {"is_int64", F_IsKind<KIND_INT64>, 1, false},
    {"is_ptr", F_IsKind<KIND_PTR>, 1, false},
    {"is_vec3", F_IsKind<KIND_VEC3>, 1, false},
    {"is_vec4", F_IsKind<KIND_VEC4>, 1, false},
    {"is_matrix", F_IsKind<KIND_MATRIX>, 1, false},
    {"typeof", F_TypeOf, 1, false},
    {"real", F_Real, 1, false},
    {"bool", F_Bool, 1, false},
    {"string", F_String, 1, false},
    {"int64", F_Int64, 1, false},
    {"ptr", F_Ptr, 1, false},
    {"string_format", F_StringFormat, 3, false},
    {"array_length_1d", F_ArrayLength1D, 1, false},
    {"array_length_2d", F_ArrayLength2D, 2, false},
    {"array_height_2d", F_ArrayHeight2D, 1, false},
    {"array_get", F_ArrayGet, 2, false},
    {"array_set", F_ArraySet<1, EStoreResult::None>, 3, false},
    {"array_set_pre", F_ArraySet<1, EStoreResult::Value>, 3, false},
    {"array_set_post", F_ArraySet<1, EStoreResult::Previous>, 3, false},
    {"array_get_2D", F_ArrayGet2D, 3, false},
    {"array_set_2D", F_ArraySet<2, EStoreResult::None>, 4, false},
    {"array_set_2D_pre", F_ArraySet<2, EStoreResult::Value>, 4, false},
    {"array_set_2D_post", F_ArraySet<2, EStoreResult::Previous>, 4, false},
    {"array_equals", F_ArrayEquals, 2, false},
    {"array_create", F_ArrayCreate, -1, false},
    {"array_copy", F_ArrayCopy, 5, false},
};
} // namespace

char* RValue_ToNewText(const RValue* value)
{
    int capacity = 256;
    char* start = static_cast<char*>(TK_ALLOC(static_cast<size_t>(capacity)));
    start[0] = 0;
    char* end = start;
    // The append gets the addresses of start, end and capacity, so it can replace the block; start
    // must therefore be read again after the call.
    RValue_AppendText(&start, &end, &capacity, value);
    return start;
}

int Value_IsCallable(const RValue* value)
{
    // The kind is tested first, so JS_IsCallable is asked about objects only.
    return value->kind == KIND_OBJECT && JS_IsCallable(value) ? 1 : 0;
}

void Method_Make(RValue& result, CInstance* self, CInstance* other, RValue* target, RValue* function)
{
    if (JS_IsCallable(function))
    {
        result = *function;
        return;
    }
    const int32_t index = RValue_ToInt32(function);
    if ((index & kBuiltinMethodBit) != 0)
    {
        // The mask leaves the low 24 bits: 16777221 gives built-in 5. An index at or past the
        // registry's count makes no function.
        const int builtin = index & (kBuiltinMethodBit - 1);
        if (builtin < g_BuiltinCount)
            JS_NewNativeFunction(&result, g_pBuiltins[builtin].function, g_pBuiltins[builtin].argCount);
        return;
    }
    CScript* script = Script_FindByCodeIndex(index);
    if (script == nullptr) return;
    // Only the first instance the iterator yields is bound. If there is none, the method is still
    // made, and m_boundThis stays as the new reference came with it.
    CInstanceIterator it(RValue_ToInt32(target), self, other, false);
    CInstance* bound = it.Get();
    // Gives up what the result held before a new reference overwrites it.
    RValue_Release(&result);
    RValue_NewScriptRef(&result);
    auto* method = static_cast<CScriptRef*>(result.pObj);
    // A script without a code object is reached through its compiled entry, which the script record holds.
    method->m_pScript = script;
    if (bound != nullptr)
    {
        method->m_boundThis.pObj = Instance_AsObject(bound);
        method->m_boundThis.flags = 0;
        method->m_boundThis.kind = KIND_OBJECT;
    }
}

void InitTypeFunctions()
{
    Builtin_RegisterTable(kTypeBuiltins);
}
