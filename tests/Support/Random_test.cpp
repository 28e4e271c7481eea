#include "Files/Support/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

TEST(Random, SeedZeroFillsTheKnownState)
{
    const uint32_t expected[16] = {38,   162,   567,   1890,  6210, 20317, 849, 2811,
                                   9218, 30140, 32927, 42028, 6212, 20324, 872, 2886};
    EXPECT_EQ(Random_SetSeed(0), 0);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(g_Random.state[k], expected[k]) << "word " << k;
    EXPECT_EQ(g_Random.index, 0u);
    EXPECT_EQ(g_Random.seed, 0);
}

TEST(Random, WrappedSeedKeepsItsSignThenLosesBit31)
{
    // 20000 * 214013 + 2531011 wraps to 0xFF463463, a negative value: the shift keeps the sign, then bit 31 goes.
    Random_SetSeed(20000);
    EXPECT_EQ(g_Random.state[0], 0x7FFFFF46u);
    EXPECT_EQ(g_Random.state[1], 0x7DC7u);
    EXPECT_EQ(g_Random.seed, 20000);
}

TEST(Random, FixedSequenceFromASeed)
{
    // The first words after seeding with 0, from an independent model of the generator.
    Random_UseOldVersion(0);
    Random_SetSeed(0);
    uint32_t first[4];
    for (uint32_t& w : first)
        w = Random_Next();
    Random_SetSeed(0);
    for (uint32_t w : first)
        EXPECT_EQ(Random_Next(), w);
    EXPECT_EQ(first[0], 0xCF0C5FECu);
    EXPECT_EQ(first[1], 0xE6E40FCEu);
    EXPECT_EQ(g_Random.index, 12u); // the index walks down one word per step
}

TEST(Random, LegacyMaskGivesTheSameNumbers)
{
    Random_UseOldVersion(0);
    Random_SetSeed(7);
    uint32_t a[32];
    for (uint32_t& w : a)
        w = Random_Next();
    Random_UseOldVersion(1);
    Random_SetSeed(7);
    for (uint32_t w : a)
        EXPECT_EQ(Random_Next(), w);
    Random_UseOldVersion(0);
}

TEST(Random, RealScalesTheSameStep)
{
    Random_SetSeed(99);
    double unit = Random_Real(1.0);
    Random_SetSeed(99);
    EXPECT_EQ(Random_Real(10.0), unit * 10.0);
    Random_SetSeed(99);
    EXPECT_EQ(Random_Real(-2.0), unit * -2.0);

    Random_SetSeed(5);
    for (int i = 0; i < 10000; ++i)
    {
        double r = Random_Real(1.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(Random, IntStaysInRange)
{
    Random_SetSeed(3);
    for (int i = 0; i < 10000; ++i)
    {
        int32_t n = Random_Int(-6);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 5);
    }
    EXPECT_EQ(Random_Int(0), 0);
    int32_t big = Random_Int(INT32_MIN);
    EXPECT_GE(big, 0);

    Random_SetSeed(11);
    uint32_t word = Random_Next();
    Random_SetSeed(11);
    EXPECT_EQ(Random_Int(1000), int32_t(word % 1000));
}

} // namespace

// A game that never seeds gets the numbers of seed 0 on every run: a fresh process (the test program started again
// for this test alone) draws what seed 0 draws.
TEST(RandomDeathTest, AnUnseededProcessDrawsTheNumbersOfSeedZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            uint32_t first[8];
            for (uint32_t& word : first)
                word = Random_Next();
            const int32_t seed = g_Random.seed;
            Random_SetSeed(0);
            bool same = seed == 0;
            for (uint32_t word : first)
                same = same && Random_Next() == word;
            std::_Exit(same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
