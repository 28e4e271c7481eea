// Run-time sprites from image files: PNG, GIF and JPEG decoded by their first bytes and cut as strips, drawn from
// their own textures; merging, alpha from another sprite and frames read back from texture pages.
#include "Code/ValueFixture.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Graphics/DrawFixture.h"
#include "support/DrawGame.h"
#include "support/TempSaveArea.h"
#include "support/ImageEncoders.h"

#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Sprite.h"
#include "support/ConsoleCapture.h"

#include <gif_lib.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

int AppendGif(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A w x 1 GIF whose pixel x has palette entry x: 0 red, 1 green, 2 blue, 3 white.
std::vector<uint8_t> EncodePaletteGIF(int w)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, w, 1, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, w, 1, false, nullptr);
    std::vector<GifPixelType> line(w);
    for (int x = 0; x < w; ++x)
        line[x] = static_cast<GifPixelType>(x % 4);
    EGifPutLine(gif, line.data(), w);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A strip of width w x 8 whose column x is red, green or blue by x / 33 (the last column white).
std::vector<uint8_t> StripPNG(int w)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const int band = x / 33;
            p[0] = band == 0 || band == 3 ? 255 : 0;
            p[1] = band == 1 || band == 3 ? 255 : 0;
            p[2] = band == 2 || band == 3 ? 255 : 0;
            p[3] = 255;
        }
    return GD_EncodePNG(w, 8, rgba);
}

class SpriteLoad : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        // Files go through the save area: they live in a scratch one.
        m_area = std::make_unique<CTempSaveArea>();
        m_dir = m_area->SaveFolder();
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        m_area.reset();
        DrawGL::TearDown();
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::unique_ptr<CTempSaveArea> m_area;
    fs::path m_dir;
};
} // namespace

TEST_F(SpriteLoad, PngStripIsCutIntoFramesAndDrawnFromItsOwnTextures)
{
    CSprite sprite;
    const std::string file = Write("strip.png", StripPNG(100));
    ASSERT_TRUE(sprite.LoadFromFile(file.c_str(), 3, true, false, false, 0, 0, false));
    EXPECT_EQ(sprite.m_numFrames, 3);
    EXPECT_EQ(sprite.m_width, 33); // 100 / 3: the last column is not used
    EXPECT_EQ(sprite.m_height, 8);
    EXPECT_TRUE(sprite.HasOwnFrames());
    const uint32_t expected[3] = {kRed, kGreen, kBlue};
    for (int f = 0; f < 3; ++f)
    {
        sprite.Draw(f, 0xFFFFFF, 0, static_cast<float>(f * 10), 1, 1, 0, 1);
        EXPECT_EQ(WindowPixel(0, f * 10 + 1), expected[f]) << f;
        EXPECT_EQ(WindowPixel(32, f * 10 + 7), expected[f]) << f;
        EXPECT_EQ(WindowPixel(33, f * 10 + 1), 0xFF000000u) << f;
    }

    // No frame count gives one frame of the whole picture.
    ASSERT_TRUE(sprite.LoadFromFile(file.c_str(), 0, true, false, false, 0, 0, false));
    EXPECT_EQ(sprite.m_numFrames, 1);
    EXPECT_EQ(sprite.m_width, 100);

    // Transparent: the bottom-left pixel's colour (red) is removed, so frame 0 shows nothing and its box is empty
    // of red while frame 1 keeps its green.
    ASSERT_TRUE(sprite.LoadFromFile(file.c_str(), 3, true, true, false, 4, 4, false));
    EXPECT_EQ(sprite.m_xOrigin, 4);
    sprite.DrawSimple(0, 64, 4);
    EXPECT_EQ(WindowPixel(62, 2), 0xFF000000u);
    sprite.DrawSimple(1, 64, 20);
    EXPECT_EQ(WindowPixel(62, 18), kGreen);
    EXPECT_EQ(sprite.m_masks.size(), 3u);

    // A missing file is refused and leaves the sprite as it was.
    EXPECT_FALSE(sprite.LoadFromFile((m_dir / "none.png").c_str(), 1, true, false, false, 0, 0, false));
    EXPECT_EQ(sprite.m_numFrames, 3);
}

