#pragma once
// Placeholder for the file layer's name mapping and ini files until they are built: names map to
// themselves and ini files are read as plain "[Section]" and "key=value" lines.
#include "Files/Pending/Pending_LoadSave.h"

struct IniFile;

// Writes the mapped path into out (capacity bytes, always terminated).
void LoadSave_MapToBundle(char* out, int capacity, const char* name);
void LoadSave_MapToSaveArea(char* out, int capacity, const char* name);
IniFile* IniFile_Create();
void IniFile_Destroy(IniFile* ini);
bool IniFile_Read(IniFile* ini, const char* name, bool fromBundle);

// Start-up and shutdown of the file helpers: they keep no state yet.
void File_InitHelpers();
void File_FreeHelpers();
// The text of a key (exact section and key names), or null.
const char* IniFile_FindKey(IniFile* ini, const char* section, const char* key);
