/*
 * One ring buffer holds the waiting cell indices: a push writes at head plus count, a pop reads at
 * head, and clearing resets both numbers without touching the storage.
 */
#include "Files/Motion/Motion_GridQueue.h"

#include <cstdlib>

namespace
{
constexpr int kFirstCapacity = 4096;

struct SGridQueue
{
    int* entries;
    int capacity; // a power of two, so positions wrap by masking
    int head;
    int count;
};

SGridQueue g_Queue = {nullptr, 0, 0, 0};

void Grow()
{
    const int capacity = g_Queue.capacity == 0 ? kFirstCapacity : g_Queue.capacity * 2;
    int* entries = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(capacity)));
    if (entries == nullptr) std::abort();
    const int mask = g_Queue.capacity - 1;
    for (int i = 0; i < g_Queue.count; ++i)
        entries[i] = g_Queue.entries[(g_Queue.head + i) & mask];
    std::free(g_Queue.entries);
    g_Queue.entries = entries;
    g_Queue.capacity = capacity;
    // The loop above wrote the entries in queue order from index 0, so the head restarts there.
    g_Queue.head = 0;
}
} // namespace

void GridQueue_Clear()
{
    g_Queue.head = 0;
    g_Queue.count = 0;
}

void GridQueue_Push(int cell)
{
    // Growth comes one entry early: with 4096 entries, the push that finds 4095 held doubles to
    // 8192 first. A capacity of 0 passes the same test and gets the first block.
    if (g_Queue.count + 1 >= g_Queue.capacity) Grow();
    g_Queue.entries[(g_Queue.head + g_Queue.count) & (g_Queue.capacity - 1)] = cell;
    ++g_Queue.count;
}

bool GridQueue_Empty()
{
    return g_Queue.count == 0;
}

// Needs a non-empty queue, as the count is not tested here; ask GridQueue_Empty first.
int GridQueue_Pop()
{
    const int cell = g_Queue.entries[g_Queue.head];
    g_Queue.head = (g_Queue.head + 1) & (g_Queue.capacity - 1);
    --g_Queue.count;
    return cell;
}

int GridQueue_Capacity()
{
    return g_Queue.capacity;
}
