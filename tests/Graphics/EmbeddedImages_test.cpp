/*
 * Builds a small game image in memory with two texture page entries and an EMBI chunk naming them,
 * loads that chunk, and looks images up by name. The loaded table is global, so each test ends by
 * clearing it.
 */
#include "Files/Graphics/EmbeddedImages.h"
#include "Files/Graphics/TextureTable.h"
#include "gamedata/EmbeddedImageWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

namespace
{
class EmbeddedImages : public ::testing::Test
{
protected:
    void TearDown() override { EMBI_Clear(); }

    // Writes two page entries and an EMBI chunk naming them; loads the chunk.
    bool Load(const std::vector<std::string>& names, uint32_t version = 1, bool pageOutside = false)
    {
        CGameDataWriter writer;
        SGDPageEntry a, b;
        // The x values mark the pages: names alternate between them, so index 0 gets x 3 and index
        // 1 gets x 7.
        a.x = 3;
        b.x = 7;
        const std::vector<SGDTarget> pages = GD_WriteTpag(writer, {a, b});
        std::vector<SGDEmbeddedImage> images;
        for (size_t i = 0; i < names.size(); ++i)
            images.push_back({names[i], pageOutside ? SGDTarget::RawValue(0x7FFFFFF0) : pages[i % 2]});
        GD_WriteEmbi(writer, images, version);
        m_image = writer.Build();
        const uint32_t offset = writer.ChunkDataOffset("EMBI");
        return EMBI_Load(m_image.data() + offset, static_cast<uint32_t>(m_image.size()) - offset,
                         SGameImage{m_image.data(), m_image.size()});
    }

    // Held by the fixture so that the bytes outlive Load while a test reads the loaded entries.
    std::vector<uint8_t> m_image;
};
} // namespace

TEST_F(EmbeddedImages, SubstringFindsTheFirstAndExactTheEqualName)
{
    // The longer name comes first on purpose: it contains the search text, so the substring search
    // stops at index 0 while the exact one must pass over it to index 1.
    ASSERT_TRUE(Load({"pt_shape_disk_big", "pt_shape_disk"}));
    ASSERT_EQ(EMBI_Count(), 2);
    const SEmbeddedImage* sub = EMBI_Find("pt_shape_disk", true);
    const SEmbeddedImage* exact = EMBI_Find("pt_shape_disk", false);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(exact, nullptr);
    EXPECT_STREQ(sub->name, "pt_shape_disk_big");
    EXPECT_EQ(sub->page->x, 3);
    EXPECT_STREQ(exact->name, "pt_shape_disk");
    EXPECT_EQ(exact->page->x, 7);
    EXPECT_EQ(EMBI_Find("pt_shape_star", true), nullptr);
    EXPECT_EQ(EMBI_Find(nullptr, true), nullptr);
}

TEST_F(EmbeddedImages, OtherVersionsAndBadOffsetsLeaveNothing)
{
    EXPECT_FALSE(Load({"pt_shape_disk"}, 2));
    EXPECT_EQ(EMBI_Find("pt_shape_disk", true), nullptr);
    EXPECT_FALSE(Load({"pt_shape_disk"}, 1, true));
    EXPECT_EQ(EMBI_Count(), 0);
}
