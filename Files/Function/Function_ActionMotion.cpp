// The motion, path, planned-step and sprite actions of the calling instance; each does nothing without one.
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Game.h"
#include "Files/Instance/Instance.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/MoveCommands.h"
#include "Files/Support/Random.h"

#include <cstring>

namespace
{
constexpr int kMoveDirectionsLength = 9;
constexpr int kCentre = 4;
// action_move's search tries one attempt fewer than move_random.
constexpr int kMoveRandomAttempts = 99;

// The directions of action_move's nine positions, laid out like the keys of a number pad (the centre stops).
constexpr float kPadDirections[kMoveDirectionsLength] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

float RelativeTo(float value, float current)
{
    return static_cast<float>(Action_Relative(value, current));
}

// The goal of a planned step: with the relative flag set, self's position is added.
void StepGoal(const CInstance* self, RValue* args, float* x, float* y)
{
    *x = Action_X(self, TKGF(args, 0));
    *y = Action_Y(self, TKGF(args, 1));
}
} // namespace

// action_move(directions, speed): a random one of the directions marked '1' among nine positions.
TK_BUILTIN(F_ActionMove)
{
    if (self == nullptr) return;
    const char* directions = TKGS(args, 0);
    if (directions == nullptr || std::strlen(directions) != kMoveDirectionsLength)
    {
        Error_ReportWithContext("Wrong argument to action_move().", false);
        return;
    }
    if (std::strchr(directions, '1') == nullptr) return;
    self->SetSpeed(RelativeTo(TKGF(args, 1), self->m_speed));
    int position = 0;
    do
        position = Random_Int(kMoveDirectionsLength);
    while (directions[position] != '1');
    self->SetDirection(kPadDirections[position]);
    if (position == kCentre) self->SetSpeed(0.0f);
}

// action_set_motion(direction, speed): added to the motion when relative, else replacing it.
TK_BUILTIN(F_ActionSetMotion)
{
    if (self == nullptr) return;
    const float direction = TKGF(args, 0), speed = TKGF(args, 1);
    if (Action_GetRelative())
    {
        self->AddMotion(direction, speed);
        return;
    }
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

TK_BUILTIN(F_ActionSetHSpeed)
{
    if (self != nullptr) self->SetHSpeed(RelativeTo(TKGF(args, 0), self->m_hspeed));
}

TK_BUILTIN(F_ActionSetVSpeed)
{
    if (self != nullptr) self->SetVSpeed(RelativeTo(TKGF(args, 0), self->m_vspeed));
}

// action_set_gravity(direction, gravity): both fields written directly; the direction is not wrapped.
TK_BUILTIN(F_ActionSetGravity)
{
    if (self == nullptr) return;
    self->m_gravityDirection = RelativeTo(TKGF(args, 0), self->m_gravityDirection);
    self->m_gravity = RelativeTo(TKGF(args, 1), self->m_gravity);
}

TK_BUILTIN(F_ActionSetFriction)
{
    if (self != nullptr) self->m_friction = RelativeTo(TKGF(args, 0), self->m_friction);
}

TK_BUILTIN(F_ActionMovePoint)
{
    if (self == nullptr) return;
    Command_MoveTowardsPoint(self, Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)), TKGF(args, 2));
}

TK_BUILTIN(F_ActionMoveTo)
{
    if (self != nullptr) self->SetPosition(Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)));
}

TK_BUILTIN(F_ActionMoveStart)
{
    if (self != nullptr) self->SetPosition(self->m_xstart, self->m_ystart);
}

TK_BUILTIN(F_ActionMoveRandom)
{
    if (self != nullptr) Game_MoveRandom(self, TKGI32(args, 0), TKGI32(args, 1), kMoveRandomAttempts);
}

TK_BUILTIN(F_ActionSnap)
{
    if (self != nullptr) Command_MoveSnap(self, TKGF(args, 0), TKGF(args, 1));
}

// action_wrap(direction): 0 horizontal, 1 vertical, 2 both, any other value neither.
TK_BUILTIN(F_ActionWrap)
{
    if (self == nullptr) return;
    const int direction = TKGI32(args, 0);
    Command_Wrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}

