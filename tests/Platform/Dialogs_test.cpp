/*
 * Tests the script built-ins that open dialogs, the high-score table, the file panels and
 * show_error. An asynchronous dialog takes three steps: the built-in queues a request and returns
 * its id, Mac_ShowPendingPanels shows the panel and gets its answer from the fixture's hook, and
 * Deliver plays the asynchronous stage by turning finished records into answer maps. The next
 * dialog appears only after the previous answer has been delivered, so tests must keep that order.
 * Several tests also change process-wide state such as PATH, the error console, the score or the
 * spawn hook, and put it back themselves.
 */
#include "Platform/PlatformFixture.h"
#include "support/RefusedArguments.h"

#include "Files/Debug/InputQuery.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/Support_DS.h"
#include "Mac_Runner/MessageOverlay.h"
#include "MacCompat/MCWorkspace.h"
#include "Files/Run/RunState.h"
#include "Files/Variable/GlobalVariables.h"

#include <map>

namespace
{

// The answer maps the asynchronous stage would deliver, in order, as key -> text or number.
using TAnswer = std::map<std::string, std::string>;

// Stands in for the user: the hook records each panel's label in m_shown and fills in the answer
// from the members below, so no real panel needs to be clicked.
class DialogsTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The hook captures this fixture, so TearDown has to take it out before the object goes
        // away.
        Mac_SetPanelAnswerHook(
            [this](EPanelKind kind, const std::string& label, std::string* field1, std::string* field2)
            {
                m_shown.push_back(label);
                if (kind == PANEL_TEXT_INPUT && field1 != nullptr) *field1 = m_editedText;
                if (kind == PANEL_LOGIN && field1 != nullptr && field2 != nullptr) *field1 = "ann", *field2 = "pw";
                // Only a question reports a chosen button; the other panels return 0, the first
                // one.
                return kind == PANEL_QUESTION ? m_questionButton : 0;
            });
    }
    void TearDown() override
    {
        // A panel a test left pending is answered here, not shown in the next test.
        Mac_ShowPendingPanels();
        Mac_SetPanelAnswerHook({});
        // Answering the leftover panels above can finish requests that no test will read, so their
        // records are freed here.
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
                // Walking the links themselves, and not the records, lets a record at the head and
                // one in the middle be unlinked by the same assignment.
                HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
                while (*link != record)
                    link = &(*link)->m_pNext;
                *link = record->m_pNext;
                int32_t map = -1;
                // The record's own handler builds the map and says which kind of event it is. The
                // map then belongs to the caller, who destroys it below.
                EXPECT_EQ(record->m_pProcess(record, nullptr, &map), ASYNC_EVENT_DIALOG);
                TAnswer answer;
                for (const char* key : {"id", "result", "value", "status", "username", "password"})
                {
                    const RValue* value = DS_MapFind(map, key);
                    // A key the map lacks stays out of the answer, so comparing a whole TAnswer
                    // also proves that no other of these keys was set.
                    if (value == nullptr) continue;
                    if ((value->kind & KIND_MASK) == KIND_STRING)
                        answer[key] = value->pString->m_pText != nullptr ? value->pString->m_pText : "";
                    else
                        answer[key] = std::to_string(static_cast<int>(value->val));
                }
                answers.push_back(answer);
                DS_MapDestroy(map);
                delete record;
                // Starts again from the head, so the walk doesn't rely on a pointer taken before
                // the handler ran and the list changed.
                next = AsyncEventQueue;
            }
            record = next;
        }
        return answers;
    }

    std::vector<std::string> m_shown;
    std::string m_editedText;
    // Index of the button pressed in a question; 1 is the one that answers no.
    int m_questionButton = 0;
};

// Ids are expected to run on without a gap from show_menu_pos: get_integer is one past it and
// get_login_async five past it. Registering another built-in between them or changing their order
// breaks this.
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

