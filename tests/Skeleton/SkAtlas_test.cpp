// Atlas text of the skeleton kit: pages and their sizes, regions with every key, the uncropped size defaulting to the
// size unless given first, rotated regions, blank lines between pages, and the texture coordinates of each region.
#include "Kits/Skeleton/SkAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Parses text held in memory. The result is null when the text names no page; otherwise the caller
// owns the atlas and must pass it to SkAtlas_Dispose. The length is passed along, so the text may
// end without a line break.
SkAtlas* FromText(const std::string& text)
{
    return SkAtlas_Create(text.data(), text.size(), "no_such_folder/");
}
} // namespace

TEST(SkAtlas, PagesRegionsAndEveryKey)
{
    // The text mixes the forms the parser must accept: a blank line before the first page, indents
    // of spaces and of a tab, lines ending in \r\n, and a last line with no line end. The blank
    // line after leg closes the first page, which is why second.png is read as a page and not as
    // another region.
    SkAtlas* atlas = FromText("\n"
                              "first.png\n"
                              "size: 64, 32\n"
                              "filter: Linear, Linear\n"
                              "arm\n"
                              "  rotate: false\n"
                              "  xy: 8, 4\n"
                              "  size: 16, 12\n"
                              "  orig: 20, 14\n"
                              "  offset: 1, 2\n"
                              "  index: -1\n"
                              "leg\r\n"
                              "  orig: 30, 40\r\n"
                              "  size: 10, 6\r\n"
                              "  rotate: true\r\n"
                              "  xy: 32, 16\r\n"
                              "\n"
                              "second.png\n"
                              "size: 128\n"
                              "head\n"
                              "\txy: 64, 0\n"
                              "\tsize: 32, 64");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages.size(), 2u);
    const SkAtlasPage* first = atlas->pages[0].get();
    const SkAtlasPage* second = atlas->pages[1].get();
    EXPECT_EQ(first->name, "first.png");
    EXPECT_EQ(first->width, 64);
    EXPECT_EQ(first->height, 32);
    // Reading the text gives the page no texture here, and -1 stands for none.
    EXPECT_EQ(first->rendererObject, -1);
    EXPECT_EQ(second->name, "second.png");
    EXPECT_EQ(second->width, 128) << "one value gives both sides";
    EXPECT_EQ(second->height, 128);
    ASSERT_EQ(atlas->regions.size(), 3u);

    const SkAtlasRegion* arm = atlas->FindRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->page, first);
    EXPECT_EQ(arm->x, 8);
    EXPECT_EQ(arm->y, 4);
    EXPECT_EQ(arm->width, 16);
    EXPECT_EQ(arm->height, 12);
    EXPECT_EQ(arm->originalWidth, 20);
    EXPECT_EQ(arm->originalHeight, 14);
    EXPECT_EQ(arm->offsetX, 1);
    EXPECT_EQ(arm->offsetY, 2);
    EXPECT_FALSE(arm->rotate);
    // Coordinates are pixels divided by the page size, and the far edge uses the cropped size: u2
    // is (8 + 16) / 64 = 0.375 and v2 is (4 + 12) / 32 = 0.5. Using the uncropped 20 x 14 would
    // put u2 at 28 / 64 instead.
    EXPECT_FLOAT_EQ(arm->u, 8.0f / 64);
    EXPECT_FLOAT_EQ(arm->v, 4.0f / 32);
    EXPECT_FLOAT_EQ(arm->u2, 24.0f / 64);
    EXPECT_FLOAT_EQ(arm->v2, 16.0f / 32);

    // The uncropped size given before the size is kept; a rotated region spans its sides swapped on the page.
    const SkAtlasRegion* leg = atlas->FindRegion("leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->page, first);
    EXPECT_EQ(leg->originalWidth, 30);
    EXPECT_EQ(leg->originalHeight, 40);
    // The fields keep the size as written even for a rotated region; the swap shows up only in u2
    // and v2 below.
    EXPECT_EQ(leg->width, 10);
    EXPECT_EQ(leg->height, 6);
    EXPECT_TRUE(leg->rotate);
    EXPECT_EQ(leg->offsetX, 0);
    EXPECT_FLOAT_EQ(leg->u, 32.0f / 64);
    EXPECT_FLOAT_EQ(leg->v, 16.0f / 32);
    // The height of 6 runs along the page's x axis and the width of 10 along its y axis, giving 38
    // / 64 and 26 / 32.
    EXPECT_FLOAT_EQ(leg->u2, (32.0f + 6) / 64);
    EXPECT_FLOAT_EQ(leg->v2, (16.0f + 10) / 32);

    // Without an uncropped size, it is the size.
    const SkAtlasRegion* head = atlas->FindRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page, second);
    EXPECT_EQ(head->originalWidth, 32);
    EXPECT_EQ(head->originalHeight, 64);
    // These divide by the second page's 128 x 128, not the first page's 64 x 32: 64 / 128 = 0.5
    // and (64 + 32) / 128 = 0.75.
    EXPECT_FLOAT_EQ(head->u, 0.5f);
    EXPECT_FLOAT_EQ(head->v, 0.0f);
    EXPECT_FLOAT_EQ(head->u2, 0.75f);
    EXPECT_FLOAT_EQ(head->v2, 0.5f);
    EXPECT_EQ(atlas->FindRegion("tail"), nullptr);
    SkAtlas_Dispose(atlas);
}

