// The language tables of the LANG chunk: entry keys and, per language (a language code and a region), one text per
// entry. The tables point into the game data image.
#pragma once

#include <cstddef>
#include <cstdint>

// Builds the tables from the chunk's data (size bytes); text offsets count from base (the start of the game data
// image, imageSize bytes). Counts whose records do not fit the chunk give no languages; a text that does not end
// inside the image is missing.
void LanguageManager_Load(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
// The chunk reader of ProcessChunks.
bool LanguageManager_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
// Chooses the language of that name and region; else one of that name (the last with an empty region, or the first);
// else language 0.
void LanguageManager_Select(const char* name, const char* region);
// Tracked copies of the current language's name and region, or null for both when there is none.
void LanguageManager_GetCurrent(char** name, char** region);
int LanguageManager_CurrentIndex();
int LanguageManager_LanguageCount();
int LanguageManager_EntryCount();
// Entry i's key and its text in language j (null when missing or out of range).
const char* LanguageManager_Key(int entry);
const char* LanguageManager_Text(int language, int entry);
