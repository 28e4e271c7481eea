// The ds_list container: a growable array of script values that owns the maps and lists its marked elements name.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CDS_List
{
public:
    CDS_List() = default;
    // Clears the list (destroying marked nested containers) and frees the array.
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int Size() const { return m_count; }
    void Add(const RValue* value);
    RValue* GetItem(int position) { return position >= 0 && position < m_count ? &m_pSlots[position] : nullptr; }
    void Insert(int position, const RValue* value);
    void Replace(int position, const RValue* value);
    void Delete(int position);
    // Stores at a position, growing the list when needed; false for a negative position. previous (when given)
    // receives the slot's old value first.
    bool Set(int position, const RValue* value, RValue* previous);
    // The first position whose element compares equal, or -1.
    int FindIndex(const RValue* value) const;
    void Sort(bool ascending);
    void Shuffle();
    // Empties the list: marked elements destroy the map or list they name, every value is released.
    void Clear();
    void Copy(const CDS_List* source);
    char* Write() const;
    bool Read(const char* text, bool legacy);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_pSlots = nullptr;
    // Set while the list is being cleared, so that an ownership cycle never destroys it from inside its own clear.
    bool m_clearing = false;
};

// Destroys the marked container a slot names, when it is live and not already being cleared; the pools supply these
// (the container is taken out of its pool before it is cleared).
void DS_DestroyNestedMap(int32_t id);
void DS_DestroyNestedList(int32_t id);
// Destroys what a marked slot names (nothing for an unmarked slot).
void DS_DestroyMarked(RValue* slot);
