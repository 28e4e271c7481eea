// The input panels of get_string_async and get_login_async, drawn on the message overlay: the game waits while the
// panel takes the keyboard, and the answer goes to the waiting request when a button (or Return, or Escape) closes it.
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Debug/InputQuery.h"
#include "Files/Font/Text.h"
#include "Files/Font/TextCodec.h"
#include "Files/Graphics/Primitives.h"
#include "Files/IO/InputState.h"

#include <vector>

namespace
{
constexpr uint32_t COLOUR_FIELD = 0xFFFFFF;
constexpr uint32_t COLOUR_FIELD_ACTIVE = 0xFFF0E0;
constexpr uint32_t COLOUR_TEXT = 0x000000;
constexpr float PANEL_INSET = 30;
constexpr float LABEL_TOP = 30;
constexpr float FIELD_TOP = 70;
constexpr float FIELD_HEIGHT = 24;
constexpr float FIELD_GAP = 12;
constexpr float FIELD_TEXT_INSET = 4;
constexpr int KEY_TAB = 9;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;

// The text the keyboard has built (the raw keyboard string) as UTF-8.
std::string TypedText()
{
    // The length is counted in UTF-16 units and copied as such, so no terminator is needed and a
    // length of 0 gives an empty text.
    std::vector<uint16_t> chars(g_IORaw.keyboardString, g_IORaw.keyboardString + g_IORaw.stringLength);
    return Text_EncodeUTF8(chars);
}

void DrawText(const std::string& text, float x, float y, float width)
{
    GR_Text_DrawColour(text.c_str(), -1, static_cast<int>(width), COLOUR_TEXT, COLOUR_TEXT, COLOUR_TEXT, x, y, 1.0f,
                       COLOUR_TEXT);
}
} // namespace

// Fills the panel state first, then the keyboard string, then switches the overlay into panel
// mode, so the first inputPanelRender finds all three in agreement.
void Mac_RunnerAppDelegate::showInputPanel(bool login, const char* label, const char* field1, const char* field2)
{
    InputPanel_Open(inputPanel, login, label, field1, field2);
    // InputPanel_Step overwrites the active field with the keyboard string on each step, so the
    // keyboard has to start with field 0's text or the offered default would vanish on the first
    // frame.
    IO_SetKeyboardString(inputPanel.fields[0].c_str());
    releaseOldMessageData();
    windowMessage.button[0].text = "OK";
    // Both wordings of button 1 lead to the same path: inputPanelRender turns it into a cancel.
    windowMessage.button[1].text = login ? "Cancel" : "Exit";
    enterMessageWindowMode(MESSAGE_MODE_INPUT_PANEL);
}

// Advances the panel by one step from the current keys, draws label, fields and buttons, and
// closes the panel last if a key or a button decided it.
void Mac_RunnerAppDelegate::inputPanelRender(const SMessageRect& rect)
{
    // The field index before the step shows whether Tab switched fields; reseed is filled in that
    // case alone.
    const int active = inputPanel.active;
    std::string reseed;
    EInputPanelAction action =
        InputPanel_Step(inputPanel, TypedText(), g_IORaw.keysDown[KEY_TAB] != 0, g_IORaw.keysDown[KEY_RETURN] != 0,
                        g_IORaw.keysDown[KEY_ESCAPE] != 0, &reseed);
    // After a switch the keyboard string must become the new field's text, otherwise the next step
    // would copy the old field's text over it.
    if (inputPanel.active != active) IO_SetKeyboardString(reseed.c_str());

    const float width = rect.width - 2 * PANEL_INSET;
    DrawText(inputPanel.label, rect.x + PANEL_INSET, rect.y + LABEL_TOP, width);
    const int fields = inputPanel.login ? 2 : 1;
    for (int i = 0; i < fields; ++i)
    {
        // The second field starts one height plus one gap lower: 70 + 1 * (24 + 12) = 106 below
        // the top of the panel.
        const float top = rect.y + FIELD_TOP + i * (FIELD_HEIGHT + FIELD_GAP);
        const uint32_t fill = i == inputPanel.active ? COLOUR_FIELD_ACTIVE : COLOUR_FIELD;
        GR_Draw_RectangleColour(rect.x + PANEL_INSET, top, rect.x + PANEL_INSET + width, top + FIELD_HEIGHT, fill, fill,
                                fill, fill, false);
        DrawText(InputPanel_Shown(inputPanel, i), rect.x + PANEL_INSET + FIELD_TEXT_INSET, top + FIELD_TEXT_INSET,
                 width);
    }

    SMessageRect rects[MESSAGE_BUTTON_COUNT];
    int slot[MESSAGE_BUTTON_COUNT];
    const int n = Message_LayoutButtons(windowMessage, rect, 0, 0, rects, slot);
    // The button is drawn before the action is tested, so the buttons still appear when a key has
    // already decided, and the key's decision then stands. The slot, not the position on screen,
    // tells OK (0) from cancel.
    for (int i = 0; i < n; ++i)
        if (messageRenderButton(slot[i], rects[i]) && action == INPUT_PANEL_NONE)
            action = slot[i] == 0 ? INPUT_PANEL_OK : INPUT_PANEL_CANCEL;
    // Closing empties inputPanel, which the drawing above reads, so it has to come after it.
    if (action != INPUT_PANEL_NONE) inputPanelClose(action == INPUT_PANEL_OK);
}

// Leaves message mode and clears keys and typed text before answering, so that the Return or
// Escape that closed the panel is not left for the game.
void Mac_RunnerAppDelegate::inputPanelClose(bool ok)
{
    exitMessageWindowMode();
    glView.clearKeys();
    // What was typed (a password too) must not stay in the game's keyboard_string.
    IO_SetKeyboardString("");
    // A login answer carries the ok flag along with both fields, while a cancelled string question
    // is answered with an empty text.
    if (inputPanel.login)
        InputQuery_AnswerLogin(ok, inputPanel.fields[0].c_str(), inputPanel.fields[1].c_str());
    else
        InputQuery_AnswerString(ok ? inputPanel.fields[0].c_str() : "");
    // The answers above take pointers into these strings, so the fields are dropped only after
    // those calls return.
    inputPanel = {};
}
