/*
 * Writes shader records into a game data image, loads the SHDR chunk back and checks the shader
 * table that results. Each test builds its image with the writer, through LoadShaderImage or by
 * hand where the bytes must be wrong, and then looks at what Shader_LoadChunk returned. The table
 * is shared by the whole process, so a test that ends on a failed load empties it with
 * Shader_FreeAll.
 */
#include "ShaderChunk.h"

#include <gtest/gtest.h>

// Without a GL context no shader compiles; the records still hold everything the chunk says.
TEST(ShaderChunk, RoundTripKeepsEntriesSourcesAttributesAndBlocks)
{
    SGDShader plain;
    plain.name = "plain";
    plain.type = 3;
    plain.sources[2] = "vertex text";
    plain.sources[3] = "fragment text";
    plain.sources[6] = "seven";
    plain.attributes = {"in_Position", "in_Colour"};
    SGDShader v1 = plain;
    v1.name = "v1";
    v1.extensionVersion = 1;
    // Each inner list is one block's bytes. The {7} at index 4 is past what version 1 carries, so
    // it must come back null.
    v1.blocks = {{{1, 2, 3}}, {}, {{4}}, {{5, 6}}, {{7}}};
    SGDShader v2 = plain;
    v2.name = "v2";
    v2.extensionVersion = 2;
    v2.blocks = {{}, {}, {}, {}, {{8}}, {{9, 9}}};
    SGDShader v0 = plain;
    v0.name = "v0";
    v0.extensionVersion = 0;
    v0.attributes.clear();
    std::vector<uint8_t> image;
    // Five entries go in and four shaders come out: v1, written third, is found at index 1, v2 at
    // 2 and v0 at 3.
    ASSERT_TRUE(LoadShaderImage({plain, std::nullopt, v1, v2, v0}, image));

    ASSERT_EQ(Shader_Count(), 4); // the zero offset takes no index
    SShader* s = Shader_Get(0);
    EXPECT_STREQ(s->name, "plain");
    EXPECT_EQ(s->type, 3);
    EXPECT_STREQ(s->sources[2], "vertex text");
    EXPECT_STREQ(s->sources[6], "seven");
    EXPECT_EQ(s->sources[0], nullptr);
    ASSERT_EQ(s->attribCount, 2);
    EXPECT_STREQ(s->attribNames[1], "in_Colour");
    EXPECT_EQ(s->blocks[0].data, nullptr);
    // A shader that did not compile does not fail the load: the record stays, with program -1 and
    // an error text.
    EXPECT_EQ(s->program, -1);
    EXPECT_NE(s->error, nullptr);

    s = Shader_Get(1);
    EXPECT_STREQ(s->name, "v1");
    EXPECT_EQ(s->type, 3); // bit 31 removed
    ASSERT_NE(s->blocks[0].data, nullptr);
    EXPECT_EQ(s->blocks[0].size, 3);
    EXPECT_EQ(s->blocks[0].data[2], 3);
    EXPECT_EQ(s->blocks[1].data, nullptr);
    EXPECT_EQ(s->blocks[3].size, 2);
    EXPECT_EQ(s->blocks[4].data, nullptr); // version 1 has four blocks only

    s = Shader_Get(2);
    ASSERT_NE(s->blocks[5].data, nullptr);
    EXPECT_EQ(s->blocks[5].data[0], 9);
    EXPECT_EQ(s->blocks[5].size, 0); // the size of blocks 5 and 6 is not kept

    s = Shader_Get(3);
    EXPECT_EQ(s->attribCount, 0);
    EXPECT_EQ(s->blocks[0].data, nullptr);

    EXPECT_EQ(Shader_Find("v2"), 2);
    EXPECT_EQ(Shader_Find("nope"), -1);
    EXPECT_EQ(Shader_Get(4), nullptr);

    // An empty table empties the shaders.
    ASSERT_TRUE(LoadShaderImage({}, image));
    EXPECT_EQ(Shader_Count(), 0);
}

TEST(ShaderChunk, OffsetsOutsideTheImageFailTheLoad)
{
    SGDShader bad;
    bad.name = "bad";
    bad.sources[2] = "x";
    std::vector<uint8_t> image;
    // The same shader loads when its offsets are good, so the failure below comes from the offset
    // alone.
    ASSERT_TRUE(LoadShaderImage({bad}, image));
    CGameDataWriter writer;
    CGDChunk& chunk = writer.AddChunk("SHDR");
    chunk.U32(1);
    chunk.Ptr(SGDTarget::RawValue(0x7FFFFFF0));
    image = writer.Build();
    uint32_t at = writer.ChunkDataOffset("SHDR");
    // The 8 bytes are the shader count and one record offset, which points far past the end of
    // this small image.
    EXPECT_FALSE(Shader_LoadChunk(image.data() + at, 8, image.data(), image.size()));
    Shader_FreeAll();
}

TEST(ShaderChunk, AnAttributeWithoutANameFailsTheLoad)
{
    SGDShader shader;
    shader.name = "s";
    shader.sources[2] = "v";
    shader.sources[3] = "f";
    shader.attributes = {"in_Position", "in_Colour"};
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadShaderImage({shader}, image));
    CGameDataWriter writer;
    GD_WriteShdr(writer, {shader});
    image = writer.Build();
    uint32_t at = writer.ChunkDataOffset("SHDR"), size, record;
    // The word before the chunk's data is its size. Inside the data the count comes first, so the
    // first record's offset is at + 4, and it counts from the start of the image.
    std::memcpy(&size, image.data() + at - 4, 4);
    std::memcpy(&record, image.data() + at + 4, 4);
    // The second attribute's name offset becomes 0.
    std::memset(image.data() + record + 48, 0, 4);
    EXPECT_FALSE(Shader_LoadChunk(image.data() + at, size, image.data(), image.size()));
    Shader_FreeAll();
}
