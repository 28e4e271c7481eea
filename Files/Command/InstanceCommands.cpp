/*
 * Carries out the instance commands: each one checks its input, then has the current room or the
 * instance make the change and runs the matching events. Creation passes through CanCreate, an add
 * call on g_CurrentRoom and the creation events before the instance is returned. Destruction runs
 * events first, then sets m_marked and raises MarkedInstanceCount, leaving the instance itself in
 * place.
 */
#include "Files/Command/Command.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"

#include <string>

namespace
{
bool ObjectMissing(int objectIndex, const char* message)
{
    // True means that the error has already been reported, so callers just leave.
    if (Object_Exists(objectIndex)) return false;
    Error_ReportWithContext((std::string(message) + std::to_string(objectIndex)).c_str(), false);
    return true;
}

CInstance* RunCreationEvents(CInstance* instance)
{
    Command_InstanceRunCreationEvents(instance);
    return instance;
}

bool CanCreate(int objectIndex)
{
    // The object is checked first, so a missing one is reported even when there is no current
    // room. Having no room fails silently.
    return !ObjectMissing(objectIndex, "Creating instance for non-existing object: ") && g_CurrentRoom != nullptr;
}
} // namespace

void Command_InstanceRunCreationEvents(CInstance* instance)
{
    // The creating commands pass on the room's result unchecked, so a null instance ends here and
    // is returned to their caller as null.
    if (instance == nullptr) return;
    PerformEventOn(instance, instance, EVENT_PRE_CREATE, 0);
    PerformEventOn(instance, instance, EVENT_CREATE, 0);
    // Set only after both events, so code running inside them doesn't yet find the flag set by
    // this call.
    instance->m_createDone = true;
}

CInstance* Command_InstanceCreate(int objectIndex, float x, float y)
{
    if (!CanCreate(objectIndex)) return nullptr;
    return RunCreationEvents(g_CurrentRoom->AddInstance(objectIndex, x, y));
}

CInstance* Command_InstanceCreateDepth(int objectIndex, int depth, float x, float y)
{
    if (!CanCreate(objectIndex)) return nullptr;
    return RunCreationEvents(g_CurrentRoom->AddInstanceAtDepth(depth, objectIndex, x, y));
}

CInstance* Command_InstanceCreateLayerId(int objectIndex, int layerId, float x, float y)
{
    if (!CanCreate(objectIndex)) return nullptr;
    CLayer* layer = Layer_FindById(g_CurrentRoom, layerId);
    if (layer == nullptr)
    {
        // An unknown layer id is only logged, whereas an unknown layer name raises an error.
        DebugConsole->Output("Specified layer does not exist\n");
        return nullptr;
    }
    return RunCreationEvents(g_CurrentRoom->AddInstanceOnLayer(layer, objectIndex, x, y));
}

CInstance* Command_InstanceCreateLayerName(int objectIndex, const char* layerName, float x, float y)
{
    if (!CanCreate(objectIndex)) return nullptr;
    CLayer* layer = Layer_FindByName(g_CurrentRoom, layerName);
    if (layer == nullptr)
    {
        VM_Error("instance_create_layer :: specified layer \"%s\" does not exist",
                 layerName != nullptr ? layerName : "");
        return nullptr;
    }
    return RunCreationEvents(g_CurrentRoom->AddInstanceOnLayer(layer, objectIndex, x, y));
}

void Command_InstanceDestroy(CInstance* instance)
{
    if (instance == nullptr || instance->m_destroyDone) return;
    // Set before the events run: a destroy event that destroys its own instance again returns at
    // the check above, instead of recursing and counting the instance twice.
    instance->m_destroyDone = true;
    PerformEventOn(instance, instance, EVENT_DESTROY, 0);
    PerformEventOn(instance, instance, EVENT_CLEAN_UP, 0);
    instance->m_marked = true;
    ++MarkedInstanceCount;
}

void Command_InstanceDestroyWithoutEvent(CInstance* instance)
{
    if (instance == nullptr) return;
    PerformEventOn(instance, instance, EVENT_CLEAN_UP, 0);
    instance->m_marked = true;
    ++MarkedInstanceCount;
}

void Command_InstanceChange(CInstance* instance, int objectIndex, bool performEvents)
{
    // Null is tested first, so a null instance returns without an error about the object.
    if (instance == nullptr || ObjectMissing(objectIndex, "Asking to change into non-existing object: ")) return;
    // Changing to the object it already has does nothing, even when events were asked for.
    if (objectIndex == instance->m_objectIndex) return;
    if (!performEvents)
    {
        instance->ChangeObject(objectIndex);
        return;
    }
    // An instance whose destroy events have already run doesn't get them again, but the creation
    // events below still run.
    if (!instance->m_destroyDone)
    {
        PerformEventOn(instance, instance, EVENT_DESTROY, 0);
        PerformEventOn(instance, instance, EVENT_CLEAN_UP, 0);
    }
    // The change sits between the two pairs of events: destroy and clean-up run before it,
    // pre-create and create after it.
    instance->ChangeObject(objectIndex);
    PerformEventOn(instance, instance, EVENT_PRE_CREATE, 0);
    PerformEventOn(instance, instance, EVENT_CREATE, 0);
}

void Command_SetSprite(CInstance* instance, int spriteIndex)
{
    if (instance == nullptr) return;
    // A refused index is reported as a non-fatal error and the instance keeps its sprite.
    if (Sprite_Exists(spriteIndex))
        instance->SetSpriteIndex(spriteIndex);
    else
        Error_ReportWithContext(("Setting instance to non-existing sprite: " + std::to_string(spriteIndex)).c_str(),
                                false);
}
