// The in-window message overlay of show_message_ext and action_message (drawn into the game's view, with up to three
// buttons, run by a loop of its own until one is clicked), and the message and question panels of the asynchronous
// dialogs (desktop message boxes shown after the frame is presented).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct RValue;
class CBackground;
class CSprite;

constexpr int MESSAGE_BUTTON_COUNT = 3;

struct SMessageButton
{
    bool bMouseWasDownOver = false;
    std::string text; // empty: no button
};

// The overlay record of the application delegate.
struct SWindowMessage
{
    bool bIsInMessageMode = false;
    int32_t messageMode = 0;
    int32_t positionX = 0, positionY = 0; // top-left corner; 0 means centred
    int32_t width = 0, height = 0;        // 0 means half the view
    CBackground* backgroundTexture = nullptr;
    std::string message;
    std::string getStringText;
    CSprite* buttonSprite = nullptr;
    SMessageButton button[MESSAGE_BUTTON_COUNT];
    int32_t nButtonHit = 0;
};

struct SMessageRect
{
    float x = 0, y = 0, width = 0, height = 0;
};

// Layout of the overlay (pure, in the view's render coordinates: top-left origin).
SMessageRect Message_GetWindowRect(const SWindowMessage& message, float renderWidth, float renderHeight);
// Distance between button centres for n buttons in a width W.
int Message_GetInterButtonDist(int buttons, int width);
// Button width: the sprite's width when there is a sprite (spriteWidth above 0), else what the spacing leaves.
int Message_GetButtonWidth(int buttons, int width, int spacing, int spriteWidth);
// Centre of button i (0-based) from the rectangle's left edge.
int Message_GetButtonCentreX(int index, int buttons, int width);
int Message_GetButtonHeight(int spriteHeight);
// The rectangles of the buttons with text, in order; returns how many there are. slot[i] is the button record each
// rectangle belongs to.
int Message_LayoutButtons(const SWindowMessage& message, const SMessageRect& window, int spriteWidth, int spriteHeight,
                          SMessageRect rects[MESSAGE_BUTTON_COUNT], int slot[MESSAGE_BUTTON_COUNT]);
// A click is the left button released over the button after it was held over it (at the previous frame).
bool Message_ButtonClicked(bool mouseDown, bool wasDownOver, bool inside);
bool Message_PointInRect(const SMessageRect& rect, float x, float y);

// Entry functions of the built-ins: show_message_ext and action_message (always 0; null while the game quits), and
// message_background and message_button.
void Mac_ShowMessageExt(RValue* result, const char* message, const char* button1, const char* button2,
                        const char* button3);
void Message_SetBackground(CBackground* background);
void Message_SetButtonSprite(CSprite* sprite);

// Panels of the asynchronous dialogs. The panel becomes visible at once and is shown as a message box after the next
// presented frame; its buttons answer the pending dialog and hide it.
void Mac_ShowMessagePanel(const char* caption, const char* label, const char* message);
// Shows the question panel and runs the event loop until it is answered: 1 yes, 0 no (the window argument is not
// used here).
int Mac_AskQuestion(void* window, const char* text);
void Mac_ShowQuestionPanel(const char* label);
// The asynchronous message (shown like the error window) and the login panel (user name and password).
void Mac_ShowDialogMessage(const char* title, const char* text);
void Mac_ShowLoginPanel(const char* userName, const char* password);
bool Mac_MessagePanelVisible();
bool Mac_QuestionPanelVisible();
// Shows a panel that became visible since the last call (the view calls it after presenting a frame).
void Mac_ShowPendingPanels();
// The in-window input panels of get_string_async (a label, an editable field, OK and Exit) and get_login_async (user
// name and masked password, OK and Cancel), drawn on the message overlay while the game waits. Typed characters go to
// the active field; Tab moves between the login fields, Return answers OK and Escape the other button.
constexpr int MESSAGE_MODE_BUTTONS = 0;
constexpr int MESSAGE_MODE_INPUT_PANEL = 1;

enum EInputPanelAction
{
    INPUT_PANEL_NONE,
    INPUT_PANEL_OK,
    INPUT_PANEL_CANCEL,
};

struct SInputPanel
{
    bool login = false;
    std::string label;
    std::string fields[2]; // text or user name; password
    int active = 0;
    bool tabWasDown = false, returnWasDown = false, escapeWasDown = false;
};

// Starts the panel: its fields, the first active.
void InputPanel_Open(SInputPanel& panel, bool login, const char* label, const char* field1, const char* field2);
// One step of the keyboard: typed is the text the keyboard has built for the active field; the keys are the states of
// Tab, Return and Escape. Answers what the panel does; on a field switch *reseed is the new active field's text.
EInputPanelAction InputPanel_Step(SInputPanel& panel, const std::string& typed, bool tabDown, bool returnDown,
                                  bool escapeDown, std::string* reseed);
// The field as drawn: the password masked.
std::string InputPanel_Shown(const SInputPanel& panel, int field);

// Headless runs and tests answer the panels through a hook: it gets the panel's kind, its label and its editable
// fields (the message field; user name and password; null where the panel has none), may change the fields, and
// answers the button chosen (0 is OK). An empty hook gives the panels back to the message boxes.
enum EPanelKind
{
    PANEL_TEXT_INPUT,
    PANEL_QUESTION,
    PANEL_MESSAGE,
    PANEL_LOGIN,
};
using TPanelAnswerHook =
    std::function<int(EPanelKind kind, const std::string& label, std::string* field1, std::string* field2)>;
void Mac_SetPanelAnswerHook(TPanelAnswerHook hook);
// The in-window message overlay is answered by the hook too (as a message panel) when one is set: true when it was.
bool Mac_AnswerMessageByHook(const char* message);
// Sleeps 0.01 s on the calling thread.
void Mac_DialogSleep();
