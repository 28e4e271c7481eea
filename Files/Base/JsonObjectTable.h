#pragma once

struct JsonValue;

// One member of a JSON object: a heap copy of the key and one reference to the value (null allowed). The
// entries also form a list in insertion order, which iteration and output follow.
struct LhEntry
{
    char* k; // key, or one of the empty / freed markers
    JsonValue* v;
    LhEntry* next;
    LhEntry* prev;
};

// Member table of a JSON object: open addressing with linear probing, doubled when it gets two thirds full.
struct LhTable
{
    int size;
    int count;
    LhEntry* head;
    LhEntry* tail;
    LhEntry* table;
};

// Ends the program with status 1 when memory for the table cannot be had.
LhTable* lh_table_new(int size);
// Frees the keys, releases the values and frees the table.
void lh_table_free(LhTable* t);
unsigned int lh_char_hash(const char* key);
// Inserts (key copied, value reference taken over) at the end of the order; the key must not be present.
void lh_table_insert(LhTable* t, const char* key, JsonValue* value);
LhEntry* lh_table_lookup_entry(LhTable* t, const char* key);
// Removes a member, freeing its key and releasing its value; returns false when absent.
bool lh_table_delete(LhTable* t, const char* key);
