// get_string_async on a real window: the input panel is drawn on the message overlay, the keyboard edits its field
// and Return answers the waiting request.
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Debug/InputQuery.h"
#include "Files/Font/Text.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/InputState.h"
#include "Files/IO/RawInput.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/EmbeddedResources.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/ErrorWindow.h"
#include "Mac_Runner/MessageOverlay.h"
#include "MacCompat/MCAlert.h"
#include "Files/IO/WindowRecord.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"
#include "support/BuiltinCall.h"

#include <functional>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

class InputPanelOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bCommandLineParsed = true;
        m_savedNoBox = g_bErrorsNoMessageBox;
        g_bErrorsNoMessageBox = false;
        m_window = MCWindow::Create(m_width, m_height, "panel", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        ASSERT_TRUE(m_view->bContextCreated);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        g_pAppDelegate = m_delegate.get();
        ASSERT_TRUE(GR_D3D_Init(nullptr, m_width, m_height, 0));
        std::memset(&g_IORaw, 0, sizeof g_IORaw);
        IO_Init();
        InitInteractionFunctions();
        g_bRunning = true;
    }
    void TearDown() override
    {
        g_bRunning = false;
        g_bPaused = false;
        LoadSave_FreeAsyncEvents();
        InputQuery_Reset();
        Builtin_Free();
        IO_Quit();
        GR_D3D_Shutdown();
        // The shaders and textures belong to this test's context: the next test's context must make its own.
        GR_D3D_ReleaseResources();
        g_pAppDelegate = nullptr;
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        g_bErrorsNoMessageBox = m_savedNoBox;
    }

    static std::string AnswerOf(int id)
    {
        for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
            if (record->m_id == id && record->m_status == HTTP_STATE_DONE)
                return reinterpret_cast<const char*>(record->m_pData);
        return "<pending>";
    }

    int m_width = 200, m_height = 100;
    bool m_savedNoBox = false;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
};

TEST_F(InputPanelOverlayTest, TypedTextAnswersTheRequestOnReturn)
{
    const int id = static_cast<int>(Test_CallBuiltin("get_string_async", {1, 2}));
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    EXPECT_EQ(m_delegate->windowMessage.messageMode, MESSAGE_MODE_INPUT_PANEL);
    EXPECT_TRUE(g_bPaused); // the game waits for the answer
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "2");
    m_delegate->performMessageStep();
    IORaw_AppendCharacter('5');
    m_delegate->performMessageStep();
    EXPECT_EQ(AnswerOf(id), "<pending>");
    IORaw_KeyDown(13, 13);
    m_delegate->performMessageStep();
    EXPECT_FALSE(m_delegate->windowMessage.bIsInMessageMode);
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(AnswerOf(id), "25");
    EXPECT_EQ(std::string(IO_GetKeyboardString()), ""); // the typed text does not stay in keyboard_string
    EXPECT_EQ(InputQuery_CurrentId(), -1);
}

// Each step of the overlay is a whole frame of the device: it is counted, and its drawing is handed on to be shown.
TEST_F(InputPanelOverlayTest, EachOverlayStepIsAFrame)
{
    Test_CallBuiltin("get_string_async", {1, 2});
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    const uint32_t before = GR_D3D_GetFrameNumber();
    for (int n = 0; n < 3; ++n)
        m_delegate->performMessageStep();
    EXPECT_EQ(GR_D3D_GetFrameNumber(), before + 3);
    EXPECT_TRUE(GR_D3D_PresentRequested());
}

std::vector<std::string> g_ErrorBoxes;

int RecordErrorBox(const char* title, const char* text, const std::vector<std::string>& buttons)
{
    g_ErrorBoxes.push_back(std::string(title) + "|" + text + "|" + (buttons.empty() ? "" : buttons[0]) + "|" +
                           std::to_string(buttons.size()));
    return 0;
}

