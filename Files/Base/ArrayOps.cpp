#include "Files/Base/ArrayOps.h"

#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

bool g_bArrayError = false;
int g_ArrayErrorRow = 0;
int g_ArrayErrorColumn = 0;
int g_ArrayErrorRowCount = 0;
int g_ArrayErrorRowLength = -1;

static void Array_SetError(const CValueArray* array, int row, int column)
{
    g_bArrayError = true;
    g_ArrayErrorRow = row;
    g_ArrayErrorColumn = column;
    g_ArrayErrorRowCount = array != nullptr ? array->m_RowCount : 0;
    g_ArrayErrorRowLength =
        (array != nullptr && row >= 0 && row < array->m_RowCount) ? array->m_pRows[row].m_Length : -1;
}

static void Array_MakeReal(RValue* cell, double value)
{
    cell->val = value;
    cell->flags = 0;
    cell->kind = KIND_REAL;
}

// Room for at least `needed` items in a block that holds `capacity`: at least double, so that filling an array one
// element at a time costs amortised constant time.
static int GrownCapacity(int capacity, int needed)
{
    const int doubled = capacity > 0x3FFFFFFF ? needed : capacity * 2;
    return doubled > needed ? doubled : needed;
}

// Grows the array so that (row, column) exists; new rows are empty and new cells real 0. Room beyond the rows and
// cells in use is left unwritten until it is reached.
static RValue* Array_Reach(CValueArray* array, int row, int column)
{
    if (row >= array->m_RowCount)
    {
        const int capacity = array->m_RowCapacity > array->m_RowCount ? array->m_RowCapacity : array->m_RowCount;
        if (row >= capacity)
        {
            const int grown = GrownCapacity(capacity, row + 1);
            TK_GROW(array->m_pRows, sizeof(SValueArrayRow) * static_cast<size_t>(grown));
            array->m_RowCapacity = grown;
        }
        for (int r = array->m_RowCount; r <= row; ++r)
            array->m_pRows[r] = {0, nullptr, 0};
        array->m_RowCount = row + 1;
    }
    SValueArrayRow& r = array->m_pRows[row];
    if (column >= r.m_Length)
    {
        const int capacity = r.m_pCells == nullptr ? 0 : (r.m_Capacity > r.m_Length ? r.m_Capacity : r.m_Length);
        if (column >= capacity)
        {
            const int grown = GrownCapacity(capacity, column + 1);
            TK_GROW(r.m_pCells, sizeof(RValue) * static_cast<size_t>(grown));
            r.m_Capacity = grown;
        }
        for (int c = r.m_Length; c <= column; ++c)
            Array_MakeReal(&r.m_pCells[c], 0.0);
        r.m_Length = column + 1;
    }
    return &r.m_pCells[column];
}

bool Array_GetValue(RValue* result, RValue* variable, int index)
{
    if (index == ARRAY_NO_INDEX)
    {
        *result = *variable;
        return true;
    }
    if (variable->Kind() != KIND_ARRAY)
    {
        CoreHooks().VM_Error("trying to index a variable which is not an array");
        *result = *variable;
        return true;
    }
    int row, column;
    Array_SplitIndex(index, &row, &column);
    CValueArray* array = variable->pArray;
    if (array != nullptr)
    {
        if (array->m_pOwner == nullptr) array->m_pOwner = variable;
        if (row >= 0 && row < array->m_RowCount && column >= 0 && column < array->m_pRows[row].m_Length)
        {
            *result = array->m_pRows[row].m_pCells[column];
            return true;
        }
    }
    Array_SetError(array, row, column);
    RValue_Release(result);
    Array_MakeReal(result, 0.0);
    return false;
}

// A stack copy of value holding its own reference (no ownership taken), so the value stays valid while the array it
// may live in is copied, grown or released.
static void Value_Borrow(RValue* borrowed, const RValue* value)
{
    std::memcpy(static_cast<void*>(borrowed), value, sizeof(RValue));
    if (value->Kind() == KIND_STRING && value->pString != nullptr) value->pString->AddRef();
    if (value->Kind() == KIND_ARRAY && value->pArray != nullptr) ++value->pArray->m_Refs;
}

static void Value_Unborrow(RValue* borrowed)
{
    borrowed->flags &= ~RVALUE_FLAG_OWNS_POINTER; // the pointee stays with its owner
    if (RValue_IsCountedKind(borrowed->kind)) RValue_Free(borrowed);
}

void Array_SetElement(RValue* variable, const RValue* value, int index)
{
    int row, column;
    Array_SplitIndex(index, &row, &column);
    CValueArray* array = variable->pArray;
    if (row < 0 || column < 0)
    {
        Array_SetError(array, row, column);
        return;
    }
    MemoryManager::PushTag("Array Set Value");
    RValue borrowed;
    Value_Borrow(&borrowed, value);
    RValue* cell = Array_Reach(array, row, column);
    *cell = borrowed;
    Value_Unborrow(&borrowed);
    MemoryManager::PopTag();
}

void Array_SetValue(RValue* variable, const RValue* value, int index)
{
    if (index == ARRAY_NO_INDEX)
    {
        // An array without owner is owned by the cell it was given in; the variable then shares it.
        if (value->Kind() == KIND_ARRAY && value->pArray != nullptr && value->pArray->m_pOwner == nullptr)
            value->pArray->m_pOwner = const_cast<RValue*>(value);
        *variable = *value;
        return;
    }
    RValue borrowed;
    Value_Borrow(&borrowed, value);
    Array_PrepareWrite(variable);
    Array_SetElement(variable, &borrowed, index);
    Value_Unborrow(&borrowed);
}

RValue* Array_GetElement(RValue* value, int index)
{
    if (value->Kind() == KIND_UNSET)
    {
        CoreHooks().VM_Error("ARRAY argument is unset");
        return nullptr;
    }
    if (value->Kind() != KIND_ARRAY || value->pArray == nullptr) return nullptr;
    int row, column;
    Array_SplitIndex(index, &row, &column);
    CValueArray* array = value->pArray;
    if (row < 0 || row >= array->m_RowCount || column < 0 || column >= array->m_pRows[row].m_Length) return nullptr;
    return &array->m_pRows[row].m_pCells[column];
}

RValue* Array_GetElementForWrite(RValue* value, int index)
{
    CValueArray* array = Array_PrepareWrite(value);
    int row, column;
    Array_SplitIndex(index, &row, &column);
    if (row < 0 || column < 0) return nullptr;
    return Array_Reach(array, row, column);
}
