#pragma once

#include "Files/Base/HashMap.h"

#include <cstdint>

struct RValue;

// Variable map of an object: variable id -> cell from the variable-cell pool, walked in the order the ids were added.
// The cells sit in a dense entry array in that order; a hash index keyed by id holds each cell and its entry's
// position, so a lookup is one probe of the index. Removing an id leaves a gap in the array, so positions being walked
// stay valid. The collector squeezes the gaps out between frames (no walk is under way then); an append squeezes them
// only when they fill three quarters of a full array, and otherwise grows it.
// Every map carries a layout number, drawn from one counter for all maps whenever the map is made or an id is added,
// removed or given another cell: a layout number seen once names that map with exactly those id -> cell pairs, so a
// cell remembered with it is still the cell of its id while the map's number is the same.
class CVariableMap
{
public:
    struct Element
    {
        int k;
        RValue* v; // null: a removed entry
    };

    explicit CVariableMap(int capacity = 8);
    ~CVariableMap();
    CVariableMap(const CVariableMap&) = delete;
    CVariableMap& operator=(const CVariableMap&) = delete;

    // Entry positions to walk (gaps included), and the ids present.
    int GetCapacity() const { return m_entryCount; }
    int GetCount() const { return m_index.GetCount(); }

    // Entry i in insertion order; IsUsed is false for a gap.
    const Element& GetElement(int i) const { return m_entries[i]; }
    bool IsUsed(int i) const { return m_entries[i].v != nullptr; }

    template <typename F> void ForEach(F&& f)
    {
        for (int i = 0; i < m_entryCount; i++)
        {
            if (m_entries[i].v != nullptr) f(m_entries[i].k, m_entries[i].v);
        }
    }

    // The layout number (see above); never 0.
    uint64_t Layout() const { return m_layout; }

    // The cell of id, or null.
    RValue** Find(int id)
    {
        Slot* slot = m_index.Find(id);
        return slot != nullptr ? &slot->cell : nullptr;
    }

    // Adds id at the end, or replaces the cell of an id that is present (keeping its place).
    void Insert(int id, RValue* cell);
    // Takes id out of the map and answers its cell (null when absent); the caller owns the cell.
    RValue* Remove(int id);
    // Moves the entries over the gaps, keeping their order.
    void SqueezeGaps();

private:
    struct Slot
    {
        RValue* cell;
        int position;
    };

    void MakeRoom();
    void NewLayout() { m_layout = ++s_lastLayout; }

    static inline uint64_t s_lastLayout = 0;

    CHashMap<int, Slot> m_index;
    Element* m_entries = nullptr;
    int m_entryCount = 0;
    int m_entryCapacity = 0;
    int m_gaps = 0;
    uint64_t m_layout = 0;
};
