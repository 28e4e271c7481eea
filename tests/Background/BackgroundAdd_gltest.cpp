// Run-time backgrounds: files found in the save area, URLs through the request list, one colour, gradients, the
// texture-size limit, and copies of game-data backgrounds that own their image or share the page.
#include "Sprite/ImageFileFixture.h"
#include "support/ConsoleCapture.h"
#include "support/ImageEncoders.h"
#include "support/DrawGame.h"
#include "support/LocalHttpServer.h"
#include "support/RequestPoll.h"

#include "Files/Background/BackgroundAdd.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ValueString.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/Support_DS.h"
#include "Files/Sprite/ResourceImageLoad.h"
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
    game.m_backgrounds[source]->transparent = game.m_backgrounds[source]->smooth = true;
    game.m_backgrounds[source]->preload = true;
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
    // It takes the source's size and flags.
    const CBackground* assigned = Background_Data(target);
    EXPECT_EQ(assigned->GetWidth(), 8);
    EXPECT_EQ(assigned->GetHeight(), 8);
    EXPECT_TRUE(assigned->GetTransparent());
    EXPECT_TRUE(assigned->GetSmooth());
    EXPECT_TRUE(assigned->GetPreload());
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

// A file that does not decode leaves the background as it was: its texture, the page entry over that texture and
// what it draws stay.
TEST_F(BackgroundAdd, AFailedLoadLeavesTheBackgroundDrawable)
{
    Write("half.png", HalfRedPNG());
    Write("junk.png", {'n', 'o', 'p', 'e'});
    const int index = Background_Add("half.png", false, false, true);
    ASSERT_EQ(index, 0);
    const CBackground* background = Background_Data(index);
    const int texture = background->m_texture;
    ASSERT_GE(texture, 0);
    EXPECT_FALSE(Background_Replace(index, "junk.png", true, false, true));
    EXPECT_FALSE(Background_ReplaceAlpha(index, "junk.png", true));
    EXPECT_EQ(background->m_texture, texture);
    ASSERT_NE(background->m_pTPE, nullptr);
    EXPECT_EQ(background->m_pTPE->tex, texture);
    EXPECT_FALSE(background->GetTransparent());
    background->Draw(0, 0);
    EXPECT_EQ(WindowPixel(1, 1), kRed);
    EXPECT_EQ(WindowPixel(3, 1), 0xFF000000u);
}

// Graphics shutdown frees the run-time backgrounds' textures; the next start makes them again with their entries,
// while a game background keeps its page.
TEST_F(BackgroundAdd, TexturesFreedAndMadeAgain)
{
    CDrawGame game;
    const int onPage = game.AddBackground(1);
    ASSERT_TRUE(game.LoadResources());
    const int colour = Background_AddEmpty();
    Background_Data(colour)->CreateColour(4, 4, 0xFF0000, true); // blue
    const int copy = Background_Duplicate(onPage);
    const TKTPageEntry* page = Background_Data(onPage)->m_pTPE;

    Background_FreeAllTextures();
    EXPECT_EQ(Background_Data(colour)->m_texture, -1);
    EXPECT_EQ(Background_Data(copy)->m_texture, -1);
    Background_CreateAllTextures();
    for (int index : {colour, copy})
    {
        const CBackground* b = Background_Data(index);
        ASSERT_GE(b->m_texture, 0) << index;
        ASSERT_TRUE(b->m_bOwnsPageEntry) << index;
        EXPECT_EQ(b->m_pTPE->tex, b->m_texture) << index;
    }
    EXPECT_EQ(Background_Data(onPage)->m_pTPE, page);
    Background_Data(colour)->Draw(0, 0);
    Background_Data(copy)->Draw(10, 0);
    Background_Data(onPage)->Draw(20, 0);
    EXPECT_EQ(WindowPixel(3, 3), kBlue);
    EXPECT_EQ(WindowPixel(17, 7), kGreen);
    EXPECT_EQ(WindowPixel(27, 7), kGreen);
}

// The alpha of each pixel becomes the grey level of the source's pixel, and the new alpha is drawn.
TEST_F(BackgroundAdd, AlphaFromAnotherBackground)
{
    const int target = Background_AddEmpty();
    Background_Data(target)->CreateColour(2, 1, 0x0000FF, true); // red
    const int source = Background_AddEmpty();
    const uint32_t whiteBlack[2] = {0xFFFFFFFFu, 0xFF000000u};
    Background_Data(source)->CreateFromBitmap(whiteBlack, 2, 1, false, false, true, true);
    Background_Data(target)->SetAlphaFromBackground(*Background_Data(source));
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(Background_Data(target)->m_pBitmap, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0] >> 24, 0xFFu);
    EXPECT_EQ(px[1] >> 24, 0u);
    EXPECT_EQ(Background_Data(target)->m_pTPE->tex, Background_Data(target)->m_texture);
    Background_Data(target)->Draw(0, 0);
    EXPECT_EQ(WindowPixel(0, 0), kRed);
    EXPECT_EQ(WindowPixel(1, 0), 0xFF000000u);
}

