#pragma once
// The event stages of a step: walking an event over the instances that handle it, the pre-step pass with the
// animation step, the step, alarm, motion and other-event stages.
#include <cstdint>

class CInstance;

// Runs event (type, subType) on every instance whose object defines or inherits it, object by object in the event's
// list order; instances marked for removal, deactivated, or created after the walk began are skipped.
void Run_WalkEvent(int type, int subType);

// What the pre-step pass found.
struct SPreStepResult
{
    bool anyTimeLineRunning;
    bool anyOnPath;
};
// Over the room's active list: previous positions, then the animation step of each instance.
SPreStepResult Run_PreStepPass();
// Advances image_index by the image speed and raises the animation-end event (Other 7) on a wrap.
void Run_AnimateInstance(CInstance* instance);

// kind: 1 begin step, 0 step, 2 end step.
void HandleStep(int kind);
// Counts down alarms 0-11 of the instances whose object handles that alarm; an alarm reaching 0 fires.
void HandleAlarm();
// Friction, gravity, paths and speeds of every active instance; true when a physics world stepped instead.
bool HandleInstanceMovement(bool anyOnPath);
// Outside and boundary events of the room and of the views.
void HandleOther();

// Other-event sub-types.
constexpr int EVENT_OTHER_OUTSIDE = 0;
constexpr int EVENT_OTHER_BOUNDARY = 1;
constexpr int EVENT_OTHER_GAME_START = 2;
constexpr int EVENT_OTHER_GAME_END = 3;
constexpr int EVENT_OTHER_ROOM_START = 4;
constexpr int EVENT_OTHER_ROOM_END = 5;
constexpr int EVENT_OTHER_ANIMATION_END = 7;
constexpr int EVENT_OTHER_PATH_END = 8;
constexpr int EVENT_OTHER_OUTSIDE_VIEW = 40;
constexpr int EVENT_OTHER_BOUNDARY_VIEW = 50;
