// The graphics group's drawing built-ins on a real device: sprites and backgrounds, colours and primitives, texture
// filtering, surfaces and saved pictures, checked by the pixels read back.
#include "GraphicsBuiltins.h"
#include "support/PngFile.h"

#include "Graphics/DrawFixture.h"
#include "Runner/StartupFixture.h"
#include "support/DrawGame.h"
#include "support/TempSaveArea.h"
#include "support/GLTestDevice.h"

#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Support/Console.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class DrawBuiltinsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new DrawBuiltinsEnvironment);

constexpr uint32_t kBlack = 0xFF000000u;

// Channel n (0 red .. 3 alpha) of a read-back pixel.
int Channel(uint32_t pixel, int n)
{
    return static_cast<int>((pixel >> (8 * n)) & 0xFF);
}

// A built-in called with the real arguments of a table row.
void CallRealList(const char* name, const std::vector<double>& reals)
{
    std::vector<RValue> args;
    for (double v : reals)
        args.push_back(RealArg(v));
    CCallResult r;
    EXPECT_TRUE(Test_InvokeBuiltin(name, r.m_value, args.data(), static_cast<int>(args.size()))) << name;
}

class DrawBuiltins : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        Window_SetPixelSize(kDrawSize, kDrawSize);
        EnsureGraphicsRegistered();
        // Files go through the save area: they live in a scratch one.
        m_area = std::make_unique<CTempSaveArea>();
        m_dir = m_area->SaveFolder();
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        GR_AppSurface_SetId(SURFACE_NO_APPLICATION);
        GR_D3D_InitStates();
        m_area.reset();
        DrawGL::TearDown();
    }
    std::unique_ptr<CTempSaveArea> m_area;
    fs::path m_dir;
};

