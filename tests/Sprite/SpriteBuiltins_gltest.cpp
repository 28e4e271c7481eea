// The resource built-ins that read the screen and surfaces, add frames, save strips and prefetch or flush textures,
// on the test program's device.
#include "Resource/ResourceFixture.h"
#include "Sprite/ImageFileFixture.h"
#include "support/ConsoleCapture.h"
#include "support/DrawGame.h"
#include "support/RefusedArguments.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Sprite/SpriteAdd.h"
#include "Files/Sprite/SpriteTable.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The family's calls, for a drawing fixture.
struct Builtins : ResourceTest
{
    using ResourceTest::Call;
    using ResourceTest::CallWith;
    using ResourceTest::Register;
};

uint32_t FramePixel(int sprite, int frame, int x, int y)
{
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(Sprite_Data(sprite)->m_frameBitmaps.at(frame), &w, &h);
    return px != nullptr && x < w && y < h ? px[y * w + x] : 0xDEADBEEF;
}

uint32_t BackgroundPixel(int background, int x, int y)
{
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(Background_Data(background)->m_pBitmap, &w, &h);
    return px != nullptr && x < w && y < h ? px[y * w + x] : 0xDEADBEEF;
}

// Red at x 0..1 and green at x 2..3 in rows 0..1 of the current target; the target keeps what it had elsewhere.
void DrawRedGreen()
{
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 0, 0, 1, 1);
    GR_Draw_SetColour(0x00FF00);
    GR_Draw_Rectangle(false, 2, 0, 3, 1);
    GR_Batch_Flush();
}

// The window shows red | green over black; surface 0 (8 x 2) shows red | green over transparent black.
class ScreenAndSurface : public ImageFileTest
{
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        Window_SetPixelSize(kDrawSize, kDrawSize);
        Builtins::Register(800, false);
        Sprite_Init();
        Background_FreeAll();
        DrawRedGreen();
        m_surface = GR_Surface_Create(8, 2, -1);
        ASSERT_GE(m_surface, 0);
        ASSERT_TRUE(GR_Surface_SetTarget(0, m_surface));
        GR_Draw_ClearAlpha(0, 0.0);
        DrawRedGreen();
        ASSERT_TRUE(GR_Surface_ResetTarget());
    }
    void TearDown() override
    {
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        Background_Free();
        Sprite_Free();
        Builtin_Free();
        g_GameHeader.formatCode = 0;
        ImageFileTest::TearDown();
    }
    static double Call(const char* name, std::vector<double> args)
    {
        std::vector<RValue> cells;
        for (double v : args)
            cells.push_back(R(v));
        RValue result = Builtins::CallWith(name, cells);
        return result.val;
    }

    int m_surface = -1;
    ErrorCapture m_errors;
};
} // namespace

