// Run-time sprites of the table: added and replaced from files found in the save area, from URLs through the request
// list (the image-loaded event and the sprite filled when the data arrives), from pixels, and duplicated from pages.
#include "Resource/ResourceFixture.h"
#include "Sprite/ImageFileFixture.h"
#include "support/LeakCheck.h"
#include "support/TempSaveArea.h"
#include "support/ConsoleCapture.h"
#include "support/DrawGame.h"
#include "support/LocalHttpServer.h"
#include "support/RequestPoll.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Sprite/SpriteAdd.h"
#include "Files/Sprite/SpriteTable.h"

#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

uint32_t Pixel(const CSprite* sprite, int frame, int x, int y)
{
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(sprite->m_frameBitmaps.at(frame), &w, &h);
    return px != nullptr && x < w && y < h ? px[y * w + x] : 0xDEADBEEF;
}

// The first pixel and the size of a PNG file in the save area; false when it cannot be read.
bool ReadPNG(const fs::path& path, uint32_t* first, int* w, int* h)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> rgba;
    if (!Resource_DecodePNG(bytes.data(), static_cast<int>(bytes.size()), &rgba, w, h)) return false;
    std::memcpy(first, rgba.data(), 4);
    return true;
}

class SpriteAdd : public ImageFileTest
{
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        Sprite_Init();
    }
    void TearDown() override
    {
        Sprite_Free();
        ImageFileTest::TearDown();
    }
};
} // namespace