// Every form of the sprite and background built-ins on one four-frame sprite (red, green, blue, yellow blocks of
// 8 x 8) and one blue background; each case draws at its own spot and checks two pixels of it.
TEST_F(DrawBuiltins, SpriteAndBackgroundFormsDrawTheRightFrame)
{
    CDrawGame game;
    const int spr = game.AddSprite({0, 1, 2, 3});
    const int bg = game.AddBackground(2);
    ASSERT_TRUE(game.LoadResources());
    CInstance self(0, 0, 100001, -1, false);
    ErrorCapture errors;

    const double s = spr, b = bg, white = 16777215;
    struct SCase
    {
        const char* what;
        std::function<void()> draw;
        int x, y;        // a pixel inside what was drawn
        uint32_t colour; // expected there
        int outX, outY;  // a pixel just outside, left black
    };
    const SCase cases[] = {
        {"frame 1",
         [&] {
             CallReal("draw_sprite", {s, 1, 0, 0});
         },
         4, 4, kGreen, 9, 4},
        {"frame wraps",
         [&] {
             CallReal("draw_sprite", {s, 5, 10, 0});
         },
         14, 4, kGreen, 19, 4},
        {"negative subimage floors image_index 2.7",
         [&]
         {
             self.m_imageIndex = 2.7f;
             CallReal("draw_sprite", {s, -1, 20, 0}, &self);
         },
         24, 4, kBlue, 29, 4},
        {"image_index -0.5 floors to the last frame",
         [&]
         {
             self.m_imageIndex = -0.5f;
             CallReal("draw_sprite", {s, -1, 30, 0}, &self);
         },
         34, 4, kYellow, 39, 4},
        {"the typed entry truncates -0.5 to frame 0",
         [&]
         {
             self.m_imageIndex = -0.5f;
             F_DrawSprite_Direct(&self, spr, -1, 40, 0);
         },
         44, 4, kRed, 49, 4},
        {"ext scales by 2",
         [&] {
             CallReal("draw_sprite_ext", {s, 0, 0, 20, 2, 2, 0, white, 1});
         },
         15, 35, kRed, 17, 30},
        {"ext blends the colour: green frame times red is black",
         [&] {
             CallReal("draw_sprite_ext", {s, 1, 20, 20, 1, 1, 0, 255, 1});
         },
         24, 24, kBlack, 29, 24},
        {"ext negative scale mirrors to the left of x",
         [&] {
             CallReal("draw_sprite_ext", {s, 3, 48, 20, -1, 1, 0, white, 1});
         },
         42, 24, kYellow, 49, 24},
        {"typed ext", [&] { F_DrawSpriteExt_Direct(&self, spr, 2, 50, 20, 1, 1, 0, 0xFFFFFF, 1); }, 54, 24, kBlue, 59,
         24},
        {"stretched",
         [&] {
             CallReal("draw_sprite_stretched", {s, 1, 60, 20, 4, 12});
         },
         63, 31, kGreen, 64, 25},
        {"draw_self",
         [&]
         {
             self.m_spriteIndex = spr;
             self.m_imageIndex = 3.2f;
             self.m_x = 70;
             self.m_y = 20;
             self.m_imageXScale = 2;
             CallReal("draw_self", {}, &self);
             self.m_imageXScale = 1;
         },
         85, 24, kYellow, 87, 24},
        {"background",
         [&] {
             CallReal("draw_background", {b, 0, 40});
         },
         7, 47, kBlue, 8, 44},
        {"background ext",
         [&] {
             CallReal("draw_background_ext", {b, 10, 40, 2, 2, 0, white, 1});
         },
         25, 55, kBlue, 27, 44},
        {"background stretched",
         [&] {
             CallReal("draw_background_stretched", {b, 30, 40, 2, 2});
         },
         31, 41, kBlue, 32, 40},
        {"sprite part",
         [&] {
             CallReal("draw_sprite_part", {s, 0, 0, 0, 4, 4, 40, 40});
         },
         43, 43, kRed, 44, 43},
        {"draw_sprite_pos keeps -1: the back end wraps it to the last frame",
         [&]
         {
             self.m_imageIndex = 0;
             CallReal("draw_sprite_pos", {s, -1, 50, 40, 57, 40, 57, 47, 50, 47, 1}, &self);
         },
         53, 43, kYellow, 59, 43},
        {"typed part", [&] { F_DrawSpritePart_Direct(&self, spr, 2, 4, 4, 4, 4, 60, 40); }, 63, 43, kBlue, 64, 43},
        // A quarter turn lays the part above and to the right of where it is drawn: from below the window's bottom
        // edge its upper half is still in view, and is not culled; so for three quarters beyond the right edge.
        {"general turned a quarter below the bottom edge",
         [&] {
             CallReal("draw_sprite_general", {s, 0, 0, 0, 8, 8, 100, 131, 1, 1, 90, white, white, white, white, 1});
         },
         104, 125, kRed, 110, 125},
        {"general turned three quarters beyond the right edge",
         [&] {
             CallReal("draw_sprite_general", {s, 0, 0, 0, 8, 8, 131, 100, 1, 1, 270, white, white, white, white, 1});
         },
         125, 104, kRed, 125, 110},
    };
    for (const SCase& c : cases)
    {
        c.draw();
        EXPECT_EQ(WindowPixel(c.x, c.y), c.colour) << c.what;
        EXPECT_EQ(WindowPixel(c.outX, c.outY), kBlack) << c.what;
    }
    EXPECT_FALSE(errors.Contains("non-existing"));

    // The explicit alpha of the ext form against the draw alpha of the plain forms.
    GR_Draw_SetAlpha(0.5);
    CallReal("draw_sprite_ext", {s, 0, 0, 80, 1, 1, 0, white, 1}); // own alpha 1: the draw alpha is ignored
    CallReal("draw_sprite_part", {s, 0, 0, 0, 8, 8, 10, 80});      // the draw alpha
    CallReal("draw_background", {b, 20, 80});                      // the background's own drawer: opaque
    GR_Draw_SetAlpha(1.0);
    CallReal("draw_sprite_ext", {s, 0, 30, 80, 1, 1, 0, white, 0.25});
    EXPECT_EQ(WindowPixel(4, 84), kRed);
    EXPECT_NEAR(Channel(WindowPixel(14, 84), 0), 127, 1);
    EXPECT_NEAR(Channel(WindowPixel(34, 84), 0), 64, 1);

    // The instance-being-drawn slot is restored after draw_self.
    CInstance other(0, 0, 100002, -1, false);
    g_pDrawInstance = &other;
    F_DrawSelf_Direct(&self);
    EXPECT_EQ(g_pDrawInstance, &other);
    g_pDrawInstance = nullptr;

    // Missing resources are reported and draw nothing.
    CallReal("draw_sprite", {99, 0, 100, 100});
    EXPECT_TRUE(errors.Contains("Trying to draw non-existing sprite."));
    CallReal("draw_background", {99, 100, 100});
    EXPECT_TRUE(errors.Contains("Trying to draw non-existing background."));
    EXPECT_EQ(WindowPixel(104, 104), kBlack);
    F_DrawSprite_Direct(&self, 99, 0, 100, 100); // the typed entry reports nothing

    // The part and general forms refuse vector sprites; the plain form hands them to the drawer.
    Sprite_Data(spr)->m_kind = SPRITE_KIND_VECTOR;
    CallReal("draw_sprite_general", {s, 0, 0, 0, 8, 8, 100, 100, 1, 1, 0, white, white, white, white, 1});
    EXPECT_TRUE(errors.Contains("draw_sprite_general: not supported for vector sprites"));
    CallReal("draw_sprite", {s, 0, 100, 100});
    EXPECT_FALSE(errors.Contains("draw_sprite: not supported"));
    CCallResult hit;
    CallGraphics(
        hit, "collision_shape",
        {RealArg(s), RealArg(0), RealArg(0), RealArg(0), RealArg(0), RealArg(1), RealArg(1), RealArg(0), RealArg(0)});
    EXPECT_EQ(hit.Kind(), KIND_BOOL);
    Sprite_Data(spr)->m_kind = SPRITE_KIND_SKELETON;
    CallReal("draw_sprite_part", {s, 0, 0, 0, 8, 8, 100, 100});
    EXPECT_TRUE(errors.Contains("draw_sprite_part: not supported for skeleton based sprites"));
    Sprite_Data(spr)->m_kind = SPRITE_KIND_BITMAP;
    EXPECT_EQ(WindowPixel(104, 104), kBlack);
}

// draw_sprite_pos stretches the frame over the four corners it is given, each its own: a skewed quad is filled just
// inside every corner and left black just beyond every corner and edge.
TEST_F(DrawBuiltins, SpritePosPutsEachCornerWhereItIsGiven)
{
    CDrawGame game;
    const int spr = game.AddSprite({0});
    ASSERT_TRUE(game.LoadResources());
    // Top left (20, 20), top right (60, 24), bottom right (56, 60), bottom left (16, 56).
    CallReal("draw_sprite_pos", {double(spr), 0, 20, 20, 60, 24, 56, 60, 16, 56, 1});
    const struct
    {
        int x, y;
        bool filled;
        const char* where;
    } probes[] = {
        {23, 23, true, "inside the top left corner"},
        {56, 27, true, "inside the top right corner"},
        {53, 56, true, "inside the bottom right corner"},
        {19, 53, true, "inside the bottom left corner"},
        {17, 17, false, "beyond the top left corner"},
        {63, 21, false, "beyond the top right corner"},
        {59, 63, false, "beyond the bottom right corner"},
        {13, 59, false, "beyond the bottom left corner"},
        {40, 19, false, "above the top edge"},
        {61, 42, false, "right of the right edge"},
        {36, 61, false, "below the bottom edge"},
        {15, 38, false, "left of the left edge"},
    };
    for (const auto& p : probes)
        EXPECT_EQ(WindowPixel(p.x, p.y), p.filled ? kRed : kBlack) << p.where;
}

