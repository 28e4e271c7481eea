/*
 * Built-ins for message boxes, questions, text input, file panels and the high-score table.
 * Blocking boxes and file panels go through Shell(), while the async requests go through
 * InputQuery, whose return value becomes the script's result. Most functions that open a dialog
 * finish with IO_Clear, so input from before or during the dialog does not carry over into the
 * game. Calls with no counterpart here print a line to the console or show a box naming the
 * replacement. High-score texts are kept in g_HighScoreTexts, and the other display settings in
 * s_HighScore.
 */
#include "Files/Function/Function_Dialogs.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/InputQuery.h"
#include "Files/Font/Text.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/IO/InputState.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/WindowControl.h"
#include "Files/Run/HighScore.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Font/TextHashes.h"
#include "Files/Support/TextUtil.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Shell/Shell.h"

#include <cstdio>
#include <string>

namespace
{

// A starting size only; it is passed on together with the buffer so that the append can enlarge
// it.
constexpr int VALUE_TEXT_INITIAL = 16;

// The high-score display settings (nothing shows the table on this platform).
struct SHighScoreSettings
{
    int background = -1;
    bool border = false;
    int fontSize = 0;
    int colourBack = 0, colourNew = 0, colourOther = 0;
};
SHighScoreSettings s_HighScore;

// The value's text with '#' turned into line breaks (legacy data).
std::string ValueText(const RValue* value)
{
    int capacity = VALUE_TEXT_INITIAL;
    char* start = static_cast<char*>(TK_ALLOC(static_cast<size_t>(capacity)));
    start[0] = 0;
    char* end = start;
    // The append gets the addresses of start, end and capacity because it may move the buffer to
    // make room. From here on only start is valid, and it is the pointer to free.
    RValue_AppendText(&start, &end, &capacity, value);
    String_ConvertHashes(start);
    // Copying into a std::string lets the buffer be freed here, so callers have nothing to
    // release.
    std::string text = start;
    TK_FREE(start);
    return text;
}

void ReplaceText(CValueString** record, const char* text)
{
    // A null text keeps the current setting. Otherwise the record gives up its reference to the
    // old string before taking the new one.
    if (text == nullptr) return;
    if (*record != nullptr) (*record)->Release();
    *record = new CValueString(text);
}

// Shows the notice in place of the dialog the script asked for. The callers set no result, so the
// script gets no answer from these calls.
void Deprecated(const char* name, const char* replacement)
{
    char text[512];
    // snprintf cuts the notice to the buffer and always terminates it.
    std::snprintf(text, sizeof text, "'%s' has been deprecated on this platform.\nPlease use '%s' instead.", name,
                  replacement);
    InputQuery_ShowMessage(GR_Window_GetCaption(), text);
    IO_Clear();
}

TK_BUILTIN(F_ShowMessage)
{
    // The modal box blocks the main thread: a connected debugger is serviced from a thread meanwhile.
    const bool debugger = Debug_IsConnected();
    // The connection is checked once, before the box opens, and the same answer decides the stop
    // below. Start and stop therefore stay paired even if the debugger connects or drops while the
    // box is up.
    if (debugger)
    {
        if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(1, "Show modal dialog");
        Debug_StartPollThread();
    }
    // The temporary string lives until the end of this statement, so its c_str() stays valid for
    // as long as the modal box is open.
    Shell().ShowMessageM(ValueText(&args[0]).c_str());
    if (debugger) Debug_StopPollThread();
    IO_Clear();
}

TK_BUILTIN(F_ShowQuestion)
{
    Deprecated("show_question", "show_question_async");
}

TK_BUILTIN(F_ShowMessageAsync)
{
    // The script gets the number that InputQuery returns for this request, not the user's reaction
    // to it.
    Result_SetReal(result, InputQuery_ShowMessage(GR_Window_GetCaption(), ValueText(&args[0]).c_str()));
    IO_Clear();
}

TK_BUILTIN(F_ShowQuestionAsync)
{
    Result_SetReal(result, InputQuery_ShowQuestion(GR_Window_GetCaption(), ValueText(&args[0]).c_str()));
    IO_Clear();
}

TK_BUILTIN(F_ShowError)
{
    Error_ReportWithContext(TKGS(args, 0), TKGB(args, 1));
    if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(1, "Show error");
}

TK_BUILTIN(F_ShowInfo)
{
    DebugConsole->Output("show_info(str) not supported\n");
    IO_Clear();
}

TK_BUILTIN(F_LoadInfo)
{
    DebugConsole->Output("load_info(str) not supported\n");
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_HighScoreShow)
{
    HighScore_Show();
    IO_Clear();
}

TK_BUILTIN(F_HighScoreSetBackground)
{
    s_HighScore.background = TKGI32(args, 0);
}

TK_BUILTIN(F_HighScoreSetBorder)
{
    s_HighScore.border = TKGB(args, 0);
}

TK_BUILTIN(F_HighScoreSetFont)
{
    // When the font name is not a string the whole call is ignored, the size included.
    // highscore_show_ext makes no such check.
    if (!Arg_IsString(args, 0)) return;
    ReplaceText(&g_HighScoreTexts.font, TKGS(args, 0));
    s_HighScore.fontSize = TKGI32(args, 1);
}

TK_BUILTIN(F_HighScoreSetStrings)
{
    // Each text is replaced on its own, so a null one keeps its old wording while the others
    // change.
    ReplaceText(&g_HighScoreTexts.title, TKGS(args, 0));
    ReplaceText(&g_HighScoreTexts.nobody, TKGS(args, 1));
    ReplaceText(&g_HighScoreTexts.escape, TKGS(args, 2));
}

TK_BUILTIN(F_HighScoreSetColours)
{
    s_HighScore.colourBack = TKGI32(args, 0);
    s_HighScore.colourNew = TKGI32(args, 1);
    s_HighScore.colourOther = TKGI32(args, 2);
}

TK_BUILTIN(F_HighScoreShowExt)
{
    // The settings are stored before the table is shown and stay in force afterwards. colourBack
    // is not among the arguments and keeps what highscore_set_colors last gave it, or 0.
    s_HighScore.background = TKGI32(args, 1);
    s_HighScore.border = TKGB(args, 2);
    s_HighScore.colourNew = TKGI32(args, 3);
    s_HighScore.colourOther = TKGI32(args, 4);
    ReplaceText(&g_HighScoreTexts.font, TKGS(args, 5));
    s_HighScore.fontSize = TKGI32(args, 6);
    HighScore_Show();
    IO_Clear();
}

TK_BUILTIN(F_HighScoreClear)
{
    HighScore_Clear();
}

TK_BUILTIN(F_HighScoreAdd)
{
    HighScore_Add(TKGS(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_HighScoreAddCurrent)
{
    // Enters the global score under a fixed name, without asking the player for one.
    HighScore_Add("DEFAULT", g_Score);
    IO_Clear();
}

TK_BUILTIN(F_HighScoreValue)
{
    Result_SetReal(result, HighScore_Value(TKGI32(args, 0)));
}

TK_BUILTIN(F_HighScoreName)
{
    Result_SetString(result, HighScore_Name(TKGI32(args, 0)));
}

TK_BUILTIN(F_DrawHighScore)
{
    const int x1 = TKGI32(args, 0), y1 = TKGI32(args, 1), x2 = TKGI32(args, 2), y2 = TKGI32(args, 3);
    // Integer division spreads the places over the height. With ten entries, a box from y 100 to
    // 305 gives a step of 20 and leaves the last 5 pixels free. The first line is drawn at y1
    // itself.
    const int step = (y2 - y1) / HIGHSCORE_ENTRIES;
    int y = y1;
    // Places count from 1, so the loop includes HIGHSCORE_ENTRIES itself.
    for (int place = 1; place <= HIGHSCORE_ENTRIES; ++place, y += step)
    {
        const char* name = HighScore_Name(place);
        // A place without a name is drawn as empty text, but its score still appears.
        GR_Text_Draw(name != nullptr ? name : "", -1, -1, static_cast<float>(x1), static_cast<float>(y));
        // Sixteen bytes hold any 32-bit number: the longest, -2147483648, needs 11 characters and
        // a terminator.
        char score[16];
        std::snprintf(score, sizeof score, "%d", HighScore_Value(place));
        // The text's width is taken off x2 so that the scores line up on the right edge of the
        // box, while the names start at x1.
        GR_Text_Draw(score, -1, -1, static_cast<float>(x2 - GR_Text_GetWidth(score, -1)), static_cast<float>(y));
    }
}

TK_BUILTIN(F_ShowMessageExt)
{
    // The dialog writes its answer straight into result, so nothing is set here.
    Shell().Mac_ShowMessageExt(&result, TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3));
    IO_Clear();
}

TK_BUILTIN(F_MessageBackground)
{
    Shell().Message_SetBackground(Background_Data(TKGI32(args, 0)));
}

TK_BUILTIN(F_MessageButton)
{
    CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    // An unknown sprite leaves the current button as it is. message_background has no such test
    // and passes on whatever the lookup gives.
    if (sprite != nullptr) Shell().Message_SetButtonSprite(sprite);
}

// Makes one function per message, with the line as a template argument. It sets no result and
// leaves the input state alone, since no dialog was expected to return a value.
template <const char* line> TK_BUILTIN(F_NotImplemented)
{
    DebugConsole->Output("%s", line);
}

// For calls whose scripts expect a number, such as a menu choice or a colour: the result is 0.
template <const char* line> TK_BUILTIN(F_NotImplementedZero)
{
    DebugConsole->Output("%s", line);
    Result_SetReal(result, 0);
    IO_Clear();
}

// For calls whose scripts expect a path: the result is an empty string, so code that handles it as
// text keeps working.
template <const char* line> TK_BUILTIN(F_NotImplementedEmpty)
{
    DebugConsole->Output("%s", line);
    Result_SetString(result, "");
    IO_Clear();
}

TK_BUILTIN(F_GetInteger)
{
    Deprecated("get_integer", "get_integer_async");
}

TK_BUILTIN(F_GetString)
{
    Deprecated("get_string", "get_string_async");
}

TK_BUILTIN(F_GetStringAsync)
{
    // The default goes through ValueText, so it may be a number as well as a string: 5 becomes
    // "5". That lets get_integer_async share this function with get_string_async.
    const std::string defaultText = ValueText(&args[1]);
    Result_SetReal(result, InputQuery_GetString(GR_Window_GetCaption(), TKGS(args, 0), defaultText.c_str()));
}

TK_BUILTIN(F_GetLoginAsync)
{
    Result_SetReal(result, InputQuery_GetLogin(TKGS(args, 0), TKGS(args, 1)));
}

// The open and save panels; a chosen path joins the read (open) or write (save) whitelist.
void FileDialog(RValue& result, bool save, const char* filter, const char* name, const char* folder, const char* title)
{
    // The shell returns a text that this function must free, or null when there is no path.
    char* path = save ? Shell().TKGetSaveFileName(filter, name, folder, title)
                      : Shell().TKGetOpenFileName(filter, name, folder, title);
    if (path != nullptr)
    {
        // The list depends on the panel used: a path picked for opening is added for reading only,
        // and one picked for saving for writing only.
        LoadSave_WhitelistAdd(save ? LOADSAVE_WHITELIST_WRITE : LOADSAVE_WHITELIST_READ, path, false);
    }
    Result_SetString(result, path);
    // The path is freed only after the result and the whitelist have used it. A null path also
    // comes through here.
    TK_FREE(path);
    IO_Clear();
}

TK_BUILTIN(F_GetOpenFilename)
{
    // The short forms have no folder or title, so null is passed for both; the _ext forms take
    // them from the third and fourth arguments.
    FileDialog(result, false, TKGS(args, 0), TKGS(args, 1), nullptr, nullptr);
}

TK_BUILTIN(F_GetSaveFilename)
{
    FileDialog(result, true, TKGS(args, 0), TKGS(args, 1), nullptr, nullptr);
}

TK_BUILTIN(F_GetOpenFilenameExt)
{
    FileDialog(result, false, TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3));
}

TK_BUILTIN(F_GetSaveFilenameExt)
{
    FileDialog(result, true, TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3));
}