// A page that holds the image at half size gives a half-size bitmap whose own entry draws it at the full size.
TEST_F(BackgroundAdd, DuplicateOfAHalfSizePageDrawsAtFullSize)
{
    CDrawGame game;
    const int source = game.AddBackground(3);
    ASSERT_TRUE(game.LoadResources());
    TKTPageEntry* entry = Background_Data(source)->m_pTPE;
    entry->cropW = entry->cropH = entry->origW = entry->origH = 16; // 8 x 8 on the page for a 16 x 16 image
    const int copy = Background_Duplicate(source);
    ASSERT_GE(copy, 0);
    const CBackground* background = Background_Data(copy);
    int w = 0, h = 0;
    ASSERT_NE(Bitmap32_Pixels(background->m_pBitmap, &w, &h), nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    ASSERT_TRUE(background->m_bOwnsPageEntry);
    EXPECT_EQ(background->m_pTPE->w, 8);
    EXPECT_EQ(background->m_pTPE->cropW, 16);
    EXPECT_EQ(background->m_pTPE->origH, 16);
    background->Draw(0, 0);
    EXPECT_EQ(WindowPixel(15, 15), kYellow);
    EXPECT_EQ(WindowPixel(16, 16), 0xFF000000u);
}

// The completion's event map and when it touches the background: only a 200 answer with data for a background that
// still exists.
TEST_F(BackgroundAdd, CompletionTellsTheGameAndFillsOnlyALiveBackground)
{
    const std::vector<uint8_t> png = HalfRedPNG();
    struct SCase
    {
        int httpStatus;
        bool withData;
        bool deleted;
        double status;
        int width; // of the background afterwards; -1: it no longer exists
    };
    for (const SCase& c : {SCase{200, true, false, 0, 4}, SCase{404, true, false, 0, 0},
                           SCase{200, false, false, -1, 0}, SCase{200, true, true, 0, -1}})
    {
        const int index = Background_AddEmpty();
        if (c.deleted) Background_Delete(index);
        auto* record = new HTTP_REQ_CONTEXT("http://host/bg.png", 0, nullptr, nullptr, nullptr, false);
        LoadSave_HttpComplete(c.withData ? png.data() : nullptr, c.httpStatus, "", record->m_id,
                              c.withData ? static_cast<int32_t>(png.size()) : 0, nullptr);
        SImageLoadRequest request;
        request.index = index;
        request.flags = 4; // preload
        int32_t map = -1;
        EXPECT_EQ(Background_AddAsyncCallback(record, &request, &map), ASYNC_EVENT_IMAGE_LOADED);
        const RValue* filename = DS_MapFind(map, "filename");
        ASSERT_NE(filename, nullptr);
        EXPECT_STREQ(filename->pString->m_pText, "http://host/bg.png");
        EXPECT_EQ(DS_MapFind(map, "id")->val, index);
        EXPECT_EQ(DS_MapFind(map, "http_status")->val, c.httpStatus);
        EXPECT_EQ(DS_MapFind(map, "status")->val, c.status) << c.httpStatus << c.withData;
        EXPECT_EQ(Background_Exists(index) ? Background_Data(index)->GetWidth() : -1, c.width) << c.httpStatus;
        DS_MapDestroy(map);
        Run_ProcessAsyncEvents(); // removes the record
    }
    // A completion that lost its request names no background.
    auto* record = new HTTP_REQ_CONTEXT("http://host/bg.png", 0, nullptr, nullptr, nullptr, false);
    LoadSave_HttpComplete(nullptr, 404, "", record->m_id, 0, nullptr);
    int32_t map = -1;
    EXPECT_EQ(Background_AddAsyncCallback(record, nullptr, &map), ASYNC_EVENT_IMAGE_LOADED);
    ASSERT_NE(DS_MapFind(map, "id"), nullptr);
    EXPECT_EQ(DS_MapFind(map, "id")->val, -1);
    DS_MapDestroy(map);
    Run_ProcessAsyncEvents();
}

TEST_F(BackgroundAdd, GradientsKeepEveryChannelInPlace)
{
    // Three different channels at both ends: a channel moved to another place shows at once.
    const int gradient = Background_AddEmpty();
    Background_Data(gradient)->CreateGradient(2, 1, 0x804020, 0x20C0F0, 0, true);
    Background_Data(gradient)->Draw(0, 30);
    EXPECT_EQ(WindowPixel(0, 30), 0xFF804020u);
    EXPECT_EQ(WindowPixel(1, 30), 0xFF508088u); // halfway: red 0x88, green 0x80, blue 0x50
}

// JPEG and GIF files become backgrounds as PNG files do, each its own size and colours; one that fails to decode is
// reported and adds nothing.
TEST_F(BackgroundAdd, JPEGAndGIFFilesAreDecodedToo)
{
    Write("blue.jpg", EncodeColourJPEG(6, 3, 0, 0, 255));
    // A 5 x 4 image of colour 7 (210, 140, 70) but for its last pixel, colour 2 (60, 40, 20).
    std::vector<uint8_t> raster(5 * 4, 7);
    raster[5 * 3 + 4] = 2;
    Write("block.gif", EncodeGIF(5, 4, 0, 0, 5, 4, raster, -1));
    Write("junk.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7, 8});
    CDebugConsoleCapture console;

    const int jpeg = Background_Add("blue.jpg", false, false, true);
    ASSERT_GE(jpeg, 0);
    EXPECT_EQ(Background_Data(jpeg)->GetWidth(), 6);
    EXPECT_EQ(Background_Data(jpeg)->GetHeight(), 3);
    Background_Data(jpeg)->Draw(0, 0);
    const uint32_t blue = WindowPixel(2, 1);
    EXPECT_LT(blue & 0xFF, 8u);
    EXPECT_GT((blue >> 16) & 0xFF, 247u);

    const int gif = Background_Add("block.gif", false, false, true);
    ASSERT_EQ(gif, jpeg + 1);
    EXPECT_EQ(Background_Data(gif)->GetWidth(), 5);
    EXPECT_EQ(Background_Data(gif)->GetHeight(), 4);
    Background_Data(gif)->Draw(20, 0);
    EXPECT_EQ(WindowPixel(20, 0), 0xFF468CD2u);
    EXPECT_EQ(WindowPixel(24, 3), 0xFF14283Cu);

    const int count = Background_Count();
    EXPECT_EQ(Background_Add("junk.gif", false, false, true), -1);
    EXPECT_TRUE(console.Contains("Failed to decode background data in junk.gif\n"));
    EXPECT_EQ(Background_Count(), count);

    // The image read back as a 24-bit bitmap keeps its size.
    const std::unique_ptr<TBitmap> bitmap(Background_Data(gif)->GetBitmap24());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 5);
    EXPECT_EQ(bitmap->GetHeight(), 4);
    EXPECT_EQ(CBackground().GetBitmap24(), nullptr);
}

// Assigning a background that holds its own image copies the image: the copy has a texture and page entry of its
// own and still draws once the source is gone.
TEST_F(BackgroundAdd, AnAssignedCopyOfARunTimeBackgroundOwnsItsImage)
{
    Write("half.png", HalfRedPNG());
    const int source = Background_Add("half.png", false, false, true);
    ASSERT_GE(source, 0);
    const int target = Background_AddEmpty();
    ASSERT_TRUE(Background_Assign(target, source));
    const CBackground* copy = Background_Data(target);
    const CBackground* original = Background_Data(source);
    ASSERT_NE(copy->m_pBitmap, nullptr);
    EXPECT_NE(copy->m_pBitmap, original->m_pBitmap);
    EXPECT_GE(copy->m_texture, 0);
    EXPECT_NE(copy->m_texture, original->m_texture);
    EXPECT_TRUE(copy->m_bOwnsPageEntry);
    EXPECT_NE(copy->m_pTPE, original->m_pTPE);
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_EQ(copy->GetHeight(), 2);
    ASSERT_TRUE(Background_Delete(source));
    copy->Draw(0, 0);
    EXPECT_EQ(WindowPixel(0, 0), kRed);
}

// JPEG and GIF data arriving for a URL fill their backgrounds at their own sizes, as PNG data does.
TEST_F(BackgroundAdd, UrlLoadsOfJpegAndGifDataFillTheirBackgrounds)
{
    CLocalHttpServer server;
    const std::vector<uint8_t> jpeg = EncodeColourJPEG(6, 3, 255, 0, 0);
    const std::vector<uint8_t> gif = EncodeGIF(5, 7, 0, 0, 5, 7, std::vector<uint8_t>(35, 2), -1);
    server.SetRoute("/red.jpg", {200, {}, std::string(jpeg.begin(), jpeg.end())});
    server.SetRoute("/grid.gif", {200, {}, std::string(gif.begin(), gif.end())});
    const int fromJpeg = Background_Add(server.Url("/red.jpg").c_str(), false, false, true);
    const int fromGif = Background_Add(server.Url("/grid.gif").c_str(), true, false, true);
    Test_PollRequestsUntilDone();
    Run_ProcessAsyncEvents();
    ASSERT_TRUE(Background_Exists(fromJpeg));
    ASSERT_TRUE(Background_Exists(fromGif));
    EXPECT_EQ(Background_Data(fromJpeg)->GetWidth(), 6);
    EXPECT_EQ(Background_Data(fromJpeg)->GetHeight(), 3);
    EXPECT_EQ(Background_Data(fromGif)->GetWidth(), 5);
    EXPECT_EQ(Background_Data(fromGif)->GetHeight(), 7);
}
