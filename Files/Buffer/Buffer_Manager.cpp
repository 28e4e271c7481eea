/*
 * Hands out script ids as indices into one growing array, where a slot is null, marked taken, or
 * holds a buffer that the table owns. Creation marks a slot first and stores the finished buffer
 * afterwards; in between, lookups treat the id as naming nothing. Freeing clears the slot, which
 * makes the id available again. Only the search for a slot and the growth of the array run under
 * the lock.
 */
#include "Files/Buffer/Buffer_Manager.h"

#include "Files/Buffer/Buffer_Builtins.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

#include <cstring>

namespace
{
IBuffer** s_Buffers = nullptr;
int s_Capacity = 0;

// Marks a slot whose id has been handed out before its buffer is stored.
IBuffer* const kTaken = reinterpret_cast<IBuffer*>(static_cast<uintptr_t>(1));

Mutex& AllocLock()
{
    static Mutex lock(MUTEX_NAME_BUFFER_TABLE);
    return lock;
}

bool IsBuffer(IBuffer* slot)
{
    return slot != nullptr && slot != kTaken;
}
} // namespace

IBuffer* Buffer_Get(int id)
{
    if (id < 0 || id >= s_Capacity) return nullptr;
    return IsBuffer(s_Buffers[id]) ? s_Buffers[id] : nullptr;
}

int Buffer_AllocSlot()
{
    Mutex& lock = AllocLock();
    lock.Lock();
    int slot = 0;
    // Taken slots are not null, so the search passes over them too.
    while (slot < s_Capacity && s_Buffers[slot] != nullptr)
        ++slot;
    if (slot == s_Capacity)
    {
        const int capacity = s_Capacity == 0 ? 32 : s_Capacity * 2;
        auto** grown = static_cast<IBuffer**>(TK_REALLOC(s_Buffers, sizeof(IBuffer*) * static_cast<size_t>(capacity)));
        // The reallocated tail holds arbitrary bytes and must read as free: growing from 32 to 64
        // clears slots 32 to 63, and slot 32 is handed out.
        std::memset(grown + s_Capacity, 0, sizeof(IBuffer*) * static_cast<size_t>(capacity - s_Capacity));
        s_Buffers = grown;
        s_Capacity = capacity;
    }
    s_Buffers[slot] = kTaken;
    lock.Unlock();
    return slot;
}

void Buffer_StoreInSlot(int id, IBuffer* buffer)
{
    if (id >= 0 && id < s_Capacity) s_Buffers[id] = buffer;
}

int Buffer_Create(int size, int kind, int alignment)
{
    const int id = Buffer_AllocSlot();
    IBuffer* buffer = nullptr;
    switch (kind)
    {
        case BUFFER_FIXED:
        case BUFFER_GROW:
        case BUFFER_WRAP:
        case BUFFER_VBUFFER:
            buffer = new Buffer_Standard(size, kind, alignment);
            break;
        case BUFFER_FAST:
            buffer = new Buffer_Fast(size, kind, alignment);
            break;
        default:
            // Gives the slot back, which would otherwise stay marked taken for good.
            s_Buffers[id] = nullptr;
            VM_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                     "buffer_vbuffer");
            return -1;
    }
    s_Buffers[id] = buffer;
    return id;
}

void Buffer_Free(int id)
{
    IBuffer* buffer = Buffer_Get(id);
    if (buffer == nullptr) return;
    // Cleared before the delete, so a lookup made during destruction no longer finds the buffer.
    s_Buffers[id] = nullptr;
    delete buffer;
}

void Buffer_FreeAll()
{
    // The pending asynchronous state goes first, while the buffers still exist.
    Buffer_FreeAsyncState();
    for (int id = 0; id < s_Capacity; ++id)
        Buffer_Free(id);
}

int Buffer_CreateFromMemory(void* memory, int size, bool owns)
{
    const int id = Buffer_AllocSlot();
    s_Buffers[id] = new Buffer_Standard(memory, size, BUFFER_FIXED, 1, owns);
    return id;
}

int32_t Buffer_Write(int id, int type, RValue* value)
{
    IBuffer* buffer = Buffer_Get(id);
    if (buffer == nullptr)
    {
        VM_Error("Illegal Buffer Index %d", id);
        return -1;
    }
    return buffer->Write(type, value);
}

IBuffer* Buffer_FindByData(const void* address)
{
    for (int id = 0; id < s_Capacity; ++id)
        if (IsBuffer(s_Buffers[id]) && s_Buffers[id]->m_pData == address) return s_Buffers[id];
    return nullptr;
}

void Buffer_CreateAllocLock()
{
    AllocLock();
}
