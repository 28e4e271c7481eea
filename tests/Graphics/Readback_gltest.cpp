#include "DrawFixture.h"
#include "gamedata/TexturePageWriter.h"

#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kBlack = 0xFF000000;

class Readback : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        Window_SetPixelSize(kDrawSize, kDrawSize);
    }
    void TearDown() override
    {
        DrawGL::TearDown();
        GR_Surface_FreeAll();
    }
};

std::vector<uint32_t> Words(unsigned char* block, int n)
{
    std::vector<uint32_t> out(static_cast<size_t>(n));
    if (block != nullptr) std::memcpy(out.data(), block, out.size() * 4);
    TK_FREE(block);
    return out;
}

void Row(int y, uint32_t colour)
{
    GR_Draw_SetColour(colour & 0xFFFFFF);
    GR_Draw_Rectangle(false, 0, static_cast<float>(y), kDrawSize - 1, static_cast<float>(y));
}
} // namespace

TEST_F(Readback, ScreenRowsComeTopFirstAndTheGrabClipsOnlyItsStart)
{
    Row(10, kRed);
    Row(11, kGreen);
    Row(12, kBlue);
    EXPECT_EQ(Words(GR_Screen_ReadPixels(5, 10, 1, 3), 3), (std::vector<uint32_t>{kRed, kGreen, kBlue}));
    EXPECT_EQ(GR_Screen_GetPixel(5, 11), kGreen);

    // x = -10 reads from x = 0 and keeps w = 50.
    std::unique_ptr<TBitmap> grab(GR_Screen_GrabBitmap(-10, 11, 50, 2));
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->GetWidth(), 50);
    EXPECT_EQ(grab->GetHeight(), 2);
    uint32_t words[50];
    uint8_t* row = nullptr;
    grab->Lock(0, &row, nullptr);
    std::memcpy(words, row, sizeof words);
    EXPECT_EQ(words[0], kGreen);
    EXPECT_EQ(words[49], kGreen);
    // A block reaching past the view is cut to it; one outside it gives nothing.
    grab.reset(GR_Screen_GrabBitmap(100, 0, 50, 5));
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->GetWidth(), kDrawSize - 100);
    EXPECT_EQ(GR_Screen_GrabBitmap(kDrawSize, 0, 5, 5), nullptr);
}

TEST_F(Readback, SurfaceWriteClipsAndCopyUsesTheWholeSource)
{
    const int s = GR_Surface_Create(10, 2, -1);
    ASSERT_GE(s, 0);
    const int texture = GR_Surface_GetTexture(s);
    const std::vector<uint32_t> zero(20, 0);
    GR_Surface_WritePixels(reinterpret_cast<const unsigned char*>(zero.data()), texture, 0, 0, 10, 2);
    // A 4-wide block at (-2, 0): 2 pixels a row at x 0, from the third pixel of each source row.
    const uint32_t block[8] = {1, 2, kRed, kGreen, 5, 6, kBlue, kBlack};
    GR_Surface_WritePixels(reinterpret_cast<const unsigned char*>(block), texture, -2, 0, 4, 2);
    std::vector<uint32_t> got = Words(GR_Surface_ReadPixels(texture, 0, 0, 3, 2), 6);
    EXPECT_EQ(got, (std::vector<uint32_t>{kRed, kGreen, 0, kBlue, kBlack, 0}));

    // Copying the whole source at (0, 0) gives the destination the same pixels.
    const int d = GR_Surface_Create(10, 2, -1);
    GR_Surface_SetTarget(0, d);
    GR_D3D_Clear(0, 0, GR_CLEAR_COLOUR, 1.0f);
    GR_D3D_PushState();
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_Surface_Copy(GR_Surface_GetTexture(d), 0, 0, texture, 0, 0, 10, 2);
    GR_D3D_PopState();
    GR_Surface_ResetTarget();
    EXPECT_EQ(Words(GR_Surface_ReadPixels(GR_Surface_GetTexture(d), 0, 0, 10, 2), 20),
              Words(GR_Surface_ReadPixels(texture, 0, 0, 10, 2), 20));
    EXPECT_EQ(Words(GR_Texture_ReadPixels(texture, 1, 1, 1, 1), 1)[0], kBlack);
    EXPECT_EQ(GR_Surface_ReadPixels(texture, 8, 0, 3, 1), nullptr); // past the edge
}

