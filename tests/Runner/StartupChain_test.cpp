#include "Files/Code/ErrorReport.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Startup.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class RunnerChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Runner_SetStringOption(&g_pszCommandLine, "-game \"first.ios\"");
        Runner_SetStringOption(&g_pszExitGamePath, nullptr);
        Runner_SetChainedGame(false);
        g_bRestartPending = false;
    }
    // A chained run, once marked, changes how a later load looks for its game: the next test starts unchained.
    void TearDown() override
    {
        Runner_FreeCommandLine();
        Runner_SetStringOption(&g_pszExitGamePath, nullptr);
        Runner_SetChainedGame(false);
        g_bRestartPending = false;
    }
};
} // namespace

// A next game with a return path: both paths quoted in the new command line; the run is marked chained and a
// restart is pending. Spaces in a path stay inside its quotes.
TEST_F(RunnerChain, NextGameWithReturnPath)
{
    Runner_RequestChain("games/the next.ios", "menu.ios");
    Runner_ChainGame();
    EXPECT_STREQ(g_pszCommandLine, "-game \"games/the next.ios\" -exit \"menu.ios\"");
    EXPECT_TRUE(Runner_IsChainedGame());
    EXPECT_TRUE(g_bRestartPending);

    Runner_ParseCommandLine(g_pszCommandLine);
    EXPECT_STREQ(g_pszGamePath, "games/the next.ios");
    EXPECT_STREQ(g_pszExitGamePath, "menu.ios");

    // The chained game ends: the runner returns to the -exit game.
    g_bRestartPending = false;
    g_bErrorAbort = true;
    Runner_ChainGame();
    EXPECT_STREQ(g_pszCommandLine, "-game \"menu.ios\"");
    EXPECT_FALSE(Runner_IsChainedGame());
    EXPECT_TRUE(g_bRestartPending);
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(g_pszExitGamePath, nullptr);
}

// A backslash in a chained path, even at its end, stays part of the path.
TEST_F(RunnerChain, BackslashesInPathsStayWhole)
{
    Runner_RequestChain("games\\next\\", "menu\\");
    Runner_ChainGame();
    Runner_ParseCommandLine(g_pszCommandLine);
    EXPECT_STREQ(g_pszGamePath, "games\\next\\");
    EXPECT_STREQ(g_pszExitGamePath, "menu\\");
}

// Without a request and without -exit nothing changes.
TEST_F(RunnerChain, NothingPendingChangesNothing)
{
    Runner_ChainGame();
    EXPECT_STREQ(g_pszCommandLine, "-game \"first.ios\"");
    EXPECT_FALSE(Runner_IsChainedGame());
    EXPECT_FALSE(g_bRestartPending);
}

// A path that would close its quote and add options of its own is refused, and the request is dropped.
TEST_F(RunnerChain, QuoteInAPathIsRefused)
{
    const char* cases[][2] = {
        {"evil.ios\" -debugoutput \"/tmp/x", nullptr},
        {"next.ios", "back.ios\" -game \"other.ios"},
        {"line\nbreak.ios", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        CDebugConsoleCapture errors(ErrorConsole);
        Runner_RequestChain(c[0], c[1]);
        Runner_ChainGame();
        EXPECT_STREQ(g_pszCommandLine, "-game \"first.ios\"");
        EXPECT_FALSE(Runner_IsChainedGame());
        EXPECT_FALSE(g_bRestartPending);
        EXPECT_TRUE(errors.Contains("Chained game refused: a path holds a quote or a control character\n"));
        Runner_ChainGame(); // the request is gone
        EXPECT_STREQ(g_pszCommandLine, "-game \"first.ios\"");
    }
    // So is a return path given by -exit: the return is dropped and the game ends as an unchained one would.
    for (const char* back : {"menu.ios\" -debugoutput \"/tmp/x", "menu\t.ios"})
    {
        SCOPED_TRACE(back);
        CDebugConsoleCapture errors(ErrorConsole);
        Runner_SetStringOption(&g_pszExitGamePath, back);
        g_bErrorAbort = true;
        Runner_ChainGame();
        EXPECT_TRUE(
            errors.Contains("Return to the first game refused: its path holds a quote or a control character\n"));
        EXPECT_STREQ(g_pszCommandLine, "-game \"first.ios\"");
        EXPECT_FALSE(g_bRestartPending);
        EXPECT_FALSE(g_bErrorAbort);
        EXPECT_EQ(g_pszExitGamePath, nullptr);
    }
}

// The next run's command line has a block of 4,096 bytes: a line that fits with its terminating zero is taken whole;
// one byte more is refused with a message and leaves the command line, the chain marks and the restart as they were.
// Both ways there: a chain request (-game "next" and the zero are 9 bytes around the path) and the return to the first
// game given by -exit on the command line (-game "first" likewise).
TEST_F(RunnerChain, ALineLongerThanItsBlockIsRefused)
{
    for (const size_t pathLength : {size_t(4086), size_t(4087), size_t(4088), size_t(4095)})
    {
        SCOPED_TRACE(pathLength);
        const std::string path(pathLength, 'p');
        const bool fits = 9 + pathLength <= 4096; // 4,087 fills the block exactly
        {
            CDebugConsoleCapture errors(ErrorConsole);
            Runner_RequestChain(path.c_str(), nullptr);
            Runner_ChainGame();
            EXPECT_EQ(std::string(g_pszCommandLine), fits ? "-game \"" + path + "\"" : "-game \"first.ios\"");
            EXPECT_EQ(Runner_IsChainedGame(), fits);
            EXPECT_EQ(g_bRestartPending, fits);
            EXPECT_EQ(errors.Contains("Chained game refused: the paths are too long"), !fits);
        }
        SetUp();
        {
            CDebugConsoleCapture errors(ErrorConsole);
            // The parse keeps a token of up to 4,095 bytes, so the -exit path arrives whole.
            Runner_SetStringOption(&g_pszCommandLine, ("-game \"first.ios\" -exit \"" + path + "\"").c_str());
            Runner_ParseCommandLine(g_pszCommandLine);
            ASSERT_NE(g_pszExitGamePath, nullptr);
            ASSERT_EQ(std::string(g_pszExitGamePath), path);
            Runner_SetChainedGame(true);
            Runner_ChainGame();
            if (fits)
                EXPECT_EQ(std::string(g_pszCommandLine), "-game \"" + path + "\"");
            else
                EXPECT_EQ(std::string(g_pszCommandLine), "-game \"first.ios\" -exit \"" + path + "\"");
            EXPECT_EQ(Runner_IsChainedGame(), !fits);
            EXPECT_EQ(g_bRestartPending, fits);
            EXPECT_EQ(g_pszExitGamePath, nullptr);
            EXPECT_EQ(errors.Contains("Return to the first game refused: its path is too long"), !fits);
        }
        TearDown();
        SetUp();
    }
}
