#include "DrawFixture.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/TextureChunk.h"
#include "MacCompat/MCOpenGLContext.h"
#include "gamedata/TexturePageWriter.h"

#include "support/ConsoleCapture.h"
#include "support/AllocationWatch.h"
#include "support/GLTestDevice.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 128;

// One hidden window with a current context and an initialised device for the whole program.
class GraphicsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

uint32_t ReadPixel(int x, int y)
{
    GR_Batch_Flush();
    uint8_t px[4];
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); // room y grows downwards
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}

int ReadStencil(int x, int y)
{
    uint8_t value = 0;
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
}

void Quad(float x, float y, float w, float h, uint32_t colour)
{
    auto* v = static_cast<SVertexPC*>(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 16, 6));
    ASSERT_NE(v, nullptr);
    const float xs[6] = {x, x + w, x, x + w, x + w, x}, ys[6] = {y, y, y + h, y, y + h, y + h};
    for (int i = 0; i < 6; ++i)
        v[i] = {xs[i], ys[i], 0, colour};
}

void TexturedQuad(SGLTexture* t, float x, float y, float w, float h)
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, t, 24, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {x, y, 0, 0xFFFFFFFF, 0, 0};
    v[1] = {x + w, y, 0, 0xFFFFFFFF, 1, 0};
    v[2] = {x, y + h, 0, 0xFFFFFFFF, 0, 1};
    v[3] = {x + w, y + h, 0, 0xFFFFFFFF, 1, 1};
}

// Builds the image and loads its TPAG and TXTR chunks through their readers; the image is the game file's view.
void LoadPageChunks(CGameDataWriter& writer, std::vector<uint8_t>* image)
{
    *image = writer.Build();
    uint8_t* base = image->data();
    g_GameFile.view = {base, image->size()};
    const uint32_t tpagAt = writer.ChunkDataOffset("TPAG"), txtrAt = writer.ChunkDataOffset("TXTR");
    uint32_t tpagSize, txtrSize;
    std::memcpy(&tpagSize, base + tpagAt - 4, 4);
    std::memcpy(&txtrSize, base + txtrAt - 4, 4);
    ASSERT_TRUE(TexturePage_RecordChunk(base + tpagAt, tpagSize, g_GameFile.view));
    ASSERT_TRUE(Texture_LoadChunk(base + txtrAt, txtrSize, g_GameFile.view, false));
}

// The shared drawing fixture: states reset, 2D view of the whole window, a frame started on a black window.
class GraphicsGL : public DrawGL
{
};
} // namespace

// No built-in program is built until it is drawn with; forced, every one of them compiles and links, so a broken
// built-in source shows here although no other test draws with it.
TEST_F(GraphicsGL, AllBuiltInProgramsCompileAndLink)
{
    const int slots[4] = {4, 4, 16, 4};
    GR_Batch_Flush();
    GR_FreeDefaultShaders();
    CDebugConsoleCapture console;
    Shader_BuildFFPrograms();
    EXPECT_EQ(console.m_Text, "");
    int built = 0;
    for (int family = 0; family < 4; ++family)
    {
        for (int v = 0; v < slots[family]; ++v)
        {
            SShaderProgram* p = Shader_GetProgram(Shader_GetFFProgram(family, v));
            ASSERT_NE(p, nullptr) << family << " " << v;
            EXPECT_GT(p->program, 0);
            EXPECT_NE(p->attribs[SA_Position], -1);
            ++built;
        }
    }
    EXPECT_EQ(built, FF_PROGRAM_COUNT);
    char* fog = Shader_BuildFFSource(1, "P\n", "C\n", "B\n", false);
    EXPECT_STREQ(fog, "P\n#define USE_FOG\nC\nB\n");
    free(fog);
    char* lit = Shader_BuildFFSource(2 | 8, "P\n", "C\n", "B\n", true);
    EXPECT_STREQ(lit, "P\n#define USE_ALPHATEST\n#define MAX_VS_LIGHTS 4\nC\nB\n");
    free(lit);
}

