// Files and folders, file names, programs, command-line parameters and the environment. Anything that reads looks in
// the save area and then in the game folder; anything that changes files touches only the save area.
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_FileFamilies.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Shell/Shell.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/TextUtil.h"

#include <cstdio>
#include <cstring>
#include <glob.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Bytes moved per read in CopyStream. A 10000-byte file goes over in pieces of 4096, 4096 and
// 1808.
constexpr size_t kCopyPiece = 4096;

// The single search shared by the find built-ins. There is one for the whole program, so starting
// a new search ends the one before it.
struct SFileSearch
{
    // Owned here: F_FileFindFirst allocates it and File_FindClose deletes it. It is null while no
    // search is active, so test active before using it.
    std::vector<std::string>* names = nullptr;
    // Index of the name handed out last, not of the next one.
    size_t current = 0;
    bool active = false;
};
SFileSearch g_Search;

// Takes over a string from the allocating helpers: it sets the result first and then frees text,
// so the caller must not touch the pointer again. A null text becomes an empty string.
void TakeString(RValue& result, char* text)
{
    File_SetString(result, text != nullptr ? text : "");
    TK_FREE(text);
}

// Appends the bare names that match one resolved mask. It is called once per folder with the same
// list, so a name present in both the save area and the game folder is listed once, at its first
// position.
void AddMatches(const std::string& mask, std::vector<std::string>& names)
{
    // An empty path means the mask did not resolve to a place in this area.
    if (mask.empty()) return;
    glob_t found = {};
    // glob returns nonzero when nothing matches as well as on errors; either way no names are
    // added.
    if (glob(mask.c_str(), 0, nullptr, &found) == 0)
    {
        for (size_t i = 0; i < found.gl_pathc; ++i)
        {
            // A wildcard may match through a link that leads out of the folders: what lies there is not listed.
            if (!LoadSave_StaysInside(found.gl_pathv[i])) continue;
            // Names on this platform are stored composed already: they are listed as they are.
            const char* slash = std::strrchr(found.gl_pathv[i], '/');
            // Scripts get the last path part alone: "/a/b/c.txt" is listed as "c.txt".
            const std::string name = slash != nullptr ? slash + 1 : found.gl_pathv[i];
            // A mask such as ".*" also matches the two folder links, which are not entries to
            // report.
            if (name == "." || name == "..") continue;
            bool known = false;
            for (const std::string& seen : names)
                known = known || seen == name;
            if (!known) names.push_back(name);
        }
    }
    // Runs after a failed glob too, which is why found starts out zeroed.
    globfree(&found);
}

// Builds the whole list of matches up front and returns the first, so files created later do not
// show up in a running search. The second argument is not read.
TK_BUILTIN(F_FileFindFirst)
{
    File_SetString(result, "");
    // Frees the list of an earlier search, which would leak once g_Search is overwritten below.
    File_FindClose();
    const char* mask = TKGS(args, 0);
    auto* names = new std::vector<std::string>();
    // The save area is searched first, so its names come before those found in the game folder
    // alone.
    AddMatches(LoadSave_SavePathOf(mask), *names);
    AddMatches(LoadSave_BundlePathOf(mask), *names);
    // With no match g_Search stays inactive and the result stays empty, so a following
    // file_find_next also gives an empty string.
    if (names->empty())
    {
        delete names;
        return;
    }
    g_Search.names = names;
    g_Search.current = 0;
    g_Search.active = true;
    File_SetString(result, (*names)[0].c_str());
}

TK_BUILTIN(F_FileFindNext)
{
    // With three names, current goes 0, 1, 2, and then 2 + 1 >= 3 ends the search. The position is
    // not moved at the end, so further calls keep returning an empty string.
    if (!g_Search.active || g_Search.current + 1 >= g_Search.names->size())
    {
        File_SetString(result, "");
        return;
    }
    ++g_Search.current;
    File_SetString(result, (*g_Search.names)[g_Search.current].c_str());
}

TK_BUILTIN(F_FileFindClose)
{
    File_FindClose();
}

TK_BUILTIN(F_FileExists)
{
    const char* name = TKGS(args, 0);
    File_SetReal(result, LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name) ? 1 : 0);
}

// A file that exists in the game folder alone is not deleted, and the answer is 0.
TK_BUILTIN(F_FileDelete)
{
    const char* name = TKGS(args, 0);
    File_SetReal(result, LoadSave_SaveFileExists(name) && LoadSave_DeleteSaveFile(name) ? 1 : 0);
}

// Both names resolve inside the save area. The POSIX rename replaces an existing destination file,
// and it fails, giving 0, when the destination's folder does not exist.
TK_BUILTIN(F_FileRename)
{
    const char* from = TKGS(args, 0);
    const char* to = TKGS(args, 1);
    File_SetReal(result, 0);
    if (!LoadSave_SaveFileExists(from)) return;
    const std::string source = LoadSave_SavePathOf(from);
    const std::string destination = LoadSave_SavePathOf(to);
    if (source.empty() || destination.empty()) return;
    File_SetReal(result, std::rename(source.c_str(), destination.c_str()) == 0 ? 1 : 0);
}

