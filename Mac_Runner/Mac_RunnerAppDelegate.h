// The application delegate: owns the life of the engine through a state machine advanced by a repeating timer.
#pragma once

#include "MacCompat/MCApplication.h"
#include "MacCompat/MCDisplayLink.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKGLView.h"

#include <functional>
#include <memory>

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

// The engine timer's interval: the single-precision value of 1/6000 s.
constexpr double ENGINE_TIMER_INTERVAL = 1.0f / 6000;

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

    void startGame();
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