// A built-in program is built by the draw that first needs it, and only that one.
TEST_F(GraphicsGL, BuiltInProgramsAreBuiltWhenFirstDrawnWith)
{
    const int slots[4] = {4, 4, 16, 4};
    GR_Batch_Flush();
    GR_FreeDefaultShaders();
    const auto builtSlots = [&]
    {
        std::vector<std::pair<int, int>> built;
        for (int family = 0; family < 4; ++family)
            for (int v = 0; v < slots[family]; ++v)
                if (Shader_GetFFProgram(family, v) != -1) built.emplace_back(family, v);
        return built;
    };
    EXPECT_TRUE(builtSlots().empty());
    Quad(10, 10, 10, 10, 0xFF0000FF);
    EXPECT_EQ(ReadPixel(15, 15), 0xFF0000FFu);
    EXPECT_EQ(builtSlots(), (std::vector<std::pair<int, int>>{{FF_FAMILY_UNTEXTURED, 0}}));
    // With the alpha test on, its variant is built next; a draw with a program already built builds nothing.
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 1);
    Quad(30, 10, 10, 10, 0xFF00FF00);
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 0);
    Quad(50, 10, 10, 10, 0xFFFF0000);
    EXPECT_EQ(ReadPixel(35, 15), 0xFF00FF00u);
    EXPECT_EQ(ReadPixel(55, 15), 0xFFFF0000u);
    EXPECT_EQ(builtSlots(), (std::vector<std::pair<int, int>>{{FF_FAMILY_UNTEXTURED, 0}, {FF_FAMILY_UNTEXTURED, 2}}));
}

// Quads sent as four vertices through indices fill exactly the pixels, in exactly the colours, that the same
// triangles drawn as six vertices each do: in a batch of round-order quads only, with quads of the other order among
// them, and with triangles of their own between them.
TEST_F(GraphicsGL, IndexedQuadsDrawTheSameTrianglesAsSixVertices)
{
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 0x9E3779B1u) & 0xFFFFFFu);
    const int t = GR_Texture_CreateFromPixels(16, 16, texels.data(), static_cast<int>(texels.size() * 4));
    SGLTexture* texture = GR_Texture_GetGLTexture(t);
    ASSERT_NE(texture, nullptr);
    // Turned, overlapping, half-transparent quads with a colour per corner and texture coordinates off the texels.
    const auto corners = [](int i, SVertexPCT out[4])
    {
        const float cx = 14.3f + 19.0f * static_cast<float>(i % 6) + 0.21f * i, cy = 17.6f + 23.0f * (i / 6);
        const float angle = 0.37f * i, c = std::cos(angle), s = std::sin(angle);
        const float dx[4] = {-13.3f, 13.3f, 13.3f, -13.3f}, dy[4] = {-9.1f, -9.1f, 9.1f, 9.1f};
        const float us[4] = {0.013f, 0.977f, 0.977f, 0.013f}, vs[4] = {0.031f, 0.031f, 0.949f, 0.949f};
        for (int k = 0; k < 4; ++k)
            out[k] = {cx + dx[k] * c + dy[k] * s,
                      cy - dx[k] * s + dy[k] * c,
                      0,
                      0xB0000000u | static_cast<uint32_t>((i * 53 + k * 97) & 0xFF) << (8 * (k % 3)),
                      us[k],
                      vs[k]};
    };
    const SVertexPCT triangle[3] = {{3.5f, 100.2f, 0, 0xC000FF00u, 0.1f, 0.1f},
                                    {120.3f, 90.7f, 0, 0xC0FF0000u, 0.9f, 0.2f},
                                    {60.1f, 126.4f, 0, 0xC00000FFu, 0.5f, 0.8f}};
    const auto window = []
    {
        GR_Batch_Flush();
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    constexpr int kQuads = 30;
    // The quads' orders (1 for the other one) and where a triangle of its own comes between them.
    const struct
    {
        bool zigzagEveryThird;
        bool triangles;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases)
    {
        const auto zigzag = [&](int i) { return c.zigzagEveryThird && i % 3 == 1; };
        const auto drawTriangle = [&](int i)
        {
            if (!c.triangles || i % 7 != 3) return;
            auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLELIST, texture, 24, 3));
            ASSERT_NE(v, nullptr);
            std::copy(triangle, triangle + 3, v);
        };
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        for (int i = 0; i < kQuads; ++i)
        {
            SVertexPCT q[4];
            corners(i, q);
            static constexpr int kRound[6] = {0, 1, 2, 2, 3, 0}, kZigzag[6] = {0, 1, 2, 1, 3, 2};
            const int* order = zigzag(i) ? kZigzag : kRound;
            auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLELIST, texture, 24, 6));
            ASSERT_NE(v, nullptr);
            for (int k = 0; k < 6; ++k)
                v[k] = q[order[k]];
            drawTriangle(i);
        }
        const std::vector<uint8_t> six = window();
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        const uint32_t flushes = GR_Batch_FlushCount();
        for (int i = 0; i < kQuads; ++i)
        {
            auto* v =
                static_cast<SVertexPCT*>(GR_Batch_AllocQuads(texture, 24, 1, zigzag(i) ? QUAD_ZIGZAG : QUAD_ROUND));
            ASSERT_NE(v, nullptr);
            corners(i, v);
            drawTriangle(i);
        }
        EXPECT_EQ(g_VertexBatch.indexing, c.zigzagEveryThird || c.triangles ? BATCH_INDEXED : BATCH_SHARED_QUADS);
        const std::vector<uint8_t> four = window();
        EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1);
        EXPECT_TRUE(four == six) << c.zigzagEveryThird << c.triangles;
        int coloured = 0; // pixels not black: the quads cover most of the window
        for (size_t i = 0; i < six.size(); i += 4)
            coloured += (six[i] | six[i + 1] | six[i + 2]) != 0;
        EXPECT_GT(coloured, kSize * kSize / 2);
    }
    GR_Texture_Free(t);
}