// The GEN8 forms take precise (sprites), preload and keep-alpha = not removeback from their own rules, the older
// forms the given flags; keep alpha shows in the surface's transparent pixel (5, 0), background removal in the red.
TEST_F(ScreenAndSurface, SpritesAndBackgroundsCreatedFromTheScreenAndSurfaces)
{
    const double s = m_surface;
    struct SCase
    {
        int format;
        const char* name;
        std::vector<double> args;
        bool precise, transparent, preload;
        int xorig;
        uint32_t redAlpha, clearAlpha; // of pixels (0, 0) and (5, 0)
    };
    const SCase cases[] = {
        {800, "sprite_create_from_screen", {0, 0, 6, 2, 1, 0, 1, 0}, true, true, true, 1, 0, 0xFF},
        {800, "sprite_create_from_screen", {0, 0, 6, 2, 0, 0, 0, 0}, true, false, true, 0, 0xFF, 0xFF},
        {700, "sprite_create_from_screen", {0, 0, 6, 2, 0, 1, 0, 0, 2, 0}, false, true, false, 2, 0, 0xFF},
        {800, "sprite_create_from_surface", {s, 0, 0, 6, 2, 1, 0, 0, 0}, true, true, false, 0, 0, 0xFF},
        {800, "sprite_create_from_surface", {s, 0, 0, 6, 2, 0, 0, 0, 0}, true, false, false, 0, 0xFF, 0},
        {700, "sprite_create_from_surface", {s, 0, 0, 6, 2, 0, 0, 0, 1, 0, 0}, false, false, true, 0, 0xFF, 0},
        {800, "background_create_from_screen", {0, 0, 6, 2, 1, 0}, false, true, false, 0, 0, 0xFF},
        {700, "background_create_from_screen", {0, 0, 6, 2, 0, 0, 1}, false, false, true, 0, 0xFF, 0xFF},
        {800, "background_create_from_surface", {s, 0, 0, 6, 2, 0, 0}, false, false, true, 0, 0xFF, 0},
        {800, "background_create_from_surface", {s, 0, 0, 6, 2, 1, 0}, false, true, true, 0, 0, 0xFF},
        {700, "background_create_from_surface", {s, 0, 0, 6, 2, 0, 0, 0}, false, false, false, 0, 0xFF, 0},
        {700, "background_create_from_surface", {s, 0, 0, 6, 2, 1, 0, 1}, false, true, true, 0, 0, 0xFF},
    };
    for (const SCase& c : cases)
    {
        Builtins::Register(c.format, false);
        const std::string label = std::string(c.name) + " " + std::to_string(c.format);
        const bool sprite = c.name[0] == 's';
        const int count = sprite ? Sprite_Count() : Background_Count();
        const int index = static_cast<int>(Call(c.name, c.args));
        ASSERT_EQ(index, count) << label;
        uint32_t red, green, clear;
        if (sprite)
        {
            const CSprite* data = Sprite_Data(index);
            ASSERT_EQ(data->m_numFrames, 1) << label;
            EXPECT_EQ(data->m_width, 6) << label;
            EXPECT_EQ(data->m_bPrecise, c.precise) << label;
            EXPECT_EQ(data->m_bTransparent, c.transparent) << label;
            EXPECT_EQ(data->m_bPreload, c.preload) << label;
            EXPECT_EQ(data->m_xOrigin, c.xorig) << label;
            red = FramePixel(index, 0, 0, 0), green = FramePixel(index, 0, 2, 1), clear = FramePixel(index, 0, 5, 0);
        }
        else
        {
            const CBackground* data = Background_Data(index);
            EXPECT_EQ(data->GetWidth(), 6) << label;
            EXPECT_EQ(data->GetTransparent(), c.transparent) << label;
            EXPECT_EQ(data->GetPreload(), c.preload) << label;
            EXPECT_GE(data->m_texture, 0) << label;
            red = BackgroundPixel(index, 0, 0), green = BackgroundPixel(index, 2, 1),
            clear = BackgroundPixel(index, 5, 0);
        }
        EXPECT_EQ(red >> 24, c.redAlpha) << label;
        EXPECT_EQ(green, kGreen) << label;
        EXPECT_EQ(clear >> 24, c.clearAlpha) << label;
    }
    EXPECT_EQ(m_errors.Text(), "");
}

