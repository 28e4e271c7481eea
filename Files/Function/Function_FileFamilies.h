#pragma once
// The registrars and shutdown steps of the file built-in families, called in order by Function_File.
struct RValue;

void File_RegisterSlotFunctions();
void File_RegisterOlderFileFunctions();
void File_RegisterFileSystemFunctions();
void File_RegisterIniFunctions();
void File_RegisterHttpFunctions();
void File_RegisterDataFunctions();

// Empties both slot tables (start-up).
void File_ClearSlots();
// Writes back and closes every binary and text slot, the older family's file included.
void File_CloseSlots();
// Writes the open ini when it changed and closes it.
void File_CloseIni();
// Frees the names of an active file search.
void File_FindClose();

// Result helpers of the family files.
void File_SetReal(RValue& result, double value);
void File_SetString(RValue& result, const char* text);