// Once a write falls short, ok stays false and the short-circuit skips the later writes, while the
// loop still reads the source to its end.
bool CopyStream(FILE* source, FILE* destination)
{
    char piece[kCopyPiece];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(piece, 1, sizeof piece, source)) > 0)
        ok = ok && std::fwrite(piece, 1, n, destination) == n;
    return ok;
}

// Returns 0 on success and -1 on failure. The source is streamed when it has a path that opens;
// otherwise it is loaded whole through LoadSave_ReadBundleFile. From there on exactly one of
// source and block is set, and each exit has to release it.
TK_BUILTIN(F_FileCopy)
{
    File_SetReal(result, -1);
    const char* from = TKGS(args, 0);
    const char* to = TKGS(args, 1);
    const std::string sourcePath = LoadSave_ExistingPathOf(from);
    const std::string destinationPath = LoadSave_SavePathOf(to);
    // fopen creates the file but not its folders, so these have to exist before the open below.
    if (!destinationPath.empty()) File_CreateDirsForFile(destinationPath.c_str());

    FILE* source = sourcePath.empty() ? nullptr : std::fopen(sourcePath.c_str(), "rb");
    void* block = nullptr;
    int32_t length = 0;
    if (source == nullptr)
    {
        block = LoadSave_ReadBundleFile(from, &length);
        if (block == nullptr)
        {
            DebugConsole->Output("Unable to open source file %s\n", from != nullptr ? from : "");
            return;
        }
    }
    // Mode "wb" empties an existing destination before anything is copied.
    FILE* destination = destinationPath.empty() ? nullptr : std::fopen(destinationPath.c_str(), "wb");
    if (destination == nullptr)
    {
        DebugConsole->Output("Unable to open destination file %s\n", to != nullptr ? to : "");
        if (source != nullptr) std::fclose(source);
        TK_FREE(block);
        return;
    }
    bool ok = true;
    if (source != nullptr)
    {
        ok = CopyStream(source, destination);
        std::fclose(source);
    }
    else
    {
        ok = length == 0 || std::fwrite(block, 1, static_cast<size_t>(length), destination) == size_t(length);
        TK_FREE(block);
    }
    // fclose comes first in the expression so that it runs even after a failed copy. Its result
    // counts because buffered bytes may be written, and fail, only at this point.
    ok = std::fclose(destination) == 0 && ok;
    if (ok) File_SetReal(result, 0);
}

TK_BUILTIN(F_FileAttributes)
{
    File_SetReal(result, 0);
}

TK_BUILTIN(F_DirectoryExists)
{
    const char* name = TKGS(args, 0);
    const std::string save = LoadSave_SavePathOf(name);
    const std::string bundle = LoadSave_BundlePathOf(name);
    const bool found = (!save.empty() && Shell().Platform_DirectoryExists(save.c_str())) ||
                       (!bundle.empty() && Shell().Platform_DirectoryExists(bundle.c_str()));
    File_SetReal(result, found ? 1 : 0);
}

// path is not const because data() must give Directory_CreateAll a writable buffer. An unresolved
// name gives 0.
TK_BUILTIN(F_DirectoryCreate)
{
    std::string path = LoadSave_SavePathOf(TKGS(args, 0));
    File_SetReal(result, !path.empty() && Directory_CreateAll(path.data()) ? 1 : 0);
}

// Works on the save area alone and sets no result; a null or unresolved name does nothing.
TK_BUILTIN(F_DirectoryDestroy)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr) return;
    const std::string path = LoadSave_SavePathOf(name);
    if (!path.empty()) Directory_Destroy(path.c_str());
}

TK_BUILTIN(F_FilenameName)
{
    TakeString(result, Filename_Name(TKGS(args, 0)));
}

// The folder part of a name; for a bare name, the folder of the place it exists in.
std::string FolderOf(const char* name)
{
    char* dir = Filename_Dir(name);
    std::string folder = dir != nullptr ? dir : "";
    TK_FREE(dir);
    if (!folder.empty()) return folder;
    // The name has no folder part of its own, so the file is looked up; a name that exists nowhere
    // gives an empty folder.
    const std::string path = LoadSave_ExistingPathOf(name);
    if (path.empty()) return "";
    dir = Filename_Dir(path.c_str());
    folder = dir != nullptr ? dir : "";
    TK_FREE(dir);
    return folder;
}

// Differs from filename_dir in its ending: a folder "maps" comes back as "maps/". An empty folder
// stays empty, so a file that is not found does not turn into the root "/".
TK_BUILTIN(F_FilenamePath)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr)
    {
        Error_ReportWithContext("null string passed to filename_path", true);
        return;
    }
    const std::string folder = FolderOf(name);
    File_SetString(result, folder.empty() ? "" : (folder + "/").c_str());
}

