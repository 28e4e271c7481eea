// The registration of the global built-in variables. Code finds them by name when the game is linked, so the order
// only has to be the same within a run; it follows the groups: script arguments, room and game state, background
// slots, views, input and counters, then the platform's.
#include "Files/Variable/GlobalVariables.h"

#include "Files/IO/PlatformVariables.h"
#include "Files/Variable/BuiltinVariables.h"

namespace
{
// The third argument is the setter's place, and it is null for all four names here, so each is
// registered with a getter alone.
void AddFixedValues()
{
    Variable_BuiltIn_Add("debug_mode", GV_DebugMode, nullptr);
    Variable_BuiltIn_Add("pointer_invalid", GV_PointerInvalid, nullptr);
    Variable_BuiltIn_Add("pointer_null", GV_PointerNull, nullptr);
    Variable_BuiltIn_Add("undefined", GV_Undefined, nullptr);
}

// Several getters and setters behind these names work on g_CurrentRoom, which can be null; the
// size, caption, persistence and background handlers then read 0 or no caption and drop the write.
// Names with null in the setter's place are registered for reading alone.
void AddRoomAndGameState()
{
    // The pair is not symmetric: GV_Room reads g_CurrentRoomIndex, while SV_Room passes the
    // rounded number to Command_RoomGoto. A write is a request for a room change, not a store into
    // the index that the getter reads.
    Variable_BuiltIn_Add("room", GV_Room, SV_Room);
    Variable_BuiltIn_Add("room_first", GV_RoomFirst, nullptr);
    Variable_BuiltIn_Add("room_last", GV_RoomLast, nullptr);
    Variable_BuiltIn_Add("transition_kind", GV_TransitionKind, SV_TransitionKind);
    Variable_BuiltIn_Add("transition_steps", GV_TransitionSteps, SV_TransitionSteps);
    Variable_BuiltIn_Add("score", GV_Score, SV_Score);
    Variable_BuiltIn_Add("lives", GV_Lives, SV_Lives);
    Variable_BuiltIn_Add("health", GV_Health, SV_Health);
    Variable_BuiltIn_Add("game_id", GV_GameId, nullptr);
    Variable_BuiltIn_Add("game_guid", GV_GameGuid, nullptr);
    Variable_BuiltIn_Add("game_display_name", GV_GameDisplayName, nullptr);
    Variable_BuiltIn_Add("game_project_name", GV_GameProjectName, nullptr);
    Variable_BuiltIn_Add("game_save_id", GV_GameSaveId, nullptr);
    Variable_BuiltIn_Add("working_directory", GV_WorkingDirectory, nullptr);
    Variable_BuiltIn_Add("temp_directory", GV_TempDirectory, nullptr);
    Variable_BuiltIn_Add("program_directory", GV_ProgramDirectory, nullptr);
    Variable_BuiltIn_Add("instance_count", GV_InstanceCount, nullptr);
    // This getter uses its array index and walks the active list from the first instance on each
    // read. Reading indexes 0 to 99 one after another therefore takes 0 + 1 + ... + 99 = 4950
    // steps along the list. An index outside the active count, or no current room, reads -4.
    Variable_BuiltIn_Add("instance_id", GV_InstanceId, nullptr);
    Variable_BuiltIn_Add("room_width", GV_RoomWidth, SV_RoomWidth);
    Variable_BuiltIn_Add("room_height", GV_RoomHeight, SV_RoomHeight);
    Variable_BuiltIn_Add("room_caption", GV_RoomCaption, SV_RoomCaption);
    // The setter can refuse a value: it rounds first and returns false after a report when the
    // result is below 1. With the default rounding mode 0.5 becomes 0 and is refused, while 30
    // passes.
    Variable_BuiltIn_Add("room_speed", GV_RoomSpeed, SV_RoomSpeed);
    Variable_BuiltIn_Add("room_persistent", GV_RoomPersistent, SV_RoomPersistent);
    Variable_BuiltIn_Add("background_color", GV_BackgroundColor, SV_BackgroundColor);
    Variable_BuiltIn_Add("background_showcolor", GV_BackgroundShowcolor, SV_BackgroundShowcolor);
    // The second spelling shares its getter and setter with background_color, so both names read
    // and write the same m_colour of the room. If one line gets another handler, the other has to
    // follow, or the two spellings would drift apart. The showcolor pair works the same way.
    Variable_BuiltIn_Add("background_colour", GV_BackgroundColor, SV_BackgroundColor);
    Variable_BuiltIn_Add("background_showcolour", GV_BackgroundShowcolor, SV_BackgroundShowcolor);
}

// The position of the mouse, the clock and date parts and the event values are registered without
// setters, while the buttons, keys and captions can also be assigned by the game.
void AddInputAndCounters()
{
    Variable_BuiltIn_Add("mouse_x", GV_MouseX, nullptr);
    Variable_BuiltIn_Add("mouse_y", GV_MouseY, nullptr);
    Variable_BuiltIn_Add("mouse_button", GV_MouseButton, SV_MouseButton);
    Variable_BuiltIn_Add("mouse_lastbutton", GV_MouseLastbutton, SV_MouseLastbutton);
    Variable_BuiltIn_Add("keyboard_key", GV_KeyboardKey, SV_KeyboardKey);
    Variable_BuiltIn_Add("keyboard_lastkey", GV_KeyboardLastkey, SV_KeyboardLastkey);
    Variable_BuiltIn_Add("keyboard_lastchar", GV_KeyboardLastchar, SV_KeyboardLastchar);
    Variable_BuiltIn_Add("keyboard_string", GV_KeyboardString, SV_KeyboardString);
    Variable_BuiltIn_Add("cursor_sprite", GV_CursorSprite, SV_CursorSprite);
    Variable_BuiltIn_Add("show_score", GV_ShowScore, SV_ShowScore);
    Variable_BuiltIn_Add("show_lives", GV_ShowLives, SV_ShowLives);
    Variable_BuiltIn_Add("show_health", GV_ShowHealth, SV_ShowHealth);
    Variable_BuiltIn_Add("caption_score", GV_CaptionScore, SV_CaptionScore);
    Variable_BuiltIn_Add("caption_lives", GV_CaptionLives, SV_CaptionLives);
    Variable_BuiltIn_Add("caption_health", GV_CaptionHealth, SV_CaptionHealth);
    Variable_BuiltIn_Add("fps", GV_Fps, nullptr);
    Variable_BuiltIn_Add("fps_real", GV_FpsReal, nullptr);
    Variable_BuiltIn_Add("current_time", GV_CurrentTime, nullptr);
    Variable_BuiltIn_Add("current_year", GV_CurrentYear, nullptr);
    Variable_BuiltIn_Add("current_month", GV_CurrentMonth, nullptr);
    Variable_BuiltIn_Add("current_day", GV_CurrentDay, nullptr);
    Variable_BuiltIn_Add("current_weekday", GV_CurrentWeekday, nullptr);
    Variable_BuiltIn_Add("current_hour", GV_CurrentHour, nullptr);
    Variable_BuiltIn_Add("current_minute", GV_CurrentMinute, nullptr);
    Variable_BuiltIn_Add("current_second", GV_CurrentSecond, nullptr);
    Variable_BuiltIn_Add("event_type", GV_EventType, nullptr);
    Variable_BuiltIn_Add("event_number", GV_EventNumber, nullptr);
    Variable_BuiltIn_Add("event_object", GV_EventObject, nullptr);
    Variable_BuiltIn_Add("event_action", GV_EventAction, nullptr);
    Variable_BuiltIn_Add("secure_mode", GV_SecureMode, nullptr);
    Variable_BuiltIn_Add("error_occurred", GV_ErrorOccurred, SV_ErrorOccurred);
    Variable_BuiltIn_Add("error_last", GV_ErrorLast, SV_ErrorLast);
    Variable_BuiltIn_Add("application_surface", GV_ApplicationSurface, nullptr);
    Variable_BuiltIn_Add("font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize);
}
} // namespace

// Runs after Variable_BuiltIn_AddInstanceVariables, which registers its names ahead of the global
// ones.
void Variable_BuiltIn_AddGlobalVariables()
{
    // The argument handlers sit in an unnamed namespace in their own source file, so they cannot
    // be named here and are registered through this function instead.
    Variable_AddArgumentVariables();
    AddFixedValues();
    AddRoomAndGameState();
    Variable_AddBackgroundVariables();
    Variable_AddViewVariables();
    AddInputAndCounters();
    Platform_AddBuiltinVariables();
}
