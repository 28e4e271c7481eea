#pragma once
// The global built-in variables (room, score, lives, health, captions, views, input, game information, directories,
// time, errors ...): their getters and setters, which have the built-in variable table's shape (they ignore self and
// take the array index only where the variable is array-like), and their registration.
#include <cstdint>

struct RValue;
struct CValueString;
class CInstance;

// Game state read and written by these variables; the game-variable reset sets the initial values.
extern int32_t g_Score;
extern int32_t g_Lives;
extern double g_Health;
extern bool g_bShowScore;
extern bool g_bShowLives;
extern bool g_bShowHealth;
extern bool g_bCaptionSet;
extern CValueString* g_pCaptionScore;
extern CValueString* g_pCaptionLives;
extern CValueString* g_pCaptionHealth;
extern int32_t g_TransitionKind;
extern int32_t g_CursorSprite;

// Registers every global built-in variable with Variable_BuiltIn_Add, in a fixed order, the platform's last.
void Variable_BuiltIn_AddGlobalVariables();
// The groups of it that keep their accessors to themselves: the script arguments, the room's background slots and
// its views.
void Variable_AddArgumentVariables();
void Variable_AddBackgroundVariables();
void Variable_AddViewVariables();

// Restores the initial values (score 0, lives -1, health 100, show_score on, the others off, no captions, view_current
// 0).
void Variable_ResetGameState();

// The value conventions shared by all built-in variable setters.
double Variable_Number(RValue* value);   // a real unchanged, any other kind through RValue_ToReal
int32_t Variable_Rounded(RValue* value); // lrint of the number
bool Variable_Flag(RValue* value);       // rounded > 0
// Overwrites out with a real.
void Variable_SetReal(RValue* out, double value);
// A string value of the path, with "/" appended unless it ends in '/' or '\\'.
void Variable_SetDirectoryValue(RValue* out, const char* path);

bool GV_Score(CInstance*, int, RValue* out);
bool SV_Score(CInstance*, int, RValue* value);
bool GV_Lives(CInstance*, int, RValue* out);
bool SV_Lives(CInstance*, int, RValue* value);
bool GV_Health(CInstance*, int, RValue* out);
bool SV_Health(CInstance*, int, RValue* value);
bool GV_ShowScore(CInstance*, int, RValue* out);
bool SV_ShowScore(CInstance*, int, RValue* value);
bool GV_ShowLives(CInstance*, int, RValue* out);
bool SV_ShowLives(CInstance*, int, RValue* value);
bool GV_ShowHealth(CInstance*, int, RValue* out);
bool SV_ShowHealth(CInstance*, int, RValue* value);
bool GV_CaptionScore(CInstance*, int, RValue* out);
bool SV_CaptionScore(CInstance*, int, RValue* value);
bool GV_CaptionLives(CInstance*, int, RValue* out);
bool SV_CaptionLives(CInstance*, int, RValue* value);
bool GV_CaptionHealth(CInstance*, int, RValue* out);
bool SV_CaptionHealth(CInstance*, int, RValue* value);
bool GV_TransitionKind(CInstance*, int, RValue* out);
bool SV_TransitionKind(CInstance*, int, RValue* value);
bool GV_TransitionSteps(CInstance*, int, RValue* out);
bool SV_TransitionSteps(CInstance*, int, RValue* value);
bool GV_CursorSprite(CInstance*, int, RValue* out);
bool SV_CursorSprite(CInstance*, int, RValue* value);
bool GV_ErrorOccurred(CInstance*, int, RValue* out);
bool SV_ErrorOccurred(CInstance*, int, RValue* value);
bool GV_ErrorLast(CInstance*, int, RValue* out);
bool SV_ErrorLast(CInstance*, int, RValue* value);
bool GV_DebugMode(CInstance*, int, RValue* out);
bool GV_PointerInvalid(CInstance*, int, RValue* out);
bool GV_PointerNull(CInstance*, int, RValue* out);
bool GV_Undefined(CInstance*, int, RValue* out);
bool GV_SecureMode(CInstance*, int, RValue* out);
bool GV_GameId(CInstance*, int, RValue* out);
bool GV_GameGuid(CInstance*, int, RValue* out);
bool GV_GameDisplayName(CInstance*, int, RValue* out);
bool GV_GameProjectName(CInstance*, int, RValue* out);
bool GV_GameSaveId(CInstance*, int, RValue* out);
bool GV_WorkingDirectory(CInstance*, int, RValue* out);
bool GV_TempDirectory(CInstance*, int, RValue* out);
bool GV_ProgramDirectory(CInstance*, int, RValue* out);
bool GV_CurrentTime(CInstance*, int, RValue* out);
bool GV_CurrentYear(CInstance*, int, RValue* out);
bool GV_CurrentMonth(CInstance*, int, RValue* out);
bool GV_CurrentDay(CInstance*, int, RValue* out);
bool GV_CurrentWeekday(CInstance*, int, RValue* out);
bool GV_CurrentHour(CInstance*, int, RValue* out);
bool GV_CurrentMinute(CInstance*, int, RValue* out);
bool GV_CurrentSecond(CInstance*, int, RValue* out);
bool GV_EventType(CInstance*, int, RValue* out);
bool GV_EventNumber(CInstance*, int, RValue* out);
bool GV_EventObject(CInstance*, int, RValue* out);
bool GV_EventAction(CInstance*, int, RValue* out);

