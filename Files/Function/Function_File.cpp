// Registration of the file built-ins, in the order scripts' built-in indices rely on, and their shutdown.
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_FileFamilies.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"

// Releases the old value before overwriting it, since result may still hold a string or an array.
void File_SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

void File_SetString(RValue& result, const char* text)
{
    RValue_SetString(&result, text);
}

void InitFileFunctions()
{
    // The slots are reset before any built-in that uses them is registered.
    File_ClearSlots();
    File_RegisterSlotFunctions();
    File_RegisterOlderFileFunctions();
    File_RegisterFileSystemFunctions();
    File_RegisterIniFunctions();
    File_RegisterHttpFunctions();
    File_RegisterDataFunctions();
}

// Files and the ini are closed first, while the load and save state freed at the end still exists.
void File_CloseAll()
{
    File_CloseSlots();
    File_CloseIni();
    File_FindClose();
    LoadSave_FreeAsyncEvents();
    LoadSave_FreeWhitelists();
}
