/*
 * Keeps the elements of a JSON array as pointers in a C heap block that grows on demand; appending
 * is a write at the current length, and the list holds one reference for each non-null slot until
 * that slot is overwritten or the list is freed.
 */
#include "Files/Base/JsonArrayList.h"

#include "Files/Base/JsonValue.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kInitialSize = 32;

// Makes room for slot index: the capacity at least doubles and always covers the slot.
bool Expand(JsonArrayList* list, int index)
{
    if (index < list->size) return true;
    // With 32 slots, index 32 gives 64 slots and index 100 gives 101.
    int newSize = list->size * 2;
    if (newSize < index + 1) newSize = index + 1;
    JsonValue** grown = static_cast<JsonValue**>(realloc(list->array, sizeof(JsonValue*) * newSize));
    if (grown == nullptr) return false;
    // Slots skipped by a write far ahead must read as null, and Put releases whatever a slot held
    // before.
    memset(grown + list->size, 0, sizeof(JsonValue*) * (newSize - list->size));
    list->array = grown;
    list->size = newSize;
    return true;
}
} // namespace

JsonArrayList* JsonArrayList_New()
{
    JsonArrayList* list = static_cast<JsonArrayList*>(calloc(1, sizeof(JsonArrayList)));
    if (list == nullptr) return nullptr;
    list->array = static_cast<JsonValue**>(calloc(kInitialSize, sizeof(JsonValue*)));
    if (list->array == nullptr)
    {
        free(list);
        return nullptr;
    }
    list->size = kInitialSize;
    return list;
}

void JsonArrayList_Free(JsonArrayList* list)
{
    if (list == nullptr) return;
    for (int i = 0; i < list->length; i++)
        JsonValue_Release(list->array[i]);
    free(list->array);
    free(list);
}

int JsonArrayList_Put(JsonArrayList* list, int index, JsonValue* value)
{
    // On -1 nothing was stored, so the caller still holds the reference.
    if (index < 0 || !Expand(list, index)) return -1;
    JsonValue_Release(list->array[index]);
    list->array[index] = value;
    if (list->length <= index) list->length = index + 1;
    return 0;
}

int JsonArrayList_Add(JsonArrayList* list, JsonValue* value)
{
    return JsonArrayList_Put(list, list->length, value);
}

// The pointer is lent: no reference is added for the caller.
JsonValue* JsonArrayList_Get(const JsonArrayList* list, int index)
{
    if (index < 0 || index >= list->length) return nullptr;
    return list->array[index];
}
