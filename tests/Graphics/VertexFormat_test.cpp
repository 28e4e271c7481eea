#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"

#include "Files/Function/Function_VertexFormat.h"
#include "Files/Graphics/VertexFormat.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
class VertexFormats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Test_CallBuiltin("vertex_format_end") == -999) VertexFormat_RegisterBuiltins();
        // A format left half-built by an earlier test is ended so each test starts with none being built.
        if (VertexFormat_IsBuilding()) VertexFormat_Delete(VertexFormat_End());
    }
};

int Call(const char* name, std::initializer_list<double> args = {})
{
    return static_cast<int>(Test_CallBuiltin(name, args));
}
} // namespace

TEST_F(VertexFormats, LayoutAttributesAndIds)
{
    EXPECT_EQ(Call("vertex_format_begin"), -1);
    Call("vertex_format_add_position_3d");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_textcoord");
    Call("vertex_format_add_texcoord");
    const int id = Call("vertex_format_end");
    EXPECT_NE(id & VERTEX_FORMAT_ID_BIT, 0);
    const SVertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->elementCount, 4);
    EXPECT_EQ(f->byteSize, 32);
    const int offsets[4] = {0, 12, 16, 24}, usageIndices[4] = {0, 0, 0, 1};
    const int types[4] = {GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT}, components[4] = {3, 4, 2, 2};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(f->elements[i].offset, offsets[i]) << i;
        EXPECT_EQ(f->elements[i].bit, 1u << i) << i;
        EXPECT_EQ(f->attribs[i].usageIndex, usageIndices[i]) << i;
        EXPECT_EQ(f->attribs[i].glType, types[i]) << i;
        EXPECT_EQ(f->attribs[i].components, components[i]) << i;
        EXPECT_EQ(f->attribs[i].normalised, i == 1 ? 1 : 0) << i;
    }
    EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));
    EXPECT_EQ(VertexFormat_GetSize(id), 32);

    // An empty format; ids count up and are never reused after a delete.
    Call("vertex_format_begin");
    const int empty = Call("vertex_format_end");
    EXPECT_EQ(empty, id + 1);
    EXPECT_EQ(VertexFormat_GetSize(empty), 0);
    Call("vertex_format_delete", {double(id)});
    EXPECT_EQ(VertexFormat_Get(id), nullptr);
    Call("vertex_format_delete", {double(id)}); // a second delete does nothing
    Call("vertex_format_begin");
    EXPECT_EQ(Call("vertex_format_end"), id + 2);
    Call("vertex_format_delete", {double(empty)});
    Call("vertex_format_delete", {double(id + 2)});
}

// Each element built-in adds one element of its own type and usage, and answers -1.
TEST_F(VertexFormats, EachElementBuiltinAddsItsOwnTypeAndUsage)
{
    const struct
    {
        const char* name;
        std::initializer_list<double> args;
        int type, usage, size;
    } rows[] = {
        {"vertex_format_add_position", {}, VE_FLOAT2, VU_POSITION, 8},
        {"vertex_format_add_position_3d", {}, VE_FLOAT3, VU_POSITION, 12},
        {"vertex_format_add_colour", {}, VE_COLOUR, VU_COLOUR, 4},
        {"vertex_format_add_color", {}, VE_COLOUR, VU_COLOUR, 4},
        {"vertex_format_add_normal", {}, VE_FLOAT3, VU_NORMAL, 12},
        {"vertex_format_add_textcoord", {}, VE_FLOAT2, VU_TEXCOORD, 8},
        {"vertex_format_add_texcoord", {}, VE_FLOAT2, VU_TEXCOORD, 8},
        {"vertex_format_add_custom", {VE_FLOAT4, 14}, VE_FLOAT4, 14, 16},
    };
    for (const auto& row : rows)
    {
        Call("vertex_format_begin");
        EXPECT_EQ(Call(row.name, row.args), -1) << row.name;
        const int id = Call("vertex_format_end");
        const SVertexFormat* f = VertexFormat_Get(id);
        ASSERT_NE(f, nullptr) << row.name;
        ASSERT_EQ(f->elementCount, 1) << row.name;
        EXPECT_EQ(f->elements[0].type, row.type) << row.name;
        EXPECT_EQ(f->elements[0].usage, row.usage) << row.name;
        EXPECT_EQ(f->byteSize, row.size) << row.name;
        Call("vertex_format_delete", {double(id)});
    }
}

TEST_F(VertexFormats, ErrorsChangeNothing)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("vertex_format_end"), -1);
    EXPECT_TRUE(errors.Contains("vertex_format_end(): Can't end format, you haven't started one yet."));
    Call("vertex_format_add_normal");
    EXPECT_TRUE(errors.Contains("vertex_format_add_normal(): haven't started a new format."));
    Call("vertex_format_add_custom", {1, 2});
    EXPECT_TRUE(errors.Contains("vertex_format_add_custom(): haven't started a new format."));
    EXPECT_FALSE(VertexFormat_IsBuilding());

    Call("vertex_format_begin");
    EXPECT_FALSE(errors.Contains("vertex_format_begin()")) << "a first begin is no error";
    EXPECT_TRUE(VertexFormat_IsBuilding());
    Call("vertex_format_begin", {1});
    EXPECT_TRUE(errors.Contains("vertex_format_begin(): Illegal argument count"));
    Call("vertex_format_begin");
    EXPECT_TRUE(errors.Contains("vertex_format_begin(): Can't start a new format, still creating another one."));
    Call("vertex_format_add_custom", {7, 1});
    EXPECT_TRUE(errors.Contains("vertex_format_add_custom(): illegal types"));
    Call("vertex_format_add_custom", {1, 15});
    EXPECT_TRUE(errors.Contains("vertex_format_add_custom(): illegal usage"));
    for (int i = 0; i < 32; ++i)
        Call("vertex_format_add_position");
    EXPECT_FALSE(errors.Contains("Too many elements"));
    Call("vertex_format_add_color");
    EXPECT_TRUE(errors.Contains("vertex_format_add_colour(): Too many elements"));
    Call("vertex_format_add_custom", {5, 2}); // custom elements go on, with bit 0
    const SVertexFormat* f = VertexFormat_Get(Call("vertex_format_end"));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->elementCount, 33);
    EXPECT_EQ(f->elements[32].bit, 0u);
    EXPECT_EQ(f->byteSize, 32 * 8 + 4);
    VertexFormat_Delete(f->id);
}

