#pragma once

#include "Files/Base/MurmurHash.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Cleared blocks for the cells of every CHashMap (tracked by the memory manager).
void* HashMap_AllocCells(size_t bytes);
void HashMap_FreeCells(void* cells);

// Hash and key comparison per key type. Every hash has its top bit cleared, and 0 marks an empty cell, so a key
// whose hash would be 0 takes 1 instead.
template <typename K> struct CHashMapKeyTraits;

inline uint32_t CHashMap_FinishHash(uint32_t h)
{
    h &= 0x7fffffffu;
    return h == 0 ? 1u : h;
}

template <> struct CHashMapKeyTraits<int>
{
    static uint32_t Hash(int key) { return CHashMap_FinishHash(static_cast<uint32_t>(key) + 1u); }
    static bool Equal(int a, int b) { return a == b; }
};

template <typename T> struct CHashMapKeyTraits<T*>
{
    static uint32_t Hash(T* key)
    {
        return CHashMap_FinishHash(static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 8) + 1u));
    }
    static bool Equal(T* a, T* b) { return a == b; }
};

template <> struct CHashMapKeyTraits<const char*>
{
    static uint32_t Hash(const char* key)
    {
        return CHashMap_FinishHash(MurmurHash3_x86_32(key, static_cast<int>(strlen(key)), 0));
    }
    static bool Equal(const char* a, const char* b) { return strcmp(a, b) == 0; }
};

// Open-addressing hash map with Robin Hood probing, grown to twice its size when more than 60% full. Keys and
// values are plain data (ids, pointers); the map owns only its cell block.
template <typename K, typename V, typename Traits = CHashMapKeyTraits<K>> class CHashMap
{
public:
    struct Element
    {
        K k;
        V v;
        uint32_t hash; // 0: empty
    };

    explicit CHashMap(int capacity = 8)
    {
        static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>);
        Setup(capacity);
    }
    ~CHashMap() { HashMap_FreeCells(m_elements); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    int GetCapacity() const { return m_curSize; }
    int GetCount() const { return m_numUsed; }
    int GetGrowThreshold() const { return m_growThreshold; }

    // Cell i in cell order (empty cells have hash 0); used to walk the map.
    const Element& GetElement(int i) const { return m_elements[i]; }
    Element& GetElement(int i) { return m_elements[i]; }
    bool IsUsed(int i) const { return m_elements[i].hash != 0; }

    template <typename F> void ForEach(F&& f)
    {
        for (int i = 0; i < m_curSize; i++)
        {
            if (m_elements[i].hash != 0) f(m_elements[i].k, m_elements[i].v);
        }
    }

    // The cell of key, or -1. The probe stops at an empty cell or at a resident nearer its home than the probe.
    int FindIndex(K key) const
    {
        uint32_t hash = Traits::Hash(key);
        int index = static_cast<int>(hash) & m_curMask;
        int steps = -1;
        while (m_elements[index].hash != 0)
        {
            if (m_elements[index].hash == hash && Traits::Equal(m_elements[index].k, key)) return index;
            steps++;
            if (Distance(index) < steps) return -1;
            index = (index + 1) & m_curMask;
        }
        return -1;
    }

    V* Find(K key)
    {
        int index = FindIndex(key);
        return index < 0 ? nullptr : &m_elements[index].v;
    }

    bool Contains(K key) const { return FindIndex(key) >= 0; }

    // Inserts, or replaces the value of a key that is present.
    void Insert(K key, V value)
    {
        if (m_numUsed > m_growThreshold) Grow();
        m_numUsed++;
        Place(Element{key, value, Traits::Hash(key)});
    }

    bool Delete(K key)
    {
        int index = FindIndex(key);
        if (index < 0) return false;
        // Shift the following cells of the run back by one until a cell at its home or an empty one.
        for (;;)
        {
            int next = (index + 1) & m_curMask;
            if (m_elements[next].hash == 0 || Distance(next) == 0) break;
            m_elements[index] = m_elements[next];
            index = next;
        }
        m_elements[index] = Element{};
        m_numUsed--;
        return true;
    }

    // Empties the map, keeping its capacity.
    void Clear()
    {
        memset(static_cast<void*>(m_elements), 0, sizeof(Element) * m_curSize);
        m_numUsed = 0;
    }

private:
    void Setup(int capacity)
    {
        m_curSize = capacity;
        m_numUsed = 0;
        m_curMask = capacity - 1;
        m_growThreshold = static_cast<int>(static_cast<float>(capacity) * 0.6f);
        m_elements = static_cast<Element*>(HashMap_AllocCells(sizeof(Element) * capacity));
    }

    // How far the resident of a cell sits from its home cell.
    int Distance(int index) const
    {
        return (index + m_curSize - (static_cast<int>(m_elements[index].hash) & m_curMask)) & m_curMask;
    }

    void Place(Element carried)
    {
        int index = static_cast<int>(carried.hash) & m_curMask;
        int distance = 0;
        for (;;)
        {
            Element& cell = m_elements[index];
            if (cell.hash == 0)
            {
                cell = carried;
                return;
            }
            int residentDistance = Distance(index);
            if (cell.hash == carried.hash && residentDistance == distance && Traits::Equal(cell.k, carried.k))
            {
                cell.v = carried.v;
                m_numUsed--;
                return;
            }
            if (residentDistance < distance)
            {
                std::swap(cell, carried);
                distance = residentDistance;
            }
            index = (index + 1) & m_curMask;
            distance++;
        }
    }

    void Grow()
    {
        Element* old = m_elements;
        int oldSize = m_curSize;
        Setup(oldSize * 2);
        for (int i = 0; i < oldSize; i++)
        {
            if (old[i].hash != 0)
            {
                m_numUsed++;
                Place(old[i]);
            }
        }
        HashMap_FreeCells(old);
    }

    int m_curSize = 0;
    int m_numUsed = 0;
    int m_curMask = 0;
    int m_growThreshold = 0;
    Element* m_elements = nullptr;
};
