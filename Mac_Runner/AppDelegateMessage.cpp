// The in-window message overlay: show_message_ext pauses the game and runs frames of its own that draw the message
// and its buttons until one is clicked.
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Background/Background.h"
#include "Files/Base/RValue.h"
#include "Files/Font/Text.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Run/RunState.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCApplication.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{

constexpr uint32_t COLOUR_BACKGROUND = 0x808080;
constexpr uint32_t COLOUR_BUTTON = 0x404040;
constexpr uint32_t COLOUR_BUTTON_HOVER = 0xFFC0C0; // (192, 192, 255), red in the low byte
constexpr uint32_t COLOUR_BUTTON_DOWN = 0xC0C0C0;
constexpr uint32_t COLOUR_BLACK = 0x000000;
constexpr uint32_t COLOUR_WHITE = 0xFFFFFF;
constexpr size_t MESSAGE_TEXT_LIMIT = 250;
constexpr size_t BUTTON_TEXT_LIMIT = 100;
constexpr int MESSAGE_LINE_SEPARATION = 20;
constexpr int BUTTON_LINE_SEPARATION = 10;
constexpr float MESSAGE_INSET_X = 30;
constexpr float MESSAGE_INSET_Y = 50;
constexpr int HALIGN_CENTRE = 1;
constexpr int MESSAGE_LOOP_SLEEP_MS = 10;

// The text cut to at most limit bytes, never inside a UTF-8 sequence.
std::string Message_CutText(const std::string& text, size_t limit)
{
    // After this test text is longer than limit, so text[end] below is a valid index.
    if (text.size() <= limit) return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where one begins.
    // For "aé" (61 C3 A9) and a limit of 2, index 2 is a continuation byte and index 1 is not,
    // which leaves "a".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void Message_DrawCentredText(const std::string& text, int separation, float wrapWidth, float centreX, float top)
{
    // The alignment is shared drawing state that the game may have set, so it is put back after
    // the text is drawn.
    int saved = GR_Text_GetHAlign();
    GR_Text_SetHAlign(HALIGN_CENTRE);
    GR_Text_DrawColour(text.c_str(), separation, static_cast<int>(wrapWidth), COLOUR_BLACK, COLOUR_BLACK, COLOUR_BLACK,
                       centreX, top, 1.0f, COLOUR_BLACK);
    GR_Text_SetHAlign(saved);
}

} // namespace

// Blocks until the message is closed, running its own frames meanwhile. The return value is 0
// whichever button was clicked.
int Mac_RunnerAppDelegate::Message_ShowMessage(const char* message, const char* button1, const char* button2,
                                               const char* button3)
{
    releaseOldMessageData();
    windowMessage.message = message != nullptr ? message : "";
    const char* buttons[MESSAGE_BUTTON_COUNT] = {button1, button2, button3};
    bool any = false;
    for (int i = 0; i < MESSAGE_BUTTON_COUNT; ++i)
    {
        // A null text becomes an empty one, and an empty text does not count as a button below.
        windowMessage.button[i].text = buttons[i] != nullptr ? buttons[i] : "";
        // Drops the mouse state left by the previous message, so it cannot count towards a click
        // in this one.
        windowMessage.button[i].bMouseWasDownOver = false;
        any = any || !windowMessage.button[i].text.empty();
    }
    // A message without buttons could never be closed: it gets an "OK" button.
    if (!any) windowMessage.button[1].text = "OK";
    showMessageWindow();
    return 0;
}

// Only the texts are cleared. The background and button sprite stay, so a choice made once applies
// to later messages as well.
void Mac_RunnerAppDelegate::releaseOldMessageData()
{
    windowMessage.message.clear();
    windowMessage.getStringText.clear();
    for (SMessageButton& button : windowMessage.button)
        button.text.clear();
}

void Mac_RunnerAppDelegate::enterMessageWindowMode(int mode)
{
    windowMessage.messageMode = mode;
    windowMessage.bIsInMessageMode = true;
    g_bPaused = true;
}

void Mac_RunnerAppDelegate::exitMessageWindowMode()
{
    // Clearing this flag is what ends the loop in showMessageWindow.
    windowMessage.bIsInMessageMode = false;
    g_bPaused = false;
}

