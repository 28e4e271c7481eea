#pragma once

#include "Files/Base/RValue.h"

// A 2-D script array: position (row i, column j) is addressed by the single index i * 32000 + j; a 1-D array is row 0
// and rows may differ in length. The record is shared by every cell that holds it (refs); one cell, the owner, may
// write into it in place. Every other holder copies it before writing (copy-on-write).
constexpr int ARRAY_ROW_STRIDE = 32000;

struct SValueArrayRow
{
    int m_Length;
    RValue* m_pCells; // tracked block of at least m_Length cells, or null
    int m_Capacity;   // cells the block holds; 0 when it holds exactly m_Length
};

// A cleared tracked block of the memory manager.
struct CValueArray
{
    int m_Refs;
    SValueArrayRow* m_pRows; // tracked block of m_RowCount rows, or null
    RValue* m_pOwner;        // the one cell allowed to write in place; null when no cell owns the array
    int m_VisitStamp;        // cycle guard of the text conversion; never copied
    int m_RowCount;
    int m_RowCapacity; // rows the block holds; 0 when it holds exactly m_RowCount
};

// Splits an element index into row (truncating division by 32000) and column (the remainder). An index of the first
// row, the one a 1-D array's elements all have, needs no division.
inline void Array_SplitIndex(int index, int* row, int* column)
{
    if (static_cast<unsigned>(index) < static_cast<unsigned>(ARRAY_ROW_STRIDE))
    {
        *row = 0;
        *column = index;
        return;
    }
    *row = index / ARRAY_ROW_STRIDE;
    *column = index % ARRAY_ROW_STRIDE;
}

// A new empty array with one reference, owned by the given cell.
CValueArray* Array_Create(RValue* owner);

// A copy of the array with one reference and the given owner: the same rows, each element copied with the counted copy
// (nested strings and arrays are shared). The source loses the reference the copying cell held.
CValueArray* Array_Copy(CValueArray* source, RValue* newOwner);

// Makes the cell ready to have an element written through it and returns the array to write into:
// - a cell without an array (or with a null record) is released and receives a new empty array it owns;
// - a cell that is not the owner of an array other cells also hold receives a private copy;
// - otherwise (the owner, or the only holder) the write goes into the shared record in place.
CValueArray* Array_PrepareWrite(RValue* cell);

// The array branch of RValue_Free: drops the cell's reference, clears the owner when it is this cell, and frees the
// record with every element when this was the last reference.
void Array_Release(RValue* cell);
