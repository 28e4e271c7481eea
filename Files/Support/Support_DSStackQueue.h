// The ds_stack and ds_queue containers.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CStream;

// A stack: slots 0 .. count - 1, the top at count - 1. Slots left by pops keep their values until overwritten.
class CDS_Stack
{
public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue* value);
    // A copy of the former top into result (undefined when empty).
    void Pop(RValue* result);
    // The slot that held the top before the pop, or null when empty.
    RValue* PopSlot();
    RValue* Top() { return m_count > 0 ? &m_pSlots[m_count - 1] : nullptr; }
    void Clear();
    void Copy(const CDS_Stack* source);
    // Version-102 text; a new tracked text.
    char* Write() const;
    // False (stack unchanged) for a text of another version or outside the format.
    bool Read(const char* text, bool legacy);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_pSlots = nullptr;
};

// A queue: the elements are slots head .. tail - 1. Consumed slots keep their values until compaction or clear.
class CDS_Queue
{
public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    int Size() const { return m_tail - m_head; }
    void Enqueue(const RValue* value);
    // A copy of the first element into result (undefined when empty); compacts once enough has been consumed.
    void Dequeue(RValue* result);
    void Clear();
    void Copy(const CDS_Queue* source);
    char* Write() const;
    bool Read(const char* text, bool legacy);

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_pSlots = nullptr;
};
