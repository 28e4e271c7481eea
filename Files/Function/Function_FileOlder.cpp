// The older one-file family (file_open_read ... file_writeln): one stdio file in text slot 0, read from the save area
// or the game folder and written into the save area.
#include "Files/Function/Function_FileFamilies.h"
#include "Files/Function/Function_FileSlots.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Base/StringValue.h"

#include <cstdio>
#include <string>

namespace
{

// Drives a single stdio stream kept in slot 0 of the shared text table, an index the numbered file
// functions do not hand out. An open first closes the previous file, then maps the name to a path
// and lets Open fill the slot. The slot's state says whether it was opened for reading or writing,
// and StreamIn checks it before each read or write. Closing returns the slot to the free state.
constexpr int kLongestLine = 1023;

SFileSlot& Slot()
{
    return g_TextSlots[0];
}

// The state must match as well as the stream: a file opened for writing cannot be read through
// here, although its "w+" or "a+" mode would allow it. Null means the error has been reported.
FILE* StreamIn(int32_t state, const char* message)
{
    if (g_TextSlotState[0] == state && Slot().stream != nullptr) return Slot().stream;
    Error_ReportWithContext(message, false);
    return nullptr;
}

// The slot must already be closed, as both callers see to, because the old name and stream are
// overwritten without being released. When fopen fails, the name is freed and the state stays
// free.
void Open(const char* path, const char* mode, int32_t state)
{
    Slot().name = String_Dup(path);
    Slot().stream = path[0] != 0 ? std::fopen(path, mode) : nullptr;
    if (Slot().stream == nullptr)
    {
        TK_FREE(Slot().name);
        Slot().name = nullptr;
        return;
    }
    g_TextSlotState[0] = state;
}

TK_BUILTIN(F_FileOpenRead)
{
    File_CloseOlderFile();
    const char* name = TKGS(args, 0);
    // A missing file is not reported here, but the previous file has been closed by now, so later
    // reads report that nothing is open.
    if (!File_Exists(name)) return;
    char path[LOADSAVE_MAX_PATH + 1];
    // The save area wins when both places hold the file.
    if (LoadSave_SaveFileExists(name))
        LoadSave_MapToSaveArea(path, sizeof path, name);
    else
        LoadSave_MapToBundle(path, sizeof path, name);
    Open(path, "rt", TEXT_SLOT_READ);
}

void OpenForWriting(RValue* args, const char* mode, const char* message)
{
    File_CloseOlderFile();
    const char* name = TKGS(args, 0);
    if (name == nullptr)
    {
        Error_ReportWithContext(message, false);
        return;
    }
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, name);
    // fopen can create the file but not the folders above it, so those are made first.
    if (path[0] != 0) File_CreateDirsForFile(path);
    Open(path, mode, TEXT_SLOT_WRITE);
}

TK_BUILTIN(F_FileOpenWrite)
{
    OpenForWriting(args, "w+", "Error opening file for writing.");
}

TK_BUILTIN(F_FileOpenAppend)
{
    OpenForWriting(args, "a+", "Error opening file for appending.");
}

TK_BUILTIN(F_FileClose)
{
    File_CloseOlderFile();
}

// Reads up to kLongestLine characters: up to and including a line feed, or (stopAtBreak) up to a line feed or
// carriage return, which is read but not kept.
std::string ReadLine(FILE* stream, bool stopAtBreak)
{
    std::string text;
    // A longer line comes back in pieces: 1500 characters give 1023 on the first call and the
    // other 477 on the next.
    while (static_cast<int>(text.size()) < kLongestLine)
    {
        // Kept as an int so that EOF stays distinct from the byte 0xFF.
        const int c = std::fgetc(stream);
        if (c == EOF) break;
        if (stopAtBreak && (c == '\n' || c == '\r')) break;
        text += static_cast<char>(c);
        if (c == '\n') break;
    }
    return text;
}

// The line break is consumed here, unlike in file_text_read_string, which leaves it for the next
// read.
TK_BUILTIN(F_FileReadString)
{
    if (FILE* stream = StreamIn(TEXT_SLOT_READ, "File not opened for reading."))
        File_SetString(result, ReadLine(stream, true).c_str());
}

TK_BUILTIN(F_FileReadln)
{
    if (FILE* stream = StreamIn(TEXT_SLOT_READ, "File not opened for reading."))
        File_SetString(result, ReadLine(stream, false).c_str());
}

TK_BUILTIN(F_FileReadReal)
{
    FILE* stream = StreamIn(TEXT_SLOT_READ, "File not opened for reading.");
    if (stream == nullptr) return;
    double value = 0;
    // Text that does not start with a number, or the end of the file, reads as 0.
    if (std::fscanf(stream, "%lf", &value) != 1) value = 0;
    File_SetReal(result, value);
}

TK_BUILTIN(F_FileEof)
{
    // feof turns true only after a read has run into the end. After one file_readln, a file
    // holding "ab" reports 1, but "ab" plus a line feed still reports 0.
    if (FILE* stream = StreamIn(TEXT_SLOT_READ, "File is not opened for reading."))
        File_SetReal(result, std::feof(stream) != 0 ? 1 : 0);
}

TK_BUILTIN(F_FileWriteString)
{
    FILE* stream = StreamIn(TEXT_SLOT_WRITE, "File not opened for writing.");
    const char* text = stream != nullptr ? TKGS(args, 0) : nullptr;
    if (text != nullptr) std::fprintf(stream, "%s", text);
}

TK_BUILTIN(F_FileWriteReal)
{
    // At least ten characters wide with four decimals: 3.14159 is written as four spaces and
    // "3.1416".
    if (FILE* stream = StreamIn(TEXT_SLOT_WRITE, "File not opened for writing."))
        std::fprintf(stream, "%10.4f", TKGR(args, 0));
}

TK_BUILTIN(F_FileWriteln)
{
    if (FILE* stream = StreamIn(TEXT_SLOT_WRITE, "File not opened for writing.")) std::fprintf(stream, "\n");
}

} // namespace

// Can be called with nothing open: a null stream is not passed to fclose. The opens rely on this,
// as does File_CloseSlots at shutdown.
void File_CloseOlderFile()
{
    if (Slot().stream != nullptr) std::fclose(Slot().stream);
    Slot().stream = nullptr;
    TK_FREE(Slot().name);
    Slot().name = nullptr;
    g_TextSlotState[0] = TEXT_SLOT_FREE;
}

const SBuiltinEntry kOlderFileBuiltins[] = {
    {"file_open_read", F_FileOpenRead, 1, false},
    {"file_open_write", F_FileOpenWrite, 1, false},
    {"file_open_append", F_FileOpenAppend, 1, false},
    {"file_close", F_FileClose, 0, false},
    {"file_read_string", F_FileReadString, 0, false},
    {"file_read_real", F_FileReadReal, 0, false},
    {"file_readln", F_FileReadln, 0, false},
    {"file_eof", F_FileEof, 0, false},
    {"file_write_string", F_FileWriteString, 1, false},
    {"file_write_real", F_FileWriteReal, 1, false},
    {"file_writeln", F_FileWriteln, 0, false},
};

void File_RegisterOlderFileFunctions()
{
    Builtin_RegisterTable(kOlderFileBuiltins);
}
