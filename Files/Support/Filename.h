#pragma once

#include <cstdint>

// File-name and directory helpers behind the filename_* and directory_* built-ins and the file layer. Returned
// strings are tracked copies (String_Dup); the caller frees them.
char* Filename_Dir(const char* name);
char* Filename_Name(const char* name);
char* Filename_Ext(const char* name);
char* Filename_Drive(const char* name);

bool File_Exists(const char* name);

// Creates the directory and its missing parents (mode 0775). A trailing separator is removed from the path in place.
bool Directory_CreateAll(char* path);
void Directory_Destroy(const char* path);

char* TempDirectory_Get();
char* TempFile_MakeName(const char* suffix);

bool Path_IsSeparatorAt(const char* text, int32_t i);
char* Path_StripTrailingSeparator(char* text);

// Running other programs is not offered on this platform: both do nothing.
int32_t Shell_Execute(const char* command);
int32_t Program_Execute(const char* command);
