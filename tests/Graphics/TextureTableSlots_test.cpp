// The texture table without a device: slots are taken lowest first from slot 0, and a page in slot 0 is made, found,
// referred to by script values and freed like any other.
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(TextureTableSlots, AnEmptyTableFillsSlotZeroFirst)
{
    GR_Texture_FreeAll();
    const uint8_t alpha[2] = {7, 200};
    ASSERT_EQ(GR_Texture_CreateFromAlpha(2, 1, alpha), 0);
    const SGLTexture* t = GR_Texture_GetGLTexture(0);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->pixels, nullptr);
    EXPECT_EQ(t->pixels[0], 0x07FFFFFFu);
    EXPECT_EQ(t->pixels[1], 0xC8FFFFFFu);
    ASSERT_NE(GR_Texture_GetPage(0), nullptr);
    EXPECT_EQ(GR_Texture_GetPage(0)->width, 2);
    EXPECT_EQ(GR_Texture_GetPage(0)->height, 1);
    int slot = -2;
    TKTPageEntry* entry = nullptr;
    EXPECT_TRUE(GR_Texture_ResolveScriptValue(0, &slot, &entry));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(entry, nullptr);
    const uint32_t white = 0xFFFFFFFFu;
    EXPECT_EQ(GR_Texture_CreateFromPixels(1, 1, &white, 4), 1);

    GR_Texture_Free(0);
    EXPECT_FALSE(GR_Texture_Exists(0));
    EXPECT_EQ(GR_Texture_GetGLTexture(0), nullptr);
    EXPECT_FALSE(GR_Texture_ResolveScriptValue(0, &slot, &entry));
    EXPECT_EQ(GR_Texture_CreateFromPixels(1, 1, &white, 4), 0) << "the freed slot is taken again first";
    GR_Texture_FreeAll();
    EXPECT_EQ(GR_Texture_Count(), 0);
}

// A page made from bytes that are no image has no size: 0 x 0, with texels of 1 so that its size reads as 0, not as
// a division by nothing.
TEST(TextureTableSlots, APageOfBytesThatAreNoImageHasNoSize)
{
    const uint8_t junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const int index = GR_Texture_CreateFromData(junk, sizeof junk);
    ASSERT_GE(index, 0);
    const STexturePage* page = GR_Texture_GetPage(index);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 0);
    EXPECT_EQ(page->height, 0);
    EXPECT_EQ(page->texelWidth, 1.0f);
    EXPECT_EQ(page->texelHeight, 1.0f);
    EXPECT_EQ(GR_Texture_GetWidth(index), 0.0f);
    EXPECT_EQ(GR_Texture_GetHeight(index), 0.0f);
    GR_Texture_Free(index);
}
