// Vector sprites drawn on a real OpenGL device: solid, gradient and bitmap fills, anti-aliasing fringes, clip
// masks in the stencil buffer, the point limit of a subshape, page-entry bitmaps of version 8 data, draw_shape with
// its own masks, and collision_shape.
#include "Graphics/DrawFixture.h"
#include "VectorFixture.h"
#include "support/DrawGame.h"
#include "support/GLTestDevice.h"
#include "support/ImageEncoders.h"
#include "support/RefusedArguments.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteVector.h"
#include "Files/Support/Console.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"

#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <GL/gl.h>

#include <zlib.h>

namespace
{
class VectorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new VectorEnvironment);

constexpr uint32_t kBlack = 0xFF000000u;

// Collects debug console text for the duration of a test.
void SetAntiAlias(bool on, double level)
{
    int id = -1;
    if (!Builtin_FindByName("draw_enable_swf_aa", &id)) GraphicsWindow_RegisterBuiltins();
    Test_CallBuiltin("draw_enable_swf_aa", {on ? 1.0 : 0.0});
    Test_CallBuiltin("draw_set_swf_aa_level", {level});
}

::testing::AssertionResult PixelIs(int x, int y, uint32_t expected);

class VectorGL : public DrawGL
{
protected:
    void TearDown() override
    {
        SetAntiAlias(false, 1);
        DrawGL::TearDown();
    }

    // A vector sprite read from the data as a file would be (origin 0, 0).
    bool Read(CSprite* sprite, const SGDVectorData& data)
    {
        const std::vector<uint8_t> bytes = GD_EncodeVectorData(data);
        if (!SWF_ReadData(sprite, bytes.data(), bytes.size(), 0, 0, true)) return false;
        sprite->m_kind = SPRITE_KIND_VECTOR;
        return true;
    }

    // A red square whose subshape's list holds 65,536 x, y pairs is drawn; with one pair more it is skipped with the
    // message.
    void ExpectSkippedPastTheLimit(std::vector<float> SGDVectorSubshape::*list, const char* message)
    {
        for (size_t count : {size_t(65536), size_t(65537)})
        {
            SGDVectorItem item = SquareShape(1, 10, 10, 30, 30, SolidFill(0xFF0000FF));
            (item.groups[0].subshapes[0].*list).resize(count * 2, 0.0f);
            CSprite sprite;
            ASSERT_TRUE(Read(&sprite, OneFrame({item}, 40, 40)));
            CDebugConsoleCapture capture;
            GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
            sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
            const bool drawn = count <= 65536;
            EXPECT_TRUE(PixelIs(20, 20, drawn ? kRed : kBlack)) << count;
            EXPECT_EQ(capture.m_Text.find(message) != std::string::npos, !drawn) << count;
        }
    }
};

// Fills reach 254 of 255 per channel (the colour transform works in 256ths): channels within 3 count as equal.
::testing::AssertionResult PixelIs(int x, int y, uint32_t expected)
{
    const uint32_t got = WindowPixel(x, y);
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((expected >> shift) & 255)) > 3)
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << got;
    return ::testing::AssertionSuccess();
}

int Red(uint32_t pixel)
{
    return static_cast<int>(pixel & 255);
}

int Blue(uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 255);
}

TEST_F(VectorGL, SolidSquareWithAndWithoutAntiAliasing)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 10, 10, 30, 30, SolidFill(0xFF0000FF))}, 40, 40)));
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(10, 10, kRed));
    EXPECT_TRUE(PixelIs(29, 29, kRed));
    EXPECT_TRUE(PixelIs(30, 20, kBlack));
    EXPECT_TRUE(PixelIs(9, 20, kBlack));
    // Moved, doubled about the origin and tinted by the draw colour's channels.
    sprite.Draw(0, 0x0000FF, 60, 60, 2, 2, 0, 1);
    EXPECT_TRUE(PixelIs(80, 80, kRed));
    EXPECT_TRUE(PixelIs(119, 119, kRed));
    EXPECT_TRUE(PixelIs(121, 100, kBlack));

    // A fringe one screen pixel wide fades from the fill to transparent outside the edge.
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    SetAntiAlias(true, 1);
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(20, 20, kRed));
    EXPECT_GT(Red(WindowPixel(30, 20)), 40);
    EXPECT_LT(Red(WindowPixel(30, 20)), 220);
    EXPECT_TRUE(PixelIs(32, 20, kBlack));
    // Level 0: the fringe has no width.
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    SetAntiAlias(true, 0);
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(30, 20, kBlack));
    EXPECT_TRUE(PixelIs(29, 20, kRed));
}

