// Element access of array values: reads and writes by a single 2-D index (row * 32000 + column) with growth,
// copy-on-write through Array_PrepareWrite, and the out-of-range state the interpreter words its message from.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"

#include <cstdint>
#include <cstring>

// Index meaning "the whole variable, not an element".
constexpr int ARRAY_NO_INDEX = INT32_MIN;

// Set by a read or write out of range (the interpreter clears it): the row and column asked for, the array's row
// count and the length of that row (-1 when the row does not exist).
extern bool g_bArrayError;
extern int g_ArrayErrorRow;
extern int g_ArrayErrorColumn;
extern int g_ArrayErrorRowCount;
extern int g_ArrayErrorRowLength;

// Reads element [index] of the variable (or the whole variable for ARRAY_NO_INDEX) into result. Out of range: the
// error state is set, result becomes real 0 and the answer is false.
bool Array_GetValue(RValue* result, RValue* variable, int index);
// Stores value into element [index] of the variable, making it an array (or a private copy) first; ARRAY_NO_INDEX
// assigns the whole variable.
void Array_SetValue(RValue* variable, const RValue* value, int index);
// The element store on a variable that already holds an array it may write: rows and the row grow as needed (new
// cells read as real 0); a negative row or column sets the error state and stores nothing.
void Array_SetElement(RValue* variable, const RValue* value, int index);
// The element cell for reading, or null when the value is no array or the element is out of range.
RValue* Array_GetElement(RValue* value, int index);
// The element cell for writing, creating the array, a private copy, rows and cells as needed; null for a negative row
// or column.
RValue* Array_GetElementForWrite(RValue* value, int index);

// Array_SetValue of a 16-byte real, 64-bit integer or bool value into element index of a variable that holds an array
// it may write in place, done inline when the element's row exists and the element does and holds nothing counted, or
// is the next one of the row within the row's block; false, with nothing done, in every other case.
inline bool Array_SetPlainFast(RValue* variable, const void* value, int index)
{
    if (index < 0 || variable->Kind() != KIND_ARRAY || variable->pArray == nullptr) return false;
    CValueArray* array = variable->pArray;
    if (array->m_pOwner != variable && array->m_Refs != 1) return false;
    int row, column;
    Array_SplitIndex(index, &row, &column);
    if (row >= array->m_RowCount) return false;
    SValueArrayRow& cells = array->m_pRows[row];
    if (cells.m_pCells == nullptr) return false;
    if (column < cells.m_Length)
    {
        if (RValue_IsCountedKind(cells.m_pCells[column].kind)) return false;
    }
    else if (column != cells.m_Length || column >= cells.m_Capacity)
        return false;
    else
        cells.m_Length = column + 1;
    std::memcpy(static_cast<void*>(&cells.m_pCells[column]), value, sizeof(RValue));
    return true;
}
