// Screen shots: the back buffer read top row first and written as an RGBA PNG that decodes to the same pixels.
#include "Code/ValueFixture.h"
#include "support/PngFile.h"
#include "DrawFixture.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Support/MemoryManager.h"
#include "support/TempSaveArea.h"
#include "support/ConsoleCapture.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ScreenSave : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        Window_SetPixelSize(kDrawSize, kDrawSize);
        m_dir = fs::temp_directory_path() / ("tk_screen_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override
    {
        fs::remove_all(m_dir);
        DrawGL::TearDown();
    }

    // The top ten rows of the window red, the rest black.
    static void PaintTopRowsRed()
    {
        GR_Batch_Flush();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kDrawSize - 10, kDrawSize, 10);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    fs::path m_dir;
};

TEST_F(ScreenSave, ReadBackRunsTopRowFirst)
{
    PaintTopRowsRed();
    unsigned char* px = GR_Screen_ReadPixels(0, 5, 4, 10); // window rows 5 to 14
    ASSERT_NE(px, nullptr);
    const size_t row = 4 * 4;
    EXPECT_EQ(px[0], 255); // row 5: red
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[9 * row], 0);   // row 14: black
    EXPECT_EQ(px[4 * row], 255); // row 9: the last red row
    EXPECT_EQ(px[5 * row], 0);   // row 10: the first black row
    TK_FREE(px);
    EXPECT_EQ(GR_Screen_ReadPixels(0, 0, 0, 4), nullptr);
}

TEST_F(ScreenSave, WritesTheWindowAsAPngInAFolderItMakes)
{
    // screen_save names a file of the save area; a name that would leave it writes nothing.
    CTempSaveArea area;
    PaintTopRowsRed();
    Command_ScreenSave("shots/one.png");
    Command_ScreenSave("../escape.png");
    EXPECT_FALSE(fs::exists(area.Root() + "/escape.png"));
    EXPECT_FALSE(fs::exists(area.Root() + "/data/escape.png"));
    const fs::path file = area.InSave("shots/one.png");
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = Test_DecodePngFile(file, &w, &h);
    ASSERT_EQ(w, kDrawSize);
    ASSERT_EQ(h, kDrawSize);
    const size_t row = static_cast<size_t>(kDrawSize) * 4;
    EXPECT_EQ(pixels[9 * row + 0], 255);
    EXPECT_EQ(pixels[9 * row + 3], 255);
    EXPECT_EQ(pixels[10 * row + 0], 0);
}

TEST_F(ScreenSave, PixelsRoundTripThroughBothWritersInsideTheSaveArea)
{
    CTempSaveArea area;
    const unsigned char one[4] = {12, 34, 56, 78};
    // A name in a folder that does not exist yet: the folder is made inside the save area.
    ASSERT_TRUE(write_png_file("shots/new/one.png", one, 1, 1));
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = Test_DecodePngFile(area.InSave("shots/new/one.png"), &w, &h);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(one, one + 4), pixels);

    // An odd size through the bitmap writer: the words' bytes go out in memory order.
    std::vector<uint32_t> words(3 * 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0x80000000u | static_cast<uint32_t>(i * 0x010203);
    std::unique_ptr<CBitmap32> bitmap(Bitmap32_FromPixels(3, 2, words.data()));
    ASSERT_TRUE(write_png_file(bitmap.get(), "odd.png"));
    pixels = Test_DecodePngFile(area.InSave("odd.png"), &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(pixels.size(), words.size() * 4);
    EXPECT_EQ(std::memcmp(pixels.data(), words.data(), pixels.size()), 0);

    // Absolute and climbing names outside the save area write nothing anywhere.
    const std::string outside = area.Root() + "/outside.png";
    for (const std::string& name : {outside, std::string("../../outside.png")})
    {
        EXPECT_FALSE(write_png_file(name.c_str(), one, 1, 1)) << name;
        EXPECT_FALSE(write_png_file(bitmap.get(), name.c_str())) << name;
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(area.Root() + "/data/outside.png"));

    // A path through a file cannot be written: false.
    EXPECT_FALSE(write_png_file("odd.png/inner.png", one, 1, 1));

    // An empty name is reported (not fatal) and nothing is read or written.
    ErrorCapture errors;
    Command_ScreenSave("");
    EXPECT_TRUE(errors.Contains("Trying to save screen to empty image file name."));
    EXPECT_FALSE(g_bErrorAbort);
}
} // namespace

// The pixel helpers of the screen capture work on whole RGBA pixels: one makes every pixel opaque and leaves its
// colour, the other exchanges red and blue and leaves green and alpha.
TEST(ScreenSavePixels, OpaqueAndRedBlueSwapTouchEveryPixelsOwnChannels)
{
    const std::vector<unsigned char> start = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    std::vector<unsigned char> opaque = start;
    Pixels_SetOpaque(opaque.data(), 3, 2);
    std::vector<unsigned char> swapped = start;
    Pixels_SwapRedBlue(swapped.data(), 3, 2);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const unsigned char* was = &start[4 * i];
        EXPECT_EQ(std::vector<unsigned char>(&opaque[4 * i], &opaque[4 * i + 4]),
                  std::vector<unsigned char>({was[0], was[1], was[2], 255}));
        EXPECT_EQ(std::vector<unsigned char>(&swapped[4 * i], &swapped[4 * i + 4]),
                  std::vector<unsigned char>({was[2], was[1], was[0], was[3]}));
    }
}

// An image wider than the encoder takes fails in the header phase: nothing is written, and the phase is named on the
// debug console (the bitmap writer's message ends its line).
TEST_F(ScreenSave, AnImageTheEncoderRefusesIsReportedByItsPhase)
{
    CTempSaveArea area;
    constexpr int kWide = 1000001; // past the encoder's limit of a million pixels a row
    std::vector<uint32_t> row(kWide, 0xFF204060u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    CDebugConsoleCapture console;
    std::vector<uint8_t> encoded;
    EXPECT_FALSE(PNG_Encode(bytes, kWide, 1, &encoded));
    EXPECT_EQ(console.m_Text, "[write_png_file] Error during writing header\n");
    console.Clear();
    EXPECT_FALSE(write_png_file("wide.png", bytes, kWide, 1));
    EXPECT_EQ(console.m_Text, "[write_png_file] Error during writing header\n");
    console.Clear();
    std::unique_ptr<CBitmap32> bitmap(Bitmap32_FromPixels(kWide, 1, row.data()));
    EXPECT_FALSE(write_png_file(bitmap.get(), "wide.png"));
    EXPECT_EQ(console.m_Text, "[write_png_file] Error during writing header\n");
    EXPECT_FALSE(fs::exists(area.InSave("wide.png")));
    // A row the encoder takes still encodes.
    console.Clear();
    EXPECT_TRUE(PNG_Encode(bytes, 4, 1, &encoded));
    EXPECT_EQ(console.m_Text, "");
}
