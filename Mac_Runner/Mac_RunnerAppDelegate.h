// The application delegate: owns the life of the engine through a state machine advanced by a repeating timer.
#pragma once

#include "MacCompat/MCApplication.h"
#include "MacCompat/MCDisplayLink.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/MessageOverlay.h"
#include "Mac_Runner/TKGLView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MCUserDefaults;

enum EngineState
{
    ES_CONNECT = 0,
    ES_DOWNLOADING = 1,
    ES_DOWNLOADED = 2,
    ES_EXPAND = 3,
    ES_RETRY = 4,
    ES_LOAD = 5,
    ES_SPLASH_START = 6,
    ES_SPLASH_FADE = 7,
    ES_SPLASH = 8,
    ES_START = 9,
    ES_UNUSED = 10,
    ES_RUNNING = 11,
    ES_ENDED = 12,
    ES_TERMINATED = 13,
};

// The runner entry points the states call; tests replace them.
struct SRunnerEntryPoints
{
    void (*runnerMain)();
    void (*initGame)();
    void (*doFrame)();
    void (*endGame)();
};

// The download panel: where it says which host is asked and how the download goes (logged as it changes).
struct SDownloadPanel
{
    bool visible = false;
    std::string label;
    std::string message;
    double progress = 0; // 0 to 1
};

// The engine timer's interval: the single-precision value of 1/6000 s.
constexpr double ENGINE_TIMER_INTERVAL = 1.0f / 6000;
// The engine timer's interval in states that draw nothing (the download states, a miniaturised window).
constexpr double IDLE_TICK_INTERVAL = 0.01;

class Mac_RunnerAppDelegate : public MCApplicationDelegate, public MCWindowDelegate
{
public:
    Mac_RunnerAppDelegate(MCWindow& window, TKGLView& view);
    ~Mac_RunnerAppDelegate() override;

    // MCApplicationDelegate
    void ApplicationDidFinishLaunching() override;
    MCTerminateReply ApplicationShouldTerminate() override;
    void ApplicationWillTerminate() override;
    bool ApplicationShouldTerminateAfterLastWindowClosed() override { return true; }
    // MCWindowDelegate
    bool WindowShouldClose(MCWindow& window) override;
    void WindowWillClose(MCWindow& window) override;
    // The pause event of os_is_paused follows the keyboard focus.
    void WindowDidBecomeKey(MCWindow& window) override;
    void WindowDidResignKey(MCWindow& window) override;

    void startGame();
    // A quit now would end this run and start the chained or restarted game.
    bool runWouldRestart() const;
    void setupDisplayLink();
    void timerFunc();
    void performGameStep();
    void enterState(int state);
    bool beenInStateForSecs(float seconds) const;
    void performMessageStep();
    void beginFrame();
    void endFrame();
    void honourInitialOptions() {}
    void mainWindowIsClosing();
    void windowChangedScreen();
    void mainWindowResized();
    // The window's size or place changed: the full-screen state follows it.
    void windowStateChanged();

    // Development-host download (AppDelegateDownload.cpp): the steps of states 0, 2 and 3, and the panel's restart.
    void connectToHost();
    void archiveDownloaded();
    void expandArchive();
    void restartDownload();
    void setDownloadMessage(const std::string& message);
    // The settings panel's confirmation: the download may start with the host now in the defaults.
    void confirmDownloadSettings();
    // Seconds state 4 waits before the next attempt, for the given number of failed attempts in a row.
    static double retryDelayAfter(int failures);
    // Counts a failed attempt and enters state 4.
    void retryDownload();

    // Window, full screen and menus (AppDelegateWindow.cpp).
    void setWindowOptions();
    bool useOldSchoolFullScreenSwitching() const;
    void toggleFullScreen();
    void safeToggleFullScreen();
    void oldSchoolToggleFullScreen();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    void setContentSize();
    void updateRoomSize();
    // The frame size a resize to proposed ends at.
    MCSize windowWillResize(MCSize proposed);
    bool windowShouldZoom() const;
    void hideMouseCursor();
    void showMouseCursor();
    // Hides the pointer when it is hidden or the window cursor is none, else shows it.
    void applyCursorRule();
    void mouseEntered();
    void mouseExited();
    void propagateGameName(const char* text);
    void propagateCopyright(const char* text);
    void showAboutWindow();
    void debugWindowRun();
    void debugWindowPause();
    void debugWindowSingleStep();
    void debugWindowSingleStop();
    // Shows the text in the error window and waits until it is answered.
    void errorWindowOpenWithMessage(const char* text);
    void errorWindowOKClicked();

    // The in-window message overlay (AppDelegateMessage.cpp).
    int Message_ShowMessage(const char* message, const char* button1, const char* button2, const char* button3);
    void releaseOldMessageData();
    void enterMessageWindowMode(int mode);
    void exitMessageWindowMode();
    void showMessageWindow();
    SMessageRect getMesageWindowRect() const;
    void updateRenderMessageWindow();
    void messageRenderBackground(const SMessageRect& rect);
    void messageRenderMessage(const SMessageRect& rect);
    bool messageRenderButtons(const SMessageRect& rect);
    bool messageRenderButton(int button, const SMessageRect& rect);
    // The input panels of the asynchronous text and login requests (AppDelegatePanels.cpp).
    void showInputPanel(bool login, const char* label, const char* field1, const char* field2);
    void inputPanelRender(const SMessageRect& rect);
    void inputPanelClose(bool ok);

    int engineState = ES_CONNECT;
    double dateStateEntered = 0;
    MCWindow& window;
    TKGLView& glView;
    MCTimer* timer = nullptr;
    bool singleStep = false;
    bool bHaveInternet = false;
    bool bWindowResizable = true;
    std::unique_ptr<MCDisplayLink> displayLink;
    uint32_t mainViewDisplayID = 0;
    // The running game download (an HTTP client handle), or 0.
    uint64_t currentRequest = 0;
    SDownloadPanel downloadPanel;
    SWindowMessage windowMessage;
    SInputPanel inputPanel;
    // The input query waiting for the error window's OK, or -1.
    int32_t errorWindowQueryId = -1;
    bool downloadSettingsVisible = false;
    // Set when the person confirmed the settings panel in this run. Without it (or -devhost) nothing is fetched: the
    // user defaults alone are no consent, the shell writes them itself.
    bool hostConfirmed = false;
    // Failed attempts in a row (state 4 waits longer after each, up to a limit).
    int downloadFailures = 0;
    // Set when -game named a zip archive: state 3 expands it instead of a downloaded one.
    bool expandGivenArchive = false;
    // Where the development host's address and port are kept (the standard defaults unless a test gives others).
    MCUserDefaults* userDefaults = nullptr;

    // Seams for tests: the clock, the runner entry points, how termination is requested, the bundle path and
    // whether the timer and display link are really started.
    std::function<double()> clock;
    SRunnerEntryPoints entry;
    std::function<void()> requestTerminate;
    std::string bundlePath;
    bool startTimerAndDisplayLink = true;
};

// The delegate of the running application (set when launching finishes).
extern Mac_RunnerAppDelegate* g_pAppDelegate;
// Backing scale factor of the main window (1.0 unless the window reports another).
extern double g_BackingScaleFactor;
