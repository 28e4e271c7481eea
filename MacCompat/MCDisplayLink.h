// A display link: a thread that calls back once per refresh of a display and reports the refresh period.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// Display numbers start at 1 (the first display); 0 means none.
uint32_t MCDisplay_MainDisplayID();
// Refresh rate of a display in hertz; 60 when the display reports none.
double MCDisplay_RefreshRate(uint32_t displayID);

constexpr int MC_DISPLAY_LINK_INVALID_DISPLAY = -6661;

class MCDisplayLink
{
public:
    using Callback = std::function<void(MCDisplayLink&)>;

    // Creates a stopped link for a display; null with the error code in *error when the display does not exist.
    static std::unique_ptr<MCDisplayLink> CreateWithDisplay(uint32_t displayID, int* error);
    ~MCDisplayLink();
    MCDisplayLink(const MCDisplayLink&) = delete;
    MCDisplayLink& operator=(const MCDisplayLink&) = delete;

    // The callback runs on the link's thread.
    void SetOutputCallback(Callback callback) { m_callback = std::move(callback); }
    bool Start();
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    void SetCurrentDisplay(uint32_t displayID);
    uint32_t CurrentDisplay() const { return m_display.load(); }
    // Seconds between two callbacks.
    double ActualOutputVideoRefreshPeriod() const { return m_period.load(); }

private:
    MCDisplayLink(uint32_t displayID);
    void ThreadMain();

    std::atomic<uint32_t> m_display;
    std::atomic<double> m_period;
    std::atomic<bool> m_stop{false};
    Callback m_callback;
    std::thread m_thread;
};