// Frames added from the screen and surfaces are stretched to the sprite's size; a sprite drawing from the game's
// pages and a vector sprite are refused.
TEST_F(ScreenAndSurface, FramesAddedFromTheScreenAndSurfaces)
{
    const double sprite = Call("sprite_create_from_surface", {double(m_surface), 0, 0, 6, 2, 0, 0, 0, 0});
    Call("sprite_add_from_surface", {sprite, double(m_surface), 0, 0, 6, 2, 0, 0});
    Call("sprite_add_from_screen", {sprite, 0, 0, 3, 1, 1, 0}); // red red green, stretched to 6 x 2
    const int index = static_cast<int>(sprite);
    ASSERT_EQ(Sprite_Data(index)->m_numFrames, 3);
    EXPECT_EQ(Sprite_Data(index)->m_ownTextures.size(), 3u);
    EXPECT_EQ(FramePixel(index, 1, 0, 0), kRed);
    EXPECT_EQ(FramePixel(index, 1, 5, 0) >> 24, 0u); // kept alpha
    EXPECT_EQ(FramePixel(index, 2, 0, 1) >> 24, 0u); // red removed
    EXPECT_EQ(FramePixel(index, 2, 5, 1), kGreen);
    EXPECT_EQ(m_errors.Text(), "");
    // Each argument is read from its own place.
    EXPECT_EQ(Test_RefusedArguments("sprite_add_from_screen", {sprite, 0.0, 0.0, 3.0, 1.0, 1.0, 0.0}),
              Test_EachInItsPlace(7));
    EXPECT_EQ(
        Test_RefusedArguments("sprite_add_from_surface", {sprite, double(m_surface), 0.0, 0.0, 6.0, 2.0, 0.0, 0.0}),
        Test_EachInItsPlace(8));
    m_errors.Clear();

    CDrawGame game;
    const int onPages = game.AddSprite({0});
    ASSERT_TRUE(game.LoadResources());
    Call("sprite_add_from_surface", {double(onPages), double(m_surface), 0, 0, 6, 2, 0, 0});
    EXPECT_TRUE(m_errors.Contains("sprite_add_from_surface() requires the destination sprite to have been duplicated"));
    EXPECT_EQ(Sprite_Data(onPages)->m_numFrames, 1);
    m_errors.Clear();
    Sprite_Data(onPages)->m_kind = SPRITE_KIND_VECTOR;
    Call("sprite_add_from_screen", {double(onPages), 0, 0, 6, 2, 0, 0});
    EXPECT_TRUE(m_errors.Contains("sprite_add_from_screen: not supported with vector sprites"));
    Sprite_Data(onPages)->m_kind = SPRITE_KIND_BITMAP;
}

// A rectangle reaching past the surface (8 x 2) keeps its size: the part on the surface lands at its place and the
// rest is transparent black, with one line on the debug console per grab; a rectangle wholly outside is all zero.
TEST_F(ScreenAndSurface, GrabsPartlyOutsideTheSurfaceAreClippedAndPadded)
{
    const double s = m_surface;
    const std::string line = "Trying to grab data from outside surface bounds: x = -2, y = 0, w = 12, h = 4\n";
    CDebugConsoleCapture console;
    const int sprite = static_cast<int>(Call("sprite_create_from_surface", {s, -2, 0, 12, 4, 0, 0, 0, 0}));
    Call("sprite_add_from_surface", {double(sprite), s, -2, 0, 12, 4, 0, 0});
    const int background = static_cast<int>(Call("background_create_from_surface", {s, -2, 0, 12, 4, 0, 0}));
    int lines = 0;
    for (size_t at = console.m_Text.find(line); at != std::string::npos; at = console.m_Text.find(line, at + 1))
        ++lines;
    EXPECT_EQ(lines, 3) << console.m_Text;
    ASSERT_EQ(Sprite_Data(sprite)->m_width, 12);
    ASSERT_EQ(Sprite_Data(sprite)->m_height, 4);
    ASSERT_EQ(Sprite_Data(sprite)->m_numFrames, 2);
    ASSERT_EQ(Background_Data(background)->GetWidth(), 12);
    ASSERT_EQ(Background_Data(background)->GetHeight(), 4);
    const struct
    {
        int x, y;
        uint32_t colour;
    } pixels[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, kRed}, {3, 1, kRed}, {4, 0, kGreen}, {5, 1, kGreen},
                  {6, 0, 0}, {9, 1, 0}, {2, 2, 0},    {4, 3, 0},    {11, 3, 0}};
    for (const auto& p : pixels)
    {
        EXPECT_EQ(FramePixel(sprite, 0, p.x, p.y), p.colour) << p.x << "," << p.y;
        EXPECT_EQ(FramePixel(sprite, 1, p.x, p.y), p.colour) << p.x << "," << p.y;
        EXPECT_EQ(BackgroundPixel(background, p.x, p.y), p.colour) << p.x << "," << p.y;
    }

    const int outside = static_cast<int>(Call("sprite_create_from_surface", {s, 100, 100, 3, 2, 0, 0, 0, 0}));
    ASSERT_EQ(Sprite_Data(outside)->m_width, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FramePixel(outside, 0, i % 3, i / 3), 0u) << i;
    EXPECT_EQ(m_errors.Text(), "");
}

