// The game window's settings: sizes the view keeps up to date, the caption, full screen and the cursor. The window
// built-ins read and change them through the GR_Window_ back ends.
#pragma once

#include <cstdint>

struct SWindowRecord
{
    int32_t pixelWidth = 640, pixelHeight = 480;         // the view's drawable in pixels
    int32_t requestedWidth = 640, requestedHeight = 480; // asked for by the game or the view's frame
    uint8_t visible = 1;
    char* caption = nullptr; // owned; null reads as empty
    uint8_t fullScreen = 0;
    uint8_t modeChangePending = 0;
    int32_t cursor = 0;
};

extern SWindowRecord g_WindowRecord;
// The copy of the pixel size read by Platform_GetWindowWidth and Platform_GetWindowHeight; always written together
// with the record's.
extern int32_t g_WindowPixelWidth, g_WindowPixelHeight;
// Writes the window pixel size into both copies (and tells the graphics layer).
void Window_SetPixelSize(int width, int height);

// Mac_CreateWindow creates the record (start-up); the shutdown frees it when it exists (the caption, the values back
// to their initial ones) and sets the re-creation flag, which tells the graphics layer its window must be created
// again.
bool Window_RecordExists();
void Window_MarkRecordCreated();
void Window_FreeRecord();
extern bool g_bWindowRecreate;
