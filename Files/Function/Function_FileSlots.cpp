// file_bin_* and file_text_*: numbered slots over whole-file handles.
#include "Files/Function/Function_FileFamilies.h"
#include "Files/Function/Function_FileSlots.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/LoadSaveFOpen.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <string>

// Gives scripts small numbers for open files, with one table for binary files and one for text
// files. An open takes the lowest free number from 1 up, stores the path and handle there and then
// marks the slot as taken. Reads and writes turn the number back into a handle through OpenBinary
// or TextIn, which report a number that is not open in the right way. Closing releases handle and
// name and clears the mark. File_ClearSlots must run before first use, and File_CloseSlots ends it
// all at shutdown.
SFileSlot g_BinarySlots[FILE_SLOT_COUNT];
// Nonzero while the slot is taken. The search for a free slot looks at this mark, not at the
// handle or name.
uint8_t g_BinarySlotOpen[FILE_SLOT_COUNT];
SFileSlot g_TextSlots[FILE_SLOT_COUNT];
// Free, reading or writing for each text slot. Entry 0 belongs to the older one-file family.
int32_t g_TextSlotState[FILE_SLOT_COUNT];

namespace
{

constexpr const char* kTooMany = "Cannot open another file (maximum exceeded).";

// Reuses gaps: with 1 and 3 open, the next file gets 2. Index 0 is skipped, so a valid number is
// always positive.
int FreeBinarySlot()
{
    for (int i = 1; i < FILE_SLOT_COUNT; ++i)
        if (g_BinarySlotOpen[i] == 0) return i;
    return -1;
}

int FreeTextSlot()
{
    for (int i = 1; i < FILE_SLOT_COUNT; ++i)
        if (g_TextSlotState[i] == TEXT_SLOT_FREE) return i;
    return -1;
}

// The slot owns its copy of the name. The old name is freed before the new one is copied, so the
// argument must not point into slot.name itself.
void SetName(SFileSlot& slot, const char* name)
{
    TK_FREE(slot.name);
    slot.name = String_Dup(name);
}

// A name read from the save area when it is there, else from the game folder; else the save-area path or "".
std::string ReadPath(const char* name, bool fallBackToSaveArea)
{
    const std::string path = LoadSave_ExistingPathOf(name);
    // Without the fallback, an empty path tells the caller that the file is in neither place. The
    // binary open asks for the fallback because it may be about to create the file.
    return path.empty() && fallBackToSaveArea ? LoadSave_SavePathOf(name) : path;
}

SFileHandle* OpenBinary(int file, const char* message)
{
    // The number comes from a script, so its range is tested before it indexes the tables.
    if (file >= 1 && file < FILE_SLOT_COUNT && g_BinarySlotOpen[file] != 0 && g_BinarySlots[file].handle != nullptr)
        return g_BinarySlots[file].handle;
    Error_ReportWithContext(message, false);
    return nullptr;
}

SFileHandle* TextIn(RValue* args, int state, const char* message)
{
    const int file = TKGI32(args, 0);
    // The state has to match exactly, so a slot opened for writing is refused for reading and the
    // other way round.
    if (file >= 1 && file < FILE_SLOT_COUNT && g_TextSlotState[file] == state && g_TextSlots[file].handle != nullptr)
        return g_TextSlots[file].handle;
    Error_ReportWithContext(message, false);
    return nullptr;
}

SFileHandle* TextReading(RValue* args)
{
    return TextIn(args, TEXT_SLOT_READ, "File is not opened for reading.");
}

SFileHandle* TextWriting(RValue* args)
{
    return TextIn(args, TEXT_SLOT_WRITE, "File not opened for writing.");
}

// The handle may be null here: a failed open leaves a slot with only a name, and File_CloseSlots
// passes such slots on to be emptied.
void CloseBinary(int file)
{
    LoadSave_FClose(g_BinarySlots[file].handle);
    g_BinarySlots[file].handle = nullptr;
    TK_FREE(g_BinarySlots[file].name);
    g_BinarySlots[file].name = nullptr;
    g_BinarySlotOpen[file] = 0;
}

void CloseText(int file)
{
    LoadSave_FClose(g_TextSlots[file].handle);
    g_TextSlots[file].handle = nullptr;
    TK_FREE(g_TextSlots[file].name);
    g_TextSlots[file].name = nullptr;
    g_TextSlotState[file] = TEXT_SLOT_FREE;
}

TK_BUILTIN(F_FileBinOpen)
{
    const char* name = TKGS(args, 0);
    const int mode = TKGI32(args, 1);
    const int file = FreeBinarySlot();
    if (file < 0)
    {
        Error_ReportWithContext(kTooMany, false);
        File_SetReal(result, -1);
        return;
    }
    if (g_BinarySlots[file].handle != nullptr) CloseBinary(file);
    const std::string path = ReadPath(name, true);
    SetName(g_BinarySlots[file], path.c_str());
    // Mode 0 only reads, so it must not leave new folders behind.
    if (mode != 0) File_CreateDirsForFile(path.c_str());
    // Modes other than 0 and 1 open as "rw", but the byte functions compare the stored number:
    // only 2 can both read and write.
    SFileHandle* handle = LoadSave_FOpen(path.c_str(), mode == 0 ? "rb" : mode == 1 ? "wb" : "rw");
    // The slot is not marked yet, so its number stays free. The name stored above is replaced when
    // the slot is next used.
    if (handle == nullptr)
    {
        DebugConsole->Output("Error opening binary file %s\n", name != nullptr ? name : "");
        File_SetReal(result, -1);
        return;
    }
    g_BinarySlots[file].handle = handle;
    g_BinarySlots[file].mode = mode;
    g_BinarySlotOpen[file] = 1;
    File_SetReal(result, file);
}

TK_BUILTIN(F_FileBinRewrite)
{
    const int file = TKGI32(args, 0);
    if (OpenBinary(file, "Trying to rewrite unopened file.") == nullptr) return;
    LoadSave_FClose(g_BinarySlots[file].handle);
    // Reopens the stored path with its content dropped. The mode becomes 1, so file_bin_read_byte
    // refuses the slot from here on while bytes can still be written.
    g_BinarySlots[file].handle = LoadSave_FOpen(g_BinarySlots[file].name, "wb+");
    g_BinarySlots[file].mode = 1;
}

TK_BUILTIN(F_FileBinClose)
{
    const int file = TKGI32(args, 0);
    if (OpenBinary(file, "Trying to close unopened file.") == nullptr) return;
    CloseBinary(file);
}

TK_BUILTIN(F_FileBinPosition)
{
    if (SFileHandle* handle = OpenBinary(TKGI32(args, 0), "File is not opened."))
        File_SetReal(result, LoadSave_FTell(handle));
}

TK_BUILTIN(F_FileBinSize)
{
    SFileHandle* handle = OpenBinary(TKGI32(args, 0), "File is not opened.");
    if (handle == nullptr) return;
    // The size is found by moving to the end and asking for the position, so the old position is
    // saved and put back. At position 3 of a 10-byte file the result is 10 and the next read still
    // starts at 3.
    const int32_t at = LoadSave_FTell(handle);
    LoadSave_FSeek(handle, 0, 2);
    File_SetReal(result, LoadSave_FTell(handle));
    LoadSave_FSeek(handle, at, 0);
}

TK_BUILTIN(F_FileBinSeek)
{
    if (SFileHandle* handle = OpenBinary(TKGI32(args, 0), "File is not opened."))
        LoadSave_FSeek(handle, TKGI32(args, 1), 0);
}

TK_BUILTIN(F_FileBinReadByte)
{
    const int file = TKGI32(args, 0);
    SFileHandle* handle = OpenBinary(file, "File is not opened.");
    if (handle == nullptr) return;
    const int mode = g_BinarySlots[file].mode;
    uint8_t byte = 0;
    // The mode is tested first, so a refused read does not touch the handle. A refused read and
    // one past the end both report an error and give 0.
    if ((mode != 0 && mode != 2) || LoadSave_FRead(&byte, 1, 1, handle) != 1)
    {
        Error_ReportWithContext("Error reading byte.", false);
        byte = 0;
    }
    File_SetReal(result, byte);
}

TK_BUILTIN(F_FileBinWriteByte)
{
    const int file = TKGI32(args, 0);
    SFileHandle* handle = OpenBinary(file, "File is not opened.");
    if (handle == nullptr) return;
    const int mode = g_BinarySlots[file].mode;
    // A slot opened for reading ignores the write without a report, whereas a refused read is
    // reported.
    if (mode != 1 && mode != 2) return;
    // Only the low eight bits are written: 300 becomes 44 and -1 becomes 255.
    const uint8_t byte = static_cast<uint8_t>(TKGI32(args, 1) & 0xFF);
    LoadSave_FWrite(&byte, 1, 1, handle);
}

// Takes the lowest free text slot and frees its old name; -1 (reported) when every slot is taken.
int TakeTextSlot()
{
    // The slot is not marked as taken here. The caller sets its state once the open has succeeded,
    // so a caller that gives up early has nothing to hand back.
    const int file = FreeTextSlot();
    if (file < 0)
    {
        Error_ReportWithContext(kTooMany, false);
        return -1;
    }
    TK_FREE(g_TextSlots[file].name);
    g_TextSlots[file].name = nullptr;
    return file;
}

TK_BUILTIN(F_FileTextOpenFromString)
{
    const int file = TakeTextSlot();
    if (file < 0)
    {
        File_SetReal(result, -1);
        return;
    }
    if (args[0].Kind() != KIND_STRING)
    {
        DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        File_SetReal(result, -1);
        return;
    }
    const char* text = TKGS(args, 0);
    const std::string bytes = text != nullptr ? text : "";
    g_TextSlots[file].handle = LoadSave_FOpenBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    // There is no path behind this text, so a fixed label fills the name.
    SetName(g_TextSlots[file], "FileFromString");
    g_TextSlotState[file] = TEXT_SLOT_READ;
    File_SetReal(result, file);
}

TK_BUILTIN(F_FileTextOpenRead)
{
    // Set first so that each early return below already reports failure; the slot number replaces
    // it on success.
    File_SetReal(result, -1);
    const int file = TakeTextSlot();
    if (file < 0) return;
    const char* name = TKGS(args, 0);
    const std::string path = ReadPath(name, false);
    if (path.empty())
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
        return;
    }
    SetName(g_TextSlots[file], path.c_str());
    g_TextSlots[file].handle = LoadSave_FOpen(path.c_str(), "rt");
    if (g_TextSlots[file].handle == nullptr)
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    g_TextSlotState[file] = TEXT_SLOT_READ;
    File_SetReal(result, file);
}

