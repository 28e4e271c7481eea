/*
 * Compares, copies, serialises and combines script values for the containers. A record is a kind
 * word followed by a payload whose form depends on that kind, so WriteValue and the current mode
 * of ReadValue must agree case by case. Arrays nest: WriteArray and ReadArray call back into the
 * value functions for their cells. Counts and lengths from a stream are checked against the bytes
 * left before memory is allocated for them. RValue_Compare goes through pairs of kinds from top to
 * bottom, and the first match decides.
 */
#include "Files/Support/Support_DSValues.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/Stream.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// RValue_Compare does not read this itself; the tolerance reaches it as an argument.
double g_DsEpsilon = 1e-8;

namespace
{

bool IsRealOrBool(uint32_t kind)
{
    return kind == KIND_REAL || kind == KIND_BOOL;
}

// With an epsilon of 1e-8, a difference of 5e-9 gives 0 and one of 0.5 gives 1. A NaN difference,
// such as infinity minus infinity, also gives 0, because the test is false for it.
int SignOf(double d, double epsilon)
{
    if (std::fabs(d) > epsilon) return d < 0 ? -1 : 1;
    return 0;
}

int CompareInt32(int32_t a, int32_t b)
{
    if (a == b) return 0;
    int32_t d = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    return d < 0 ? -1 : 1;
}

int CompareInt64(int64_t a, int64_t b)
{
    if (a == b) return 0;
    int64_t d = static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    return d < 0 ? -1 : 1;
}

int64_t IntegerOf(const RValue* v)
{
    return v->Kind() == KIND_INT32 ? v->v32 : v->v64;
}

int CompareStrings(const RValue* first, const RValue* second)
{
    // A value without a string object gives 1 even against another such value, whereas an object
    // without text equals an empty string.
    if (first->pString == nullptr || second->pString == nullptr) return 1;
    const char* a = first->pString->m_pText;
    const char* b = second->pString->m_pText;
    if (a == nullptr && b == nullptr) return 0;
    if (a == nullptr) return *b == 0 ? 0 : 1;
    if (b == nullptr) return *a == 0 ? 0 : 1;
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The bytes still unread; a count that needs more than one 4-byte field per element cannot be in the stream.
int64_t Remaining(const CStream* stream)
{
    int64_t rest = stream->m_size - stream->m_position;
    return rest > 0 ? rest : 0;
}

// A string field: int32 length, then that many bytes (as many as the stream still holds).
std::string ReadStringField(CStream* stream)
{
    int32_t length = stream->ReadInteger();
    std::string text;
    if (length <= 0) return text;
    // A length of 1000 with 6 bytes left reads 6, so a wrong length cannot force a large
    // allocation.
    int64_t n = std::min<int64_t>(length, Remaining(stream));
    text.resize(static_cast<size_t>(n));
    stream->Read(text.data(), n);
    // A text ends at its first zero byte, as the script string made of it does.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Overwrites the payload without releasing it, so a slot that may hold a string or an array has to
// be released first.
void MakeReal(RValue* slot, double value)
{
    slot->val = value;
    slot->flags = 0;
    slot->kind = KIND_REAL;
}

void WriteArray(CStream* stream, const CValueArray* array)
{
    // A null array is stored as zero rows, which ReadArray turns into an empty array, not a null
    // one.
    if (array == nullptr)
    {
        stream->WriteInteger(0);
        return;
    }
    stream->WriteInteger(array->m_RowCount);
    for (int r = 0; r < array->m_RowCount; ++r)
    {
        const SValueArrayRow& row = array->m_pRows[r];
        stream->WriteInteger(row.m_Length);
        for (int i = 0; i < row.m_Length; ++i)
            WriteValue(stream, &row.m_pCells[i]);
    }
}

// Reads an array record into the slot (already undefined); rows and elements in the given mode. A row or element
// count that the rest of the stream cannot hold ends the array there.
void ReadArray(RValue* slot, CStream* stream, int mode)
{
    // The array is attached to the slot before its rows are read, so the early return below leaves
    // the slot holding an empty array.
    CValueArray* array = Array_Create(slot);
    slot->pArray = array;
    slot->kind = KIND_ARRAY;
    int32_t rows = stream->ReadInteger();
    // Each row takes at least its 4-byte length word, so 20 bytes left allow at most 5 rows.
    if (rows <= 0 || rows > Remaining(stream) / 4) return;
    array->m_pRows = static_cast<SValueArrayRow*>(TK_ALLOC_CLEAR(sizeof(SValueArrayRow) * static_cast<size_t>(rows)));
    array->m_RowCount = rows;
    for (int r = 0; r < rows; ++r)
    {
        int32_t n = stream->ReadInteger();
        // The zeroed row stays empty, and reading goes on with the length of the next row.
        if (n <= 0 || n > Remaining(stream) / 4) continue;
        SValueArrayRow& row = array->m_pRows[r];
        row.m_pCells = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(n)));
        row.m_Length = n;
        for (int i = 0; i < n; ++i)
            ReadValue(&row.m_pCells[i], stream, mode);
    }
}

double NumberOf(RValue* value)
{
    return value->Kind() == KIND_REAL ? value->val : RValue_ToReal(value);
}

} // namespace

