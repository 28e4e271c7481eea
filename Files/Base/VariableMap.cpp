/*
 * Keeps an insertion-ordered entry array and a hash index in step. Insert and Remove update both
 * and draw a new layout number, while squeezing and growing leave the pairs, and so the number,
 * unchanged.
 */
#include "Files/Base/VariableMap.h"

#include <cstring>

CVariableMap::CVariableMap(int capacity) : m_index(capacity)
{
    m_entryCapacity = capacity > 1 ? capacity / 2 : 1;
    m_entries = static_cast<Element*>(HashMap_AllocCells(sizeof(Element) * m_entryCapacity));
    NewLayout();
}

CVariableMap::~CVariableMap()
{
    HashMap_FreeCells(m_entries);
}

void CVariableMap::Insert(int id, RValue* cell)
{
    NewLayout();
    if (Slot* slot = m_index.Find(id))
    {
        slot->cell = cell;
        m_entries[slot->position].v = cell;
        return;
    }
    if (m_entryCount == m_entryCapacity) MakeRoom();
    m_entries[m_entryCount] = Element{id, cell};
    m_index.Insert(id, Slot{cell, m_entryCount});
    m_entryCount++;
}

RValue* CVariableMap::Remove(int id)
{
    Slot* slot = m_index.Find(id);
    if (slot == nullptr) return nullptr;
    NewLayout();
    RValue* cell = slot->cell;
    const int position = slot->position;
    m_index.Delete(id);
    // The last entry can simply be cut off, since no later positions depend on it; elsewhere a gap
    // keeps them valid.
    if (position == m_entryCount - 1)
    {
        m_entryCount--;
    }
    else
    {
        m_entries[position].v = nullptr;
        m_gaps++;
    }
    return cell;
}

void CVariableMap::SqueezeGaps()
{
    if (m_gaps == 0) return;
    int kept = 0;
    for (int i = 0; i < m_entryCount; i++)
    {
        if (m_entries[i].v == nullptr) continue;
        m_entries[kept] = m_entries[i];
        // The index stores positions, so each moved entry's slot has to follow it.
        m_index.Find(m_entries[kept].k)->position = kept;
        kept++;
    }
    m_entryCount = kept;
    m_gaps = 0;
}

void CVariableMap::MakeRoom()
{
    // Runs on a full array: with capacity 8, 6 gaps (24 >= 24) are squeezed out, while 5 gaps make
    // it grow to 16.
    if (m_gaps * 4 >= m_entryCapacity * 3)
    {
        SqueezeGaps();
        return;
    }
    auto* grown = static_cast<Element*>(HashMap_AllocCells(sizeof(Element) * m_entryCapacity * 2));
    std::memcpy(static_cast<void*>(grown), m_entries, sizeof(Element) * m_entryCount);
    HashMap_FreeCells(m_entries);
    m_entries = grown;
    m_entryCapacity *= 2;
}
