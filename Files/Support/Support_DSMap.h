// The ds_map container: a hash table of script keys and values with a fixed bucket count chosen at creation. Keys
// hash by CRC-32 (texts by their bytes, numbers of every kind by their value as a double); the iteration order is
// by bucket, then by the order entries were appended to their bucket. The caller holds "DsMutex".
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

struct SDSMapNode
{
    SDSMapNode* prev;
    SDSMapNode* next;
    uint32_t hash;
    RValue key;
    RValue value;
};

struct SDSMapBucket
{
    SDSMapNode* first;
    SDSMapNode* last;
};

class CDS_Map
{
public:
    static constexpr int DEFAULT_BUCKETS = 256;

    explicit CDS_Map(int buckets = DEFAULT_BUCKETS);
    // Clears the map (destroying marked nested containers) and frees its table.
    virtual ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    static uint32_t Hash(const RValue* key);

    int Size() const { return m_count; }
    // Counts every entry added or removed: equal counts mean the same nodes in the same order.
    uint32_t Changes() const { return m_changes; }
    int BucketCount() const { return m_mask + 1; }
    SDSMapNode* Find(const RValue* key) const;
    // False, changing nothing, when the key exists.
    bool Add(const RValue* key, const RValue* value);
    // Replaces key and value of an existing entry or adds the pair; previous (when given) receives the old value, or
    // the new one when the key was absent.
    void Set(const RValue* key, const RValue* value, RValue* previous);
    // True when the key existed and its value was replaced; false when the pair was added.
    bool Replace(const RValue* key, const RValue* value);
    // Removes the entry of the key; a marked nested container stays alive.
    void Delete(const RValue* key);
    // Empties the map, destroying marked nested containers.
    void Clear();
    // Makes this map hold copies of the source's entries (its own nested containers are not destroyed).
    void Copy(const CDS_Map* source);
    // Adds a string key with the text as a string value, or the real when the text is null.
    static bool AddKeyValue(CDS_Map* map, const char* key, const char* text, double real);

    // Iteration in bucket order.
    SDSMapNode* First() const;
    SDSMapNode* Last() const;
    SDSMapNode* Next(const SDSMapNode* node) const;
    SDSMapNode* Previous(const SDSMapNode* node) const;
    // The first entry, in iteration order, whose key compares equal to the key (no hashing).
    SDSMapNode* FindByWalk(const RValue* key) const;

    char* Write() const;
    // Clears the map, then reads a current text or the older ":" text; false when the text is not accepted.
    bool Read(const char* text);

    bool m_clearing = false;
    // Never reused, unlike ids: tells a map from a later one that took the same id.
    const uint32_t m_serial;

private:
    void Append(uint32_t hash, const RValue* key, const RValue* value);
    void Unlink(SDSMapNode* node);
    // Frees every node, releasing keys and values, without touching nested containers.
    void FreeNodes();
    bool ReadOlderText(const char* text);

    SDSMapBucket* m_pBuckets;
    int32_t m_mask;
    int32_t m_count = 0;
    uint32_t m_changes = 0;
};