// Three messages are requested at once, but a single one is current at a time. A message's answer
// carries just its id and a status, with no result or value.
TEST_F(DialogsTest, MessagesAreShownOneAfterAnother)
{
    const double first = Real("show_message_async", {std::string("one")});
    const double second = Real("show_message_async", {std::string("two")});
    const double third = Real("show_message_async", {std::string("three")});
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The first request stays current while the later two wait behind it.
    EXPECT_EQ(InputQuery_CurrentId(), int(first));
    Mac_ShowPendingPanels();
    EXPECT_EQ(m_shown, std::vector<std::string>{"one"});
    // The second is shown only once the first answer has been delivered.
    Mac_ShowPendingPanels();
    EXPECT_EQ(m_shown.size(), 1u);
    std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TAnswer{{"id", std::to_string(int(first))}, {"status", "1"}}));
    // Each pair of show and deliver moves on by one message; answers ends up holding only the
    // third one's.
    Mac_ShowPendingPanels();
    answers = Deliver();
    Mac_ShowPendingPanels();
    answers = Deliver();
    EXPECT_EQ(m_shown, (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("id"), std::to_string(int(third)));
    // With the last message answered, no dialog is current, which is reported as -1.
    EXPECT_EQ(InputQuery_CurrentId(), -1);
}

TEST_F(DialogsTest, QuestionAnsweredNo)
{
    // The second button gives 0 in result, value and status alike.
    m_questionButton = 1;
    const double id = Real("show_question_async", {std::string("Quit?")});
    Mac_ShowPendingPanels();
    const std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TAnswer{{"id", std::to_string(int(id))}, {"result", "0"}, {"value", "0"}, {"status", "0"}}));
}

// The answer gives the text as typed and also the number at its start, so "42 apples" has the
// value 42. An emptied field comes back with status 0, even though the request offered 5 as its
// default.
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

// The texts passed in are only what the fields start with; the answer must carry what the hook
// typed over them.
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
    // No request has this id, so completing it must not create a record.
    InputQuery_Complete(12345, 1, "nobody");
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

// A request completed with a text answers with all of it up to its terminator, or with the bytes asked for.
TEST_F(DialogsTest, CompletingARequestCopiesTheWholeTextOrTheBytesAskedFor)
{
    const double whole = Real("get_string_async", {std::string("Name?"), std::string("")});
    // Completes the request directly by its id, without showing the panel.
    InputQuery_Complete(int(whole), 1, "Ann Lee");
    std::vector<TAnswer> answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("result"), "Ann Lee");
    EXPECT_EQ(answers[0].at("status"), "1");

    const double part = Real("get_string_async", {std::string("Name?"), std::string("")});
    // A length of 3 takes only the first three bytes, "Ann", although the text goes on.
    InputQuery_Complete(int(part), 1, "Ann Lee", 3);
    answers = Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("result"), "Ann");
}

// The modal forms that block are not offered: each shows a message naming its asynchronous form instead.
TEST_F(DialogsTest, BlockingFormsShowWhichAsynchronousFormToUse)
{
    const struct
    {
        const char* name;
        std::vector<TArg> args;
        const char* replacement;
    } rows[] = {{"show_question", {std::string("Quit?")}, "show_question_async"},
                {"get_integer", {std::string("How many?"), 3.0}, "get_integer_async"},
                {"get_string", {std::string("Name?"), std::string("")}, "get_string_async"}};
    for (const auto& row : rows)
    {
        m_shown.clear();
        // A key held down beforehand shows whether the call clears the input state, as a dialog
        // that takes over the keyboard would.
        g_IOFrame.keysDown['A'] = 1;
        CallWith(row.name, row.args);
        EXPECT_FALSE(IO_KeyDown('A')) << row.name;
        Mac_ShowPendingPanels();
        EXPECT_EQ(m_shown, std::vector<std::string>{std::string("'") + row.name +
                                                    "' has been deprecated on this platform.\nPlease use '" +
                                                    row.replacement + "' instead."});
        // Takes away the message's answer; while it is undelivered, the next row's message would
        // not be shown.
        Deliver();
    }
}