void Mac_RunnerAppDelegate::showMessageWindow()
{
    enterMessageWindowMode(0);
    // The flag is cleared inside the loop body, either by a click found during performMessageStep
    // or by the end of the run.
    while (windowMessage.bIsInMessageMode)
    {
        // Gives the processor a rest between frames and holds the loop to at most about 100 passes
        // a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(MESSAGE_LOOP_SLEEP_MS));
        // The caller is held up until this function returns, so events have to be dispatched here;
        // without this no click or close request would arrive.
        MCApplication::Shared().DispatchPendingEvents();
        // Closing the window or quitting clears the run flag: the overlay then ends with the run.
        if (!g_bRunning)
        {
            // Leaves message mode through the usual exit so that the pause is lifted too.
            exitMessageWindowMode();
            break;
        }
        performMessageStep();
    }
}

// Opens a frame and must be paired with endFrame, which closes the two layers in reverse order:
// Start_Frame is matched by End_Frame first, then beginRender by endRender.
void Mac_RunnerAppDelegate::beginFrame()
{
    glView.beginRender(false);
    glView.updateEvents();
    Start_Frame();
}

void Mac_RunnerAppDelegate::endFrame()
{
    End_Frame(true);
    glView.endRender(true);
}

void Mac_RunnerAppDelegate::performMessageStep()
{
    beginFrame();
    updateRenderMessageWindow();
    endFrame();
}

SMessageRect Mac_RunnerAppDelegate::getMesageWindowRect() const
{
    // Worked out from the current render size on each call, so the box follows a window resized
    // while the message is up.
    MCSize render = glView.renderSize();
    return Message_GetWindowRect(windowMessage, static_cast<float>(render.width), static_cast<float>(render.height));
}

void Mac_RunnerAppDelegate::updateRenderMessageWindow()
{
    if (!windowMessage.bIsInMessageMode) return;
    MCSize render = glView.renderSize();
    // The view covers the same render size the box is computed from, so drawing and layout share
    // one coordinate system.
    GR_D3D_SetView2D(0, 0, static_cast<float>(render.width), static_cast<float>(render.height), 0);
    SMessageRect rect = getMesageWindowRect();
    // Drawn first because the text and buttons lie on top of it.
    messageRenderBackground(rect);
    if (windowMessage.messageMode == MESSAGE_MODE_INPUT_PANEL)
    {
        // The input panel draws its own content, and the message text and buttons below are
        // skipped in that mode.
        inputPanelRender(rect);
        return;
    }
    messageRenderMessage(rect);
    // All buttons have been drawn by the time a click is reported, and performMessageStep still
    // calls endFrame, so the last frame is complete.
    if (messageRenderButtons(rect))
    {
        exitMessageWindowMode();
        glView.clearKeys();
    }
}

void Mac_RunnerAppDelegate::messageRenderBackground(const SMessageRect& rect)
{
    if (windowMessage.backgroundTexture != nullptr)
        windowMessage.backgroundTexture->DrawStretched(COLOUR_WHITE, rect.x, rect.y, rect.width, rect.height, 1.0f);
    else
        GR_Draw_RectangleColour(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, COLOUR_BACKGROUND,
                                COLOUR_BACKGROUND, COLOUR_BACKGROUND, COLOUR_BACKGROUND, false);
}

void Mac_RunnerAppDelegate::messageRenderMessage(const SMessageRect& rect)
{
    // For a box 400 wide the text wraps at 340 and its centre lies at 30 + 170 = 200, the middle
    // of the box.
    float width = rect.width - 2 * MESSAGE_INSET_X;
    Message_DrawCentredText(Message_CutText(windowMessage.message, MESSAGE_TEXT_LIMIT), MESSAGE_LINE_SEPARATION, width,
                            rect.x + MESSAGE_INSET_X + width / 2, rect.y + MESSAGE_INSET_Y);
}

bool Mac_RunnerAppDelegate::messageRenderButtons(const SMessageRect& rect)
{
    CSprite* sprite = windowMessage.buttonSprite;
    SMessageRect rects[MESSAGE_BUTTON_COUNT];
    // slot[i] names the button record that rects[i] belongs to. The position in the layout need
    // not equal the button's index: the "OK" added to a message without buttons is record 1.
    int slot[MESSAGE_BUTTON_COUNT];
    int n = Message_LayoutButtons(windowMessage, rect, sprite != nullptr ? sprite->m_width : 0,
                                  sprite != nullptr ? sprite->m_height : 0, rects, slot);
    bool clicked = false;
    // The call stands to the left of || on purpose: each button must be drawn and its mouse state
    // updated even after a click was found. The other way round, the buttons after the clicked one
    // would be skipped.
    for (int i = 0; i < n; ++i)
        clicked = messageRenderButton(slot[i], rects[i]) || clicked;
    return clicked;
}