TK_BUILTIN(F_FileTextOpenWrite)
{
    File_SetReal(result, -1);
    const int file = TakeTextSlot();
    if (file < 0) return;
    const std::string path = LoadSave_SavePathOf(TKGS(args, 0));
    File_CreateDirsForFile(path.c_str());
    SetName(g_TextSlots[file], path.c_str());
    g_TextSlots[file].handle = LoadSave_FOpen(path.c_str(), "w");
    g_TextSlotState[file] = TEXT_SLOT_WRITE;
    File_SetReal(result, file);
}

TK_BUILTIN(F_FileTextOpenAppend)
{
    File_SetReal(result, -1);
    const int file = TakeTextSlot();
    if (file < 0) return;
    const char* name = TKGS(args, 0);
    const std::string path = LoadSave_SavePathOf(name);
    // The copy is made only while the save area has no such file; otherwise it would overwrite
    // what the script appended earlier.
    if (!LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name))
    {
        // The game folder's copy becomes the save area's before it is appended to.
        char bundle[LOADSAVE_MAX_PATH + 1];
        LoadSave_MapToBundle(bundle, sizeof bundle, name);
        SFileHandle* source = LoadSave_FOpen(bundle, "rb");
        SFileHandle* copy = LoadSave_FOpen(path.c_str(), "wb");
        // The handle holds the whole file in its buffer, so a single write copies it.
        if (source != nullptr && copy != nullptr)
            LoadSave_FWrite(source->buffer->m_pData, 1, source->buffer->m_Size, copy);
        // Both handles are closed before the path is opened again below, so the append starts from
        // the finished copy.
        LoadSave_FClose(source);
        LoadSave_FClose(copy);
    }
    File_CreateDirsForFile(path.c_str());
    SetName(g_TextSlots[file], path.c_str());
    g_TextSlots[file].handle = LoadSave_FOpen(path.c_str(), "a+");
    if (g_TextSlots[file].handle == nullptr)
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    g_TextSlotState[file] = TEXT_SLOT_WRITE;
    File_SetReal(result, file);
}

