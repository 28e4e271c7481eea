/*
 * Creates, copies and frees the shared array records behind copy-on-write. A writer calls
 * Array_PrepareWrite, which decides between a new array, a private copy through Array_Copy and the
 * shared record itself. The reference count and the owner pointer together drive that choice, so
 * copying and releasing have to update both.
 */
#include "Files/Base/ValueArray.h"

#include "Files/Support/MemoryManager.h"

#include <new>

CValueArray* Array_Create(RValue* owner)
{
    auto* array = static_cast<CValueArray*>(TK_ALLOC_CLEAR(sizeof(CValueArray)));
    if (array == nullptr) return nullptr;
    array->m_Refs = 1;
    array->m_pOwner = owner;
    return array;
}

CValueArray* Array_Copy(CValueArray* source, RValue* newOwner)
{
    CValueArray* copy = Array_Create(newOwner);
    if (copy == nullptr) return nullptr;
    if (source->m_RowCount > 0)
    {
        copy->m_pRows = static_cast<SValueArrayRow*>(TK_ALLOC_CLEAR(sizeof(SValueArrayRow) * source->m_RowCount));
        if (copy->m_pRows == nullptr)
        {
            MemoryManager::Free(copy);
            return nullptr;
        }
        copy->m_RowCount = source->m_RowCount;
        for (int r = 0; r < source->m_RowCount; ++r)
        {
            const SValueArrayRow& from = source->m_pRows[r];
            if (from.m_Length <= 0 || from.m_pCells == nullptr) continue;
            auto* cells = static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * from.m_Length));
            if (cells == nullptr) continue;
            // The block is not cleared, so the cells are constructed in place instead of being
            // assigned over garbage.
            for (int c = 0; c < from.m_Length; ++c)
                new (&cells[c]) RValue(from.m_pCells[c]);
            copy->m_pRows[r] = {from.m_Length, cells, 0};
        }
    }
    // Drop the reference the copying cell held; it must no longer count as the source's owner either.
    if (source->m_pOwner == newOwner) source->m_pOwner = nullptr;
    // The temporary cell gives up one reference. Its address is not the owner's, so the release
    // would not clear the owner by itself.
    RValue held;
    held.kind = KIND_ARRAY;
    held.pArray = source;
    RValue_Free(&held);
    return copy;
}

CValueArray* Array_PrepareWrite(RValue* cell)
{
    if (cell->Kind() != KIND_ARRAY || cell->pArray == nullptr)
    {
        RValue_Release(cell);
        cell->pArray = Array_Create(cell);
        cell->kind = KIND_ARRAY;
        return cell->pArray;
    }
    CValueArray* array = cell->pArray;
    // An owner writes in place even with 3 references, and so does a sole holder that is not the
    // owner. A non-owner with 2 references gets a copy, and the source drops to 1.
    if (array->m_pOwner != cell && array->m_Refs != 1)
    {
        CValueArray* copy = Array_Copy(array, cell);
        if (copy == nullptr) return nullptr;
        // Array_Copy has already dropped the old reference, so the pointer is replaced without a
        // release.
        cell->pArray = copy;
    }
    return cell->pArray;
}

void Array_Release(RValue* cell)
{
    CValueArray* array = cell->pArray;
    if (array == nullptr) return;
    // Held while the elements are freed; a nested array comes back here through RValue_Free, so
    // the lock must allow re-entry.
    RefCount_Lock();
    int before = array->m_Refs--;
    if (array->m_pOwner == cell) array->m_pOwner = nullptr;
    if (before > 1)
    {
        RefCount_Unlock();
        return;
    }
    for (int r = 0; r < array->m_RowCount; ++r)
    {
        SValueArrayRow& row = array->m_pRows[r];
        // The cells are freed with the row: only what a counted one holds is released (a plain number has nothing).
        for (int c = 0; c < row.m_Length; ++c)
            if (RValue_IsCountedKind(row.m_pCells[c].kind)) RValue_Free(&row.m_pCells[c]);
        MemoryManager::Free(row.m_pCells);
        row.m_pCells = nullptr;
    }
    MemoryManager::Free(array->m_pRows);
    array->m_pRows = nullptr;
    MemoryManager::Free(array);
    cell->pArray = nullptr;
    RefCount_Unlock();
}
