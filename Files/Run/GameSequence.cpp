/*
 * Starts, ends and first enters the game. Run_StartGame resets the game-wide state and opens the
 * first room, and Run_EndGame closes the room and puts drawing, sound and cursor back. A restart
 * calls the end and then the start. Run_EnterMainLoop starts the game once if it is not yet
 * running, then resets the clocks so that loading time does not count as frame time.
 */
#include "Files/Run/RoomSequence.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/DrawState.h"
#include "Files/Graphics/GPUState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Option/Options.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/Profiler.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/FrameLoop.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/GlobalVariables.h"

void Run_StartGame()
{
    if (g_bNewFormatData) GR_Draw_SetColour(g_OptionDrawColour);
    Object_BuildEventLists();
    g_Score = 0;
    g_Lives = -1;
    g_CursorSprite = -1;
    g_StepCounter = 0;
    g_TransitionKind = 0;
    // When an extension fails to initialise, the start stops here: no room states are sized and no
    // room is opened.
    if (!Extension_CallInit()) return;
    GR_Window_SetCursor(g_bOptionShowCursor ? 0 : -1);
    GR_D3D_SetInterpolation((g_GameHeader.flags & kHeaderFlagInterpolate) != 0);
    Run_SizeRoomStates(Room_Count());
    const int first = Room_First();
    RoomChangeCode = first;
    // A game waiting for its debugger starts its first room when the debugger lets it run.
    if (!Debug_DeferFirstRoom())
    {
        StartRoom(first, true);
        // A code of 0 or above after StartRoom names a room still to go to, and the switch is made
        // now instead of after a frame's step.
        if (RoomChangeCode >= 0) SwitchRoom(RoomChangeCode);
    }
    MemoryManager::DumpMemory();
}

void Run_EndGame()
{
    // The room ends first, while the room states still exist.
    EndRoom(true);
    Run_DeleteRoomStates();
    if (!Extension_CallFinal()) return;
    GR_Window_SetCursor(0);
    Audio_StopAll(true);
    Draw_ResetState();
    GR_D3D_InitStates();
    SpatialIndex_Drop();
    GC_Collect(nullptr);
}

void Run_EnterMainLoop()
{
    if (!g_bRunning)
    {
        g_bRunning = true;
        Run_StartGame();
    }
    g_bRunning = true;
    g_bPaused = g_DebugRun.paused; // held only while the first room waits for the debugger
    g_Profiler.Init(g_pszProfileDumpFile, g_ProfileDumpFrames, !g_bNewFormatData);
    Run_ResetFrameClock();
    TraceConsole->Output("**********************************.\n");
    TraceConsole->Output("Entering main loop.\n");
    TraceConsole->Output("**********************************.\n");
    // Reset again so that the first step's delta_time leaves out the trace output above.
    Run_ResetStepClock();
}
