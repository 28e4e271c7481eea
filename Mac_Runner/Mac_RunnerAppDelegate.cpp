#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Pending/Pending_Download.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Pending/Pending_MessageOverlay.h"
#include "Files/Pending/Pending_Reachability.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/Paths.h"
#include "Files/Pending/Pending_WindowOptions.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCBundle.h"
#include "Mac_Runner/DisplayLinkSync.h"
#include "Mac_Runner/ProgramInfo.h"

#include <GL/gl.h>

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
    dateStateEntered = clock();
}

Mac_RunnerAppDelegate::~Mac_RunnerAppDelegate()
{
    if (displayLink) displayLink->Stop();
    g_bDisplayLinkActive = false;
    if (g_pAppDelegate == this) g_pAppDelegate = nullptr;
}

void Mac_RunnerAppDelegate::ApplicationDidFinishLaunching()
{
    g_pAppDelegate = this;
    window.SetBackgroundColor({0, 0, 0, 1});

    if (!g_bCommandLineParsed) Runner_ParseLaunchArguments(g_Argc, g_Argv, false);

    g_BackingScaleFactor = window.BackingScaleFactor();
    DebugConsole->Output("Data path = <%s>\n", GetSaveAreaPath().c_str());

    window.SetBackgroundColor({0.25f, 0.25f, 0.25f, 1});
    Window_PropagateGameName(nullptr);
    window.SetResizable(bWindowResizable);
    window.SetCollectionBehavior(window.CollectionBehavior() ^ MC_WINDOW_FULL_SCREEN_PRIMARY);

    bHaveInternet = Reachability_HaveInternet();
    DebugConsole->Output("Reachable = %s\n", bHaveInternet ? "have internet" : "no internet");

    window.AddObserver(MCWindowNotification::DidResize, [this](MCWindow&) { mainWindowResized(); });
    window.AddObserver(MCWindowNotification::WillClose, [this](MCWindow&) { mainWindowIsClosing(); });
    window.AddObserver(MCWindowNotification::DidMove, [this](MCWindow&) { windowChangedScreen(); });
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
    if (std::filesystem::exists(path, error))
    {
        std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", path.filename().c_str());
        DebugConsole->Output("requested file - %s\n", candidate.c_str());
        if (path.extension() == ".zip")
        {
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
    else
    {
        g_bAddGameArgument = false;
        enterState(ES_CONNECT);
        Window_SetWindowOptions();
    }

    if (!startTimerAndDisplayLink) return;
    setupDisplayLink();
    timer = MCApplication::Shared().ScheduleRepeatingTimer(ENGINE_TIMER_INTERVAL, [this] { timerFunc(); });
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
    if (screen != 0 && screen != mainViewDisplayID && displayLink)
    {
        displayLink->SetCurrentDisplay(screen);
        mainViewDisplayID = screen;
    }
}

void Mac_RunnerAppDelegate::mainWindowResized()
{
    glView.reshape();
}

void Mac_RunnerAppDelegate::mainWindowIsClosing()
{
    requestTerminate();
}

void Mac_RunnerAppDelegate::timerFunc()
{
    if (!window.IsMiniaturized()) performGameStep();
    if (engineState == ES_TERMINATED) requestTerminate();
}

void Mac_RunnerAppDelegate::enterState(int state)
{
    engineState = state;
    dateStateEntered = clock();
}

bool Mac_RunnerAppDelegate::beenInStateForSecs(float seconds) const
{
    return !(seconds > clock() - dateStateEntered);
}

void Mac_RunnerAppDelegate::beginFrame()
{
    glView.beginRender(false);
}

void Mac_RunnerAppDelegate::endFrame()
{
    glView.endRender(true);
}

void Mac_RunnerAppDelegate::performMessageStep()
{
    beginFrame();
    Message_UpdateRenderMessageWindow();
    endFrame();
}

void Mac_RunnerAppDelegate::performGameStep()
{
    if (engineState == ES_TERMINATED) return;
    if (engineState >= ES_UNUSED)
    {
        g_bFrameDrawn = true;
        glView.beginRender(false);
    }

    if (g_bIsInMessageMode)
    {
        performMessageStep();
    }
    else
    {
        switch (engineState)
        {
            case ES_CONNECT:
                if (Download_StartGameRequest()) enterState(ES_DOWNLOADING);
                break;
            case ES_DOWNLOADING:
                break;
            case ES_DOWNLOADED:
                enterState(ES_EXPAND);
                break;
            case ES_EXPAND:
                enterState(Download_ExpandArchive(g_pszGamePath) ? ES_LOAD : ES_CONNECT);
                break;
            case ES_RETRY:
                enterState(ES_CONNECT);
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
                    window.SetCollectionBehavior(window.CollectionBehavior() | MC_WINDOW_FULL_SCREEN_PRIMARY);
                    Window_ToggleFullScreen();
                    g_bFullScreen = true;
                }
                else if (g_GameHeader.flags & kHeaderFlagScreenKey)
                {
                    window.SetCollectionBehavior(window.CollectionBehavior() | MC_WINDOW_FULL_SCREEN_PRIMARY);
                }
                enterState(ES_SPLASH_START);
                break;
            }
            case ES_SPLASH_START:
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
                g_bRestartPending = false;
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
                bool paused = g_bPaused;
                bool stepping = singleStep;
                if (stepping) g_bPaused = false;
                glView.updateEvents();
                entry.doFrame();
                if (!g_bRunning)
                {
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
}

bool Mac_RunnerAppDelegate::WindowShouldClose(MCWindow&)
{
    if (Runner_IsChainedGame() || g_bRestartPending)
    {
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
    if (Runner_IsChainedGame() || g_bRestartPending)
    {
        g_bRunning = false;
        engineState = ES_ENDED;
        return MCTerminateReply::Cancel;
    }
    if (g_bRunning)
    {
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
    window.RemoveObservers();
    if (timer != nullptr) MCApplication::Shared().InvalidateTimer(timer);
}
