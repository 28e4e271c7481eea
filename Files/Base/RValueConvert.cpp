/*
 * Converts script values to numbers, pointers, booleans, hashes and text by switching on their
 * kind. The number, pointer and boolean converters read an array through its first element,
 * recursing while that is itself an array, and answer zero or false after reporting an unset cell
 * or unsupported kind through VM_Error. RValue_AppendText writes into a caller's buffer described
 * by start, end and capacity, which is replaced by a larger block when it is full. Arrays make it
 * recursive, and the static stamps below stop one that contains itself from printing forever.
 */
#include "Files/Base/RValueConvert.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/Crc32.h"
#include "Files/Support/MemoryManager.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* RValue_KindName(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
            return "number";
        case KIND_STRING:
            return "string";
        case KIND_ARRAY:
            return "array";
        case KIND_PTR:
            return "ptr";
        case KIND_VEC3:
            return "vec3";
        case KIND_UNDEFINED:
            return "undefined";
        case KIND_OBJECT:
            // The hook is asked only about a real object; a null reference reads as "object".
            return (value->pObj != nullptr && CoreHooks().JS_IsMethod(value->pObj)) ? "method" : "object";
        case KIND_INT32:
            return "int32";
        case KIND_VEC4:
            return "vec4";
        case KIND_MATRIX:
            return "vec44";
        case KIND_INT64:
            return "int64";
        case KIND_ACCESSOR:
            return "accessor";
        case KIND_NULL:
            return "null";
        case KIND_BOOL:
            return "bool";
        case KIND_ITERATOR:
            return "iterator";
        default:
            return "unknown";
    }
}