TEST_F(VectorGL, GradientAndBitmapFillsMapTheirTextures)
{
    // Linear gradient red -> blue across the square: twips 200..600 map to gradient space -16384..16384.
    SGDVectorFill gradient;
    gradient.kind = 2;
    gradient.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    gradient.matrix[0] = 32768.0f / 400;
    gradient.matrix[2] = -16384 - 200 * 32768.0f / 400;
    // A 2 x 2 bitmap of raw pixels (red, green / blue, yellow) stretched over a square: twips 1200..1600 -> 0..2.
    SGDVectorItem bitmap;
    bitmap.type = 2;
    bitmap.id = 50;
    bitmap.bitmapKind = 6;
    bitmap.width = bitmap.height = 2;
    for (uint32_t c : {kRed, kGreen, kBlue, kYellow})
        for (int i = 0; i < 4; ++i)
            bitmap.blockA.push_back(static_cast<uint8_t>(c >> (8 * i)));
    SGDVectorFill fill;
    fill.kind = 3;
    fill.bitmapKind = 1;
    fill.bitmapId = 50;
    fill.matrix[0] = fill.matrix[4] = 2.0f / 400;
    fill.matrix[2] = fill.matrix[5] = -1200 * 2.0f / 400;
    // A palette bitmap whose second pixel's index is past its one-colour table: that pixel is transparent.
    SGDVectorItem palette;
    palette.type = 2;
    palette.id = 51;
    palette.bitmapKind = 5;
    palette.width = 2;
    palette.height = 1;
    palette.blockA = {0, 7, 0, 0};
    palette.blockC = {0, 255, 0, 255};
    SGDVectorFill paletteFill = fill;
    paletteFill.bitmapId = 51;
    paletteFill.matrix[0] = 2.0f / 400;
    paletteFill.matrix[4] = 1.0f / 400;
    paletteFill.matrix[2] = -200 * 2.0f / 400;
    paletteFill.matrix[5] = -1200 * 1.0f / 400;

    // Kinds 7 and 9 hold raw pixels as kind 6 does: squares at (35, 10) and (60, 10).
    std::vector<SGDVectorItem> items = {bitmap, palette, SquareShape(1, 10, 10, 30, 30, gradient),
                                        SquareShape(2, 60, 60, 80, 80, fill),
                                        SquareShape(3, 10, 60, 30, 80, paletteFill)};
    for (const int kind : {7, 9})
    {
        const float left = kind == 7 ? 35.0f : 60.0f;
        SGDVectorItem raw = bitmap;
        raw.id = 45 + kind;
        raw.bitmapKind = kind;
        SGDVectorFill rawFill = fill;
        rawFill.bitmapId = raw.id;
        rawFill.matrix[2] = -left * 20 * 2.0f / 400;
        rawFill.matrix[5] = -10 * 20 * 2.0f / 400;
        items.push_back(raw);
        items.push_back(SquareShape(kind - 3, left, 10, left + 20, 30, rawFill));
    }
    // Fills of kinds 0 and 2 repeat the bitmap past its edges, kind 3 holds its edge texels: 40-pixel squares at
    // (84, 10), (84, 60) and (35, 84), the bitmap 20 pixels across in each.
    const struct
    {
        int kind;
        float left, top;
    } spans[] = {{0, 84, 10}, {2, 84, 60}, {3, 35, 84}};
    for (const auto& span : spans)
    {
        SGDVectorFill spanFill = fill;
        spanFill.bitmapKind = span.kind;
        spanFill.matrix[2] = -span.left * 20 * 2.0f / 400;
        spanFill.matrix[5] = -span.top * 20 * 2.0f / 400;
        items.push_back(SquareShape(7 + span.kind, span.left, span.top, span.left + 40, span.top + 40, spanFill));
    }
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame(items, 100, 100)));
    for (bool aa : {false, true})
    {
        SetAntiAlias(aa, 1);
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GR_D3D_SetSamplerState(0, SS_AddressU, 0);
        GR_D3D_SetSamplerState(0, SS_AddressV, 0);
        sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
        // The fills' texture addressing is the caller's again after the draw.
        EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_AddressU), 0) << aa;
        EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_AddressV), 0) << aa;
        EXPECT_GT(Red(WindowPixel(10, 20)), 200) << aa;
        EXPECT_LT(Blue(WindowPixel(10, 20)), 50) << aa;
        EXPECT_GT(Blue(WindowPixel(29, 20)), 200) << aa;
        EXPECT_LT(Red(WindowPixel(29, 20)), 50) << aa;
        EXPECT_TRUE(PixelIs(62, 62, kRed)) << aa;
        EXPECT_TRUE(PixelIs(77, 62, kGreen)) << aa;
        EXPECT_TRUE(PixelIs(62, 77, kBlue)) << aa;
        EXPECT_TRUE(PixelIs(77, 77, kYellow)) << aa;
        EXPECT_TRUE(PixelIs(12, 70, kGreen)) << aa;
        EXPECT_TRUE(PixelIs(27, 70, kBlack)) << aa;
        for (const int left : {35, 60})
        {
            EXPECT_TRUE(PixelIs(left + 2, 12, kRed)) << aa << " " << left;
            EXPECT_TRUE(PixelIs(left + 17, 27, kYellow)) << aa << " " << left;
        }
        // Past the bitmap's right edge, along its top row: red again where it repeats, only green where it holds.
        for (const auto& span : spans)
        {
            const int left = static_cast<int>(span.left), top = static_cast<int>(span.top);
            int red = 0, green = 0;
            for (int x = left + 21; x < left + 38; ++x)
            {
                red += PixelIs(x, top + 2, kRed) ? 1 : 0;
                green += PixelIs(x, top + 2, kGreen) ? 1 : 0;
            }
            EXPECT_EQ(red > 0, span.kind != 3) << aa << " kind " << span.kind;
            EXPECT_GT(green, 0) << aa << " kind " << span.kind;
            EXPECT_EQ(red + green, 17) << aa << " kind " << span.kind;
        }
    }
}