TEST_F(GraphicsGL, QuadsFlushWhereTheRulesSay)
{
    uint32_t start = GR_Batch_FlushCount();
    Quad(10, 10, 10, 10, 0xFF0000FF);
    Quad(30, 10, 10, 10, 0xFF00FF00);
    Quad(50, 10, 10, 10, 0xFFFF0000);
    GR_Batch_Flush();
    EXPECT_EQ(GR_Batch_FlushCount(), start + 1);
    EXPECT_EQ(ReadPixel(15, 15), 0xFF0000FFu);
    EXPECT_EQ(ReadPixel(35, 15), 0xFF00FF00u);
    EXPECT_EQ(ReadPixel(55, 15), 0xFFFF0000u);
    EXPECT_EQ(ReadPixel(25, 15), 0xFF000000u);

    // A blend change between quads splits the batch; the additive quad adds to what is there.
    start = GR_Batch_FlushCount();
    Quad(10, 40, 10, 10, 0xFF000080);
    GR_D3D_SetBlendMode(1);
    Quad(10, 40, 10, 10, 0xFF000040);
    GR_D3D_SetBlendMode(0);
    Quad(30, 40, 10, 10, 0xFF00FF00);
    GR_Batch_Flush();
    EXPECT_EQ(GR_Batch_FlushCount(), start + 3);
    EXPECT_EQ(ReadPixel(15, 45) & 0xFF, 0xC0u);
    EXPECT_EQ(ReadPixel(35, 45), 0xFF00FF00u);
}

TEST_F(GraphicsGL, PNGPageFromWriterUploadsLazilyAndDraws)
{
    // A 4x2 page: left half green, right half blue.
    std::vector<uint8_t> rgba(4 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = &rgba[(y * 4 + x) * 4];
            p[0] = 0;
            p[1] = x < 2 ? 255 : 0;
            p[2] = x < 2 ? 0 : 255;
            p[3] = 255;
        }
    CGameDataWriter writer;
    SGDPageEntry entry;
    entry.w = entry.cropW = entry.origW = 4;
    entry.h = entry.cropH = entry.origH = 2;
    std::vector<SGDTarget> labels = GD_WriteTpag(writer, {entry, entry});
    SGDTexturePage page;
    page.image = GD_EncodePNG(4, 2, rgba);
    SGDTexturePage other = page;
    GD_WriteTxtr(writer, {page, other}, false);
    std::vector<uint8_t> image;
    LoadPageChunks(writer, &image);
    uint8_t* base = image.data();

    int index = Texture_IndexMap()[0];
    auto* pageEntry = reinterpret_cast<TKTPageEntry*>(base + writer.Resolve(labels[0]));
    EXPECT_EQ(pageEntry->tex, index);
    SGLTexture* t = GR_Texture_GetGLTexture(index);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->glName, -1); // nothing uploaded yet
    EXPECT_EQ(t->width, 4);
    // Each page is bounded by where the next begins.
    EXPECT_LE(t->source + t->sourceSize, GR_Texture_GetGLTexture(Texture_IndexMap()[1])->source);

    TexturedQuad(t, 40, 60, 32, 16);
    EXPECT_EQ(ReadPixel(44, 64), 0xFF00FF00u);
    EXPECT_EQ(ReadPixel(68, 72), 0xFFFF0000u);
    EXPECT_NE(t->glName, -1);

    // Script texture values: real entries and used slots resolve, anything else is refused.
    int slot;
    TKTPageEntry* resolved;
    EXPECT_TRUE(GR_Texture_ResolveScriptValue(GR_TPage_ScriptValue(pageEntry), &slot, &resolved));
    EXPECT_EQ(resolved, pageEntry);
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(GR_TPage_ScriptValue(pageEntry) + 2, &slot, &resolved));
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(0x5000, &slot, &resolved));
    EXPECT_TRUE(GR_Texture_ResolveScriptValue(index, &slot, &resolved));
    EXPECT_EQ(slot, index);
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(GR_Texture_Count() + 5, &slot, &resolved));

    GR_Batch_Flush();
    for (int i : Texture_IndexMap())
        GR_Texture_Free(i);
    g_GameFile.tpag = nullptr;
    g_GameFile.view = {};
}

