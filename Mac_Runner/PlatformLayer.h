// The platform layer: one plain function per host service that the platform-independent built-ins reach. Real work
// here: URLs, language and region, screen resolution, reachability, the system version, OpenGL identification, the
// device identifier, directories and the open and save panels. The services this platform does not offer are in
// PlatformInert.h.
#pragma once

#include <string>
#include <vector>

// Opens the URL with the desktop's handler; the outcome is not reported.
void Platform_OpenURL(const char* url);
// Two-letter code of the user's preferred language and the country code of the locale; both cached at first use.
const char* Platform_GetLanguage();
const char* Platform_GetRegion();
// Resolution of the main window's screen in dots per inch.
float Platform_GetDPIX();
float Platform_GetDPIY();
bool Platform_IsNetworkConnected();
// A new ds_map with "gl_vendor_string", "gl_renderer_string" and "gl_version_string"; its id.
int Platform_GetGLInfo();
// A tracked copy of the device identifier (free with MemoryManager).
void Platform_GetUDID(char** out);
const char* Platform_GetPlayerId();
bool Platform_DirectoryExists(const char* path);
// Removes the file or folder (with its contents) at a path inside the save area; symbolic links are removed as
// links and never followed. Paths outside the save area are left alone.
void Platform_RemoveItem(const char* path);
int Platform_GetOrientation();
bool Platform_AchievementsAvailable();

// The extensions a file-filter text allows, in order; empty means every file.
std::vector<std::string> Platform_ParseFileFilters(const char* filter);
// Modal open and save panels (any argument may be null). A tracked copy of the chosen path, or null when cancelled.
char* TKGetOpenFileName(const char* filter, const char* fileName, const char* directory, const char* title);
char* TKGetSaveFileName(const char* filter, const char* fileName, const char* directory, const char* title);

// Orientations a game allows; ignored on this platform.
void Platform_SetAllowedOrientations(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
// The utilities' hook when the runner frees its subsystems; empty here.
void PlatformUtilities_Free();
// The layer's hooks: per frame, at shutdown, before the platform constants; empty here.
void Platform_Tick();
void Platform_Shutdown();
void Platform_InitConstants();
