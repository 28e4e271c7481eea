/*
 * Compiles the default shader pair from the asset sources on a GL test device and checks what it
 * draws by reading window pixels back. One global environment opens the device for the whole run.
 * Before each test the fixture packs both sources into an in-memory shader image and loads it, and
 * afterwards it undoes shaders, render state and textures. Tests select shader 0, draw a small
 * texture stretched over a quad and compare single pixels with colours worked out by hand.
 */
#include "Graphics/DrawFixture.h"
#include "Graphics/ShaderChunk.h"

#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "support/GLTestDevice.h"

#include <fstream>
#include <iterator>

namespace
{
class ShaderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

// This runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new ShaderEnvironment);

// A file that cannot be opened reads as an empty string, which is why SetUp checks both sources
// before loading them.
std::string ReadSource(const char* name)
{
    std::ifstream in(std::string(TK_TEST_SOURCE_DIR) + "/assets/shaders/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red is in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque red.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u,
                   kWhite = 0xFFFFFFFFu;

class DefaultShader : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        SGDShader shader;
        shader.name = "sh_default";
        shader.sources[2] = ReadSource("default.vsh");
        shader.sources[3] = ReadSource("default.fsh");
        shader.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        ASSERT_FALSE(shader.sources[2]->empty());
        ASSERT_FALSE(shader.sources[3]->empty());
        ASSERT_TRUE(LoadShaderImage({shader}, m_image));
    }
    void TearDown() override
    {
        // Render state outlives a test. Restoring it here also covers a test that an ASSERT ends
        // early, and the GL objects go before the base fixture is torn down.
        Shader_Reset();
        Shader_FreeAll();
        GR_D3D_SetAlphaTest(false);
        GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
        for (int t : m_textures)
            GR_Texture_Free(t);
        DrawGL::TearDown();
    }
    // Each id is remembered so that TearDown can free it. The size passed is in bytes: 2 x 2
    // pixels make 16.
    int Texture(int w, int h, const std::vector<uint32_t>& pixels)
    {
        m_textures.push_back(
            GR_Texture_CreateFromPixels(w, h, pixels.data(), static_cast<int>(pixels.size() * sizeof(uint32_t))));
        return m_textures.back();
    }
    std::vector<uint8_t> m_image;
    std::vector<int> m_textures;
};
} // namespace

TEST_F(DefaultShader, CompilesLinksAndFindsTheRunnerUniforms)
{
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->error, nullptr) << s->error;
    EXPECT_GE(s->program, 0);
    EXPECT_GE(s->uMatrices, 0);
    EXPECT_EQ(Shader_GetSamplerIndex(s, "ov_BaseTexture"), 0);
}

TEST_F(DefaultShader, QuadShowsTheTextureTimesTheVertexColour)
{
    const int texture = Texture(2, 2, {kRed, kGreen, kBlue, kWhite});
    Shader_Set(0);
    ASSERT_NE(Shader_GetApplied(), nullptr);
    ASSERT_TRUE(GR_Texture_DrawStretched(texture, 0xFFFFFF, 10, 10, 40, 40, 1.0f));
    // The 40 x 40 quad starts at (10, 10), so each texel covers 20 x 20 pixels: x 10 to 29 shows
    // the left column and 30 to 49 the right. (60, 60) lies outside.
    EXPECT_EQ(WindowPixel(20, 20), kRed);
    EXPECT_EQ(WindowPixel(40, 20), kGreen);
    EXPECT_EQ(WindowPixel(20, 40), kBlue);
    EXPECT_EQ(WindowPixel(40, 40), kWhite);
    EXPECT_EQ(WindowPixel(60, 60), kBlack);

    // Colour 0x00FFFF (red and green) on the white quarter gives yellow; on the blue quarter black.
    ASSERT_TRUE(GR_Texture_DrawStretched(texture, 0x00FFFF, 60, 10, 40, 40, 1.0f));
    EXPECT_EQ(WindowPixel(90, 40), 0xFF00FFFFu);
    EXPECT_EQ(WindowPixel(70, 40), kBlack);
}

TEST_F(DefaultShader, AlphaTestDiscardsTexelsAtOrBelowTheReference)
{
    // Blending off, so a texel that passes is written as it is and one that is discarded leaves the clear colour.
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_D3D_SetAlphaTest(true);
    GR_D3D_SetAlphaTestRef(2); // as the game sets it at start
    // With reference 2, alpha 2 is not above it and is dropped, while alpha 3 passes.
    const int texture = Texture(2, 1, {0x02FFFFFFu, 0x03FFFFFFu});
    Shader_Set(0);
    ASSERT_TRUE(GR_Texture_DrawStretched(texture, 0xFFFFFF, 10, 10, 40, 20, 1.0f));
    EXPECT_EQ(WindowPixel(20, 20), kBlack);
    EXPECT_EQ(WindowPixel(40, 20) & 0x00FFFFFFu, 0x00FFFFFFu);
}
