// Placeholder until json_encode and json_decode are built by the file work: the map conversions the secure map files
// need, over the JSON library, for maps of string keys whose values are reals or strings (other values encode as
// null and nested objects and arrays decode to nothing).
#pragma once

#include <cstdint>

// The JSON text of a map (a new tracked text), or null when the id names no map. Takes "DsMutex".
char* Json_EncodeMap(int32_t map);
// A new map holding the members of a JSON object text; -1 when the text is not a JSON object. Takes "DsMutex".
int32_t Json_DecodeMap(const char* text);