TEST_F(VertexFormats, SwapEndianPlainCutAndWrapped)
{
    VertexFormat_Begin();
    VertexFormat_Add(VE_FLOAT1, VU_POSITION);
    VertexFormat_Add(VE_COLOUR, VU_COLOUR);
    const SVertexFormat* f = VertexFormat_Get(VertexFormat_End()); // 8 bytes a vertex
    std::vector<uint8_t> data(20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);

    // Two vertices from offset 4 of 20 bytes: bytes 4-19 reversed word by word.
    std::vector<uint8_t> plain = data;
    VertexFormat_SwapEndian(f, plain.data(), 5, 4, 20, false); // cut to (20 - 4) / 8 = 2
    EXPECT_EQ(plain, (std::vector<uint8_t>{0, 1, 2, 3, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16}));

    // Wrapped: 2 vertices from offset 12 of 20 bytes walk 12-19, then 0-7.
    std::vector<uint8_t> wrapped = data;
    VertexFormat_SwapEndian(f, wrapped.data(), 2, 12, 20, true);
    EXPECT_EQ(wrapped, (std::vector<uint8_t>{3, 2, 1, 0, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12, 19, 18, 17, 16}));
    // A word that straddles the end wraps byte by byte.
    std::vector<uint8_t> straddle = data;
    VertexFormat_SwapEndian(f, straddle.data(), 1, 18, 20, true);
    EXPECT_EQ(straddle[18], 1);
    EXPECT_EQ(straddle[19], 0);
    EXPECT_EQ(straddle[0], 19);
    EXPECT_EQ(straddle[1], 18);
    VertexFormat_Delete(f->id);
}

// Format ids count up from 0x1000000 over a run and are never given again, a deleted one's included; a process of
// its own shows the run's first.
TEST(VertexFormatIds, NumberedFromTheStartOfTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto make = []
            {
                VertexFormat_Begin();
                VertexFormat_Add(VE_FLOAT3, VU_POSITION);
                return VertexFormat_End();
            };
            const int first = make();
            VertexFormat_Delete(first);
            const int second = make();
            std::fprintf(stderr, "ids %x %x\n", first, second);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "ids 1000000 1000001\n");
}

// More formats than the table has buckets: each is found by its id with its own layout, one taken out of the middle
// of a bucket's chain leaves the others, and freeing them all leaves none.
TEST_F(VertexFormats, ManyFormatsShareBucketsAndAreEachFoundByTheirId)
{
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(VertexFormat_Begin());
        for (int e = 0; e <= i % 5; ++e)
            VertexFormat_Add(VE_FLOAT1, VU_TEXCOORD);
        ids.push_back(VertexFormat_End());
    }
    for (int i = 0; i < 300; ++i)
    {
        const SVertexFormat* f = VertexFormat_Get(ids[static_cast<size_t>(i)]);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->id, ids[static_cast<size_t>(i)]);
        EXPECT_EQ(VertexFormat_GetSize(ids[static_cast<size_t>(i)]), 4 * (i % 5 + 1)) << i;
    }
    // Formats 22, 150 and 278 share a bucket; 150 sits between the others in its chain.
    VertexFormat_Delete(ids[150]);
    EXPECT_EQ(VertexFormat_Get(ids[150]), nullptr);
    EXPECT_EQ(VertexFormat_GetSize(ids[22]), 4 * (22 % 5 + 1));
    EXPECT_EQ(VertexFormat_GetSize(ids[278]), 4 * (278 % 5 + 1));
    VertexFormat_Delete(ids[22]);
    EXPECT_EQ(VertexFormat_GetSize(ids[278]), 4 * (278 % 5 + 1));
    VertexFormat_FreeAll();
    for (const int id : ids)
        EXPECT_EQ(VertexFormat_Get(id), nullptr);
}

// An element of a type outside 1 to 6 (which the built-ins refuse) takes no bytes and is described to GL as four
// floats.
TEST_F(VertexFormats, AnElementOfAnUnknownTypeTakesNoBytes)
{
    for (int type : {0, 7, -1})
        EXPECT_EQ(VertexFormat_TypeSize(type), 0) << type;
    ASSERT_TRUE(VertexFormat_Begin());
    ASSERT_TRUE(VertexFormat_Add(VE_FLOAT2, 1));
    ASSERT_TRUE(VertexFormat_Add(9, 2));
    ASSERT_TRUE(VertexFormat_Add(VE_COLOUR, 4));
    const SVertexFormat* f = VertexFormat_Get(VertexFormat_End());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->elementCount, 3);
    EXPECT_EQ(f->byteSize, 12);
    EXPECT_EQ(f->elements[1].offset, 8);
    EXPECT_EQ(f->elements[2].offset, 8);
    EXPECT_EQ(f->attribs[1].glType, GL_FLOAT);
    EXPECT_EQ(f->attribs[1].components, 4);
    EXPECT_EQ(f->attribs[1].normalised, 0);
    VertexFormat_Delete(f->id);
}
