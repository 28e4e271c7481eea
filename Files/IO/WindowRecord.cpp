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