// Tiled copies: one row at y when only horizontal tiling is asked, columns a frame width apart over the area.
TEST_F(VectorGL, TiledFramesCoverTheArea)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(0xFF0000FF))}, 20, 20)));
    sprite.DrawTiled(0, true, false, 0xFFFFFF, 5, 40, 1, 1, 0, 0, 128, 128, 1);
    for (int x : {5, 25, 45, 105, 125})
        EXPECT_TRUE(PixelIs(x + 2, 42, kRed)) << x;
    EXPECT_TRUE(PixelIs(2 + 20, 42, kBlack));
    EXPECT_TRUE(PixelIs(7, 62, kBlack));
    EXPECT_TRUE(PixelIs(7, 22, kBlack));
    // Tiled on both axes from a position several frames to the right and above the area: the copies fall on the
    // same places, a frame apart from the area's edge.
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    sprite.DrawTiled(0, true, true, 0xFFFFFF, 85, -55, 1, 1, 0, 0, 128, 128, 1);
    for (int x : {5, 25, 105, 125})
        for (int y : {5, 45, 125})
            EXPECT_TRUE(PixelIs(x + 2, y + 2, kRed)) << x << ", " << y;
    EXPECT_TRUE(PixelIs(22, 7, kBlack));
    EXPECT_TRUE(PixelIs(7, 22, kBlack));
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    // Stretched: the frame's top left on (x, y), scaled to the size.
    sprite.DrawStretched(0, 0xFFFFFF, 60, 80, 40, 40, 1);
    EXPECT_TRUE(PixelIs(61, 81, kRed));
    EXPECT_TRUE(PixelIs(79, 99, kRed));
    EXPECT_TRUE(PixelIs(81, 99, kBlack));
    // The simple form: the frame as it is, opaque, at the point.
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    sprite.DrawSimple(0, 30, 100);
    EXPECT_TRUE(PixelIs(31, 101, kRed));
    EXPECT_TRUE(PixelIs(39, 109, kRed));
    EXPECT_TRUE(PixelIs(41, 105, kBlack));
    EXPECT_TRUE(PixelIs(29, 105, kBlack));
}

// Encoded bitmaps (version 7 and older): a PNG, and a JPEG whose alpha comes from a zlib block; and a radial
// gradient, red at its centre and blue at its rim.
TEST_F(VectorGL, EncodedBitmapsAndRadialGradients)
{
    auto bitmapItem = [](int id, int kind, std::vector<uint8_t> a, std::vector<uint8_t> b)
    {
        SGDVectorItem item;
        item.type = 2;
        item.id = id;
        item.bitmapKind = kind;
        item.width = item.height = 2;
        item.blockA = std::move(a);
        item.blockB = std::move(b);
        return item;
    };
    auto bitmapFill = [](int id, float left, float top)
    {
        SGDVectorFill fill;
        fill.kind = 3;
        fill.bitmapKind = 1;
        fill.bitmapId = id;
        fill.matrix[0] = fill.matrix[4] = 2.0f / 400; // a 20-pixel square onto the 2 x 2 bitmap
        fill.matrix[2] = -left * 20 * 2.0f / 400;
        fill.matrix[5] = -top * 20 * 2.0f / 400;
        return fill;
    };
    std::vector<uint8_t> rgba;
    for (uint32_t c : {kRed, kGreen, kBlue, kYellow})
        for (int i = 0; i < 4; ++i)
            rgba.push_back(static_cast<uint8_t>(c >> (8 * i)));
    // Alpha 255, 0, 255, 0 for the JPEG's four pixels.
    const uint8_t alpha[4] = {255, 0, 255, 0};
    std::vector<uint8_t> packed(64);
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, alpha, 4), Z_OK);
    packed.resize(packedSize);
    // The same alpha followed by 16 MiB of zeros, with a damaged end: only the image's four bytes are inflated,
    // so neither the size nor the damage past them matters.
    std::vector<uint8_t> expanding(4 + (16u << 20), 0);
    std::copy(alpha, alpha + 4, expanding.begin());
    std::vector<uint8_t> huge(compressBound(expanding.size()));
    uLongf hugeSize = huge.size();
    ASSERT_EQ(compress2(huge.data(), &hugeSize, expanding.data(), expanding.size(), Z_BEST_COMPRESSION), Z_OK);
    ASSERT_LT(hugeSize, 64u << 10);
    huge.resize(hugeSize);
    huge.back() ^= 0xFF; // the stream's checksum
    // The four alpha bytes whole, with a damaged checksum: a damaged stream leaves the JPEG's own alpha.
    std::vector<uint8_t> damaged = packed;
    damaged.back() ^= 0xFF;

    SGDVectorFill radial;
    radial.kind = 2;
    radial.gradientKind = 1;
    radial.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    radial.matrix[0] = radial.matrix[4] = 32768.0f / 800; // 40 pixels = 800 twips across the circle
    radial.matrix[2] = radial.matrix[5] = -16384 - 1200 * 32768.0f / 800;

    CSprite sprite;
    ASSERT_TRUE(Read(
        &sprite,
        OneFrame({bitmapItem(60, 3, GD_EncodePNG(2, 2, rgba), {}), bitmapItem(61, 2, EncodeGreyJPEG(2, 2, 200), packed),
                  SquareShape(1, 0, 0, 20, 20, bitmapFill(60, 0, 0)),
                  SquareShape(2, 30, 0, 50, 20, bitmapFill(61, 30, 0)), SquareShape(3, 60, 60, 100, 100, radial),
                  bitmapItem(62, 2, EncodeGreyJPEG(2, 2, 200), huge),
                  SquareShape(4, 0, 30, 20, 50, bitmapFill(62, 0, 30)),
                  bitmapItem(63, 2, EncodeGreyJPEG(2, 2, 200), damaged),
                  SquareShape(5, 30, 30, 50, 50, bitmapFill(63, 30, 30))},
                 128, 128)));
    for (bool aa : {false, true})
    {
        SetAntiAlias(aa, 1);
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
        EXPECT_TRUE(PixelIs(2, 2, kRed)) << aa;
        EXPECT_TRUE(PixelIs(17, 17, kYellow)) << aa;
        EXPECT_GT(Red(WindowPixel(32, 2)), 150) << aa; // opaque grey
        EXPECT_TRUE(PixelIs(47, 2, kBlack)) << aa;     // alpha 0
        EXPECT_GT(Red(WindowPixel(2, 32)), 150) << aa;
        EXPECT_TRUE(PixelIs(17, 32, kBlack)) << aa;
        EXPECT_GT(Red(WindowPixel(47, 32)), 150) << aa; // the damaged block's alpha 0 is not used
        EXPECT_GT(Red(WindowPixel(80, 80)), 200) << aa;
        EXPECT_LT(Blue(WindowPixel(80, 80)), 40) << aa;
        EXPECT_GT(Blue(WindowPixel(61, 80)), 200) << aa;
    }
}

