// Run-time backgrounds: files found in the save area, URLs through the request list, one colour, gradients, the
// texture-size limit, and copies of game-data backgrounds that own their image or share the page.
#include "Sprite/ImageFileFixture.h"
#include "support/ConsoleCapture.h"
#include "support/DrawGame.h"
#include "support/LocalHttpServer.h"
#include "support/RequestPoll.h"

#include "Files/Background/BackgroundAdd.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Run/AsyncEvents.h"

#include <memory>
#include <string>

namespace
{
std::vector<uint8_t> HalfRedPNG()
{
    return GD_EncodePNG(4, 2, HalfRedRGBA());
}

class BackgroundAdd : public ImageFileTest
{
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        Background_FreeAll();
    }
    void TearDown() override
    {
        Background_Free();
        ImageFileTest::TearDown();
    }
};
} // namespace

TEST_F(BackgroundAdd, FilesAreAddedAndReplacedByPlainNames)
{
    Write("half.png", HalfRedPNG());
    Write("junk.png", {'n', 'o', 'p', 'e'});
    CDebugConsoleCapture console;

    const int index = Background_Add("half.png", false, false, true);
    ASSERT_EQ(index, 0);
    const CBackground* background = Background_Data(index);
    EXPECT_EQ(background->GetWidth(), 4);
    EXPECT_EQ(background->GetHeight(), 2);
    EXPECT_TRUE(background->m_bOwnsPageEntry);
    background->Draw(0, 0);
    EXPECT_EQ(WindowPixel(0, 0), kRed);
    EXPECT_EQ(WindowPixel(3, 1), 0xFF000000u); // the picture's own alpha is kept

    EXPECT_EQ(Background_Add("missing.png", false, false, true), -1);
    EXPECT_EQ(Background_Add("junk.png", false, false, true), -1);
    EXPECT_TRUE(console.Contains("Failed to decode background data in junk.png\n"));
    EXPECT_EQ(Background_Count(), 1);

    // Removing the background makes the picture opaque first, then clears the bottom-left colour (red).
    EXPECT_TRUE(Background_Replace(index, "half.png", true, false, true));
    Background_Data(index)->Draw(10, 10);
    EXPECT_EQ(WindowPixel(10, 10), 0xFF000000u);
    EXPECT_EQ(WindowPixel(13, 10), kGreen);
    EXPECT_FALSE(Background_Replace(index, "missing.png", true, false, true));
    EXPECT_FALSE(Background_Replace(3, "half.png", true, false, true));

    const int alpha = Background_AddAlpha("half.png", true);
    ASSERT_EQ(alpha, 1);
    EXPECT_TRUE(Background_Data(alpha)->GetTransparent());
    EXPECT_EQ(Background_AddAlpha("missing.png", true), -1);
    EXPECT_TRUE(Background_ReplaceAlpha(index, "half.png", false));
    EXPECT_FALSE(Background_ReplaceAlpha(index, "missing.png", false));
    EXPECT_EQ(Background_Count(), 2);
}

TEST_F(BackgroundAdd, ColoursGradientsAndTheTextureSizeLimit)
{
    const int colour = Background_AddEmpty();
    Background_Data(colour)->CreateColour(3, 2, 0xFF0000, true); // blue
    EXPECT_EQ(Background_Data(colour)->GetWidth(), 3);
    Background_Data(colour)->Draw(0, 0);
    EXPECT_EQ(WindowPixel(2, 1), kBlue);

    const int gradient = Background_AddEmpty();
    Background_Data(gradient)->CreateGradient(16, 1, 0x0000FF, 0x00FF00, 0, true); // red to green, across
    Background_Data(gradient)->Draw(0, 10);
    EXPECT_EQ(WindowPixel(0, 10), kRed);
    EXPECT_EQ(WindowPixel(15, 10) & 0xFF, 0x10u); // nearly all green at the right end
    EXPECT_GT((WindowPixel(15, 10) >> 8) & 0xFF, 0xE0u);

    // An image wider than the largest texture becomes a red one of the clamped size.
    const int saved = g_DeviceCaps.maxTextureSize;
    g_DeviceCaps.maxTextureSize = 8;
    CDebugConsoleCapture console;
    const std::vector<uint32_t> white(10 * 4, 0xFFFFFFFFu);
    CBackground big;
    big.CreateFromBitmap(white.data(), 10, 4, false, false, false, true);
    g_DeviceCaps.maxTextureSize = saved;
    EXPECT_TRUE(console.Contains("exceeds maximum texture size of 8\n"));
    EXPECT_EQ(big.GetWidth(), 8);
    EXPECT_EQ(big.GetHeight(), 4);
    big.Draw(0, 20);
    EXPECT_EQ(WindowPixel(7, 23), kRed);
    EXPECT_EQ(WindowPixel(8, 23), 0xFF000000u);
}

TEST_F(BackgroundAdd, CopiesOfAGameBackground)
{
    CDrawGame game;
    const int source = game.AddBackground(1); // green
    ASSERT_TRUE(game.LoadResources());
    const CBackground* original = Background_Data(source);

    // A duplicate reads the page back into an image, texture and entry of its own.
    const int copy = Background_Duplicate(source);
    ASSERT_GE(copy, 0);
    const CBackground* duplicate = Background_Data(copy);
    EXPECT_NE(duplicate->m_pBitmap, nullptr);
    EXPECT_TRUE(duplicate->m_bOwnsPageEntry);
    EXPECT_GE(duplicate->m_texture, 0);
    duplicate->Draw(0, 0);
    EXPECT_EQ(WindowPixel(7, 7), kGreen);
    EXPECT_EQ(Background_Duplicate(99), -1);

    // An assigned copy shares the page entry; deleting the source leaves it drawable.
    const int target = Background_AddEmpty();
    ASSERT_TRUE(Background_Assign(target, source));
    EXPECT_EQ(Background_Data(target)->m_pTPE, original->m_pTPE);
    EXPECT_FALSE(Background_Data(target)->m_bOwnsPageEntry);
    ASSERT_TRUE(Background_Delete(source));
    Background_Data(target)->Draw(20, 0);
    EXPECT_EQ(WindowPixel(27, 7), kGreen);
    EXPECT_FALSE(Background_Assign(target, source));

    // Alpha from another background needs both images of their own.
    CDebugConsoleCapture console;
    Background_Data(target)->SetAlphaFromBackground(*duplicate);
    EXPECT_EQ(console.m_Text, "Both bitmaps need to be duplicated first\n");
}

TEST_F(BackgroundAdd, UrlLoadsFillTheBackgroundWhenTheDataArrives)
{
    CLocalHttpServer server;
    const std::vector<uint8_t> png = HalfRedPNG();
    server.SetRoute("/half.png", {200, {}, std::string(png.begin(), png.end())});
    server.SetRoute("/junk", {200, {}, "not an image"});
    const int good = Background_Add(server.Url("/half.png").c_str(), false, false, true);
    const int junk = Background_Add(server.Url("/junk").c_str(), false, false, true);
    EXPECT_EQ(Background_Data(good)->GetWidth(), 0);
    EXPECT_FALSE(Background_Replace(junk, server.Url("/missing").c_str(), false, false, true));

    Test_PollRequestsUntilDone();
    CDebugConsoleCapture console;
    Run_ProcessAsyncEvents();
    EXPECT_EQ(Background_Data(good)->GetWidth(), 4);
    EXPECT_EQ(Background_Data(junk)->GetWidth(), 0);
    EXPECT_TRUE(console.Contains("Failed to decode data in Sprite_Add " + server.Url("/junk")));
}
