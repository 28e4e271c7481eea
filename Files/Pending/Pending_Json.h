// Placeholder until json_encode and json_decode are built by the file work (which names these two the same): the map
// conversions the secure map files need, over the JSON library, for maps of string keys whose values are reals or
// strings (other values encode as null; nested objects and arrays decode to nothing).
#pragma once

#include <cstdint>

// When the map id names a live map, *text becomes a tracked copy of its JSON text (the old text is freed). Takes
// "DsMutex".
void JSON_EncodeMapText(int32_t map, char** text);
// Parses the text (-1 when it is no JSON object): with a negative map id a new map is made and its id returned;
// otherwise the members are added to that map and the result is -1. Takes "DsMutex".
int32_t JSON_DecodeToMap(const char* text, int32_t map);
