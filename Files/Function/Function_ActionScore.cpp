// The score, lives and health actions with their captions and drawing, and the settings actions.
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Font/Text.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Primitives.h"
#include "Files/IO/WindowControl.h"
#include "Files/Instance/Instance.h"
#include "Files/Option/Options.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/HighScore.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Filename.h"
#include "Files/Variable/GlobalVariables.h"

#include <cstdint>
#include <string>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kHighscoreHalfBox = 100;

// action_draw_health's back colours by index; index 0 shows no back.
constexpr uint32_t kHealthBackColours[] = {0x000000, 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                           0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                           0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
constexpr int kHealthBackCount = sizeof kHealthBackColours / sizeof kHealthBackColours[0];

// Its bar colours by index as (minimum, middle, maximum): red through yellow to green, black to white, then one
// colour each.
struct SBarColours
{
    uint32_t low, middle, high;
};
constexpr SBarColours kHealthBarColours[] = {
    {0x0000FF, 0x00FFFF, 0x00FF00}, {0x000000, 0x808080, 0xFFFFFF}, {0x000000, 0x000000, 0x000000},
    {0x808080, 0x808080, 0x808080}, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x000080, 0x000080, 0x000080}, {0x008000, 0x008000, 0x008000}, {0x008080, 0x008080, 0x008080},
    {0x800000, 0x800000, 0x800000}, {0x800080, 0x800080, 0x800080}, {0x808000, 0x808000, 0x808000},
    {0x0000FF, 0x0000FF, 0x0000FF}, {0x00FF00, 0x00FF00, 0x00FF00}, {0x00FFFF, 0x00FFFF, 0x00FFFF},
    {0xFF0000, 0xFF0000, 0xFF0000}, {0xFF00FF, 0xFF00FF, 0xFF00FF}, {0xFFFF00, 0xFFFF00, 0xFFFF00},
};
constexpr int kHealthBarCount = sizeof kHealthBarColours / sizeof kHealthBarColours[0];

void SetBool(RValue& result, bool value)
{
    Game_SetReal(result, value ? 1.0 : 0.0);
}

// The caption (its '#' made line breaks) followed by the value, at the (relative) place.
void DrawCaptionAndValue(CInstance* self, RValue* args, int32_t value)
{
    const std::string text = Action_HashText(&args[2]) + std::to_string(value);
    GR_Text_Draw(text.c_str(), -1, -1, Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)));
}

// The value goes through the variable's own setter, which performs the event of the value running out.
void SetThroughVariable(bool (*setter)(CInstance*, int, RValue*), double value)
{
    RValue cell;
    cell.val = value;
    cell.kind = KIND_REAL;
    setter(nullptr, 0, &cell);
}

// A caption setter given a new string made from the argument's text (numbers become their text).
void SetCaption(bool (*setter)(CInstance*, int, RValue*), RValue* args, int index)
{
    const char* text = TKGS(args, index);
    RValue cell;
    RValue_CreateString(&cell, text != nullptr ? text : "");
    setter(nullptr, 0, &cell);
    RValue_Release(&cell);
}
} // namespace

TK_BUILTIN(F_ActionSetScore)
{
    g_Score = static_cast<int32_t>(Action_Relative(TKGI32(args, 0), g_Score));
}

TK_BUILTIN(F_ActionIfScore)
{
    SetBool(result, Action_Compare(g_Score, TKGR(args, 0), TKGI32(args, 1)));
}

TK_BUILTIN(F_ActionDrawScore)
{
    DrawCaptionAndValue(self, args, g_Score);
}

// action_highscore_show(eleven ignored arguments): the table in a 200 x 200 box at the room's centre.
TK_BUILTIN(F_ActionHighscoreShow)
{
    int width = 0, height = 0;
    Room_CurrentSize(&width, &height);
    const int cx = width >> 1, cy = height >> 1;
    const double box[4] = {static_cast<double>(cx - kHighscoreHalfBox), static_cast<double>(cy - kHighscoreHalfBox),
                           static_cast<double>(cx + kHighscoreHalfBox), static_cast<double>(cy + kHighscoreHalfBox)};
    RValue corners[4];
    for (int i = 0; i < 4; ++i)
    {
        corners[i].val = box[i];
        corners[i].kind = KIND_REAL;
    }
    Action_CallBuiltin("draw_highscore", result, self, other, 4, corners);
}

