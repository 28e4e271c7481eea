// Textures on a real device: the mip levels made from a texture's pixels (each texel the average of the two or four
// it covers, rounding down), and the filter and wrap modes the sampler settings of a stage give its texture.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "support/ConsoleCapture.h"

#include <GL/gl.h>

#include <cstring>

#include <vector>

namespace
{
class TextureMips : public DrawGL
{
protected:
    void TearDown() override
    {
        // Back to the settings every stage starts with.
        for (const auto& [state, value] :
             {std::pair{SS_MagFilter, 1}, std::pair{SS_MinFilter, 1}, std::pair{SS_AddressU, 0},
              std::pair{SS_AddressV, 0}, std::pair{SS_MipFilter, 1}})
            SetTextureSamplerSetting(0, state, value);
        GR_D3D_SetSamplerState(0, SS_MipEnable, m_mipEnable);
        SetTexture(0, nullptr);
        for (SGLTexture* t : m_made)
            FreeGLTexture(t);
        DrawGL::TearDown();
    }
    void SetUp() override
    {
        DrawGL::SetUp();
        m_mipEnable = GR_D3D_GetSamplerState(0, SS_MipEnable);
    }

    SGLTexture* Made(const std::vector<uint32_t>& pixels, int w, int h)
    {
        STextureInfo info{};
        SGLTexture* t = CreateTextureFromPixels(pixels.data(), w, h, &info);
        m_made.push_back(t);
        return t;
    }