bool Mac_RunnerAppDelegate::messageRenderButton(int button, const SMessageRect& rect)
{
    SMessageButton& record = windowMessage.button[button];
    MCSize render = glView.renderSize();
    // Brings the mouse from window pixels to render coordinates: with a window 800 wide and a
    // render width of 1600, x = 100 becomes 200. An unset window size gives a factor of 1 instead
    // of a division by zero.
    float scaleX = g_WindowRecord.pixelWidth > 0 ? static_cast<float>(render.width) / g_WindowRecord.pixelWidth : 1;
    float scaleY = g_WindowRecord.pixelHeight > 0 ? static_cast<float>(render.height) / g_WindowRecord.pixelHeight : 1;
    bool inside = Message_PointInRect(rect, g_IORaw.mouseX * scaleX, g_IORaw.mouseY * scaleY);
    bool down = (g_IORaw.mouseButtons & 1) != 0;
    // Compares this frame's mouse state with the one stored last frame, so it must run before the
    // record is updated at the end.
    bool clicked = Message_ButtonClicked(down, record.bMouseWasDownOver, inside);

    if (CSprite* sprite = windowMessage.buttonSprite)
    {
        // Frame 0 is the idle look, 1 the hover look and 2 the pressed look. A sprite with too few
        // frames falls back to frame 0, so a single picture serves for all three.
        int frame = inside ? (down ? 2 : 1) : 0;
        if (frame >= sprite->m_numFrames) frame = 0;
        sprite->DrawStretched(frame, COLOUR_WHITE, rect.x, rect.y, rect.width, rect.height, 1.0f);
    }
    else
    {
        uint32_t fill = inside ? (down ? COLOUR_BUTTON_DOWN : COLOUR_BUTTON_HOVER) : COLOUR_BUTTON;
        GR_Draw_RectangleColour(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, fill, fill, fill, fill,
                                false);
        // The same rectangle again as a black outline, drawn second so that the fill does not
        // cover it.
        GR_Draw_RectangleColour(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, COLOUR_BLACK, COLOUR_BLACK,
                                COLOUR_BLACK, COLOUR_BLACK, true);
    }
    Message_DrawCentredText(Message_CutText(record.text, BUTTON_TEXT_LIMIT), BUTTON_LINE_SEPARATION, rect.width,
                            rect.x + rect.width / 2, rect.y);
    // Stored whether or not the pointer is inside, so a press that began elsewhere is also known
    // to the next frame.
    record.bMouseWasDownOver = down;
    return clicked;
}

void Mac_ShowMessageExt(RValue* result, const char* message, const char* button1, const char* button2,
                        const char* button3)
{
    // While the run is ending no overlay is opened, and the result is undefined rather than the
    // number 0 a shown message gives.
    if (!g_bRunning)
    {
        DebugConsole->Output("Messages are disabled whilst game is quitting on Mac (%s)\n",
                             message != nullptr ? message : "");
        if (result != nullptr)
        {
            result->kind = KIND_UNDEFINED;
            result->ptr = nullptr;
        }
        return;
    }
    int answer = 0;
    // The hook is asked first, and the overlay opens only if it did not answer. With an answering
    // hook, or with no delegate, the result is still 0.
    if (!Mac_AnswerMessageByHook(message) && g_pAppDelegate != nullptr)
        answer = g_pAppDelegate->Message_ShowMessage(message, button1, button2, button3);
    if (result != nullptr)
    {
        result->kind = KIND_REAL;
        result->val = answer;
    }
}

void Message_SetBackground(CBackground* background)
{
    // Only the pointer is kept, so the background must remain valid for as long as messages may
    // draw it. Null brings back the plain grey box; without a delegate the call has no effect.
    if (g_pAppDelegate != nullptr) g_pAppDelegate->windowMessage.backgroundTexture = background;
}

void Message_SetButtonSprite(CSprite* sprite)
{
    // Held by pointer in the same way. With null the buttons are drawn as coloured rectangles and
    // the layout gets a sprite size of 0 by 0.
    if (g_pAppDelegate != nullptr) g_pAppDelegate->windowMessage.buttonSprite = sprite;
}