// A texture made from a bitmap holds its pixels at its size; no bitmap, or one without pixels, makes none.
TEST_F(GraphicsGL, TextureFromABitmap)
{
    const int before = GR_Texture_Count();
    EXPECT_EQ(GR_Texture_CreateFromBitmap(nullptr), -1);
    const CBitmap32 source(2, 2, 0x00FF00);
    const CBitmap32 empty(&source, 1, 1, 4, 4); // a rectangle outside the source: no pixels
    EXPECT_EQ(GR_Texture_CreateFromBitmap(&empty), -1);
    EXPECT_EQ(GR_Texture_Count(), before);

    const CBitmap32 bitmap(3, 2, 0x0000FF);
    const int index = GR_Texture_CreateFromBitmap(&bitmap);
    ASSERT_GE(index, 0);
    SGLTexture* t = GR_Texture_GetGLTexture(index);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GR_Texture_GetPage(index)->width, 3);
    EXPECT_EQ(GR_Texture_GetPage(index)->height, 2);
    bool mustFree = false;
    const uint32_t* pixels = GetTexturePixels(t, &mustFree);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[t->width + 2], bitmap.GetData(nullptr)[3 + 2]);
    GR_Texture_Free(index);
}

// A page whose image data is damaged past its header is decoded once: drawn over several frames it reports one
// error, and stays without a GL texture.
TEST_F(GraphicsGL, ADamagedPageIsDecodedOnce)
{
    std::vector<uint8_t> rgba(8 * 8 * 4, 0xFF);
    std::vector<uint8_t> png = GD_EncodePNG(8, 8, rgba);
    const std::string bytes(png.begin(), png.end());
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    png[idat + 4 + 2] ^= 0xFF; // inside the image data: the chunk's CRC no longer matches
    CGameDataWriter writer;
    SGDPageEntry entry;
    entry.w = entry.cropW = entry.origW = 8;
    entry.h = entry.cropH = entry.origH = 8;
    GD_WriteTpag(writer, {entry});
    SGDTexturePage page;
    page.image = png;
    GD_WriteTxtr(writer, {page}, false);
    std::vector<uint8_t> image;
    LoadPageChunks(writer, &image);
    SGLTexture* t = GR_Texture_GetGLTexture(Texture_IndexMap()[0]);
    ASSERT_NE(t, nullptr);

    CDebugConsoleCapture console;
    for (int frame = 0; frame < 4; ++frame)
    {
        TexturedQuad(t, 10, 10, 8, 8);
        GR_Batch_Flush();
        SetTexture(0, nullptr);
        TexturedQuad(t, 30, 10, 8, 8);
        End_Frame(false);
        ASSERT_TRUE(Start_Frame());
    }
    bool mustFree = false;
    EXPECT_EQ(GetTexturePixels(t, &mustFree), nullptr);
    if (mustFree) FreePNGPixels();
    const auto count = [&](const std::string& line)
    {
        int n = 0;
        for (size_t at = console.m_Text.find(line); at != std::string::npos; at = console.m_Text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("ReadPNG :: a PNG error occured\n"), 1) << console.m_Text;
    EXPECT_EQ(count("LoadTextureFromPNG :: a PNG error occured\n"), 1) << console.m_Text;
    EXPECT_EQ(t->glName, -1);

    GR_Batch_Flush();
    for (int i : Texture_IndexMap())
        GR_Texture_Free(i);
    g_GameFile.tpag = nullptr;
    g_GameFile.view = {};
}

TEST_F(GraphicsGL, RenderTargetPushAndPop)
{
    int index = GR_Texture_Create(16, 16, true, false, 0);
    SGLTexture* t = GR_Texture_GetGLTexture(index);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->framebuffer, -1);
    int depth = GetRenderTargetIndex();
    ASSERT_TRUE(PushSurfaceTarget());
    ASSERT_TRUE(SetSurfaceTarget(0, t));
    EXPECT_EQ(g_VerticalFlipSign, -1);
    EXPECT_EQ(GetCurrentFramebuffer(), t->framebuffer);
    GR_D3D_ApplyViewport(0, 0, 16, 16);
    GR_D3D_Clear(0xFF3366CC, 0, GR_CLEAR_COLOUR, 1.0f);
    // A texture that is the current target is never bound for sampling.
    SetTexture(1, t);
    EXPECT_NE(GetStageTexture(1), t);
    ASSERT_TRUE(ResetSurfaceTarget());
    EXPECT_EQ(g_VerticalFlipSign, 1);
    EXPECT_EQ(GetRenderTargetIndex(), depth);
    EXPECT_EQ(GetCurrentFramebuffer(), 0);
    GR_D3D_SetViewport(0, 0, kSize, kSize);

    std::vector<uint32_t> pixels(16 * 16);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[5 * 16 + 5], 0xFF3366CCu);
    BindDefaultTexture();

    // The stack holds 100 entries with the window at the bottom.
    int pushed = 0;
    while (PushRenderTarget())
        ++pushed;
    EXPECT_EQ(pushed, RENDER_TARGET_STACK - 1 - depth);
    for (int i = 0; i < pushed; ++i)
        PopRenderTarget();
    EXPECT_EQ(GetRenderTargetIndex(), depth);
    GR_Texture_Free(index);
}

