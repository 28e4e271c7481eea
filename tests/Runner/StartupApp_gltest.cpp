/*
 * Runs the application delegate through a whole game life without real time: the test owns the
 * clock and calls timerFunc itself, so each tick happens where it is written. The game path is set
 * directly and the command line marked as parsed before startGame.
 */
#include "tests/Runner/StartupFixture.h"

#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Startup.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"

#include <gtest/gtest.h>
#include <memory>

// The application, with the runner's real entry points, starts a writer-made game with a parent and a child object,
// reaches the running state, and shuts the runner down when its window closes.
TEST(RunnerApplication, RunsAWriterGameAndEndsWhenTheWindowCloses)
{
    CTempGameDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), ParentChildGame()));
    Runner_SetStringOption(&g_pszGamePath, dir.File("game.ios").c_str());
    g_bAddGameArgument = true;
    g_bCommandLineParsed = true;

    auto window = MCWindow::Create(64, 48, "startup", true);
    ASSERT_TRUE(window);
    TKGLView view(*window);
    ASSERT_TRUE(view.bContextCreated);
    double now = 0;
    int terminateRequests = 0;
    {
        // The delegate's callbacks refer to now and terminateRequests, so it lives in an inner
        // scope and is gone before them.
        Mac_RunnerAppDelegate app(*window, view);
        app.clock = [&now] { return now; };
        app.startTimerAndDisplayLink = false;
        app.requestTerminate = [&terminateRequests] { ++terminateRequests; };
        app.startGame();
        ASSERT_EQ(app.engineState, ES_LOAD);

        // At most 40 ticks of 0.25 seconds, so a load that never finishes fails the check below
        // instead of hanging.
        for (double t = 0; t < 10 && app.engineState != ES_RUNNING && app.engineState != ES_TERMINATED; t += 0.25)
        {
            now = t;
            app.timerFunc();
        }
        ASSERT_EQ(app.engineState, ES_RUNNING);
        EXPECT_TRUE(g_bRunning);
        EXPECT_EQ(Object_Find("obj_child"), 1);
        EXPECT_NE(g_GameFile.image, nullptr);

        app.WindowWillClose(*window);
        EXPECT_FALSE(g_bRunning);
        now += 0.25;
        // Closing only stops the run; the objects and the game image are checked after this
        // further tick.
        app.timerFunc();
        EXPECT_FALSE(Object_Exists(0));
        EXPECT_EQ(g_GameFile.image, nullptr);
        EXPECT_NE(app.engineState, ES_START) << "no restart is pending";
    }
    Runner_FreeCommandLine();
}
