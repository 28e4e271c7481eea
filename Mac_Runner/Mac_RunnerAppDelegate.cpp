/*
 * Drives the engine from launch to exit as a state machine stepped by a repeating timer. Launching
 * handles the command line, sets up the window and picks the first state: load a game file, expand
 * a zip, or ask a host for a game. Unless the window is miniaturised, timerFunc calls
 * performGameStep, which runs the step of engineState and moves on through enterState, whose time
 * stamp paces the splash and the retries. When a restart or chained game is due, closing or
 * quitting only clears g_bRunning and sets ES_ENDED; the next step then ends the old run and
 * starts the new one.
 */
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/Paths.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCReachability.h"
#include "Mac_Runner/DisplayLinkSync.h"
#include "Mac_Runner/ProgramInfo.h"
#include "Mac_Runner/WindowOptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

Mac_RunnerAppDelegate* g_pAppDelegate = nullptr;
double g_BackingScaleFactor = 1.0;

Mac_RunnerAppDelegate::Mac_RunnerAppDelegate(MCWindow& window, TKGLView& view)
    : window(window), glView(view),
      clock(MCApplication::Now), entry{Runner_Main, Runner_InitGame, Runner_DoFrame, Runner_EndGame},
      requestTerminate([] { MCApplication::Shared().Terminate(); }), bundlePath(MCBundle::Main().BundlePath())
{
    // engineState gets its first value without enterState, so the entry time is stamped here, from
    // the same replaceable clock that beenInStateForSecs reads.
    dateStateEntered = clock();
}

Mac_RunnerAppDelegate::~Mac_RunnerAppDelegate()
{
    // The link is stopped while the delegate is still whole, then its flag is cleared. A download
    // still under way is cancelled by its handle; 0 means there is none.
    if (displayLink) displayLink->Stop();
    g_bDisplayLinkActive = false;
    if (currentRequest != 0) MCHTTPClient::Shared().Cancel(currentRequest);
    // A delegate that never finished launching, or that a later one replaced, must not clear the
    // pointer to the active one.
    if (g_pAppDelegate == this) g_pAppDelegate = nullptr;
}

void Mac_RunnerAppDelegate::ApplicationDidFinishLaunching()
{
    g_pAppDelegate = this;
    window.SetBackgroundColor({0, 0, 0, 1});

    // Has to happen before startGame, which chooses the first state from the game path. Arguments
    // that were parsed earlier are not parsed again.
    if (!g_bCommandLineParsed) Runner_ParseLaunchArguments(g_Argc, g_Argv, false);

    g_BackingScaleFactor = window.BackingScaleFactor();
    DebugConsole->Output("Data path = <%s>\n", GetSaveAreaPath().c_str());

    window.SetBackgroundColor({0.25f, 0.25f, 0.25f, 1});
    propagateGameName(nullptr);
    window.SetResizable(bWindowResizable);
    window.SetCollectionBehavior(window.CollectionBehavior() ^ MC_WINDOW_FULL_SCREEN_PRIMARY);

    bHaveInternet = MCReachability_InternetStatus() != MCReachabilityStatus::NotReachable;
    DebugConsole->Output("Reachable = %s\n", bHaveInternet ? "have internet" : "no internet");

    // The handlers capture this, so ApplicationWillTerminate removes them. DidResize and DidMove
    // each get two handlers: one for their own work, one for the full-screen state.
    window.AddObserver(MCWindowNotification::DidResize, [this](MCWindow&) { mainWindowResized(); });
    window.AddObserver(MCWindowNotification::WillClose, [this](MCWindow&) { mainWindowIsClosing(); });
    window.AddObserver(MCWindowNotification::DidMove, [this](MCWindow&) { windowChangedScreen(); });
    window.AddObserver(MCWindowNotification::DidResize, [this](MCWindow&) { windowStateChanged(); });
    window.AddObserver(MCWindowNotification::DidMove, [this](MCWindow&) { windowStateChanged(); });
    window.AddObserver(MCWindowNotification::MouseEntered, [this](MCWindow&) { mouseEntered(); });
    window.AddObserver(MCWindowNotification::MouseExited, [this](MCWindow&) { mouseExited(); });
    window.SetAcceptsMouseMovedEvents(true);

    startGame();
}

