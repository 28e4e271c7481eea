/*
 * A growable stack of contacts with a hash index over fixture pairs and a shared store for extra
 * manifolds. A caller pushes an entry, fills in its fixtures and then calls IndexPair, after which
 * FindPair can find it and AddManifold can extend it. Entries and manifolds are linked by index,
 * so those links survive growth, but pointers handed out earlier do not.
 */
#include "Files/Physics/PhysicsContactStack.h"

#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace
{
constexpr int32_t kContactGrowth = 10;
}

CContactStack::CContactStack()
{
    m_capacity = kContactGrowth;
    m_pItems = static_cast<SPhysicsContact*>(TK_ALLOC_CLEAR(sizeof(SPhysicsContact) * size_t(m_capacity)));
    Rehash();
}

CContactStack::~CContactStack()
{
    TK_FREE(m_pItems);
    TK_FREE(m_pSlots);
    TK_FREE(m_pMore);
}

uint32_t CContactStack::Slot(const b2Fixture* a, const b2Fixture* b) const
{
    // Ordering the pointers gives a pair the same slot whichever fixture comes first.
    if (a > b) std::swap(a, b);
    const size_t h = std::hash<const void*>()(a) * 31u + std::hash<const void*>()(b) * 0x9E3779B1u;
    return static_cast<uint32_t>(h ^ (h >> 17)) & m_slotMask;
}

void CContactStack::Rehash()
{
    uint32_t slots = 16;
    // With one index entry per stack entry, at least half the slots stay free, which is what ends
    // the probing. A capacity of 10 gives 32 slots.
    while (slots < 2u * static_cast<uint32_t>(m_capacity))
        slots *= 2;
    TK_FREE(m_pSlots);
    m_pSlots = static_cast<int32_t*>(TK_ALLOC_CLEAR(sizeof(int32_t) * slots));
    m_slotMask = slots - 1;
    for (int32_t i = 0; i < m_count; ++i)
        IndexPair(&m_pItems[i]);
}

SPhysicsContact* CContactStack::Push()
{
    if (m_count == 0)
    {
        std::memset(m_pSlots, 0, sizeof(int32_t) * (m_slotMask + 1));
        m_moreCount = 0;
    }
    if (m_count == m_capacity)
    {
        // Doubling keeps a frame of many contacts from copying the whole stack every few entries. An entry is
        // written in full before it is read, so the new block is not cleared.
        const int32_t capacity = m_capacity + std::max(m_capacity, kContactGrowth);
        auto* grown = static_cast<SPhysicsContact*>(TK_ALLOC(sizeof(SPhysicsContact) * size_t(capacity)));
        std::memcpy(grown, m_pItems, sizeof(SPhysicsContact) * size_t(m_count));
        TK_FREE(m_pItems);
        m_pItems = grown;
        m_capacity = capacity;
        // Growing from 10 to 20 needs 40 slots and rebuilds the 32-slot table. This must follow
        // the swap of m_pItems, since the rebuild reads the entries from there.
        if (2u * static_cast<uint32_t>(m_capacity) > m_slotMask + 1) Rehash();
    }
    SPhysicsContact* entry = &m_pItems[m_count++];
    entry->manifoldCount = 0;
    entry->moreFirst = entry->moreLast = -1;
    return entry;
}

SPhysicsContact* CContactStack::Pop()
{
    return m_count > 0 ? &m_pItems[--m_count] : nullptr;
}

SPhysicsContact* CContactStack::FindPair(const b2Fixture* a, const b2Fixture* b) const
{
    for (uint32_t slot = Slot(a, b);; slot = (slot + 1) & m_slotMask)
    {
        const int32_t index = m_pSlots[slot] - 1;
        if (index < 0) return nullptr;
        SPhysicsContact& c = m_pItems[index];
        // Popped entries remain in the index, so one at or above m_count is passed over and the
        // probe goes on.
        if (index < m_count && ((c.fixtureA == a && c.fixtureB == b) || (c.fixtureA == b && c.fixtureB == a)))
            return &c;
    }
}

void CContactStack::IndexPair(const SPhysicsContact* entry)
{
    uint32_t slot = Slot(entry->fixtureA, entry->fixtureB);
    while (m_pSlots[slot] != 0)
        slot = (slot + 1) & m_slotMask;
    // Storing the index plus one keeps 0 free to mean an empty slot: entry 0 is stored as 1.
    m_pSlots[slot] = static_cast<int32_t>(entry - m_pItems) + 1;
}

SPhysicsWorldManifold* CContactStack::AddManifold(SPhysicsContact* entry)
{
    if (entry->manifoldCount == 0)
    {
        entry->manifoldCount = 1;
        return &entry->first;
    }
    if (m_moreCount == m_moreCapacity)
    {
        const int32_t capacity = m_moreCapacity + std::max(m_moreCapacity, kContactGrowth);
        auto* grown = static_cast<SMoreManifold*>(TK_ALLOC(sizeof(SMoreManifold) * size_t(capacity)));
        // On a failed allocation the store and the entry's count are unchanged.
        if (grown == nullptr) return nullptr;
        if (m_moreCount > 0) std::memcpy(grown, m_pMore, sizeof(SMoreManifold) * size_t(m_moreCount));
        TK_FREE(m_pMore);
        m_pMore = grown;
        m_moreCapacity = capacity;
    }
    const int32_t index = m_moreCount++;
    m_pMore[index].next = -1;
    // The new manifold joins the end of the chain, so the chain keeps the order of adding.
    if (entry->moreLast >= 0)
        m_pMore[entry->moreLast].next = index;
    else
        entry->moreFirst = index;
    entry->moreLast = index;
    ++entry->manifoldCount;
    return &m_pMore[index].manifold;
}

const SPhysicsWorldManifold& CContactStack::Manifold(const SPhysicsContact& entry, int m) const
{
    if (m == 0) return entry.first;
    int32_t index = entry.moreFirst;
    // Manifold 1 is moreFirst itself; manifold 3 follows two links from it. An m outside the
    // entry's count would run off the chain.
    while (--m > 0)
        index = m_pMore[index].next;
    return m_pMore[index].manifold;
}
