// Placeholder until the file layer lands: names are used as they are (no mapping into the bundle or save area).
#pragma once

#include <cstdint>

bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// A new tracked block holding the whole file and its length, or null.
void* LoadSave_ReadSaveFile(const char* name, int32_t* length);
void* LoadSave_ReadBundleFile(const char* name, int32_t* length);
