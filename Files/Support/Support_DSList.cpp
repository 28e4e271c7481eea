/*
 * Keeps an ordered array of script values that grows on demand, with m_count slots in use out of
 * m_capacity. Insert, Delete, Sort and Shuffle move values as raw bytes, so they must not leave
 * two slots holding one reference. Clear also destroys the containers that marked elements name,
 * and the destructor runs it before freeing the array. Write and Read turn the used slots into
 * text and back.
 */
#include "Files/Support/Support_DSList.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/Stream.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Random.h"
#include "Files/Support/Support_DSSlots.h"
#include "Files/Support/Support_DSText.h"
#include "Files/Support/Support_DSValues.h"
#include "Platform/Mutex.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int SLOT_GROWTH = 16;

void SwapSlots(RValue* a, RValue* b)
{
    alignas(RValue) unsigned char held[sizeof(RValue)];
    std::memcpy(held, static_cast<void*>(a), sizeof(RValue));
    std::memcpy(static_cast<void*>(a), static_cast<void*>(b), sizeof(RValue));
    std::memcpy(static_cast<void*>(b), held, sizeof(RValue));
}

} // namespace

void DS_DestroyMarked(RValue* slot)
{
    if ((slot->kind & DS_MARKS) == 0) return;
    // The conversion works on a copy with the mark bits removed, so the id reads as a plain number
    // and the slot keeps its marks for the caller to strip.
    RValue number = *slot;
    number.kind &= ~DS_MARKS;
    int32_t id = RValue_ToInt32(&number);
    if ((slot->kind & DS_MARK_MAP) != 0)
        DS_DestroyNestedMap(id);
    else
        DS_DestroyNestedList(id);
}

CDS_List::~CDS_List()
{
    Clear();
    DSSlots_Free(&m_pSlots, m_capacity);
}

void CDS_List::Add(const RValue* value)
{
    if (m_count >= m_capacity)
    {
        // One eighth, but at least 16 slots: capacity 0 becomes 16 and 800 becomes 900.
        int grow = std::max(SLOT_GROWTH, m_capacity / 8);
        DSSlots_Grow(&m_pSlots, m_capacity, m_capacity + grow);
        m_capacity += grow;
    }
    DS_StoreValue(&m_pSlots[m_count], value);
    ++m_count;
}

void CDS_List::Insert(int position, const RValue* value)
{
    if (position < 0 || position > m_count) return;
    if (m_count >= m_capacity)
    {
        DSSlots_Grow(&m_pSlots, m_capacity, m_count + SLOT_GROWTH);
        m_capacity = m_count + SLOT_GROWTH;
    }
    std::memmove(static_cast<void*>(&m_pSlots[position + 1]), &m_pSlots[position],
                 sizeof(RValue) * static_cast<size_t>(m_count - position));
    // The slot's bytes moved up: it holds nothing now.
    new (&m_pSlots[position]) RValue(*value);
    ++m_count;
}

void CDS_List::Replace(int position, const RValue* value)
{
    if (position < 0 || position >= m_count) return;
    DS_StoreValue(&m_pSlots[position], value);
}

void CDS_List::Delete(int position)
{
    if (position < 0 || position >= m_count) return;
    RValue_Release(&m_pSlots[position]);
    std::memmove(static_cast<void*>(&m_pSlots[position]), &m_pSlots[position + 1],
                 sizeof(RValue) * static_cast<size_t>(m_count - position - 1));
    // When later elements moved down, this slot still repeats the bytes of the one before it.
    // Resetting it to real 0 keeps that reference from being released twice.
    RValue* last = &m_pSlots[m_count - 1];
    last->v64 = 0;
    last->flags = 0;
    last->kind = KIND_REAL;
    --m_count;
}

bool CDS_List::Set(int position, const RValue* value, RValue* previous)
{
    if (position < 0) return false;
    if (position >= m_count)
    {
        // Position 20 in an empty list gives m_count 21 and capacity 37.
        m_count = position + 1;
        if (m_count >= m_capacity)
        {
            DSSlots_Grow(&m_pSlots, m_capacity, m_count + SLOT_GROWTH);
            m_capacity = m_count + SLOT_GROWTH;
        }
    }
    if (previous != nullptr) *previous = m_pSlots[position];
    DS_StoreValue(&m_pSlots[position], value);
    return true;
}

int CDS_List::FindIndex(const RValue* value) const
{
    for (int i = 0; i < m_count; ++i)
        if (RValue_Compare(&m_pSlots[i], value, g_DsEpsilon) == 0) return i;
    return -1;
}

void CDS_List::Sort(bool ascending)
{
    for (int i = 1; i < m_count; ++i)
    {
        for (int k = i; k > 0; --k)
        {
            // An equal pair stops the walk when ascending but is swapped when descending, so equal
            // elements keep their order in the first case and end up reversed in the second.
            bool greater = RValue_Compare(&m_pSlots[k - 1], &m_pSlots[k], g_DsEpsilon) > 0;
            if (greater != ascending) break;
            SwapSlots(&m_pSlots[k - 1], &m_pSlots[k]);
        }
    }
}

void CDS_List::Shuffle()
{
    const int n = m_count;
    if (n < 1) return;
    for (int round = 0; round < 8 * n; ++round)
    {
        int a = Random_Int(n);
        int b = Random_Int(n);
        if (a != b && a >= 0 && a < n && b >= 0 && b < n) SwapSlots(&m_pSlots[a], &m_pSlots[b]);
    }
}

void CDS_List::Clear()
{
    if (m_clearing) return;
    CMutexHold lock(DS_GetMutex());
    // Destroying an element's container can lead back to this list; the flag makes that inner
    // Clear return at once. The mutex must let the same thread lock it again, because nested
    // containers are cleared inside this loop.
    m_clearing = true;
    for (int i = 0; i < m_count; ++i)
    {
        DS_DestroyMarked(&m_pSlots[i]);
        m_pSlots[i].kind &= ~DS_MARKS;
        RValue_Release(&m_pSlots[i]);
    }
    m_count = 0;
    m_clearing = false;
}

void CDS_List::Copy(const CDS_List* source)
{
    if (source == this) return;
    DSSlots_CopyInto(&m_pSlots, m_capacity, source->m_pSlots, source->m_capacity);
    m_count = source->m_count;
    m_capacity = source->m_capacity;
}

char* CDS_List::Write() const
{
    return DSText_WriteCounted(DS_TEXT_LIST, m_pSlots, m_count);
}

bool CDS_List::Read(const char* text, bool legacy)
{
    CStream stream(0);
    int mode = 0;
    int32_t count = DSText_OpenCounted(text, DS_TEXT_LIST, legacy, &stream, &mode);
    if (count < 0) return false;
    // The old content goes only once the text's header and count were accepted; a refused text
    // leaves the list as it was.
    Clear();
    DSSlots_Free(&m_pSlots, m_capacity);
    m_pSlots = DSSlots_New(count);
    m_capacity = count;
    m_count = count;
    DSText_ReadRecords(&stream, m_pSlots, count, mode);
    return true;
}
