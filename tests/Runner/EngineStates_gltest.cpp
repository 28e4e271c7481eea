/*
 * Drives the application delegate's engine states tick by tick with a virtual clock, a real window
 * and a GL view. The fixture replaces the game's entry points with stubs that count their calls
 * and set g_bRunning, so a test can play a successful start, a failed one or a run that ends.
 * Tests either go through startGame or jump to a state with enterState, then call TickAt and look
 * at the resulting state and counters. Much of the state involved is global, which is why SetUp
 * puts it back before each test. The remaining tests cover launching, the present's wait for
 * display ticks, the idle timer and the drawing of the splash.
 */
#include "Files/Run/RunState.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/CommandLine.h"
#include "MacCompat/MCScreen.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCUserDefaults.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/DisplayLinkSync.h"
#include "Mac_Runner/TKGLView.h"

#include "support/ConsoleCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// What the stubbed entry points record, and two switches that steer them. They live in a global
// because the stubs capture nothing.
struct Calls
{
    int runnerMain = 0, initGame = 0, doFrame = 0, endGame = 0;
    // The value of g_bPaused as seen inside each frame; looking after the tick would miss a change
    // made just for the frame.
    std::vector<bool> pausedAtFrame;
    // When false, the initGame stub leaves g_bRunning false, which is how a failed start looks to
    // the delegate.
    bool initStartsGame = true;
    bool frameEndsRun = false;
};
Calls g_calls;
double g_virtualNow = 0;

class EngineStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls = Calls{};
        g_virtualNow = 0;
        g_bRunning = g_bPaused = false;
        Runner_SetChainedGame(false);
        // Sets both flags. Tests therefore begin with a restart pending, and those about a plain
        // quit must clear g_bRestartPending themselves.
        g_bRestartPending = g_bNotRestarted = true;
        g_bAddGameArgument = true;
        g_bCommandLineParsed = true;
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("tk_states_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);

        m_window = MCWindow::Create(64, 48, "test", true);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the window and view without checking them.
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        ASSERT_TRUE(m_view->bContextCreated);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        m_delegate->clock = [] { return g_virtualNow; };
        // Without the real timer and display link, ticks come from the test's own calls, so the
        // states change at known times.
        m_delegate->startTimerAndDisplayLink = false;
        m_delegate->bundlePath = m_dir.string();
        m_defaults = std::make_unique<MCUserDefaults>((m_dir / "defaults").string());
        // The delegate gets a plain pointer; m_defaults stays the owner and must outlive the
        // delegate, which TearDown destroys first.
        m_delegate->userDefaults = m_defaults.get();
        m_delegate->requestTerminate = [this] { ++m_terminateRequests; };
        m_delegate->entry = {
            [] { ++g_calls.runnerMain; },
            []
            {
                ++g_calls.initGame;
                g_bRunning = g_calls.initStartsGame;
            },
            []
            {
                ++g_calls.doFrame;
                g_calls.pausedAtFrame.push_back(g_bPaused);
                if (g_calls.frameEndsRun) g_bRunning = false;
            },
            [] { ++g_calls.endGame; },
        };
    }

    void TearDown() override
    {
        // The reverse of the order of creation: the delegate was built on the view and the window,
        // and the view on the window.
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        Runner_FreeCommandLine();
        g_bRunning = g_bPaused = false;
        std::filesystem::remove_all(m_dir);
    }

    std::string MakeFile(const char* name)
    {
        std::string path = (m_dir / name).string();
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << "data";
        return path;
    }

    // One engine timer tick at the given virtual time.
    void TickAt(double secondsFromStart)
    {
        // The time must be set before the tick, since the delegate reads it through the clock
        // installed in SetUp.
        g_virtualNow = secondsFromStart;
        m_delegate->timerFunc();
    }

    std::filesystem::path m_dir;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
    std::unique_ptr<MCUserDefaults> m_defaults;
    int m_terminateRequests = 0;
};

