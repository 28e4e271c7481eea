/*
 * Runs the main loop of the program: it passes SDL events to windows, fires timers and ends on
 * request or on a signal. Run repeats RunLoopPass until Terminate clears m_running; a pass waits
 * for input or the next timer, dispatches what is queued, polls HTTP requests and then fires due
 * timers. Signals only set a flag, which the next pass turns into a forced termination. Windows
 * are listed by plain pointers and leave the list when they close.
 */
#include "MacCompat/MCApplication.h"

#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCVideo.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{

volatile std::sig_atomic_t g_terminationSignal = 0;

// A signal can interrupt the program anywhere, so the handler only stores to a sig_atomic_t, which
// is allowed there.
extern "C" void MCApplication_OnSignal(int signal)
{
    g_terminationSignal = signal;
}

} // namespace

void MCApplication::InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = MCApplication_OnSignal;
    sigemptyset(&action.sa_mask);
    // The default action comes back after the first delivery, so a second signal of the same kind
    // ends the process even if the loop is stuck.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool MCApplication::TerminationSignalPending()
{
    return g_terminationSignal != 0;
}

MCApplication& MCApplication::Shared()
{
    static MCApplication application;
    return application;
}

double MCApplication::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int MCApplication::Run()
{
    if (!MCVideo_Init()) return 1;
    // A signal that came before keeps its pending termination; a second one then ends the process at once.
    if (!TerminationSignalPending()) InstallSignalHandlers();
    // Set before the launch callback, so a Terminate called from it keeps the loop from starting.
    m_running = true;
    m_terminated = false;
    m_forcedTermination = false;
    if (m_delegate != nullptr) m_delegate->ApplicationDidFinishLaunching();
    while (m_running)
        RunLoopPass();
    return 0;
}

// The delegate is asked even when a signal forces the end, but its Cancel is then ignored.
// m_terminated is set before ApplicationWillTerminate, so a window that closes in that callback
// cannot start a second termination.
void MCApplication::Terminate()
{
    if (m_terminated) return;
    if (m_delegate != nullptr && m_delegate->ApplicationShouldTerminate() == MCTerminateReply::Cancel &&
        !m_forcedTermination)
        return;
    m_terminated = true;
    if (m_delegate != nullptr) m_delegate->ApplicationWillTerminate();
    m_running = false;
}

void MCApplication::AddWindow(MCWindow* window)
{
    m_windows.push_back(window);
    window->AddObserver(MCWindowNotification::WillClose, [this](MCWindow& closing) { WindowClosed(closing); });
}

void MCApplication::RemoveWindow(MCWindow* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void MCApplication::WindowClosed(MCWindow& window)
{
    RemoveWindow(&window);
    if (m_windows.empty() && m_delegate != nullptr && m_delegate->ApplicationShouldTerminateAfterLastWindowClosed())
        Terminate();
}

MCTimer* MCApplication::ScheduleRepeatingTimer(double interval, std::function<void()> action)
{
    // m_timers is a linked list, so the returned pointer stays valid while other timers come and
    // go, until a pass removes this one after it is invalidated.
    MCTimer& timer = m_timers.emplace_back();
    timer.interval = interval;
    timer.nextFire = Now() + interval;
    timer.action = std::move(action);
    return &timer;
}

// Only marks the timer, since an action may call this while RunLoopPass walks the list; the pass
// erases it afterwards.
void MCApplication::InvalidateTimer(MCTimer* timer)
{
    if (timer != nullptr) timer->valid = false;
}

MCWindow* MCApplication::WindowFor(uint32_t windowID) const
{
    for (MCWindow* window : m_windows)
        if (window->WindowID() == windowID) return window;
    // Events pushed without a window go to the main window.
    return windowID == 0 && !m_windows.empty() ? m_windows.front() : nullptr;
}

void MCApplication::DispatchEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        Terminate();
        return;
    }
    if (event.type == SDL_WINDOWEVENT)
    {
        if (MCWindow* window = WindowFor(event.window.windowID)) window->HandleWindowEvent(event.window.event);
    }

    // A key press takes the text SDL sends right after it.
    SDL_Event text;
    const char* pendingText = nullptr;
    // Looks only at the very next queued event, whatever its type, so text that belongs to a later
    // key is not taken.
    if (event.type == SDL_KEYDOWN && SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        text.type == SDL_TEXTINPUT)
    {
        SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        pendingText = text.text.text;
    }

    uint32_t windowID = 0;
    switch (event.type)
    {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            windowID = event.key.windowID;
            break;
        case SDL_MOUSEMOTION:
            windowID = event.motion.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            windowID = event.button.windowID;
            break;
        case SDL_MOUSEWHEEL:
            windowID = event.wheel.windowID;
            break;
        case SDL_WINDOWEVENT:
            windowID = event.window.windowID;
            break;
        default:
            return;
    }
    // Looked up again because HandleWindowEvent may have closed the window and taken it off the
    // list.
    MCWindow* window = WindowFor(windowID);
    if (window == nullptr) return;
    MCEvent mac;
    if (m_translator.Translate(event, window->ContentSize().height, pendingText, mac)) window->DeliverEvent(mac);
}

void MCApplication::DispatchPendingEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        DispatchEvent(event);
}

void MCApplication::RunLoopPass()
{
    if (g_terminationSignal != 0)
    {
        g_terminationSignal = 0;
        m_forcedTermination = true;
        Terminate();
        return;
    }

    double now = Now();
    // Caps the wait at 0.1 s, so an idle loop still notices signals and HTTP replies.
    double wait = 0.1;
    for (const MCTimer& timer : m_timers)
        if (timer.valid) wait = std::min(wait, timer.nextFire - now);

    SDL_Event event;
    // SDL waits in whole milliseconds: a timer due in 0.0165 s gives a wait of 16 ms, and a later
    // pass sleeps off the rest. An overdue timer makes wait negative, so events are only polled.
    bool have =
        wait >= 0.001 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait * 1000)) == 1 : SDL_PollEvent(&event) == 1;
    // With no event and the next timer less than a millisecond away, sleep until it is due instead of spinning.
    if (!have && wait > 0 && wait < 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    while (have)
    {
        DispatchEvent(event);
        have = SDL_PollEvent(&event) == 1;
    }

    // Callbacks of HTTP requests arrive here, on the main thread.
    MCHTTPClient::PollShared();

    // Read again because waiting and dispatching took time.
    now = Now();
    for (MCTimer& timer : m_timers)
        if (MCTimer_TakeDue(timer, now) && timer.action) timer.action();
    m_timers.remove_if([](const MCTimer& timer) { return !timer.valid; });
}
