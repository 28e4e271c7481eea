/*
 * Manages the raw cell arrays in which the containers keep their values. New cells start as zero
 * bytes, so a cell can be stored into or released before it has held anything. The functions do
 * not record capacities: callers pass the old one in and must note the new one themselves.
 */
#include "Files/Support/Support_DSSlots.h"

#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSValues.h"

#include <cstring>

void DSSlots_Grow(RValue** slots, int capacity, int newCapacity)
{
    if (newCapacity <= capacity) return;
    auto* grown = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(newCapacity)));
    if (*slots != nullptr && capacity > 0)
        std::memcpy(static_cast<void*>(grown), *slots, sizeof(RValue) * static_cast<size_t>(capacity));
    // The cells moved as raw bytes and took their references along, so the old block is freed
    // without releasing them; a release here would drop references that the new block still holds.
    TK_FREE(*slots);
    *slots = grown;
}

void DSSlots_Release(RValue* slots, int n)
{
    if (slots == nullptr) return;
    for (int i = 0; i < n; ++i)
        RValue_Release(&slots[i]);
}

void DSSlots_Free(RValue** slots, int n)
{
    DSSlots_Release(*slots, n);
    TK_FREE(*slots);
    *slots = nullptr;
}

RValue* DSSlots_New(int n)
{
    if (n <= 0) return nullptr;
    return static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(n)));
}

void DSSlots_CopyInto(RValue** dst, int dstCapacity, const RValue* src, int n)
{
    if (n > dstCapacity)
    {
        DSSlots_Grow(dst, dstCapacity, n);
    }
    else if (n < dstCapacity)
    {
        // The slots past the source's capacity are dropped with their values.
        for (int i = n; i < dstCapacity; ++i)
            RValue_Release(&(*dst)[i]);
    }
    for (int i = 0; i < n; ++i)
        DS_StoreValue(&(*dst)[i], &src[i]);
}
