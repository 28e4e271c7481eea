/*
 * Implements a priority queue as two unsorted parallel arrays, where slot i of one holds a value
 * and slot i of the other its priority. Adding appends at the end, while finding a value or an
 * extreme priority scans the live slots. Removal fills the hole with the last element, so storage
 * order is not insertion order. Every change must treat both arrays alike, or values and
 * priorities lose their pairing.
 */
#include "Files/Support/Support_DSPriority.h"

#include "Files/Base/Stream.h"
#include "Files/Support/Support_DSSlots.h"
#include "Files/Support/Support_DSText.h"
#include "Files/Support/Support_DSValues.h"

#include <cstring>

namespace
{
constexpr int SLOT_GROWTH = 16;
}

CDS_Priority::~CDS_Priority()
{
    Clear();
}

// Grows both arrays together when either is full: the first Add makes room for 16 elements, the
// 17th for 32. The old capacities are passed to DSSlots_Grow, so they are updated only afterwards.
void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    if (m_count >= m_valueCapacity || m_count >= m_priorityCapacity)
    {
        DSSlots_Grow(&m_pValues, m_valueCapacity, m_count + SLOT_GROWTH);
        DSSlots_Grow(&m_pPriorities, m_priorityCapacity, m_count + SLOT_GROWTH);
        m_valueCapacity = m_count + SLOT_GROWTH;
        m_priorityCapacity = m_count + SLOT_GROWTH;
    }
    DS_StoreValue(&m_pValues[m_count], value);
    DS_StoreValue(&m_pPriorities[m_count], priority);
    ++m_count;
}

// Returns the first match within g_DsEpsilon, so with duplicate values the change and delete calls
// affect only the one stored earliest.
int CDS_Priority::FindValue(const RValue* value) const
{
    for (int i = 0; i < m_count; ++i)
        if (RValue_Compare(&m_pValues[i], value, g_DsEpsilon) == 0) return i;
    return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority)
{
    int i = FindValue(value);
    if (i >= 0) DS_StoreValue(&m_pPriorities[i], priority);
}

// Removing A from [A, B, C] leaves [C, B]. An unknown value changes nothing.
void CDS_Priority::DeleteValue(const RValue* value)
{
    int i = FindValue(value);
    if (i < 0) return;
    const int last = m_count - 1;
    // The last slots keep their own references as stale copies.
    DS_StoreValue(&m_pValues[i], &m_pValues[last]);
    DS_StoreValue(&m_pPriorities[i], &m_pPriorities[last]);
    --m_count;
}

// A sign of 1 finds the greatest priority and -1 the smallest. The comparison is strict, so ties
// go to the lowest index: priorities 5, 9, 9 give 1 for the greatest and 0 for the smallest.
int CDS_Priority::Extreme(int sign) const
{
    if (m_count == 0) return -1;
    int m = 0;
    for (int i = 1; i < m_count; ++i)
        if (RValue_Compare(&m_pPriorities[i], &m_pPriorities[m], g_DsEpsilon) * sign > 0) m = i;
    return m;
}

// The result is released first, so it must hold a valid value on entry. An empty queue gives the
// real 0.
void CDS_Priority::DeleteExtreme(int sign, RValue* result)
{
    RValue_Release(result);
    result->kind = KIND_REAL;
    result->val = 0;
    int m = Extreme(sign);
    if (m < 0) return;
    *result = m_pValues[m];
    // Released only after the result has taken the value, since the slot may hold the last
    // reference.
    RValue_Release(&m_pValues[m]);
    RValue_Release(&m_pPriorities[m]);
    const int last = m_count - 1;
    // The last element moves into the hole as raw slots; its old slots then own nothing.
    if (m != last)
    {
        std::memcpy(static_cast<void*>(&m_pValues[m]), &m_pValues[last], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_pPriorities[m]), &m_pPriorities[last], sizeof(RValue));
        // Without the new kind, a later store or free on these slots would release the moved
        // references a second time.
        m_pValues[last].kind = KIND_REAL;
        m_pPriorities[last].kind = KIND_REAL;
    }
    --m_count;
}

// Frees the arrays as well as the elements, so the next Add allocates again.
void CDS_Priority::Clear()
{
    m_count = 0;
    DSSlots_Free(&m_pValues, m_valueCapacity);
    DSSlots_Free(&m_pPriorities, m_priorityCapacity);
    m_valueCapacity = 0;
    m_priorityCapacity = 0;
}

// Copies whole capacities, stale slots included. The old capacities describe the existing arrays,
// so they are replaced last.
void CDS_Priority::Copy(const CDS_Priority* source)
{
    if (source == this) return;
    DSSlots_CopyInto(&m_pValues, m_valueCapacity, source->m_pValues, source->m_valueCapacity);
    DSSlots_CopyInto(&m_pPriorities, m_priorityCapacity, source->m_pPriorities, source->m_priorityCapacity);
    m_count = source->m_count;
    m_valueCapacity = source->m_valueCapacity;
    m_priorityCapacity = source->m_priorityCapacity;
}

// Priorities are written before values, and Read depends on that order.
char* CDS_Priority::Write() const
{
    CStream stream(0);
    stream.WriteInteger(DS_TEXT_PRIORITY);
    stream.WriteInteger(m_count);
    for (int i = 0; i < m_count; ++i)
        WriteValue(&stream, &m_pPriorities[i]);
    for (int i = 0; i < m_count; ++i)
        WriteValue(&stream, &m_pValues[i]);
    return DSText_FromStream(&stream);
}

// The header is checked before Clear, so a rejected text leaves the queue as it was.
bool CDS_Priority::Read(const char* text, bool legacy)
{
    CStream stream(0);
    int mode = 0;
    int32_t count = DSText_OpenCounted(text, DS_TEXT_PRIORITY, legacy, &stream, &mode);
    if (count < 0) return false;
    Clear();
    m_pPriorities = DSSlots_New(count);
    m_priorityCapacity = count;
    DSText_ReadRecords(&stream, m_pPriorities, count, mode);
    m_pValues = DSSlots_New(count);
    m_valueCapacity = count;
    DSText_ReadRecords(&stream, m_pValues, count, mode);
    m_count = count;
    return true;
}