// An error message goes to a box with one OK button, titled with the window's caption; runs that show no boxes
// print it instead.
TEST_F(InputPanelOverlayTest, ErrorMessageIsShownInABoxUnlessBoxesAreOff)
{
    g_ErrorBoxes.clear();
    MCAlert_SetResponder(RecordErrorBox);
    ShowMessageM("Something broke");
    ASSERT_EQ(g_ErrorBoxes.size(), 1u);
    EXPECT_EQ(g_ErrorBoxes[0], m_window->Title() + "|Something broke|OK|1");
    g_bErrorsNoMessageBox = true;
    ShowMessageM("Printed only");
    EXPECT_EQ(g_ErrorBoxes.size(), 1u);
    MCAlert_SetResponder(nullptr);
}

// A message shown as the run ends closes with the run: the overlay is left and the game is no longer paused. A
// message without buttons is given an OK button in the middle.
TEST_F(InputPanelOverlayTest, AMessageLoopEndsWithTheRunAndLeavesTheOverlay)
{
    g_bRunning = false;
    EXPECT_EQ(m_delegate->Message_ShowMessage("Bye", nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(m_delegate->windowMessage.bIsInMessageMode);
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(m_delegate->windowMessage.message, "Bye");
    EXPECT_EQ(m_delegate->windowMessage.button[0].text, "");
    EXPECT_EQ(m_delegate->windowMessage.button[1].text, "OK");
    EXPECT_EQ(m_delegate->windowMessage.button[2].text, "");
    m_delegate->Message_ShowMessage("Again", "Yes", nullptr, "No");
    EXPECT_EQ(m_delegate->windowMessage.button[1].text, "") << "only a message without buttons gets one";
    EXPECT_FALSE(g_bPaused);
}

// When the application goes, a run that is still going or not yet ended ends; one already terminated stays so.
TEST_F(InputPanelOverlayTest, TheApplicationGoingEndsTheRun)
{
    const struct
    {
        bool running;
        EngineState before, after;
    } cases[] = {{false, ES_CONNECT, ES_ENDED},
                 {true, ES_TERMINATED, ES_ENDED},
                 {true, ES_RUNNING, ES_ENDED},
                 {false, ES_TERMINATED, ES_TERMINATED}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before);
        g_bRunning = c.running;
        m_delegate->engineState = c.before;
        m_delegate->ApplicationWillTerminate();
        EXPECT_EQ(m_delegate->engineState, c.after);
        EXPECT_FALSE(g_bRunning);
    }
}

// A window big enough for the whole panel: the overlay takes the middle half of the view, (100, 100) to (300, 300).
class InputPanelLayoutTest : public InputPanelOverlayTest
{
protected:
    InputPanelLayoutTest()
    {
        m_width = 400;
        m_height = 400;
    }

    // Draws one frame of the overlay (or of what draw draws instead) and gives back the pixels of the view as RGB,
    // read before the frame is shown.
    std::vector<uint32_t> DrawFrame(const std::function<void()>& draw = {})
    {
        m_delegate->beginFrame();
        if (draw)
            draw();
        else
            m_delegate->updateRenderMessageWindow();
        GR_Batch_Flush();
        std::vector<uint32_t> rgba(static_cast<size_t>(m_width) * m_height);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m_delegate->endFrame();
        return rgba;
    }
    struct SInk
    {
        bool found = false;
        int left = 0, top = 0, right = 0, bottom = 0;
        uint32_t darkest = 0xFFFFFF;
    };
    static void ExpectSameBox(const SInk& shown, const SInk& placed)
    {
        EXPECT_EQ(shown.left, placed.left);
        EXPECT_EQ(shown.top, placed.top);
        EXPECT_EQ(shown.right, placed.right);
        EXPECT_EQ(shown.bottom, placed.bottom);
    }
    // The box of the pixels in [x0, x1) x [y0, y1) that are not the background.
    SInk InkOf(const std::vector<uint32_t>& rgba, uint32_t background, int x0, int y0, int x1, int y1) const
    {
        SInk ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint32_t p = At(rgba, x, y);
                if (p == background) continue;
                if (!ink.found) ink = {true, x, y, x, y, p};
                ink.darkest = std::min(ink.darkest, p);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = y;
            }
        return ink;
    }
    // The pixel (x, y) of the view, top row 0, as 0xRRGGBB.
    uint32_t At(const std::vector<uint32_t>& rgba, int x, int y) const
    {
        const uint32_t p = rgba[static_cast<size_t>(m_height - 1 - y) * m_width + x];
        return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
};

// The login panel's two fields sit 30 pixels in from the panel's sides, the first 70 pixels below its top, each 24
// high with 12 between them (edges included, as rectangles are drawn); the field that takes the keys is tinted, and
// Tab moves the tint to the other field.
TEST_F(InputPanelLayoutTest, LoginFieldsArePlacedInThePanelAndTheActiveOneIsTinted)
{
    constexpr uint32_t panel = 0x808080, field = 0xFFFFFF, active = 0xE0F0FF;
    Test_CallBuiltin("get_login_async", {7, 8});
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    std::vector<uint32_t> px = DrawFrame();
    EXPECT_EQ(At(px, 100, 100), panel);
    EXPECT_EQ(At(px, 99, 100), 0u) << "the panel covers the middle half of the view";
    const struct
    {
        int x, y;
        uint32_t colour;
    } first[] = {{250, 169, panel}, {250, 170, active}, {250, 194, active}, {250, 195, panel},
                 {250, 205, panel}, {250, 206, field},  {250, 230, field},  {250, 231, panel},
                 {129, 180, panel}, {130, 180, active}, {270, 180, active}, {271, 180, panel},
                 {129, 215, panel}, {130, 215, field},  {270, 215, field},  {271, 215, panel}};
    for (const auto& p : first)
        EXPECT_EQ(At(px, p.x, p.y), p.colour) << p.x << "," << p.y;

    IORaw_KeyDown(9, 9);
    px = DrawFrame();
    EXPECT_EQ(m_delegate->inputPanel.active, 1);
    EXPECT_EQ(At(px, 250, 180), field);
    EXPECT_EQ(At(px, 250, 215), active);
}

// A string panel has the one field.
TEST_F(InputPanelLayoutTest, AStringPanelHasOneField)
{
    Test_CallBuiltin("get_string_async", {1, 2});
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    const std::vector<uint32_t> px = DrawFrame();
    EXPECT_EQ(At(px, 250, 180), 0xE0F0FFu);
    EXPECT_EQ(At(px, 250, 215), 0x808080u);
}

// Each button is filled whole, in a colour that shows whether the mouse is over it and held down there, and edged in
// black.
TEST_F(InputPanelLayoutTest, ButtonsAreFilledAsTheMouseIsOverThem)
{
    Test_CallBuiltin("get_string_async", {1, 2});
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    DrawFrame(); // one frame, so that the view knows its render size
    SMessageRect rects[MESSAGE_BUTTON_COUNT];
    int slot[MESSAGE_BUTTON_COUNT];
    ASSERT_GE(Message_LayoutButtons(m_delegate->windowMessage, m_delegate->getMesageWindowRect(), 0, 0, rects, slot),
              1);
    const SMessageRect& b = rects[0];
    // Points inside the button, off its centred text.
    const int left = static_cast<int>(b.x) + 2, right = static_cast<int>(b.x + b.width) - 2;
    const int middle = static_cast<int>(b.y + b.height / 2);
    const struct
    {
        bool over, down;
        uint32_t colour;
    } cases[] = {{false, false, 0x404040}, {true, false, 0xC0C0FF}, {true, true, 0xC0C0C0}};
    for (const auto& c : cases)
    {
        g_IORaw.mouseX = c.over ? (left + right) / 2 : 0;
        g_IORaw.mouseY = c.over ? middle : 0;
        g_IORaw.mouseButtons = c.down ? 1 : 0;
        const std::vector<uint32_t> px = DrawFrame();
        for (int x : {left, right})
            EXPECT_EQ(At(px, x, middle), c.colour) << x << " over " << c.over << " down " << c.down;
        // A black line edges the button on its left and bottom sides too.
        EXPECT_EQ(At(px, static_cast<int>(b.x), middle), 0u);
        EXPECT_EQ(At(px, left, static_cast<int>(b.y + b.height)), 0u);
        EXPECT_EQ(At(px, left, static_cast<int>(b.y + b.height) - 1), c.colour);
    }
    g_IORaw.mouseButtons = 0;
}

// The label is written 30 pixels below the panel's top and 30 in from its left, in black: its ink is where the same
// text written there on the panel's grey puts it.
TEST_F(InputPanelLayoutTest, TheLabelIsWrittenAtTheTopLeftOfThePanel)
{
    constexpr uint32_t panel = 0x808080;
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    GR_Text_Free(); // the default font is made again, now with its image
    GR_Text_SetFont(-1);
    RValue id = Test_CallBuiltinValue("get_string_async", {std::string("HH"), std::string("")});
    RValue_Release(&id);
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    // Above the first field (70 pixels down) the panel holds nothing but the label.
    const SInk shown = InkOf(DrawFrame(), panel, 100, 100, 300, 170);
    ASSERT_TRUE(shown.found);

    const std::vector<uint32_t> rgba = DrawFrame(
        [&]
        {
            GR_Draw_RectangleColour(100, 100, 300, 170, panel, panel, panel, panel, false);
            GR_Text_DrawColour("HH", -1, 140, 0, 0, 0, 130, 130, 1.0f, 0);
        });
    const SInk placed = InkOf(rgba, panel, 100, 100, 300, 170);
    ASSERT_TRUE(placed.found);
    ExpectSameBox(shown, placed);
    EXPECT_EQ(shown.darkest, 0u) << "the label is black";
    GR_Text_Free();
}

// The overlay's message box on the layout's grey, with the default font made again with its image.
class InputPanelMessageTest : public InputPanelLayoutTest
{
protected:
    static constexpr uint32_t kPanel = 0x808080;

    InputPanelMessageTest()
    {
        EmbeddedResources_Init(g_EmbeddedResourceTable);
        GR_Text_Free();
        GR_Text_SetFont(-1);
    }
    ~InputPanelMessageTest() override { GR_Text_Free(); }

    // The ink of the box with the overlay as show_message_ext leaves it for its loop's frames.
    SInk Shown(const std::string& message)
    {
        m_delegate->windowMessage.message = message;
        m_delegate->windowMessage.button[1].text = "OK";
        m_delegate->windowMessage.messageMode = MESSAGE_MODE_BUTTONS;
        m_delegate->windowMessage.bIsInMessageMode = true;
        return InkOf(DrawFrame(), kPanel, 100, 100, 300, 190);
    }

    // The ink of text written centred at (200, 150) on the box's grey, wrapped as the overlay wraps it.
    SInk Written(const std::string& text)
    {
        const std::vector<uint32_t> rgba = DrawFrame(
            [&]
            {
                GR_Draw_RectangleColour(100, 100, 300, 190, kPanel, kPanel, kPanel, kPanel, false);
                GR_Text_SetHAlign(1);
                GR_Text_DrawColour(text.c_str(), 20, 140, 0, 0, 0, 200, 150, 1.0f, 0);
                GR_Text_SetHAlign(0);
            });
        return InkOf(rgba, kPanel, 100, 100, 300, 190);
    }
};

// A message is written in black, centred in the box 50 pixels below its top (the box takes the middle half of the
// view, so its centre is x = 200); its ink is where the same text written there on the box's grey puts it.
TEST_F(InputPanelMessageTest, TheMessageIsCentredBelowTheBoxTop)
{
    const SInk shown = Shown("HH");
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(GR_Text_GetHAlign(), 0) << "the overlay gives the alignment back";
    const SInk placed = Written("HH");
    ASSERT_TRUE(placed.found);
    ExpectSameBox(shown, placed);
    EXPECT_LT(placed.left, 200);
    EXPECT_GT(placed.right, 200);
    EXPECT_EQ(shown.darkest, 0u) << "the message is black";
}

// A message shows at most its first 250 bytes, cut before a character the cut would split: one whose 250th byte is
// inside a three-byte character looks the same as the text before that character alone.
TEST_F(InputPanelMessageTest, ALongMessageIsCutBeforeTheCharacterTheCutWouldSplit)
{
    std::string kept = "HH";
    for (int i = 0; i < 82; ++i)
        kept += "\xE2\x80\x8B";                             // zero-width spaces, up to byte 248
    const SInk shown = Shown(kept + "\xE2\x82\xAC" + "HH"); // a euro sign over bytes 248 to 250
    ASSERT_TRUE(shown.found);
    const SInk placed = Written(kept);
    ASSERT_TRUE(placed.found);
    ExpectSameBox(shown, placed);
}

TEST_F(InputPanelOverlayTest, LoginEscapeCancels)
{
    const int id = static_cast<int>(Test_CallBuiltin("get_login_async", {7, 8}));
    Mac_ShowPendingPanels();
    ASSERT_TRUE(m_delegate->windowMessage.bIsInMessageMode);
    m_delegate->performMessageStep();
    IORaw_KeyDown(27, 0);
    m_delegate->performMessageStep();
    EXPECT_FALSE(m_delegate->windowMessage.bIsInMessageMode);
    EXPECT_EQ(AnswerOf(id), ""); // an empty user name; the password follows the terminator
}

} // namespace

