/*
 * Saves a block of the window as an opaque PNG. Both commands check the file name before reading
 * any pixels, work out a rectangle, and pass it to SaveOpaqueBlock, which reads, fixes the alpha
 * and writes. The pixel helpers work in place on tightly packed rows of four-byte pixels.
 */
#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/WindowControl.h"
#include "Files/Support/MemoryManager.h"

#include <climits>
#include <cstddef>

void Pixels_SetOpaque(unsigned char* pixels, int width, int height)
{
    // Widened before multiplying, so a large picture can't overflow int. Negative sizes must not
    // be passed, as they would become huge counts.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = 255;
}

void Pixels_SwapRedBlue(unsigned char* pixels, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
    {
        unsigned char red = pixels[i * 4];
        pixels[i * 4] = pixels[i * 4 + 2];
        pixels[i * 4 + 2] = red;
    }
}

namespace
{
// Reads the block, makes it opaque and writes it under the save-area name of fileName.
void SaveOpaqueBlock(const char* fileName, int x, int y, int w, int h)
{
    // The block belongs to this function from here on and is freed at the end, even when no file
    // is written.
    unsigned char* pixels = GR_Screen_ReadPixels(x, y, w, h);
    if (pixels == nullptr) return;
    Pixels_SetOpaque(pixels, w, h);
    // The picture goes into the save area; a name the save area refuses writes nothing.
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, fileName);
    if (path[0] != '\0') write_png_file(path, pixels, w, h);
    TK_FREE(pixels);
}

bool CheckName(const char* fileName)
{
    if (fileName != nullptr && fileName[0] != '\0') return true;
    Error_ReportWithContext("Trying to save screen to empty image file name.", false);
    return false;
}
} // namespace

void Command_ScreenSave(const char* fileName)
{
    if (!CheckName(fileName)) return;
    int x1, y1, x2, y2;
    GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
    SaveOpaqueBlock(fileName, x1, y1, x2 - x1, y2 - y1);
}

void Command_ScreenSavePart(const char* fileName, int x, int y, int w, int h)
{
    if (!CheckName(fileName)) return;
    // The part cut off on the left also comes off the width: x = -10 with w = 50 becomes x = 0
    // with w = 40.
    if (x < 0)
    {
        w += x;
        x = 0;
    }
    if (y < 0)
    {
        h += y;
        y = 0;
    }
    // Needs the corrected x from above. A start beyond the right edge makes the width negative,
    // which the check below turns away.
    if (w > GR_Window_GetCurrentWidth() - x) w = GR_Window_GetCurrentWidth() - x;
    if (h > GR_Window_GetCurrentHeight() - y) h = GR_Window_GetCurrentHeight() - y;
    if (w < 1 || h < 1) return;
    SaveOpaqueBlock(fileName, x, y, w, h);
}
