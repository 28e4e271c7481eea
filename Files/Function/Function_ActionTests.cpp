// The test actions: their results are reals 1 or 0 (action_if gives back its value).
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Base/RValueOperators.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Function/Function_Game.h"
#include "Files/IO/InputState.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Support/Random.h"
#include "Files/Support/Support_DSValues.h"

#include <cmath>

namespace
{
constexpr int kDiceScale = 1000;

void SetBool(RValue& result, bool value)
{
    Game_SetReal(result, value ? 1.0 : 0.0);
}

// action_if_empty(x, y, objects): objects other than 0 test against every instance, else against solid ones. Without
// self every place is empty.
bool PlaceEmpty(CInstance* self, RValue* args)
{
    if (self == nullptr) return true;
    const float x = Action_X(self, TKGF(args, 0)), y = Action_Y(self, TKGF(args, 1));
    return TKGI32(args, 2) != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}
} // namespace

TK_BUILTIN(F_ActionIfEmpty)
{
    SetBool(result, PlaceEmpty(self, args));
}

TK_BUILTIN(F_ActionIfCollision)
{
    SetBool(result, !PlaceEmpty(self, args));
}

// action_if(value): the value itself, whatever its kind.
TK_BUILTIN(F_ActionIf)
{
    if (argc > 0) result = args[0];
}

// action_if_number(object, number, operation): the count of the object's instances; self and other are not resolved
// here, so -1 and -2 count nothing.
TK_BUILTIN(F_ActionIfNumber)
{
    SetBool(result, Action_Compare(Command_InstanceNumber(TKGI32(args, 0)), TKGR(args, 1), TKGI32(args, 2)));
}

// action_if_object(object, x, y): place_meeting at the (relative) place; -1 and -2 stand for self and other.
TK_BUILTIN(F_ActionIfObject)
{
    int target = TKGI32(args, 0);
    if (target == TARGET_SELF && self != nullptr) target = self->m_id;
    if (target == TARGET_OTHER && other != nullptr) target = other->m_id;
    if (self == nullptr || target == TARGET_NOONE) return SetBool(result, false);
    SetBool(result, Command_PlaceMeeting(self, target, Action_X(self, TKGF(args, 1)), Action_Y(self, TKGF(args, 2))));
}

// action_if_dice(sides): true with a chance of 1001 in sides x 1000; always true for one side or fewer.
TK_BUILTIN(F_ActionIfDice)
{
    const double sides = TKGR(args, 0);
    if (!(sides > 1.0)) return SetBool(result, true);
    const int32_t range = static_cast<int32_t>(std::lround(sides * kDiceScale));
    SetBool(result, Random_Int(range) <= kDiceScale);
}

// action_if_mouse(button): 1 to 3 that button of device 0 held or released this frame; any other value no button held.
TK_BUILTIN(F_ActionIfMouse)
{
    const int button = TKGI32(args, 0);
    if (button >= 1 && button <= IO_BUTTON_COUNT)
        return SetBool(result, IO_ButtonDown(button, 0) || IO_ButtonReleased(button, 0));
    bool held = false;
    for (int b = 1; b <= IO_BUTTON_COUNT; ++b)
        held = held || IO_ButtonDown(b, 0);
    SetBool(result, !held);
}

TK_BUILTIN(F_ActionIfAligned)
{
    SetBool(result, false);
    Action_CallBuiltin("place_snapped", result, self, other, 2, args);
}

// action_if_variable(first, second, operation): 1 less, 2 greater, 3 at most, 4 at least, any other equal, compared
// under the math epsilon.
TK_BUILTIN(F_ActionIfVariable)
{
    const int order = RValue_Compare(&args[0], &args[1], g_MathEpsilon);
    switch (TKGI32(args, 2))
    {
        case 1:
            return SetBool(result, order < 0);
        case 2:
            return SetBool(result, order > 0);
        case 3:
            return SetBool(result, order <= 0);
        case 4:
            return SetBool(result, order >= 0);
        default:
            return SetBool(result, order == 0);
    }
}
