#pragma once

#include <cstdint>

struct JsonPrintBuffer;
struct JsonArrayList;
struct LhTable;

enum EJsonType
{
    JSON_TYPE_NULL = 0,
    JSON_TYPE_BOOLEAN = 1,
    JSON_TYPE_DOUBLE = 2,
    JSON_TYPE_INT = 3,
    JSON_TYPE_OBJECT = 4,
    JSON_TYPE_ARRAY = 5,
    JSON_TYPE_STRING = 6,
};

struct JsonValue;
using JsonReleaseFn = void (*)(JsonValue* v);
using JsonToTextFn = int (*)(JsonValue* v, JsonPrintBuffer* pb);

// A reference-counted JSON value on the C heap. Containers hold one reference to each member or element.
struct JsonValue
{
    EJsonType type;
    JsonReleaseFn release;
    JsonToTextFn toText;
    int refCount;
    JsonPrintBuffer* pb; // made on the first request for the value's text
    union
    {
        int boolean;
        double number;
        int32_t integer;
        LhTable* object;
        JsonArrayList* array;
        char* string;
    } o;
};

// Constructors return a value with one reference, or null when memory runs out.
JsonValue* JsonValue_NewObject();
JsonValue* JsonValue_NewArray();
JsonValue* JsonValue_NewBoolean(bool b);
JsonValue* JsonValue_NewInt(int32_t i);
JsonValue* JsonValue_NewDouble(double d);
JsonValue* JsonValue_NewString(const char* text);
JsonValue* JsonValue_NewStringLen(const char* text, int n);
JsonValue* JsonValue_NewNull();

JsonValue* JsonValue_Retain(JsonValue* v);
void JsonValue_Release(JsonValue* v);
// A null pointer reads as JSON_TYPE_NULL.
EJsonType JsonValue_GetType(const JsonValue* v);

// Objects. Add replaces a member of the same key, which then moves to the end of the order; the value's reference
// passes to the object. Get takes no reference.
void JsonValue_ObjectAdd(JsonValue* object, const char* key, JsonValue* value);
JsonValue* JsonValue_ObjectGet(JsonValue* object, const char* key);
void JsonValue_ObjectDelete(JsonValue* object, const char* key);
LhTable* JsonValue_GetObjectTable(JsonValue* v);

// Arrays. Add and Put pass the value's reference to the array; they return -1 when the array cannot grow.
int JsonValue_ArrayAdd(JsonValue* array, JsonValue* value);
int JsonValue_ArrayPut(JsonValue* array, int index, JsonValue* value);
JsonValue* JsonValue_ArrayGet(JsonValue* array, int index);
int JsonValue_ArrayLength(JsonValue* array);

// Readers with conversions; a null value gives false, 0 or null.
bool JsonValue_GetBoolean(const JsonValue* v);
int32_t JsonValue_GetInt(const JsonValue* v);
double JsonValue_GetDouble(const JsonValue* v);
// A string's own text; other types give their JSON text (held by the value).
const char* JsonValue_GetString(JsonValue* v);

// The value's JSON text, valid until the next request on the same value; a null pointer gives "null".
const char* JsonValue_ToJSONString(JsonValue* v);
