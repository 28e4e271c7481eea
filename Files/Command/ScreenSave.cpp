#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/WindowControl.h"
#include "Files/Support/MemoryManager.h"

void Command_ScreenSave(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        Error_ReportWithContext("Trying to save screen to empty image file name.", false);
        return;
    }
    // The picture goes into the save area; a name the save area refuses writes nothing.
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, fileName);
    if (path[0] == '\0') return;
    const int width = GR_Window_GetCurrentWidth();
    const int height = GR_Window_GetCurrentHeight();
    unsigned char* pixels = GR_Screen_ReadPixels(0, 0, width, height);
    if (pixels == nullptr) return;
    write_png_file(path, pixels, width, height);
    TK_FREE(pixels);
}