// The dialogs this platform does not have say so on the debug console; those that answer give 0 or an empty text.
TEST_F(DialogsTest, MissingDialogsSayItOnTheConsole)
{
    const struct
    {
        const char* name;
        int argCount;
        // Compared with the entire captured text, so spelling, spacing and the final newline must
        // match what the built-in prints, and nothing else may be printed.
        const char* line;
        const char* kind; // "none", "zero" or "empty"
        // True when the call must leave the key set before it no longer down.
        bool clearsInput;
    } rows[] = {
        {"show_info", 0, "show_info(str) not supported\n", "none", true},
        {"load_info", 1, "load_info(str) not supported\n", "zero", false},
        {"message_alpha", 1, "message_alpha(alpha) not impleneted\n", "none", false},
        {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", "none", false},
        {"message_button_font", 4, "message_button_font(name,size,color,style) not impleneted\n", "none", false},
        {"message_input_font", 4, "message_input_font(name,size,color,style) not impleneted\n", "none", false},
        {"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", "none", false},
        {"message_input_color", 1, "message_input_color(col) not impleneted\n", "none", false},
        {"message_position", 2, "message_position(x,y) not impleneted\n", "none", false},
        {"message_size", 2, "message_size(w,h)not impleneted\n", "none", false},
        {"message_caption", 2, "message_caption(show,str) not impleneted\n", "none", false},
        {"show_menu", 2, "show_menu(str,default) not implemented.\n", "zero", true},
        {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", "zero", true},
        {"get_color", 1, "get_color(def) is not implemented\n", "zero", true},
        {"get_directory", 1, "get_directory(dname) not implemented.\n", "empty", true},
        {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", "empty", true},
    };
    for (const auto& row : rows)
    {
        CDebugConsoleCapture console;
        g_IOFrame.keysDown['A'] = 1;
        // Every argument is the number 1, even where the built-in's own message names a text,
        // because only the count matters to these calls.
        CallWith(row.name, std::vector<TArg>(static_cast<size_t>(row.argCount), 1.0));
        EXPECT_EQ(console.m_Text, row.line) << row.name;
        const std::string kind = row.kind;
        if (kind == "none")
        {
            EXPECT_EQ(m_result.Kind(), KIND_UNDEFINED) << row.name;
        }
        if (kind == "zero")
        {
            EXPECT_EQ(m_result.Kind(), KIND_REAL) << row.name;
            EXPECT_EQ(m_result.val, 0) << row.name;
        }
        if (kind == "empty")
        {
            ASSERT_EQ(m_result.Kind(), KIND_STRING) << row.name;
            EXPECT_STREQ(m_result.pString->m_pText, "") << row.name;
        }
        // Those that stand for a dialog clear the input state as the dialog would.
        EXPECT_EQ(IO_KeyDown('A'), !row.clearsInput) << row.name;
        // Rows that don't clear the input leave the key down, so it is released here for the next
        // row.
        g_IOFrame.keysDown['A'] = 0;
    }
}

// The high-score table through its built-ins: ten places, best first, an added score going in after the ones at
// least as high; empty places carry the "nobody" text current when the table was cleared.
TEST_F(DialogsTest, HighScoreTableKeepsTenBestFirst)
{
    // The second text is the one for empty places. It takes effect when the table is cleared, so
    // this call has to come before the clear.
    CallWith("highscore_set_strings", {std::string("Best"), std::string("-"), std::string("Esc")});
    CallWith("highscore_clear");
    EXPECT_EQ(Text("highscore_name", {1.0}), "-");
    EXPECT_EQ(Real("highscore_value", {1.0}), 0);
    // Built up step by step: bob goes above ann, cy between them, and dee below cy because an
    // equal score doesn't overtake an earlier one.
    const std::pair<const char*, double> added[] = {{"ann", 50}, {"bob", 70}, {"cy", 60}, {"dee", 60}};
    for (const auto& [name, score] : added)
        CallWith("highscore_add", {std::string(name), score});
    g_Score = 55;
    // Adds the global score under the name "DEFAULT"; 55 falls between dee's 60 and ann's 50.
    CallWith("highscore_add_current");
    const std::vector<std::pair<std::string, double>> table = {{"bob", 70},     {"cy", 60},  {"dee", 60},
                                                               {"DEFAULT", 55}, {"ann", 50}, {"-", 0}};
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(Text("highscore_name", {double(i + 1)}), table[i].first) << i + 1;
        EXPECT_EQ(Real("highscore_value", {double(i + 1)}), table[i].second) << i + 1;
    }
    // Places count from 1 to 10; those on either side give 0, or an empty name.
    EXPECT_EQ(Real("highscore_value", {0.0}), 0);
    EXPECT_EQ(Real("highscore_value", {11.0}), 0);
    EXPECT_EQ(Text("highscore_name", {11.0}), "");
    // Ten places full: a score lower than all of them is not kept; a higher one pushes the lowest off.
    for (int i = 0; i < 5; ++i)
        CallWith("highscore_add", {std::string("more"), 100.0 + i});
    EXPECT_EQ(Text("highscore_name", {10.0}), "ann");
    CallWith("highscore_add", {std::string("last"), 1.0});
    EXPECT_EQ(Text("highscore_name", {10.0}), "ann");
    // 52 beats ann's 50 but not the 55 above it, so it takes place ten and ann drops off the
    // table.
    CallWith("highscore_add", {std::string("mid"), 52.0});
    EXPECT_EQ(Text("highscore_name", {9.0}), "DEFAULT");
    EXPECT_EQ(Text("highscore_name", {10.0}), "mid");
    EXPECT_EQ(Real("highscore_value", {10.0}), 52);
    EXPECT_EQ(Real("highscore_value", {1.0}), 104);
    CallWith("highscore_set_strings",
             {std::string("Top Ten Players"), std::string("<nobody>"), std::string("press <Escape> to close")});
    // Clearing again is what puts the new text into the empty places.
    CallWith("highscore_clear");
    EXPECT_EQ(Text("highscore_name", {1.0}), "<nobody>");
    g_Score = 0;
}

// The high-score display settings are read from their own places; highscore_set_font takes no font that is not a
// text, and highscore_show_ext reads no score from its first place.
TEST_F(DialogsTest, HighScoreSettersReadEachArgumentFromItsPlace)
{
    // For each of these built-ins the refusals must name every argument by its own position, which
    // would fail if two arguments were read from the same place or swapped.
    for (const auto& [name, count] : std::vector<std::pair<const char*, int>>{{"highscore_set_background", 1},
                                                                              {"highscore_set_border", 1},
                                                                              {"highscore_set_strings", 3},
                                                                              {"highscore_set_colors", 3},
                                                                              {"highscore_add", 2}})
        EXPECT_EQ(Test_RefusedArguments(name, count), Test_EachInItsPlace(count)) << name;
    EXPECT_EQ(Test_RefusedArguments("highscore_set_font", {std::string("Arial"), 12.0, 0.0}),
              (std::vector<std::string>{"", "2", ""}));
    EXPECT_EQ(Test_RefusedArguments("highscore_show_ext", 7),
              (std::vector<std::string>{"", "2", "3", "4", "5", "6", "7"}));
    // The checks above call highscore_add too, so the table is emptied for whatever test comes
    // next.
    CallWith("highscore_clear");
}

// The open and save panels run the desktop's file selection (a stand-in program here) with the filter, name,
// folder and title; a chosen path joins the read or the write whitelist, a cancelled one gives "" and joins nothing.
TEST_F(DialogsTest, FilePanelsPassTheirArgumentsAndWhitelistTheChoice)
{
    // A stand-in for the panel program on the path, so the runner finds one; the spawn hook answers for it.
    const std::filesystem::path bin = m_folder / "bin";
    std::filesystem::create_directories(bin);
    CTempSaveArea::Write((bin / "zenity").string(), "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has changed it.
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    std::vector<std::vector<std::string>> spawned;
    std::string answer;
    // Records each command line and answers in the program's place: exit code 0 with the path when
    // one is set, or 1 with no output for a cancelled panel.
    MCWorkspace_SetSpawnHook(
        [&](const std::vector<std::string>& argv, std::string* output)
        {
            spawned.push_back(argv);
            *output = answer;
            return answer.empty() ? 1 : 0;
        });
    const std::string opened = m_folder.string() + "/open.txt", saved = m_folder.string() + "/save.sav";
    // The program prints its choice with a newline at the end, which must be gone from the path
    // the built-in returns.
    answer = opened + "\n";
    CDebugConsoleCapture console;
    EXPECT_EQ(Text("get_open_filename_ext", {std::string("Text|*.txt"), std::string("a.txt"),
                                             m_folder.string() + "/docs", std::string("Pick one")}),
              opened);
    answer = saved + "\n";
    EXPECT_EQ(Text("get_save_filename_ext",
                   {std::string("Saves|*.sav"), std::string("slot"), std::string(""), std::string("")}),
              saved);
    answer = "";
    EXPECT_EQ(Text("get_open_filename", {std::string("Text|*.txt"), std::string("b.txt")}), "");
    EXPECT_EQ(Text("get_save_filename", {std::string("Saves|*.sav"), std::string("c.sav")}), "");
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    MCWorkspace_SetSpawnHook({});
    setenv("PATH", savedPath.c_str(), 1);
    // The console says what each panel answered.
    EXPECT_TRUE(console.Contains("TKGetOpenFileName return = " + opened + "\n"));
    EXPECT_TRUE(console.Contains("TKGetSaveFileName return = " + saved + "\n"));
    EXPECT_TRUE(console.Contains("TKGetOpenFileName return = (null)\n"));
    EXPECT_TRUE(console.Contains("TKGetSaveFileName return = (null)\n"));

    // Stops the test here if a panel wasn't run, since the checks below index into the list.
    ASSERT_EQ(spawned.size(), 4u);
    // The folder and the name are joined into one path, and only the pattern after the bar in
    // "Text|*.txt" becomes the filter.
    EXPECT_EQ(spawned[0],
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Pick one",
                                        "--filename=" + m_folder.string() + "/docs/a.txt", "--file-filter=*.txt"}));
    // An empty folder and an empty title add nothing: the name stands alone and there is no
    // --title argument.
    EXPECT_EQ(spawned[1], (std::vector<std::string>{"zenity", "--file-selection", "--save", "--filename=slot",
                                                    "--file-filter=*.sav"}));
    EXPECT_EQ(spawned[2],
              (std::vector<std::string>{"zenity", "--file-selection", "--filename=b.txt", "--file-filter=*.txt"}));
    EXPECT_EQ(spawned[3][2], "--save");
    // Each choice opens only its own direction: a path picked for opening may not be written, and
    // one picked for saving may not be read.
    EXPECT_TRUE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_READ, opened.c_str()));
    EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, opened.c_str()));
    EXPECT_TRUE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, saved.c_str()));
    EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_READ, saved.c_str()));
}

