/*
 * Answers directory queries from the file system; the other platform calls are empty.
 */
#include "Files/Pending/Pending_Platform.h"

#include <sys/stat.h>

bool Platform_DirectoryExists(const char* path)
{
    struct stat info;
    // Null is tested before stat sees the path; stat follows symbolic links, so a link to a
    // directory counts.
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void Platform_RemoveItem(const char*) {}

void PlatformServices_Free() {}
void PlatformUtilities_Free() {}
void Platform_SetAllowedOrientations(bool, bool, bool, bool) {}
void Pending_Platform_SetWindowRectangle(int, int, int, int) {}

void InitTamrikConstants() {}

void Platform_DeliverAsync() {}