// The stretched, part, general and tiled forms with their colour and alpha arguments, each drawn alone on a cleared
// window and checked at the pixels that tell its size, place and colour: a four-frame sprite of 8 x 8 blocks (red,
// green, blue, yellow) and a 16 x 8 background (red | green). The tiled forms cover the whole view.
TEST_F(DrawBuiltins, StretchedPartGeneralAndTiledFormsWithTheirColours)
{
    CDrawGame game;
    // Sprite 0 is the 16 x 8 pair too: with new-format data the background forms draw it for background 0.
    const int pair = game.AddSprite({4});
    game.m_sprites.back()->width = 16;
    game.m_sprites.back()->bboxRight = 15;
    const int spr = game.AddSprite({0, 1, 2, 3});
    const int bg = game.AddBackground(4);
    ASSERT_EQ(pair, bg);
    ASSERT_TRUE(game.LoadResources());
    ErrorCapture errors;
    const double s = spr, w = pair, b = bg, white = 16777215, red = 255, green = 65280;
    struct SProbe
    {
        int x, y;
        uint32_t colour;
    };
    const struct
    {
        const char* name;
        std::vector<double> args;
        std::vector<SProbe> probes;
    } cases[] = {
        // (sprite, frame, x, y, w, h, colour, alpha): yellow times red is red
        {"draw_sprite_stretched_ext",
         {s, 3, 10, 30, 16, 4, red, 1},
         {{10, 30, kRed}, {25, 33, kRed}, {26, 31, kBlack}, {12, 34, kBlack}}},
        // (sprite, frame, left, top, w, h, x, y, xscale, yscale, colour, alpha): 5 x 3 of the green frame at 2 x 3
        {"draw_sprite_part_ext",
         {s, 1, 1, 2, 5, 3, 30, 30, 2, 3, white, 1},
         {{30, 30, kGreen}, {39, 38, kGreen}, {40, 34, kBlack}, {34, 39, kBlack}}},
        {"draw_sprite_part_ext",
         {s, 3, 0, 0, 8, 8, 50, 30, 1, 1, green, 1},
         {{50, 30, kGreen}, {57, 37, kGreen}, {58, 37, kBlack}}},
        // (sprite, frame, left, top, w, h, x, y, xscale, yscale, angle, c1..c4, alpha)
        {"draw_sprite_general",
         {s, 2, 1, 2, 5, 3, 70, 30, 2, 1, 0, white, white, white, white, 1},
         {{70, 30, kBlue}, {79, 32, kBlue}, {80, 31, kBlack}, {72, 33, kBlack}}},
        {"draw_sprite_general",
         {s, 3, 0, 0, 8, 4, 90, 30, 1, 1, 0, green, green, green, green, 1},
         {{90, 30, kGreen}, {97, 33, kGreen}, {94, 34, kBlack}}},
        // Parts of the pair: columns 6 to 9 (two red, two green) at 2 x 3, and columns 7 and 8 at 2 x 1.
        {"draw_sprite_part_ext",
         {w, 0, 6, 2, 4, 3, 30, 50, 2, 3, white, 1},
         {{30, 50, kRed}, {33, 58, kRed}, {34, 50, kGreen}, {37, 58, kGreen}, {38, 54, kBlack}, {31, 59, kBlack}}},
        {"draw_sprite_general",
         {w, 0, 7, 2, 2, 3, 70, 50, 2, 1, 0, white, white, white, white, 1},
         {{70, 50, kRed}, {71, 52, kRed}, {72, 50, kGreen}, {73, 52, kGreen}, {74, 51, kBlack}, {70, 53, kBlack}}},
        {"draw_sprite_tiled", {s, 1, 3, 5}, {{0, 0, kGreen}, {127, 127, kGreen}}},
        {"draw_sprite_tiled_ext", {s, 3, 0, 0, 2, 1, red, 1}, {{0, 0, kRed}, {127, 127, kRed}}},
        // The pair tiled 16 wide from x 5, then 8 wide from x 4.
        {"draw_sprite_tiled", {w, 0, 5, 0}, {{4, 0, kGreen}, {5, 0, kRed}, {12, 127, kRed}, {13, 0, kGreen}}},
        {"draw_sprite_tiled_ext",
         {w, 0, 4, 0, 0.5, 1, white, 1},
         {{3, 0, kGreen}, {4, 0, kRed}, {8, 0, kGreen}, {12, 127, kRed}}},
        // (background, x, y, w, h, colour, alpha): stretched to 32 wide, its halves 16 each
        {"draw_background_stretched_ext",
         {b, 10, 40, 32, 4, white, 1},
         {{10, 40, kRed}, {25, 43, kRed}, {26, 40, kGreen}, {41, 43, kGreen}, {42, 41, kBlack}, {20, 44, kBlack}}},
        {"draw_background_stretched_ext", {b, 50, 40, 16, 8, red, 1}, {{50, 40, kRed}, {58, 44, kBlack}}},
        // (background, left, top, w, h, x, y): its right half
        {"draw_background_part", {b, 8, 0, 8, 8, 60, 40}, {{60, 40, kGreen}, {67, 47, kGreen}, {68, 44, kBlack}}},
        // (background, left, top, w, h, x, y, xscale, yscale, colour, alpha): 4 red and 4 green columns at 2 x 1
        {"draw_background_part_ext",
         {b, 4, 2, 8, 4, 70, 40, 2, 1, white, 1},
         {{70, 40, kRed}, {77, 43, kRed}, {78, 40, kGreen}, {85, 43, kGreen}, {86, 41, kBlack}, {72, 44, kBlack}}},
        {"draw_background_part_ext", {b, 0, 0, 16, 8, 90, 40, 1, 1, green, 1}, {{90, 40, kBlack}, {100, 40, kGreen}}},
        // (background, left, top, w, h, x, y, xscale, yscale, angle, c1..c4, alpha)
        {"draw_background_general",
         {b, 0, 0, 16, 8, 10, 60, 1, 2, 0, white, white, white, white, 1},
         {{10, 60, kRed}, {17, 75, kRed}, {18, 60, kGreen}, {25, 75, kGreen}, {26, 66, kBlack}, {12, 76, kBlack}}},
        {"draw_background_general",
         {b, 8, 0, 8, 8, 40, 60, 1, 1, 0, red, red, red, red, 1},
         {{40, 60, kBlack}, {47, 67, kBlack}}},
        // Tiles 16 wide from x 4 (red 4 to 11, green 12 to 19), then 8 wide from 0.
        {"draw_background_tiled",
         {b, 4, 0},
         {{0, 0, kGreen}, {4, 0, kRed}, {11, 127, kRed}, {12, 0, kGreen}, {20, 0, kRed}, {127, 127, kGreen}}},
        {"draw_background_tiled_ext",
         {b, 0, 2, 0.5, 1, white, 1},
         {{3, 0, kRed}, {4, 0, kGreen}, {8, 127, kRed}, {127, 0, kGreen}}},
        {"draw_background_tiled_ext", {b, 0, 0, 1, 1, red, 1}, {{0, 0, kRed}, {8, 0, kBlack}}},
    };
    for (const auto& c : cases)
    {
        CallReal("draw_clear", {0});
        CallRealList(c.name, c.args);
        for (const SProbe& p : c.probes)
            EXPECT_EQ(WindowPixel(p.x, p.y), p.colour) << c.name << " " << c.args[1] << " at " << p.x << "," << p.y;
    }
    // With new-format data the background forms draw frame 0 of the sprite of that index: the same pixels.
    g_bNewFormatData = true;
    for (const auto& c : cases)
    {
        if (std::string(c.name).rfind("draw_background", 0) != 0) continue;
        CallReal("draw_clear", {0});
        CallRealList(c.name, c.args);
        for (const SProbe& p : c.probes)
            EXPECT_EQ(WindowPixel(p.x, p.y), p.colour) << "new format " << c.name << " at " << p.x << "," << p.y;
    }
    g_bNewFormatData = false;
    EXPECT_EQ(errors.Text(), "");

    // The alpha argument of each ext form: half the red of frame 0 (or the background's left half) on black.
    const struct
    {
        const char* name;
        std::vector<double> args;
    } halves[] = {
        {"draw_sprite_stretched_ext", {s, 0, 0, 0, 8, 8, white, 0.5}},
        {"draw_sprite_part_ext", {s, 0, 0, 0, 8, 8, 0, 0, 1, 1, white, 0.5}},
        {"draw_sprite_general", {s, 0, 0, 0, 8, 8, 0, 0, 1, 1, 0, white, white, white, white, 0.5}},
        {"draw_sprite_tiled_ext", {s, 0, 0, 0, 1, 1, white, 0.5}},
        {"draw_background_stretched_ext", {b, 0, 0, 16, 8, white, 0.5}},
        {"draw_background_part_ext", {b, 0, 0, 8, 8, 0, 0, 1, 1, white, 0.5}},
        {"draw_background_general", {b, 0, 0, 16, 8, 0, 0, 1, 1, 0, white, white, white, white, 0.5}},
        {"draw_background_tiled_ext", {b, 0, 0, 1, 1, white, 0.5}},
    };
    for (const auto& h : halves)
    {
        CallReal("draw_clear", {0});
        CallRealList(h.name, h.args);
        EXPECT_NEAR(Channel(WindowPixel(2, 2), 0), 127, 1) << h.name;
        EXPECT_EQ(Channel(WindowPixel(2, 2), 1), 0) << h.name;
    }

    // Every form reports a missing resource and draws nothing.
    for (const char* name :
         {"draw_sprite_stretched_ext", "draw_sprite_part_ext", "draw_sprite_general", "draw_sprite_tiled",
          "draw_sprite_tiled_ext", "draw_sprite_pos", "draw_shape", "draw_shape_string", "collision_shape"})
    {
        ErrorCapture missing;
        CallReal("draw_clear", {0});
        CallReal(name, {99, 0, 0, 0, 8, 8, 0, 0, 1, 1, 0, white, white, white, white, 1});
        EXPECT_TRUE(missing.Contains("Trying to draw non-existing sprite.")) << name;
        EXPECT_EQ(WindowPixel(2, 2), kBlack) << name;
    }
    for (const char* name : {"draw_background_stretched_ext", "draw_background_part", "draw_background_part_ext",
                             "draw_background_general", "draw_background_tiled", "draw_background_tiled_ext"})
    {
        ErrorCapture missing;
        CallReal(name, {99, 0, 0, 8, 8, 0, 0, 1, 1, 0, white, white, white, white, 1});
        EXPECT_TRUE(missing.Contains("Trying to draw non-existing background.")) << name;
    }
    {
        ErrorCapture missing;
        CInstance self(0, 0, 100001, -1, false);
        self.m_spriteIndex = 99;
        CallReal("draw_self", {}, &self);
        EXPECT_TRUE(missing.Contains("Trying to draw non-existing sprite."));
    }
}

