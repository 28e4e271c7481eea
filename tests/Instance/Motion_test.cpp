// Instance motion: direction and speed kept equal to hspeed and vspeed both ways, friction and gravity, and path
// following with each end action.
#include "Path/PathFixture.h"
#include "tests/Object/ObjectFixture.h"

#include <cmath>

namespace
{
class Motion : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_pInstance = Spawn(-1, 100001, 10, 20);
    }
    void TearDown() override
    {
        Path_FreeAll();
        ObjectModelTest::TearDown();
    }
    CInstance* m_pInstance = nullptr;
};
} // namespace

TEST_F(Motion, DirectionAndSpeedGiveExactAxisSpeeds)
{
    CInstance* i = m_pInstance;
    struct SCase
    {
        float set, direction;
    } wraps[] = {{-90, 270}, {720, 0}, {360, 0}, {450, 90}, {-720.5f, 359.5f}};
    for (const SCase& c : wraps)
    {
        i->SetDirection(c.set);
        EXPECT_FLOAT_EQ(i->m_direction, c.direction) << c.set;
    }
    // A huge angle is wrapped without taking forever.
    i->SetDirection(1e30f);
    EXPECT_GE(i->m_direction, 0.0f);
    EXPECT_LT(i->m_direction, 360.0f);

    i->SetDirection(90);
    i->m_bboxDirty = false;
    i->SetSpeed(4);
    EXPECT_EQ(i->m_hspeed, 0.0f); // snapped, not a tiny remainder of cos 90
    EXPECT_EQ(i->m_vspeed, -4.0f);
    EXPECT_TRUE(i->m_bboxDirty);
    i->SetDirection(180);
    EXPECT_EQ(i->m_hspeed, -4.0f);
    EXPECT_EQ(i->m_vspeed, 0.0f);
    i->SetDirection(45);
    EXPECT_FLOAT_EQ(i->m_hspeed, 4.0f * std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(i->m_vspeed, -4.0f * std::sqrt(0.5f));
    // An unchanged speed changes nothing.
    i->m_bboxDirty = false;
    i->SetSpeed(4);
    EXPECT_FALSE(i->m_bboxDirty);
}

TEST_F(Motion, AxisSpeedsGiveDirectionAndSpeed)
{
    CInstance* i = m_pInstance;
    struct SCase
    {
        float h, v, direction, speed;
    } cases[] = {{0, 0, 0, 0},           {0, 2, 270, 2},       {0, -2, 90, 2},         {-1, 0, 180, 1},
                 {3, -4, 53.130104f, 5}, {3, 4, 306.8699f, 5}, {1, -1, 45, 1.4142135f}};
    for (const SCase& c : cases)
    {
        i->m_hspeed = i->m_vspeed = 0;
        i->SetHSpeed(c.h);
        i->SetVSpeed(c.v);
        EXPECT_NEAR(i->m_direction, c.direction, 1e-4) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(i->m_speed, c.speed) << c.h << "," << c.v;
    }
    i->SetHSpeed(0);
    i->SetVSpeed(0);
    // The added vector itself is not snapped; the direction and speed taken from it are.
    i->AddMotion(90, 3);
    EXPECT_NEAR(i->m_hspeed, 0.0f, 1e-6);
    EXPECT_EQ(i->m_vspeed, -3.0f);
    EXPECT_EQ(i->m_direction, 90.0f);
    EXPECT_EQ(i->m_speed, 3.0f);
    i->AddMotion(0, 4);
    EXPECT_FLOAT_EQ(i->m_speed, 5.0f);
}

TEST_F(Motion, FrictionSlowsAndStopsGravityPulls)
{
    CInstance* i = m_pInstance;
    struct SCase
    {
        float speed, friction, after;
    } cases[] = {{0.5f, 1, 0}, {0, 1, 0}, {3, 1, 2}, {-3, 1, -2}, {-0.5f, 1, 0}, {3, 0, 3}};
    for (const SCase& c : cases)
    {
        i->SetDirection(0);
        i->m_speed = 0;
        i->SetSpeed(c.speed);
        i->m_friction = c.friction;
        i->ApplyFrictionAndGravity();
        EXPECT_FLOAT_EQ(i->m_speed, c.after) << c.speed << " - " << c.friction;
        EXPECT_FLOAT_EQ(i->m_hspeed, c.after) << c.speed << " - " << c.friction;
        EXPECT_EQ(i->m_vspeed, 0.0f);
    }

    i->m_friction = 0;
    i->SetSpeed(0);
    i->m_gravity = 0.5f;
    i->ApplyFrictionAndGravity();
    i->ApplyFrictionAndGravity();
    EXPECT_NEAR(i->m_hspeed, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(i->m_vspeed, 1.0f); // gravity direction 270 pulls down
    EXPECT_EQ(i->m_direction, 270.0f);
    EXPECT_FLOAT_EQ(i->m_speed, 1.0f);
}

// A 100-pixel straight path to the right; every end action, forwards and backwards.
TEST_F(Motion, PathEndActions)
{
    ASSERT_TRUE(LoadPaths({StraightPath("line", {{0, 0, 100}, {100, 0, 100}})}));
    CInstance* i = m_pInstance;
    struct SCase
    {
        float speed;
        int endAction;
        int steps;       // advances; the last one reaches the end
        float position;  // after the last advance
        int pathIndex;   // after the last advance
        float x;         // after the last advance
        float pathSpeed; // after the last advance
        float originX;   // after the last advance
    } cases[] = {
        {25, 0, 4, 1, -1, 110, 25, 10},    {-25, 0, 4, 0, -1, 10, -25, 10},   {40, 1, 3, 0.2f, 0, 30, 40, 10},
        {-40, 1, 3, 0.8f, 0, 90, -40, 10}, {60, 2, 2, 0.2f, 0, 130, 60, 110}, {-60, 2, 2, 0.8f, 0, -10, -60, -90},
        {60, 3, 2, 0.8f, 0, 90, -60, 10},  {-60, 3, 2, 0.2f, 0, 30, 60, 10},  {60, 9, 2, 1, -1, 110, 60, 10},
    };
    for (const SCase& c : cases)
    {
        i->SetPosition(10, 20);
        i->StartPath(0, c.speed, c.endAction, true, 1, 0);
        ASSERT_EQ(i->m_pathIndex, 0);
        EXPECT_FLOAT_EQ(i->m_pathPositionPrevious, c.speed < 0 ? 1.0f : 0.0f);
        for (int step = 1; step <= c.steps; ++step)
            EXPECT_EQ(i->AdvancePath(), step == c.steps) << c.speed << "/" << c.endAction << " step " << step;
        EXPECT_NEAR(i->m_pathPosition, c.position, 1e-5) << c.speed << "/" << c.endAction;
        EXPECT_EQ(i->m_pathIndex, c.pathIndex) << c.speed << "/" << c.endAction;
        EXPECT_NEAR(i->m_x, c.x, 1e-3) << c.speed << "/" << c.endAction;
        EXPECT_EQ(i->m_y, 20.0f);
        EXPECT_EQ(i->m_pathSpeed, c.pathSpeed) << c.speed << "/" << c.endAction;
        EXPECT_EQ(i->m_pathOriginX, c.originX) << c.speed << "/" << c.endAction;
        // The path, not the motion vector, moves the instance.
        EXPECT_EQ(i->m_speed, 0.0f);
        EXPECT_EQ(i->m_hspeed, 0.0f);
    }
    // Off the path nothing moves.
    i->m_pathIndex = -1;
    EXPECT_FALSE(i->AdvancePath());
}

TEST_F(Motion, PathStartPlacementScaleAndOrientation)
{
    SGDPath dot = StraightPath("dot", {{5, 5, 100}});
    SGDPath slow = StraightPath("slow", {{50, 60, 50}, {150, 60, 50}});
    ASSERT_TRUE(LoadPaths({StraightPath("line", {{0, 0, 100}, {100, 0, 100}}), dot, slow}));
    CInstance* i = m_pInstance;

    // Absolute: the instance is put on the path's start (its end for a negative speed).
    i->StartPath(2, -10, 0, false, 1, 0);
    EXPECT_EQ(i->m_x, 150.0f);
    EXPECT_EQ(i->m_y, 60.0f);
    EXPECT_EQ(i->m_pathOriginX, 50.0f);
    // The speed factor of 50 percent halves the progress.
    i->AdvancePath();
    EXPECT_FLOAT_EQ(i->m_pathPosition, 0.95f);
    EXPECT_FLOAT_EQ(i->m_x, 145.0f);

    // Relative, scaled by 2 and turned by 90 degrees counter-clockwise: the path now leads up.
    i->SetPosition(10, 20);
    i->StartPath(0, 25, 0, true, 2, 90);
    i->AdvancePath();
    EXPECT_NEAR(i->m_x, 10.0f, 1e-4);
    // The position advances by an eighth (the speed over the scaled length): 12.5 path pixels, 25 room pixels.
    EXPECT_NEAR(i->m_y, 20.0f - 25.0f, 1e-4);
    EXPECT_NEAR(i->m_direction, 90.0f, 1e-3); // the direction keeps this step's movement

    // A negative scale leaves the speed and positions set but no path.
    i->StartPath(0, -3, 0, true, -1, 0);
    EXPECT_EQ(i->m_pathIndex, -1);
    EXPECT_EQ(i->m_pathSpeed, -3.0f);
    EXPECT_EQ(i->m_pathPosition, 1.0f);
    // A path of no length, a missing path and a negative index.
    i->StartPath(1, 5, 0, true, 1, 0);
    EXPECT_EQ(i->m_pathIndex, -1);
    i->StartPath(7, 5, 0, true, 1, 0);
    EXPECT_EQ(i->m_pathIndex, -1);
    i->StartPath(-3, 5, 0, true, 1, 0);
    EXPECT_EQ(i->m_pathIndex, -3);
    EXPECT_FALSE(i->AdvancePath());
}