// show_error reports its text as a run-time error; only with its second argument set is it fatal (the game ends).
TEST_F(DialogsTest, ShowErrorReportsItsTextFatalOnlyWhenAsked)
{
    CConsoleText errors;
    tagIConsole* const saved = ErrorConsole;
    // Sends the error text to a local console, which must be taken out again before the test
    // returns and the object is destroyed.
    ErrorConsole = &errors;
    CallWith("show_error", {std::string("not fatal"), 0.0});
    EXPECT_TRUE(errors.Contains("not fatal")) << errors.m_Text;
    EXPECT_FALSE(errors.Contains("FATAL"));
    EXPECT_FALSE(g_bErrorAbort);
    // A room change code of -400 is how the end of the game is requested; the non-fatal call must
    // not set it.
    EXPECT_NE(RoomChangeCode, -400);
    CallWith("show_error", {std::string("the end"), 1.0});
    EXPECT_TRUE(errors.Contains("FATAL ERROR in")) << errors.m_Text;
    EXPECT_TRUE(errors.Contains("the end"));
    EXPECT_TRUE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, -400);
    ErrorConsole = saved;
    // The fatal call leaves these globals asking for the game to end, so they are reset to keep
    // later tests from seeing that.
    g_bErrorAbort = false;
    g_bErrorOccurred = false;
    RoomChangeCode = -1;
}

} // namespace
