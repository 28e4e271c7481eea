// The potential planner's order of tries seen through small obstacles on the look-ahead circle, and the path
// planners' stall and length limits.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr float kStart = 100.0f, kStep = 10.0f, kAhead = 3.0f * kStep;

class PotentialTries : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        m_mover = MakeObject(MakeSprite(1, 1, 0, 0, 0));
        m_post = MakeObject(MakeSprite(3, 3, 1, 1, 0), true);
    }
    void TearDown() override
    {
        Call("mp_potential_settings", nullptr, {30, 10, 3, 1});
        Path_FreeAll();
        GameBuiltinsTest::TearDown();
    }
    // Blocks the look-ahead probe of the direction (degrees) from the start with a 3 x 3 post.
    CInstance* BlockProbe(int direction)
    {
        const double r = direction * 0.017453292;
        return Add(m_post, std::round(static_cast<float>(kStart + kAhead * std::cos(r))),
                   std::round(static_cast<float>(kStart - kAhead * std::sin(r))));
    }
    void BlockProbes(std::initializer_list<int> directions)
    {
        for (int d : directions)
            BlockProbe(d);
    }
    // One potential step towards a goal straight to the right; the instance's direction afterwards.
    float StepRight(CInstance* self)
    {
        EXPECT_EQ(Call("mp_potential_step", self, {300, kStart, kStep, 0}), 0.0);
        return self->m_direction;
    }

    int m_mover = -1, m_post = -1;
};
} // namespace

TEST_F(PotentialTries, ClockwiseSideFirst)
{
    CInstance* self = Add(m_mover, kStart, kStart);
    BlockProbe(0);
    EXPECT_NEAR(StepRight(self), 350.0f, 1e-3);
    EXPECT_NEAR(self->m_x, kStart + kStep * std::cos(10 * 0.017453292f), 1e-3);
    EXPECT_LT(self->m_y, kStart + kStep); // moved down the screen (clockwise)
    EXPECT_GT(self->m_y, kStart);
}

TEST_F(PotentialTries, CounterClockwiseWhenTheClockwiseSideIsBlocked)
{
    CInstance* self = Add(m_mover, kStart, kStart);
    BlockProbes({0, 350, 340});
    EXPECT_NEAR(StepRight(self), 10.0f, 1e-3);
    EXPECT_LT(self->m_y, kStart);
}

// Only directions within the maximum rotation of the current one are tried; the rest turn on the spot.
TEST_F(PotentialTries, TurnsBeyondTheMaximumRotationAreNotTaken)
{
    CInstance* self = Add(m_mover, kStart, kStart);
    BlockProbes({0, 10, 20, 30, 330, 340, 350});
    EXPECT_NEAR(StepRight(self), 30.0f, 1e-3); // 40 and 320 are free but too sharp a turn
    EXPECT_EQ(self->m_x, kStart);
    EXPECT_EQ(self->m_y, kStart);
}

// With every turn allowed, the 36 tries cover every direction but the one opposite the goal.
TEST_F(PotentialTries, TheOppositeDirectionIsNeverTried)
{
    Call("mp_potential_settings", nullptr, {180, 10, 3, 1});
    CInstance* self = Add(m_mover, kStart, kStart);
    CInstance* at170 = nullptr;
    for (int d = 0; d < 360; d += 10)
        if (d != 180)
        {
            CInstance* post = BlockProbe(d);
            if (d == 170) at170 = post;
        }
    EXPECT_NEAR(StepRight(self), 180.0f, 1e-3); // turned on the spot, not moved
    EXPECT_EQ(self->m_x, kStart);
    // With 180 blocked too and 170 freed, the last try (goal + 170) is taken.
    BlockProbe(180);
    at170->m_marked = true;
    self->SetDirection(0);
    EXPECT_NEAR(StepRight(self), 170.0f, 1e-3);
}

// Walled in: every step stalls, and the path fails at the 101st stall in a row (the start and 101 points).
TEST_F(PotentialTries, PotentialPathFailsAtTheHundredAndFirstStall)
{
    const int path = Path_Add();
    CInstance* self = Add(m_mover, kStart, kStart);
    self->SetDirection(75);
    for (int d = 0; d < 360; d += 10)
        BlockProbe(d);
    EXPECT_EQ(Call("mp_potential_path", self, {double(path), 300, kStart, kStep, 4, 0}), 0.0);
    EXPECT_EQ(Path_Get(path)->GetNumber(), 102);
    EXPECT_EQ(self->m_x, kStart);
    EXPECT_FLOAT_EQ(self->m_direction, 75.0f);
}

// A wall across the way: the walk round it fails as soon as the length passes factor x the straight distance.
TEST_F(PotentialTries, PotentialPathFailsPastTheLengthLimit)
{
    const int path = Path_Add();
    const int wall = MakeObject(MakeSprite(16, 16, 0, 0, 0), true);
    for (int y = 20; y <= 180; y += 16)
        Add(wall, 140, static_cast<float>(y));
    CInstance* self = Add(m_mover, kStart, kStart);
    const float factor = 1.2f, limit = factor * 100.0f;
    EXPECT_EQ(Call("mp_potential_path", self, {double(path), 200, kStart, 4, factor, 0}), 0.0);
    CPath walked;
    walked.Assign(*Path_Get(path));
    EXPECT_GT(walked.GetLength(), limit);
    walked.DeletePoint(walked.GetNumber() - 1);
    EXPECT_LE(walked.GetLength(), limit);
    EXPECT_EQ(self->m_x, kStart);
    EXPECT_EQ(self->m_y, kStart);
    // With room to spare the same walk reaches the goal and ends on it.
    EXPECT_EQ(Call("mp_potential_path", self, {double(path), 200, kStart, 4, 10, 0}), 1.0);
    const CPath* done = Path_Get(path);
    EXPECT_EQ(done->GetPoint(done->GetNumber() - 1).x, 200.0f);
    EXPECT_EQ(self->m_x, kStart);
    // A factor that sets no limit is refused before the path is touched.
    const int points = done->GetNumber();
    for (double factor : {std::nan(""), HUGE_VAL})
        EXPECT_EQ(Call("mp_potential_path", self, {double(path), 200, kStart, 4, factor, 0}), 0.0);
    EXPECT_EQ(done->GetNumber(), points);
}
