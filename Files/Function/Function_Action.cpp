/*
 * Ties the drag-and-drop action family together: one table maps each action name to its routine,
 * argument count and flag, and a start-up call registers that table. The routines themselves live
 * in the theme files and call back here for the shared steps, which are shifting a coordinate or
 * quantity by the relative rule, turning a value into display text, comparing two numbers, and
 * passing a call on to a built-in of another family. The relative flag is shared state read afresh
 * on each use, so action_set_relative has to run before the action it is meant to affect. Names
 * that do nothing share two empty routines, so calls to them still resolve and leave the result as
 * it was.
 */
#include "Files/Function/Function_Action.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Type.h"
#include "Files/Instance/Instance.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Font/TextHashes.h"
#include "Files/Support/TextUtil.h"

#include <cstring>

namespace
{
// Actions that the visual programming still offers but that do nothing: they set no result.
TK_BUILTIN(F_ActionIgnored) {}

// The CD actions: this platform has no CD functions.
TK_BUILTIN(F_ActionCDIgnored) {}

// The whole family in registration order: name, argument count, registration flag.
const SBuiltinEntry kActionBuiltins[] = {
    {"action_path_old", F_ActionIgnored, 3, false},
    {"action_move", F_ActionMove, 2, false},
    {"action_set_motion", F_ActionSetMotion, 2, false},
    {"action_set_hspeed", F_ActionSetHSpeed, 1, false},
    {"action_set_vspeed", F_ActionSetVSpeed, 1, false},
    {"action_set_gravity", F_ActionSetGravity, 2, false},
    {"action_set_friction", F_ActionSetFriction, 1, false},
    {"action_move_point", F_ActionMovePoint, 3, false},
    {"action_move_to", F_ActionMoveTo, 2, false},
    {"action_move_start", F_ActionMoveStart, 0, false},
    {"action_move_random", F_ActionMoveRandom, 2, false},
    {"action_snap", F_ActionSnap, 2, false},
    {"action_wrap", F_ActionWrap, 1, false},
    {"action_reverse_xdir", F_ActionReverseXDir, 0, false},
    {"action_reverse_ydir", F_ActionReverseYDir, 0, false},
    {"action_move_contact", F_ActionMoveContact, 3, false},
    {"action_bounce", F_ActionBounce, 2, false},
    {"action_path", F_ActionPath, 4, false},
    {"action_path_end", F_ActionPathEnd, 0, false},
    {"action_path_position", F_ActionPathPosition, 1, false},
    {"action_path_speed", F_ActionPathSpeed, 1, false},
    {"action_linear_step", F_ActionLinearStep, 4, false},
    {"action_potential_step", F_ActionPotentialStep, 4, false},
    {"action_kill_object", F_ActionKillObject, 0, false},
    {"action_create_object", F_ActionCreateObject, 3, false},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5, false},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6, false},
    {"action_change_object", F_ActionChangeObject, 2, false},
    {"action_kill_position", F_ActionKillPosition, 2, false},
    {"action_set_sprite", F_ActionSetSprite, 2, false},
    {"action_sprite_set", F_ActionSpriteSet, 3, false},
    {"action_sprite_transform", F_ActionSpriteTransform, 4, true},
    {"action_sprite_color", F_ActionSpriteColour, 2, true},
    {"action_sprite_colour", F_ActionSpriteColour, 2, true},
    {"action_sound", F_ActionSound, 2, false},
    {"action_end_sound", F_ActionEndSound, 1, false},
    {"action_if_sound", F_ActionIfSound, 1, false},
    {"action_previous_room", F_ActionPreviousRoom, 0, false},
    {"action_next_room", F_ActionNextRoom, 0, false},
    {"action_current_room", F_ActionCurrentRoom, 0, false},
    {"action_another_room", F_ActionAnotherRoom, 1, false},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0, false},
    {"action_if_next_room", F_ActionIfNextRoom, 0, false},
    {"action_end_game", F_ActionEndGame, 0, false},
    {"action_restart_game", F_ActionRestartGame, 0, false},
    {"action_save_game", F_ActionSaveGame, 1, false},
    {"action_load_game", F_ActionLoadGame, 1, false},
    {"action_set_alarm", F_ActionSetAlarm, 2, false},
    {"action_sleep", F_ActionSleep, 2, false},
    {"action_set_timeline", F_ActionSetTimeline, 2, false},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1, false},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, false},
    {"action_timeline_set", F_ActionTimelineSet, 4, false},
    {"action_timeline_start", F_ActionTimelineStart, 0, false},
    {"action_timeline_pause", F_ActionTimelinePause, 0, false},
    {"action_timeline_stop", F_ActionTimelineStop, 0, false},
    {"action_message", F_ActionMessage, 1, false},
    {"action_if_question", F_ActionIfQuestion, 1, false},
    {"action_show_info", F_ActionShowInfo, 0, false},
    {"action_show_video", F_ActionShowVideo, 3, true},
    {"action_replace_sprite", F_ActionReplaceSprite, 3, true},
    {"action_replace_sound", F_ActionReplaceSound, 2, true},
    {"action_replace_background", F_ActionReplaceBackground, 2, true},
    {"action_if_empty", F_ActionIfEmpty, 3, false},
    {"action_if_collision", F_ActionIfCollision, 3, false},
    {"action_if", F_ActionIf, 1, false},
    {"action_if_number", F_ActionIfNumber, 3, false},
    {"action_if_object", F_ActionIfObject, 3, false},
    {"action_if_dice", F_ActionIfDice, 1, false},
    {"action_if_mouse", F_ActionIfMouse, 1, false},
    {"action_if_aligned", F_ActionIfAligned, 2, false},
    {"action_if_variable", F_ActionIfVariable, 3, false},
    {"action_execute_script", F_ActionExecuteScript, 6, false},
    {"action_inherited", F_ActionInherited, 0, false},
    {"action_set_relative", F_ActionSetRelative, 1, false},
    {"action_draw_font", F_ActionIgnored, 1, false},
    {"action_draw_font_old", F_ActionIgnored, 6, false},
    {"action_fill_color", F_ActionIgnored, 1, false},
    {"action_fill_colour", F_ActionIgnored, 1, false},
    {"action_line_color", F_ActionIgnored, 1, false},
    {"action_line_colour", F_ActionIgnored, 1, false},
    {"action_highscore", F_ActionIgnored, 0, false},
    {"action_set_score", F_ActionSetScore, 1, false},
    {"action_if_score", F_ActionIfScore, 2, false},
    {"action_draw_score", F_ActionDrawScore, 3, false},
    {"action_highscore_show", F_ActionHighscoreShow, 11, false},
    {"action_highscore_clear", F_ActionHighscoreClear, 0, false},
    {"action_set_life", F_ActionSetLife, 1, false},
    {"action_if_life", F_ActionIfLife, 2, false},
    {"action_draw_life", F_ActionDrawLife, 3, false},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3, false},
    {"action_set_health", F_ActionSetHealth, 1, false},
    {"action_if_health", F_ActionIfHealth, 2, false},
    {"action_draw_health", F_ActionDrawHealth, 6, false},
    {"action_set_caption", F_ActionSetCaption, 6, false},
    {"action_draw_sprite", F_ActionDrawSprite, 4, false},
    {"action_draw_background", F_ActionDrawBackground, 4, false},
    {"action_draw_text", F_ActionDrawText, 3, false},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6, true},
    {"action_draw_variable", F_ActionDrawVariable, 3, false},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5, false},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6, true},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6, true},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5, false},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6, true},
    {"action_draw_line", F_ActionDrawLine, 4, false},
    {"action_draw_arrow", F_ActionDrawArrow, 5, false},
    {"action_color", F_ActionColour, 1, false},
    {"action_colour", F_ActionColour, 1, false},
    {"action_font", F_ActionFont, 2, false},
    {"action_partsyst_create", F_ActionPartSystCreate, 1, true},
    {"action_partsyst_destroy", F_ActionPartSystDestroy, 0, true},
    {"action_partsyst_clear", F_ActionPartSystClear, 0, true},
    {"action_parttype_create_old", F_ActionPartTypeCreateOld, 6, true},
    {"action_parttype_create", F_ActionPartTypeCreate, 6, true},
    {"action_parttype_color", F_ActionPartTypeColour, 6, true},
    {"action_parttype_colour", F_ActionPartTypeColour, 6, true},
    {"action_parttype_life", F_ActionPartTypeLife, 3, true},
    {"action_parttype_speed", F_ActionPartTypeSpeed, 6, true},
    {"action_parttype_gravity", F_ActionPartTypeGravity, 3, true},
    {"action_parttype_secondary", F_ActionPartTypeSecondary, 5, true},
    {"action_partemit_create", F_ActionPartEmitCreate, 6, true},
    {"action_partemit_destroy", F_ActionPartEmitDestroy, 1, true},
    {"action_partemit_burst", F_ActionPartEmitBurst, 3, true},
    {"action_partemit_stream", F_ActionPartEmitStream, 3, true},
    {"action_effect", F_ActionEffect, 6, true},
    {"action_cd_play", F_ActionCDIgnored, 2, true},
    {"action_cd_stop", F_ActionCDIgnored, 0, true},
    {"action_cd_pause", F_ActionCDIgnored, 0, true},
    {"action_cd_resume", F_ActionCDIgnored, 0, true},
    {"action_cd_present", F_ActionCDPresent, 0, true},
    {"action_cd_playing", F_ActionCDPlaying, 0, true},
    {"action_set_cursor", F_ActionSetCursor, 2, true},
    {"action_webpage", F_ActionWebpage, 1, true},
    {"action_fullscreen", F_ActionFullscreen, 1, false},
    {"action_snapshot", F_ActionSnapshot, 1, true},
};
// Counts rows, not routines: action_color and action_colour are two rows for one routine and count
// as two. Adding or removing a row stops the build until this number is changed to match.
static_assert(sizeof kActionBuiltins / sizeof kActionBuiltins[0] == 136, "the action family registers 136 names");
} // namespace

