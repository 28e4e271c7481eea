/*
 * Saves a script value to a buffer as a kind number followed by its payload, and rebuilds it from
 * there. Arrays recurse: a row count, then for each row a length and its cells as complete values.
 * The two functions must agree on the order and width of every item, since nothing in the data
 * marks where an item starts. The reader checks each count against the bytes left before
 * allocating, and a failure in a nested value ends the whole read.
 */
#include "Files/Buffer/RValueBuffer.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include <new>

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer)
{
    // Bits outside the mask are left out of the saved number, and the switch compares the bare
    // kind.
    const uint32_t kind = value->kind & KIND_MASK;
    Buffer_WriteS32(buffer, static_cast<int32_t>(kind));
    switch (kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            Buffer_WriteF64(buffer, value->val);
            break;
        case KIND_STRING:
        {
            // A string without text is written as an empty text so that the items after it stay in place.
            const char* text = value->pString != nullptr ? value->pString->m_pText : nullptr;
            buffer->WriteString(text != nullptr ? text : "");
            break;
        }
        case KIND_ARRAY:
        {
            const CValueArray* array = value->pArray;
            // A null array is saved as 0 rows and comes back as an empty array.
            const int rows = array != nullptr ? array->m_RowCount : 0;
            Buffer_WriteS32(buffer, rows);
            for (int r = 0; r < rows; ++r)
            {
                const SValueArrayRow& row = array->m_pRows[r];
                // A row without cells is saved with length 0 whatever its m_Length says, so the
                // reader expects no cells.
                const int length = row.m_pCells != nullptr ? row.m_Length : 0;
                Buffer_WriteS32(buffer, length);
                for (int c = 0; c < length; ++c)
                    RValue_WriteToBuffer(&row.m_pCells[c], buffer);
            }
            break;
        }
        case KIND_PTR:
        case KIND_INT64:
            Buffer_WriteU64(buffer, static_cast<uint64_t>(value->v64));
            break;
        case KIND_INT32:
            Buffer_WriteS32(buffer, value->v32);
            break;
        // Other kinds are saved as their number alone; the reader likewise takes no payload for
        // them.
        default:
            break;
    }
}

namespace
{
// Every item takes at least 4 bytes (its kind or its length), so a count beyond a quarter of the remaining bytes
// cannot have been written.
bool CountFits(int32_t count, IBuffer* buffer)
{
    // With 40 bytes left the limit is 10. Negative counts are refused as well, before they are
    // cast to size_t for an allocation.
    return count >= 0 && count <= Buffer_Remaining(buffer) / 4;
}

// On false the value remains an array holding what was read so far, which the caller still has to
// release.
bool ReadArray(RValue* value, IBuffer* buffer)
{
    value->kind = KIND_ARRAY;
    value->pArray = Array_Create(value);
    const int32_t rows = Buffer_ReadS32(buffer);
    if (!CountFits(rows, buffer)) return false;
    if (rows == 0) return true;
    CValueArray* array = value->pArray;
    // The cleared rows have no cells and length 0, so the array is consistent even if reading
    // stops before they are filled.
    array->m_pRows = static_cast<SValueArrayRow*>(TK_ALLOC_CLEAR(sizeof(SValueArrayRow) * static_cast<size_t>(rows)));
    array->m_RowCount = rows;
    for (int32_t r = 0; r < rows; ++r)
    {
        const int32_t length = Buffer_ReadS32(buffer);
        if (!CountFits(length, buffer)) return false;
        if (length == 0) continue;
        auto* cells = static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * static_cast<size_t>(length)));
        // The memory is raw, and reading may stop halfway, so every cell is constructed before the
        // first one is read.
        for (int32_t c = 0; c < length; ++c)
            new (&cells[c]) RValue();
        // The cells are attached before they are filled, so that after a failed nested read they
        // still belong to the array.
        array->m_pRows[r] = {length, cells, 0};
        for (int32_t c = 0; c < length; ++c)
            if (!RValue_ReadFromBuffer(&cells[c], buffer)) return false;
    }
    return true;
}
} // namespace

// Overwrites the value without releasing it, so it must not own anything on entry. False comes
// from starting at the end of the buffer or from a refused array count, at any depth.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer)
{
    if (Buffer_AtEnd(buffer))
    {
        value->kind = KIND_UNDEFINED;
        value->v64 = 0;
        value->flags = 0;
        return false;
    }
    const uint32_t kind = static_cast<uint32_t>(Buffer_ReadS32(buffer)) & KIND_MASK;
    value->flags = 0;
    // Kinds that read no payload below keep this zero.
    value->v64 = 0;
    value->kind = kind;
    switch (kind)
    {
        case KIND_REAL:
        case KIND_BOOL:
            value->val = Buffer_ReadF64(buffer);
            return true;
        case KIND_STRING:
        {
            char* text = buffer->ReadString();
            // ReadString gives null when no text could be read; the value then becomes an empty
            // string. The copy belongs to this function and is freed next.
            RValue_CreateString(value, text != nullptr ? text : "");
            MemoryManager::Free(text);
            return true;
        }
        case KIND_ARRAY:
            return ReadArray(value, buffer);
        case KIND_PTR:
        case KIND_INT64:
            value->v64 = static_cast<int64_t>(Buffer_ReadU64(buffer));
            return true;
        case KIND_INT32:
            value->v32 = Buffer_ReadS32(buffer);
            return true;
        case KIND_VEC3:
        case KIND_OBJECT:
        case KIND_ACCESSOR:
            // Counted and object kinds have no payload in the saved form; a null payload would be followed by the
            // collector and the release, so they come back undefined.
            value->kind = KIND_UNDEFINED;
            return true;
        default:
            return true;
    }
}
