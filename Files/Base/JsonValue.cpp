/*
 * Builds, counts, reads and frees JSON values. The constructors go through NewValue, which stores
 * the type together with the writer and release functions that fit it, so printing and freeing
 * later dispatch through the value itself. JsonValue_Release runs the stored release function when
 * the last reference goes. Container calls check the type first and then hand over to the object
 * table or the array list. The converting readers switch on JsonValue_GetType, so a null pointer
 * takes their default branch.
 */
#include "Files/Base/JsonValue.h"

#include "Files/Base/JsonArrayList.h"
#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonPrintBuffer.h"
#include "Files/Base/JsonWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kObjectTableSlots = 16;

void ReleasePlain(JsonValue* v)
{
    // The last step of the other release functions too. The buffer pointer is still null if the
    // value's text was never requested.
    JsonPrintBuffer_Free(v->pb);
    free(v);
}

void ReleaseObject(JsonValue* v)
{
    // The table has to go before ReleasePlain, which frees the block holding the pointer to it.
    lh_table_free(v->o.object);
    ReleasePlain(v);
}

void ReleaseArray(JsonValue* v)
{
    JsonArrayList_Free(v->o.array);
    ReleasePlain(v);
}

void ReleaseString(JsonValue* v)
{
    free(v->o.string);
    ReleasePlain(v);
}

JsonValue* NewValue(EJsonType type, JsonToTextFn toText, JsonReleaseFn release)
{
    // Zeroed memory matters: a null pb tells JsonValue_ToJSONString that no buffer exists yet.
    JsonValue* v = static_cast<JsonValue*>(calloc(1, sizeof(JsonValue)));
    if (v == nullptr) return nullptr;
    v->type = type;
    v->toText = toText;
    v->release = release;
    v->refCount = 1;
    return v;
}

bool IsType(const JsonValue* v, EJsonType type)
{
    return v != nullptr && v->type == type;
}
} // namespace

JsonValue* JsonValue_NewObject()
{
    JsonValue* v = NewValue(JSON_TYPE_OBJECT, JsonWriter_Object, ReleaseObject);
    if (v != nullptr) v->o.object = lh_table_new(kObjectTableSlots);
    return v;
}

JsonValue* JsonValue_NewArray()
{
    JsonValue* v = NewValue(JSON_TYPE_ARRAY, JsonWriter_Array, ReleaseArray);
    if (v == nullptr) return nullptr;
    v->o.array = JsonArrayList_New();
    if (v->o.array == nullptr)
    {
        // The value owns only its own block at this point, so a plain free is enough and
        // ReleaseArray never sees a null list.
        free(v);
        return nullptr;
    }
    return v;
}

JsonValue* JsonValue_NewBoolean(bool b)
{
    JsonValue* v = NewValue(JSON_TYPE_BOOLEAN, JsonWriter_Boolean, ReleasePlain);
    // Stored as exactly 1 or 0, which JsonValue_GetInt and JsonValue_GetDouble hand out unchanged.
    if (v != nullptr) v->o.boolean = b ? 1 : 0;
    return v;
}

JsonValue* JsonValue_NewInt(int32_t i)
{
    JsonValue* v = NewValue(JSON_TYPE_INT, JsonWriter_Int, ReleasePlain);
    if (v != nullptr) v->o.integer = i;
    return v;
}

JsonValue* JsonValue_NewDouble(double d)
{
    JsonValue* v = NewValue(JSON_TYPE_DOUBLE, JsonWriter_Double, ReleasePlain);
    if (v != nullptr) v->o.number = d;
    return v;
}

JsonValue* JsonValue_NewString(const char* text)
{
    // The text must not be null and must end in a zero byte, because strlen reads it before
    // anything is checked.
    return JsonValue_NewStringLen(text, static_cast<int>(strlen(text)));
}

JsonValue* JsonValue_NewStringLen(const char* text, int n)
{
    JsonValue* v = NewValue(JSON_TYPE_STRING, JsonWriter_String, ReleaseString);
    if (v == nullptr) return nullptr;
    // Copies at most n bytes and stops earlier at a zero byte: "abc" with n = 2 gives "ab". A
    // negative n gives an empty string.
    v->o.string = strndup(text, n < 0 ? 0 : n);
    if (v->o.string == nullptr)
    {
        free(v);
        return nullptr;
    }
    return v;
}

JsonValue* JsonValue_NewNull()
{
    return NewValue(JSON_TYPE_NULL, JsonWriter_Null, ReleasePlain);
}

JsonValue* JsonValue_Retain(JsonValue* v)
{
    if (v != nullptr) v->refCount++;
    return v;
}

void JsonValue_Release(JsonValue* v)
{
    if (v == nullptr) return;
    // After the release function has run, v is gone and must not be touched.
    if (--v->refCount == 0) v->release(v);
}

EJsonType JsonValue_GetType(const JsonValue* v)
{
    return v == nullptr ? JSON_TYPE_NULL : v->type;
}

