// The texture built-ins without a drawing device: the per-stage sampling switches reach their own stage alone, the
// size of anything that is no texture is 1, and a background or font that does not exist is reported with no answer.
#include "Draw/GraphicsBuiltins.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/TextureTable.h"

namespace
{
class TextureCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGraphicsRegistered();
        GR_D3D_InitStates();
        for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        {
            GR_D3D_SetInterpolationExt(stage, false);
            GR_D3D_SetRepeatExt(stage, false);
        }
    }
    void TearDown() override { GR_D3D_InitStates(); }

    // The stages whose flag is on, as digits.
    static std::string On(const uint8_t* flags)
    {
        std::string on;
        for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
            if (flags[stage] != 0) on += std::to_string(stage);
        return on;
    }
    ErrorCapture m_errors;
};
} // namespace

TEST_F(TextureCalls, StageSwitchesReachTheirOwnStage)
{
    CallReal("texture_set_interpolation_ext", {0, 1});
    CallReal("texture_set_interpolation_ext", {7, 1});
    CallReal("texture_set_interpolation_ext", {8, 1});
    CallReal("texture_set_interpolation_ext", {-1, 1});
    EXPECT_EQ(On(g_GPUStateFlags.interpolate), "07");
    EXPECT_EQ(GR_D3D_GetSamplerState(7, SS_MagFilter), 1);
    CallReal("texture_set_interpolation_ext", {7, 0});
    EXPECT_EQ(On(g_GPUStateFlags.interpolate), "0");

    CallReal("texture_set_repeat_ext", {0, 1});
    CallReal("texture_set_repeat_ext", {5, 1});
    CallReal("texture_set_repeat_ext", {8, 1});
    CallReal("texture_set_repeat_ext", {-1, 1});
    EXPECT_EQ(On(g_GPUStateFlags.repeat), "05");
    EXPECT_EQ(GR_D3D_GetSamplerState(5, SS_AddressU), 0) << "repeat is address mode 0";
    CallReal("texture_set_repeat_ext", {5, 0});
    EXPECT_EQ(On(g_GPUStateFlags.repeat), "0");
    EXPECT_EQ(On(g_GPUStateFlags.interpolate), "0") << "repeat leaves interpolation alone";

    // The switches with no effect here leave the state as it was.
    for (const char* name : {"texture_set_blending", "texture_preload", "texture_set_priority"})
        CallReal(name, {1, 1});
    EXPECT_EQ(On(g_GPUStateFlags.repeat), "0");
    EXPECT_EQ(On(g_GPUStateFlags.interpolate), "0");
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(TextureCalls, WhatIsNoTextureMeasuresOne)
{
    for (double id : {-1.0, 9999.0, static_cast<double>(TEXTURE_PAGE_REFERENCE_MIN), 1e9})
    {
        EXPECT_EQ(CallReal("texture_get_width", {id}), 1) << id;
        EXPECT_EQ(CallReal("texture_get_height", {id}), 1) << id;
    }
}

TEST_F(TextureCalls, AMissingBackgroundOrFontIsReported)
{
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"background_get_texture", "Trying to get texture from non-existing background."},
        {"background_get_uvs", "Trying to get texture from non-existing background."},
        {"font_get_texture", "trying to get texture from non-existing font"},
        {"font_get_uvs", "trying to get texture from non-existing font"},
        {"sprite_get_texture", "Trying to get texture from non-existing sprite."},
        {"sprite_get_uvs", "Trying to get texture from non-existing sprite."},
    };
    for (const auto& c : cases)
    {
        m_errors.Clear();
        CCallResult result;
        CallGraphics(result, c.name, {RealArg(4321), RealArg(0)}); // the sprite forms take a subimage as well
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << c.name;
        EXPECT_TRUE(m_errors.Contains(c.message)) << c.name << ": " << m_errors.Text();
    }
}

// A background that exists answers its own texture, and the uvs of a texture on no page are the whole texture.
TEST_F(TextureCalls, AnExistingBackgroundAnswersItsTexture)
{
    Background_FreeAll();
    Background_AddEmpty();
    const int background = Background_AddEmpty();
    CCallResult texture;
    CallGraphics(texture, "background_get_texture", {RealArg(background)});
    ASSERT_EQ(texture.Kind(), KIND_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.m_value.ptr), Background_Data(background)->GetTexture());
    CCallResult uvs;
    CallGraphics(uvs, "background_get_uvs", {RealArg(background)});
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(m_errors.Text(), "");
    Background_FreeAll();
}
