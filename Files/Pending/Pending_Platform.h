// Placeholder until the platform layer's file services land.
#pragma once

// True when the path exists and is a directory.
bool Platform_DirectoryExists(const char* path);
// Removes the file or directory at the path; this placeholder removes nothing.
void Platform_RemoveItem(const char* path);
// Orientations a game allows; ignored on this platform.
void Platform_SetAllowedOrientations(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