// With new-format data a background index names a sprite, drawn at frame 0.
TEST_F(DrawBuiltins, NewFormatBackgroundsAreSprites)
{
    CDrawGame game;
    game.m_newFormat = true;
    game.AddSprite({2, 1});
    ASSERT_TRUE(game.LoadResources());
    CallReal("draw_background", {0, 0, 0});
    EXPECT_EQ(WindowPixel(4, 4), kBlue);
}

TEST_F(DrawBuiltins, UVsOfAPageFrameAndTextureIds)
{
    CDrawGame game;
    const int spr = game.AddSprite({1});
    const int first = game.AddBackground(1);
    const int second = game.AddBackground(2);
    ASSERT_TRUE(game.LoadResources());
    CCallResult texture;
    CallGraphics(texture, "sprite_get_texture", {RealArg(spr), RealArg(0)});
    ASSERT_EQ(texture.Kind(), KIND_PTR);
    const intptr_t id = reinterpret_cast<intptr_t>(texture.m_value.ptr);
    CCallResult uvs;
    CallGraphics(uvs, "texture_get_uvs", {PtrArg(id)});
    // Block 1 sits at x 8..15 of the 32 x 8 page.
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0.25, 0, 0.5, 1, 0, 0, 1, 1}));
    CallGraphics(uvs, "sprite_get_uvs", {RealArg(spr), RealArg(0)});
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0.25, 0, 0.5, 1, 0, 0, 1, 1}));
    // A background's UVs are those of its own page entry.
    CallGraphics(uvs, "background_get_uvs", {RealArg(second)});
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0.5, 0, 0.75, 1, 0, 0, 1, 1}));
    CallGraphics(uvs, "background_get_uvs", {RealArg(first)});
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0.25, 0, 0.5, 1, 0, 0, 1, 1}));
    CCallResult exists;
    CallGraphics(exists, "texture_exists", {PtrArg(id)});
    EXPECT_EQ(exists.Real(), 0); // a page-entry reference is no table slot
    CallGraphics(exists, "texture_get_width", {PtrArg(id)});
    EXPECT_EQ(exists.Real(), 1);

    // A sprite that is no bitmap: each call reports it in its own words, the texture form answering -1.
    ErrorCapture errors;
    Sprite_Data(spr)->m_kind = SPRITE_KIND_VECTOR;
    CCallResult none;
    CallGraphics(none, "sprite_get_uvs", {RealArg(spr), RealArg(0)});
    EXPECT_EQ(errors.Text().find("sprite_get_texture"), std::string::npos);
    EXPECT_TRUE(errors.Contains("sprite_get_uvs: not supported for vector sprites"));
    CallGraphics(none, "sprite_get_texture", {RealArg(spr), RealArg(0)});
    EXPECT_EQ(none.Real(), -1);
    EXPECT_TRUE(errors.Contains("sprite_get_texture: not supported for vector sprites"));
    Sprite_Data(spr)->m_kind = SPRITE_KIND_SKELETON;
    CallGraphics(none, "sprite_get_texture", {RealArg(spr), RealArg(0)});
    EXPECT_TRUE(errors.Contains("sprite_get_texture: not supported for skeleton based sprites"));
    Sprite_Data(spr)->m_kind = SPRITE_KIND_BITMAP;
}