void Mac_RunnerAppDelegate::startGame()
{
    g_GameFileName[0] = '\0';
    std::string candidate =
        g_pszGamePath != nullptr ? std::string(g_pszGamePath) : bundlePath + "/Contents/Resources/game.ios";
    std::error_code error;
    std::filesystem::path path(candidate);
    // With the error_code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::exists(path, error))
    {
        // A zip keeps this bare file name; for any other file the full path replaces it below.
        // snprintf cuts either one to the buffer's size.
        std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", path.filename().c_str());
        DebugConsole->Output("requested file - %s\n", candidate.c_str());
        if (path.extension() == ".zip")
        {
            expandGivenArchive = true;
            enterState(ES_EXPAND);
        }
        else
        {
            std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", candidate.c_str());
            Runner_SetStringOption(&g_pszGamePath, candidate.c_str());
            g_WorkingDirectoryKnown = false;
            enterState(ES_LOAD);
        }
    }
    else if (g_bHeadlessNoDefaultGame)
    {
        // Without a game and a display there is nobody to confirm a download: the loader reports the missing game.
        Runner_SetStringOption(&g_pszGamePath, candidate.c_str());
        enterState(ES_LOAD);
    }
    else
    {
        g_bAddGameArgument = false;
        enterState(ES_CONNECT);
        setWindowOptions();
    }

    // With the flag off the first state is set but nothing ticks, so a test can call
    // performGameStep at its own pace.
    if (!startTimerAndDisplayLink) return;
    setupDisplayLink();
    timer = MCApplication::Shared().ScheduleRepeatingTimer(ENGINE_TIMER_INTERVAL, [this] { timerFunc(); });
    // The flag records whether the link really started, not merely that it was created.
    if (displayLink) g_bDisplayLinkActive = displayLink->Start();
}

void Mac_RunnerAppDelegate::setupDisplayLink()
{
    mainViewDisplayID = MCDisplay_MainDisplayID();
    int error = 0;
    displayLink = MCDisplayLink::CreateWithDisplay(mainViewDisplayID, &error);
    if (displayLink)
        displayLink->SetOutputCallback(Mac_DisplayLinkCallback);
    else
        DebugConsole->Output("DisplayLink created with error:%d\n", error);
}

void Mac_RunnerAppDelegate::windowChangedScreen()
{
    uint32_t screen = window.ScreenNumber();
    // Moves within one display, and a screen number of 0, leave the link as it is.
    if (screen != 0 && screen != mainViewDisplayID && displayLink)
    {
        displayLink->SetCurrentDisplay(screen);
        mainViewDisplayID = screen;
    }
}

void Mac_RunnerAppDelegate::mainWindowIsClosing()
{
    requestTerminate();
}

void Mac_RunnerAppDelegate::timerFunc()
{
    // A miniaturised window halts the game's steps but not the check for ES_TERMINATED, so a
    // finished run still asks to quit. In the idle cases the next tick is put off to at least 0.01
    // s from now, about 100 ticks a second instead of 6000; max keeps a later time that is already
    // set.
    if (!window.IsMiniaturized()) performGameStep();
    if (engineState == ES_TERMINATED) requestTerminate();
    // States that draw nothing only wait for the network, a confirmation, the clock or the window: the run loop may
    // sleep between their ticks (events still wake it at once).
    if (timer != nullptr && (window.IsMiniaturized() || engineState <= ES_RETRY))
        timer->nextFire = std::max(timer->nextFire, MCApplication::Now() + IDLE_TICK_INTERVAL);
}

