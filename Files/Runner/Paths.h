#pragma once

#include <string>

constexpr int PATH_BUFFER_SIZE = 2048;

// Set when the working and save directory buffers have been filled; clear it so that the next request computes both
// again from the game path.
extern bool g_WorkingDirectoryKnown;

// Clears g_WorkingDirectoryKnown.
void Runner_ForgetWorkingDirectory();

// The per-user save area: the bundle identifier's folder under $XDG_DATA_HOME (default ~/.local/share), or inside the
// sandbox container's data folder when APP_SANDBOX_CONTAINER_ID is set. Created when missing.
std::string GetSaveAreaPath();
// The per-user cache area, for what the program can make again when it is gone: the bundle identifier's folder under
// $XDG_CACHE_HOME (default ~/.cache), or inside the sandbox container's cache folder. Created when missing; empty
// when it cannot be.
std::string GetCacheAreaPath();
// The running executable's path (the main bundle's executable), cached.
const char* GetExecutablePath();
// Replaces the cached executable path (a null or empty path takes the bundle's again); tests run the runner as if it
// lay in another folder.
void Runner_SetExecutablePath(const char* path);
// The directory part of the game path with a trailing '/', or "/".
const char* GetWorkingDirectory();
// The save area's path with a trailing '/'.
const char* GetSaveDirectory();
const char* Runner_GetWorkingDirectory();
const char* Runner_GetSaveDirectory();

// The device-identifier digest: SHA-1 of the text as 40 lowercase hexadecimal digits.
std::string Mac_SHA1HexString(const char* text);
