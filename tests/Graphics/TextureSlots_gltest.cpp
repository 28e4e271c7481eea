// The texture table on a device: slots handed out lowest free first, the formats of each kind of created texture,
// sizes and texel sizes, alpha-only textures, the mip request of the extra value, and script texture values.
#include "Graphics/DrawFixture.h"

#include "Files/Font/Text.h"
#include "Files/Graphics/DrawState.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Runner/EmbeddedResources.h"

#include <GL/gl.h>

#include <vector>

namespace
{
using TextureSlots = DrawGL;
} // namespace

TEST_F(TextureSlots, SlotsFormatsAndSizes)
{
    const int a = GR_Texture_Create(8, 4, false, false, 0);
    const int b = GR_Texture_Create(8, 4, false, false, 1);
    const int c = GR_Texture_Create(8, 4, false, false, 2);
    ASSERT_GE(a, 0);
    EXPECT_EQ(GR_Texture_GetGLTexture(a)->format, 6);
    EXPECT_EQ(GR_Texture_GetGLTexture(b)->format, 12);
    EXPECT_EQ(GR_Texture_GetGLTexture(c)->format, 13);
    const STexturePage* page = GR_Texture_GetPage(a);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 8);
    EXPECT_EQ(page->height, 4);
    EXPECT_FLOAT_EQ(page->texelWidth, 1.0f / GR_Texture_GetGLTexture(a)->width);
    EXPECT_FLOAT_EQ(page->texelHeight, 1.0f / GR_Texture_GetGLTexture(a)->height);
    EXPECT_FLOAT_EQ(GR_Texture_GetWidth(a), 8.0f * page->texelWidth);
    EXPECT_FLOAT_EQ(GR_Texture_GetHeight(a), 4.0f * page->texelHeight);

    // A freed slot is the next one handed out; a freed texture answers as missing.
    GR_Texture_Free(b);
    EXPECT_FALSE(GR_Texture_Exists(b));
    EXPECT_EQ(GR_Texture_GetGLTexture(b), nullptr);
    EXPECT_EQ(GR_Texture_GetPage(b), nullptr);
    EXPECT_EQ(GR_Texture_GetWidth(b), 1.0f);
    EXPECT_EQ(GR_Texture_GetHeight(b), 1.0f);
    EXPECT_EQ(GR_Texture_AllocSlot(), b);
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    EXPECT_EQ(GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels), b);
    EXPECT_TRUE(GR_Texture_Exists(b));
    EXPECT_FALSE(GR_Texture_Exists(-1));
    EXPECT_FALSE(GR_Texture_Exists(GR_Texture_Count()));
    GR_Texture_Free(GR_Texture_Count() + 5); // nothing happens

    // The extra value asks for mip levels.
    GR_Texture_SetExtra(a, 3);
    EXPECT_NE(GR_Texture_GetGLTexture(a)->flags & GLTEX_WANTMIPS, 0);
    EXPECT_EQ(GR_Texture_GetGLTexture(a)->extra, 3);
    GR_Texture_SetExtra(-1, 3);
    for (int t : {a, b, c})
        GR_Texture_Free(t);
}

TEST_F(TextureSlots, AlphaTexturesAreWhiteWithTheGivenAlpha)
{
    EXPECT_EQ(GR_Texture_CreateFromAlpha(0, 2, nullptr), -1);
    const uint8_t alpha[6] = {0, 10, 100, 200, 250, 255};
    EXPECT_EQ(GR_Texture_CreateFromAlpha(3, 2, nullptr), -1);
    EXPECT_EQ(GR_Texture_CreateFromAlpha(-3, 2, alpha), -1);
    const int t = GR_Texture_CreateFromAlpha(3, 2, alpha);
    ASSERT_GE(t, 0);
    SGLTexture* gl = GR_Texture_GetGLTexture(t);
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(gl->pixels, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gl->pixels[(i / 3) * gl->width + i % 3], 0x00FFFFFFu | uint32_t(alpha[i]) << 24) << i;
    GR_Texture_Free(t);

    // On a device whose textures are powers of two the page is rounded up and its margin cleared.
    const bool anySize = g_DeviceCaps.nonPowerOfTwo;
    g_DeviceCaps.nonPowerOfTwo = false;
    const int rounded = GR_Texture_CreateFromAlpha(3, 2, alpha);
    g_DeviceCaps.nonPowerOfTwo = anySize;
    ASSERT_GE(rounded, 0);
    const SGLTexture* r = GR_Texture_GetGLTexture(rounded);
    ASSERT_EQ(r->width, 4);
    ASSERT_EQ(r->height, 2);
    ASSERT_NE(r->pixels, nullptr);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r->pixels[y * 4 + x], 0x00FFFFFFu | uint32_t(alpha[y * 3 + x]) << 24) << x << "," << y;
        EXPECT_EQ(r->pixels[y * 4 + 3], 0u) << y;
    }
    GR_Texture_Free(rounded);
}

