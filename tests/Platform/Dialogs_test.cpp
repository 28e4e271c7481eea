#include "Platform/PlatformFixture.h"

#include "Files/Debug/InputQuery.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/Support_DS.h"
#include "Mac_Runner/MessageOverlay.h"

#include <map>

namespace
{

// The answer maps the asynchronous stage would deliver, in order, as key -> text or number.
using TAnswer = std::map<std::string, std::string>;

class DialogsTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        Mac_SetPanelAnswerHook(
            [this](EPanelKind kind, const std::string& label, std::string* field1, std::string* field2)
            {
                m_shown.push_back(label);
                if (kind == PANEL_TEXT_INPUT && field1 != nullptr) *field1 = m_editedText;
                if (kind == PANEL_LOGIN && field1 != nullptr && field2 != nullptr) *field1 = "ann", *field2 = "pw";
                return kind == PANEL_QUESTION ? m_questionButton : 0;
            });
    }
    void TearDown() override
    {
        Mac_SetPanelAnswerHook({});
        LoadSave_FreeAsyncEvents();
        InputQuery_Reset();
        PlatformTest::TearDown();
    }

    // One asynchronous stage: every done record's answer map is read and the record destroyed.
    std::vector<TAnswer> Deliver()
    {
        std::vector<TAnswer> answers;
        for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr;)
        {
            HTTP_REQ_CONTEXT* next = record->m_pNext;
            if (record->m_status == HTTP_STATE_DONE)
            {
                HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
                while (*link != record)
                    link = &(*link)->m_pNext;
                *link = record->m_pNext;
                int32_t map = -1;
                EXPECT_EQ(record->m_pProcess(record, nullptr, &map), ASYNC_EVENT_DIALOG);
                TAnswer answer;
                for (const char* key : {"id", "result", "value", "status", "username", "password"})
                {
                    const RValue* value = DS_MapFind(map, key);
                    if (value == nullptr) continue;
                    if ((value->kind & KIND_MASK) == KIND_STRING)
                        answer[key] = value->pString->m_pText != nullptr ? value->pString->m_pText : "";
                    else
                        answer[key] = std::to_string(static_cast<int>(value->val));
                }
                answers.push_back(answer);
                DS_MapDestroy(map);
                delete record;
                next = AsyncEventQueue;
            }
            record = next;
        }
        return answers;
    }

    std::vector<std::string> m_shown;
    std::string m_editedText;
    int m_questionButton = 0;
};

TEST_F(DialogsTest, TextInputBuiltinsTakeConsecutiveIdsIntegerFormsFirst)
{
    int first = -1;
    ASSERT_TRUE(Builtin_FindByName("show_menu_pos", &first));
    const char* order[] = {"get_integer", "get_integer_async", "get_string", "get_string_async", "get_login_async"};
    for (int i = 0; i < 5; ++i)
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(order[i], &id));
        EXPECT_EQ(id, first + 1 + i) << order[i];
    }
}

TEST_F(DialogsTest, MessagesAreShownOneAfterAnother)
{
    const double first = Real("show_message_async", {std::string("one")});
    const double second = Real("show_message_async", {std::string("two")});
    const double third = Real("show_message_async", {std::string("three")});
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(InputQuery_CurrentId(), int(first));
    Mac_ShowPendingPanels();
    EXPECT_EQ(m_shown, std::vector<std::string>{"one"});
    // The second is shown only once the first answer has been delivered.
    Mac_ShowPendingPanels();
    EXPECT_EQ(m_shown.size(), 1u);
    std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TAnswer{{"id", std::to_string(int(first))}, {"status", "1"}}));
    Mac_ShowPendingPanels();
    answers = Deliver();
    Mac_ShowPendingPanels();
    answers = Deliver();
    EXPECT_EQ(m_shown, (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("id"), std::to_string(int(third)));
    EXPECT_EQ(InputQuery_CurrentId(), -1);
}

TEST_F(DialogsTest, QuestionAnsweredNo)
{
    m_questionButton = 1;
    const double id = Real("show_question_async", {std::string("Quit?")});
    Mac_ShowPendingPanels();
    const std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TAnswer{{"id", std::to_string(int(id))}, {"result", "0"}, {"value", "0"}, {"status", "0"}}));
}

TEST_F(DialogsTest, StringAnsweredWithEditedOrEmptyText)
{
    m_editedText = "42 apples";
    Real("get_string_async", {std::string("How many?"), std::string("1")});
    Mac_ShowPendingPanels();
    std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("result"), "42 apples");
    EXPECT_EQ(answers[0].at("value"), "42");
    EXPECT_EQ(answers[0].at("status"), "1");
    m_editedText = "";
    Real("get_integer_async", {std::string("Again?"), 5.0});
    Mac_ShowPendingPanels();
    answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("result"), "");
    EXPECT_EQ(answers[0].at("status"), "0");
}

TEST_F(DialogsTest, LoginAnswerCarriesBothTexts)
{
    Real("get_login_async", {std::string("user"), std::string("secret")});
    Mac_ShowPendingPanels();
    const std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("username"), "ann");
    EXPECT_EQ(answers[0].at("password"), "pw");
    EXPECT_EQ(answers[0].at("status"), "1");
}

TEST_F(DialogsTest, AnswersWithoutADialogCompleteNothing)
{
    InputQuery_AnswerString("stray");
    InputQuery_AnswerQuestion(1);
    EXPECT_EQ(AsyncEventQueue, nullptr);
    InputQuery_Complete(12345, 1, "nobody");
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

} // namespace