// A stage keeps the texture set on it: setting it again binds nothing, another texture binds once and is the one GL
// samples, and the stage names it.
TEST_F(GraphicsGL, AStageKeepsItsTextureAndBindsOnlyAChange)
{
    const int a = GR_Texture_Create(8, 8, false, false, 0);
    const int b = GR_Texture_Create(8, 8, false, false, 0);
    SGLTexture* ta = GR_Texture_GetGLTexture(a);
    SGLTexture* tb = GR_Texture_GetGLTexture(b);
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    SetTexture(0, tb); // the first use uploads it
    SetTexture(0, ta);
    EXPECT_EQ(GetStageTexture(0), ta);
    const uint32_t binds = GetTextureBindCount();
    SetTexture(0, ta);
    EXPECT_EQ(GetTextureBindCount(), binds) << "the same texture again";
    SetTexture(0, tb);
    EXPECT_EQ(GetTextureBindCount(), binds + 1);
    EXPECT_EQ(GetStageTexture(0), tb);
    SetTexture(0, nullptr); // the default texture takes the stage: a bind too
    EXPECT_EQ(GetTextureBindCount(), binds + 2);
    SetTexture(0, tb);
    EXPECT_EQ(GetTextureBindCount(), binds + 3);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, tb->glName);
    BindDefaultTexture();
    GR_Texture_Free(a);
    GR_Texture_Free(b);
}

