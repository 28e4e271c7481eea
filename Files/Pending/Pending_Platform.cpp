#include "Files/Pending/Pending_Platform.h"

#include <sys/stat.h>

bool Platform_DirectoryExists(const char* path)
{
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void Platform_RemoveItem(const char*) {}

namespace
{
struct SWindowRecord
{
    bool exists = false;
    int width = 0;
    int height = 0;
};
SWindowRecord s_windowRecord;
} // namespace

void Window_CreateRecord(int width, int height)
{
    s_windowRecord = {true, width, height};
}
bool Window_RecordExists()
{
    return s_windowRecord.exists;
}
void Window_FreeRecord()
{
    s_windowRecord = {};
}
void PlatformServices_Free() {}
void PlatformUtilities_Free() {}
void Platform_SetAllowedOrientations(bool, bool, bool, bool) {}
void Pending_Platform_SetWindowRectangle(int, int, int, int) {}

void InitTamrikConstants() {}

void Platform_DeliverAsync() {}
