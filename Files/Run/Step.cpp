/*
 * Runs one step of the game: housekeeping and a queued load, then input, the event stages,
 * particles, drawing and the room's backgrounds. After each stage the queued instance changes are
 * applied and a pending room change is looked for. Such a change ends the step at once, so the
 * later stages, the drawing and the step count are skipped.
 */
#include "Files/Run/FrameLoop.h"
#include "Files/Function/Function_Tamrik.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Timing.h"
#include "Files/IO/InputEvents.h"
#include "Files/IO/InputState.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Run/CollisionEvents.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SavedGame.h"
#include "Files/TimeLine/TimeLineStage.h"
#include "Files/Networking/Network.h"
#include "Files/Particle/Particle.h"
#include "Files/Room/LayerDraw.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Run/EventStages.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Time.h"

namespace
{
// Zero until set, so without Run_ResetStepClock the first step would measure its delta from the
// clock's zero point.
int64_t s_previousStepStart = 0;

// Applies the stage's queued changes; true when the stage left a room change pending.
bool StageEnds()
{
    // Done before the test, so the lists are up to date even when the step is cut short here.
    UpdateActiveLists();
    return RoomChangeCode != ROOM_CHANGE_NONE;
}

// The event stages in their fixed order; false when one of them asked for a room change.
bool RunStages(const SPreStepResult& found)
{
    HandleStep(1);
    if (StageEnds()) return false;
    Network_Poll();
    Steam_Process();
    if (StageEnds()) return false;
    // The flag was gathered before the first stage, so a timeline started by HandleStep(1) does
    // not by itself open this stage.
    if (found.anyTimeLineRunning)
    {
        Run_HandleTimeLines();
        if (StageEnds()) return false;
    }
    HandleAlarm();
    if (StageEnds()) return false;
    HandleKeyboard();
    if (StageEnds()) return false;
    // An empty stage slot.
    if (StageEnds()) return false;
    HandleMouse();
    if (StageEnds()) return false;
    HandleStep(0);
    if (StageEnds()) return false;
    const bool physicsStepped = HandleInstanceMovement(found.anyOnPath);
    if (StageEnds()) return false;
    HandleOther();
    if (StageEnds()) return false;
    Run_ProcessAsyncEvents();
    if (StageEnds()) return false;
    // When the movement stage reports a physics step, the ordinary collision stage is left out.
    if (!physicsStepped)
    {
        HandleCollision();
        if (StageEnds()) return false;
    }
    HandleStep(2);
    return !StageEnds();
}
} // namespace

// Keeps time spent outside the steps out of the next delta: a reset at 5,000,000 and a step at
// 5,016,000 give 16,000 microseconds.
void Run_ResetStepClock()
{
    s_previousStepStart = Time_GetMicroseconds();
}

void DoAStep()
{
    const int64_t now = Time_GetMicroseconds();
    // Measured from start to start, so it covers the whole previous step and any wait after it.
    g_DeltaTime = now - s_previousStepStart;
    s_previousStepStart = now;

    {
        CTimingSample sample(TIMING_COLLECTOR, "Garbage Collector");
        GC_CollectStep();
    }
    GR_D3D_ForceApplyStates();
    // Placed ahead of input and events, so a load does not replace the game state halfway through
    // the stages.
    Run_PerformQueuedLoad();

    {
        CTimingSample sample(TIMING_INPUT, "IO&Tamrik");
        IO_Update();
        Tamrik_Tick();
    }

    {
        CTimingSample sample(TIMING_UPDATE, "Update");
        const SPreStepResult found = Run_PreStepPass();
        if (g_CurrentRoom != nullptr) Room_UpdateLayers(g_CurrentRoom);
        if (!RunStages(found)) return;
        ParticleSystem_UpdateAll();
    }

    {
        CTimingSample sample(TIMING_DRAW, "Draw");
        // Outside the g_bDrawEvents test, so marked instances are removed even while drawing is
        // off.
        if (g_CurrentRoom != nullptr) g_CurrentRoom->RemoveMarked();
        if (g_bDrawEvents)
        {
            DrawRoom();
            // Applies what the drawing queued before the backgrounds are updated.
            UpdateActiveLists();
        }
    }

    CTimingSample sample(TIMING_SCROLL, "Scroll");
    if (g_CurrentRoom != nullptr) Room_UpdateBackgrounds(g_CurrentRoom);
    UpdateActiveLists();
    // Reached just by steps that ran to the end; one cut short by a room change is not counted.
    ++g_StepCounter;
}