// With -intel a clear draws one quad over the viewport: in the colour with flags bit 0, not at all without it; the
// matrices and render states are as they were afterwards, and a cull mode that would drop the quad does not.
TEST_F(GraphicsGL, IntelClearDrawsAQuadAndRestoresTheState)
{
    g_bIntelClear = true;
    float world[16], saved[3][16], after[3][16];
    Matrix_BuildIdentity(world);
    world[12] = 1000; // a world matrix that would move the quad off the window
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    const int matrices[3] = {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION};
    for (int i = 0; i < 3; ++i)
        GR_D3D_GetMatrix(matrices[i], saved[i]);
    const int states[3] = {RS_CullMode, RS_AlphaBlendEnable, RS_ZEnable};
    const int32_t set[3] = {2, 1, 1};
    for (int i = 0; i < 3; ++i)
        GR_D3D_SetRenderState(states[i], set[i]);
    for (int cull : {2, 3})
    {
        GR_D3D_SetRenderState(RS_CullMode, cull);
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        GR_D3D_Clear(0xFF3366CC, 0, GR_CLEAR_COLOUR, 1.0f);
        EXPECT_EQ(ReadPixel(2, 2), 0xFF3366CCu) << cull;
        EXPECT_EQ(ReadPixel(kSize - 3, kSize - 3), 0xFF3366CCu) << cull;
    }
    GR_D3D_SetRenderState(RS_CullMode, 2);
    GR_D3D_Clear(0xFF00FF00, 0, GR_CLEAR_DEPTH, 1.0f); // depth only: the colour stays
    EXPECT_EQ(ReadPixel(64, 64), 0xFF3366CCu);
    for (int i = 0; i < 3; ++i)
    {
        GR_D3D_GetMatrix(matrices[i], after[i]);
        EXPECT_EQ(std::vector<float>(after[i], after[i] + 16), std::vector<float>(saved[i], saved[i] + 16)) << i;
        EXPECT_EQ(GR_D3D_GetRenderState(states[i]), set[i]) << i;
    }
    // The quad writes no stencil: the value a plain clear left stays.
    g_bIntelClear = false;
    GR_D3D_Clear(0xFF000000, 7, 3, 1.0f);
    ASSERT_EQ(ReadStencil(5, 5), 7);
    g_bIntelClear = true;
    GR_D3D_Clear(0xFF3366CC, 0, 3, 1.0f);
    EXPECT_EQ(ReadPixel(5, 5), 0xFF3366CCu);
    EXPECT_EQ(ReadStencil(5, 5), 7);
    g_bIntelClear = false;
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
}

// Reapplying the states puts every stage's filtering back to the device's interpolation option.
TEST_F(GraphicsGL, ReapplyingTheStatesPutsBackTheInterpolationOption)
{
    const int want = GR_D3D_GetInterpolateOption() ? 1 : 0;
    const int stages[] = {0, 3, GPU_SAMPLER_STAGE_COUNT - 1};
    for (int stage : stages)
        GR_D3D_SetInterpolationExt(stage, want == 0);
    GR_D3D_ReapplyStates();
    for (int stage : stages)
    {
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_MagFilter), want) << stage;
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_MinFilter), want) << stage;
        EXPECT_EQ(g_GPUStateFlags.interpolate[stage], want) << stage;
    }
}

TEST_F(GraphicsGL, MatricesAndViewRectangle)
{
    float m[16], wvp[16];
    Matrix_BuildIdentity(m);
    m[0] = 7;
    GR_D3D_SetMatrix(MATRIX_WORLD_VIEW_PROJECTION, m);
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    EXPECT_NE(wvp[0], 7.0f); // derived, not stored
    int x1, y1, x2, y2;
    GR_D3D_SetViewRect(10.5f, 20, 100, 50, 0);
    GR_D3D_GetViewRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 9);
    EXPECT_EQ(y1, 19);
    EXPECT_EQ(x2, 111);
    EXPECT_EQ(y2, 70);
    GR_D3D_SetViewRect(0, 0, 200, 100, 90);
    GR_D3D_GetViewRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 50);
    EXPECT_EQ(x2, 150);
    EXPECT_EQ(y1, -50);
    EXPECT_EQ(y2, 150);
    // Views beyond the integer range, and angles beyond it, keep the edges at the ends of the range.
    GR_D3D_SetViewRect(3e9f, -3e9f, 10, 10, 0);
    GR_D3D_GetViewRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, INT32_MAX);
    EXPECT_EQ(y1, INT32_MIN);
    GR_D3D_SetViewRect(0, 0, 4e9f, 10, 1e30f);
    GR_D3D_GetViewRect(&x1, &y1, &x2, &y2);
    EXPECT_LE(x1, x2);
    GR_D3D_SetViewRect(0, 0, 200, 100, 0);
}

