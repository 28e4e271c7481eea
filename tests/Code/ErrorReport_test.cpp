/*
 * Checks how an error becomes a report and what it then does to the game: recording, printing,
 * ending the game or ending the process. The fixture sets up two stack-trace frames and a current
 * event in globals, from which the report takes its heading and call stack. Flags choose the
 * outcome, so tests that change them put them back or rely on the fixture. Errors that end the
 * process run in a child, and the parent then reads the log it left.
 */
#include "Code/ValueFixture.h"
#include "Files/Run/RunState.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Option/Options.h"
#include "Files/Code/Event.h"
#include "Files/Code/StackTrace.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

const std::string HashRule = std::string(92, '#') + "\n";
const std::string DashRule = std::string(92, '-') + "\n";

class ErrorReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Storing the address of m_Outer before it is filled is fine: both frames are members and
        // the next line sets the outer one before anything walks the list.
        m_Inner = {&m_Outer, "ovl_Script_scr_go_back_menu", 12};
        m_Outer = {nullptr, "ovl_Object_obj_menu_Step_0", -1};
        StackTraceHead = &m_Inner;
        g_CurrentEventObject = 3;
        g_CurrentEventType = 3;
        g_CurrentEventSubType = 0;
    }
    void TearDown() override
    {
        // The head points into this fixture object, so it has to be cleared before the object is
        // destroyed.
        StackTraceHead = nullptr;
        g_CurrentEventType = -1;
    }
    // Copies the report and frees the original, so the tests can compare plain strings without
    // owning memory.
    std::string Compose(const char* message, bool fatal)
    {
        char* text = Error_ComposeReport(message, fatal);
        std::string result = text;
        MemoryManager::Free(text);
        return result;
    }
    SStackTraceFrame m_Inner;
    SStackTraceFrame m_Outer;
    ErrorCapture m_Errors;
};

TEST_F(ErrorReportTest, EventReportWithTwoFrameCallStack)
{
    const std::string callStack = DashRule + "called from - ovl_Script_scr_go_back_menu (line 12)\n" +
                                  "called from - ovl_Object_obj_menu_Step_0\n";
    EXPECT_EQ(Compose("boom", false), HashRule +
                                          "ERROR in\naction number 1\nof  Step Event0\nfor object <undefined>:\n\n\n"
                                          "boom\n" +
                                          HashRule + callStack);
    // A null message is treated as empty text: its closing newline remains, which gives four
    // newlines after the object instead of three.
    EXPECT_EQ(Compose(nullptr, true), HashRule +
                                          "FATAL ERROR in\naction number 1\nof  Step Event0\nfor object "
                                          "<undefined>:\n\n\n\n" +
                                          HashRule + callStack);
}

TEST_F(ErrorReportTest, TimeLineMomentNamesTheTimeStep)
{
    // Type 100000 switches the heading to the time line wording, with the sub-type 30 as the time
    // step. The dashed rule is printed even when there are no frames.
    g_CurrentEventType = 100000;
    g_CurrentEventSubType = 30;
    StackTraceHead = nullptr;
    EXPECT_EQ(Compose("bad", false),
              HashRule + "ERROR in\naction number 1\nat time step30\nof time line <undefined>:\n\n\nbad\n" + HashRule +
                  DashRule);
}

TEST_F(ErrorReportTest, NonFatalErrorIsRecordedAndTheGameGoesOn)
{
    g_bShowErrors = false; // -noerrors
    // Message boxes stay permitted, so it is g_bShowErrors alone that keeps the window away and
    // lets the game go on.
    g_bErrorsNoMessageBox = false;
    Error_ReportWithContext("careful", false);
    g_bShowErrors = true;
    EXPECT_TRUE(m_Errors.Contains("ERROR!!! :: " + HashRule + "ERROR in\n"));
    EXPECT_TRUE(m_Errors.Contains("careful\n"));
    EXPECT_NE(TextOf(g_LastError).find("careful"), std::string::npos);
    EXPECT_TRUE(g_bErrorOccurred);
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, -1);
}

TEST_F(ErrorReportTest, ErrorShownInTheWindowEndsTheGame)
{
    g_bErrorsNoMessageBox = false; // a window is shown: on this platform that ends the game
    Error_Show("first", false);
    EXPECT_TRUE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, -400);
    ASSERT_NE(g_ErrorForm.pText, nullptr);
    EXPECT_TRUE(g_ErrorForm.abortChoice);

    // Once aborted, further errors are neither shown nor printed.
    Error_Show("second", true);
    EXPECT_FALSE(m_Errors.Contains("second"));
    // The second error is dropped before it is recorded, so the last error is still the one that
    // ended the game.
    EXPECT_EQ(TextOf(g_LastError), "first");
}