// The lines are named arrays because a string literal cannot be a template argument, while the
// address of a static array can. Each one selects its own instance of the functions above.
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColour[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColour[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kGetColour[] = "get_color(def) is not implemented\n";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.\n";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.\n";

// The counts follow the calls as scripts write them, including arguments the function does not
// read: message_text_font takes four although only its line is printed.
const SBuiltinEntry kDialogFunctions[] = {
    {"show_message", F_ShowMessage, 1, false},
    {"show_question", F_ShowQuestion, 1, false},
    {"show_message_async", F_ShowMessageAsync, 1, false},
    {"show_question_async", F_ShowQuestionAsync, 1, false},
    {"show_error", F_ShowError, 2, false},
    {"show_info", F_ShowInfo, 0, false},
    {"load_info", F_LoadInfo, 1, false},
    {"highscore_show", F_HighScoreShow, 1, false},
    {"highscore_set_background", F_HighScoreSetBackground, 1, false},
    {"highscore_set_border", F_HighScoreSetBorder, 1, false},
    {"highscore_set_font", F_HighScoreSetFont, 3, false},
    {"highscore_set_strings", F_HighScoreSetStrings, 3, false},
    {"highscore_set_colors", F_HighScoreSetColours, 3, false},
    {"highscore_show_ext", F_HighScoreShowExt, 7, false},
    {"highscore_clear", F_HighScoreClear, 0, false},
    {"highscore_add", F_HighScoreAdd, 2, false},
    {"highscore_add_current", F_HighScoreAddCurrent, 0, false},
    {"highscore_value", F_HighScoreValue, 1, false},
    {"highscore_name", F_HighScoreName, 1, false},
    {"draw_highscore", F_DrawHighScore, 4, false},
    {"show_message_ext", F_ShowMessageExt, 4, false},
    {"message_background", F_MessageBackground, 1, false},
    {"message_button", F_MessageButton, 1, false},
    {"message_alpha", F_NotImplemented<kMessageAlpha>, 1, false},
    {"message_text_font", F_NotImplemented<kMessageTextFont>, 4, false},
    {"message_button_font", F_NotImplemented<kMessageButtonFont>, 4, false},
    {"message_input_font", F_NotImplemented<kMessageInputFont>, 4, false},
    {"message_mouse_color", F_NotImplemented<kMessageMouseColour>, 1, false},
    {"message_input_color", F_NotImplemented<kMessageInputColour>, 1, false},
    {"message_position", F_NotImplemented<kMessagePosition>, 2, false},
    {"message_size", F_NotImplemented<kMessageSize>, 2, false},
    {"message_caption", F_NotImplemented<kMessageCaption>, 2, false},
    {"show_menu", F_NotImplementedZero<kShowMenu>, 2, false},
    {"show_menu_pos", F_NotImplementedZero<kShowMenuPos>, 4, false},
    {"get_integer", F_GetInteger, 2, false},
    {"get_integer_async", F_GetStringAsync, 2, false},
    {"get_string", F_GetString, 2, false},
    {"get_string_async", F_GetStringAsync, 2, false},
    {"get_login_async", F_GetLoginAsync, 2, false},
    {"get_color", F_NotImplementedZero<kGetColour>, 1, false},
    {"get_open_filename", F_GetOpenFilename, 2, false},
    {"get_save_filename", F_GetSaveFilename, 2, false},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4, false},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4, false},
    {"get_directory", F_NotImplementedEmpty<kGetDirectory>, 1, false},
    {"get_directory_alt", F_NotImplementedEmpty<kGetDirectoryAlt>, 2, false},
};

} // namespace

void InitDialogFunctions()
{
    Builtin_RegisterTable(kDialogFunctions);
}
