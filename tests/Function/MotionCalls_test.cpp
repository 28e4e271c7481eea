// The motion built-ins a step event calls on its instance: moving towards a point at a speed, and the three bounce
// forms (against solid instances, the same under its older name, or against all of them, the advanced bounce when
// the argument says so).
#include "Collision/GameBuiltinsFixture.h"

#include <cmath>
#include <string>

namespace
{
class MotionCalls : public GameBuiltinsTest
{
};
} // namespace

TEST_F(MotionCalls, MoveTowardsAPointSetsTheSpeedAlongTheLineToIt)
{
    const struct
    {
        double x, y, speed;
        float hspeed, vspeed;
    } cases[] = {
        {30, 40, 10, 6, 8},      // a 3-4-5 line down and right
        {-40, 30, 5, -4, 3},     // to the left and down
        {10, 10, 0, 0, 0},       // no speed: standing
        {0, -20, 2.5f, 0, -2.5}, // straight up
    };
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Call("move_towards_point", self, {c.x, c.y, c.speed});
        EXPECT_NEAR(self->m_hspeed, c.hspeed, 1e-5);
        EXPECT_NEAR(self->m_vspeed, c.vspeed, 1e-5);
        EXPECT_FLOAT_EQ(self->m_speed, static_cast<float>(c.speed));
        EXPECT_FLOAT_EQ(self->m_x, 0.0f) << "the instance itself does not move yet";
    }
    Call("move_towards_point", nullptr, {1, 1, 1});
}

// A block ahead that is not solid turns the mover of move_bounce_all alone; a solid one turns every form.
TEST_F(MotionCalls, BounceFormsTurnOffTheirKindsOfInstances)
{
    const struct
    {
        const char* name;
        bool solidWall;
        float hspeed;
    } cases[] = {
        {"move_bounce", false, 4}, {"move_bounce_solid", false, 4}, {"move_bounce_all", false, -4},
        {"move_bounce", true, -4}, {"move_bounce_solid", true, -4}, {"move_bounce_all", true, -4},
    };
    const int plainWall = MakeObject(m_sprite, false);
    const int solidWall = MakeObject(m_sprite, true);
    const int mover = MakeObject(m_sprite);
    float y = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.solidWall ? " solid" : " not solid"));
        // Each pair on a row of its own, far from the others.
        Add(c.solidWall ? solidWall : plainWall, 32, y);
        CInstance* self = Add(mover, 14, y);
        self->SetHSpeed(4);
        Call(c.name, self, {0});
        EXPECT_FLOAT_EQ(self->m_hspeed, c.hspeed);
        EXPECT_FLOAT_EQ(self->m_vspeed, 0.0f);
        y += 64;
    }
}

// With its argument true the bounce is the advanced one, which turns to a whole ten degrees; the simple one turns the
// blocked axis alone.
TEST_F(MotionCalls, TheArgumentAsksForTheAdvancedBounce)
{
    Add(MakeObject(m_sprite, true), 32, 0);
    CInstance* self = Add(MakeObject(m_sprite), 12, 0);
    self->SetHSpeed(8);
    self->SetVSpeed(-1);
    Call("move_bounce_solid", self, {1});
    EXPECT_LT(self->m_hspeed, 0.0f) << self->m_direction;
    EXPECT_FLOAT_EQ(std::fmod(self->m_direction, 10.0f), 0.0f) << self->m_direction;
    self->SetHSpeed(8);
    self->SetVSpeed(-1);
    Call("move_bounce_solid", self, {0});
    EXPECT_FLOAT_EQ(self->m_hspeed, -8.0f);
    EXPECT_FLOAT_EQ(self->m_vspeed, -1.0f);
    Call("move_bounce_all", nullptr, {1});
}