// The radial gradient's texture: centre at pixel 31 (the first stop), distance 31 reaching the last stop.
TEST_F(VectorGL, RadialGradientCentreIsPixel31)
{
    SGDVectorFill radial;
    radial.kind = 2;
    radial.gradientKind = 1;
    radial.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 10, 10, radial)}, 10, 10)));
    const auto* fill = static_cast<const SWF_GradientFill*>(
        static_cast<const SWF_Shape*>(sprite.m_vectorDictionary[0])->groups[0].fills[0]);
    const SGLTexture* texture = GR_Texture_GetGLTexture(fill->textureIndex);
    ASSERT_NE(texture, nullptr);
    std::vector<uint32_t> pixels(64 * 64);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->glName));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    BindDefaultTexture();
    auto at = [&](int column, int row) { return pixels[static_cast<size_t>(row) * 64 + column]; };
    EXPECT_EQ(at(31, 31), 0xFF0000FFu);
    for (auto [column, row] : {std::pair{0, 31}, {62, 31}, {31, 0}, {31, 62}, {63, 63}})
        EXPECT_EQ(at(column, row), 0xFFFF0000u) << column << "," << row;
    EXPECT_EQ(at(30, 31), at(32, 31));
    EXPECT_NE(at(31, 31), at(32, 31));
}

// The gradient colour ramp: stops interpolated on 256ths, clamped outside.
TEST(VectorGradient, ColoursBetweenStops)
{
    SWF_GradientFill fill;
    EXPECT_EQ(SWF_GradientColour(&fill, 10), 0u);
    fill.stops = {{64, 0xFF000000u}, {192, 0xFFFFFFFFu}};
    EXPECT_EQ(SWF_GradientColour(&fill, 0), 0xFF000000u);
    EXPECT_EQ(SWF_GradientColour(&fill, 300), 0xFFFFFFFFu);
    // (t x c1 >> 8) + (c0 x (256 - t) >> 8) with t = 128: half of 255 rounded down.
    EXPECT_EQ(SWF_GradientColour(&fill, 128) & 255, 127u);
    EXPECT_EQ(SWF_GradientColour(&fill, 192), 0xFFFFFFFFu);
    // Stop ratios outside a byte (from a damaged file) interpolate without overflow: 128 lies halfway.
    fill.stops = {{-733538048, 0xFF000000u}, {733538048, 0xFFFFFFFFu}};
    EXPECT_EQ(SWF_GradientColour(&fill, 128) & 255, 127u);
}

