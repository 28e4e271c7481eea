// The linear and potential planners through the mp_* built-ins: goals on the spot, blocked goals, turning round an
// obstacle, the settings' floor of 1, path recording and the path check.
#include "Collision/GameBuiltinsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Path/Path.h"
#include "Path/PathFixture.h"

#include <cmath>

namespace
{
class MotionPlanning : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        m_mover = MakeObject(m_sprite);
        m_wall = MakeObject(m_sprite, true);
    }
    void TearDown() override
    {
        Call("mp_potential_settings", nullptr, {30, 10, 3, 1});
        Path_FreeAll();
        GameBuiltinsTest::TearDown();
    }

    int m_mover = -1, m_wall = -1;
};
} // namespace

TEST_F(MotionPlanning, StepsOnAndNearTheGoal)
{
    CInstance* self = Add(m_mover, 100, 100);
    self->SetDirection(45);
    for (const char* step : {"mp_linear_step", "mp_potential_step"})
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(Call(step, self, {100, 100, 4, 0}), 1.0);
        EXPECT_FLOAT_EQ(self->m_x, 100.0f);
        EXPECT_FLOAT_EQ(self->m_direction, 45.0f);
    }
    // A goal within one step but occupied: reached, and no move.
    Add(m_wall, 117, 100);
    for (const char* step : {"mp_linear_step", "mp_potential_step"})
        EXPECT_EQ(Call(step, self, {103, 100, 4, 0}), 1.0) << step;
    EXPECT_FLOAT_EQ(self->m_x, 100.0f);
    // Free goal within a step: moved onto it.
    EXPECT_EQ(Call("mp_linear_step", self, {100, 97, 4, 0}), 1.0);
    EXPECT_FLOAT_EQ(self->m_y, 97.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 90.0f);
}

TEST_F(MotionPlanning, LinearStepStopsAtTheObstacle)
{
    CInstance* self = Add(m_mover, 100, 100);
    Add(m_wall, 120, 100);
    EXPECT_EQ(Call("mp_linear_step", self, {0, 100, 4, 0}), 0.0); // away from the wall
    EXPECT_FLOAT_EQ(self->m_x, 96.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 180.0f);
    self->SetPosition(104, 100);
    EXPECT_EQ(Call("mp_linear_step", self, {300, 100, 4, 0}), 0.0); // into it
    EXPECT_FLOAT_EQ(self->m_x, 104.0f);
    // The object form treats only that object's instances (other than self) as obstacles, solid or not.
    EXPECT_EQ(Call("mp_linear_step_object", self, {300, 100, 4, static_cast<double>(m_mover)}), 0.0);
    EXPECT_FLOAT_EQ(self->m_x, 108.0f);
}