    static std::vector<uint32_t> Level(const SGLTexture* t, int level, int w, int h)
    {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    static GLint Parameter(GLenum name)
    {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    }

    std::vector<SGLTexture*> m_made;
    int32_t m_mipEnable = 0;
};

// A texel with the four channels given, red in the low byte.
constexpr uint32_t Texel(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}
} // namespace

TEST_F(TextureMips, LevelsAverageTheTexelsTheyCover)
{
    // 4 x 2: level 1 is 2 x 1 from blocks of four, level 2 is 1 x 1 from the pair.
    SGLTexture* wide = Made({Texel(10, 0, 255, 1), Texel(20, 4, 255, 2), Texel(100, 8, 0, 3), Texel(200, 12, 0, 4),
                             Texel(30, 1, 255, 5), Texel(41, 2, 255, 6), Texel(50, 3, 0, 7), Texel(60, 4, 0, 8)},
                            4, 2);
    ASSERT_NE(wide, nullptr);
    LoadTexture(wide, true, 1);
    ASSERT_NE(wide->glName, -1);
    EXPECT_NE(wide->flags & GLTEX_HASMIPS, 0);
    const std::vector<uint32_t> one = Level(wide, 1, 2, 1);
    EXPECT_EQ(one[0], Texel(25, 1, 255, 3)); // (10 + 20 + 30 + 41) / 4, (0 + 4 + 1 + 2) / 4, ..., (1 + 2 + 5 + 6) / 4
    EXPECT_EQ(one[1], Texel(102, 6, 0, 5));
    EXPECT_EQ(Level(wide, 2, 1, 1)[0], Texel(63, 3, 127, 4));

    // 1 x 4: each level halves the column only.
    SGLTexture* tall = Made({Texel(1, 2, 3, 4), Texel(4, 6, 8, 10), Texel(100, 0, 0, 255), Texel(51, 0, 0, 255)}, 1, 4);
    LoadTexture(tall, true, 1);
    const std::vector<uint32_t> half = Level(tall, 1, 1, 2);
    EXPECT_EQ(half[0], Texel(2, 4, 5, 7));
    EXPECT_EQ(half[1], Texel(75, 0, 0, 255));
    EXPECT_EQ(Level(tall, 2, 1, 1)[0], Texel(38, 2, 2, 131));

    // Without mips asked for, only the base level is made.
    SGLTexture* plain = Made({Texel(1, 1, 1, 1), Texel(2, 2, 2, 2), Texel(3, 3, 3, 3), Texel(4, 4, 4, 4)}, 2, 2);
    LoadTexture(plain, true, 0);
    EXPECT_EQ(plain->flags & GLTEX_HASMIPS, 0);
}

TEST_F(TextureMips, SamplerSettingsGiveTheFilterAndWrapModes)
{
    SGLTexture* plain = Made(std::vector<uint32_t>(4, 0xFFFFFFFFu), 2, 2);
    GR_D3D_SetSamplerState(0, SS_MipEnable, 0);
    SetTexture(0, plain);
    ASSERT_EQ(GetStageTexture(0), plain);
    const struct
    {
        int state, value;
        GLenum parameter;
        GLint expected;
    } plainCases[] = {
        {SS_MagFilter, 0, GL_TEXTURE_MAG_FILTER, GL_NEAREST},  {SS_MagFilter, 1, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {SS_MinFilter, 0, GL_TEXTURE_MIN_FILTER, GL_NEAREST},  {SS_MinFilter, 1, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {SS_AddressU, 1, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {SS_AddressU, 0, GL_TEXTURE_WRAP_S, GL_REPEAT},
        {SS_AddressV, 1, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}, {SS_AddressV, 0, GL_TEXTURE_WRAP_T, GL_REPEAT},
    };
    for (const auto& c : plainCases)
    {
        SetTextureSamplerSetting(0, c.state, c.value);
        ApplyTextureSampler();
        EXPECT_EQ(Parameter(c.parameter), c.expected) << "state " << c.state << " = " << c.value;
    }
    // The wrap of one direction leaves the other alone.
    SetTextureSamplerSetting(0, SS_AddressU, 1);
    SetTextureSamplerSetting(0, SS_AddressV, 0);
    ApplyTextureSampler();
    EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

    // A texture with mip levels: the minifying filter also chooses between and within levels.
    SGLTexture* mipped = Made(std::vector<uint32_t>(16, 0xFFFFFFFFu), 4, 4);
    GR_D3D_SetSamplerState(0, SS_MipEnable, 1);
    SetTexture(0, mipped);
    ASSERT_NE(mipped->flags & GLTEX_HASMIPS, 0);
    const struct
    {
        int mipFilter, minFilter;
        GLint expected;
    } mipCases[] = {
        {0, 0, GL_NEAREST_MIPMAP_NEAREST}, {0, 1, GL_LINEAR_MIPMAP_NEAREST}, {1, 0, GL_NEAREST_MIPMAP_LINEAR},
        {1, 1, GL_LINEAR_MIPMAP_LINEAR},   {2, 1, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const auto& c : mipCases)
    {
        SetTextureSamplerSetting(0, SS_MipFilter, c.mipFilter);
        SetTextureSamplerSetting(0, SS_MinFilter, c.minFilter);
        ApplyTextureSampler();
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), c.expected) << c.mipFilter << "/" << c.minFilter;
    }
}

// Changed sampler states applied together leave every stage's texture and the active stage as applying each state
// on its own does: each stage's table is applied once, after all of its states are stored.
TEST_F(TextureMips, SamplerStatesAppliedTogetherAsOneByOne)
{
    struct SChange
    {
        int stage, state, value;
    };
    const SChange changes[] = {
        {0, SS_MagFilter, 0}, {0, SS_AddressU, 1},  {1, SS_MinFilter, 0}, {1, SS_MipFilter, 0}, {1, SS_AddressV, 1},
        {1, SS_MipEnable, 0}, {2, SS_MagFilter, 0}, {2, SS_AddressV, 1},  {2, SS_MinFilter, 0}, {2, SS_AddressU, 1},
    };
    auto run = [&](bool together)
    {
        // Every stage starts from the opposite of each change, in its table and in the device state.
        for (int stage = 0; stage < 3; ++stage)
            for (const auto& [state, value] :
                 {std::pair{SS_MagFilter, 1}, std::pair{SS_MinFilter, 1}, std::pair{SS_AddressU, 0},
                  std::pair{SS_AddressV, 0}, std::pair{SS_MipFilter, 1}, std::pair{SS_MipEnable, 1}})
            {
                SetTextureSamplerSetting(stage, state, value);
                GR_D3D_SetSamplerState(stage, state, value);
            }
        GR_D3D_ApplyDirtyStates();
        SGLTexture* made[3] = {Made(std::vector<uint32_t>(4, 0xFFFFFFFFu), 2, 2),
                               Made(std::vector<uint32_t>(16, 0xFFFFFFFFu), 4, 4),
                               Made(std::vector<uint32_t>(4, 0xFF00FF00u), 2, 2)};
        for (int stage = 0; stage < 3; ++stage)
            SetTexture(stage, made[stage]);
        SelectTextureStage(1);
        for (const SChange& c : changes)
            if (together)
                GR_D3D_SetSamplerState(c.stage, c.state, c.value);
            else
                GR_GL_SetSamplerState(c.stage, c.state, c.value);
        if (together) GR_D3D_ApplyDirtyStates();
        // The parameters of each texture, read through a stage none of them uses.
        std::vector<GLint> seen;
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        seen.push_back(active);
        glActiveTexture(GL_TEXTURE7);
        for (SGLTexture* t : made)
        {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
            for (GLenum parameter :
                 {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
                seen.push_back(Parameter(parameter));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(static_cast<GLenum>(active));
        return seen;
    };
    const std::vector<GLint> oneByOne = run(false);
    EXPECT_EQ(oneByOne[0], GL_TEXTURE1);
    EXPECT_EQ(oneByOne[1], GL_NEAREST);        // stage 0's magnifying filter
    EXPECT_EQ(oneByOne[8], GL_CLAMP_TO_EDGE);  // stage 1's vertical wrap
    EXPECT_EQ(oneByOne[11], GL_CLAMP_TO_EDGE); // stage 2's horizontal wrap
    EXPECT_EQ(run(true), oneByOne);
    for (int stage = 1; stage < 3; ++stage)
        SetTexture(stage, nullptr);
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
}

// Forcing the states puts the device's sampler records back on the stage, though the stage's own settings were
// changed behind them.
TEST_F(TextureMips, ForcedStatesPutTheDevicesSamplerBackOnTheStage)
{
    SGLTexture* plain = Made(std::vector<uint32_t>(4, 0xFFFFFFFFu), 2, 2);
    GR_D3D_SetSamplerState(0, SS_MipEnable, 0);
    SetTexture(0, plain);
    const struct
    {
        int state, device, stage;
        GLenum parameter;
        GLint expected;
    } cases[] = {{SS_MagFilter, 0, 1, GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                 {SS_MinFilter, 0, 1, GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                 {SS_AddressU, 1, 0, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                 {SS_AddressV, 1, 0, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
    for (const auto& c : cases)
        GR_D3D_SetSamplerState(0, c.state, c.device);
    GR_D3D_ApplyDirtyStates();
    for (const auto& c : cases)
        SetTextureSamplerSetting(0, c.state, c.stage);
    GR_D3D_ForceApplyStates();
    ApplyTextureSampler();
    for (const auto& c : cases)
        EXPECT_EQ(Parameter(c.parameter), c.expected) << "state " << c.state;
    GR_D3D_InitStates();
}

TEST_F(TextureMips, EachBindOfAnotherTextureIsCounted)
{
    SGLTexture* a = Made(std::vector<uint32_t>(4, 0xFF0000FFu), 2, 2);
    SGLTexture* b = Made(std::vector<uint32_t>(4, 0xFF00FF00u), 2, 2);
    SetTexture(0, a);
    const uint32_t start = GetTextureBindCount();
    SetTexture(0, a); // already bound: nothing to do
    EXPECT_EQ(GetTextureBindCount(), start);
    SetTexture(0, b);
    EXPECT_EQ(GetTextureBindCount(), start + 1);
    SetTexture(0, a);
    EXPECT_EQ(GetTextureBindCount(), start + 2);
    EXPECT_EQ(GetStageTexture(0), a);
}

TEST_F(TextureMips, EachFrameStartsWithTheDefaultTextureOnTheCurrentStage)
{
    SGLTexture* a = Made(std::vector<uint32_t>(4, 0xFF0000FFu), 2, 2);
    SetTexture(0, a);
    ASSERT_EQ(GetStageTexture(0), a);
    End_Frame(false);
    ASSERT_TRUE(Start_Frame());
    EXPECT_EQ(GetStageTexture(0), nullptr);
    ASSERT_NE(GetDefaultTexture(), nullptr);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, GetDefaultTexture()->glName);
}

TEST_F(TextureMips, ARemadeTextureGivesUpItsOldGLTexture)
{
    SGLTexture* t = Made(std::vector<uint32_t>(16, 0xFFFFFFFFu), 4, 4);
    const GLuint before = static_cast<GLuint>(t->glName);
    ASSERT_TRUE(glIsTexture(before));
    LoadTexture(t, true, 1); // made again, now with mip levels
    ASSERT_NE(t->glName, -1);
    // The old name is deleted, unless the new texture was given the same name again.
    EXPECT_TRUE(static_cast<GLuint>(t->glName) == before || !glIsTexture(before));
}

// Uploading a texture binds it on the current stage: the stage's record has to follow, so that asking for the default
// texture afterwards binds it again, mid-frame and at the start of the next frame.
TEST_F(TextureMips, AnUploadOutsideSetTextureLeavesNoStaleStageRecord)
{
    auto boundName = []
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return bound;
    };
    SGLTexture* a = Made(std::vector<uint32_t>(4, 0xFF0000FFu), 2, 2);
    ASSERT_NE(GetDefaultTexture(), nullptr);
    SetTexture(0, nullptr);
    FlushTexture(a);
    ASSERT_EQ(a->glName, -1);
    PrefetchTexture(a);
    ASSERT_NE(a->glName, -1);
    SetTexture(0, nullptr);
    EXPECT_EQ(boundName(), GetDefaultTexture()->glName);
    EXPECT_EQ(GetStageTexture(0), nullptr);

    End_Frame(false);
    FlushTexture(a);
    PrefetchTexture(a); // between frames, as a room start's prefetch does
    ASSERT_TRUE(Start_Frame());
    EXPECT_EQ(boundName(), GetDefaultTexture()->glName);
    EXPECT_EQ(GetStageTexture(0), nullptr);
}

namespace
{
void PutU32(std::vector<uint8_t>& data, size_t at, uint32_t v)
{
    std::memcpy(data.data() + at, &v, 4);
}

// A PVR page: the 52-byte header (its length, height, width, bits per pixel and tag) and uniform blocks.
std::vector<uint8_t> PVRPage(int width, int height, int bitsPerPixel, int blocks, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data(52, 0);
    PutU32(data, 0, 52);
    PutU32(data, 4, static_cast<uint32_t>(height));
    PutU32(data, 8, static_cast<uint32_t>(width));
    PutU32(data, 24, static_cast<uint32_t>(bitsPerPixel));
    PutU32(data, 44, 0x21525650); // "PVR!"
    for (int i = 0; i < blocks; ++i)
    {
        data.resize(data.size() + 8);
        PutU32(data, data.size() - 8, modulation);
        PutU32(data, data.size() - 4, colours);
    }
    return data;
}
} // namespace

// Pages stored as PVR data (4 or 2 bits a pixel) and as 16-bit "RAW " data take their size from the header and
// upload their pixels when first loaded; data that cannot hold the image leaves the page without a texture.
TEST_F(TextureMips, PVRAndSixteenBitRawPagesUploadTheirPixels)
{
    constexpr uint32_t kRedA = 0x8000u | (31u << 10), kBlueB = (0x8000u | 31u) << 16;
    const std::vector<uint8_t> raw16 = []
    {
        std::vector<uint8_t> d(16 + 2 * 2, 0);
        PutU32(d, 0, 0x20574152); // "RAW "
        PutU32(d, 4, 2);
        PutU32(d, 8, 1);
        PutU32(d, 12, 1);                        // 4-4-4-4 bits
        const uint16_t px[2] = {0xF00F, 0x0F8F}; // opaque red; green with blue at half
        std::memcpy(d.data() + 16, px, 4);
        return d;
    }();
    std::vector<uint8_t> rawShort(16 + 2 * 4, 0); // 32-bit pixels, 2 x 2 declared, two given
    PutU32(rawShort, 0, 0x20574152);
    PutU32(rawShort, 4, 2);
    PutU32(rawShort, 8, 2);
    std::vector<uint8_t> longHeader = PVRPage(8, 8, 4, 4, 0, kRedA);
    PutU32(longHeader, 0, 1000);
    const struct
    {
        const char* name;
        std::vector<uint8_t> data;
        int width, height, bits, format;
        std::vector<uint32_t> texels; // empty: the page gets no image
        const char* console;
    } cases[] = {
        {"pvr 4 bpp, all A", PVRPage(8, 8, 4, 4, 0, kRedA | kBlueB), 8, 8, 32, 6,
         std::vector<uint32_t>(64, 0xFF0000FFu), ""},
        {"pvr 2 bpp, all B", PVRPage(16, 8, 2, 4, 0xFFFFFFFFu, kRedA | kBlueB), 16, 8, 32, 6,
         std::vector<uint32_t>(128, 0xFFFF0000u), ""},
        {"raw 16 bit", raw16, 2, 1, 16, 11, {0xFF0000FFu, 0xFF88FF00u}, ""},
        {"pvr too short for its blocks", PVRPage(16, 8, 4, 4, 0, kRedA), 16, 8, 32, 6, {}, ""},
        {"pvr without a width", PVRPage(0, 8, 4, 4, 0, kRedA), 0, 8, 32, 6, {}, "FAILED\n"},
        {"pvr header longer than the data", longHeader, 8, 8, 32, 6, {}, "FAILED\n"},
        {"raw too short for its pixels", rawShort, 2, 2, 32, 6, {}, "FAILED\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        STextureInfo info{};
        SGLTexture* t = CreateTextureFromData(c.data.data(), static_cast<int>(c.data.size()), &info, 6, false);
        m_made.push_back(t);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        EXPECT_EQ(info.format, c.format);
        bool mustFree = true;
        EXPECT_EQ(GetTexturePixels(t, &mustFree), nullptr); // neither keeps pixels to read back
        CDebugConsoleCapture console;
        LoadTexture(t, true, 0);
        EXPECT_EQ(console.m_Text, c.console);
        EXPECT_EQ(t->format, c.format); // loading keeps the format the page was found to have
        if (c.texels.empty())
        {
            if (t->glName == -1)
            {
                EXPECT_TRUE((t->flags & GLTEX_DECODEFAILED) != 0);
                continue;
            }
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
            GLint width = -1;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, 0);
            continue;
        }
        ASSERT_NE(t->glName, -1);
        EXPECT_EQ(Level(t, 0, c.width, c.height), c.texels);
    }
}

// Data that is none of the page formats has no pixels to read back and uploads nothing; each says so on the debug
// console.
TEST_F(TextureMips, DataOfNoKnownFormatFailsToLoadAndToReadBack)
{
    const std::vector<uint8_t> junk(40, 0x5A);
    STextureInfo info{};
    SGLTexture* t = CreateTextureFromData(junk.data(), static_cast<int>(junk.size()), &info, 6, false);
    m_made.push_back(t);
    CDebugConsoleCapture console;
    bool mustFree = true;
    EXPECT_EQ(GetTexturePixels(t, &mustFree), nullptr);
    EXPECT_EQ(console.m_Text, "FAILED\n");
    console.Clear();
    LoadTexture(t, true, 0);
    EXPECT_EQ(console.m_Text, "FAILED\n");
    EXPECT_EQ(t->glName, -1);
    EXPECT_NE(t->flags & GLTEX_DECODEFAILED, 0);

    // A 32-bit "RAW " page reads back the pixels it holds.
    std::vector<uint8_t> raw(16 + 2 * 4, 0);
    PutU32(raw, 0, 0x20574152);
    PutU32(raw, 4, 2);
    PutU32(raw, 8, 1);
    PutU32(raw, 16, 0xFF0000FFu);
    PutU32(raw, 20, 0x8000FF00u);
    SGLTexture* r = CreateTextureFromData(raw.data(), static_cast<int>(raw.size()), &info, 6, false);
    m_made.push_back(r);
    const uint32_t* pixels = GetTexturePixels(r, &mustFree);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0x8000FF00u);
}

// A render target's texture flushed with the device's resources is made again on its next load: empty, at its size,
// and a render target again.
TEST_F(TextureMips, AFlushedRenderTargetIsMadeAgainAsARenderTarget)
{
    SGLTexture* t = CreateGLTexture(8, 4, 1, GLTEX_CREATE_FRAMEBUFFER, 6);
    m_made.push_back(t);
    ASSERT_NE(t->framebuffer, -1);
    FlushTexture(t); // a render target stays unless the flush is forced
    EXPECT_NE(t->glName, -1);
    SetTextureForceFlush(true);
    FlushTexture(t);
    SetTextureForceFlush(false);
    ASSERT_EQ(t->glName, -1);
    ASSERT_EQ(t->framebuffer, -1);
    CDebugConsoleCapture console;
    LoadTexture(t, true, 0);
    EXPECT_EQ(console.m_Text, "Texture #1 8,4\n");
    ASSERT_NE(t->glName, -1);
    ASSERT_NE(t->framebuffer, -1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    SetTexture(0, nullptr);
}