TK_BUILTIN(F_FilenameDir)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr)
    {
        Error_ReportWithContext("null string passed to filename_dir", true);
        return;
    }
    std::string folder = FolderOf(name);
    // Drops one trailing separator of either style; the empty test must come first because back()
    // on an empty string is undefined.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    File_SetString(result, folder.c_str());
}

TK_BUILTIN(F_FilenameDrive)
{
    TakeString(result, Filename_Drive(TKGS(args, 0)));
}

TK_BUILTIN(F_FilenameExt)
{
    TakeString(result, Filename_Ext(TKGS(args, 0)));
}

// Replaces from the last dot on: "save.dat" with ".bak" gives "save.bak", and with an empty
// extension "save". A name without a dot gets one added if the extension lacks it, so "save" with
// "bak" gives "save.bak".
TK_BUILTIN(F_FilenameChangeExt)
{
    const char* name = TKGS(args, 0);
    const char* ext = TKGS(args, 1);
    if (name == nullptr)
    {
        File_SetString(result, "");
        return;
    }
    const std::string extension = ext != nullptr ? ext : "";
    std::string text = name;
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos)
        text = text.substr(0, dot) + extension;
    else
        text += (!extension.empty() && extension[0] != '.' ? "." : "") + extension;
    File_SetString(result, text.c_str());
}

// Starts nothing: the request is logged and answered with -1.
TK_BUILTIN(F_ExecuteProgram)
{
    const char* program = TKGS(args, 0);
    DebugConsole->Output("Cannot execute %s\n", program != nullptr ? program : "");
    File_SetReal(result, -1);
}

TK_BUILTIN(F_ExecuteShell)
{
    const char* program = TKGS(args, 0);
    if (program == nullptr)
    {
        File_SetReal(result, 0);
        return;
    }
    DebugConsole->Output("Cannot execute %s\n", program);
    File_SetReal(result, -1);
}

TK_BUILTIN(F_ParameterCount)
{
    File_SetReal(result, F_ParameterCount_Direct());
}

// The copy made by F_ParameterString_Direct is released by TakeString; an index out of range reads
// as an empty string.
TK_BUILTIN(F_ParameterString)
{
    char* word = nullptr;
    F_ParameterString_Direct(&word, TKGI32(args, 0));
    TakeString(result, word);
}

TK_BUILTIN(F_EnvironmentGetVariable)
{
    const char* name = TKGS(args, 0);
    TakeString(result, name != nullptr ? String_GetEnvironment(name) : nullptr);
}

} // namespace

int32_t F_ParameterCount_Direct()
{
    return g_ParameterCount;
}

// Returns a fresh copy that the caller must free, or null when the index is out of range or the
// entry is null. The same pointer is also stored through out, so it must be freed once, not twice.
// The index is checked against both the count and the size of the list.
char* F_ParameterString_Direct(char** out, int index)
{
    char* word = index >= 0 && index < g_ParameterCount && index < MAX_PARAMETERS && g_ParameterList[index] != nullptr
                     ? String_Dup(g_ParameterList[index])
                     : nullptr;
    if (out != nullptr) *out = word;
    return word;
}

// May be called at any time, even twice: deleting null does nothing, and the reset leaves the
// search inactive.
void File_FindClose()
{
    delete g_Search.names;
    g_Search = SFileSearch{};
}

// Script name, handler and argument count. The handlers here do not check argc themselves and read
// their arguments by index, so a count must not be lower than what its handler reads.
const SBuiltinEntry kFileSystemBuiltins[] = {
    {"file_exists", F_FileExists, 1, false},
    {"file_delete", F_FileDelete, 1, false},
    {"file_rename", F_FileRename, 2, false},
    {"file_copy", F_FileCopy, 2, false},
    {"directory_exists", F_DirectoryExists, 1, false},
    {"directory_create", F_DirectoryCreate, 1, false},
    {"directory_destroy", F_DirectoryDestroy, 1, false},
    {"file_find_first", F_FileFindFirst, 2, false},
    {"file_find_next", F_FileFindNext, 0, false},
    {"file_find_close", F_FileFindClose, 0, false},
    {"file_attributes", F_FileAttributes, 2, false},
    {"filename_name", F_FilenameName, 1, false},
    {"filename_path", F_FilenamePath, 1, false},
    {"filename_dir", F_FilenameDir, 1, false},
    {"filename_drive", F_FilenameDrive, 1, false},
    {"filename_ext", F_FilenameExt, 1, false},
    {"filename_change_ext", F_FilenameChangeExt, 2, false},
    {"execute_program", F_ExecuteProgram, 3, false},
    {"execute_shell", F_ExecuteShell, 2, false},
    {"parameter_count", F_ParameterCount, 0, false},
    {"parameter_string", F_ParameterString, 1, false},
    {"environment_get_variable", F_EnvironmentGetVariable, 1, false},
};

void File_RegisterFileSystemFunctions()
{
    Builtin_RegisterTable(kFileSystemBuiltins);
}