void Mac_RunnerAppDelegate::enterState(int state)
{
    engineState = state;
    dateStateEntered = clock();
}

bool Mac_RunnerAppDelegate::beenInStateForSecs(float seconds) const
{
    // Reaching the limit counts as having been there long enough: entered at 10.0 and asked for 3
    // seconds, the answer at 13.0 is !(3 > 3), which is true.
    return !(seconds > clock() - dateStateEntered);
}

void Mac_RunnerAppDelegate::performGameStep()
{
    if (engineState == ES_TERMINATED) return;
    if (engineState >= ES_UNUSED)
    {
        // ES_RUNNING and ES_ENDED draw inside this outer beginRender, while the splash states and
        // ES_START make their own pairs of calls. The flag starts out true; only ES_RUNNING clears
        // it, so that endRender learns whether the frame set it again.
        g_bFrameDrawn = true;
        glView.beginRender(false);
    }

    if (windowMessage.bIsInMessageMode)
    {
        // The overlay takes the place of the state's own step, so the game does not advance
        // through the switch while a message is open.
        performMessageStep();
    }
    else
    {
        switch (engineState)
        {
            case ES_CONNECT:
                connectToHost();
                break;
            // Nothing is polled here: this state has to be left by a change made outside the
            // switch.
            case ES_DOWNLOADING:
                break;
            case ES_DOWNLOADED:
                archiveDownloaded();
                break;
            case ES_EXPAND:
                expandArchive();
                break;
            case ES_RETRY:
                // Attempts are spaced out: a host that refuses is not asked again at once.
                if (beenInStateForSecs(static_cast<float>(retryDelayAfter(downloadFailures)))) enterState(ES_CONNECT);
                break;
            case ES_LOAD:
            {
                entry.runnerMain();
                if (g_GameHeader.flags & kHeaderFlagEmbeddedSplash)
                {
                    int32_t splashSize = 0;
                    const void* splash = Runner_GetSplashData(&splashSize);
                    glView.setSplashData(static_cast<const unsigned char*>(splash), static_cast<size_t>(splashSize));
                }
                if (g_GameHeader.flags & kHeaderFlagFullScreen)
                {
                    // The behaviour bit is added before the switch to full screen.
                    // kHeaderFlagScreenKey adds the bit without switching; when both flags are
                    // set, this branch wins.
                    window.SetCollectionBehavior(window.CollectionBehavior() | MC_WINDOW_FULL_SCREEN_PRIMARY);
                    toggleFullScreen();
                }
                else if (g_GameHeader.flags & kHeaderFlagScreenKey)
                {
                    window.SetCollectionBehavior(window.CollectionBehavior() | MC_WINDOW_FULL_SCREEN_PRIMARY);
                }
                // -headless goes straight to the game: no splash frames.
                enterState(g_bHeadlessNoSplash ? ES_START : ES_SPLASH_START);
                break;
            }
            case ES_SPLASH_START:
                // The splash takes about 3.4 s in all: 0.2 s here, 0.2 s in ES_SPLASH_FADE and 3 s
                // in ES_SPLASH. The view is drawn once before it is unhidden, so it appears with
                // its picture already in place.
                if (beenInStateForSecs(0.2f))
                {
                    glView.beginRender(true);
                    glView.endRender(false);
                    glView.setHidden(false);
                    enterState(ES_SPLASH_FADE);
                }
                break;
            case ES_SPLASH_FADE:
                glView.beginRender(true);
                glView.endRender(false);
                if (beenInStateForSecs(0.2f)) enterState(ES_SPLASH);
                break;
            case ES_SPLASH:
                if (beenInStateForSecs(3.0f))
                {
                    glView.beginRender(false);
                    glView.endRender(false);
                    enterState(ES_START);
                }
                else
                {
                    glView.beginRender(true);
                    glView.endRender(false);
                }
                break;
            case ES_START:
                // Must be cleared before the game runs: a flag left set would turn the game's
                // normal end into another restart.
                g_bRestartPending = false;
                // Entered before initGame so that the ES_TERMINATED set below, when the game ends
                // during its own start, is not overwritten.
                enterState(ES_RUNNING);
                glView.beginRender(false);
                glClearColor(0, 0, 0, 1);
                glClearDepth(1.0);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glView.endRender(false);
                entry.initGame();
                honourInitialOptions();
                if (!g_bRunning)
                {
                    entry.endGame();
                    enterState(ES_TERMINATED);
                }
                break;
            case ES_RUNNING:
            {
                g_bFrameDrawn = false;
                // A single step lifts the pause for one frame only. The saved value is put back
                // afterwards, so a change the frame itself makes to g_bPaused is lost.
                bool paused = g_bPaused;
                bool stepping = singleStep;
                if (stepping) g_bPaused = false;
                glView.updateEvents();
                entry.doFrame();
                if (!g_bRunning)
                {
                    // The old run is ended before the restart flag is read and before ES_START can
                    // call initGame again.
                    entry.endGame();
                    if (g_bRestartPending)
                    {
                        enterState(ES_START);
                        g_bNotRestarted = false;
                    }
                    else
                    {
                        enterState(ES_TERMINATED);
                    }
                }
                if (stepping)
                {
                    singleStep = false;
                    g_bPaused = paused;
                }
                break;
            }
            case ES_ENDED:
                // Reached after WindowShouldClose or ApplicationShouldTerminate put off a quit:
                // the run is ended here, in a normal step, rather than inside the event handler.
                entry.endGame();
                if (Runner_IsChainedGame() || g_bRestartPending)
                {
                    enterState(ES_START);
                    g_bNotRestarted = false;
                }
                break;
            default:
                break;
        }
    }

    if (engineState >= ES_UNUSED && glView.bContextCreated) glView.endRender(g_bFrameDrawn);
    // Panels asked for during the frame appear once it is on screen.
    Mac_ShowPendingPanels();
}

