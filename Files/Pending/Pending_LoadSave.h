// Placeholder until the file layer lands: names are used as they are (no mapping into the bundle or save area).
#pragma once

#include <cstdint>

bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// A new tracked block holding the whole file and its length, or null.
void* LoadSave_ReadSaveFile(const char* name, int32_t* length);
void* LoadSave_ReadBundleFile(const char* name, int32_t* length);
// Writes the whole block to the file (its missing parent folders are made); false when it cannot be written.
bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length);

// Creates every folder of a file path.
void File_CreateDirsForFile(const char* path);