TEST_F(EngineStatesTest, GameFileStartsThroughSplashOfAtLeastThreePointFourSeconds)
{
    std::string game = MakeFile("game.ios");
    Runner_SetStringOption(&g_pszGamePath, game.c_str());
    m_delegate->startGame();
    EXPECT_EQ(m_delegate->engineState, ES_LOAD);
    EXPECT_STREQ(g_GameFileName, game.c_str());

    // The ticks below fall on either side of the changes at about 0.2, 0.4 and 3.4 seconds: 0.19
    // and 0.201, 0.4 and 0.402, 3.4 and 3.403.
    TickAt(0);
    EXPECT_EQ(g_calls.runnerMain, 1);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH_START);
    TickAt(0.19);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH_START) << "nothing is drawn before 0.2 s";
    EXPECT_TRUE(m_view->isHidden());
    TickAt(0.201);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH_FADE);
    EXPECT_FALSE(m_view->isHidden());
    TickAt(0.4);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH_FADE);
    TickAt(0.402);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH);
    TickAt(3.4);
    EXPECT_EQ(m_delegate->engineState, ES_SPLASH);
    TickAt(3.403);
    EXPECT_EQ(m_delegate->engineState, ES_START);
    // Reaching ES_START does not yet start the game; initGame runs on the following tick, and the
    // first frame on the one after.
    EXPECT_EQ(g_calls.initGame, 0);
    TickAt(3.41);
    EXPECT_EQ(g_calls.initGame, 1);
    EXPECT_FALSE(g_bRestartPending);
    EXPECT_EQ(m_delegate->engineState, ES_RUNNING);
    TickAt(3.42);
    EXPECT_EQ(g_calls.doFrame, 1);
    EXPECT_EQ(m_terminateRequests, 0);
}

TEST_F(EngineStatesTest, SplashFramesArePresentedWithTheStateTheirDrawingLeft)
{
    Runner_SetStringOption(&g_pszGamePath, MakeFile("game.ios").c_str());
    m_delegate->startGame();
    TickAt(0);
    TickAt(0.201);
    ASSERT_EQ(m_delegate->engineState, ES_SPLASH_FADE);
    // Without a reset at the present the scissor test stays on, as the frame's start turned it on.
    const std::pair<double, int> ticks[] = {
        {0.3, ES_SPLASH_FADE}, {0.402, ES_SPLASH}, {1.0, ES_SPLASH}, {3.403, ES_START}};
    for (const auto& [at, state] : ticks)
    {
        // Turned off before each tick, so finding it on afterwards proves that this tick drew a
        // frame, including the last one, which already leaves for ES_START.
        glDisable(GL_SCISSOR_TEST);
        TickAt(at);
        EXPECT_EQ(m_delegate->engineState, state) << at;
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << at;
    }
}

// Launching sets the window up for the game (background, resizing, full-screen switch, mouse events), says where
// the save area is and whether there is a network, and starts the game.
TEST_F(EngineStatesTest, LaunchingSetsUpTheWindowAndStartsTheGame)
{
    Runner_SetStringOption(&g_pszGamePath, MakeFile("game.ios").c_str());
    // Starts from the opposite of what is expected below, so the checks pass only if launching
    // really changes these settings.
    m_window->SetCollectionBehavior(0);
    m_window->SetAcceptsMouseMovedEvents(false);
    m_delegate->bWindowResizable = false;
    CDebugConsoleCapture console;
    m_delegate->ApplicationDidFinishLaunching();
    EXPECT_EQ(g_pAppDelegate, m_delegate.get());
    EXPECT_TRUE(console.Contains("Data path = <" + GetSaveAreaPath() + ">\n")) << console.m_Text;
    EXPECT_TRUE(console.Contains(std::string("Reachable = ") +
                                 (m_delegate->bHaveInternet ? "have internet" : "no internet") + "\n"));
    EXPECT_EQ(g_BackingScaleFactor, m_window->BackingScaleFactor());
    const MCColor background = m_window->BackgroundColor();
    EXPECT_FLOAT_EQ(background.r, 0.25f);
    EXPECT_FLOAT_EQ(background.g, 0.25f);
    EXPECT_FLOAT_EQ(background.b, 0.25f);
    EXPECT_FALSE(m_window->IsResizable());
    EXPECT_EQ(m_window->CollectionBehavior(), MC_WINDOW_FULL_SCREEN_PRIMARY);
    EXPECT_TRUE(m_window->AcceptsMouseMovedEvents());
    EXPECT_EQ(m_delegate->engineState, ES_LOAD);
}

