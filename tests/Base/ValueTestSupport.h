#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

// Cells and element stores for the value tests. The element store follows the ownership rules (copy-on-write through
// Array_PrepareWrite) and grows the rows as the array element writer does.
inline RValue Real(double value)
{
    RValue v;
    v.kind = KIND_REAL;
    v.val = value;
    return v;
}

inline void SetElement(RValue* cell, int row, int column, const RValue& value)
{
    CValueArray* array = Array_PrepareWrite(cell);
    ASSERT_NE(array, nullptr);
    if (row >= array->m_RowCount)
    {
        array->m_pRows = static_cast<SValueArrayRow*>(TK_REALLOC(array->m_pRows, sizeof(SValueArrayRow) * (row + 1)));
        array->m_RowCount = row + 1;
    }
    SValueArrayRow& r = array->m_pRows[row];
    if (column >= r.m_Length)
    {
        r.m_pCells = static_cast<RValue*>(TK_REALLOC(r.m_pCells, sizeof(RValue) * (column + 1)));
        r.m_Length = column + 1; // new cells are cleared: real 0
    }
    r.m_pCells[column] = value;
}

inline RValue* Element(const RValue& cell, int row, int column)
{
    if (cell.Kind() != KIND_ARRAY || cell.pArray == nullptr) return nullptr;
    CValueArray* array = cell.pArray;
    if (row >= array->m_RowCount || column >= array->m_pRows[row].m_Length) return nullptr;
    return &array->m_pRows[row].m_pCells[column];
}

class ValueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        m_HeapBlocks = MemoryManager::HeapBlockCount();
    }
    // Every test must leave the heap as it found it: all values released.
    void TearDown() override { EXPECT_EQ(MemoryManager::HeapBlockCount(), m_HeapBlocks); }

private:
    int m_HeapBlocks = 0;
};