TEST_F(DrawBuiltins, ColoursPrimitivesAndHealthBars)
{
    ErrorCapture errors;
    CallReal("draw_set_alpha_test", {1});
    EXPECT_EQ(CallReal("draw_get_alpha_test"), 1);
    CallReal("draw_set_alpha_test", {0});

    CallReal("draw_clear", {255});
    EXPECT_EQ(WindowPixel(100, 100), 0xFF0000FFu);
    CallReal("draw_clear_alpha", {255, 0});
    EXPECT_EQ(WindowPixel(100, 100), 0x000000FFu);
    CallReal("draw_clear", {0});

    CallReal("draw_rectangle_colour", {0, 0, 9, 9, 255, 255, 255, 255, 0});
    EXPECT_EQ(WindowPixel(9, 9), 0xFF0000FFu);       // the filled form covers its last pixel
    CallReal("draw_rectangle", {20, 0, 29, 9, 0.3}); // 0.3 is false for the bool reader: filled
    EXPECT_EQ(WindowPixel(25, 5), 0xFFFFFFFFu);
    CallReal("draw_triangle", {40, 0, 60, 0, 40, 20, 0.3}); // 0.3 > 0: an outline
    EXPECT_EQ(WindowPixel(44, 4), kBlack);
    CallReal("draw_circle_colour", {80, 10, 8, 65280, 255, 0});
    EXPECT_GT(Channel(WindowPixel(80, 10), 1), 200); // centre colour
    EXPECT_LT(Channel(WindowPixel(80, 10), 0), 40);
    CallReal("draw_line_width_colour", {0, 30, 40, 30, 4, 16711680, 16711680});
    EXPECT_EQ(WindowPixel(20, 30), kBlue);
    EXPECT_EQ(WindowPixel(20, 34), kBlack);

    // Amount 150 is a full bar in the maximum colour; direction 7 grows from the left like 0.
    CallReal("draw_healthbar", {0, 50, 39, 59, 150, 0, 255, 65280, 7, 0, 0});
    EXPECT_EQ(WindowPixel(38, 55), kGreen);
    CallReal("draw_healthbar", {0, 70, 39, 79, 25, 16711680, 255, 65280, 7, 1, 0});
    EXPECT_EQ(Channel(WindowPixel(2, 75), 3), 255);
    EXPECT_EQ(WindowPixel(30, 75), kBlue); // the back beyond a quarter
    EXPECT_EQ(Channel(WindowPixel(2, 75), 2), 0);

    // Reading back through the view being drawn (view 0 inactive: window positions).
    EXPECT_EQ(CallReal("draw_getpixel", {20, 30}), 16711680);
    EXPECT_EQ(CallReal("draw_getpixel_ext", {20, 30}), 4294901760.0);

    // The user primitive keeps 1001 vertices: a 1002nd is ignored, and a line list of 1001 draws 500 lines.
    CallReal("draw_primitive_begin", {4});
    for (int i = 0; i < 333; ++i)
    {
        CallReal("draw_vertex", {100, 100});
        CallReal("draw_vertex", {100, 100});
        CallReal("draw_vertex", {100, 100});
    }
    CallReal("draw_vertex_colour", {100, 100, 255, 1}); // the 1000th
    CallReal("draw_vertex_colour", {100, 100, 255, 1}); // the 1001st
    CallReal("draw_vertex_colour", {90, 120, 255, 1});  // ignored
    CallReal("draw_primitive_end");
    EXPECT_EQ(WindowPixel(95, 115), kBlack);
    CallReal("draw_primitive_begin", {4});
    CallReal("draw_vertex_colour", {100, 90, 255, 1});
    CallReal("draw_vertex_colour", {127, 90, 255, 1});
    CallReal("draw_vertex_colour", {100, 127, 255, 1});
    CallReal("draw_primitive_end");
    EXPECT_EQ(WindowPixel(104, 94), 0xFF0000FFu);

    CallReal("draw_path", {42, 0, 0, 1});
    EXPECT_TRUE(errors.Contains("Trying to drawn non-existing path."));
}