TEST(SkAtlas, APageWithoutASizeCountsAsOnePixel)
{
    // With no size line the divisor is 1 on both sides, so the coordinates equal the pixels: u2 is
    // 3 + 2 and v2 is 4 + 1. The keys are not indented here, so the indent cannot be what tells a
    // key from a region name.
    SkAtlas* atlas = FromText("bare.png\nspot\nxy: 3, 4\nsize: 2, 1\n");
    ASSERT_NE(atlas, nullptr);
    const SkAtlasRegion* spot = atlas->FindRegion("spot");
    ASSERT_NE(spot, nullptr);
    EXPECT_FLOAT_EQ(spot->u, 3.0f);
    EXPECT_FLOAT_EQ(spot->v, 4.0f);
    EXPECT_FLOAT_EQ(spot->u2, 5.0f);
    EXPECT_FLOAT_EQ(spot->v2, 5.0f);
    SkAtlas_Dispose(atlas);
}

TEST(SkAtlas, TextWithoutAPageGivesNothing)
{
    EXPECT_EQ(FromText(""), nullptr);
    EXPECT_EQ(FromText("\n\n  \n"), nullptr);
    // A line with a key is not taken as a page name, so keys alone give no atlas.
    EXPECT_EQ(FromText("size: 4, 4\nformat: RGBA8888\n"), nullptr);
    // Null is a valid argument, so callers need not test a failed parse before disposing of it.
    SkAtlas_Dispose(nullptr);
}

TEST(SkAtlas, SingleRegionAtlas)
{
    // The four coordinates are stored as given, not worked out from the sizes: 0.125 to 0.5 of a
    // 256 pixel page spans 96 pixels while the region says 40. That is why they are compared
    // exactly below.
    SkAtlas* atlas = SkAtlas_CreateSingle("page", 7, 256, 128, "only", 40, 20, 0.125f, 0.25f, 0.5f, 0.75f);
    ASSERT_EQ(atlas->pages.size(), 1u);
    EXPECT_EQ(atlas->pages[0]->name, "page");
    EXPECT_EQ(atlas->pages[0]->rendererObject, 7);
    EXPECT_EQ(atlas->pages[0]->width, 256);
    EXPECT_EQ(atlas->pages[0]->height, 128);
    const SkAtlasRegion* only = atlas->FindRegion("only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->page, atlas->pages[0].get());
    EXPECT_EQ(only->width, 40);
    EXPECT_EQ(only->height, 20);
    EXPECT_EQ(only->originalWidth, 40);
    EXPECT_EQ(only->originalHeight, 20);
    EXPECT_EQ(only->u, 0.125f);
    EXPECT_EQ(only->v, 0.25f);
    EXPECT_EQ(only->u2, 0.5f);
    EXPECT_EQ(only->v2, 0.75f);
    // The page's texture is the caller's: disposing must not free texture 7 here, since no texture table exists.
    atlas->pages[0]->rendererObject = -1;
    SkAtlas_Dispose(atlas);
    // Null names become empty strings, and the -1 means that disposing has no texture to release.
    SkAtlas* unnamed = SkAtlas_CreateSingle(nullptr, -1, 1, 1, nullptr, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(unnamed->pages[0]->name, "");
    EXPECT_EQ(unnamed->regions[0]->name, "");
    SkAtlas_Dispose(unnamed);
}