TEST_F(ErrorReportTest, AbortOnAllErrorsMakesEveryErrorFatal)
{
    g_bAbortOnAllErrors = true;
    // Passed as non-fatal; the flag above is what turns it into an abort.
    Error_Show("minor", false);
    g_bAbortOnAllErrors = false;
    EXPECT_TRUE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, -400);
}

TEST_F(ErrorReportTest, WindowTextIsReformatted)
{
    char* text = Error_FormatForWindow("a\n\nb\tc\r\nd");
    // The text gets a ruled line in front. A run of two newlines becomes one CRLF, the tab becomes
    // seven spaces, and an existing CRLF is not doubled.
    EXPECT_EQ(std::string(text), "\r\n" + std::string(43, '_') + "\r\na\r\nb       c\r\nd");
    MemoryManager::Free(text);

    // Text made only of tabs grows sevenfold and must still fit.
    std::string tabs(1000, '\t');
    text = Error_FormatForWindow(tabs.c_str());
    // The heading takes 2 + 43 + 2 = 47 characters and 1000 tabs take 7000, which makes 7047.
    EXPECT_EQ(std::string(text).size(), 2 + 43 + 2 + 7000u);
    MemoryManager::Free(text);
}

TEST_F(ErrorReportTest, SuppressedErrorsOnlySetTheFlag)
{
    g_bErrorsSuppressed = true;
    // Cleared first, so the true found below must come from this VM_Error call.
    g_bVMErrorFlag = false;
    VM_Error("quiet %d", 1);
    g_bErrorsSuppressed = false;
    EXPECT_TRUE(g_bVMErrorFlag);
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(ErrorReportTest, ChainedGameEndsTheGameInsteadOfTheProcess)
{
    RoomChangeCode = ROOM_CHANGE_NONE;
    // The call returns here because a chained game is set; with that turned off, as in
    // RaiseFatalInChild, a fatal error ends the process.
    VM_Error("chained %s", "failure");
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_END_GAME);
    RoomChangeCode = ROOM_CHANGE_NONE;
    EXPECT_TRUE(m_Errors.Contains("FATAL ERROR in\n"));
    EXPECT_TRUE(m_Errors.Contains("chained failure\n"));
}

TEST_F(ErrorReportTest, StreamConsoleGrowsPastItsFirstBlock)
{
    TErrStreamConsole console;
    std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i)
        console.Output("%s", line.c_str());
    // 200 lines of 1000 characters must add up to exactly 200000, so no text is lost or repeated
    // when the buffer grows.
    EXPECT_EQ(std::string(console.Text()).size(), 200000u);
    EXPECT_GT(console.m_Capacity, ERROR_STREAM_INITIAL_CAPACITY);
}

// Returns the whole file as text, or an empty string when it can't be opened, so a missing log
// fails the content checks.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process ends with the report flushed to the log file first.
void RaiseFatalInChild(const std::string& log, bool withFrame)
{
    Runner_SetChainedGame(false);
    g_bErrorsNoMessageBox = true;
    g_bConsoleQuiet = true;
    // An abort left over from earlier would keep this error from being shown or printed, and the
    // log would lack it.
    g_bErrorAbort = false;
    Runner_SetStringOption(&g_pszOutputFile, log.c_str());
    g_bOutputFile = true;
    // Sends the output to the runner's own console, which writes the log file, in place of the
    // console used for capturing.
    ErrorConsole = &g_TConsole;
    if (withFrame)
        VM_ErrorWithFrame(nullptr, "frame fault %d", 255);
    else
        VM_Error("fatal fault %d", 1);
}

TEST_F(ErrorReportTest, VMErrorExitsWithStatusOneAfterFlushingTheLog)
{
    std::string log = ::testing::TempDir() + "vm_error_log.txt";
    // A log left by an earlier run could satisfy the checks below even if this run wrote nothing.
    std::remove(log.c_str());
    // The statement runs in a child process, so the globals it changes stay as they were here. The
    // log is read after the child has ended, which shows that the report was written out before
    // the exit.
    EXPECT_EXIT(RaiseFatalInChild(log, false), ::testing::ExitedWithCode(1), "");
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("ERROR!!! :: " + HashRule + "FATAL ERROR in\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fatal fault 1\n"), std::string::npos);
    EXPECT_NE(text.find("called from - ovl_Script_scr_go_back_menu (line 12)\n"), std::string::npos);
}

TEST_F(ErrorReportTest, FrameErrorExitsWithStatus255)
{
    std::string log = ::testing::TempDir() + "vm_frame_error_log.txt";
    std::remove(log.c_str());
    // The status 255 belongs to VM_ErrorWithFrame, where VM_Error gives 1; the 255 in the message
    // is just a format argument.
    EXPECT_EXIT(RaiseFatalInChild(log, true), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ReadFile(log).find("frame fault 255\n"), std::string::npos);
}

} // namespace