// What a pixel read back shows: 'd' for a mid grey, else each channel above half counts, so 'r', 'g', 'b', 'w' (all
// three) or 'k' (none); '?' for any other mix.
char Shade(uint32_t pixel)
{
    const auto grey = [&](int n) { return Channel(pixel, n) >= 96 && Channel(pixel, n) <= 160; };
    if (grey(0) && grey(1) && grey(2)) return 'd';
    const bool r = Channel(pixel, 0) > 128, g = Channel(pixel, 1) > 128, b = Channel(pixel, 2) > 128;
    if (r && g && b) return 'w';
    if (!r && !g && !b) return 'k';
    if (r && !g && !b) return 'r';
    if (!r && g && !b) return 'g';
    if (!r && !g && b) return 'b';
    return '?';
}

struct SShadeAt
{
    int x, y;
    char shade;
};

// Every primitive drawer on a black window in white (or the colours its arguments give): the pixels inside each
// edge of what it drew, and those just past them, tell every coordinate, size and colour argument apart.
TEST_F(DrawBuiltins, EachPrimitiveDrawsWhereAndInTheColoursItIsAsked)
{
    constexpr double kRed = 255, kGreen = 65280, kBlue = 16711680;
    // The box forms take (10, 30) - (90, 50): inside its four edges, and past them.
    const std::vector<SShadeAt> box = {{12, 40, 'w'}, {88, 40, 'w'}, {50, 32, 'w'}, {50, 48, 'w'},
                                       {7, 40, 'k'},  {93, 40, 'k'}, {50, 27, 'k'}, {50, 53, 'k'}};
    const struct
    {
        const char* name;
        std::vector<double> args;
        std::vector<SShadeAt> pixels;
    } rows[] = {
        {"draw_point", {37, 53}, {{37, 53, 'w'}, {38, 53, 'k'}, {37, 54, 'k'}, {53, 37, 'k'}}},
        {"draw_point_colour", {37, 53, kGreen}, {{37, 53, 'g'}, {36, 53, 'k'}}},
        {"draw_line", {10, 40, 90, 44}, {{12, 40, 'w'}, {70, 43, 'w'}, {50, 47, 'k'}, {5, 40, 'k'}, {95, 44, 'k'}}},
        {"draw_line_width",
         {10, 40, 90, 40, 6},
         {{12, 38, 'w'}, {88, 42, 'w'}, {50, 45, 'k'}, {50, 35, 'k'}, {5, 40, 'k'}, {95, 40, 'k'}}},
        {"draw_line_colour", {10, 40, 90, 44, kRed, kBlue}, {{12, 40, 'r'}, {86, 43, 'b'}, {95, 44, 'k'}}},
        {"draw_line_width_colour",
         {10, 40, 90, 40, 6, kRed, kBlue},
         {{12, 38, 'r'}, {88, 42, 'b'}, {50, 45, 'k'}, {95, 40, 'k'}}},
        {"draw_roundrect", {10, 30, 90, 50, 0}, box},
        {"draw_roundrect", {10, 30, 90, 50, 1}, {{50, 40, 'k'}, {50, 30, 'w'}, {50, 27, 'k'}}},
        {"draw_roundrect_ext", {10, 30, 90, 50, 3, 3, 0}, box},
        {"draw_roundrect_ext", {10, 30, 90, 50, 3, 3, 1}, {{50, 40, 'k'}, {50, 30, 'w'}}},
        {"draw_roundrect_colour", {10, 30, 90, 50, kRed, kBlue, 0}, {{50, 40, 'r'}, {50, 53, 'k'}, {93, 40, 'k'}}},
        {"draw_roundrect_colour_ext",
         {10, 30, 90, 50, 3, 3, kRed, kBlue, 0},
         {{50, 40, 'r'}, {50, 53, 'k'}, {93, 40, 'k'}}},
        {"draw_ellipse", {10, 30, 90, 50, 0}, box},
        {"draw_ellipse", {10, 30, 90, 50, 1}, {{50, 40, 'k'}, {7, 40, 'k'}}},
        {"draw_ellipse_colour", {10, 30, 90, 50, kRed, kBlue, 0}, {{50, 40, 'r'}, {11, 40, 'b'}, {93, 40, 'k'}}},
        {"draw_circle",
         {50, 40, 20, 0},
         {{33, 40, 'w'},
          {67, 40, 'w'},
          {50, 23, 'w'},
          {50, 57, 'w'},
          {27, 40, 'k'},
          {73, 40, 'k'},
          {50, 17, 'k'},
          {50, 63, 'k'}}},
        {"draw_circle", {50, 40, 20, 1}, {{50, 40, 'k'}}},
        {"draw_triangle",
         {10, 30, 90, 30, 10, 70, 0},
         {{12, 32, 'w'}, {85, 31, 'w'}, {11, 66, 'w'}, {50, 60, 'k'}, {50, 27, 'k'}, {7, 50, 'k'}}},
        {"draw_triangle", {10, 30, 90, 30, 10, 70, 1}, {{25, 40, 'k'}, {50, 30, 'w'}, {50, 27, 'k'}}},
        {"draw_triangle_colour",
         {10, 30, 90, 30, 10, 70, kRed, kGreen, kBlue, 0},
         {{12, 32, 'r'}, {85, 31, 'g'}, {11, 66, 'b'}, {50, 60, 'k'}, {50, 27, 'k'}}},
        {"draw_arrow", {10, 40, 90, 40, 10}, {{12, 40, 'w'}, {84, 40, 'w'}, {81, 42, 'w'}, {50, 44, 'k'}}},
        // A button's face is drawn in the draw colour, lit on the top left when up and on the bottom right when down.
        {"draw_button",
         {10, 30, 90, 50, 1},
         {{50, 40, 'w'}, {11, 31, 'w'}, {89, 49, 'd'}, {7, 40, 'k'}, {93, 40, 'k'}, {50, 27, 'k'}, {50, 53, 'k'}}},
        {"draw_button", {10, 30, 90, 50, 0}, {{50, 40, 'w'}, {11, 31, 'd'}, {89, 49, 'w'}}},
    };
    CallReal("draw_set_colour", {0xFFFFFF});
    for (const auto& row : rows)
    {
        CallReal("draw_clear", {0});
        CallRealList(row.name, row.args);
        for (const SShadeAt& p : row.pixels)
            EXPECT_EQ(Shade(WindowPixel(p.x, p.y)), p.shade)
                << row.name << " (" << row.args.back() << ") at " << p.x << ", " << p.y;
    }
}

