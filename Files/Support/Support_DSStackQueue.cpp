/*
 * Implements a last-in-first-out and a first-in-first-out container over the same kind of growing
 * slot array. Taking an element out moves an index and leaves the value in its slot, where it
 * stays until something overwrites or releases it. Both text readers check the header before they
 * drop the current content, so a rejected header changes nothing.
 */
#include "Files/Support/Support_DSStackQueue.h"

#include "Files/Base/Stream.h"
#include "Files/Support/Support_DSSlots.h"
#include "Files/Support/Support_DSText.h"
#include "Files/Support/Support_DSValues.h"

#include <new>

namespace
{

constexpr int SLOT_GROWTH = 16;
// A queue compacts once more than this many slots have been consumed and they are at least half of the used range.
constexpr int QUEUE_COMPACT_AFTER = 15;

void SetUndefined(RValue* result)
{
    RValue_Release(result);
}

} // namespace

CDS_Stack::~CDS_Stack()
{
    DSSlots_Free(&m_pSlots, m_capacity);
}

void CDS_Stack::Push(const RValue* value)
{
    if (m_count >= m_capacity)
    {
        // The new size follows from the count and is not doubled: a push onto 16 full slots makes
        // 32.
        DSSlots_Grow(&m_pSlots, m_capacity, m_count + SLOT_GROWTH);
        m_capacity = m_count + SLOT_GROWTH;
    }
    DS_StoreValue(&m_pSlots[m_count], value);
    ++m_count;
}

RValue* CDS_Stack::PopSlot()
{
    if (m_count == 0) return nullptr;
    --m_count;
    // The slot still belongs to the stack: its value lasts until the next push overwrites it or
    // the array is replaced.
    return &m_pSlots[m_count];
}

void CDS_Stack::Pop(RValue* result)
{
    RValue* slot = PopSlot();
    if (slot == nullptr)
        SetUndefined(result);
    else
        *result = *slot;
}

void CDS_Stack::Clear()
{
    DSSlots_Free(&m_pSlots, m_capacity);
    m_count = 0;
    m_capacity = 0;
}

void CDS_Stack::Copy(const CDS_Stack* source)
{
    if (source == this) return;
    // Sized by the source's capacity, not its count, so popped slots are copied too. The call
    // needs this stack's old capacity, so m_capacity may change only afterwards.
    DSSlots_CopyInto(&m_pSlots, m_capacity, source->m_pSlots, source->m_capacity);
    m_count = source->m_count;
    m_capacity = source->m_capacity;
}

char* CDS_Stack::Write() const
{
    return DSText_WriteCounted(DS_TEXT_STACK, m_pSlots, m_count);
}

bool CDS_Stack::Read(const char* text, bool legacy)
{
    CStream stream(0);
    int mode = 0;
    int32_t count = DSText_OpenCounted(text, DS_TEXT_STACK, legacy, &stream, &mode);
    if (count < 0) return false;
    Clear();
    m_pSlots = DSSlots_New(count);
    m_capacity = count;
    m_count = count;
    DSText_ReadRecords(&stream, m_pSlots, count, mode);
    return true;
}

CDS_Queue::~CDS_Queue()
{
    DSSlots_Free(&m_pSlots, m_capacity);
}

void CDS_Queue::Enqueue(const RValue* value)
{
    if (m_tail >= m_capacity)
    {
        DSSlots_Grow(&m_pSlots, m_capacity, m_tail + SLOT_GROWTH);
        m_capacity = m_tail + SLOT_GROWTH;
    }
    DS_StoreValue(&m_pSlots[m_tail], value);
    ++m_tail;
}

void CDS_Queue::Dequeue(RValue* result)
{
    const int h = m_head;
    const int t = m_tail;
    if (h == t)
    {
        SetUndefined(result);
        return;
    }
    m_head = h + 1;
    // With h = 16 and t = 33, the 16 elements in slots 17 to 32 move to slots 0 to 15, giving head
    // 0 and tail 16. Because h is at least t / 2, the moves end below slot h, so the dequeued
    // value is still there for the final copy.
    if (h > QUEUE_COMPACT_AFTER && h >= t / 2)
    {
        for (int i = 0; i <= t - h - 2; ++i)
            DS_StoreValue(&m_pSlots[i], &m_pSlots[h + 1 + i]);
        m_tail = t - h - 1;
        m_head = 0;
    }
    *result = m_pSlots[h];
}

void CDS_Queue::Clear()
{
    m_tail = 0;
    m_head = 0;
    DSSlots_Release(m_pSlots, m_capacity);
    m_capacity = 0;
}

void CDS_Queue::Copy(const CDS_Queue* source)
{
    if (source == this) return;
    DSSlots_CopyInto(&m_pSlots, m_capacity, source->m_pSlots, source->m_capacity);
    m_tail = source->m_tail;
    m_head = source->m_head;
    m_capacity = source->m_capacity;
}

char* CDS_Queue::Write() const
{
    CStream stream(0);
    stream.WriteInteger(DS_TEXT_QUEUE);
    stream.WriteInteger(m_tail);
    stream.WriteInteger(m_head);
    stream.WriteInteger(m_capacity);
    // Every slot is written, consumed and spare ones included, so the stored head and tail are
    // still valid positions when Read rebuilds the array.
    for (int i = 0; i < m_capacity; ++i)
        WriteValue(&stream, &m_pSlots[i]);
    return DSText_FromStream(&stream);
}

bool CDS_Queue::Read(const char* text, bool legacy)
{
    CStream stream(0);
    if (!DSText_ToStream(text, &stream)) return false;
    int mode = DSText_RecordMode(&stream, DS_TEXT_QUEUE, legacy);
    if (mode < 0) return false;
    int32_t tail = stream.ReadInteger();
    int32_t head = stream.ReadInteger();
    int32_t capacity = DSText_ReadCount(&stream);
    // Ensures 0 <= head <= tail <= capacity, which Enqueue and Dequeue need to stay inside the
    // array.
    if (capacity < 0 || head < 0 || head > tail || tail > capacity) return false;
    DSSlots_Free(&m_pSlots, m_capacity);
    m_pSlots = DSSlots_New(capacity);
    m_capacity = capacity;
    m_tail = tail;
    m_head = head;
    DSText_ReadRecords(&stream, m_pSlots, capacity, mode);
    return true;
}
