// The message and question panels of the asynchronous dialogs, shown as desktop message boxes once the frame that
// asked for them is on screen.
#include "Mac_Runner/MessageOverlay.h"

#include "Files/Debug/InputQuery.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "MacCompat/MCAlert.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{

constexpr int PANEL_OK = 0;
constexpr int DIALOG_SLEEP_MS = 10;

struct SPanel
{
    bool visible = false;
    bool shown = false; // the message box for the current request has been put up
    std::string caption;
    std::string label;
    std::string message;
};

SPanel g_MessagePanel;
SPanel g_QuestionPanel;
SPanel g_DialogMessagePanel;
SPanel g_LoginPanel;
TPanelAnswerHook g_PanelAnswerHook;

// The test hook's answer when one is set, else the message box's: the index of the button chosen (-1 for none).
// The text and login panels are drawn in the game's window when it exists (and errors may show): true when the
// overlay took the panel, which then answers by itself.
bool ShowInWindow(EPanelKind kind, const SPanel& panel)
{
    if (g_PanelAnswerHook || g_pAppDelegate == nullptr || g_bErrorsNoMessageBox || !g_bRunning) return false;
    if (kind == PANEL_LOGIN)
        g_pAppDelegate->showInputPanel(true, "Login", panel.label.c_str(), panel.message.c_str());
    else
        g_pAppDelegate->showInputPanel(false, panel.label.c_str(), panel.message.c_str(), nullptr);
    return true;
}

int RunPanel(EPanelKind kind, const SPanel& panel, const std::string& text, const std::vector<std::string>& buttons,
             std::string* field1, std::string* field2)
{
    if (g_PanelAnswerHook) return g_PanelAnswerHook(kind, panel.label, field1, field2);
    return MCAlert_Run(panel.caption.c_str(), text.c_str(), buttons);
}

void Panel_Show(SPanel& panel, const char* caption, const char* label, const char* message)
{
    panel.caption = caption != nullptr ? caption : "";
    panel.label = label != nullptr ? label : "";
    panel.message = message != nullptr ? message : "";
    panel.visible = true;
    panel.shown = false;
}

} // namespace

void Mac_ShowMessagePanel(const char* caption, const char* label, const char* message)
{
    Panel_Show(g_MessagePanel, caption, label, message);
}

void Mac_ShowQuestionPanel(const char* label)
{
    Panel_Show(g_QuestionPanel, "", label, "");
}

bool Mac_MessagePanelVisible()
{
    return g_MessagePanel.visible;
}

bool Mac_QuestionPanelVisible()
{
    return g_QuestionPanel.visible;
}

void Mac_ShowDialogMessage(const char* title, const char* text)
{
    Panel_Show(g_DialogMessagePanel, title, text, "");
}

void Mac_ShowLoginPanel(const char* userName, const char* password)
{
    Panel_Show(g_LoginPanel, "", userName, password);
}

void Mac_SetPanelAnswerHook(TPanelAnswerHook hook)
{
    g_PanelAnswerHook = std::move(hook);
}

bool Mac_AnswerMessageByHook(const char* message)
{
    if (!g_PanelAnswerHook) return false;
    g_PanelAnswerHook(PANEL_MESSAGE, message != nullptr ? message : "", nullptr, nullptr);
    return true;
}

void Mac_ShowPendingPanels()
{
    if (g_MessagePanel.visible && !g_MessagePanel.shown)
    {
        g_MessagePanel.shown = true;
        if (ShowInWindow(PANEL_TEXT_INPUT, g_MessagePanel))
        {
            g_MessagePanel.visible = false;
            return;
        }
        std::string text = g_MessagePanel.message.empty() ? g_MessagePanel.label
                                                          : g_MessagePanel.label + "\n\n" + g_MessagePanel.message;
        std::string field = g_MessagePanel.message;
        // OK answers with the field's text; Exit, or a box that could not be shown, with an empty text.
        int chosen = RunPanel(PANEL_TEXT_INPUT, g_MessagePanel, text, {"OK", "Exit"}, &field, nullptr);
        g_MessagePanel.visible = false;
        InputQuery_AnswerString(chosen == PANEL_OK ? field.c_str() : "");
    }
    if (g_QuestionPanel.visible && !g_QuestionPanel.shown)
    {
        g_QuestionPanel.shown = true;
        int chosen = RunPanel(PANEL_QUESTION, g_QuestionPanel, g_QuestionPanel.label, {"OK", "No"}, nullptr, nullptr);
        g_QuestionPanel.visible = false;
        InputQuery_AnswerQuestion(chosen == PANEL_OK ? 1 : 0);
    }
    if (g_DialogMessagePanel.visible && !g_DialogMessagePanel.shown)
    {
        g_DialogMessagePanel.shown = true;
        // The message is answered whichever way the window closes.
        RunPanel(PANEL_MESSAGE, g_DialogMessagePanel, g_DialogMessagePanel.label, {"OK"}, nullptr, nullptr);
        g_DialogMessagePanel.visible = false;
        InputQuery_AnswerMessage();
    }
    if (g_LoginPanel.visible && !g_LoginPanel.shown)
    {
        g_LoginPanel.shown = true;
        if (ShowInWindow(PANEL_LOGIN, g_LoginPanel))
        {
            g_LoginPanel.visible = false;
            return;
        }
        std::string user = g_LoginPanel.label, password = g_LoginPanel.message;
        const std::string text = "Log in as \"" + user + "\"?";
        int chosen = RunPanel(PANEL_LOGIN, g_LoginPanel, text, {"OK", "Cancel"}, &user, &password);
        g_LoginPanel.visible = false;
        InputQuery_AnswerLogin(chosen == PANEL_OK, user.c_str(), password.c_str());
    }
}

void Mac_DialogSleep()
{
    // A dialog waited for inside a built-in never reaches the end of the frame: its panel is shown from here.
    Mac_ShowPendingPanels();
    std::this_thread::sleep_for(std::chrono::milliseconds(DIALOG_SLEEP_MS));
}

int Mac_AskQuestion(void*, const char* text)
{
    return InputQuery_AskQuestion(text);
}