// A red block magnified eight times: its last column blends with the green block beside it on the page only while
// interpolation is on.
TEST_F(DrawBuiltins, TextureInterpolationChangesAMagnifiedSprite)
{
    CDrawGame game;
    const int spr = game.AddSprite({0});
    ASSERT_TRUE(game.LoadResources());
    CallReal("texture_set_interpolation", {0});
    CallReal("draw_sprite_ext", {double(spr), 0, 0, 0, 8, 8, 0, 16777215, 1});
    EXPECT_EQ(WindowPixel(63, 30), kRed);
    CallReal("texture_set_interpolation", {1});
    CallReal("draw_sprite_ext", {double(spr), 0, 64, 0, 8, 8, 0, 16777215, 1});
    const uint32_t edge = WindowPixel(127, 30);
    EXPECT_GT(Channel(edge, 1), 0) << std::hex << edge;
    CallReal("texture_set_interpolation", {0});

    CallReal("texture_set_repeat", {1});
    EXPECT_EQ(GR_D3D_GetSamplerState(3, SS_AddressU), 0);
    CallReal("texture_set_repeat", {0});
    EXPECT_EQ(GR_D3D_GetSamplerState(3, SS_AddressV), 1);
}

// Every drawing form of a surface on an 8 x 8 red surface: each case draws at its own spot and checks a pixel inside
// what it drew and one just outside.
TEST_F(DrawBuiltins, EachSurfaceFormDrawsWhereAndAsLargeAsItIsAsked)
{
    ErrorCapture errors;
    const double id = CallReal("surface_create", {8, 8});
    ASSERT_GE(id, 0);
    CallReal("surface_set_target", {id});
    CallReal("draw_clear", {255});
    CallReal("surface_reset_target");
    const double white = 16777215;
    const struct
    {
        const char* name;
        std::function<void()> draw;
        int x, y, outX, outY;
    } cases[] = {
        {"draw_surface",
         [&] {
             CallReal("draw_surface", {id, 0, 0});
         },
         4, 4, 9, 4},
        {"draw_surface_ext",
         [&] {
             CallReal("draw_surface_ext", {id, 20, 0, 2, 1, 0, white, 1});
         },
         34, 4, 37, 4},
        {"draw_surface_stretched",
         [&] {
             CallReal("draw_surface_stretched", {id, 40, 0, 12, 4});
         },
         51, 2, 51, 5},
        {"draw_surface_stretched_ext",
         [&] {
             CallReal("draw_surface_stretched_ext", {id, 60, 0, 12, 4, white, 1});
         },
         71, 2, 73, 2},
        {"draw_surface_part",
         [&] {
             CallReal("draw_surface_part", {id, 0, 0, 4, 4, 80, 0});
         },
         83, 3, 85, 2},
        {"draw_surface_part_ext",
         [&] {
             CallReal("draw_surface_part_ext", {id, 0, 0, 4, 4, 90, 0, 2, 2, white, 1});
         },
         97, 7, 99, 6},
        {"draw_surface_general",
         [&] {
             CallReal("draw_surface_general", {id, 0, 0, 8, 8, 100, 0, 1, 2, 0, white, white, white, white, 1});
         },
         104, 15, 104, 17},
    };
    for (const auto& c : cases)
    {
        c.draw();
        EXPECT_EQ(WindowPixel(c.x, c.y), kRed) << c.name;
        EXPECT_EQ(WindowPixel(c.outX, c.outY), kBlack) << c.name;
    }
    EXPECT_EQ(errors.Text(), "");
    CallReal("surface_free", {id});
}