TEST_F(EngineStatesTest, HeadlessStartSkipsTheSplash)
{
    g_bHeadlessNoSplash = true;
    Runner_SetStringOption(&g_pszGamePath, MakeFile("game.ios").c_str());
    m_delegate->startGame();
    TickAt(0);
    // The flag is global and SetUp does not reset it, so it is cleared here for the tests that
    // follow.
    g_bHeadlessNoSplash = false;
    EXPECT_EQ(m_delegate->engineState, ES_START);
    EXPECT_TRUE(m_view->isHidden()) << "no splash frame was drawn";
    TickAt(0.01);
    EXPECT_EQ(g_calls.initGame, 1);
    EXPECT_EQ(m_delegate->engineState, ES_RUNNING);
}

TEST_F(EngineStatesTest, PresentWaitsTheFrameLoopsSwapInterval)
{
    // A fake display link ticking every 2 ms.
    std::atomic<bool> stop{false};
    // The thread uses stop by reference and must be joined before stop goes out of scope. The
    // checks in between are therefore EXPECT, as an ASSERT would return early and leave the thread
    // running.
    std::thread link(
        [&stop]
        {
            while (!stop)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                Mac_DisplayLinkTick();
            }
        });
    g_bDisplayLinkActive = true;
    int savedInterval = SwapInterval;
    for (int interval : {1, 2, 4})
    {
        SwapInterval = interval;
        // This first present only sets g_DisplayTickAtLastPresent to a current tick; the second
        // one is measured from there.
        m_view->beginRender(false);
        m_view->endRender(false);
        int32_t before = g_DisplayTickAtLastPresent;
        m_view->beginRender(false);
        m_view->endRender(false);
        // A lower bound, since the thread may tick again before the present notes the count. At
        // interval 4 the presents lie at least 4 ticks apart.
        EXPECT_GE(g_DisplayTickAtLastPresent - before, interval) << "swap interval " << interval;
    }
    SwapInterval = savedInterval;
    // Switched off while ticks still come, so no later present waits on a link that has stopped.
    g_bDisplayLinkActive = false;
    stop = true;
    link.join();
}

TEST_F(EngineStatesTest, StatesThatDrawNothingTickAtAHundredHertz)
{
    MCTimer timer;
    timer.interval = ENGINE_TIMER_INTERVAL;
    // The delegate now points at a local variable, so the pointer is cleared again at the end of
    // the test, before the delegate is destroyed.
    m_delegate->timer = &timer;
    g_bRunning = true;
    const std::pair<int, bool> table[] = {
        {ES_CONNECT, true}, {ES_DOWNLOADING, true}, {ES_RETRY, true}, {ES_SPLASH, false}, {ES_RUNNING, false}};
    for (const auto& [state, idle] : table)
    {
        m_delegate->enterState(state);
        timer.nextFire = 0;
        // Idle ticks are put off by the application's real clock, not the virtual one. Taken
        // before the tick, this time gives a lower limit for nextFire.
        double before = MCApplication::Now();
        m_delegate->timerFunc();
        if (idle)
            EXPECT_GE(timer.nextFire, before + IDLE_TICK_INTERVAL) << "state " << state;
        else
            EXPECT_EQ(timer.nextFire, 0) << "state " << state;
    }
    // The same ES_RUNNING state left nextFire at 0 in the table above, so the delay found here
    // comes from the miniaturised window.
    m_window->Miniaturize();
    m_delegate->enterState(ES_RUNNING);
    timer.nextFire = 0;
    m_delegate->timerFunc();
    EXPECT_GT(timer.nextFire, 0) << "a miniaturised window waits too";
    m_window->Deminiaturize();
    m_delegate->timer = nullptr;
}

TEST_F(EngineStatesTest, OnlyLowerCaseZipIsExpandedFirst)
{
    const std::pair<const char*, int> cases[] = {
        {"pack.zip", ES_EXPAND}, {"pack.ZIP", ES_LOAD}, {"pack.Zip", ES_LOAD}, {"game.ios", ES_LOAD}};
    for (const auto& [name, state] : cases)
    {
        const std::string path = MakeFile(name);
        Runner_SetStringOption(&g_pszGamePath, path.c_str());
        CDebugConsoleCapture console;
        // No tick follows, so the state shows the choice made by startGame alone, from the name:
        // the file holds plain text, not an archive.
        m_delegate->startGame();
        EXPECT_TRUE(console.Contains("requested file - " + path + "\n")) << console.m_Text;
        EXPECT_EQ(m_delegate->engineState, state) << name;
        EXPECT_TRUE(g_bAddGameArgument);
    }
}