namespace
{
// show_message_ext runs the overlay's own loop until a button is clicked: held over the button in one pass and
// released over it in a later one. The clicks come from another thread while the loop runs, each step once the loop
// has seen the one before, so a slow machine cannot fold press and release into one pass; a watchdog ends the run
// (which also ends the loop) should the click never land.
TEST_F(InputPanelOverlayTest, MessageLoopEndsWhenAButtonIsClicked)
{
    MCApplication::Shared().AddWindow(m_window.get());
    m_delegate->performMessageStep(); // one frame, so that the view knows its render size
    SWindowMessage layout;
    layout.button[0].text = "Yes";
    layout.button[1].text = "No";
    MCSize render = m_view->renderSize();
    if (render.width <= 0 || render.height <= 0)
        render = {static_cast<double>(g_WindowRecord.pixelWidth), static_cast<double>(g_WindowRecord.pixelHeight)};
    const SMessageRect window =
        Message_GetWindowRect(layout, static_cast<float>(render.width), static_cast<float>(render.height));
    SMessageRect rects[MESSAGE_BUTTON_COUNT];
    int slot[MESSAGE_BUTTON_COUNT];
    ASSERT_EQ(Message_LayoutButtons(layout, window, 0, 0, rects, slot), 2);
    const float toWindowX = g_WindowRecord.pixelWidth > 0 ? float(g_WindowRecord.pixelWidth) / render.width : 1;
    const float toWindowY = g_WindowRecord.pixelHeight > 0 ? float(g_WindowRecord.pixelHeight) / render.height : 1;
    const int x = static_cast<int>((rects[1].x + rects[1].width / 2) * toWindowX);
    const int y = static_cast<int>((rects[1].y + rects[1].height / 2) * toWindowY);
    const uint32_t id = m_window->WindowID();
    SWindowMessage& shown = m_delegate->windowMessage;
    std::atomic<bool> done{false};
    std::thread clicker(
        [&]
        {
            auto waitFor = [&](bool& flag)
            {
                for (int i = 0; i < 6000 && !done && !std::atomic_ref<bool>(flag).load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            };
            waitFor(shown.bIsInMessageMode);
            MCInject_MouseMotion(id, x, y, 0);
            MCInject_MouseButton(id, 1, true, x, y);
            waitFor(shown.button[slot[1]].bMouseWasDownOver);
            MCInject_MouseButton(id, 1, false, x, y);
            for (int i = 0; i < 6000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) g_bRunning = false; // the watchdog
        });
    RValue result;
    Mac_ShowMessageExt(&result, "Carry on?", "Yes", "No", "");
    done = true;
    clicker.join();
    EXPECT_TRUE(g_bRunning) << "the loop only ended by the watchdog";
    EXPECT_FALSE(m_delegate->windowMessage.bIsInMessageMode);
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    MCApplication::Shared().RemoveWindow(m_window.get());
}

// While the game quits, messages are not shown and the result is left undefined.
TEST_F(InputPanelOverlayTest, MessageLoopIsSkippedWhileQuitting)
{
    g_bRunning = false;
    RValue result;
    Mac_ShowMessageExt(&result, "Bye", "OK", "", "");
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(m_delegate->windowMessage.bIsInMessageMode);
}
} // namespace
