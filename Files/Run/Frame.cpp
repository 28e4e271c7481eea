/*
 * Runs one frame at a time: it waits until the next step is due, counts the frame, ticks the sound
 * and, unless paused, steps and draws the game, then acts on the room change the step left behind.
 * s_clock carries time from frame to frame. CountFrame stamps frameStart once the wait is over and
 * the next RunFrame measures from that stamp, so stepping and drawing shorten the next wait.
 * Run_ResetFrameClock has to come before the first frame, or its elapsed time is measured from
 * zero.
 */
#include "Files/Run/FrameLoop.h"

#include "Files/Graphics/Timing.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/Profiler.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/FramePacing.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Run/RunState.h"
#include "Files/Run/TestShots.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/StartupState.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int64_t kSecond = 1000000;
constexpr int kUnpacedRate = 60;

struct SFrameClock
{
    int64_t frameStart = 0;  // when the last wait ended
    int64_t windowStart = 0; // start of the current one-second window
    int32_t frameCount = 0;  // frames counted in that window
};
SFrameClock s_clock;

// Steps per second and whether the frame is paced (the room speed, or the game speed timer in new-format data).
int StepsPerSecond(bool* paced, bool* waitNothing)
{
    *paced = true;
    *waitNothing = false;
    if (g_bNewFormatData)
    {
        FrameTimer_Update(&g_GameSpeedTimer);
        // A speed above the int range (from a damaged game) runs as fast as the int range counts.
        if (g_GameSpeedTimer.targetFPS > 0)
            return static_cast<int>(std::min(FrameTimer_GetFPS(&g_GameSpeedTimer), static_cast<double>(INT32_MAX)));
        *paced = false;
        *waitNothing = true;
        // The 60 causes no wait here: waitNothing rules that out, and paced being false keeps the
        // pacing from picking a multiple of the display's refresh.
        return kUnpacedRate;
    }
    if (g_CurrentRoom == nullptr) return kUnpacedRate;
    // Written back to the room, so a speed of 0 or less becomes one step per second for later
    // readers too.
    if (g_CurrentRoom->m_speed <= 0) g_CurrentRoom->m_speed = 1;
    return g_CurrentRoom->m_speed;
}

void CountFrame()
{
    s_clock.frameStart = Time_GetMicroseconds();
    if (s_clock.frameStart < s_clock.windowStart) s_clock.windowStart = s_clock.frameStart;
    // Windows follow whole seconds of the clock, not a second since windowStart: going from
    // 1,999,000 to 2,000,500 moves from second 1 to second 2, so the count is published and
    // restarts at 1 for the present frame.
    if (s_clock.frameStart / kSecond > s_clock.windowStart / kSecond)
    {
        g_Fps = s_clock.frameCount;
        s_clock.frameCount = 1;
        s_clock.windowStart = s_clock.frameStart;
    }
    else
    {
        ++s_clock.frameCount;
    }
}

void ActOnRoomChange()
{
    switch (RoomChangeCode)
    {
        case ROOM_CHANGE_NONE:
            return;
        case ROOM_CHANGE_END_GAME:
        case ROOM_CHANGE_QUIT:
            g_bRunning = false;
            return;
        case ROOM_CHANGE_RESTART:
            IO_VirtualKeysReset();
            Run_EndGame();
            GamePadRestart();
            Run_StartGame();
            return;
        default:
            SwitchRoom(RoomChangeCode);
            return;
    }
}
} // namespace

void Run_ResetFrameClock()
{
    s_clock.frameStart = s_clock.windowStart = Time_GetMicroseconds();
    s_clock.frameCount = 0;
    g_Fps = 0;
    Run_ResetStepClock();
}

namespace
{
// The profiler's own time in the previous frame is taken out of the measured frame time.
void RunFrame(int64_t profilerOverhead)
{
    MemoryManager::MarkFrame();
    const int64_t now = Time_GetMicroseconds();
    // If the clock went back, a negative elapsed time would stretch the wait to as much as a
    // second, so the frame start is pulled back with it.
    if (now < s_clock.frameStart) s_clock.frameStart = now;

    bool paced = true;
    bool waitNothing = false;
    const int rate = StepsPerSecond(&paced, &waitNothing);
    const int64_t elapsed = now - s_clock.frameStart - profilerOverhead;
    // At 60 steps per second with 5,000 microseconds elapsed, the wait is 11,666 unless the
    // display paces the game.
    const SFramePacing pacing = Run_ComputePacing(rate, paced, waitNothing, elapsed, DisplayRefreshRate, g_VSyncFlag,
                                                  g_bSleepOnlyTiming, SwapInterval);
    if (g_bFrameLimiting)
    {
        SwapInterval = pacing.swapInterval;
        CTimingSample sample(TIMING_WAIT, "TimingWait");
        CProfileSection profile(PROFILE_ROOM_SPEED_SYNC);
        Time_Sleep(pacing.wait);
    }
    CountFrame();
    {
        CProfileSection profile(PROFILE_SOUND_TICK);
        SoundTick();
    }

    if (!g_bPaused)
    {
        if (g_bGraphicsResetRequested)
        {
            GR_D3D_ResetDevice();
            g_bGraphicsResetRequested = false;
        }
        Start_Frame();
        if (g_bProfile) g_Profiler.FrameStart();
        DoAStep();
        if (g_bProfile) g_Profiler.FrameEnd();
        IO_DrawVirtualKeys();
        End_Frame(RoomChangeCode < 0 && g_bDrawEvents);
        Run_TestShotAfterStep();
        // Chaining to another game overrides the room change the step left: the frame ends before
        // ActOnRoomChange could switch rooms.
        if (g_StartupState.chainNextGame != nullptr)
        {
            RoomChangeCode = ROOM_CHANGE_QUIT;
            g_bRunning = false;
            return;
        }
        ActOnRoomChange();
        if (!g_bRunning) return;
    }
    Debug_Tick();
}
} // namespace

void Run_Frame()
{
    RunFrame(g_Profiler.BeginFrame());
    g_Profiler.EndFrame();
}