int RValue_Compare(const RValue* first, const RValue* second, double epsilon)
{
    const uint32_t a = first->Kind();
    const uint32_t b = second->Kind();
    if (IsRealOrBool(a) && IsRealOrBool(b)) return SignOf(first->val - second->val, epsilon);
    if ((a == KIND_REAL && b == KIND_INT32) || (a == KIND_INT32 && b == KIND_REAL))
    {
        // Both sides are narrowed to float before the subtraction: the real 2.5 against the int32
        // 2 gives d = 0.5 and so 1.
        float fa = a == KIND_REAL ? static_cast<float>(first->val) : static_cast<float>(first->v32);
        float fb = b == KIND_REAL ? static_cast<float>(second->val) : static_cast<float>(second->v32);
        float d = fa - fb;
        return SignOf(static_cast<double>(d), epsilon);
    }
    // Against an int64 the real is converted to an integer first, so the tolerance plays no part.
    if (IsRealOrBool(a) && b == KIND_INT64) return CompareInt64(Real_ToInt64(first->val), second->v64);
    if (a == KIND_INT64 && IsRealOrBool(b)) return CompareInt64(first->v64, Real_ToInt64(second->val));
    if (a == KIND_INT32 && b == KIND_INT32) return CompareInt32(first->v32, second->v32);
    if (a == KIND_INT32 && b == KIND_BOOL) return CompareInt32(first->v32, Real_ToInt32(second->val));
    if (a == KIND_BOOL && b == KIND_INT32) return CompareInt32(Real_ToInt32(first->val), second->v32);
    if ((a == KIND_INT32 || a == KIND_INT64) && b == KIND_INT64) return CompareInt64(IntegerOf(first), second->v64);
    if (a == KIND_INT64 && b == KIND_INT32) return CompareInt64(first->v64, second->v32);
    if (a == KIND_STRING && b == KIND_STRING) return CompareStrings(first, second);
    // Arrays are equal only when they are the same object; their cells are not looked at.
    if (a == KIND_ARRAY && b == KIND_ARRAY) return first->pArray == second->pArray && first->pArray != nullptr ? 0 : 1;
    if (a == KIND_PTR && b == KIND_PTR)
    {
        auto pa = reinterpret_cast<uintptr_t>(first->ptr);
        auto pb = reinterpret_cast<uintptr_t>(second->ptr);
        if (pa == pb) return 0;
        return pa < pb ? 1 : -1;
    }
    if (a == KIND_UNDEFINED && b == KIND_UNDEFINED) return 0;
    // Pairs of kinds not matched above end here: the real 3 against a string gives -1, and the
    // string against 3 gives 1.
    return a == KIND_REAL ? -1 : 1;
}

void DS_StoreValue(RValue* slot, const RValue* value)
{
    *slot = *value;
}

void DS_CopyOut(RValue* result, const RValue* stored)
{
    *result = *stored;
    // Clears only the top two bits: the kind word 0x80000005 becomes 0x00000005.
    result->kind &= ~DS_MARKS;
}

