/*
 * Holds the run state and the instance lists waiting for later work. Run_EnterMainLoop raises the
 * run flag, and Run_Frame collects garbage once and lowers it again. The Run_AddTo functions queue
 * instances in call order, the count and At functions let a caller walk the activation and
 * object-change lists, and the remove functions take an instance out again.
 */
#include "Files/Pending/Pending_FrameLoop.h"

#include "Files/Base/GarbageCollector.h"

namespace
{
double s_rate = 0.0;
}

void Run_SetGameSpeedTimer(double framesPerSecond)
{
    s_rate = framesPerSecond;
}
double Pending_GameSpeedTimerRate()
{
    return s_rate;
}

bool g_bRunning = false;
bool g_bPaused = false;
bool g_bSleepOnlyTiming = false;
bool g_bFrameDrawn = false;
float DisplayRefreshRate = 60.0f;

// No game runs yet: a frame ends the run.
void Run_Frame()
{
    // The first stage of every step: the script-object collector.
    GC_Collect(nullptr);
    g_bRunning = false;
}

#include "Files/Instance/InstanceList.h"
#include "Files/Room/RoomTable.h"

#include <algorithm>
#include <vector>

int64_t g_EventStamp = 0;

namespace
{
std::vector<CInstance*> s_activation, s_objectChange, s_depth;

void AddOnce(std::vector<CInstance*>& list, CInstance* instance)
{
    // A linear search keeps first-come order; adding an instance again leaves its place unchanged.
    if (std::find(list.begin(), list.end(), instance) == list.end()) list.push_back(instance);
}
void RemoveAll(std::vector<CInstance*>& list, CInstance* instance)
{
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}
} // namespace

void Run_AddToObjectChangeList(CInstance* instance)
{
    AddOnce(s_objectChange, instance);
}
int Run_ObjectChangeCount()
{
    return static_cast<int>(s_objectChange.size());
}
CInstance* Run_ObjectChangeAt(int index)
{
    // The index must lie between 0 and Run_ObjectChangeCount() - 1; no bounds test is made.
    return s_objectChange[static_cast<size_t>(index)];
}
void Run_AddToActivationList(CInstance* instance)
{
    AddOnce(s_activation, instance);
}
int Run_ActivationCount()
{
    return static_cast<int>(s_activation.size());
}
CInstance* Run_ActivationAt(int index)
{
    return s_activation[static_cast<size_t>(index)];
}
void Run_AddToDepthList(CInstance* instance)
{
    AddOnce(s_depth, instance);
}
int Run_DepthListCount()
{
    return static_cast<int>(s_depth.size());
}

void Run_RemoveInstanceFromLists(CInstance* instance)
{
    RemoveAll(s_activation, instance);
    // Either room list can be null, and is then passed over.
    if (SInstanceList* active = Room_CurrentActiveList()) active->Remove(instance);
    if (SInstanceList* inactive = Room_CurrentDeactivatedList()) inactive->Remove(instance);
    RemoveAll(s_depth, instance);
    RemoveAll(s_objectChange, instance);
}

// The activation list survives this call.
void Run_ClearPendingLists()
{
    s_objectChange.clear();
    s_depth.clear();
}

void Run_FreeCarriedInstances() {}

void Run_EnterMainLoop()
{
    g_bRunning = true;
}

void Run_EndGame()
{
    // Cleared here because Run_ClearPendingLists leaves activations alone.
    s_activation.clear();
    Run_ClearPendingLists();
}

int64_t Event_TakePass()
{
    // The old value is returned: the first pass gets 0 and the next gets 1.
    return g_EventStamp++;
}

CRoom* g_CurrentRoom = nullptr;
int g_CurrentRoomIndex = -1;
int MarkedInstanceCount = 0;

void Run_RemoveFromDepthList(CInstance* instance)
{
    RemoveAll(s_depth, instance);
}

void Run_RemoveFromPendingLists(CInstance* instance)
{
    RemoveAll(s_activation, instance);
    RemoveAll(s_depth, instance);
    RemoveAll(s_objectChange, instance);
}

int64_t delta_time = 0;
