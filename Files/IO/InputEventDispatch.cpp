// The stages' target in the game: the per-event object lists and each object's own instances.
#include "Files/IO/InputEvents.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Pending/Pending_InstanceCollision.h"

namespace
{

bool InputEvents_Qualifies(CInstance* instance, int64_t pass)
{
    return !Instance_IsMarked(instance) && !Instance_IsDeactivated(instance) && Instance_CreationPass(instance) <= pass;
}

// Walks the objects of (type, sub-type) in list order, re-reading the list length after each object (an event may
// change the lists), and each object's instances with the next node fetched before the current one is visited.
template <typename Visit> void InputEvents_Walk(int type, int subType, Visit visit)
{
    for (int i = 0; i < ObjectEventList_Count(type, subType); ++i)
    {
        SInstanceNode* node = Object_FirstInstanceNode(ObjectEventList_Get(type, subType, i));
        while (node != nullptr)
        {
            SInstanceNode* next = InstanceNode_Next(node);
            visit(InstanceNode_Instance(node));
            node = next;
        }
    }
}

void InputEvents_PerformAll(int type, int subType)
{
    int64_t pass = Event_TakePass();
    InputEvents_Walk(type, subType,
                     [&](CInstance* instance)
                     {
                         if (instance != nullptr && InputEvents_Qualifies(instance, pass))
                             PerformEventOn(instance, instance, type, subType);
                     });
}

void InputEvents_PerformUnderMouse(int subType, float roomX, float roomY)
{
    int64_t pass = Event_TakePass();
    InputEvents_Walk(EVENT_MOUSE, subType,
                     [&](CInstance* instance)
                     {
                         if (instance != nullptr && InputEvents_Qualifies(instance, pass) &&
                             Instance_CollisionPoint(instance, true, roomX, roomY))
                             PerformEventOn(instance, instance, EVENT_MOUSE, subType);
                     });
}

// Mouse-over state: bits 0-1 the last test (1 inside, 2 outside), bits 2-3 the bits that changed at it.
constexpr int MOUSE_OVER_INSIDE = 1;
constexpr int MOUSE_OVER_OUTSIDE = 2;

void InputEvents_EnterLeave(float roomX, float roomY)
{
    int64_t testPass = Event_TakePass();
    auto test = [&](CInstance* instance)
    {
        if (instance == nullptr || Instance_IsMarked(instance) || Instance_IsDeactivated(instance) ||
            Instance_CreationPass(instance) >= testPass)
            return;
        // Stamping the instance with this pass tests an instance in both lists once.
        Instance_SetCreationPass(instance, testPass);
        int now = Instance_CollisionPoint(instance, true, roomX, roomY) ? MOUSE_OVER_INSIDE : MOUSE_OVER_OUTSIDE;
        int old = Instance_MouseOver(instance) & 3;
        Instance_SetMouseOver(instance, ((old ^ now) << 2) + now);
    };
    InputEvents_Walk(EVENT_MOUSE, MOUSE_ENTER, test);
    InputEvents_Walk(EVENT_MOUSE, MOUSE_LEAVE, test);

    auto raise = [](int subType, int bits)
    {
        int64_t pass = Event_TakePass();
        InputEvents_Walk(EVENT_MOUSE, subType,
                         [&](CInstance* instance)
                         {
                             if (instance != nullptr && InputEvents_Qualifies(instance, pass) &&
                                 (Instance_MouseOver(instance) & bits) == bits)
                                 PerformEventOn(instance, instance, EVENT_MOUSE, subType);
                         });
    };
    raise(MOUSE_ENTER, 0x1 | 0x4);
    raise(MOUSE_LEAVE, 0x2 | 0x8);
}

} // namespace

const SInputEventTarget& InputEvents_ObjectTarget()
{
    static const SInputEventTarget s_target = {InputEvents_PerformAll, InputEvents_PerformUnderMouse,
                                               InputEvents_EnterLeave};
    return s_target;
}