// With self at x 100 and the flag set, an argument of 16 gives 116; with the flag clear it stays
// 16.
float Action_X(const CInstance* self, float x)
{
    // The null test comes before self is read, so an action run without an instance treats its
    // coordinates as absolute even with the flag set.
    return Action_GetRelative() && self != nullptr ? x + self->m_x : x;
}

// Works as Action_X does but reads m_y. Both read the flag separately, so it must not change
// between the two calls that make up one point.
float Action_Y(const CInstance* self, float y)
{
    return Action_GetRelative() && self != nullptr ? y + self->m_y : y;
}

// The caller fetches the current value, so no instance is needed here: a timeline position of 10
// and an argument of 5 give 15 when relative, 5 otherwise. Setting an alarm doesn't go through
// this, because there a negative current value must not be added.
double Action_Relative(double value, double current)
{
    return Action_GetRelative() ? value + current : value;
}

// Takes a value of any kind, since the text form is made first. The returned string owns its
// characters, so callers may use its c_str() for the length of the call they pass it to.
std::string Action_HashText(const RValue* value)
{
    // This buffer belongs to this function from here on and has to be released below.
    char* start = RValue_ToNewText(value);
    // Works in place on the buffer, which is why a fresh text is needed rather than the value's
    // own. action_draw_variable leaves this step out to keep its '#' characters.
    String_ConvertHashes(start);
    // The copy must be made before the buffer is freed, as start is invalid afterwards.
    std::string text = start;
    TK_FREE(start);
    return text;
}

