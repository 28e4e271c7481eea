#pragma once

class TKObjectBase;

// Every registered script object, by position. The collector's mark bitmap is indexed by these positions.
struct SObjectTable
{
    TKObjectBase** m_pObjects; // m_capacity entries, null where free
    int m_capacity;
    int m_count;
    int m_firstFreeHint;
};

extern SObjectTable g_ObjectTable;

// Registers the object in a free position, searched from the hint; grows the table by half when it is full.
void ObjectTable_Register(TKObjectBase* object);
// Clears the object's position and lowers the hint to it.
void ObjectTable_Unregister(TKObjectBase* object);
// The object at a position, or null.
TKObjectBase* ObjectTable_Get(int index);
