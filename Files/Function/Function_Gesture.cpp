/*
 * Lets scripts read and change the gesture settings by name. The settings sit in one global
 * object, and each setter writes one field of it while the matching getter reads the same field
 * back. Times pass through a conversion, since callers use seconds and the object holds whole
 * microseconds; the other values are stored as read. Two macros generate most of the handler
 * pairs, and InitGestureFunctions then binds the handlers to their names.
 */
#include "Files/Function/Function_Gesture.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/IO/GestureSettings.h"

// Shared by the handlers below without a lock or a change notice; a new value simply replaces the
// old one.
SGestureSettings g_GestureSettings;

namespace
{

// Factor from seconds to microseconds; the time getters undo it with 0.000001, so the two must
// change together.
constexpr double kMicroseconds = 1000000.0;

// Overwrites the result without releasing what it held, so it expects a result that owns no string
// or array.
void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// Converts argument 0 from seconds, cutting the fraction towards zero: 0.25 becomes 250000, and
// half a microsecond becomes 0. The product must fit in 64 bits, as the language does not define
// the conversion otherwise.
int64_t Microseconds(RValue* args)
{
    return static_cast<int64_t>(TKGR(args, 0) * kMicroseconds);
}

// One setter and one getter per setting; the setters leave the result untouched and check no range.
#define TK_GESTURE_TIME(Name, field)                                                                                   \
    TK_BUILTIN(F_Gesture##Name)                                                                                        \
    {                                                                                                                  \
        g_GestureSettings.field = Microseconds(args);                                                                  \
    }                                                                                                                  \
    TK_BUILTIN(F_GestureGet##Name)                                                                                     \
    {                                                                                                                  \
        SetReal(result, static_cast<double>(g_GestureSettings.field) * 0.000001);                                      \
    }
// The pair for values kept without scaling. They pass through single precision, so 0.1 reads back
// as about 0.100000001.
#define TK_GESTURE_FLOAT(Name, field)                                                                                  \
    TK_BUILTIN(F_Gesture##Name)                                                                                        \
    {                                                                                                                  \
        g_GestureSettings.field = TKGF(args, 0);                                                                       \
    }                                                                                                                  \
    TK_BUILTIN(F_GestureGet##Name)                                                                                     \
    {                                                                                                                  \
        SetReal(result, g_GestureSettings.field);                                                                      \
    }

// Each line defines two handlers: DragTime yields F_GestureDragTime and F_GestureGetDragTime. A
// field holding microseconds has to use the TIME form, or its setter would store plain seconds in
// it.
TK_GESTURE_TIME(DragTime, dragTime)
TK_GESTURE_FLOAT(DragDistance, dragDistance)
TK_GESTURE_FLOAT(FlickSpeed, flickSpeed)
TK_GESTURE_TIME(DoubleTapTime, doubleTapTime)
TK_GESTURE_FLOAT(DoubleTapDistance, doubleTapDistance)
TK_GESTURE_FLOAT(PinchDistance, pinchDistance)
TK_GESTURE_FLOAT(PinchAngleTowards, pinchAngleTowards)
TK_GESTURE_FLOAT(PinchAngleAway, pinchAngleAway)
TK_GESTURE_TIME(RotateTime, rotateTime)
TK_GESTURE_FLOAT(RotateAngle, rotateAngle)

#undef TK_GESTURE_TIME
#undef TK_GESTURE_FLOAT

TK_BUILTIN(F_GestureTapCount)
{
    // Despite the name this is an on/off switch, not a number of taps.
    g_GestureSettings.tapCount = TKGB(args, 0);
}

// Gives back 1 or 0, so a setter call with 5 cannot be read back as 5.
TK_BUILTIN(F_GestureGetTapCount)
{
    SetReal(result, g_GestureSettings.tapCount ? 1 : 0);
}

} // namespace

// Setters take one argument and getters none. A new setting needs a macro line above and two rows
// here; without its row a handler cannot be reached, since it is local to this file.
void InitGestureFunctions()
{
    const SBuiltinEntry rows[] = {
        {"gesture_drag_time", F_GestureDragTime, 1, false},
        {"gesture_drag_distance", F_GestureDragDistance, 1, false},
        {"gesture_flick_speed", F_GestureFlickSpeed, 1, false},
        {"gesture_double_tap_time", F_GestureDoubleTapTime, 1, false},
        {"gesture_double_tap_distance", F_GestureDoubleTapDistance, 1, false},
        {"gesture_pinch_distance", F_GesturePinchDistance, 1, false},
        {"gesture_pinch_angle_towards", F_GesturePinchAngleTowards, 1, false},
        {"gesture_pinch_angle_away", F_GesturePinchAngleAway, 1, false},
        {"gesture_rotate_time", F_GestureRotateTime, 1, false},
        {"gesture_rotate_angle", F_GestureRotateAngle, 1, false},
        {"gesture_tap_count", F_GestureTapCount, 1, false},
        {"gesture_get_drag_time", F_GestureGetDragTime, 0, false},
        {"gesture_get_drag_distance", F_GestureGetDragDistance, 0, false},
        {"gesture_get_flick_speed", F_GestureGetFlickSpeed, 0, false},
        {"gesture_get_double_tap_time", F_GestureGetDoubleTapTime, 0, false},
        {"gesture_get_double_tap_distance", F_GestureGetDoubleTapDistance, 0, false},
        {"gesture_get_pinch_distance", F_GestureGetPinchDistance, 0, false},
        {"gesture_get_pinch_angle_towards", F_GestureGetPinchAngleTowards, 0, false},
        {"gesture_get_pinch_angle_away", F_GestureGetPinchAngleAway, 0, false},
        {"gesture_get_rotate_time", F_GestureGetRotateTime, 0, false},
        {"gesture_get_rotate_angle", F_GestureGetRotateAngle, 0, false},
        {"gesture_get_tap_count", F_GestureGetTapCount, 0, false},
    };
    Builtin_RegisterTable(rows);
}
