/*
 * Carries out the stages of a game step that go over the instances: saving previous positions and
 * animating, step events, alarms and movement. The pre-step pass also reports whether a timeline
 * runs or an instance is on a path, and the movement stage takes such a path flag for the physics
 * world. Each event walk takes a pass stamp first, which tells instances that existed at its start
 * from those its handlers create.
 */
#include "Files/Run/EventStages.h"

#include "Files/Debug/Profiler.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/EventWalk.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>

void Run_WalkEvent(int type, int subType)
{
    const int64_t stamp = Event_TakePass();
    Run_ForEachHandler(type, subType, stamp,
                       [type, subType](CInstance* instance) { PerformEventOn(instance, instance, type, subType); });
}

void Run_AnimateInstance(CInstance* instance)
{
    const CSprite* sprite = Sprite_Data(instance->m_spriteIndex);
    if (g_bNewFormatData && sprite != nullptr)
    {
        // Speed type 1 counts frames per game step, the other frames per second: speed 30 at 60
        // steps per second and image speed 1 advances 0.5 a step. A game speed of 0 leaves the
        // image still rather than dividing by it.
        if (sprite->m_speedType == 1)
        {
            instance->m_imageIndex += sprite->m_speed * instance->m_imageSpeed;
        }
        else
        {
            const double gameSpeed = FrameTimer_GetFPS(&g_GameSpeedTimer);
            if (gameSpeed != 0.0)
                instance->m_imageIndex += static_cast<float>(sprite->m_speed / gameSpeed * instance->m_imageSpeed);
        }
    }
    else
    {
        instance->m_imageIndex += instance->m_imageSpeed;
    }
    // Compared as numbers: an index the game pushed far out of range (or NaN) has no whole frame number.
    const int frames = instance->GetImageNumber();
    if (instance->m_imageIndex >= static_cast<float>(frames))
    {
        // Wrapped before the event, so the handler sees the new index, and the fraction is kept:
        // with 8 frames, 8.25 becomes 0.25.
        instance->m_imageIndex -= static_cast<float>(frames);
        PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
    }
    else if (instance->m_imageIndex < 0.0f)
    {
        // Backward play wraps the same way: with 8 frames, -0.5 becomes 7.5.
        instance->m_imageIndex += static_cast<float>(frames);
        PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_ANIMATION_END);
    }
}

SPreStepResult Run_PreStepPass()
{
    SPreStepResult result = {false, false};
    if (g_CurrentRoom == nullptr) return result;
    for (CInstance* instance = g_CurrentRoom->m_Active.m_pFirst; instance != nullptr;)
    {
        CInstance* next = instance->m_pNext;
        // The collision response steps instances back to these values, so they are saved before
        // this step moves anything.
        instance->m_xprevious = instance->m_x;
        instance->m_yprevious = instance->m_y;
        instance->m_pathPositionPrevious = instance->m_pathPosition;
        Run_AnimateInstance(instance);
        // Read after the animation, whose event may have started a timeline or a path.
        if (instance->m_timelineRunning) result.anyTimeLineRunning = true;
        if (instance->m_pathIndex >= 0) result.anyOnPath = true;
        instance = next;
    }
    return result;
}

void HandleStep(int kind)
{
    CProfileSection profile(PROFILE_HANDLE_STEP);
    Run_WalkEvent(EVENT_STEP, kind);
}

void HandleAlarm()
{
    CProfileSection profile(PROFILE_HANDLE_ALARM);
    // One stamp serves all alarms, so an instance created by one alarm's handler is still new to
    // the later ones.
    const int64_t stamp = Event_TakePass();
    for (int alarm = 0; alarm < INSTANCE_ALARM_COUNT; ++alarm)
    {
        Run_ForEachHandler(EVENT_ALARM, alarm, stamp,
                           [alarm](CInstance* instance)
                           {
                               // An alarm at 1 drops to 0 and fires; next step it drops to -1 and
                               // rests there.
                               if (instance->m_alarm[alarm] >= 0) --instance->m_alarm[alarm];
                               if (instance->m_alarm[alarm] == 0)
                                   PerformEventOn(instance, instance, EVENT_ALARM, alarm);
                           });
    }
}

bool HandleInstanceMovement(bool anyOnPath)
{
    CProfileSection profile(PROFILE_HANDLE_INSTANCE_MOVEMENT);
    if (g_CurrentRoom == nullptr) return false;
    if (g_CurrentRoom->m_pPhysicsWorld != nullptr)
    {
        // The physics world takes over the whole movement, and true tells the caller so.
        g_CurrentRoom->m_pPhysicsWorld->Update(Physics_StepRate(g_CurrentRoom), anyOnPath);
        return true;
    }
    const int64_t stamp = Event_TakePass();
    for (CInstance* instance = g_CurrentRoom->m_Active.m_pFirst; instance != nullptr;)
    {
        CInstance* next = instance->m_pNext;
        instance->ApplyFrictionAndGravity();
        // The path advances for new instances too; only their path-end event is held back.
        if (instance->AdvancePath() && instance->m_stampAtCreate <= stamp)
            PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_PATH_END);
        // Speeds are read after the path-end event, so a handler's change counts in this same
        // step.
        instance->SetPosition(instance->m_x + instance->m_hspeed, instance->m_y + instance->m_vspeed);
        instance = next;
    }
    return false;
}