// Converting an out-of-range double to an integer is undefined in C++, hence the test first. It is
// negated so that NaN, which fails both comparisons, takes the INT64_MIN branch. As a double,
// -2^63 - 1.0 rounds to -2^63, so -2^63 itself also takes that branch, with the same result.
int64_t Real_ToInt64(double value)
{
    // 2^63 is exactly representable; everything from it up (and NaN) is out of range.
    if (!(value > -9223372036854775808.0 - 1.0 && value < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(value);
}

int32_t Real_ToInt32(double value)
{
    // The bounds lie outside the int32 range because the cast drops the fraction: 2147483647.9
    // gives 2147483647 and -2147483648.5 gives -2147483648. Beyond them, as with 3000000000.0, and
    // for NaN the answer is INT32_MIN.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t Real_ClampToInt32(double value)
{
    // Large values stop at the top here: 3000000000.0 gives INT32_MAX, where Real_ToInt32 gives
    // INT32_MIN. NaN fails this first test and gives INT32_MIN.
    if (!(value > -2147483649.0)) return INT32_MIN;
    return value < 2147483648.0 ? static_cast<int32_t>(value) : INT32_MAX;
}

// The text of a string value, or null when it has no record or no text (it then converts like undefined).
static const char* RValue_StringText(const RValue* value)
{
    return value->pString != nullptr ? value->pString->m_pText : nullptr;
}

// The element [0][0] an array converts through; null only when the element cannot be had.
static RValue* RValue_ArrayFirst(RValue* value)
{
    return Array_GetElementForWrite(value, 0);
}

double RValue_ToReal(RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return value->val;
        case KIND_STRING:
        {
            const char* text = RValue_StringText(value);
            // atof reads a leading number and ignores the rest: "12abc" gives 12 and "abc" gives
            // 0.
            return text != nullptr ? std::atof(text) : 0.0;
        }
        case KIND_UNDEFINED:
            return 0.0;
        case KIND_INT32:
            return static_cast<double>(value->v32);
        case KIND_INT64:
            return static_cast<double>(value->v64);
        case KIND_ARRAY:
        {
            RValue* first = RValue_ArrayFirst(value);
            return first != nullptr ? RValue_ToReal(first) : 0.0;
        }
        case KIND_UNSET:
            CoreHooks().VM_Error("REAL argument is unset");
            return 0.0;
        // Pointers, objects and null are among the kinds that have no real value and raise the
        // error.
        default:
            CoreHooks().VM_Error("REAL argument incorrect type %d", static_cast<int>(value->Kind()));
            return 0.0;
    }
}

int64_t RValue_ToPtr(RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return Real_ToInt64(value->val);
        case KIND_STRING:
        {
            const char* text = RValue_StringText(value);
            // The text is read as hexadecimal with or without a prefix: "ff" and "0xff" both give
            // 255.
            return text != nullptr ? static_cast<int64_t>(std::strtoull(text, nullptr, 16)) : 0;
        }
        case KIND_UNDEFINED:
            return 0;
        case KIND_PTR:
        case KIND_INT64:
        case KIND_OBJECT:
            // The union shares these bytes with ptr and pObj, so for a pointer or an object the
            // address itself is the answer.
            return value->v64;
        case KIND_INT32:
            return value->v32;
        case KIND_ARRAY:
        {
            RValue* first = RValue_ArrayFirst(value);
            return first != nullptr ? RValue_ToPtr(first) : 0;
        }
        case KIND_UNSET:
            CoreHooks().VM_Error("PTR argument is unset");
            return 0;
        default:
            CoreHooks().VM_Error("PTR argument incorrect type %d", static_cast<int>(value->Kind()));
            return 0;
    }
}

// The integer conversions share their rules; the 32-bit one truncates reals to 32 bits and keeps the low 32 bits of
// the rest.
static int64_t RValue_ToWhole(RValue* value, bool thirtyTwo, const char* unsetMessage, const char* typeMessage)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            // The range is chosen here, before any narrowing: the real 3000000000.0 gives
            // INT32_MIN in the 32-bit form and 3000000000 in the other.
            return thirtyTwo ? Real_ToInt32(value->val) : Real_ToInt64(value->val);
        case KIND_STRING:
        {
            const char* text = RValue_StringText(value);
            // Decimal digits only, up to the first other character: "12.9" gives 12 and "0x10"
            // gives 0.
            return text != nullptr ? static_cast<int64_t>(std::strtoll(text, nullptr, 10)) : 0;
        }
        case KIND_UNDEFINED:
            return 0;
        case KIND_PTR:
        case KIND_INT64:
            return value->v64;
        case KIND_INT32:
            return value->v32;
        case KIND_ARRAY:
        {
            RValue* first = RValue_ArrayFirst(value);
            return first != nullptr ? RValue_ToWhole(first, thirtyTwo, unsetMessage, typeMessage) : 0;
        }
        case KIND_UNSET:
            CoreHooks().VM_Error("%s", unsetMessage);
            return 0;
        default:
            // The type message is itself the format and must hold exactly one %d, while the unset
            // message goes through "%s" and is printed as it stands.
            CoreHooks().VM_Error(typeMessage, static_cast<int>(value->Kind()));
            return 0;
    }
}

int64_t RValue_ToInt64(RValue* value)
{
    return RValue_ToWhole(value, false, "I64 argument is unset", "I64 argument incorrect type %d");
}

int32_t RValue_ToInt32(RValue* value)
{
    // The cast keeps the low 32 bits of what was not a real: the int64 4294967301 becomes 5, while
    // the real 4294967301.0 has already become INT32_MIN.
    return static_cast<int32_t>(RValue_ToWhole(value, true, "I32 argument is unset", "I32 argument incorrect type %d"));
}

bool RValue_ToBool(RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            // 0.5 and everything below it, negatives included, is false. The negated test makes
            // NaN true, whereas the plain comparison for strings below makes a text that parses as
            // NaN false.
            return !(value->val <= 0.5);
        case KIND_STRING:
        {
            const char* text = RValue_StringText(value);
            // The text must start with a number above 0.5, so "1" is true while "true" parses as 0
            // and is false.
            return text != nullptr && std::atof(text) > 0.5;
        }
        case KIND_UNDEFINED:
            return false;
        case KIND_PTR:
            return static_cast<int32_t>(value->v64) > 0;
        case KIND_INT32:
            return value->v32 > 0;
        case KIND_INT64:
            return value->v64 > 0;
        case KIND_ARRAY:
        {
            RValue* first = RValue_ArrayFirst(value);
            return first != nullptr && RValue_ToBool(first);
        }
        case KIND_UNSET:
            CoreHooks().VM_Error("bool argument is unset");
            return false;
        default:
            CoreHooks().VM_Error("bool argument incorrect type %d", static_cast<int>(value->Kind()));
            return false;
    }
}

