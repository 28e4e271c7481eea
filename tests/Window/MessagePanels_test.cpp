// The message and question panels of the asynchronous dialogs: each request is shown once as a message box after
// the frame (or from a dialog's wait), with its own caption, text and buttons, and is hidden once answered, whichever
// button was chosen and also when no box could be shown.
#include "Mac_Runner/MessageOverlay.h"
#include "MacCompat/MCAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SShownBox
{
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

std::vector<SShownBox> g_Shown;
int g_Answer = 0;

int Respond(const char* title, const char* text, const std::vector<std::string>& buttons)
{
    g_Shown.push_back({title, text, buttons});
    return g_Answer;
}

class MessagePanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Shown.clear();
        MCAlert_SetResponder(Respond);
    }
    void TearDown() override { MCAlert_SetResponder(nullptr); }
};
} // namespace

TEST_F(MessagePanels, MessagePanelIsShownOnceAndHiddenWhateverTheAnswer)
{
    struct SCase
    {
        const char* message;
        int answer; // 0 OK, 1 Exit, -1 no box
        const char* text;
    };
    for (const SCase& c :
         {SCase{"typed text", 0, "Your name?\n\ntyped text"}, SCase{"typed text", 1, "Your name?\n\ntyped text"},
          SCase{"", 0, "Your name?"}, SCase{"x", -1, "Your name?\n\nx"}})
    {
        g_Shown.clear();
        g_Answer = c.answer;
        Mac_ShowMessagePanel("Caption", "Your name?", c.message);
        EXPECT_TRUE(Mac_MessagePanelVisible());
        EXPECT_TRUE(g_Shown.empty()); // nothing is shown before the frame is presented
        Mac_ShowPendingPanels();
        ASSERT_EQ(g_Shown.size(), 1u) << c.text;
        EXPECT_EQ(g_Shown[0].title, "Caption");
        EXPECT_EQ(g_Shown[0].text, c.text);
        EXPECT_EQ(g_Shown[0].buttons, (std::vector<std::string>{"OK", "Exit"}));
        EXPECT_FALSE(Mac_MessagePanelVisible());
        Mac_ShowPendingPanels();
        EXPECT_EQ(g_Shown.size(), 1u);
    }
}

TEST_F(MessagePanels, QuestionPanelHasOkAndNoAndADialogWaitShowsIt)
{
    for (int answer : {0, 1})
    {
        g_Shown.clear();
        g_Answer = answer;
        Mac_ShowQuestionPanel("Quit the game?");
        EXPECT_TRUE(Mac_QuestionPanelVisible());
        Mac_DialogSleep();
        ASSERT_EQ(g_Shown.size(), 1u);
        EXPECT_EQ(g_Shown[0].title, "");
        EXPECT_EQ(g_Shown[0].text, "Quit the game?");
        EXPECT_EQ(g_Shown[0].buttons, (std::vector<std::string>{"OK", "No"}));
        EXPECT_FALSE(Mac_QuestionPanelVisible());
    }
    // Both kinds pending at once: each is shown, the message first.
    g_Shown.clear();
    Mac_ShowQuestionPanel("Sure?");
    Mac_ShowMessagePanel("C", "L", "");
    Mac_ShowPendingPanels();
    ASSERT_EQ(g_Shown.size(), 2u);
    EXPECT_EQ(g_Shown[0].text, "L");
    EXPECT_EQ(g_Shown[1].text, "Sure?");
}
