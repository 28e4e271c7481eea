/*
 * Maps key texts to JSON values by hashing a key to a slot and stepping on from there, with
 * wrap-around. The slots are also the nodes of the insertion-order list, so growing the table
 * rebuilds that list and makes earlier LhEntry pointers invalid. Room is checked before an insert,
 * which leaves a free slot for the probing to end on.
 */
#include "Files/Base/JsonObjectTable.h"

#include "Files/Base/JsonValue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
char* const kEmpty = reinterpret_cast<char*>(-1);
// Kept apart from kEmpty so that a lookup goes on past a removed entry.
char* const kFreed = reinterpret_cast<char*>(-2);
constexpr unsigned int kHashPrime = 0x9E370001u;
constexpr double kLoadFactor = 0.66;

LhEntry* NewSlots(int size)
{
    LhEntry* slots = static_cast<LhEntry*>(calloc(size, sizeof(LhEntry)));
    if (slots == nullptr)
    {
        printf("lh_table_new: calloc failed\n");
        exit(1);
    }
    // calloc leaves null keys, which IsUsed would count as taken.
    for (int i = 0; i < size; i++)
        slots[i].k = kEmpty;
    return slots;
}

bool IsUsed(const LhEntry& entry)
{
    return entry.k != kEmpty && entry.k != kFreed;
}

// Places an owned key in the first empty or freed slot of its chain and appends it to the order.
void Place(LhTable* t, char* key, JsonValue* value)
{
    unsigned int n = lh_char_hash(key) % static_cast<unsigned int>(t->size);
    while (IsUsed(t->table[n]))
    {
        if (++n == static_cast<unsigned int>(t->size)) n = 0;
    }
    LhEntry* entry = &t->table[n];
    entry->k = key;
    entry->v = value;
    entry->next = nullptr;
    entry->prev = t->tail;
    if (t->tail != nullptr)
        t->tail->next = entry;
    else
        t->head = entry;
    t->tail = entry;
    t->count++;
}

void Resize(LhTable* t, int newSize)
{
    LhEntry* oldSlots = t->table;
    LhEntry* walk = t->head;
    t->table = NewSlots(newSize);
    t->size = newSize;
    t->count = 0;
    t->head = nullptr;
    t->tail = nullptr;
    // Following the old list keeps the insertion order and leaves freed markers behind; keys and
    // values move over without being copied.
    while (walk != nullptr)
    {
        LhEntry* next = walk->next;
        Place(t, walk->k, walk->v);
        walk = next;
    }
    // Freed last, since the walk reads its links from the old slots.
    free(oldSlots);
}
} // namespace

unsigned int lh_char_hash(const char* key)
{
    unsigned int h = 0;
    // Bytes from 0x80 up are added as negative numbers, and the sum wraps as unsigned; "a" gives
    // 0x9E370062.
    for (const signed char* p = reinterpret_cast<const signed char*>(key); *p != 0; p++)
        h = h * 129u + static_cast<unsigned int>(*p) + kHashPrime;
    return h;
}

// The size must be above zero, as hashes are reduced modulo it.
LhTable* lh_table_new(int size)
{
    LhTable* t = static_cast<LhTable*>(calloc(1, sizeof(LhTable)));
    if (t == nullptr)
    {
        printf("lh_table_new: calloc failed\n");
        exit(1);
    }
    t->size = size;
    t->table = NewSlots(size);
    return t;
}

void lh_table_free(LhTable* t)
{
    if (t == nullptr) return;
    for (LhEntry* entry = t->head; entry != nullptr; entry = entry->next)
    {
        free(entry->k);
        JsonValue_Release(entry->v);
    }
    free(t->table);
    free(t);
}

void lh_table_insert(LhTable* t, const char* key, JsonValue* value)
{
    // With 16 slots the limit is 10.56, so an insert that finds 11 entries doubles the table
    // first.
    if (t->count > t->size * kLoadFactor) Resize(t, t->size * 2);
    char* copy = strdup(key);
    if (copy == nullptr)
    {
        printf("lh_table_new: calloc failed\n");
        exit(1);
    }
    Place(t, copy, value);
}

LhEntry* lh_table_lookup_entry(LhTable* t, const char* key)
{
    unsigned int n = lh_char_hash(key) % static_cast<unsigned int>(t->size);
    // The bound is needed because freed markers can use up the empty slots.
    for (int probes = 0; probes < t->size; probes++)
    {
        LhEntry& entry = t->table[n];
        if (entry.k == kEmpty) return nullptr;
        if (entry.k != kFreed && strcmp(entry.k, key) == 0) return &entry;
        if (++n == static_cast<unsigned int>(t->size)) n = 0;
    }
    return nullptr;
}

bool lh_table_delete(LhTable* t, const char* key)
{
    LhEntry* entry = lh_table_lookup_entry(t, key);
    if (entry == nullptr) return false;
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        t->head = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        t->tail = entry->prev;
    free(entry->k);
    JsonValue_Release(entry->v);
    // If keys A and B both hash to slot 3 and B sits in slot 4, marking slot 3 empty would hide B
    // from lookups.
    entry->k = kFreed;
    entry->v = nullptr;
    entry->next = nullptr;
    entry->prev = nullptr;
    t->count--;
    return true;
}