// A GL texture made elsewhere takes the lowest free slot, with the size given for its page and texels.
TEST_F(TextureSlots, AGLTextureMadeElsewhereTakesASlot)
{
    SGLTexture* t = CreateGLTexture(16, 8, 0, 0, 6);
    ASSERT_NE(t, nullptr);
    const int next = GR_Texture_AllocSlot();
    const int slot = GR_Texture_AddGLTexture(t, 12, 6);
    EXPECT_EQ(slot, next);
    EXPECT_EQ(GR_Texture_GetGLTexture(slot), t);
    const STexturePage* page = GR_Texture_GetPage(slot);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 12);
    EXPECT_EQ(page->height, 6);
    EXPECT_FLOAT_EQ(page->texelWidth, 1.0f / 12);
    EXPECT_FLOAT_EQ(page->texelHeight, 1.0f / 6);
    GR_Texture_Free(slot);
    EXPECT_FALSE(GR_Texture_Exists(slot));
}

TEST_F(TextureSlots, ScriptValues)
{
    const uint32_t pixels[4] = {};
    const int t = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    int slot = 99;
    TKTPageEntry* entry = reinterpret_cast<TKTPageEntry*>(1);
    EXPECT_TRUE(GR_Texture_ResolveScriptValue(-1, &slot, &entry));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(GR_Texture_ResolveScriptValue(t, &slot, &entry));
    EXPECT_EQ(slot, t);
    EXPECT_EQ(entry, nullptr);
    GR_Texture_Free(t);
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(t, &slot, &entry));
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(-2, &slot, &entry));
    // A number in the range of page-entry references that no entry of the game has is refused.
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(TEXTURE_PAGE_REFERENCE_MIN + 12345, &slot, &entry));
    EXPECT_EQ(entry, nullptr);
    TKTPageEntry local{};
    EXPECT_EQ(GR_TPage_ScriptValue(&local), static_cast<int64_t>(reinterpret_cast<uintptr_t>(&local)));
}

// Making a texture puts the default texture back on the current stage first, which counts as a bind only when the
// stage held a texture.
TEST_F(TextureSlots, MakingATextureCountsABindOnlyWhenTheStageHeldOne)
{
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    const int t = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    ASSERT_GE(t, 0);
    SetTexture(0, GR_Texture_GetGLTexture(t));
    const uint32_t before = GetTextureBindCount();
    SGLTexture* first = CreateGLTexture(4, 4, 0, 0, 6);
    EXPECT_EQ(GetTextureBindCount(), before + 1);
    SGLTexture* second = CreateGLTexture(4, 4, 0, 0, 6);
    EXPECT_EQ(GetTextureBindCount(), before + 1);
    FreeGLTexture(first);
    FreeGLTexture(second);
    GR_Texture_Free(t);
}

// Freeing the drawing state lets the default font go: the next text made without a font builds it and its
// texture again.
TEST_F(TextureSlots, FreeingTheDrawStateLetsTheDefaultFontGo)
{
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    GR_Text_SetFont(-1);
    ASSERT_NE(GR_Text_PrepareFont(), nullptr);
    Draw_FreeState();
    const int next = GR_Texture_AllocSlot();
    ASSERT_FALSE(GR_Texture_Exists(next));
    GR_Text_SetFont(-1);
    EXPECT_TRUE(GR_Texture_Exists(next));
    Draw_FreeState();
}