// Both orderings are strict: 5 against 5 fails for operations 1 and 2 and passes only as equality.
// With 3 against 5, operation 1 is true, while 2 and 0 are false.
bool Action_Compare(double value, double against, int operation)
{
    if (operation == 1) return value < against;
    if (operation == 2) return value > against;
    // Exact comparison with no tolerance, so a computed 0.1 + 0.2 doesn't equal 0.3. A NaN on
    // either side makes all three tests false.
    return value == against;
}

// Lets an action reuse a built-in by its script name, as action_save_game does with "game_save".
// The argument count is passed through unchecked against the table entry, so the caller must
// supply as many arguments as the target reads.
void Action_CallBuiltin(const char* name, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // A linear search on each call, comparing names case-sensitively. When no name matches, the
    // loop runs out with result and CurrentFunction untouched.
    for (int i = 0; i < g_BuiltinCount; ++i)
    {
        SBuiltinFunction* entry = &g_pBuiltins[i];
        if (std::strcmp(entry->name, name) != 0) continue;
        // The action is itself a running built-in, so its entry is kept here and put back after
        // the nested call.
        SBuiltinFunction* caller = CurrentFunction;
        // Set before the call, so code that looks at CurrentFunction while the target runs finds
        // the target, not the action that called it.
        CurrentFunction = entry;
        entry->function(result, self, other, argc, args);
        CurrentFunction = caller;
        // Stops at the first match, so a later entry with the same name would not run as well.
        return;
    }
}

void InitActionFunctions()
{
    // Done before the names are registered, so the particle actions can't be found by name while
    // their slots are still unset.
    Action_ResetParticleSlots();
    Builtin_RegisterTable(kActionBuiltins);
}
