// Placeholder until the platform layer's file services land.
#pragma once

// True when the path exists and is a directory.
bool Platform_DirectoryExists(const char* path);
// Removes the file or directory at the path; this placeholder removes nothing.
void Platform_RemoveItem(const char* path);

// The platform-service state until the platform layer is built: there is no service state to free.
void PlatformServices_Free();
void PlatformUtilities_Free();
// Orientations a game allows; ignored on this platform.
void Platform_SetAllowedOrientations(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
// Asks the platform window to move and resize itself; the window-size work does this, nothing happens until then.
void Pending_Platform_SetWindowRectangle(int x, int y, int width, int height);
// Delivers the platform services' queued results at the start of the asynchronous stage; none are queued yet.
void Platform_DeliverAsync();
// The platform layer's constants (registered after the standard ones); none until that layer exists.
void InitTamrikConstants();
