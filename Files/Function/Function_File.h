#pragma once
// The file built-ins: text and binary files, the older one-file family, files and folders, file names, programs and
// the environment, ini files, http requests, JSON, zip archives and CSV files; and their typed entries.
#include <cstdint>

// Clears the file slots and registers every file built-in.
void InitFileFunctions();
// Shutdown: writes back and closes every open binary and text file and the open ini, empties the request list.
void File_CloseAll();

double F_IniReadReal_Direct(const char* section, const char* key, double defaultValue);
void F_IniWriteReal_Direct(const char* section, const char* key, double value);
// The open ini's text (a tracked copy, the caller frees it), written when changed, and the ini closed; null with none.
char* F_IniClose_Direct();
int32_t F_ParameterCount_Direct();
// A tracked copy of command-line word index (also stored through out), or null outside the table.
char* F_ParameterString_Direct(char** out, int index);
