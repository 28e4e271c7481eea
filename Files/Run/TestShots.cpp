/*
 * Numbers the steps as they are drawn and, for the numbers a test has listed, reads the window's
 * pixels back and saves them as an opaque PNG.
 */
#include "Files/Run/TestShots.h"

#include "Files/Command/Command.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/IO/WindowControl.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/TestSwitches.h"

#include <algorithm>
#include <fstream>
#include <vector>
#include <cstdint>
#include <string>

namespace
{
// Number the next call will use: the first step drawn is frame 0, the second frame 1.
int64_t s_Frame = 0;
} // namespace

void Run_TestShotAfterStep()
{
    const STestSwitches& switches = TestSwitches_Get();
    // Counted before any early return, so the numbering follows the steps even when no shot is
    // taken or reading fails.
    const int64_t frame = s_Frame++;
    // The binary search relies on shotFrames being in ascending order.
    if (switches.shotFrames.empty() ||
        !std::binary_search(switches.shotFrames.begin(), switches.shotFrames.end(), frame))
        return;
    const int w = GR_Window_GetCurrentWidth();
    const int h = GR_Window_GetCurrentHeight();
    unsigned char* pixels = GR_Screen_ReadPixels(0, 0, w, h);
    if (pixels == nullptr) return;
    Pixels_SetOpaque(pixels, w, h);
    // The folder comes from the test's environment, not from the game: the file goes there directly.
    const std::string path = switches.shotFolder + "/frame_" + std::to_string(frame) + ".png";
    std::vector<uint8_t> file;
    if (PNG_Encode(pixels, w, h, &file))
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (out.good()) DebugConsole->Output("shot %lld %dx%d\n", static_cast<long long>(frame), w, h);
    }
    // Reached when encoding fails too, since the pixel buffer has to be released here either way.
    TK_FREE(pixels);
}