TEST_F(DrawBuiltins, SurfacesReadCopyResizeAndSave)
{
    ErrorCapture errors;
    const int a = static_cast<int>(CallReal("surface_create", {16, 16}));
    const int b = static_cast<int>(CallReal("surface_create", {16, 16}));
    ASSERT_GE(a, 0);
    EXPECT_EQ(CallReal("surface_exists", {double(a)}), 1);

    // Cleared to red with alpha 0: both readers give 255 (the alpha byte is 0).
    EXPECT_EQ(CallReal("surface_set_target", {double(a)}), 1);
    CallReal("draw_clear_alpha", {255, 0});
    CallReal("surface_reset_target");
    EXPECT_EQ(CallReal("surface_getpixel", {double(a), 3, 3}), 255);
    EXPECT_EQ(CallReal("surface_getpixel_ext", {double(a), 3, 3}), 255);

    // A half-transparent green source copied over a blue destination replaces it, alpha included.
    CallReal("surface_set_target", {double(b)});
    CallReal("draw_clear", {16711680});
    CallReal("surface_reset_target");
    CallReal("surface_set_target", {double(a)});
    CallReal("draw_clear_alpha", {65280, 0.5});
    CallReal("draw_set_colour", {255});
    CallReal("draw_rectangle", {0, 0, 3, 3, 0});
    CallReal("draw_set_colour", {16777215});
    CallReal("surface_reset_target");
    CallReal("surface_copy", {double(b), 4, 4, double(a)});
    EXPECT_EQ(CallReal("surface_getpixel_ext", {double(b), 10, 10}), double(0x7F00FF00u));
    EXPECT_EQ(CallReal("surface_getpixel_ext", {double(b), 5, 5}), double(0xFF0000FFu)); // the red corner
    EXPECT_EQ(CallReal("surface_getpixel_ext", {double(b), 1, 1}), double(0xFFFF0000u)); // outside the copy
    CallReal("surface_copy_part", {double(b), 0, 0, double(a), 0, 0, 2, 2});
    EXPECT_EQ(CallReal("surface_getpixel", {double(b), 1, 1}), 255);
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), -1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), 1);

    // surface_save keeps the alpha; screen_save makes every pixel opaque.
    const fs::path surfaceFile = m_dir / "surface.png";
    CCallResult none;
    CallGraphics(none, "surface_save", {RealArg(b), TextArg(surfaceFile.c_str())});
    int w = 0, h = 0;
    std::vector<uint8_t> px = Test_DecodePngFile(surfaceFile, &w, &h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    EXPECT_EQ(px[(10 * 16 + 10) * 4 + 1], 255);
    EXPECT_EQ(px[(10 * 16 + 10) * 4 + 3], 127);
    EXPECT_EQ(px[(1 * 16 + 1) * 4 + 0], 255); // the copied red corner, top-left as on the surface

    CallReal("draw_clear_alpha", {65280, 0.25});
    const fs::path screenFile = m_dir / "screen.png";
    CallGraphics(none, "screen_save", {TextArg(screenFile.c_str())});
    px = Test_DecodePngFile(screenFile, &w, &h);
    ASSERT_EQ(w, kDrawSize);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[3], 255);
    const fs::path partFile = m_dir / "part.png";
    CallGraphics(none, "screen_save_part",
                 {TextArg(partFile.c_str()), RealArg(-10), RealArg(0), RealArg(50), RealArg(5)});
    px = Test_DecodePngFile(partFile, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 5);
    const fs::path outside = m_dir / "outside.png";
    CallGraphics(none, "screen_save_part",
                 {TextArg(outside.c_str()), RealArg(200), RealArg(0), RealArg(5), RealArg(5)});
    EXPECT_FALSE(fs::exists(outside));

    // Sizes: 1..8192, the application surface deferred to its next pass.
    EXPECT_EQ(CallReal("surface_resize", {double(a), 8192, 1}), 1);
    EXPECT_EQ(CallReal("surface_get_width", {double(a)}), 8192);
    EXPECT_EQ(CallReal("surface_resize", {double(a), 8193, 1}), -999);
    EXPECT_TRUE(errors.Contains("Invalid surface dimensions"));
    EXPECT_EQ(CallReal("surface_resize", {double(a), 1, 8192}), 1);
    EXPECT_EQ(CallReal("surface_get_height", {double(a)}), 8192);
    errors.Clear();
    for (const auto& [w, h] : {std::pair{1, 8193}, std::pair{0, 1}, std::pair{1, 0}})
    {
        EXPECT_EQ(CallReal("surface_resize", {double(a), double(w), double(h)}), -999) << w << " x " << h;
        EXPECT_TRUE(errors.Contains("Invalid surface dimensions")) << w << " x " << h;
        errors.Clear();
    }
    EXPECT_EQ(CallReal("surface_get_height", {double(a)}), 8192) << "a refused size leaves the surface";
    EXPECT_EQ(CallReal("surface_resize", {12345, 8, 8}), -999);
    EXPECT_TRUE(errors.Contains("Surface does not exist"));
    GR_AppSurface_SetEnabled(true);
    GR_AppSurface_SetId(b);
    GR_AppSurface_SetSize(16, 16);
    EXPECT_EQ(CallReal("surface_resize", {double(b), 40, 20}), 1);
    EXPECT_EQ(CallReal("surface_get_width", {double(b)}), 16);
    GR_AppSurface_Prepare();
    EXPECT_EQ(CallReal("surface_get_width", {double(b)}), 40);
    EXPECT_EQ(CallReal("surface_get_height", {double(b)}), 20);
    CallReal("surface_free", {double(b)}); // the application surface stays
    EXPECT_EQ(CallReal("surface_exists", {double(b)}), 1);

    EXPECT_EQ(CallReal("surface_create_ext", {1, 1, 1}), -1);
    EXPECT_TRUE(errors.Contains("surface_create_ext() not supported"));
    CallReal("surface_getpixel", {777, 0, 0});
    EXPECT_TRUE(errors.Contains("Trying to use non-existing surface."));
    // Surfaces made after surface_depth_disable have no depth buffer; those made before keep theirs.
    CallReal("surface_depth_disable", {1});
    EXPECT_EQ(CallReal("surface_get_depth_disable"), 1);
    const int flat = static_cast<int>(CallReal("surface_create", {8, 8}));
    CallReal("surface_depth_disable", {0});
    EXPECT_EQ(CallReal("surface_get_depth_disable"), 0);
    for (int id : {a, flat})
    {
        CallReal("surface_set_target", {double(id)});
        CallReal("draw_clear", {255});
        CallReal("surface_reset_target");
    }
    EXPECT_NE(GR_Texture_GetGLTexture(GR_Surface_GetTexture(a))->depthBuffer, -1);
    EXPECT_EQ(GR_Texture_GetGLTexture(GR_Surface_GetTexture(flat))->depthBuffer, -1);
    EXPECT_EQ(CallReal("surface_getpixel", {double(flat), 1, 1}), 255);
}

TEST_F(DrawBuiltins, DisplayChangesResetTheDeviceThroughThePlatform)
{
    CConsoleText capture;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &capture;
    EXPECT_EQ(CallReal("display_set_size", {640, 480}), 1);
    DebugConsole = saved;
    EXPECT_NE(capture.m_Text.find("Calling GraphicsResetM"), std::string::npos);
}
} // namespace
