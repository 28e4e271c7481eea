#include "Files/Debug/Debug_Link.h"

#include "Files/Base/RValue.h"
#include "Files/Code/VMDebug.h"
#include "Files/Debug/Debug_Ping.h"
#include "Files/Debug/Profiler.h"
#include "Files/Debug/Debug_Server.h"
#include "Files/Debug/Debug_Watch.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"
#include "Files/Variable/GlobalVariables.h"
#include "MacCompat/MCApplication.h"
#include "Platform/Mutex.h"
#include "Platform/Thread.h"

namespace
{
constexpr int kDefaultPort = 6502;
constexpr int kPortsTried = 5;
constexpr int kServiceWaitMs = 16;

// The debugger server holder: made at start-up when the link is asked for.
struct SDebugHolder
{
    bool enabled = false;
    uint8_t option = 0;
};
SDebugHolder* g_pHolder = nullptr;
int g_DebuggerPort = 0;

CThread* g_pPollThread = nullptr;

// Services the server once with the interpreter's break words lifted, so that breakpoint commands see the real code.
void ServiceOnce()
{
    g_DebugRun.lastServiceTime = Time_GetMicroseconds();
    VM_UninstallBreakpoints();
    DebugServer->Process();
    VM_InstallBreakpoints();
}

// The link while a modal message box blocks the main thread: the main thread runs no game code meanwhile, so the
// break words may be lifted around each service step here as the frame loop would.
void* PollThread(CThread* thread)
{
    for (;;)
    {
        if (DebugServer != nullptr) ServiceOnce();
        if (thread->StopRequested()) break;
        Thread_SleepMilliseconds(kServiceWaitMs);
    }
    return nullptr;
}

void RecordFrameRate()
{
    RValue fps;
    GV_FpsReal(nullptr, 0, &fps);
    const double value = fps.Kind() == KIND_REAL ? fps.val : 0.0;
    if (g_bNewFormatData)
    {
        if (g_DebugRun.fpsSamples.capacity() == 0) g_DebugRun.fpsSamples.reserve(DEBUG_FPS_SAMPLES);
        if (static_cast<int>(g_DebugRun.fpsSamples.size()) < DEBUG_FPS_SAMPLES)
            g_DebugRun.fpsSamples.push_back(static_cast<float>(value));
        return;
    }
    g_DebugRun.fpsSum += value;
    ++g_DebugRun.fpsCount;
}
} // namespace

bool DbgServer()
{
    if (g_pHolder == nullptr || !g_pHolder->enabled) return false;
    if (g_DebuggerPort <= 0) g_DebuggerPort = g_GameHeader.debuggerPort > 0 ? g_GameHeader.debuggerPort : kDefaultPort;
    for (int attempt = 0; attempt < kPortsTried; ++attempt)
    {
        DebugConsole->Output("Creating Debugger server port:%d\n", g_DebuggerPort);
        DebugServer = DebugServer_Open(g_DebuggerPort);
        if (DebugServer != nullptr)
        {
            ErrorConsole->Output("[DbgServer]%d\n", g_DebuggerPort);
            return true;
        }
        if (attempt + 1 < kPortsTried) ++g_DebuggerPort;
    }
    return false;
}

void Debug_InitRemoteInterface()
{
    if (!g_bDebuggerLink || g_pHolder != nullptr) return;
    g_pHolder = new SDebugHolder();
    g_pHolder->enabled = true;
    g_DebugRun.waitForDebugger = g_bDebuggerWait;
    Debug_SetPingAddress(g_pszDebuggerPing);
    if (DbgServer()) DebuggerCreateIPSocket();
}