namespace
{
class SpriteFilesGL : public ScreenAndSurface
{
protected:
    void SetUp() override
    {
        ScreenAndSurface::SetUp();
        Write("half.png", GD_EncodePNG(4, 2, HalfRedRGBA()));
    }
    // The pixels of a PNG file of the save area; empty when it cannot be read.
    std::vector<uint32_t> ReadPNG(const char* name, int* w, int* h)
    {
        const std::string bytes = CTempSaveArea::Read(m_area->InSave(name));
        std::vector<uint8_t> rgba;
        if (!Resource_DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &rgba,
                                w, h))
            return {};
        std::vector<uint32_t> words(rgba.size() / 4);
        std::memcpy(words.data(), rgba.data(), words.size() * 4);
        return words;
    }
};
} // namespace

// Frame i of the strip lies at x = i x width; a frame without its own bitmap ends the call before anything is written.
TEST_F(SpriteFilesGL, SaveStrip)
{
    const int sprite = Sprite_Add("half.png", 2, false, false, false, false, 0, 0); // red | transparent green
    ASSERT_GE(sprite, 0);
    const int yellow = Sprite_AddFromPixels(std::vector<uint8_t>{255, 255, 0, 255}.data(), 1, 1, 1, false, false, 0, 0);
    Sprite_Data(sprite)->Merge(*Sprite_Data(yellow)); // a third frame, stretched to 2 x 2
    RValue none = Builtins::Call("sprite_save_strip", {R(sprite), S("")});
    RValue_Release(&none);
    // No name: nothing is written beside the picture.
    const std::filesystem::directory_iterator files(m_area->SaveFolder());
    EXPECT_EQ(std::distance(begin(files), end(files)), 1);
    RValue saved = Builtins::Call("sprite_save_strip", {R(sprite), S("strip.png")});
    RValue_Release(&saved);
    int w = 0, h = 0;
    const std::vector<uint32_t> strip = ReadPNG("strip.png", &w, &h);
    ASSERT_EQ(w, 6);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(strip[0], kRed);
    EXPECT_EQ(strip[6 + 1], kRed);
    EXPECT_EQ(strip[2] >> 24, 0u);
    EXPECT_EQ(strip[6 + 5], kYellow);

    CDebugConsoleCapture console;
    CDrawGame game;
    const int onPages = game.AddSprite({1, 2});
    ASSERT_TRUE(game.LoadResources());
    RValue missing = Builtins::Call("sprite_save_strip", {R(onPages), S("pages.png")});
    RValue_Release(&missing);
    EXPECT_EQ(console.m_Text, "sprite_save_strip() failed - Missing bitmap data\n");
    EXPECT_FALSE(std::filesystem::exists(m_area->InSave("pages.png")));
    Sprite_Data(onPages)->m_kind = SPRITE_KIND_VECTOR;
    RValue vector = Builtins::Call("sprite_save_strip", {R(onPages), S("pages.png")});
    RValue_Release(&vector);
    EXPECT_TRUE(m_errors.Contains("sprite_save_strip: not supported for vector sprites"));
    Sprite_Data(onPages)->m_kind = SPRITE_KIND_BITMAP;
}

// Every pixel of every frame keeps its place in the strip: two 2 x 2 frames of eight colours side by side give the
// picture they were made from.
TEST_F(SpriteFilesGL, SaveStripKeepsEveryPixelInItsPlace)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 8; ++i)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(30 * i), static_cast<uint8_t>(255 - 30 * i), 7, 255});
    const int sprite = Sprite_AddFromPixels(rgba.data(), 4, 2, 2, false, false, 0, 0);
    ASSERT_GE(sprite, 0);
    ASSERT_EQ(Sprite_Data(sprite)->m_numFrames, 2);
    RValue saved = Builtins::Call("sprite_save_strip", {R(sprite), S("eight.png")});
    RValue_Release(&saved);
    int w = 0, h = 0;
    const std::vector<uint32_t> strip = ReadPNG("eight.png", &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    std::vector<uint32_t> want(8);
    std::memcpy(want.data(), rgba.data(), rgba.size());
    EXPECT_EQ(strip, want);
}

