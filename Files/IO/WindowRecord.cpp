/*
 * Holds the window record, the second copy of its pixel size and the flags that follow the record
 * from creation to release.
 */
#include "Files/Graphics/Views.h"
#include "Files/IO/WindowRecord.h"

#include "Files/Support/MemoryManager.h"

SWindowRecord g_WindowRecord;
int32_t g_WindowPixelWidth = 640, g_WindowPixelHeight = 480;
bool g_bWindowRecreate = false;

namespace
{
bool s_recordExists = false;
}

void Window_SetPixelSize(int width, int height)
{
    g_WindowRecord.pixelWidth = width;
    g_WindowRecord.pixelHeight = height;
    g_WindowPixelWidth = width;
    g_WindowPixelHeight = height;
    GR_Window_RecordSize(width, height);
}

bool Window_RecordExists()
{
    return s_recordExists;
}

void Window_MarkRecordCreated()
{
    s_recordExists = true;
}

void Window_FreeRecord()
{
    // The caption must be freed first, because the assignment below sets its pointer to null and
    // the text could no longer be reached.
    MemoryManager::Free(g_WindowRecord.caption);
    g_WindowRecord = SWindowRecord{};
    s_recordExists = false;
    g_bWindowRecreate = true;
}