// A wall straight ahead: the potential step turns by at most the maximum rotation per call and goes round it.
TEST_F(MotionPlanning, PotentialStepTurnsAroundAWall)
{
    CInstance* self = Add(m_mover, 100, 100);
    for (int y = 40; y <= 160; y += 16)
        Add(m_wall, 140, static_cast<float>(y));
    float previous = self->m_direction;
    bool turned = false;
    for (int k = 0; k < 60 && self->m_x < 170; ++k)
    {
        Call("mp_potential_step", self, {300, 100, 4, 0});
        float turn = std::fabs(self->m_direction - previous);
        if (turn > 180) turn = 360 - turn;
        EXPECT_LE(turn, 30.0f + 1e-3f);
        turned = turned || turn > 0;
        previous = self->m_direction;
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(Call("place_free", self, {self->m_x, self->m_y}), 1.0);
}

// Walled in on every side: each call turns on the spot by the maximum rotation, raised to at least 1.
TEST_F(MotionPlanning, RotateOnTheSpotWithTheSettingsFloor)
{
    CInstance* self = Add(m_mover, 100, 100);
    for (int dx = -16; dx <= 16; dx += 16)
        for (int dy = -16; dy <= 16; dy += 16)
            if (dx != 0 || dy != 0) Add(m_wall, static_cast<float>(100 + dx), static_cast<float>(100 + dy));
    self->SetDirection(10);
    Call("mp_potential_step", self, {300, 100, 4, 0});
    EXPECT_FLOAT_EQ(self->m_direction, 40.0f);
    Call("mp_potential_settings", nullptr, {0, -5, 0, 1});
    Call("mp_potential_step", self, {300, 100, 4, 0});
    EXPECT_FLOAT_EQ(self->m_direction, 41.0f);
    Call("mp_potential_settings", nullptr, {0, 0, 0, 0});
    Call("mp_potential_step", self, {300, 100, 4, 0});
    EXPECT_FLOAT_EQ(self->m_direction, 41.0f);
    EXPECT_FLOAT_EQ(self->m_x, 100.0f);
}

TEST_F(MotionPlanning, PathsRecordTheWalkAndPutTheInstanceBack)
{
    ASSERT_TRUE(LoadPaths({StraightPath("pth", {{0, 0, 100}, {5, 5, 100}}, true)}));
    CPath* path = Path_Get(0);
    CInstance* self = Add(m_mover, 100, 100);
    self->SetDirection(33);
    EXPECT_EQ(Call("mp_linear_path", self, {0, 110, 100, 4, 0}), 1.0);
    ASSERT_EQ(path->GetNumber(), 4); // 100, 104, 108, then the goal
    EXPECT_FLOAT_EQ(path->GetLength(), 10.0f);
    EXPECT_FALSE(path->GetClosed());
    EXPECT_FLOAT_EQ(self->m_x, 100.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 33.0f);

    // The first step blocked: one point and false.
    CInstance* wall = Add(m_wall, 110, 100);
    EXPECT_EQ(Call("mp_linear_path", self, {0, 200, 100, 4, 0}), 0.0);
    EXPECT_EQ(path->GetNumber(), 1);
    wall->m_marked = true;

    EXPECT_EQ(Call("mp_potential_path", self, {0, 100, 40, 4, 2, 0}), 1.0);
    EXPECT_FLOAT_EQ(self->m_y, 100.0f);
    EXPECT_GE(path->GetNumber(), 2);
    // A factor below 1 fails before touching the path.
    const int points = path->GetNumber();
    EXPECT_EQ(Call("mp_potential_path", self, {0, 100, 0, 4, 0.5, 0}), 0.0);
    EXPECT_EQ(path->GetNumber(), points);
}

TEST_F(MotionPlanning, MissingPathIsReported)
{
    ErrorCapture errors;
    CInstance* self = Add(m_mover, 100, 100);
    EXPECT_EQ(Call("mp_linear_path", self, {7, 110, 100, 4, 0}), -999);
    EXPECT_TRUE(errors.Contains("Trying to assign to a non-existing path."));
    errors.Clear();
    EXPECT_EQ(Call("mp_grid_path", self, {0, 7, 0, 0, 10, 10, 1}), -999);
    EXPECT_TRUE(errors.Contains("Trying to assign to a non-existing path."));
}

// A goal that is not a number gives no direction to try: the step ends (turning on the spot) instead of looping.
TEST_F(MotionPlanning, NotANumberGoalEndsTheStep)
{
    CInstance* self = Add(m_mover, 100, 100);
    self->SetDirection(0);
    EXPECT_EQ(Call("mp_potential_step", self, {std::nan(""), 100, 4, 0}), 0.0);
    EXPECT_FLOAT_EQ(self->m_x, 100.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 30.0f);
}

// Facing a free goal off the instance's row (above, below, to either side): one step straight towards it.
TEST_F(MotionPlanning, PotentialStepHeadsForAGoalOffItsRow)
{
    struct SCase
    {
        float goalX, goalY, direction;
    };
    const SCase cases[] = {{200, 200, 315}, {100, 20, 90}, {40, 160, 225}, {160, 40, 45}, {100, 180, 270}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.goalX << "," << c.goalY);
        CInstance* self = Add(m_mover, 100, 100);
        self->SetDirection(c.direction);
        EXPECT_EQ(Call("mp_potential_step", self, {c.goalX, c.goalY, 4, 0}), 0.0);
        const float r = c.direction * 0.017453292f;
        EXPECT_NEAR(self->m_x, 100.0f + 4.0f * std::cos(r), 1e-3f);
        EXPECT_NEAR(self->m_y, 100.0f - 4.0f * std::sin(r), 1e-3f);
        EXPECT_NEAR(self->m_direction, c.direction, 1e-3f);
    }
}
