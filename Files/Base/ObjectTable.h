#pragma once

class TKObjectBase;

// Every registered script object, by position. The collector's mark bitmap is indexed by these positions.
// The count and the hint are kept apart: next to each other, the compiler updates both (a call's locals taking a
// position) with one 8-byte load and store, and that load waits on the two separate 4-byte stores of the previous
// release instead of being served from them.
struct SObjectTable
{
    TKObjectBase** m_pObjects; // m_capacity entries, null where free
    int m_count;
    int m_capacity;
    int m_firstFreeHint;
};

extern SObjectTable g_ObjectTable;

// Registers the object in a free position, searched from the hint; grows the table by half when it is full.
void ObjectTable_Register(TKObjectBase* object);
// Clears the object's position and lowers the hint to it.
void ObjectTable_Unregister(TKObjectBase* object);

// Registers the object at the hint's position when that is free and the table has room (what a call's locals object
// meets: the last one freed lowered the hint to its position) and returns the position; else -1, and the caller
// registers through ObjectTable_Register.
inline int ObjectTable_TakeHint(TKObjectBase* object)
{
    const int hint = g_ObjectTable.m_firstFreeHint;
    if (g_ObjectTable.m_count >= g_ObjectTable.m_capacity || hint >= g_ObjectTable.m_capacity ||
        g_ObjectTable.m_pObjects[hint] != nullptr)
        return -1;
    g_ObjectTable.m_pObjects[hint] = object;
    g_ObjectTable.m_count++;
    // The search would start past the taken position anyway.
    g_ObjectTable.m_firstFreeHint = hint + 1;
    return hint;
}
// ObjectTable_Unregister for an object whose recorded position holds it, which is every registered object.
inline void ObjectTable_ReleasePosition(int index)
{
    g_ObjectTable.m_pObjects[index] = nullptr;
    if (index < g_ObjectTable.m_firstFreeHint) g_ObjectTable.m_firstFreeHint = index;
    g_ObjectTable.m_count--;
}
// The object at a position, or null.
TKObjectBase* ObjectTable_Get(int index);
// Moves every object, in position order, to the lowest free position (updating its index), so the objects fill the
// positions 0 to count - 1; the hint goes past them. Only between markings: the collector's bitmap is by position.
void ObjectTable_Compact();
