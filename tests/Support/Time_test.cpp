/*
 * Checks the clock, the sleep functions and the frame timer against a simulated clock, so that
 * results are exact and no real time is spent waiting. The fixture installs the clock; tests move
 * it through now and readStep and read back what was slept and how often it was read.
 */
#include "Files/Support/FrameTimer.h"
#include "Files/Support/Time.h"

#include <gtest/gtest.h>

namespace
{

// Installs a test clock that moves 100 microseconds per reading, with the default margin of 10 ms.
class TimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedMargin = g_SleepMargin;
        g_SleepMargin = 10;
        // The step stays 0 until Time_Init has taken its base, so the base is exactly the starting
        // time; the 100-microsecond step is set afterwards.
        m_clock = {1'700'000'000'000'000, 0, 0, 0, 0};
        Time_SetTestClock(&m_clock);
        Time_Init();
        m_clock.readStep = 100;
    }
    void TearDown() override
    {
        // The test clock is a member of the fixture, so it must be taken out before the fixture is
        // destroyed.
        Time_SetTestClock(nullptr);
        g_SleepMargin = m_savedMargin;
    }
    STimeTestClock m_clock{};
    int m_savedMargin = 0;
};

TEST_F(TimeTest, ReadingsAreRelativeToTheBase)
{
    EXPECT_EQ(Time_GetBase(), 1'700'000'000'000'000);
    m_clock.readStep = 0;
    m_clock.now += 1234;
    EXPECT_EQ(Time_GetMicroseconds(), 1234);
}

TEST_F(TimeTest, SleepHandsAllButAShortFinalSpinToTheSystem)
{
    // The default margin of 10 ms spins only the last 0.2 ms; a margin of 0 sleeps the whole wait.
    const struct
    {
        int margin;
        // With margin 10, 5000 - 200 = 4800 go to the system; a wait of 150 is shorter than the
        // spin, so no sleep call is made. A negative margin acts like 0.
        int64_t wait, slept;
    } cases[] = {{10, 5000, 4800}, {10, 25000, 24800}, {0, 25000, 25000}, {-3, 25000, 25000}, {10, 150, 0}};
    for (const auto& c : cases)
    {
        g_SleepMargin = c.margin;
        m_clock.slept = 0;
        m_clock.sleepCalls = 0;
        const int64_t start = Time_GetMicroseconds();
        Time_SleepMicroseconds(c.wait);
        const int64_t waited = Time_GetMicroseconds() - start;
        EXPECT_EQ(m_clock.slept, c.slept) << "margin " << c.margin << ", wait " << c.wait;
        EXPECT_EQ(m_clock.sleepCalls, c.slept > 0 ? 1 : 0);
        EXPECT_GE(waited, c.wait);
        // Each reading moves the clock by 100, so a few readings of overshoot are allowed.
        EXPECT_LT(waited, c.wait + 400);
    }
}

TEST_F(TimeTest, SleepIsCappedAtThreeSeconds)
{
    int64_t start = Time_GetMicroseconds();
    Time_SleepMicroseconds(10'000'000);
    // Ten seconds are cut to 3'000'000, of which the last 200 are spun.
    EXPECT_EQ(m_clock.slept, 2'999'800);
    int64_t waited = Time_GetMicroseconds() - start;
    EXPECT_GE(waited, 3'000'000);
    EXPECT_LT(waited, 3'000'400);
}

TEST_F(TimeTest, NothingForZeroOrNegative)
{
    int reads = m_clock.reads;
    Time_SleepMicroseconds(0);
    Time_Sleep(-5);
    // A wait of zero or less returns before the clock is even read.
    EXPECT_EQ(m_clock.reads, reads);
    EXPECT_EQ(m_clock.sleepCalls, 0);
}

TEST_F(TimeTest, ClockGoingBackEndsTheSpin)
{
    // Time moves back 10 ms per reading, so a spin that waited for its end time would never
    // finish.
    m_clock.readStep = -10000;
    Time_SleepMicroseconds(5000);
    EXPECT_EQ(m_clock.reads, 3); // Time_Init, the start, one reading that went back
}

TEST_F(TimeTest, FrameTimerWithATinyRateStepsByTheLongestPeriod)
{
    SFrameTimer timer{};
    FrameTimer_SetFPS(&timer, 1e-49);
    const int64_t stamp = timer.lastStamp;
    FrameTimer_Update(&timer);
    // One period at this rate would not fit in 64 bits, so the step is limited to this value.
    EXPECT_EQ(timer.lastStep, 1'000'000'000'000'000);
    EXPECT_EQ(timer.lastStamp, stamp + 1'000'000'000'000'000);
}

TEST_F(TimeTest, FrameTimerWithTargetAdvancesOnePeriodPerUpdate)
{
    SFrameTimer timer{};
    m_clock.readStep = 0;
    m_clock.now += 500;
    FrameTimer_SetFPS(&timer, 60.0);
    int64_t stamp = timer.lastStamp;
    EXPECT_EQ(stamp, 500);
    m_clock.now += 1'000'000; // the wall clock does not matter
    FrameTimer_Update(&timer);
    // 1'000'000 / 60 is cut down to 16666 whole microseconds.
    EXPECT_EQ(timer.lastStamp, stamp + 16666);
    EXPECT_EQ(timer.lastStep, 16666);
    FrameTimer_Update(&timer);
    EXPECT_EQ(timer.elapsed, 2 * 16666);
    EXPECT_EQ(FrameTimer_GetFPS(&timer), 60.0);

    timer.paused = 1;
    FrameTimer_Update(&timer);
    EXPECT_EQ(timer.elapsed, 2 * 16666);
    // A paused timer still moves its stamp by a period, but adds nothing to elapsed.
    EXPECT_EQ(timer.lastStamp, stamp + 3 * 16666);
}

TEST_F(TimeTest, FrameTimerWithoutTargetFollowsTheClock)
{
    SFrameTimer timer{};
    FrameTimer_SetFPS(&timer, 0.0);
    EXPECT_EQ(timer.lastStamp, 0);
    // Before any step there is nothing to measure, and the rate reads 30.
    EXPECT_EQ(FrameTimer_GetFPS(&timer), 30.0);

    m_clock.readStep = 0;
    FrameTimer_Update(&timer); // the first step spans from 0 to now
    m_clock.now += 20000;
    FrameTimer_Update(&timer);
    EXPECT_EQ(timer.lastStep, 20000);
    // The measured rate comes from the last step: 1'000'000 / 20000 = 50.
    EXPECT_EQ(FrameTimer_GetFPS(&timer), 50.0);
}

} // namespace