TEST_F(VectorGL, ClipLayersLimitLaterObjectsUpToTheirDepth)
{
    // Mask (10..30) of clip depth 5, then a big green square at depth 3, a blue one at depth 5 over its left half,
    // and a yellow one at depth 6: the first two only inside the mask, the last unclipped.
    SGDVectorData d = OneFrame(
        {SquareShape(1, 10, 10, 30, 30, SolidFill(0xFFFFFFFFu)), SquareShape(2, 0, 0, 60, 60, SolidFill(0xFF00FF00u)),
         SquareShape(3, 0, 0, 20, 60, SolidFill(0xFFFF0000u)), SquareShape(4, 40, 0, 60, 60, SolidFill(0xFF00FFFFu))},
        64, 64);
    d.frames[0] = {PlaceItem(0, 1, 5), PlaceItem(1, 3), PlaceItem(2, 5), PlaceItem(3, 6)};
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, d));
    SetAntiAlias(true, 1); // masks are drawn without fringes all the same
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(5, 5, kBlack));
    EXPECT_TRUE(PixelIs(15, 20, kBlue));
    EXPECT_TRUE(PixelIs(25, 20, kGreen));
    EXPECT_TRUE(PixelIs(35, 20, kBlack));
    EXPECT_TRUE(PixelIs(50, 50, kYellow));
    // The layer was drawn away: the stencil test is off again and the next drawing is not clipped.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_StencilEnable), 0);
    sprite.Draw(0, 0xFFFFFF, 0, 70, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(50, 120, kYellow));
}

// Two clip layers in force at once: content shows only where both cover.
TEST_F(VectorGL, NestedClipLayersIntersect)
{
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 30, 30, SolidFill(0xFFFFFFFFu)),
                                SquareShape(2, 20, 20, 50, 50, SolidFill(0xFFFFFFFFu)),
                                SquareShape(3, 0, 0, 60, 60, SolidFill(0xFF00FF00u))},
                               64, 64);
    d.frames[0] = {PlaceItem(0, 1, 10), PlaceItem(1, 2, 10), PlaceItem(2, 5)};
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, d));
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(25, 25, kGreen));
    EXPECT_TRUE(PixelIs(10, 10, kBlack));
    EXPECT_TRUE(PixelIs(40, 40, kBlack));
    EXPECT_TRUE(PixelIs(55, 55, kBlack));
}

// Of two clip layers in force, the one whose depth an object passes ends, whichever was placed first: the object
// shows wherever the other covers.
TEST_F(VectorGL, EachClipLayerEndsAtItsOwnDepth)
{
    const struct
    {
        int firstClip, secondClip;
        uint32_t atFirstOnly, atBoth, atSecondOnly;
    } cases[] = {{10, 3, kGreen, kGreen, kBlack}, {3, 10, kBlack, kGreen, kGreen}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstClip);
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 30, 30, SolidFill(0xFFFFFFFFu)),
                                    SquareShape(2, 20, 20, 50, 50, SolidFill(0xFFFFFFFFu)),
                                    SquareShape(3, 0, 0, 60, 60, SolidFill(0xFF00FF00u))},
                                   64, 64);
        d.frames[0] = {PlaceItem(0, 1, c.firstClip), PlaceItem(1, 2, c.secondClip), PlaceItem(2, 5)};
        CSprite sprite;
        ASSERT_TRUE(Read(&sprite, d));
        sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
        EXPECT_TRUE(PixelIs(10, 10, c.atFirstOnly));
        EXPECT_TRUE(PixelIs(25, 25, c.atBoth));
        EXPECT_TRUE(PixelIs(40, 40, c.atSecondOnly));
        EXPECT_TRUE(PixelIs(55, 55, kBlack));
    }
}

TEST_F(VectorGL, SubshapesAboveTheirPointLimitAreSkipped)
{
    ExpectSkippedPastTheLimit(&SGDVectorSubshape::fillPoints, "SWF subshape has too many verts!!");
}

// Version 8 data in a sprite entry: bitmaps and the solid texel come from the sprite's page entries.
TEST_F(VectorGL, PageEntryBitmapsOfAnEntry)
{
    CDrawGame game;
    SGDVectorItem bitmap;
    bitmap.type = 2;
    bitmap.id = 9;
    bitmap.width = bitmap.height = 8;
    bitmap.entryIndex = 1;
    SGDVectorFill fill;
    fill.kind = 3;
    fill.bitmapKind = 1;
    fill.bitmapId = 9;
    fill.matrix[0] = fill.matrix[4] = 8.0f / 400; // twips 200..600 -> the block's 8 pixels
    fill.matrix[2] = fill.matrix[5] = -200 * 8.0f / 400;
    SGDVectorData d = OneFrame({bitmap, SquareShape(1, 10, 10, 30, 30, fill)}, 40, 40, 8);
    SGDSprite entry = VectorSpriteEntry(d);
    entry.vectorEntries = {game.m_blocks[0], game.m_blocks[1]};
    game.m_sprites.push_back(entry);
    ASSERT_TRUE(game.LoadResources());
    const CSprite* sprite = Sprite_Data(0);
    ASSERT_TRUE(sprite->m_bVectorData);
    EXPECT_EQ(sprite->m_vectorEntryCount, 2);
    sprite->Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(11, 11, kGreen));
    EXPECT_TRUE(PixelIs(28, 28, kGreen));
    EXPECT_TRUE(PixelIs(31, 20, kBlack));
}

