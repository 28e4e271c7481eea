// Placeholder until the file layer lands: no file is found in the save area or in the bundle.
#pragma once

#include <cstdint>

bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// A new tracked block holding the whole file and its length, or null.
void* LoadSave_ReadSaveFile(const char* name, int32_t* length);
void* LoadSave_ReadBundleFile(const char* name, int32_t* length);