TEST_F(EngineStatesTest, NoGameFileGoesToTheDownloadAndDropsTheGameArgument)
{
    // No game path has been set here and the bundle directory holds no game file yet, so startGame
    // has nothing to load.
    m_delegate->startGame();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_FALSE(g_bAddGameArgument);
    EXPECT_EQ(g_GameFileName[0], '\0');
    TickAt(1);
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT) << "no development host configured: the defaults are written";
    EXPECT_TRUE(m_delegate->downloadSettingsVisible);
    // The defaults file is new, so the port can only come from this tick. A missing key becomes an
    // empty string and fails the comparison.
    EXPECT_EQ(m_defaults->StringForKey("host_port_preference").value_or(""), "51268");

    // The bundle's own game file is used when there is no -game.
    std::filesystem::create_directories(m_dir / "Contents/Resources");
    MakeFile("Contents/Resources/game.ios");
    g_bAddGameArgument = true;
    m_delegate->startGame();
    EXPECT_EQ(m_delegate->engineState, ES_LOAD);
    EXPECT_STREQ(g_pszGamePath, (m_dir / "Contents/Resources/game.ios").c_str());
}

TEST_F(EngineStatesTest, MiniaturisedWindowFreezesEveryState)
{
    g_bRunning = true;
    m_window->Miniaturize();
    for (int state :
         {ES_CONNECT, ES_RETRY, ES_LOAD, ES_SPLASH_START, ES_SPLASH_FADE, ES_SPLASH, ES_START, ES_RUNNING, ES_ENDED})
    {
        m_delegate->enterState(state);
        // 100 seconds is far beyond the splash times, so a state that still looked at the clock
        // would move on.
        TickAt(100);
        EXPECT_EQ(m_delegate->engineState, state);
    }
    EXPECT_EQ(g_calls.runnerMain + g_calls.initGame + g_calls.doFrame + g_calls.endGame, 0);
    m_window->Deminiaturize();
    // The loop ended in ES_ENDED and SetUp left a restart pending, so the first tick after
    // restoring the window ends the run.
    TickAt(100);
    EXPECT_EQ(g_calls.endGame, 1) << "state 12 runs again once the window is restored";
}

TEST_F(EngineStatesTest, SingleStepRunsOneFrameWhilePaused)
{
    g_bRunning = true;
    g_bPaused = true;
    m_delegate->enterState(ES_RUNNING);
    m_delegate->singleStep = true;
    TickAt(0);
    TickAt(0.1);
    // Asserted, because the lines below index both elements.
    ASSERT_EQ(g_calls.pausedAtFrame.size(), 2u);
    EXPECT_FALSE(g_calls.pausedAtFrame[0]) << "the stepped frame runs unpaused";
    EXPECT_TRUE(g_calls.pausedAtFrame[1]);
    EXPECT_TRUE(g_bPaused);
    // The step is used up by the first tick, which is why the second frame is paused again.
    EXPECT_FALSE(m_delegate->singleStep);
}

TEST_F(EngineStatesTest, EndOfRunRestartsOrTerminates)
{
    g_bRunning = true;
    g_calls.frameEndsRun = true;
    m_delegate->enterState(ES_RUNNING);
    // Every frame ends the run here. The first end finds SetUp's pending restart and goes back to
    // ES_START; the start at 0.1 clears the flag, so the end at 0.2 finds none and terminates.
    TickAt(0);
    EXPECT_EQ(g_calls.endGame, 1);
    EXPECT_EQ(m_delegate->engineState, ES_START) << "restart pending";
    EXPECT_FALSE(g_bNotRestarted);
    TickAt(0.1);
    EXPECT_EQ(m_delegate->engineState, ES_RUNNING);
    EXPECT_FALSE(g_bRestartPending);
    TickAt(0.2);
    EXPECT_EQ(g_calls.endGame, 2);
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
    EXPECT_EQ(m_terminateRequests, 1);
    TickAt(0.3);
    EXPECT_EQ(g_calls.endGame, 2) << "state 13 does nothing more";
}

