// The audio units on SDL's dummy driver: an output unit opens once, runs its render callback only while started and
// gives the open output up when it goes; an input unit delivers recorded bytes at the rate it was given.
#include "MacCompat/MCAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct SCalls
{
    std::atomic<int> blocks{0};
    std::atomic<int> frames{0};
    std::atomic<int> bytes{0};
};

void Render(void* context, float* output, int32_t frames)
{
    auto* calls = static_cast<SCalls*>(context);
    EXPECT_EQ(output[0], 0.0f) << "the block comes cleared";
    calls->frames = frames;
    ++calls->blocks;
}

void Record(void* context, const void*, int32_t size)
{
    auto* calls = static_cast<SCalls*>(context);
    calls->bytes += size;
    ++calls->blocks;
}

// Waits (up to ten seconds) for the callback to have run at least n times more than it had.
bool WaitForBlocks(const SCalls& calls, int n)
{
    const int until = calls.blocks + n;
    for (int i = 0; i < 1000 && calls.blocks < until; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return calls.blocks >= until;
}

TEST(MCAudio, AnOutputRendersWhileStartedAndIsGivenUpWhenDisposed)
{
    EXPECT_FALSE(MCAudio_StartOutput(nullptr));
    EXPECT_FALSE(MCAudio_StopOutput(nullptr));
    EXPECT_EQ(MCAudio_OutputRate(), 48000) << "no output is open";
    MCAudioUnit* unit = MCAudio_NewOutputUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(MCAudio_StartOutput(unit)) << "not configured yet";
    EXPECT_FALSE(MCAudio_StopOutput(unit));

    SCalls calls;
    int32_t rate = 0, channels = 0;
    ASSERT_TRUE(MCAudio_ConfigureOutput(unit, Render, &calls, &rate, &channels));
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(MCAudio_OutputRate(), rate);
    EXPECT_FALSE(MCAudio_ConfigureOutput(unit, Render, &calls, &rate, &channels)) << "a unit opens once";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.blocks, 0) << "an output renders only once started";

    ASSERT_TRUE(MCAudio_StartOutput(unit));
    ASSERT_TRUE(WaitForBlocks(calls, 2));
    EXPECT_EQ(calls.frames, 1024);
    // While the output is locked its callback does not run.
    MCAudio_LockOutput();
    const int locked = calls.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.blocks, locked);
    MCAudio_UnlockOutput();
    ASSERT_TRUE(WaitForBlocks(calls, 1));

    ASSERT_TRUE(MCAudio_StopOutput(unit));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int stopped = calls.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.blocks, stopped) << "a stopped output renders no more";

    MCAudio_DisposeOutputUnit(unit);
    EXPECT_EQ(MCAudio_OutputRate(), 48000) << "the disposed unit is no longer the open output";
    MCAudio_LockOutput(); // with no output open, nothing to lock
    MCAudio_UnlockOutput();
    MCAudio_DisposeOutputUnit(nullptr);
}

TEST(MCAudio, AnInputDeliversRecordedBytesOnceStarted)
{
    EXPECT_FALSE(MCAudio_StartInput(nullptr));
    EXPECT_FALSE(MCAudio_StopInput(nullptr));
    SCalls calls;
    int32_t rate = 0;
    MCAudioInputUnit* unit = MCAudio_NewInputUnit(Record, &calls, 22050, &rate);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(rate, 22050);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.blocks, 0);
    ASSERT_TRUE(MCAudio_StartInput(unit));
    ASSERT_TRUE(WaitForBlocks(calls, 2));
    EXPECT_EQ(calls.bytes % 2, 0) << "whole 16-bit samples";
    ASSERT_TRUE(MCAudio_StopInput(unit));
    MCAudio_DisposeInputUnit(unit);
    MCAudio_DisposeInputUnit(nullptr);
}
} // namespace