void Debug_Tick()
{
    if (DebugServer == nullptr) return;
    ServiceOnce();
    if (g_DebugRun.waitForDebugger && !g_DebugRun.paused)
    {
        g_DebugRun.waitForDebugger = false;
        if (g_CurrentRoomIndex < 0)
        {
            const int first = Room_First();
            RoomChangeCode = first;
            StartRoom(first, true);
            if (RoomChangeCode >= 0) SwitchRoom(RoomChangeCode);
        }
    }
    PingIP();
    if (!g_DebugRun.paused) RecordFrameRate();
    if (!g_DebugRun.connected && g_DebugRun.quitRequested)
    {
        DebugConsole->Output("Killing debug server\n");
        g_DebugRun.quitRequested = false;
        Debug_Shutdown();
    }
}

void Debug_WaitForDebugger()
{
    const int departures = g_DebugRun.departures;
    while (DebugServer != nullptr && g_DebugRun.waitForDebugger && !g_DebugRun.breakpointsReceived)
    {
        // A termination signal ends the wait; the run loop then ends the run in order.
        if (MCApplication::TerminationSignalPending())
        {
            DebugConsole->Output("Termination asked while waiting for the debugger\n");
            g_DebugRun.waitForDebugger = false;
            return;
        }
        DebugServer->Wait(kServiceWaitMs);
        ServiceOnce();
        // A debugger that leaves without sending breakpoints lets the game run instead of holding it for another.
        if (g_DebugRun.departures != departures)
        {
            DebugConsole->Output("Debugger left before sending breakpoints: the game runs\n");
            g_DebugRun.waitForDebugger = false;
            return;
        }
        PingIP();
    }
}

bool Debug_DeferFirstRoom()
{
    if (DebugServer == nullptr || !g_DebugRun.waitForDebugger) return false;
    DebugConsole->Output("...Waiting for debugger to connect...\n");
    g_DebugRun.paused = true;
    g_bPaused = true;
    return true;
}

int Debug_Break()
{
    DebugBreakRequest = false;
    if (DebugServer == nullptr) return 0;
    // Breakpoint commands must find the real instructions; the interpreter plants the words again when it goes on.
    VM_UninstallBreakpoints();
    Debug_SetPaused(true);
    DebugStepMode = -1;
    const bool wasRunning = g_bRunning;
    for (;;)
    {
        g_DebugRun.lastServiceTime = Time_GetMicroseconds();
        // The window keeps receiving its events while the game is held; closing it, quitting or a termination
        // signal ends the hold so that the frame can finish and the run end.
        MCApplication::Shared().DispatchPendingEvents();
        if ((wasRunning && !g_bRunning) || MCApplication::TerminationSignalPending())
        {
            Debug_SetPaused(false);
            return 0;
        }
        DebugServer->Wait(kServiceWaitMs);
        DebugServer->Process();
        if (DebugStepMode >= 0) return 1;
        if (!g_DebugRun.paused || DebugServer == nullptr) return 0;
    }
}

void Debug_BreakAtError(const char* text)
{
    Debug_ErrorText = text;
    Debug_Break();
    Debug_ErrorText = nullptr;
    // No instruction of the interpreter's puts the break words back after an error: plant them again as the frame
    // loop's service does.
    VM_InstallBreakpoints();
}

void Debug_StartPollThread()
{
    DebugBreakRequest = false;
    g_Profiler.SetPaused(true);
    if (g_pPollThread != nullptr) return;
    g_pPollThread = new CThread();
    if (!Thread_Start(g_pPollThread, PollThread, nullptr, 0))
    {
        delete g_pPollThread;
        g_pPollThread = nullptr;
    }
}

void Debug_StopPollThread()
{
    g_Profiler.SetPaused(false);
    if (g_pPollThread == nullptr) return;
    g_pPollThread->RequestStop();
    Thread_Join(g_pPollThread);
    delete g_pPollThread;
    g_pPollThread = nullptr;
}

void Debug_Shutdown()
{
    Debug_StopPollThread();
    if (g_DebugRun.connected) Debug_SetConnected(false);
    delete DebugServer;
    DebugServer = nullptr;
    delete g_pHolder;
    g_pHolder = nullptr;
    g_DebuggerPort = 0;
    DebuggerDestroyIPSocket();
    Debug_FreeWatchInstance();
    Debug_FreeConsoleOutput();
}