void WriteValue(CStream* stream, const RValue* value)
{
    const uint32_t kind = value->kind;
    stream->WriteInteger(static_cast<int32_t>(kind));
    switch (kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            stream->WriteReal(value->val);
            break;
        case KIND_STRING:
            stream->WriteString(value->pString != nullptr ? value->pString->m_pText : nullptr);
            break;
        case KIND_ARRAY:
            WriteArray(stream, value->pArray);
            break;
        case KIND_PTR:
        case KIND_INT64:
            stream->WriteInteger64(value->v64);
            break;
        case KIND_INT32:
            stream->WriteInteger(value->v32);
            break;
        case KIND_UNDEFINED:
            break;
        default:
            // Only the kind word has been written at this point. ReadValue likewise takes no
            // payload for an unsupported kind, so the records that follow stay aligned.
            DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int32_t>(kind));
            break;
    }
}

void ReadValue(RValue* slot, CStream* stream, int mode)
{
    // Has to come before the kind word is overwritten, since the old kind tells what the slot must
    // let go of.
    RValue_Release(slot);
    const uint32_t kind = static_cast<uint32_t>(stream->ReadInteger());
    slot->kind = kind;
    if (mode == DS_RECORD_LEGACY)
    {
        // A legacy record carries both a real and a string field whatever its kind. Both must be
        // read, or the next record would start in the wrong place; the kind then decides which one
        // is kept, and everything but a string becomes a real.
        double real = stream->ReadReal();
        std::string text = ReadStringField(stream);
        if (kind == KIND_STRING)
            RValue_CreateString(slot, text.c_str());
        else
            MakeReal(slot, real);
        return;
    }
    if (mode == DS_RECORD_V1)
    {
        // Older records carried only reals, strings and arrays; any other kind keeps its word with a zero payload.
        if (kind == KIND_REAL)
            slot->val = stream->ReadReal();
        else if (kind == KIND_STRING)
            RValue_CreateString(slot, ReadStringField(stream).c_str());
        else if (kind == KIND_ARRAY)
            ReadArray(slot, stream, mode);
        return;
    }
    switch (kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            slot->val = stream->ReadReal();
            break;
        case KIND_STRING:
            RValue_CreateString(slot, ReadStringField(stream).c_str());
            break;
        case KIND_ARRAY:
            ReadArray(slot, stream, mode);
            break;
        case KIND_PTR:
        case KIND_INT64:
            slot->v64 = stream->ReadInteger64();
            break;
        case KIND_INT32:
            slot->v32 = stream->ReadInteger();
            break;
        case KIND_UNDEFINED:
            break;
        default:
            DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int32_t>(kind));
            // Replaces the word set above, so that the slot does not keep a kind whose payload was
            // never read.
            slot->kind = KIND_UNDEFINED;
            break;
    }
}

void DS_GridCellOp(int operation, RValue* cell, RValue* value)
{
    const bool cellText = cell->kind == KIND_STRING;
    const bool valueText = value->kind == KIND_STRING;
    switch (operation)
    {
        case DS_CELL_SET:
            DS_StoreValue(cell, value);
            break;
        case DS_CELL_ADD:
            if (cellText && valueText)
            {
                // The text is joined in a separate buffer because a points into the string that
                // RValue_SetString is about to replace. At most 1023 bytes are kept; a longer
                // result is cut.
                char joined[1024] = {};
                const char* a =
                    cell->pString != nullptr && cell->pString->m_pText != nullptr ? cell->pString->m_pText : "";
                const char* b =
                    value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "";
                std::snprintf(joined, sizeof(joined), "%s%s", a, b);
                RValue_SetString(cell, joined);
            }
            else if (!cellText && !valueText)
            {
                // Both numbers are read before the release, which would otherwise destroy the
                // cell's own operand.
                double sum = NumberOf(cell) + NumberOf(value);
                RValue_Release(cell);
                MakeReal(cell, sum);
            }
            else
            {
                // Text and numbers are not combined: adding 5 to a cell that holds "a" makes the
                // cell 5.
                DS_StoreValue(cell, value);
            }
            break;
        case DS_CELL_MULTIPLY:
            // With text on either side the cell stays as it is.
            if (!cellText && !valueText)
            {
                double product = NumberOf(cell) * NumberOf(value);
                RValue_Release(cell);
                MakeReal(cell, product);
            }
            break;
        default:
            break;
    }
}