bool Mac_RunnerAppDelegate::runWouldRestart() const
{
    // The restart flag starts set; while no game has been loaded yet (the download states) there is nothing to
    // restart, and a quit must end the application.
    return Runner_IsChainedGame() || (g_bRestartPending && engineState > ES_LOAD);
}

bool Mac_RunnerAppDelegate::WindowShouldClose(MCWindow&)
{
    if (runWouldRestart())
    {
        // Returning false keeps the window open for the next game; the next step finds ES_ENDED
        // and makes the change.
        g_bRunning = false;
        engineState = ES_ENDED;
        return false;
    }
    return true;
}

void Mac_RunnerAppDelegate::WindowWillClose(MCWindow&)
{
    g_bRunning = false;
    engineState = ES_ENDED;
}

MCTerminateReply Mac_RunnerAppDelegate::ApplicationShouldTerminate()
{
    // A termination signal is never turned into a restart.
    if (!MCApplication::Shared().TerminationForced() && runWouldRestart())
    {
        g_bRunning = false;
        engineState = ES_ENDED;
        return MCTerminateReply::Cancel;
    }
    if (g_bRunning)
    {
        // The run is ended here because no later step will do it: once the state is ES_TERMINATED,
        // performGameStep returns at once.
        g_bRunning = false;
        entry.endGame();
    }
    engineState = ES_TERMINATED;
    return MCTerminateReply::Now;
}

void Mac_RunnerAppDelegate::ApplicationWillTerminate()
{
    if (Runner_IsChainedGame())
    {
        enterState(ES_ENDED);
    }
    else if (g_bRunning || engineState != ES_TERMINATED)
    {
        g_bRunning = false;
        engineState = ES_ENDED;
    }
    // Observers and timer both call back into this delegate, so they are dropped before it can go
    // away.
    window.RemoveObservers();
    if (timer != nullptr) MCApplication::Shared().InvalidateTimer(timer);
}
