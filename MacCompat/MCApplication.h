// The application object: launch, the run loop (window events, input events, repeating timers) and termination.
#pragma once

#include "MacCompat/MCEvent.h"
#include "MacCompat/MCTimer.h"
#include "MacCompat/MCWindow.h"

#include <functional>
#include <list>
#include <vector>

enum class MCTerminateReply
{
    Cancel,
    Now,
};

class MCApplicationDelegate
{
public:
    virtual ~MCApplicationDelegate() = default;
    virtual void ApplicationDidFinishLaunching() {}
    virtual MCTerminateReply ApplicationShouldTerminate() { return MCTerminateReply::Now; }
    virtual void ApplicationWillTerminate() {}
    virtual bool ApplicationShouldTerminateAfterLastWindowClosed() { return false; }
};

class MCApplication
{
public:
    static MCApplication& Shared();

    void SetDelegate(MCApplicationDelegate* delegate) { m_delegate = delegate; }
    // Sends ApplicationDidFinishLaunching, then runs the loop until the application terminates. Installs handlers
    // so that SIGINT and SIGTERM ask the application to terminate (a second signal ends the process at once).
    int Run();
    // Asks the delegate; unless it cancels (a termination signal cannot be cancelled), sends ApplicationWillTerminate
    // and stops the run loop.
    void Terminate();
    bool IsRunning() const { return m_running; }
    // Set once a termination signal arrived: the delegate's cancel is then not honoured.
    bool TerminationForced() const { return m_forcedTermination; }
    // Makes SIGINT and SIGTERM ask for termination instead of ending the process. The program calls it first thing,
    // so that a signal arriving during start-up is not lost; Run calls it again.
    static void InstallSignalHandlers();
    // True while a termination signal waits for the run loop (modal waits of the runner stop on it).
    static bool TerminationSignalPending();

    void AddWindow(MCWindow* window);
    void RemoveWindow(MCWindow* window);

    // Schedules a repeating timer; the run loop fires it on every pass where it is due.
    MCTimer* ScheduleRepeatingTimer(double interval, std::function<void()> action);
    void InvalidateTimer(MCTimer* timer);

    // One pass of the run loop: pending SDL events, due timers, pending termination signals. Waits for events only
    // while no timer is due within a millisecond.
    void RunLoopPass();
    // Delivers the window and input events that are waiting, without firing timers (modal loops of the runner).
    void DispatchPendingEvents();

    // Seconds on the run loop's monotonic clock.
    static double Now();

private:
    void DispatchEvent(const union SDL_Event& event);
    MCWindow* WindowFor(uint32_t windowID) const;
    void WindowClosed(MCWindow& window);

    MCApplicationDelegate* m_delegate = nullptr;
    bool m_running = false;
    bool m_terminated = false;
    bool m_forcedTermination = false;
    std::vector<MCWindow*> m_windows;
    std::list<MCTimer> m_timers;
    MCEventTranslator m_translator;
};