uint32_t RValue_ToHash(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
            // The fraction is dropped, so 1.2 and 1.9 both hash to 1; equal hashes do not prove
            // equal values.
            return static_cast<uint32_t>(Real_ToInt32(value->val));
        case KIND_STRING:
        {
            const char* text = RValue_StringText(value);
            return text != nullptr ? CRC32_String(text) : 0;
        }
        case KIND_ARRAY:
            // An array hashes by the address of its rows and not by its elements, unlike a string,
            // which hashes by its text.
            return value->pArray != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value->pArray->m_pRows))
                                            : 0;
        case KIND_UNDEFINED:
            return 0;
        case KIND_UNSET:
            CoreHooks().VM_Error("HASH argument is unset");
            return static_cast<uint32_t>(value->v64);
        default:
            // Takes the low 32 bits of the payload. A bool is stored as a double and 1.0 has zeros
            // there, so true and false both hash to 0.
            return static_cast<uint32_t>(value->v64);
    }
}

// Text-form visit stamps: every call is counted and the outermost call of a pass sets the pass stamp. An array
// being printed carries a stamp not below the pass stamp; it gets its old stamp back when done, so a payload shared by
// two siblings prints in full in each while one that contains itself prints as empty braces where it recurs.
static int s_TextCallCount = 0;
// Nesting depth of RValue_AppendText; 0 means that the next call is an outermost one and starts a
// new pass.
static int s_TextDepth = 0;
static int s_TextPassStamp = 0;

static void Text_Append(char** start, char** end, int* capacity, const char* text, size_t length)
{
    // Without a buffer, the end pointer is not read and nothing counts as used.
    size_t used = *start != nullptr ? static_cast<size_t>(*end - *start) : 0;
    size_t needed = used + length + 1;
    if (*start == nullptr || needed > static_cast<size_t>(*capacity))
    {
        // Doubles the capacity unless that is too little. With capacity 16, 14 bytes used and 30
        // to add, needed is 45 with the terminator; 32 does not reach it, so the block gets 46
        // bytes.
        size_t grown = static_cast<size_t>(*capacity) * 2;
        if (grown < needed + 1) grown = needed + 1;
        char* block = static_cast<char*>(TK_ALLOC(grown));
        if (*start != nullptr) std::memcpy(block, *start, used);
        // The old block goes before the new text is copied in, so text must not point into the
        // buffer. It also has to be a block that TK_FREE accepts, and callers must read *start
        // again after an append.
        TK_FREE(*start);
        *start = block;
        *capacity = static_cast<int>(grown);
    }
    std::memcpy(*start + used, text, length);
    *end = *start + used + length;
    **end = '\0';
}

static void Text_Append(char** start, char** end, int* capacity, const char* text)
{
    Text_Append(start, end, capacity, text, std::strlen(text));
}

static void Text_AppendArray(char** start, char** end, int* capacity, CValueArray* array)
{
    Text_Append(start, end, capacity, "{ ");
    // Say the pass stamp is 10 and the array's is 0: it prints and carries at least 10 meanwhile.
    // If it turns up again inside itself, 10 is not below 10, so only "{ " and " }" are written
    // there.
    if (array != nullptr && array->m_VisitStamp < s_TextPassStamp)
    {
        int previousStamp = array->m_VisitStamp;
        array->m_VisitStamp = s_TextCallCount;
        for (int row = 0; row < array->m_RowCount; ++row)
        {
            const SValueArrayRow& r = array->m_pRows[row];
            Text_Append(start, end, capacity, "{ ");
            for (int column = 0; column < r.m_Length; ++column)
            {
                if (column > 0) Text_Append(start, end, capacity, ",");
                RValue_AppendText(start, end, capacity, &r.m_pCells[column]);
            }
            // The separator follows the last row as well: one row holding 1 and 2 prints as "{ {
            // 1,2 },  }".
            Text_Append(start, end, capacity, " }, ");
        }
        array->m_VisitStamp = previousStamp;
    }
    Text_Append(start, end, capacity, " }");
}

