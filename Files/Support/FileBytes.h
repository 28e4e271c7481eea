// Reading a whole file the way run-time resources are found: the save area first, then the bundle.
#pragma once
#include <cstdint>
#include <vector>

// False when neither holds the file.
bool File_ReadSaveOrBundle(const char* name, std::vector<uint8_t>* bytes);
