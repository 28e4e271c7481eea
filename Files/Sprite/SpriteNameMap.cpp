/*
 * Turns names into hashes and keeps them in a ring of cells, where a name starts at its home slot
 * (hash & m_mask) and moves on while cells are taken. Locate does the probing for insertion,
 * lookup and removal. It may stop early because no name sits behind a cell that is nearer its own
 * home than the name would be; Insert and Remove both have to preserve that order.
 */
#include "Files/Sprite/SpriteNameMap.h"

#include <cstring>
#include <utility>

uint32_t Hash_Murmur3(const void* bytes, size_t length, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    const size_t blocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    uint32_t h = seed;
    for (size_t i = 0; i < blocks; ++i)
    {
        uint32_t k;
        // memcpy allows blocks at any alignment; the word is taken in the machine's byte order.
        std::memcpy(&k, data + i * 4, 4);
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    // The last one to three bytes are mixed in by falling through: length 7 is one block, then
    // tail bytes 2, 1 and 0.
    switch (length & 3)
    {
        case 3:
            k ^= static_cast<uint32_t>(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k ^= static_cast<uint32_t>(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

uint32_t Hash_StringKey(const char* text)
{
    const uint32_t h = Hash_Murmur3(text, std::strlen(text), 0) & 0x7fffffffu;
    return h != 0 ? h : 1;
}

bool Hash_StringKeyEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

void CSpriteNameMap::Reset(size_t capacity)
{
    // The capacity must be a power of two, or m_mask would not reach every slot: 128 gives mask
    // 127.
    m_cells.assign(capacity, SCell{});
    m_mask = capacity - 1;
    m_count = 0;
    // Keeping some cells empty is what ends the probe loops. For 128 cells the limit is 76, so the
    // 77th name doubles the map.
    m_growThreshold = static_cast<int32_t>(static_cast<float>(capacity) * 0.6f);
}

void CSpriteNameMap::Clear()
{
    Reset(m_cells.size());
}

void CSpriteNameMap::Grow()
{
    // Home slots depend on the mask, so every name is inserted anew; Reset has zeroed the count,
    // which Insert builds up again.
    std::vector<SCell> old = std::move(m_cells);
    Reset(old.size() * 2);
    for (SCell& cell : old)
        if (cell.hash != 0) Insert(cell.key.c_str(), cell.value);
}

ptrdiff_t CSpriteNameMap::Locate(const char* name, uint32_t hash) const
{
    size_t slot = hash & m_mask;
    for (int32_t dist = 0;; ++dist, slot = (slot + 1) & m_mask)
    {
        const SCell& cell = m_cells[slot];
        if (cell.hash == 0 || dist > Distance(cell.hash, slot)) return -1;
        if (cell.hash == hash && Hash_StringKeyEqual(cell.key.c_str(), name)) return static_cast<ptrdiff_t>(slot);
    }
}

void CSpriteNameMap::Insert(const char* name, int32_t value)
{
    const uint32_t hash = Hash_StringKey(name);
    const ptrdiff_t found = Locate(name, hash);
    if (found >= 0)
    {
        m_cells[found].value = value;
        return;
    }
    // Growing changes the mask, so the slot is worked out only afterwards.
    if (m_count + 1 > m_growThreshold) Grow();
    SCell incoming{name, value, hash};
    size_t slot = hash & m_mask;
    for (int32_t dist = 0;; ++dist, slot = (slot + 1) & m_mask)
    {
        SCell& cell = m_cells[slot];
        if (cell.hash == 0)
        {
            cell = std::move(incoming);
            ++m_count;
            return;
        }
        const int32_t existing = Distance(cell.hash, slot);
        if (existing < dist)
        {
            // The cell nearer its home gives way and is carried on with its own distance: 3
            // meeting 1 swaps, and the search continues at 2 in the next slot.
            std::swap(cell, incoming);
            dist = existing;
        }
    }
}

int32_t CSpriteNameMap::Find(const char* name) const
{
    const ptrdiff_t slot = Locate(name, Hash_StringKey(name));
    return slot >= 0 ? m_cells[slot].value : -1;
}

void CSpriteNameMap::Remove(const char* name)
{
    ptrdiff_t slot = Locate(name, Hash_StringKey(name));
    if (slot < 0) return;
    // Backward shift: move the following cells of the run back until one is empty or at its home.
    size_t at = static_cast<size_t>(slot);
    for (;;)
    {
        const size_t next = (at + 1) & m_mask;
        SCell& following = m_cells[next];
        if (following.hash == 0 || Distance(following.hash, next) == 0) break;
        m_cells[at] = std::move(following);
        at = next;
    }
    // The last cell moved from still carries its hash and must be reset to count as empty.
    m_cells[at] = SCell{};
    --m_count;
}