// A surface copy draws in the destination's own space, then gives back the matrices (and their products), the
// projection's kind and range, and the viewport it found.
TEST_F(Readback, SurfaceCopyGivesBackTheTransformsAndViewport)
{
    const int source = GR_Surface_Create(4, 4, -1);
    const int dest = GR_Surface_Create(8, 8, -1);
    ASSERT_GE(source, 0);
    ASSERT_GE(dest, 0);
    float world[16], view[16], projection[16];
    Matrix_BuildRotationZ(world, 30);
    world[12] = 5;
    const float eye[3] = {1, 2, -50}, target[3] = {3, 4, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(view, eye, target, up);
    Matrix_BuildPerspectiveFov(projection, 60, 1.5f, 2, 900);
    GR_D3D_SetMatrices(world, view, projection);
    GR_D3D_SetProjectionInfo(false, 2, 900);
    GR_D3D_SetViewport(3, 5, 70, 60);
    std::vector<float> before(GR_D3D_GetMatrices(), GR_D3D_GetMatrices() + 16 * MATRIX_COUNT);

    GR_Surface_Copy(GR_Surface_GetTexture(dest), 0, 0, GR_Surface_GetTexture(source), 0, 0, 4, 4);
    const std::vector<float> after(GR_D3D_GetMatrices(), GR_D3D_GetMatrices() + 16 * MATRIX_COUNT);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << "matrix " << i / 16 << " element " << i % 16;
    bool orthographic = true;
    float znear = 0, zfar = 0;
    GR_D3D_GetProjectionInfo(&orthographic, &znear, &zfar);
    EXPECT_FALSE(orthographic);
    EXPECT_EQ(znear, 2);
    EXPECT_EQ(zfar, 900);
    GLint port[4] = {};
    glGetIntegerv(GL_VIEWPORT, port);
    int x = 0, y = 0, w = 0, h = 0;
    GR_D3D_GetAppliedViewport(&x, &y, &w, &h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(port[2], 70);
    EXPECT_EQ(port[3], 60);
}

TEST_F(Readback, TextureReadGivesTheStoredPixels)
{
    const uint32_t pixels[4] = {kRed, kGreen, kBlue, kBlack};
    const int texture = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    ASSERT_GE(texture, 0);
    EXPECT_EQ(Words(GR_Texture_ReadPixels(texture, 0, 1, 2, 1), 2), (std::vector<uint32_t>{kBlue, kBlack}));
    EXPECT_EQ(GR_Texture_ReadPixels(texture, 1, 1, 2, 1), nullptr);
    GR_Texture_Free(texture);
}

// Writing pixels into a surface leaves the texture binding of the current stage as it found it, clipped or not.
TEST_F(Readback, SurfaceWriteKeepsTheBoundTexture)
{
    const int s = GR_Surface_Create(4, 4, -1);
    const int other = GR_Surface_Create(2, 2, -1);
    ASSERT_GE(s, 0);
    ASSERT_GE(other, 0);
    const GLuint held = static_cast<GLuint>(GR_Texture_GetGLTexture(GR_Surface_GetTexture(other))->glName);
    const std::vector<uint32_t> pixels(16, kRed);
    for (int x : {0, -1})
    {
        glBindTexture(GL_TEXTURE_2D, held);
        GR_Surface_WritePixels(reinterpret_cast<const unsigned char*>(pixels.data()), GR_Surface_GetTexture(s), x, 0, 4,
                               4);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), held) << "written at x " << x;
    }
    EXPECT_EQ(Words(GR_Surface_ReadPixels(GR_Surface_GetTexture(s), 0, 0, 1, 1), 1)[0], kRed);
    BindDefaultTexture();
}

// A page made from PNG data and not yet on the device is read from its image: the rows of the region asked for,
// without uploading it.
TEST_F(Readback, APageNotYetOnTheDeviceIsReadFromItsImage)
{
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0,   255, 0,   255, 0,   0, 255, 255,
                                       0,   0, 0, 255, 255, 255, 255, 255, 255, 0, 0,   255};
    const std::vector<uint8_t> png = GD_EncodePNG(3, 2, rgba);
    const int texture = GR_Texture_CreateFromData(png.data(), static_cast<int>(png.size()));
    ASSERT_GE(texture, 0);
    ASSERT_EQ(GR_Texture_GetGLTexture(texture)->glName, -1);
    EXPECT_EQ(Words(GR_Texture_ReadPixels(texture, 1, 0, 2, 2), 4),
              (std::vector<uint32_t>{kGreen, kBlue, 0xFFFFFFFFu, kRed}));
    EXPECT_EQ(Words(GR_Texture_ReadPixels(texture, 0, 1, 1, 1), 1), (std::vector<uint32_t>{kBlack}));
    EXPECT_EQ(GR_Texture_ReadPixels(texture, 2, 0, 2, 1), nullptr); // past the edge
    EXPECT_EQ(GR_Texture_GetGLTexture(texture)->glName, -1);
    GR_Texture_Free(texture);
}

// A 32-bit "RAW " page not yet on the device is read from the pixels after its header, but only when its data holds
// as many as the header declares: a page cut short has nothing to read back, and nothing is read past its data.
TEST_F(Readback, ARawPageIsReadFromItsDataOnlyWhenItHoldsItsPixels)
{
    auto rawPage = [](uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        std::vector<uint32_t> words = {0x20574152, w, h, 0};
        words.insert(words.end(), pixels.begin(), pixels.end());
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    };
    const std::vector<uint8_t> whole = rawPage(2, 2, {kRed, kGreen, kBlue, kBlack});
    const int texture = GR_Texture_CreateFromData(whole.data(), static_cast<int>(whole.size()));
    ASSERT_GE(texture, 0);
    ASSERT_EQ(GR_Texture_GetGLTexture(texture)->glName, -1);
    EXPECT_EQ(Words(GR_Texture_ReadPixels(texture, 0, 1, 2, 1), 2), (std::vector<uint32_t>{kBlue, kBlack}));
    GR_Texture_Free(texture);

    for (const auto& [w, h] : {std::pair{2u, 2u}, std::pair{0x40000001u, 4u}, std::pair{65536u, 65536u}})
    {
        const std::vector<uint8_t> cut = rawPage(w, h, {kRed, kGreen});
        const int shortPage = GR_Texture_CreateFromData(cut.data(), static_cast<int>(cut.size()));
        ASSERT_GE(shortPage, 0);
        bool mustFree = true;
        EXPECT_EQ(GetTexturePixels(GR_Texture_GetGLTexture(shortPage), &mustFree), nullptr) << w << " x " << h;
        EXPECT_EQ(GR_Texture_ReadPixels(shortPage, 0, 1, 2, 1), nullptr) << w << " x " << h;
        GR_Texture_Free(shortPage);
    }
}
