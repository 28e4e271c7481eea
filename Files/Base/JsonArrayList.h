#pragma once

struct JsonValue;

// Elements of a JSON array: a growable array of value references (null slots allowed).
struct JsonArrayList
{
    JsonValue** array;
    int length; // highest written index + 1
    int size;   // slots allocated
};

JsonArrayList* JsonArrayList_New();
// Releases every element and frees the list.
void JsonArrayList_Free(JsonArrayList* list);
// Writes a slot (the reference passes to the list), releasing what was there; -1 when the list cannot grow.
int JsonArrayList_Put(JsonArrayList* list, int index, JsonValue* value);
int JsonArrayList_Add(JsonArrayList* list, JsonValue* value);
JsonValue* JsonArrayList_Get(const JsonArrayList* list, int index);