// A plain clear reaches the colour, depth and stencil buffers even while drawing has those writes switched off, and
// leaves the switches as they were.
TEST_F(GraphicsGL, ClearWritesEveryBufferWhateverTheWriteSwitches)
{
    auto readDepth = [](int x, int y)
    {
        float depth = 0;
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    glClearDepth(0.25);
    glClearStencil(3);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ASSERT_NEAR(readDepth(5, 5), 0.25f, 1e-3);
    const int states[4] = {RS_ZWriteEnable, RS_ColourWriteEnable, RS_StencilWriteMask, RS_AlphaBlendEnable};
    const int32_t off[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        GR_D3D_SetRenderState(states[i], off[i]);
    GR_D3D_ApplyDirtyStates();
    GR_D3D_Clear(0x803366CC, 9, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    EXPECT_EQ(ReadPixel(5, 5), 0x803366CCu); // written as given, not blended
    EXPECT_NEAR(readDepth(5, 5), 1.0f, 1e-3);
    EXPECT_EQ(ReadStencil(5, 5), 9);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GR_D3D_GetRenderState(states[i]), off[i]) << i;
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
}

// Probing the device again (as every device start does) reports the versions again and keeps only the latest copy of
// the shading language version: the heap holds no more than before.
// An extension is found by its whole name in the context's list, never by a part of one.
TEST_F(GraphicsGL, ExtensionsAreFoundByTheirWholeName)
{
    const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string first = all.substr(0, all.find(' '));
    const std::string trimmed = all.substr(0, all.find_last_not_of(' ') + 1);
    const std::string last = trimmed.substr(trimmed.rfind(' ') + 1);
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, last);
    EXPECT_TRUE(GR_GL_HasExtension(first.c_str()));
    EXPECT_TRUE(GR_GL_HasExtension(last.c_str()));
    EXPECT_TRUE(GR_GL_HasExtension("GL_ARB_framebuffer_object"));
    EXPECT_FALSE(GR_GL_HasExtension(first.substr(0, first.size() - 1).c_str())); // a name cut short
    EXPECT_FALSE(GR_GL_HasExtension(first.substr(1).c_str()));                   // a name's tail
    EXPECT_FALSE(GR_GL_HasExtension("GL_NO_such_extension"));
}

TEST_F(GraphicsGL, ProbingTheDeviceAgainKeepsOneCopyOfTheVersionText)
{
    if (!AllocationWatch_Available()) GTEST_SKIP() << "no allocation hook in this build";
    CDebugConsoleCapture capture;
    GR_D3D_ProbeCaps();
    EXPECT_TRUE(capture.Contains("OpenGL GLSL: version string "));
    ASSERT_NE(g_DeviceCaps.glslVersion, nullptr);
    const std::string version = g_DeviceCaps.glslVersion;
    EXPECT_TRUE(capture.Contains("OpenGL GLSL: version string " + version + "\n"));
    capture.Clear();
    const size_t before = AllocationWatch_InUse();
    for (int i = 0; i < 32; ++i)
    {
        GR_D3D_ProbeCaps();
        capture.Clear();
    }
    const size_t after = AllocationWatch_InUse();
    EXPECT_LT(after, before + 32 * (version.size() + 1)) << after - before;
    EXPECT_EQ(version, g_DeviceCaps.glslVersion);
}

// Pixels handed over with a byte count other than four a pixel are encoded image data: the texture keeps the data and
// decodes it on first use.
TEST_F(GraphicsGL, PixelsOfAnotherByteCountAreTakenAsImageData)
{
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    std::vector<uint8_t> png;
    ASSERT_TRUE(PNG_Encode(reinterpret_cast<const unsigned char*>(pixels), 2, 2, &png));
    ASSERT_NE(png.size(), sizeof pixels);
    const int index = GR_Texture_CreateFromPixels(2, 2, png.data(), static_cast<int>(png.size()));
    ASSERT_TRUE(GR_Texture_Exists(index));
    SGLTexture* t = GR_Texture_GetGLTexture(index);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->source, nullptr);
    EXPECT_EQ(t->pixels, nullptr);
    // The page's texels are those of the decoded image.
    EXPECT_EQ(GR_Texture_GetPage(index)->width, 2);
    EXPECT_EQ(GR_Texture_GetPage(index)->texelWidth, 0.5f);
    EXPECT_EQ(GR_Texture_GetPage(index)->texelHeight, 0.5f);
    bool mustFree = false;
    const uint32_t* decoded = GetTexturePixels(t, &mustFree);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(decoded, decoded + 4), std::vector<uint32_t>(pixels, pixels + 4));
    if (mustFree) FreePNGPixels();
    GR_Texture_Free(index);
}