// The current room.
bool GV_Room(CInstance*, int, RValue* out);
bool SV_Room(CInstance*, int, RValue* value);
bool GV_RoomFirst(CInstance*, int, RValue* out);
bool GV_RoomLast(CInstance*, int, RValue* out);
bool GV_InstanceCount(CInstance*, int, RValue* out);
bool GV_InstanceId(CInstance*, int arrayIndex, RValue* out);
bool GV_RoomWidth(CInstance*, int, RValue* out);
bool SV_RoomWidth(CInstance*, int, RValue* value);
bool GV_RoomHeight(CInstance*, int, RValue* out);
bool SV_RoomHeight(CInstance*, int, RValue* value);
bool GV_RoomCaption(CInstance*, int, RValue* out);
bool SV_RoomCaption(CInstance*, int, RValue* value);
bool GV_RoomSpeed(CInstance*, int, RValue* out);
bool SV_RoomSpeed(CInstance*, int, RValue* value);
bool GV_RoomPersistent(CInstance*, int, RValue* out);
bool SV_RoomPersistent(CInstance*, int, RValue* value);
bool GV_BackgroundColor(CInstance*, int, RValue* out);
bool SV_BackgroundColor(CInstance*, int, RValue* value);
bool GV_BackgroundShowcolor(CInstance*, int, RValue* out);
bool SV_BackgroundShowcolor(CInstance*, int, RValue* value);

// Input, frame rates and display.
bool GV_MouseX(CInstance*, int, RValue* out);
bool GV_MouseY(CInstance*, int, RValue* out);
bool GV_MouseButton(CInstance*, int, RValue* out);
bool SV_MouseButton(CInstance*, int, RValue* value);
bool GV_MouseLastbutton(CInstance*, int, RValue* out);
bool SV_MouseLastbutton(CInstance*, int, RValue* value);
bool GV_KeyboardKey(CInstance*, int, RValue* out);
bool SV_KeyboardKey(CInstance*, int, RValue* value);
bool GV_KeyboardLastkey(CInstance*, int, RValue* out);
bool SV_KeyboardLastkey(CInstance*, int, RValue* value);
bool GV_KeyboardLastchar(CInstance*, int, RValue* out);
bool SV_KeyboardLastchar(CInstance*, int, RValue* value);
bool GV_KeyboardString(CInstance*, int, RValue* out);
bool SV_KeyboardString(CInstance*, int, RValue* value);
bool GV_Fps(CInstance*, int, RValue* out);
bool GV_FpsReal(CInstance*, int, RValue* out);
bool GV_ApplicationSurface(CInstance*, int, RValue* out);
bool GV_FontTexturePageSize(CInstance*, int, RValue* out);
bool SV_FontTexturePageSize(CInstance*, int, RValue* value);