// A gradient of version 8 data takes its colours from the sprite's page entry across the gradient square; one naming
// an entry the sprite does not have ends its group there: neither it nor the subshapes after it in that group are
// drawn, while the next group is.
TEST_F(VectorGL, GradientsOfAnEntryDrawFromItsPageEntry)
{
    CDrawGame game;
    SGDVectorFill gradient;
    gradient.kind = 2;
    gradient.entryIndex = 4; // the 16 x 8 pair red | green
    gradient.stops = {{0, 0xFFFF0000u}, {255, 0xFFFF0000u}};
    gradient.matrix[0] = 32768.0f / 400; // twips 200..600 -> gradient space -16384..16384
    gradient.matrix[2] = -16384 - 200 * 32768.0f / 400;
    SGDVectorItem shape = SquareShape(1, 10, 10, 30, 30, gradient);
    SGDVectorFill missing = gradient;
    missing.entryIndex = 7;
    SGDVectorGroup ended;
    ended.fills = {missing, SolidFill(0xFF0000FFu)};
    ended.subshapes = {SquareSubshape(40, 10, 60, 30, 0), SquareSubshape(40, 40, 60, 60, 1)};
    SGDVectorGroup next;
    next.fills = {SolidFill(0xFF0000FFu)};
    next.subshapes = {SquareSubshape(10, 40, 30, 60, 0)};
    shape.groups.push_back(ended);
    shape.groups.push_back(next);
    SGDSprite entry = VectorSpriteEntry(OneFrame({shape}, 64, 64, 8));
    entry.vectorEntries = {game.m_blocks[0], game.m_blocks[1], game.m_blocks[2], game.m_blocks[3], game.m_blocks[4]};
    game.m_sprites.push_back(entry);
    ASSERT_TRUE(game.LoadResources());
    const CSprite* sprite = Sprite_Data(0);
    ASSERT_TRUE(sprite->m_bVectorData);
    sprite->Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(12, 20, kRed));
    EXPECT_TRUE(PixelIs(28, 20, kGreen));
    EXPECT_TRUE(PixelIs(50, 20, kBlack));
    EXPECT_TRUE(PixelIs(50, 50, kBlack));
    EXPECT_TRUE(PixelIs(20, 50, kRed));
}

// With anti-aliasing on, a subshape with more fringe offsets than the buffers hold is skipped with its own message.
TEST_F(VectorGL, SubshapesAboveTheirOffsetLimitAreSkipped)
{
    SetAntiAlias(true, 1);
    ExpectSkippedPastTheLimit(&SGDVectorSubshape::fillOffsets, "SWF subshape has too many aa verts!!");
}

// collision_shape through its built-in: sprite, shape id, placement and point in; a bool out.
TEST_F(VectorGL, CollisionShapeBuiltinAnswersABool)
{
    CDrawGame game;
    game.m_sprites.push_back(VectorSpriteEntry(OneFrame({SquareShape(1, 10, 10, 30, 30, SolidFill(~0u))}, 40, 40)));
    ASSERT_TRUE(game.LoadResources());
    int id = -1;
    if (!Builtin_FindByName("collision_shape", &id)) GraphicsSprite_RegisterBuiltins();
    ASSERT_TRUE(Builtin_FindByName("collision_shape", &id));
    const struct
    {
        double x, angle, scale, px, py;
        bool hit;
    } cases[] = {{0, 0, 1, 20, 20, true},
                 {0, 0, 1, 35, 20, false},
                 {20, 0, 1, 45, 20, true},
                 {0, 0, 2, 55, 55, true},
                 {0, 90, 1, 20, 20, false}};
    for (const auto& c : cases)
    {
        RValue args[9] = {};
        const double values[9] = {0, 1, c.x, 0, c.angle, c.scale, c.scale, c.px, c.py};
        for (int i = 0; i < 9; ++i)
        {
            args[i].kind = KIND_REAL;
            args[i].val = values[i];
        }
        RValue result = {};
        result.kind = KIND_REAL;
        ASSERT_TRUE(Test_InvokeBuiltin("collision_shape", result, args, 9));
        EXPECT_EQ(result.Kind(), KIND_BOOL) << c.px << "," << c.py;
        EXPECT_EQ(result.val != 0, c.hit) << c.px << "," << c.py;
    }
}