// A file-loaded sprite is preloaded whatever the call asked: its frame textures are on the device at once. Prefetch
// and flush move the textures of own frames, game pages and backgrounds on and off the device.
TEST_F(SpriteFilesGL, PreloadPrefetchAndFlush)
{
    const int sprite = Sprite_Add("half.png", 2, false, false, false, false, 0, 0);
    ASSERT_GE(sprite, 0);
    const CSprite* data = Sprite_Data(sprite);
    EXPECT_TRUE(data->m_bPreload);
    ASSERT_EQ(data->m_ownTextures.size(), 2u);
    auto resident = [](int texture) { return GR_Texture_GetGLTexture(texture)->glName != -1; };
    for (int t : data->m_ownTextures)
        EXPECT_TRUE(resident(t));

    CDrawGame game;
    const int onPages = game.AddSprite({1});
    const int pageBackground = game.AddBackground(2);
    ASSERT_TRUE(game.LoadResources());
    // The game's sprites come first in the table now; the file sprite is added again after them.
    const int own = Sprite_Add("half.png", 2, false, false, false, false, 0, 0);
    const int colour = Background_AddEmpty();
    Background_Data(colour)->CreateColour(2, 2, 0xFF, false);
    const std::vector<int> textures = {Sprite_Data(own)->m_ownTextures[0], Sprite_Data(own)->m_ownTextures[1],
                                       Sprite_Data(onPages)->GetPageEntry(0)->tex,
                                       Background_Data(pageBackground)->m_pTPE->tex,
                                       Background_Data(colour)->m_texture};
    auto all = [&](bool expected)
    {
        for (int t : textures)
            EXPECT_EQ(resident(t), expected) << t;
    };
    // Single calls, then the array forms.
    auto single = [&](const char* sprites, const char* backgrounds)
    {
        for (int index : {own, onPages})
            EXPECT_EQ(Call(sprites, {double(index)}), 0) << sprites;
        for (int index : {pageBackground, colour})
            EXPECT_EQ(Call(backgrounds, {double(index)}), 0) << backgrounds;
    };
    single("sprite_flush", "background_flush");
    all(false);
    single("sprite_prefetch", "background_prefetch");
    all(true);
    auto multi = [](const char* name, std::initializer_list<RValue> indices)
    {
        RValue result = Builtins::Call(name, {ArrayOf(indices)});
        return result.val;
    };
    EXPECT_EQ(multi("sprite_flush_multi", {R(own), R(onPages)}), 0);
    EXPECT_EQ(multi("background_flush_multi", {R(pageBackground), R(colour)}), 0);
    all(false);
    EXPECT_EQ(multi("sprite_prefetch_multi", {R(own), R(onPages)}), 0);
    EXPECT_EQ(multi("background_prefetch_multi", {R(pageBackground), R(colour)}), 0);
    all(true);
    // Prefetching leaves what is waiting to be drawn alone; flushing draws it first.
    Sprite_Data(own)->DrawSimple(0, 40, 40);
    const uint32_t flushes = GR_Batch_FlushCount();
    EXPECT_EQ(Call("background_prefetch", {double(colour)}), 0);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes);
    EXPECT_EQ(Call("background_flush", {double(colour)}), 0);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1);
    EXPECT_EQ(Call("background_prefetch", {double(colour)}), 0);
    // Drawn again after a flush, a texture comes back by itself.
    EXPECT_EQ(Call("sprite_flush", {double(onPages)}), 0);
    Sprite_Data(onPages)->DrawSimple(0, 40, 40);
    EXPECT_EQ(WindowPixel(44, 44), kGreen);
    EXPECT_EQ(m_errors.Text(), "");
}