TK_BUILTIN(F_FileTextClose)
{
    const int file = TKGI32(args, 0);
    if (file < 1 || file >= FILE_SLOT_COUNT)
    {
        Error_ReportWithContext("Trying to close text file that has not been opened.", false);
        return;
    }
    // A number in range whose slot is free is ignored without a report, so closing twice does no
    // harm. Only a number out of range is an error.
    if (g_TextSlotState[file] == TEXT_SLOT_READ || g_TextSlotState[file] == TEXT_SLOT_WRITE) CloseText(file);
}

TK_BUILTIN(F_FileTextReadString)
{
    SFileHandle* handle = TextReading(args);
    if (handle == nullptr) return;
    std::string text;
    while (!LoadSave_FEof(handle))
    {
        const int32_t c = LoadSave_FGetC(handle);
        if (c == 13 || c == 10)
        {
            // Steps back so the line break stays unread for file_text_readln. With "ab", a line
            // feed and "cd", this function gives "ab", then "" on each further call until
            // file_text_readln has taken the break.
            LoadSave_FSeek(handle, -1, 1);
            break;
        }
        // The end marker -1 is not a character and must not be added to the text.
        if (c != -1) text += static_cast<char>(c);
    }
    File_SetString(result, text.c_str());
}

TK_BUILTIN(F_FileTextReadReal)
{
    SFileHandle* handle = TextReading(args);
    if (handle == nullptr) return;
    // Preset so that the result is 0 when no number is stored.
    double value = 0;
    LoadSave_FReadReal(handle, &value);
    File_SetReal(result, value);
}