TEST_F(EngineStatesTest, FailedStartEndsTheRunAndTerminates)
{
    g_calls.initStartsGame = false;
    m_delegate->enterState(ES_START);
    TickAt(0);
    EXPECT_EQ(g_calls.initGame, 1);
    // A start that leaves g_bRunning false is ended and terminated within the same tick, even
    // though SetUp had left a restart pending.
    EXPECT_EQ(g_calls.endGame, 1);
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
    EXPECT_EQ(m_terminateRequests, 1);
}

TEST_F(EngineStatesTest, ClosingOrQuittingWithRestartOrChainPendingEndsThroughStateTwelve)
{
    for (bool chained : {false, true})
    {
        SCOPED_TRACE(chained ? "chained game" : "restart pending");
        Runner_SetChainedGame(chained);
        // Exactly one of the two reasons holds in each pass, so each is shown to be enough by
        // itself.
        g_bRestartPending = !chained;
        g_bRunning = true;
        m_delegate->enterState(ES_SPLASH);
        // The close is refused: the run is only marked as over, and endGame is left to the next
        // tick in ES_ENDED.
        EXPECT_FALSE(m_delegate->WindowShouldClose(*m_window));
        EXPECT_EQ(m_delegate->engineState, ES_ENDED);
        EXPECT_FALSE(g_bRunning);

        g_bRunning = true;
        m_delegate->enterState(ES_RUNNING);
        EXPECT_EQ(m_delegate->ApplicationShouldTerminate(), MCTerminateReply::Cancel);
        EXPECT_EQ(m_delegate->engineState, ES_ENDED);

        // The counter carries over from the first pass to the second, so the check is for one more
        // call, not a fixed number.
        int ended = g_calls.endGame;
        TickAt(0);
        EXPECT_EQ(g_calls.endGame, ended + 1);
        EXPECT_EQ(m_delegate->engineState, ES_START);
    }

    Runner_SetChainedGame(false);
    g_bRestartPending = false;
    m_delegate->enterState(ES_ENDED);
    TickAt(1);
    EXPECT_EQ(m_delegate->engineState, ES_ENDED) << "without a pending restart state 12 stays";
}

TEST_F(EngineStatesTest, QuittingARunningGameEndsItAtOnce)
{
    g_bRestartPending = false;
    g_bRunning = true;
    m_delegate->enterState(ES_RUNNING);
    // With nothing pending the window may close and the program may quit at once, so endGame has
    // to run inside these calls: no further tick is made.
    EXPECT_TRUE(m_delegate->WindowShouldClose(*m_window));
    EXPECT_EQ(m_delegate->ApplicationShouldTerminate(), MCTerminateReply::Now);
    EXPECT_EQ(g_calls.endGame, 1);
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
    EXPECT_EQ(m_delegate->ApplicationShouldTerminate(), MCTerminateReply::Now);
    EXPECT_EQ(g_calls.endGame, 1) << "a second request does not end the run twice";
}

TEST_F(EngineStatesTest, SplashFillsTheWidthOfAWindowNarrowerThanThePicture)
{
    // Test programs live in <build>/tests/; the bundle's resources hold the splash picture.
    std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    m_view->setSplashFile((build / "Kestrova.app/Contents/Resources/splash.png").c_str());
    ASSERT_EQ(m_view->splashTexture().width, 640);
    ASSERT_EQ(m_view->splashTexture().height, 360);

    // 64x48 view, 16:9 picture: full width, 36 rows high, centred with 6 black rows above and below.
    m_view->beginRender(true);
    // GL counts rows from the bottom, so 47 is the top row. The picture is 64 * 9 / 16 = 36 rows
    // high and covers rows 6 to 41: 47 and 1 lie in the black bars and 24 in the picture. Column
    // 2, near the left edge, shows that the width is filled.
    unsigned char top[4], middle[4], bottom[4];
    glReadPixels(2, 47, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    glReadPixels(2, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    glReadPixels(2, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    // Index 2 is the blue channel, which tells the picture's background from the black bars.
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[2], 0);
    EXPECT_GT(middle[2], 20) << "the picture's dark blue background";
}

} // namespace
