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
// json_decode of a text: an object text as it is, an array text as the "default" member, any other text (or one
// that does not parse) as the string value of "default"; the new map's id, or -1.
int32_t JSON_DecodeText(const char* text);