void JsonValue_ObjectAdd(JsonValue* object, const char* key, JsonValue* value)
{
    // On anything but an object nothing is stored, and the value's reference stays with the
    // caller.
    if (!IsType(object, JSON_TYPE_OBJECT)) return;
    // The old member of this key goes first, so the insert does not meet an entry with the same
    // key.
    lh_table_delete(object->o.object, key);
    lh_table_insert(object->o.object, key, value);
}

JsonValue* JsonValue_ObjectGet(JsonValue* object, const char* key)
{
    if (!IsType(object, JSON_TYPE_OBJECT)) return nullptr;
    LhEntry* entry = lh_table_lookup_entry(object->o.object, key);
    // A missing key and a member stored as a null pointer both give null here; only the table from
    // JsonValue_GetObjectTable tells them apart.
    return entry == nullptr ? nullptr : entry->v;
}

void JsonValue_ObjectDelete(JsonValue* object, const char* key)
{
    if (IsType(object, JSON_TYPE_OBJECT)) lh_table_delete(object->o.object, key);
}

LhTable* JsonValue_GetObjectTable(JsonValue* v)
{
    return IsType(v, JSON_TYPE_OBJECT) ? v->o.object : nullptr;
}

int JsonValue_ArrayAdd(JsonValue* array, JsonValue* value)
{
    // A wrong type also gives -1, and the caller then still holds the value's reference.
    if (!IsType(array, JSON_TYPE_ARRAY)) return -1;
    return JsonArrayList_Add(array->o.array, value);
}

int JsonValue_ArrayPut(JsonValue* array, int index, JsonValue* value)
{
    if (!IsType(array, JSON_TYPE_ARRAY)) return -1;
    return JsonArrayList_Put(array->o.array, index, value);
}

JsonValue* JsonValue_ArrayGet(JsonValue* array, int index)
{
    if (!IsType(array, JSON_TYPE_ARRAY)) return nullptr;
    return JsonArrayList_Get(array->o.array, index);
}

int JsonValue_ArrayLength(JsonValue* array)
{
    return IsType(array, JSON_TYPE_ARRAY) ? array->o.array->length : 0;
}

bool JsonValue_GetBoolean(const JsonValue* v)
{
    switch (JsonValue_GetType(v))
    {
        case JSON_TYPE_BOOLEAN:
            return v->o.boolean != 0;
        case JSON_TYPE_DOUBLE:
            return v->o.number != 0.0;
        case JSON_TYPE_INT:
            return v->o.integer != 0;
        case JSON_TYPE_STRING:
            // Any non-empty text counts as true, so "0" and "false" do as well.
            return v->o.string[0] != '\0';
        default:
            return false;
    }
}

int32_t JsonValue_GetInt(const JsonValue* v)
{
    int scanned = 0;
    switch (JsonValue_GetType(v))
    {
        case JSON_TYPE_BOOLEAN:
            return v->o.boolean;
        case JSON_TYPE_INT:
            return v->o.integer;
        case JSON_TYPE_DOUBLE:
            // Out of range (and NaN) gives the value the processor's truncation gives, without undefined behaviour.
            if (!(v->o.number > -2147483649.0 && v->o.number < 2147483648.0)) return INT32_MIN;
            // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. The limits in the test
            // lie one step outside the int range at the low end, so -2147483648.9 passes and still
            // truncates to a value that fits.
            return static_cast<int32_t>(v->o.number);
        case JSON_TYPE_STRING:
            // Leading white space is skipped and reading stops at the first character that does
            // not fit, so "12.7" gives 12, while "abc" converts nothing and gives 0.
            return sscanf(v->o.string, "%d", &scanned) == 1 ? scanned : 0;
        default:
            return 0;
    }
}

double JsonValue_GetDouble(const JsonValue* v)
{
    double scanned = 0.0;
    switch (JsonValue_GetType(v))
    {
        case JSON_TYPE_BOOLEAN:
            return v->o.boolean;
        case JSON_TYPE_INT:
            return v->o.integer;
        case JSON_TYPE_DOUBLE:
            return v->o.number;
        case JSON_TYPE_STRING:
            return sscanf(v->o.string, "%lf", &scanned) == 1 ? scanned : 0.0;
        default:
            return 0.0;
    }
}

const char* JsonValue_GetString(JsonValue* v)
{
    // A null pointer gives null here but the text "null" from JsonValue_ToJSONString; a value of
    // JSON_TYPE_NULL gives that text from both.
    if (v == nullptr) return nullptr;
    if (v->type == JSON_TYPE_STRING) return v->o.string;
    return JsonValue_ToJSONString(v);
}

const char* JsonValue_ToJSONString(JsonValue* v)
{
    if (v == nullptr) return "null";
    if (v->pb == nullptr)
    {
        v->pb = JsonPrintBuffer_New();
        if (v->pb == nullptr) return nullptr;
    }
    // The buffer is kept between requests, so the earlier text must be cleared or the new one
    // would follow it.
    JsonPrintBuffer_Reset(v->pb);
    // Containers pass this same buffer down to their children, whose own buffers stay untouched.
    v->toText(v, v->pb);
    return v->pb->buf;
}