TK_BUILTIN(F_FileTextReadln)
{
    SFileHandle* handle = TextReading(args);
    if (handle == nullptr) return;
    std::string text;
    while (!LoadSave_FEof(handle))
    {
        const int32_t c = LoadSave_FGetC(handle);
        text += static_cast<char>(c);
        // The line feed is part of the returned text, and a carriage return before it is kept too.
        if (c == 10) break;
    }
    File_SetString(result, text.c_str());
}

TK_BUILTIN(F_FileTextEof)
{
    if (SFileHandle* handle = TextReading(args)) File_SetReal(result, LoadSave_FEof(handle) ? 1 : 0);
}

TK_BUILTIN(F_FileTextEoln)
{
    if (SFileHandle* handle = TextReading(args)) File_SetReal(result, LoadSave_FEoln(handle) ? 1 : 0);
}

TK_BUILTIN(F_FileTextWriteString)
{
    SFileHandle* handle = TextWriting(args);
    if (handle == nullptr) return;
    if (const char* text = TKGS(args, 1)) LoadSave_FWriteText(handle, text);
}

TK_BUILTIN(F_FileTextWriteReal)
{
    SFileHandle* handle = TextWriting(args);
    if (handle == nullptr) return;
    char text[64];
    // Six significant digits and a trailing space, which keeps numbers written in a row apart: 1.5
    // and then 2 give "1.5 2 ", while 1234567 becomes "1.23457e+06 ".
    std::snprintf(text, sizeof text, "%g ", TKGR(args, 1));
    LoadSave_FWriteText(handle, text);
}

TK_BUILTIN(F_FileTextWriteln)
{
    if (SFileHandle* handle = TextWriting(args)) LoadSave_FWriteText(handle, "\n");
}

} // namespace

// Overwrites the entries without closing or freeing anything, so it fits only start-up; on open
// slots the handles and names would be lost.
void File_ClearSlots()
{
    for (int i = 0; i < FILE_SLOT_COUNT; ++i)
    {
        g_BinarySlots[i] = SFileSlot{};
        g_BinarySlotOpen[i] = 0;
        g_TextSlots[i] = SFileSlot{};
        g_TextSlotState[i] = TEXT_SLOT_FREE;
    }
}

void File_CloseSlots()
{
    // Starts at 1 because slot 0 holds a stdio stream instead of a handle and is closed by
    // File_CloseOlderFile.
    for (int i = 1; i < FILE_SLOT_COUNT; ++i)
    {
        // Looks at handle and name instead of the taken mark, so a name left behind by a failed
        // open is freed as well.
        if (g_BinarySlots[i].handle != nullptr || g_BinarySlots[i].name != nullptr) CloseBinary(i);
        if (g_TextSlots[i].handle != nullptr || g_TextSlots[i].name != nullptr) CloseText(i);
    }
    File_CloseOlderFile();
}

const SBuiltinEntry kSlotBuiltins[] = {
    {"file_bin_open", F_FileBinOpen, 2, false},
    {"file_bin_rewrite", F_FileBinRewrite, 1, false},
    {"file_bin_close", F_FileBinClose, 1, false},
    {"file_bin_position", F_FileBinPosition, 1, false},
    {"file_bin_size", F_FileBinSize, 1, false},
    {"file_bin_seek", F_FileBinSeek, 2, false},
    {"file_bin_read_byte", F_FileBinReadByte, 1, false},
    {"file_bin_write_byte", F_FileBinWriteByte, 2, false},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1, false},
    {"file_text_open_read", F_FileTextOpenRead, 1, false},
    {"file_text_open_write", F_FileTextOpenWrite, 1, false},
    {"file_text_open_append", F_FileTextOpenAppend, 1, false},
    {"file_text_close", F_FileTextClose, 1, false},
    {"file_text_read_string", F_FileTextReadString, 1, false},
    {"file_text_read_real", F_FileTextReadReal, 1, false},
    {"file_text_readln", F_FileTextReadln, 1, false},
    {"file_text_eof", F_FileTextEof, 1, false},
    {"file_text_eoln", F_FileTextEoln, 1, false},
    {"file_text_write_string", F_FileTextWriteString, 2, false},
    {"file_text_write_real", F_FileTextWriteReal, 2, false},
    {"file_text_writeln", F_FileTextWriteln, 1, false},
};

void File_RegisterSlotFunctions()
{
    Builtin_RegisterTable(kSlotBuiltins);
}
