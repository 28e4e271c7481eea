#include "Files/Function/Function_ActionSteps.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Function/Function_Game.h"
#include "Files/Instance/Instance.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Run/CollisionQueries.h"

namespace
{
// The goal of a step action: with the relative flag set, self's position is added.
void ReadGoal(const CInstance* self, RValue* args, float* x, float* y)
{
    *x = TKGF(args, 0);
    *y = TKGF(args, 1);
    if (!Action_GetRelative()) return;
    *x += self->m_x;
    *y += self->m_y;
}

// action_linear_step(x, y, speed, check all)
void F_ActionLinearStep(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self == nullptr) return;
    float x = 0, y = 0;
    ReadGoal(self, args, &x, &y);
    Motion_LinearStep(self, TARGET_ALL, TKGB(args, 3), x, y, TKGF(args, 2));
}

// action_potential_step(x, y, speed, avoid all): the fourth argument counts as an integer, above 0 for all.
void F_ActionPotentialStep(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self == nullptr) return;
    float x = 0, y = 0;
    ReadGoal(self, args, &x, &y);
    Motion_PotentialStep(self, TARGET_ALL, TKGI32(args, 3) > 0, x, y, TKGF(args, 2));
}

// action_if_number(object, number, operation): 1 fewer than, 2 more than, any other exactly. Self and other are not
// resolved here.
void F_ActionIfNumber(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const double count = Command_InstanceNumber(TKGI32(args, 0));
    const double number = TKGR(args, 1);
    const int operation = TKGI32(args, 2);
    const bool holds = operation == 1 ? count < number : operation == 2 ? count > number : count == number;
    Game_SetReal(result, holds ? 1.0 : 0.0);
}

void F_ActionSetRelative(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Action_SetRelative(TKGB(args, 0) ? 1 : 0);
}

const SGameBuiltin kStepActions[] = {
    {"action_linear_step", F_ActionLinearStep, 4, false},
    {"action_potential_step", F_ActionPotentialStep, 4, false},
    {"action_if_number", F_ActionIfNumber, 3, false},
    {"action_set_relative", F_ActionSetRelative, 1, false},
};
} // namespace

void Action_RegisterStepActions()
{
    Game_RegisterTable(kStepActions);
}
