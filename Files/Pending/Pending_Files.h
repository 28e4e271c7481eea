#pragma once
// Placeholder for the file layer until it is built: bundle and save-area names are used as they are (the game path
// is absolute or relative to the current directory), whole files are read with the C library, and ini files are not
// parsed.
#include <cstdint>

struct IniFile;

bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);
// Writes the mapped path into out (capacity bytes, always terminated).
void LoadSave_MapToBundle(char* out, int capacity, const char* name);
void LoadSave_MapToSaveArea(char* out, int capacity, const char* name);
// A new block (free it with std::free) holding the whole file, or null.
uint8_t* LoadSave_ReadBundleFile(const char* name, int* length);
uint8_t* LoadSave_ReadSaveFile(const char* name, int* length);
IniFile* IniFile_Create();
void IniFile_Destroy(IniFile* ini);
bool IniFile_Read(IniFile* ini, const char* name, bool fromBundle);