// draw_shape through its built-in: each argument lands where it should. One sequence places a square with a colour,
// with its two scales apart, turned, half transparent and with an add colour; another clips a shape by a mask shape.
TEST_F(VectorGL, DrawShapeBuiltinPlacesTintsAndClips)
{
    CDrawGame game;
    game.m_sprites.push_back(VectorSpriteEntry(OneFrame(
        {SquareShape(1, 0, 0, 20, 20, SolidFill(~0u)), SquareShape(2, 0, 0, 60, 60, SolidFill(0xFF00FF00u))}, 64, 64)));
    ASSERT_TRUE(game.LoadResources());
    int id = -1;
    if (!Builtin_FindByName("draw_shape", &id)) GraphicsSprite_RegisterBuiltins();
    // sprite, shape, depth, clip depth, x, y, x scale, y scale, angle, colour, add colour, alpha
    const auto shape = [](double shape, double depth, double clip, double x, double y, double xs, double ys,
                          double angle, double colour, double add, double alpha) {
        Test_CallBuiltin("draw_shape", {0, shape, depth, clip, x, y, xs, ys, angle, colour, add, alpha});
    };
    shape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    shape(1, 1, 0, 40, 10, 2, 1, 0, 0x0000FF, 0, 1);    // red over 40..80 x 10..30
    shape(1, 1, 0, 100, 40, 1, 1, 90, 0xFFFFFF, 0, 1);  // turned up: 100..120 x 20..40
    shape(1, 1, 0, 0, 100, 1, 1, 0, 0xFFFFFF, 0, 0.25); // the alpha counts twice (in the add terms too): half white
    shape(1, 1, 0, 40, 100, 1, 1, 0, 0x000000, 0x00FF00, 1); // green by its add colour
    shape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_TRUE(PixelIs(75, 15, kRed));
    EXPECT_TRUE(PixelIs(85, 15, kBlack));
    EXPECT_TRUE(PixelIs(50, 35, kBlack));
    EXPECT_TRUE(PixelIs(110, 25, 0xFFFFFFFFu));
    EXPECT_TRUE(PixelIs(110, 45, kBlack));
    EXPECT_GT(Red(WindowPixel(10, 110)), 100);
    EXPECT_LT(Red(WindowPixel(10, 110)), 160);
    EXPECT_TRUE(PixelIs(50, 110, kGreen));

    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    shape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    shape(1, 1, 5, 80, 80, 1, 1, 0, 0xFFFFFF, 0, 1);       // mask over 80..100
    shape(2, 3, 0, 70, 70, 1, 1, 0, 0xFFFFFF, 0, 1);       // clipped by it
    shape(2, 6, 0, 5, 100, 0.25, 0.25, 0, 0xFFFFFF, 0, 1); // past its clip depth: the mask is gone
    shape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_TRUE(PixelIs(90, 90, kGreen));
    EXPECT_TRUE(PixelIs(75, 75, kBlack));
    EXPECT_TRUE(PixelIs(110, 110, kBlack));
    EXPECT_TRUE(PixelIs(12, 107, kGreen));
}

// The shape built-ins read each argument from its own place, draw_shape_string too though it draws nothing.
TEST_F(VectorGL, ShapeBuiltinsReadEachArgumentFromItsPlace)
{
    CDrawGame game;
    game.m_sprites.push_back(VectorSpriteEntry(OneFrame({SquareShape(1, 0, 0, 20, 20, SolidFill(~0u))}, 32, 32)));
    ASSERT_TRUE(game.LoadResources());
    int id = -1;
    if (!Builtin_FindByName("draw_shape", &id)) GraphicsSprite_RegisterBuiltins();
    for (const auto& [name, count] :
         {std::pair<const char*, int>{"draw_shape", 12}, {"draw_shape_string", 11}, {"collision_shape", 9}})
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 0.0)),
                  Test_EachInItsPlace(count))
            << name;
}

// Masks past the 256 a sequence can hold are not taken; the sequence still ends with every mask drawn away.
TEST_F(VectorGL, DrawShapeTakesAtMost256Masks)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 20, 20, SolidFill(0xFFFFFFFFu)),
                                        SquareShape(2, 0, 0, 60, 60, SolidFill(0xFF00FF00u))},
                                       64, 64)));
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    for (int depth = 1; depth <= 258; ++depth)
        sprite.DrawShape(1, depth, 1000, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_StencilEnable), 0);
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(2, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1); // no mask left to clip it
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_TRUE(PixelIs(5, 5, kGreen));
    EXPECT_TRUE(PixelIs(50, 50, kGreen));
}