TK_BUILTIN(F_ActionReverseXDir)
{
    if (self != nullptr) self->SetHSpeed(-self->m_hspeed);
}

TK_BUILTIN(F_ActionReverseYDir)
{
    if (self != nullptr) self->SetVSpeed(-self->m_vspeed);
}

// action_move_contact(direction, maximum, against all)
TK_BUILTIN(F_ActionMoveContact)
{
    if (self != nullptr) Command_MoveContact(self, TKGB(args, 2), TKGF(args, 0), TKGF(args, 1));
}

// action_bounce(precise, against all)
TK_BUILTIN(F_ActionBounce)
{
    if (self != nullptr) Command_MoveBounce(self, TKGB(args, 0), TKGB(args, 1));
}

// action_path(path, speed, end action, absolute), as path_start.
TK_BUILTIN(F_ActionPath)
{
    if (self != nullptr) self->StartPath(TKGI32(args, 0), TKGF(args, 1), TKGI32(args, 2), !TKGB(args, 3), 1.0f, 0.0f);
}

TK_BUILTIN(F_ActionPathEnd)
{
    if (self != nullptr) self->StartPath(-1, 0.0f, 0, false, 1.0f, 0.0f);
}

TK_BUILTIN(F_ActionPathPosition)
{
    if (self != nullptr) self->SetPathPosition(RelativeTo(TKGF(args, 0), self->m_pathPosition));
}

TK_BUILTIN(F_ActionPathSpeed)
{
    if (self != nullptr) self->SetPathSpeed(RelativeTo(TKGF(args, 0), self->m_pathSpeed));
}

// action_linear_step(x, y, speed, check all)
TK_BUILTIN(F_ActionLinearStep)
{
    if (self == nullptr) return;
    float x = 0, y = 0;
    StepGoal(self, args, &x, &y);
    Motion_LinearStep(self, TARGET_ALL, TKGB(args, 3), x, y, TKGF(args, 2));
}

// action_potential_step(x, y, speed, avoid all): the fourth argument counts as an integer, above 0 for all.
TK_BUILTIN(F_ActionPotentialStep)
{
    if (self == nullptr) return;
    float x = 0, y = 0;
    StepGoal(self, args, &x, &y);
    Motion_PotentialStep(self, TARGET_ALL, TKGI32(args, 3) > 0, x, y, TKGF(args, 2));
}

// action_set_sprite(sprite, scale): a scale above 0 becomes both image scales.
TK_BUILTIN(F_ActionSetSprite)
{
    if (self == nullptr) return;
    Command_SetSprite(self, TKGI32(args, 0));
    const float scale = TKGF(args, 1);
    if (scale <= 0.0f) return;
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
}

// action_sprite_set(sprite, subimage, speed): a negative subimage keeps the image index.
TK_BUILTIN(F_ActionSpriteSet)
{
    if (self == nullptr) return;
    Command_SetSprite(self, TKGI32(args, 0));
    const int subimage = TKGI32(args, 1);
    if (subimage >= 0) self->m_imageIndex = static_cast<float>(subimage);
    self->m_imageSpeed = TKGF(args, 2);
}

// action_sprite_transform(xscale, yscale, angle, mirror): mirror 1 or 3 flips horizontally, 2 or 3 vertically.
TK_BUILTIN(F_ActionSpriteTransform)
{
    if (self == nullptr) return;
    const int mirror = TKGI32(args, 3);
    const float xscale = TKGF(args, 0), yscale = TKGF(args, 1);
    self->SetImageXScale(mirror == 1 || mirror == 3 ? -xscale : xscale);
    self->SetImageYScale(mirror == 2 || mirror == 3 ? -yscale : yscale);
    self->SetImageAngle(TKGF(args, 2));
}

// action_sprite_color(colour, alpha): written directly.
TK_BUILTIN(F_ActionSpriteColour)
{
    if (self == nullptr) return;
    self->m_imageBlend = TKGI32(args, 0);
    self->m_imageAlpha = TKGF(args, 1);
}
