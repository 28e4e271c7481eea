#pragma once
// How script containers map onto JSON values and back (json_encode, json_decode and other readers of JSON text).
#include <cstdint>

struct JsonValue;
struct RValue;

// Bits of a container cell's kind word: the real is the id of a nested ds_map (bit 31) or ds_list (bit 30).
constexpr uint32_t JSON_MARK_MAP = 0x80000000u;
constexpr uint32_t JSON_MARK_LIST = 0x40000000u;

// The JSON value of a script value (a new reference; null for a kind with no JSON form). Nested containers are
// followed through their marks, no deeper than a fixed bound.
JsonValue* JSON_FromRValue(const RValue* value);
JsonValue* JSON_FromRValueAt(const RValue* value, int depth);
// The JSON object of a live map.
JsonValue* JSON_FromMap(int32_t map);
// A new map filled from a JSON object (nested objects and arrays become marked maps and lists); its id.
int32_t JSON_ToMap(JsonValue* object);
// The JSON array of a list's elements, or of every element of every row of a script array.
JsonValue* JSON_FromList(int32_t list);
struct CValueArray;
JsonValue* JSON_FromArrayRows(const CValueArray* array);
// The named array member of an object as a new marked-free list; its id, or -1 when it is no non-empty array.
int32_t JSON_NewListFromMember(JsonValue* object, const char* member);
// When the map id names a live map, *text becomes a tracked copy of its JSON text (the old text is freed).
void JSON_EncodeMapText(int32_t map, char** text);
// Parses the text (-1 when it is not JSON): with a negative map id a new map is made and its id returned; otherwise
// the members are added to that map (existing keys keep their values) and the result is -1.
int32_t JSON_DecodeToMap(const char* text, int32_t map);
// Parses the text; when the member is a non-empty array, a new list of its elements (negative list id; its id is the
// result) or the elements appended to the list (result -1); otherwise -1.
int32_t JSON_ListFromMember(const char* text, const char* member, int32_t list);
// Skips up to count items of stride bytes while each begins with white space; where it stopped.
const char* JSON_SkipSpace(const char* text, int count, int stride);

// json_decode of a text: an object text as it is, an array text as the "default" member, any other text (or one
// that does not parse) as the string value of "default"; the new map's id, or -1.
int32_t JSON_DecodeText(const char* text);
