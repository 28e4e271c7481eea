#include "Files/Graphics/Views.h"
#include "Files/IO/WindowRecord.h"

#include "Files/Pending/Pending_Graphics.h"

SWindowRecord g_WindowRecord;
int32_t g_WindowPixelWidth = 640, g_WindowPixelHeight = 480;

void Window_SetPixelSize(int width, int height)
{
    g_WindowRecord.pixelWidth = width;
    g_WindowRecord.pixelHeight = height;
    g_WindowPixelWidth = width;
    g_WindowPixelHeight = height;
    GR_Window_RecordSize(width, height);
}

namespace
{
bool s_RecordExists = false;
} // namespace

// The window itself is made by Mac_CreateWindow, which sizes the record; here it only comes into being.
void Window_CreateRecord(int, int)
{
    s_RecordExists = true;
}

bool Window_RecordExists()
{
    return s_RecordExists;
}

void Window_FreeRecord()
{
    s_RecordExists = false;
}
