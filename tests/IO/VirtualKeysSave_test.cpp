// The virtual keys' part of a saved game: every field of every key comes back, a load into a run that has no keys
// yet makes them, and a section that is not the keys' is refused.
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/IO/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class VirtualKeysSave : public ::testing::Test
{
protected:
    void SetUp() override { VirtualKeys_Init(); }
    void TearDown() override { VirtualKeys_Free(); }

    // Fills key n with values of its own in every field, none of them 0.
    static void Fill(SVirtualKey& key, int n)
    {
        key.flags = static_cast<uint16_t>(VIRTUAL_KEY_IN_USE | (n % 2 ? VIRTUAL_KEY_SHOWN : 0));
        int32_t* fields[] = {&key.x,      &key.y, &key.right, &key.bottom, &key.width,
                             &key.height, &key.u, &key.v,     &key.key,    &key.button};
        for (int f = 0; f < 10; ++f)
            *fields[f] = 1000 * (n + 1) + f + 1 - (f == 3 ? 70000 : 0); // one field outside 16 bits, below 0
    }

    static void ExpectSame(const SVirtualKey& got, const SVirtualKey& want, int n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.u, want.u);
        EXPECT_EQ(got.v, want.v);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.button, want.button);
    }
};

TEST_F(VirtualKeysSave, EveryFieldOfEveryKeyComesBackAndALoadMakesTheKeysItNeeds)
{
    for (int n = 0; n < IO_VIRTUAL_KEY_COUNT; ++n)
        Fill(g_pVirtualKeys[n], n);
    SVirtualKey saved[IO_VIRTUAL_KEY_COUNT];
    std::memcpy(saved, g_pVirtualKeys, sizeof saved);
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    IO_VirtualKeysWrite(&buffer);
    // Mark, count, then per key two 16-bit words and ten 32-bit ones.
    EXPECT_EQ(buffer.m_Position, 8 + IO_VIRTUAL_KEY_COUNT * (4 + 40));
    // Each key is saved with its slot as its id, the second 16-bit word of its record.
    for (int n = 0; n < IO_VIRTUAL_KEY_COUNT; ++n)
    {
        int16_t id = -1;
        std::memcpy(&id, buffer.m_pData + 8 + n * (4 + 40) + 2, sizeof id);
        EXPECT_EQ(id, n);
    }

    // A run that has no keys yet (the options named none) loads a game that has them.
    VirtualKeys_Free();
    buffer.Seek(0, 0);
    ASSERT_TRUE(IO_VirtualKeysRead(&buffer));
    ASSERT_NE(g_pVirtualKeys, nullptr);
    EXPECT_EQ(g_VirtualKeyCount, IO_VIRTUAL_KEY_COUNT);
    for (int n = 0; n < IO_VIRTUAL_KEY_COUNT; ++n)
        ExpectSame(g_pVirtualKeys[n], saved[n], n);
    EXPECT_EQ(buffer.m_Position, 8 + IO_VIRTUAL_KEY_COUNT * (4 + 40));

    // Into keys that exist, the load writes over them.
    for (int n = 0; n < IO_VIRTUAL_KEY_COUNT; ++n)
        g_pVirtualKeys[n].x = -1;
    buffer.Seek(0, 0);
    ASSERT_TRUE(IO_VirtualKeysRead(&buffer));
    for (int n = 0; n < IO_VIRTUAL_KEY_COUNT; ++n)
        ExpectSame(g_pVirtualKeys[n], saved[n], n);
}

TEST_F(VirtualKeysSave, ARunWithoutKeysSavesNoneAndTheCountIsHeldToTheTable)
{
    VirtualKeys_Free();
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    IO_VirtualKeysWrite(&buffer);
    EXPECT_EQ(buffer.m_Position, 8);
    buffer.Seek(0, 0);
    ASSERT_TRUE(IO_VirtualKeysRead(&buffer));
    ASSERT_NE(g_pVirtualKeys, nullptr);
    EXPECT_EQ(g_VirtualKeyCount, 0);

    // A count below 0 reads no key; one above the table reads only the table's keys.
    for (int32_t count : {-5, IO_VIRTUAL_KEY_COUNT + 3})
    {
        SCOPED_TRACE(count);
        Buffer_Standard section(0, BUFFER_GROW, 1);
        Buffer_WriteS32(&section, 851);
        Buffer_WriteS32(&section, count);
        section.Seek(0, 0);
        EXPECT_TRUE(IO_VirtualKeysRead(&section));
        EXPECT_EQ(g_VirtualKeyCount, count < 0 ? 0 : IO_VIRTUAL_KEY_COUNT);
    }
}

TEST_F(VirtualKeysSave, ASectionWithAnotherMarkIsRefusedAndChangesNothing)
{
    Fill(g_pVirtualKeys[0], 0);
    const SVirtualKey before = g_pVirtualKeys[0];
    Buffer_Standard section(0, BUFFER_GROW, 1);
    Buffer_WriteS32(&section, 852);
    Buffer_WriteS32(&section, 1);
    section.Seek(0, 0);
    EXPECT_FALSE(IO_VirtualKeysRead(&section));
    EXPECT_EQ(g_VirtualKeyCount, IO_VIRTUAL_KEY_COUNT);
    ExpectSame(g_pVirtualKeys[0], before, 0);
}
} // namespace