TK_BUILTIN(F_ActionHighscoreClear)
{
    HighScore_Clear();
}

// action_set_life(value): running out (from above 0 to 0 or less) performs the no-more-lives event.
TK_BUILTIN(F_ActionSetLife)
{
    SetThroughVariable(SV_Lives, Action_Relative(TKGI32(args, 0), g_Lives));
}

TK_BUILTIN(F_ActionIfLife)
{
    SetBool(result, Action_Compare(g_Lives, TKGI32(args, 0), TKGI32(args, 1)));
}

TK_BUILTIN(F_ActionDrawLife)
{
    DrawCaptionAndValue(self, args, g_Lives);
}

// action_draw_life_images(x, y, sprite): frame 0 once per life, side by side.
TK_BUILTIN(F_ActionDrawLifeImages)
{
    const CSprite* sprite = Sprite_Data(TKGI32(args, 2));
    if (sprite == nullptr) return;
    const float x = Action_X(self, TKGF(args, 0)), y = Action_Y(self, TKGF(args, 1));
    for (int i = 0; i < g_Lives; ++i)
        sprite->Draw(0, kWhite, x + static_cast<float>(i * sprite->m_width), y, 1.0f, 1.0f, 0.0f, 1.0f);
}

// action_set_health(value): running out (from above 0 to 0 or less) performs the no-more-health event.
TK_BUILTIN(F_ActionSetHealth)
{
    SetThroughVariable(SV_Health, Action_Relative(TKGR(args, 0), g_Health));
}

TK_BUILTIN(F_ActionIfHealth)
{
    SetBool(result, Action_Compare(g_Health, TKGR(args, 0), TKGI32(args, 1)));
}

// action_draw_health(x1, y1, x2, y2, back colour, bar colour): indices into the two colour tables.
TK_BUILTIN(F_ActionDrawHealth)
{
    const int back = TKGI32(args, 4), bar = TKGI32(args, 5);
    const uint32_t backColour = back >= 0 && back < kHealthBackCount ? kHealthBackColours[back] : 0x000000;
    const SBarColours colours = bar >= 0 && bar < kHealthBarCount ? kHealthBarColours[bar] : SBarColours{0, 0, 0};
    GR_Draw_Healthbar(backColour, colours.low, colours.middle, colours.high, 0, TKGB(args, 4),
                      Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)), Action_X(self, TKGF(args, 2)),
                      Action_Y(self, TKGF(args, 3)), g_Health, true);
}

// action_set_caption(show score, score caption, show lives, lives caption, show health, health caption)
TK_BUILTIN(F_ActionSetCaption)
{
    SV_ShowScore(nullptr, 0, &args[0]);
    SetCaption(SV_CaptionScore, args, 1);
    SV_ShowLives(nullptr, 0, &args[2]);
    SetCaption(SV_CaptionLives, args, 3);
    SV_ShowHealth(nullptr, 0, &args[4]);
    SetCaption(SV_CaptionHealth, args, 5);
}

TK_BUILTIN(F_ActionCDPresent)
{
    Game_SetReal(result, 1.0);
}

TK_BUILTIN(F_ActionCDPlaying)
{
    Game_SetReal(result, 0.0);
}

// action_set_cursor(sprite, show cursor)
TK_BUILTIN(F_ActionSetCursor)
{
    g_CursorSprite = TKGI32(args, 0);
    g_bOptionShowCursor = TKGI32(args, 1) > 0;
    GR_Window_SetCursor(g_bOptionShowCursor ? 0 : -1);
}

// Opening a web page is not offered on this platform: the shell service always refuses.
TK_BUILTIN(F_ActionWebpage)
{
    if (Shell_Execute(TKGS(args, 0)) == 0) Error_ReportWithContext("Failed to open the webpage.", false);
}

// action_fullscreen(action): 1 windowed, 2 full screen, any other value the opposite of the current state.
TK_BUILTIN(F_ActionFullscreen)
{
    const int action = TKGI32(args, 0);
    GR_Window_SetFullscreen(action == 1 ? false : action == 2 ? true : !GR_Window_GetFullscreen());
}

TK_BUILTIN(F_ActionSnapshot)
{
    Command_ScreenSave(TKGS(args, 0));
}
