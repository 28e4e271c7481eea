// The message and question panels of the asynchronous dialogs, shown as desktop message boxes once the frame that
// asked for them is on screen.
#include "Mac_Runner/MessageOverlay.h"

#include "Files/Pending/Pending_Dialogs.h"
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

void Mac_ShowPendingPanels()
{
    if (g_MessagePanel.visible && !g_MessagePanel.shown)
    {
        g_MessagePanel.shown = true;
        std::string text = g_MessagePanel.message.empty() ? g_MessagePanel.label
                                                          : g_MessagePanel.label + "\n\n" + g_MessagePanel.message;
        // OK answers with the message text; Exit, or a box that could not be shown, with an empty text.
        int chosen = MCAlert_Run(g_MessagePanel.caption.c_str(), text.c_str(), {"OK", "Exit"});
        g_MessagePanel.visible = false;
        InputQuery_AnswerString(chosen == PANEL_OK ? g_MessagePanel.message.c_str() : "");
    }
    if (g_QuestionPanel.visible && !g_QuestionPanel.shown)
    {
        g_QuestionPanel.shown = true;
        int chosen = MCAlert_Run(g_QuestionPanel.caption.c_str(), g_QuestionPanel.label.c_str(), {"OK", "No"});
        g_QuestionPanel.visible = false;
        InputQuery_AnswerQuestion(chosen == PANEL_OK ? 1 : 0);
    }
}

void Mac_DialogSleep()
{
    // A dialog waited for inside a built-in never reaches the end of the frame: its panel is shown from here.
    Mac_ShowPendingPanels();
    std::this_thread::sleep_for(std::chrono::milliseconds(DIALOG_SLEEP_MS));
}
