#pragma once
// The string chunk ("STRG"): the strings the bytecode refers to by index.
#include "Files/Runner/GameImage.h"

extern uint32_t g_StringCount;

// Pre-pass reader: records the offset table after checking that it and every string lie inside the image.
bool String_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image);
// The text of string #index, or null when there is no such string (or its text no longer ends inside the image).
const char* String_GetByIndex(uint32_t index);
// Where the chunk's offset table lies in the image (the debugger sends it as the string table's address).
const uint8_t* String_TableAddress();
