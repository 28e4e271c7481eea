// The sprite-name map: name -> sprite index, open addressing in Robin Hood order, hashed with MurmurHash3.
// Names are compared as well as hashes (two names with equal 31-bit hashes stay apart), and the map keeps its own
// copy of each key so that freeing a sprite's name never leaves a dangling key behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// MurmurHash3, x86 32-bit variant.
uint32_t Hash_Murmur3(const void* bytes, size_t length, uint32_t seed);
// The hash of a name key: MurmurHash3 with seed 0 over the text's bytes, top bit cleared (0 marks an empty cell,
// so a hash of 0 is stored as 1).
uint32_t Hash_StringKey(const char* text);
bool Hash_StringKeyEqual(const char* a, const char* b);

class CSpriteNameMap
{
public:
    CSpriteNameMap() { Reset(128); }

    // Stores name -> value, replacing the value of an equal name.
    void Insert(const char* name, int32_t value);
    // The value of the name, or -1.
    int32_t Find(const char* name) const;
    void Remove(const char* name);
    // Empties the map and keeps its capacity.
    void Clear();
    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return static_cast<int32_t>(m_cells.size()); }

private:
    struct SCell
    {
        std::string key;
        int32_t value = 0;
        uint32_t hash = 0; // 0: empty
    };
    void Reset(size_t capacity);
    void Grow();
    int32_t Distance(uint32_t hash, size_t slot) const
    {
        return static_cast<int32_t>((slot - (hash & m_mask)) & m_mask);
    }
    // Slot holding the name, or -1.
    ptrdiff_t Locate(const char* name, uint32_t hash) const;

    std::vector<SCell> m_cells;
    size_t m_mask = 0;
    int32_t m_count = 0;
    int32_t m_growThreshold = 0;
};