TEST_F(SpriteAdd, FilesAreAddedAndReplacedByPlainNames)
{
    Write("half.png", GD_EncodePNG(4, 2, HalfRedRGBA()));
    Write("junk.png", {'n', 'o', 'p', 'e'});

    const int index = Sprite_Add("half.png", 2, false, false, false, false, 1, 1);
    ASSERT_EQ(index, 0);
    const CSprite* sprite = Sprite_Data(index);
    EXPECT_EQ(sprite->m_numFrames, 2);
    EXPECT_EQ(sprite->m_width, 2);
    EXPECT_EQ(sprite->m_xOrigin, 1);
    EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
    // Without background removal the picture keeps its own alpha; with it the picture is made opaque first and then
    // loses the bottom-left pixel's colour (red), so the green half shows.
    EXPECT_EQ(Pixel(sprite, 1, 0, 0) >> 24, 0u);
    const int removed = Sprite_Add("half.png", 2, false, true, false, false, 0, 0);
    ASSERT_EQ(removed, 1);
    EXPECT_EQ(Pixel(Sprite_Data(removed), 0, 0, 0) >> 24, 0u);
    EXPECT_EQ(Pixel(Sprite_Data(removed), 1, 0, 0) >> 24, 0xFFu);
    ASSERT_TRUE(Sprite_Delete(removed));

    // A missing file and undecodable bytes give -1 and take the slot back: the next add reuses the index.
    EXPECT_EQ(Sprite_Add("missing.png", 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Add("junk.png", 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 2);
    EXPECT_EQ(Sprite_Find("__newsprite2"), -1);

    // The alpha form keeps the picture's own alpha: the transparent half bounds the box.
    const int alpha = Sprite_AddAlpha("half.png", 1, false, 0, 0);
    ASSERT_EQ(alpha, 2);
    EXPECT_EQ(Pixel(Sprite_Data(alpha), 0, 3, 0) >> 24, 0u);
    EXPECT_EQ(Sprite_Data(alpha)->m_bbox.right, 1);
    EXPECT_EQ(Sprite_AddAlpha("missing.png", 1, false, 0, 0), -1);
    EXPECT_EQ(Sprite_AddAlpha("junk.png", 1, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 3);

    // Replacing keeps the slot and its name; a missing file or a slot out of range changes nothing.
    EXPECT_TRUE(Sprite_Replace(index, "half.png", 1, true, false, false, true, 0, 0));
    EXPECT_EQ(Sprite_Data(index)->m_numFrames, 1);
    EXPECT_STREQ(Sprite_GetName(index), "__newsprite0");
    EXPECT_FALSE(Sprite_Replace(index, "missing.png", 4, true, false, false, true, 0, 0));
    EXPECT_EQ(Sprite_Data(index)->m_numFrames, 1);
    EXPECT_FALSE(Sprite_Replace(7, "half.png", 1, true, false, false, true, 0, 0));
    EXPECT_TRUE(Sprite_ReplaceAlpha(index, "half.png", 2, true, 0, 0));
    EXPECT_EQ(Sprite_Data(index)->m_numFrames, 2);
    EXPECT_EQ(Pixel(Sprite_Data(index), 1, 0, 0) >> 24, 0u);
    EXPECT_EQ(Sprite_Data(index)->m_pName, Sprite_GetName(index));

    // A deleted slot gets a sprite again when replaced.
    ASSERT_TRUE(Sprite_Delete(alpha));
    EXPECT_TRUE(Sprite_Replace(alpha, "half.png", 1, true, false, false, true, 0, 0));
    EXPECT_TRUE(Sprite_Exists(alpha));

    // Pixels keep their alpha; no pixels give -1 and no slot.
    const std::vector<uint8_t> rgba = HalfRedRGBA();
    const int fromPixels = Sprite_AddFromPixels(rgba.data(), 4, 2, 2, false, false, 0, 0);
    ASSERT_EQ(fromPixels, 3);
    EXPECT_EQ(Sprite_Data(fromPixels)->m_numFrames, 2);
    EXPECT_EQ(Pixel(Sprite_Data(fromPixels), 1, 0, 0) >> 24, 0u);
    EXPECT_EQ(Sprite_AddFromPixels(nullptr, 4, 2, 1, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 4);
}

// The global texture scale halves the game's own pages, never a picture added from a file.
TEST_F(SpriteAdd, AddedFilesKeepTheirSizeUnderTheGlobalTextureScale)
{
    Write("half.png", GD_EncodePNG(4, 2, HalfRedRGBA()));
    const int saved = g_TextureGlobalScale;
    g_TextureGlobalScale = 2;
    const int index = Sprite_Add("half.png", 1, false, false, false, false, 0, 0);
    g_TextureGlobalScale = saved;
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Sprite_Data(index)->m_width, 4);
    EXPECT_EQ(Sprite_Data(index)->m_height, 2);
    EXPECT_EQ(Pixel(Sprite_Data(index), 0, 3, 1) >> 24, 0u);
}

// A sprite replaced in its slot or given more frames by a merge gives up the page entries of its old frames: nothing
// of them is left.
TEST_F(SpriteAdd, ReplacedAndMergedSpritesKeepNothingOfTheirOldFrames)
{
    Write("half.png", GD_EncodePNG(4, 2, HalfRedRGBA()));
    const int index = Sprite_Add("half.png", 2, false, false, false, false, 0, 0);
    ASSERT_EQ(index, 0);
    for (int frames : {1, 2, 2})
        ASSERT_TRUE(Sprite_Replace(index, "half.png", frames, true, false, false, true, 0, 0));
    const int other = Sprite_Add("half.png", 1, false, false, false, false, 0, 0);
    ASSERT_EQ(other, 1);
    Sprite_Data(index)->Merge(*Sprite_Data(other));
    EXPECT_EQ(Sprite_Data(index)->m_numFrames, 3);
    ASSERT_TRUE(Sprite_Delete(other));
    ASSERT_TRUE(Sprite_Delete(index));
    EXPECT_TRUE(LeakCheck_Clean());
}

// A URL gives its index at once; the sprite stays empty until the asynchronous stage delivers the data.
TEST_F(SpriteAdd, UrlLoadsFillTheSpriteWhenTheDataArrives)
{
    CLocalHttpServer server;
    const std::vector<uint8_t> png = GD_EncodePNG(4, 2, HalfRedRGBA());
    server.SetRoute("/half.png", {200, {}, std::string(png.begin(), png.end())});
    server.SetRoute("/junk", {200, {}, "not an image"});

    const int good = Sprite_Add(server.Url("/half.png").c_str(), 2, false, true, false, false, 0, 0);
    const int junk = Sprite_Add(server.Url("/junk").c_str(), 1, false, false, false, false, 0, 0);
    const int missing = Sprite_Add(server.Url("/missing").c_str(), 1, false, false, false, false, 0, 0);
    ASSERT_EQ(good, 0);
    EXPECT_EQ(Sprite_Data(good)->m_numFrames, 0);
    EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
    // Replacing from a URL answers false at once and fills the slot later.
    EXPECT_FALSE(Sprite_Replace(junk, server.Url("/half.png").c_str(), 1, false, false, false, false, 0, 0));

    Test_PollRequestsUntilDone();
    CDebugConsoleCapture console;
    Run_ProcessAsyncEvents();
    EXPECT_EQ(AsyncEventQueue, nullptr);
    EXPECT_EQ(Sprite_Data(good)->m_numFrames, 2);
    EXPECT_EQ(Sprite_Data(good)->m_width, 2);
    EXPECT_EQ(Sprite_Data(junk)->m_numFrames, 1); // the replace arrived; the undecodable add only reported
    EXPECT_TRUE(console.Contains("Failed to decode data in Sprite_Add " + server.Url("/junk")));
    EXPECT_EQ(Sprite_Data(missing)->m_numFrames, 0);
    EXPECT_EQ(Sprite_Count(), 3);
}

// The completion's event map and when it touches the sprite: only a 200 answer with data for a sprite that still
// exists.
TEST_F(SpriteAdd, CompletionTellsTheGameAndFillsOnlyALiveSprite)
{
    const std::vector<uint8_t> png = GD_EncodePNG(4, 2, HalfRedRGBA());
    struct SCase
    {
        int httpStatus;
        bool withData;
        bool deleted;
        double status;
        int frames; // of the sprite afterwards; -1: it no longer exists
    };
    for (const SCase& c : {SCase{200, true, false, 0, 1}, SCase{404, true, false, 0, 0},
                           SCase{200, false, false, -1, 0}, SCase{200, true, true, 0, -1}})
    {
        const int index = Sprite_AddEmpty();
        if (c.deleted) Sprite_Delete(index);
        auto* record = new HTTP_REQ_CONTEXT("http://host/img.png", 0, nullptr, nullptr, nullptr, false);
        LoadSave_HttpComplete(c.withData ? png.data() : nullptr, c.httpStatus, "", record->m_id,
                              c.withData ? static_cast<int32_t>(png.size()) : 0, nullptr);
        SImageLoadRequest request;
        request.index = index;
        request.frames = 1;
        int32_t map = -1;
        EXPECT_EQ(Sprite_AddAsyncCallback(record, &request, &map), ASYNC_EVENT_IMAGE_LOADED);
        const RValue* filename = DS_MapFind(map, "filename");
        ASSERT_NE(filename, nullptr);
        EXPECT_STREQ(filename->pString->m_pText, "http://host/img.png");
        EXPECT_EQ(DS_MapFind(map, "id")->val, index);
        EXPECT_EQ(DS_MapFind(map, "http_status")->val, c.httpStatus);
        EXPECT_EQ(DS_MapFind(map, "status")->val, c.status) << c.httpStatus << c.withData;
        EXPECT_EQ(Sprite_Exists(index) ? Sprite_Data(index)->m_numFrames : -1, c.frames) << c.httpStatus;
        DS_MapDestroy(map);
        Run_ProcessAsyncEvents(); // removes the record
    }
}

// Frames on the game's texture pages become the copy's own: bitmaps, textures and entries, drawn as the source is.
TEST_F(SpriteAdd, DuplicateOfAGameSpriteOwnsItsFrames)
{
    CDrawGame game;
    const int source = game.AddSprite({1, 2});
    ASSERT_TRUE(game.LoadResources());
    const int copy = Sprite_Duplicate(source);
    ASSERT_GE(copy, 0);
    const CSprite* sprite = Sprite_Data(copy);
    EXPECT_TRUE(sprite->HasOwnFrames());
    EXPECT_TRUE(sprite->m_bOwnsPageEntries);
    ASSERT_EQ(sprite->m_frameBitmaps.size(), 2u);
    EXPECT_EQ(sprite->m_ownTextures.size(), 2u);
    sprite->DrawSimple(1, 0, 0);
    EXPECT_EQ(WindowPixel(4, 4), kBlue);

    // Textures freed (graphics shutdown) are made again at the next start.
    Sprite_FreeAllTextures();
    EXPECT_EQ(sprite->m_ownTextures[1], -1);
    Sprite_CreateAllTextures();
    ASSERT_GE(sprite->m_ownTextures[1], 0);
    sprite->DrawSimple(1, 20, 0);
    EXPECT_EQ(WindowPixel(24, 4), kBlue);

    // sprite_save's frame bitmap: in range only.
    std::unique_ptr<TBitmap> frame(sprite->GetFrameBitmap32(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 8);
    EXPECT_EQ(sprite->GetFrameBitmap32(2), nullptr);
    EXPECT_EQ(Sprite_Data(source)->GetFrameBitmap32(0), nullptr);
    // The 24-bit copy of a frame: the frame's size in that format, in range only.
    std::unique_ptr<TBitmap> frame24(sprite->GetFrameBitmap24(1));
    ASSERT_NE(frame24, nullptr);
    EXPECT_EQ(frame24->GetWidth(), 8);
    EXPECT_EQ(frame24->GetPixelFormat(), static_cast<uint32_t>(BITMAP_24BIT));
    EXPECT_EQ(sprite->GetFrameBitmap24(2), nullptr);
    EXPECT_EQ(sprite->GetFrameBitmap24(-1), nullptr);
    EXPECT_EQ(Sprite_Data(source)->GetFrameBitmap24(0), nullptr);
}

namespace
{
class SpriteBuiltinFiles : public ResourceTest
{
protected:
    void SetUp() override
    {
        Register(700, false);
        std::filesystem::create_directories(m_area.SaveFolder());
        const std::vector<uint8_t> png = GD_EncodePNG(4, 2, HalfRedRGBA());
        CTempSaveArea::Write(m_area.InSave("half.png"), std::string(png.begin(), png.end()));
        Sprite_Init();
        Background_FreeAll();
    }
    void TearDown() override
    {
        Background_Free();
        Sprite_Free();
        ResourceTest::TearDown();
    }
    CTempSaveArea m_area;
};
} // namespace

// The older registrations read their flags; names go through the save area both ways.
TEST_F(SpriteBuiltinFiles, LoadAndSaveThroughTheSaveArea)
{
    CDebugConsoleCapture console;

    const double sprite = Real("sprite_add", {S("half.png"), R(2), R(0), R(0), R(0), R(1), R(0), R(0)});
    EXPECT_EQ(sprite, 0);
    EXPECT_EQ(Sprite_Data(0)->m_numFrames, 2);
    // sprite_replace_alpha answers -1 even when it replaced the sprite.
    EXPECT_EQ(Real("sprite_replace_alpha", {R(sprite), S("half.png"), R(1), R(0), R(1), R(0), R(0)}), -1);
    EXPECT_EQ(Sprite_Data(0)->m_numFrames, 1);

    const fs::path save(m_area.SaveFolder());
    Real("sprite_save", {R(sprite), R(0), S("out/frame.png")});
    uint32_t first = 0;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPNG(save / "out/frame.png", &first, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(first, kRed);
    Real("sprite_save", {R(sprite), R(1), S("none.png")});
    EXPECT_TRUE(console.Contains("sprite_save() failed - no bitmap data available\n"));
    EXPECT_FALSE(fs::exists(save / "none.png"));

    const double background = Real("background_add", {S("half.png"), R(0), R(0), R(1)});
    ASSERT_EQ(background, 0);
    Real("background_save", {R(background), S("bg.png")});
    ASSERT_TRUE(ReadPNG(save / "bg.png", &first, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(first, kRed);
}

// A page that holds the frame at half size gives a half-size bitmap whose own entry draws it at the full size.
TEST_F(SpriteAdd, DuplicateOfAHalfSizeFrameDrawsAtFullSize)
{
    CDrawGame game;
    const int source = game.AddSprite({3});
    ASSERT_TRUE(game.LoadResources());
    TKTPageEntry* entry = Sprite_Data(source)->m_ppTPE[0];
    entry->cropW = entry->cropH = entry->origW = entry->origH = 16; // 8 x 8 on the page for a 16 x 16 frame
    const int copy = Sprite_Duplicate(source);
    const CSprite* sprite = Sprite_Data(copy);
    int w = 0, h = 0;
    ASSERT_NE(Bitmap32_Pixels(sprite->m_frameBitmaps.at(0), &w, &h), nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    const TKTPageEntry* own = sprite->m_ppTPE[0];
    EXPECT_EQ(own->w, 8);
    EXPECT_EQ(own->cropW, 16);
    EXPECT_EQ(own->origH, 16);
    sprite->DrawSimple(0, 0, 0);
    EXPECT_EQ(WindowPixel(15, 15), kYellow);
    EXPECT_EQ(WindowPixel(16, 16), 0xFF000000u);
}

// Duplicating or assigning a sprite with frames of its own copies every setting and the frames' pixels into frames,
// textures and entries the copy owns.
TEST_F(SpriteAdd, CopiesOfASpriteWithOwnFramesHoldItsSettingsAndPixels)
{
    Write("half.png", GD_EncodePNG(4, 2, HalfRedRGBA()));
    const int source = Sprite_Add("half.png", 2, false, false, false, false, 1, 0);
    ASSERT_EQ(source, 0);
    CSprite* s = Sprite_Data(source);
    // Settings unlike their defaults and unlike each other.
    s->m_bbox = {1, 0, 1, 1};
    s->m_bboxMode = 2;
    s->m_bTransparent = false;
    s->m_bSmooth = true;
    s->m_bPreload = false;
    s->m_bPrecise = false;
    s->m_yOrigin = 2;
    s->m_radius = 3;
    const int slot = Sprite_AddEmpty();
    const int duplicate = Sprite_Duplicate(source);
    ASSERT_TRUE(Sprite_Assign(slot, source));
    for (const int copy : {duplicate, slot})
    {
        SCOPED_TRACE(copy);
        const CSprite* c = Sprite_Data(copy);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_pName, Sprite_GetName(copy));
        EXPECT_EQ(c->m_width, 2);
        EXPECT_EQ(c->m_height, 2);
        EXPECT_EQ(c->m_numFrames, 2);
        EXPECT_EQ(c->m_bbox.left, 1);
        EXPECT_EQ(c->m_bbox.top, 0);
        EXPECT_EQ(c->m_bbox.right, 1);
        EXPECT_EQ(c->m_bbox.bottom, 1);
        EXPECT_EQ(c->m_bboxMode, 2);
        EXPECT_FALSE(c->m_bTransparent);
        EXPECT_TRUE(c->m_bSmooth);
        EXPECT_FALSE(c->m_bPreload);
        EXPECT_FALSE(c->m_bPrecise);
        EXPECT_EQ(c->m_xOrigin, 1);
        EXPECT_EQ(c->m_yOrigin, 2);
        EXPECT_EQ(c->m_radius, 3);
        ASSERT_EQ(c->m_frameBitmaps.size(), 2u);
        for (int f = 0; f < 2; ++f)
        {
            EXPECT_NE(c->m_frameBitmaps[f], s->m_frameBitmaps[f]);
            EXPECT_EQ(Pixel(c, f, 1, 1), Pixel(s, f, 1, 1)) << f;
        }
        EXPECT_EQ(Pixel(c, 0, 0, 0) >> 24, 0xFFu);
        EXPECT_EQ(Pixel(c, 1, 0, 0) >> 24, 0u);
        ASSERT_EQ(c->m_ownTextures.size(), 2u);
        EXPECT_GE(c->m_ownTextures[0], 0);
        EXPECT_NE(c->m_ownTextures[0], s->m_ownTextures[0]);
        EXPECT_TRUE(c->m_bOwnsPageEntries);
        ASSERT_NE(c->m_ppTPE, nullptr);
        EXPECT_NE(c->m_ppTPE[1], s->m_ppTPE[1]);
    }
}
