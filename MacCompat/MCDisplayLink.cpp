/*
 * Runs a timer thread that imitates a display's refresh: the period comes from the refresh rate
 * SDL reports, not from the screen's real vertical sync. Whether the thread is joinable is the
 * running state, which Start and Stop both check, so repeating either call does nothing. The
 * period and the stop flag are atomic because the thread reads them while other threads set them.
 */
#include "MacCompat/MCDisplayLink.h"

#include "MacCompat/MCVideo.h"

#include <SDL.h>

#include <chrono>

uint32_t MCDisplay_MainDisplayID()
{
    return MCVideo_Init() && SDL_GetNumVideoDisplays() > 0 ? 1 : 0;
}

double MCDisplay_RefreshRate(uint32_t displayID)
{
    SDL_DisplayMode mode;
    // Display numbers start at 1 and SDL's indexes at 0, hence the subtraction.
    if (displayID == 0 || SDL_GetCurrentDisplayMode(static_cast<int>(displayID) - 1, &mode) != 0 ||
        mode.refresh_rate <= 0)
        return 60.0;
    return mode.refresh_rate;
}

MCDisplayLink::MCDisplayLink(uint32_t displayID)
    : m_display(displayID), m_period(1.0 / MCDisplay_RefreshRate(displayID))
{
}

std::unique_ptr<MCDisplayLink> MCDisplayLink::CreateWithDisplay(uint32_t displayID, int* error)
{
    if (!MCVideo_Init() || displayID == 0 || static_cast<int>(displayID) > SDL_GetNumVideoDisplays())
    {
        if (error != nullptr) *error = MC_DISPLAY_LINK_INVALID_DISPLAY;
        return nullptr;
    }
    if (error != nullptr) *error = 0;
    return std::unique_ptr<MCDisplayLink>(new MCDisplayLink(displayID));
}

MCDisplayLink::~MCDisplayLink()
{
    Stop();
}

bool MCDisplayLink::Start()
{
    if (m_thread.joinable()) return true;
    m_stop = false;
    m_thread = std::thread(&MCDisplayLink::ThreadMain, this);
    return true;
}

// Waits for the thread, which may first sleep out its current period. The callback must not call
// this, since a thread cannot join itself.
void MCDisplayLink::Stop()
{
    if (!m_thread.joinable()) return;
    m_stop = true;
    m_thread.join();
}

void MCDisplayLink::SetCurrentDisplay(uint32_t displayID)
{
    m_display = displayID;
    m_period = 1.0 / MCDisplay_RefreshRate(displayID);
}

void MCDisplayLink::ThreadMain()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    while (!m_stop)
    {
        // Counting on from the previous tick, not from now, keeps the callback's own running time
        // from adding up as drift. The period is read anew each time, so a change of display
        // applies from the next tick.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_period.load()));
        Clock::time_point now = Clock::now();
        // After a stall (a suspended process) the ticks restart from now instead of catching up.
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
        if (m_stop) break;
        if (m_callback) m_callback(*this);
    }
}
