// Save area and game bundle access: every file name a script or a subsystem gives is turned into a path inside the
// save area (writable, the player's own) or inside the game's folder (read-only), or refused. This is the runner's
// safety boundary: a name refused here maps to an empty path, and every operation on an empty path fails.
#pragma once

#include <cstdint>
#include <string>

// The longest mapped path; a longer one is refused rather than cut into another name.
constexpr int LOADSAVE_MAX_PATH = 2047;

// The two whitelists of absolute paths outside the save area and the game folder: read (files picked in open
// dialogs) and write (files picked in save dialogs, temporary folders, workshop folders).
enum ELoadSaveWhitelist
{
    LOADSAVE_WHITELIST_READ = 0,
    LOADSAVE_WHITELIST_WRITE = 1,
};

// The save-area path of a name (relative names are taken from the game's folder and re-rooted into the save area),
// or "" when the name may not be written. out holds capacity bytes and is always terminated.
void LoadSave_MapToSaveArea(char* out, int capacity, const char* name);
// The game-folder path of a name (the part below the folder lower-cased, ' ' made '_'), or "" when it may not be
// read.
void LoadSave_MapToBundle(char* out, int capacity, const char* name);

// The same mappings as texts; and the path a name is read from: the save area's when the name exists there, else
// the game folder's when it exists there, else "".
std::string LoadSave_SavePathOf(const char* name);
std::string LoadSave_BundlePathOf(const char* name);
std::string LoadSave_ExistingPathOf(const char* name);

// A new block holding the whole file (the caller frees it) and its length, or null.
void* LoadSave_ReadSaveFile(const char* name, int32_t* length);
// As above from the game folder; an absolute name that already lies inside the save area, the game folder or the read
// whitelist is read as given (its case kept).
void* LoadSave_ReadBundleFile(const char* name, int32_t* length);
// The path LoadSave_ReadBundleFile reads a name from.
std::string LoadSave_BundleReadPathOf(const char* name);
// Writes the whole block into the save area, creating the missing folders; false when it cannot be written.
bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length);

// A file or folder exists at the save-area mapping, at the bundle mapping, or at the unchanged path.
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_Exists(const char* path);
// The size of the file at the unchanged path, or -1.
int64_t LoadSave_FileSize(const char* path);
// Removes the file at the save-area mapping; true when removed.
bool LoadSave_DeleteSaveFile(const char* name);

// Whether an absolute path, its links followed, lies in the save area or the game folder, or is on the read whitelist:
// what a search of the folders may list.
bool LoadSave_StaysInside(const char* path);

// Pushes an entry (exact, or a folder prefix that matches at a '/' boundary); an empty or relative path and the root
// folder as a prefix are refused (false).
bool LoadSave_WhitelistAdd(ELoadSaveWhitelist list, const char* path, bool prefix);
// A temporary folder named by a script: pushed as a write prefix only when it is an absolute folder inside the save
// area.
bool LoadSave_WhitelistAddSaveFolder(const char* path);
bool LoadSave_WhitelistMatch(ELoadSaveWhitelist list, const char* path);
bool LoadSave_WhitelistHasPrefix(ELoadSaveWhitelist list, const char* path);

// Whole-file read and write of an unchanged path. The read refuses anything but a regular file below 2 GiB; an empty
// file gives a 1-byte block and length 0. The write replaces the file only once every byte is on disk: a write that
// fails leaves the old file as it was and reports false; the folder is synced after the replacement.
void* LoadSave_ReadFile(const char* path, int32_t* length);
bool LoadSave_WriteFile(const char* path, const void* data, int32_t length);

// Creates every folder of the path before its last '/' or '\\'.
void File_CreateDirsForFile(const char* path);

// Extracts the archive at zipPath into the folder; the entry count, or 0 when it cannot be opened. The first
// nameCount entry paths are put into rows of nameWidth bytes of names.
int32_t LoadSave_Unzip(const char* folder, const char* zipPath, char* names, int nameWidth, int nameCount);

// Start-up and shutdown hooks of the file layer: the start removes temporaries that interrupted writes left in the
// save area; the shutdown has nothing to do on this platform.
void File_InitHelpers();
void File_FreeHelpers();
// Empties both whitelists (the end of the run, after the last file is written back).
void LoadSave_FreeWhitelists();