// draw_shape's masks end each at its own depth as well: of two in force, the one whose clip depth a shape passes is
// drawn away, and the shape shows wherever the other covers. A sequence's end draws away the masks still in force, so
// the next sequence's mask clips by its own area alone.
TEST_F(VectorGL, DrawShapeEndsEachMaskAtItsOwnDepth)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 30, 30, SolidFill(0xFFFFFFFFu)),
                                        SquareShape(2, 20, 20, 50, 50, SolidFill(0xFFFFFFFFu)),
                                        SquareShape(3, 0, 0, 60, 60, SolidFill(0xFF00FF00u))},
                                       64, 64)));
    const struct
    {
        int firstClip, secondClip;
        uint32_t atFirstOnly, atBoth, atSecondOnly;
    } cases[] = {{10, 3, kGreen, kGreen, kBlack}, {3, 10, kBlack, kGreen, kGreen}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstClip);
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
        sprite.DrawShape(1, 1, c.firstClip, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
        sprite.DrawShape(2, 2, c.secondClip, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
        sprite.DrawShape(3, 5, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
        sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
        EXPECT_TRUE(PixelIs(10, 10, c.atFirstOnly));
        EXPECT_TRUE(PixelIs(25, 25, c.atBoth));
        EXPECT_TRUE(PixelIs(40, 40, c.atSecondOnly));
        EXPECT_TRUE(PixelIs(55, 55, kBlack));
    }

    // A sequence left with its mask in force, then one masked by the second square only.
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(1, 1, 10, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(2, 1, 10, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(3, 5, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_TRUE(PixelIs(10, 10, kBlack));
    EXPECT_TRUE(PixelIs(25, 25, kGreen));
    EXPECT_TRUE(PixelIs(40, 40, kGreen));
    EXPECT_TRUE(PixelIs(55, 55, kBlack));
}

TEST_F(VectorGL, DrawShapeKeepsItsMasksUntilTheSequenceEnds)
{
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 0, 0, 20, 20, SolidFill(0xFFFFFFFFu)),
                                        SquareShape(2, 0, 0, 60, 60, SolidFill(0xFF00FF00u))},
                                       64, 64)));
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(1, 1, 5, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1); // mask over 10..30
    sprite.DrawShape(2, 3, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // clipped by it
    EXPECT_TRUE(PixelIs(5, 5, kBlack));
    EXPECT_TRUE(PixelIs(20, 20, kGreen));
    // Depth 6 passes the mask's clip depth: the mask is drawn away first.
    sprite.DrawShape(2, 6, 0, 0, 60, 0.5f, 0.5f, 0, 0xFFFFFF, 0, 1);
    EXPECT_TRUE(PixelIs(5, 65, kGreen));
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_StencilEnable), 0);
    // An unknown id draws nothing; the add colour tints.
    sprite.DrawShape(99, 1, 0, 90, 90, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(1, 1, 0, 100, 0, 1, 1, 0, 0x000000, 0x0000FF, 1);
    EXPECT_TRUE(PixelIs(105, 5, kRed));
    sprite.DrawShape(1, 1, 0, 100, 30, 1, 1, 0, 0x000000, 0x00FF00, 1);
    EXPECT_TRUE(PixelIs(105, 35, kGreen));
    sprite.DrawShape(1, 1, 0, 100, 60, 1, 1, 0, 0x000000, 0xFF0000, 1);
    EXPECT_TRUE(PixelIs(105, 65, kBlue));

    // collision_shape: barycentric tests against the fill triangles at the same placement.
    const struct
    {
        float x, y, px, py, angle, scale;
        bool hit;
    } cases[] = {
        {10, 10, 20, 20, 0, 1, true}, {10, 10, 31, 20, 0, 1, false}, {10, 10, 29.9f, 29.9f, 0, 1, true},
        {10, 10, 45, 45, 0, 2, true}, {10, 10, 20, 0, 90, 1, true},  {10, 10, 20, 20, 90, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite.ShapeCollision(1, c.x, c.y, c.angle, c.scale, c.scale, c.px, c.py), c.hit)
            << c.px << "," << c.py << " angle " << c.angle;
    EXPECT_FALSE(sprite.ShapeCollision(99, 10, 10, 0, 1, 1, 20, 20));
}
} // namespace

// A subshape with more fringe edges and triangles than one block of the batch holds is drawn in several blocks, the
// last block holding only what remains: here the square's own triangles and edges come last, after thousands of
// empty ones.
TEST_F(VectorGL, SubshapesLargerThanABatchBlockDrawEveryPart)
{
    SGDVectorItem item = SquareShape(1, 10, 10, 30, 30, SolidFill(0xFF0000FF));
    SGDVectorSubshape& s = item.groups[0].subshapes[0];
    const std::vector<uint32_t> triangles = s.fillTriangles, edges = s.fillEdges;
    s.fillTriangles.assign(3 * 6000, 0);
    s.fillTriangles.insert(s.fillTriangles.end(), triangles.begin(), triangles.end());
    s.fillEdges.assign(2 * 3000, 0);
    s.fillEdges.insert(s.fillEdges.end(), edges.begin(), edges.end());
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({item}, 40, 40)));
    SetAntiAlias(true, 1);
    sprite.Draw(0, 0xFFFFFF, 0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(PixelIs(11, 11, kRed));
    EXPECT_TRUE(PixelIs(28, 28, kRed));
    EXPECT_GT(Red(WindowPixel(30, 20)), 40);
    EXPECT_LT(Red(WindowPixel(30, 20)), 220);
    EXPECT_GT(Red(WindowPixel(20, 9)), 40);
    EXPECT_TRUE(PixelIs(32, 20, kBlack));
}

// draw_shape maps a gradient fill through the shape's gradient matrix as a sprite's own drawing does: red at the
// square's left edge, blue at its right.
TEST_F(VectorGL, DrawShapeMapsGradientFills)
{
    SGDVectorFill gradient;
    gradient.kind = 2;
    gradient.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    gradient.matrix[0] = 32768.0f / 400;
    gradient.matrix[2] = -16384 - 200 * 32768.0f / 400;
    CSprite sprite;
    ASSERT_TRUE(Read(&sprite, OneFrame({SquareShape(1, 10, 10, 30, 30, gradient)}, 40, 40)));
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(1, 1, 0, 40, 50, 1, 1, 0, 0xFFFFFF, 0, 1);
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    EXPECT_GT(Red(WindowPixel(50, 70)), 200);
    EXPECT_LT(Blue(WindowPixel(50, 70)), 50);
    EXPECT_GT(Blue(WindowPixel(69, 70)), 200);
    EXPECT_LT(Red(WindowPixel(69, 70)), 50);
}