// An object's text is whatever its "toString" returns. Without a callable one, or when the result
// is not a string, nothing is appended.
static void Text_AppendObject(char** start, char** end, int* capacity, TKObjectBase* object)
{
    if (object == nullptr)
    {
        Text_Append(start, end, capacity, "null");
        return;
    }
    RValue method;
    CoreHooks().JS_GetProperty(object, &method, "toString");
    if (CoreHooks().JS_IsCallable(&method))
    {
        RValue result;
        // Starting as undefined, the result adds no text if the call leaves it untouched.
        result.kind = KIND_UNDEFINED;
        CoreHooks().JS_CallValue(object, &result, &method, 0, nullptr);
        if (result.Kind() == KIND_STRING && RValue_StringText(&result) != nullptr)
            Text_Append(start, end, capacity, RValue_StringText(&result));
        // Released only after the append, because the text belongs to the string record that the
        // result holds.
        RValue_Release(&result);
    }
    RValue_Release(&method);
}

void RValue_AppendText(char** start, char** end, int* capacity, const RValue* value)
{
    ++s_TextCallCount;
    if (s_TextDepth == 0) s_TextPassStamp = s_TextCallCount;
    ++s_TextDepth;

    char number[64];
    switch (value->Kind())
    {
        case KIND_REAL:
        {
            double v = value->val;
            int64_t whole = Real_ToInt64(v);
            // A real without a fraction prints as an integer, 3.0 as "3", and others get two
            // decimals, 2.5 as "2.50". Reals beyond the int64 range fail the comparison and take
            // the decimal form; NaN prints the INT64_MIN that Real_ToInt64 gave.
            if (std::isnan(v) || static_cast<double>(whole) == v)
                std::snprintf(number, sizeof(number), "%" PRId64, whole);
            else
                std::snprintf(number, sizeof(number), "%.2f", v);
            Text_Append(start, end, capacity, number);
            break;
        }
        case KIND_STRING:
            if (RValue_StringText(value) != nullptr) Text_Append(start, end, capacity, RValue_StringText(value));
            break;
        case KIND_ARRAY:
            Text_AppendArray(start, end, capacity, value->pArray);
            break;
        case KIND_PTR:
            std::snprintf(number, sizeof(number), "%p", value->ptr);
            Text_Append(start, end, capacity, number);
            break;
        case KIND_UNDEFINED:
            Text_Append(start, end, capacity, "undefined");
            break;
        case KIND_OBJECT:
            Text_AppendObject(start, end, capacity, value->pObj);
            break;
        case KIND_INT32:
            std::snprintf(number, sizeof(number), "%d", value->v32);
            Text_Append(start, end, capacity, number);
            break;
        case KIND_INT64:
            std::snprintf(number, sizeof(number), "%" PRId64, value->v64);
            Text_Append(start, end, capacity, number);
            break;
        case KIND_BOOL:
            Text_Append(start, end, capacity, value->val != 0.0 ? "1" : "0");
            break;
        case KIND_UNSET:
            CoreHooks().VM_Error("STRING argument is unset");
            break;
        // Null, accessor, iterator, vector and matrix values add nothing, so a buffer that came in
        // as null is still null afterwards.
        default:
            break;
    }
    // Every case must break to this line. A return inside the switch would leave the depth above
    // 0, and later outermost calls would no longer set a new pass stamp.
    --s_TextDepth;
}