// A custom vertex format chooses the built-in program by the usages of its elements: position and colour draw
// untextured, a texture coordinate adds the texture, a normal as well the program with normals; other usages add
// nothing, and a format without colour, or one that names nothing, has no program.
TEST_F(GraphicsGL, ACustomFormatChoosesTheBuiltInProgramByItsUsages)
{
    GR_Batch_Flush();
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> elements; // type, usage
        int family;                                // -1: none
    } cases[] = {
        {"position colour", {{VE_FLOAT3, VU_POSITION}, {VE_COLOUR, VU_COLOUR}}, FF_FAMILY_UNTEXTURED},
        {"position colour texture",
         {{VE_FLOAT3, VU_POSITION}, {VE_COLOUR, VU_COLOUR}, {VE_FLOAT2, VU_TEXCOORD}},
         FF_FAMILY_TEXTURED},
        {"with normals",
         {{VE_FLOAT3, VU_POSITION}, {VE_FLOAT3, VU_NORMAL}, {VE_COLOUR, VU_COLOUR}, {VE_FLOAT2, VU_TEXCOORD}},
         FF_FAMILY_TEXTURED_NORMALS},
        {"another usage", {{VE_FLOAT3, VU_POSITION}, {VE_COLOUR, VU_COLOUR}, {VE_FLOAT1, 5}}, FF_FAMILY_UNTEXTURED},
        {"no colour", {{VE_FLOAT3, VU_POSITION}, {VE_FLOAT2, VU_TEXCOORD}}, -1},
        {"another usage without position", {{VE_COLOUR, VU_COLOUR}, {VE_FLOAT1, 5}}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(VertexFormat_Begin());
        for (const auto& [type, usage] : c.elements)
            VertexFormat_Add(type, usage);
        const int format = VertexFormat_End();
        SShaderProgram* chosen = GR_Batch_SelectProgram(format);
        GR_Batch_DisableAttribs();
        if (c.family == -1)
        {
            EXPECT_EQ(chosen, nullptr);
        }
        else
        {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen, Shader_GetProgram(Shader_GetFFProgram(c.family, 0)));
        }
        VertexFormat_Delete(format);
    }
    EXPECT_EQ(GR_Batch_SelectProgram(CUSTOM_FORMAT_BIT | 0x7FFF), nullptr);
    GR_Batch_DisableAttribs();
}

// A device reset frees every surface and puts the render states on the device again: an old-format game's runner
// states (blending on), a new-format game's recorded states as they are, even where GL was changed behind them.
TEST_F(GraphicsGL, ADeviceResetFreesSurfacesAndPutsTheStatesBack)
{
    const bool savedFormat = g_bNewFormatData;
    for (const bool newFormat : {false, true})
    {
        SCOPED_TRACE(newFormat);
        g_bNewFormatData = newFormat;
        const int s = GR_Surface_Create(4, 4, -1);
        ASSERT_TRUE(GR_Surface_Exists(s));
        GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
        GR_D3D_ApplyDirtyStates();
        glEnable(GL_BLEND); // behind the recorded state's back
        ASSERT_TRUE(GR_D3D_ResetDevice());
        EXPECT_FALSE(GR_Surface_Exists(s));
        EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), newFormat ? 0 : 1);
        EXPECT_EQ(glIsEnabled(GL_BLEND), newFormat ? GL_FALSE : GL_TRUE);
    }
    g_bNewFormatData = savedFormat;
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
    GR_D3D_ApplyDirtyStates();
}

// A GL error pending when checked is reported with the label given; none reports nothing.
TEST_F(GraphicsGL, APendingGLErrorIsReportedWithItsLabel)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    CDebugConsoleCapture console;
    GR_D3D_CheckGLError("quiet");
    EXPECT_EQ(console.m_Text, "");
    glEnable(0x7FFF); // no such capability: GL_INVALID_ENUM
    GR_D3D_CheckGLError("after enable");
    EXPECT_EQ(console.m_Text, "OpenGL Error: after enable  -  0x0500\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
