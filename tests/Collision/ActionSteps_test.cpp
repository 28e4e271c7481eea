// The step and count actions: the relative flag moves the goal by self's position, avoid-all above 0 makes every
// instance an obstacle, and action_if_number compares the live count of an object.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Code/CodeExecute.h"
#include "Files/Function/Function_Action.h"

namespace
{
class ActionSteps : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("action_potential_step", &id)) InitActionFunctions();
    }
    void TearDown() override
    {
        Action_SetRelative(0);
        GameBuiltinsTest::TearDown();
    }
};
} // namespace

TEST_F(ActionSteps, RelativeGoalAndObstacles)
{
    const int mover = MakeObject(m_sprite);
    CInstance* self = Add(mover, 100, 100);
    Add(mover, 130, 100); // not solid: an obstacle only when avoiding all
    Call("action_potential_step", self, {200, 100, 4, 0});
    EXPECT_FLOAT_EQ(self->m_x, 104.0f);
    EXPECT_FLOAT_EQ(self->m_y, 100.0f);

    // Avoiding all, the look-ahead of 12 pixels meets the other instance straight ahead: the step turns off the line.
    Call("action_potential_step", self, {200, 100, 4, 1});
    EXPECT_NE(self->m_y, 100.0f);

    // Relative: the goal (0, -10) from self is straight up.
    self->SetPosition(300, 300);
    Call("action_set_relative", nullptr, {1});
    Call("action_linear_step", self, {0, -10, 4, 0});
    EXPECT_FLOAT_EQ(self->m_x, 300.0f);
    EXPECT_FLOAT_EQ(self->m_y, 296.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 90.0f);
    Call("action_set_relative", nullptr, {0});
    Call("action_linear_step", self, {300, 400, 4, 0});
    EXPECT_FLOAT_EQ(self->m_y, 300.0f);
}

TEST_F(ActionSteps, IfNumber)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Add(object, 0, 0);
    Add(object, 50, 0)->m_marked = true;
    const double o = object;
    EXPECT_EQ(Call("action_if_number", self, {o, 0, 2}), 1.0); // more than 0
    EXPECT_EQ(Call("action_if_number", self, {o, 1, 2}), 0.0);
    EXPECT_EQ(Call("action_if_number", self, {o, 2, 1}), 1.0);           // fewer than 2
    EXPECT_EQ(Call("action_if_number", self, {o, 1, 0}), 1.0);           // exactly 1
    EXPECT_EQ(Call("action_if_number", self, {TARGET_SELF, 1, 0}), 0.0); // self is not resolved
}