TEST_F(SpriteLoad, GifAndJpegAreKnownByTheirFirstBytes)
{
    CSprite gif;
    // Named .json: no skeleton loads from it, so it is tried as an image.
    const std::string gifFile = Write("palette.json", EncodePaletteGIF(8));
    ASSERT_TRUE(gif.LoadFromFile(gifFile.c_str(), 4, false, false, false, 0, 0, false));
    EXPECT_EQ(gif.m_kind, SPRITE_KIND_BITMAP);
    EXPECT_EQ(gif.m_numFrames, 4);
    EXPECT_EQ(gif.m_width, 2);
    EXPECT_EQ(gif.m_height, 1);
    gif.Draw(1, 0xFFFFFF, 0, 0, 1, 1, 0, 1); // pixels 2 and 3 of the line: blue, white
    EXPECT_EQ(WindowPixel(0, 0), kBlue);
    EXPECT_EQ(WindowPixel(1, 0), 0xFFFFFFFFu);

    CSprite jpeg;
    const std::string jpegFile = Write("grey.jpg", EncodeGreyJPEG(16, 8, 128));
    ASSERT_TRUE(jpeg.LoadFromFile(jpegFile.c_str(), 2, false, false, false, 0, 0, false));
    EXPECT_EQ(jpeg.m_width, 8);
    jpeg.Draw(1, 0xFFFFFF, 10, 10, 1, 1, 0, 1);
    const uint32_t px = WindowPixel(12, 12);
    EXPECT_NEAR(static_cast<int>(px & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 128, 2);

    // Bytes that decode as nothing at all.
    CSprite junk;
    const std::string junkFile = Write("junk.png", {1, 2, 3, 4, 5});
    EXPECT_FALSE(junk.LoadFromFile(junkFile.c_str(), 1, false, false, false, 0, 0, false));
}

TEST_F(SpriteLoad, MergeAlphaFromSpriteAndFramesFromPages)
{
    ErrorCapture errors;
    CSprite big, small;
    ASSERT_TRUE(big.LoadFromFile(Write("big.png", StripPNG(33)).c_str(), 1, false, false, false, 0, 0, false));
    ASSERT_TRUE(small.LoadFromFile(Write("small.png", StripPNG(66)).c_str(), 2, false, false, false, 0, 0, false));
    big.Merge(small);
    EXPECT_EQ(big.m_numFrames, 3);
    EXPECT_EQ(big.m_width, 33);
    big.Draw(2, 0xFFFFFF, 0, 0, 1, 1, 0, 1); // the second frame of small (green), stretched to 33 x 8
    EXPECT_EQ(WindowPixel(32, 7), kGreen);

    // Alpha from a one-frame sprite applies to every frame: a black source makes everything transparent.
    CSprite black;
    const std::vector<uint8_t> blackPixels(33 * 8 * 4, 0);
    ASSERT_TRUE(black.LoadFromPixels(blackPixels.data(), 33, 8, 1, false, false, false, 0, 0, false));
    big.SetAlphaFromSprite(black);
    big.Draw(0, 0xFFFFFF, 0, 20, 1, 1, 0, 1);
    EXPECT_EQ(WindowPixel(5, 22), 0xFF000000u);

    CDrawGame game;
    const int index = game.AddSprite({1, 3});
    ASSERT_TRUE(game.LoadResources());
    CSprite* paged = Sprite_Data(index);
    big.Merge(*paged);
    EXPECT_TRUE(errors.Contains("sprite_merge() requires the source sprite to have been duplicated"));
    EXPECT_EQ(big.m_numFrames, 3);

    ASSERT_TRUE(paged->CreateBitmapsFromPages());
    ASSERT_EQ(paged->m_frameBitmaps.size(), 2u);
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(paged->m_frameBitmaps[1], &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(px[9], kYellow);
}

TEST_F(SpriteLoad, CapturedPicturesMakeAndAddFrames)
{
    // A 4 x 2 capture: the bottom-left pixel's colour (blue) is the background.
    const uint32_t blue = 0x00FF0000u, red = 0x000000FFu;
    const std::vector<uint32_t> picture = {red, red, blue, blue, blue, red, red, blue};
    CSprite sprite;
    sprite.m_index = 7;
    sprite.CreateFromBitmap(picture.data(), 4, 2, true, true, false, true, 0, 0, false);
    EXPECT_EQ(sprite.m_index, 7);
    EXPECT_EQ(sprite.m_numFrames, 1);
    EXPECT_EQ(sprite.m_width, 4);
    int w = 0, h = 0;
    const uint32_t* px = Bitmap32_Pixels(sprite.m_frameBitmaps[0], &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF0000FFu); // opaque red
    EXPECT_EQ(px[2] >> 24, 0u);    // the background is transparent
    EXPECT_EQ(sprite.m_bbox.right, 2);
    EXPECT_EQ(px[2], 0x000000FFu); // the background takes its opaque left neighbour's colour
    // The made sprite draws from a texture of its own.
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(WindowPixel(1, 0), kRed);
    EXPECT_EQ(WindowPixel(1, 1), kRed);
    // With smooth, the red pixel at (1, 0) touches two background pixels and loses 32 of alpha for each.
    CSprite smooth;
    smooth.CreateFromBitmap(picture.data(), 4, 2, true, true, true, true, 0, 0, false);
    const uint32_t* smoothed = Bitmap32_Pixels(smooth.m_frameBitmaps[0], &w, &h);
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(smoothed[1] >> 24, 191u);

    // A 2 x 1 capture added as a frame is stretched to 4 x 2.
    const std::vector<uint32_t> small = {0xFF00FF00u, 0xFF0000FFu};
    sprite.AddFrameFromBitmap(small.data(), 2, 1, false, false, true);
    EXPECT_EQ(sprite.m_numFrames, 2);
    px = Bitmap32_Pixels(sprite.m_frameBitmaps[1], &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(px[1], 0xFF00FF00u);
    EXPECT_EQ(px[7], 0xFF0000FFu);
    sprite.Draw(1, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(WindowPixel(0, 1), kGreen);
    EXPECT_EQ(WindowPixel(3, 1), kRed);
}

namespace
{
// An animated loader over pictures of RGBA bytes (the loaders of decoded data hold one picture and are not animated).
class CAnimatedLoader : public IBitmapLoader
{
public:
    struct SPicture
    {
        int w, h;
        std::vector<uint32_t> pixels;
    };
    explicit CAnimatedLoader(std::vector<SPicture> pictures) : m_pictures(std::move(pictures)) {}
    bool IsAnimated() const override { return true; }
    int GetFrameCount() const override { return static_cast<int>(m_pictures.size()); }
    TBitmap* GetFrame(int n) const override
    {
        const SPicture& p = m_pictures.at(static_cast<size_t>(n));
        const std::unique_ptr<BitmapLoader> one(BitmapLoader::CreateFromData(p.pixels.data(), p.w, p.h));
        return one->GetFrame(0);
    }

private:
    std::vector<SPicture> m_pictures;
};
} // namespace

// An animated loader gives one frame per picture, sized by the first, each made opaque and then with the background
// of its own bottom-left colour removed; the sprite keeps its table name and index.
TEST_F(SpriteLoad, AnimatedLoaderGivesAFramePerPicture)
{
    const uint32_t red = 0x000000FFu, blue = 0x80FF0000u, green = 0x0000FF00u;
    const CAnimatedLoader loader({{3, 2, {red, red, red, blue, red, red}}, {2, 2, {green, green, red, red}}});
    CSprite sprite;
    sprite.m_index = 4;
    sprite.LoadFromLoader(&loader, true, false);
    EXPECT_EQ(sprite.m_index, 4);
    ASSERT_EQ(sprite.m_numFrames, 2);
    EXPECT_EQ(sprite.m_width, 3);
    EXPECT_EQ(sprite.m_height, 2);
    EXPECT_TRUE(sprite.m_bTransparent);
    int w = 0, h = 0;
    const uint32_t* first = Bitmap32_Pixels(sprite.m_frameBitmaps.at(0), &w, &h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(first[0], 0xFF0000FFu); // red, made opaque
    EXPECT_EQ(first[3] >> 24, 0u);    // the bottom-left colour is the background
    const uint32_t* second = Bitmap32_Pixels(sprite.m_frameBitmaps.at(1), &w, &h);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(second[0], 0xFF00FF00u); // green stays: this frame's background is red
    EXPECT_EQ(second[2] >> 24, 0u);

    // Without a picture the strip reports it and the sprite has no frames.
    CDebugConsoleCapture console;
    EXPECT_TRUE(sprite.LoadFromPixels(nullptr, 4, 4, 2, false, false, false, 0, 0, false));
    EXPECT_EQ(console.m_Text, "CSprite::LoadStrip :: Unable to load sprite data\n");
    EXPECT_EQ(sprite.m_numFrames, 0);
    EXPECT_EQ(sprite.m_index, 4);
}

// A sprite without frames takes its size from the first frames it is given, merged or added; later frames are
// stretched to it. A destination whose frames live on the game's pages is refused with the reason.
TEST_F(SpriteLoad, AnEmptySpriteTakesItsSizeFromItsFirstFrames)
{
    ErrorCapture errors;
    CSprite small;
    ASSERT_TRUE(small.LoadFromFile(Write("small.png", StripPNG(66)).c_str(), 2, false, false, false, 0, 0, false));
    CSprite merged;
    merged.Merge(small);
    EXPECT_EQ(merged.m_numFrames, 2);
    EXPECT_EQ(merged.m_width, 33);
    EXPECT_EQ(merged.m_height, 8);
    // The box is found again over the merged frames (every pixel of them is opaque).
    EXPECT_EQ(merged.m_bbox.left, 0);
    EXPECT_EQ(merged.m_bbox.top, 0);
    EXPECT_EQ(merged.m_bbox.right, 32);
    EXPECT_EQ(merged.m_bbox.bottom, 7);
    merged.Draw(1, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(WindowPixel(32, 7), kGreen);
    EXPECT_EQ(errors.Text(), "");

    CSprite added;
    const std::vector<uint32_t> first(5 * 3, 0xFF0000FFu), second(2 * 2, 0xFF00FF00u);
    added.AddFrameFromBitmap(first.data(), 5, 3, false, false, true);
    EXPECT_EQ(added.m_numFrames, 1);
    EXPECT_EQ(added.m_width, 5);
    EXPECT_EQ(added.m_height, 3);
    added.AddFrameFromBitmap(second.data(), 2, 2, false, false, true);
    EXPECT_EQ(added.m_numFrames, 2);
    EXPECT_EQ(added.m_width, 5);
    ASSERT_EQ(added.m_frameBitmaps.size(), 2u);
    int w = 0, h = 0;
    ASSERT_NE(Bitmap32_Pixels(added.m_frameBitmaps[1], &w, &h), nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);

    CDrawGame game;
    const int index = game.AddSprite({1});
    ASSERT_TRUE(game.LoadResources());
    CSprite* paged = Sprite_Data(index);
    paged->Merge(small);
    EXPECT_TRUE(errors.Contains("sprite_merge() requires the destination sprite to have been duplicated"));
    EXPECT_EQ(paged->m_numFrames, 1);
}

// A source frame without pixels merges as a frame without a bitmap: the frame count and the bitmap list stay in step.
TEST_F(SpriteLoad, MergingAFrameWithoutPixelsAddsAnEmptyFrame)
{
    CSprite big;
    ASSERT_TRUE(big.LoadFromFile(Write("big.png", StripPNG(33)).c_str(), 1, false, false, false, 0, 0, false));
    CSprite hollow;
    hollow.m_numFrames = 1;
    hollow.m_width = hollow.m_height = 4;
    hollow.m_frameBitmaps = {nullptr};
    big.Merge(hollow);
    EXPECT_EQ(big.m_numFrames, 2);
    ASSERT_EQ(big.m_frameBitmaps.size(), 2u);
    EXPECT_NE(big.m_frameBitmaps[0], nullptr);
    EXPECT_EQ(big.m_frameBitmaps[1], nullptr);
    EXPECT_EQ(big.m_width, 33);
    // A sprite without frames takes the size of what it merges, and its radius with it.
    CSprite empty;
    empty.Merge(big);
    EXPECT_EQ(empty.m_numFrames, 2);
    EXPECT_EQ(empty.m_width, 33);
    EXPECT_EQ(empty.m_radius, Sprite_ComputeRadius(33, big.m_height, 0, 0));
    EXPECT_GT(empty.m_radius, 16);
}
