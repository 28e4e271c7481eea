#include "Files/Code/Event.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Code.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomTable.h"
#include "Files/Script/Script.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"

#include <vector>

SEventRecord g_EventRecord = {0, 0};
int g_CurrentEventObject = -1;
int g_CurrentEventType = -1;
int g_CurrentEventSubType = -1;

namespace
{
constexpr int kLastObjectIndex = 99999;
// Event types that still run while a room change is pending (create, destroy, alarm, other, pre-create).
constexpr uint32_t kRoomChangeTypes = 0x4087;

struct SSavedEvent
{
    int object, type, subType;
    SSavedEvent() : object(g_CurrentEventObject), type(g_CurrentEventType), subType(g_CurrentEventSubType) {}
    void Restore() const
    {
        g_CurrentEventObject = object;
        g_CurrentEventType = type;
        g_CurrentEventSubType = subType;
    }
};

void SetCurrentEvent(int object, int type, int subType)
{
    g_CurrentEventObject = object;
    g_CurrentEventType = type;
    g_CurrentEventSubType = subType;
}

// Walks the parent chain of an object for its own event (type, subType). Parent links that loop are cut after as
// many steps as there can be objects.
CEvent* FindInChain(int objectIndex, int type, int subType, int* definingObject)
{
    int index = objectIndex;
    for (int steps = 0; index >= 0 && steps <= kLastObjectIndex; ++steps)
    {
        CObject* object = Object_Data(index);
        if (object == nullptr) return nullptr;
        if (CEvent* event = Object_GetOwnEvent(object, type, subType))
        {
            *definingObject = index;
            return event;
        }
        index = Object_GetParentIndex(object);
    }
    return nullptr;
}

bool RoomChangePending()
{
    return RoomChangeCode != -1;
}

// An object's own defined handler of a valid non-collision event, read from its slot in place, or null.
CEvent* OwnDefined(const CObject* object, int type, int subType)
{
    const SObjectEventSlots& slots = object->m_events[type];
    return subType < slots.m_count && Event_IsDefined(slots.m_pEvents[subType]) ? slots.m_pEvents[subType] : nullptr;
}

// Whether some object has its own defined handler of a valid non-collision event: without one no instance finds one
// through its parents either.
bool AnyObjectDefines(int type, int subType)
{
    bool found = false;
    if (g_ObjectHash != nullptr)
        g_ObjectHash->ForEach([&](int32_t, CObject* object)
                              { found = found || OwnDefined(object, type, subType) != nullptr; });
    return found;
}
} // namespace

CEvent::~CEvent()
{
    delete m_pCode;
}

bool CEvent::Load(uint32_t entryOffset)
{
    return LoadFromImage(g_GameFile.view, entryOffset);
}

bool CEvent::Load(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize)
{
    if (entry < imageBase) return false;
    const SGameImage image{const_cast<uint8_t*>(imageBase), imageSize};
    return LoadFromImage(image, static_cast<uint64_t>(entry - imageBase));
}

bool CEvent::LoadFromImage(const SGameImage& image, uint64_t entryOffset)
{
    if (g_GameFile.compiled == nullptr && !g_CodeChunk.present) return true;
    uint32_t action = 0;
    uint32_t codeIndex = 0;
    if (!GameImage_ReadU32(image, entryOffset + 4, &action) ||
        !GameImage_ReadU32(image, uint64_t(action) + 32, &codeIndex))
        return false;
    delete m_pCode;
    m_pCode = new CCode(static_cast<int32_t>(codeIndex), 0);
    m_pDefined = &g_EventRecord;
    return true;
}

void RunEventCode(CEvent* event, CInstance* self, CInstance* other)
{
    const bool relative = g_bActionRelative;
    g_bActionRelative = false;
    RValue scratch;
    Code_Execute(self, other, event->m_pCode, &scratch, true);
    // The scratch value ends here: only what a counted one holds is released (an event's result is mostly a number).
    if (RValue_IsCountedKind(scratch.kind)) RValue_Free(&scratch);
    g_bActionRelative = relative;
}

namespace
{
// The general look-up: an argument the object model refuses is reported by it at each step, and a collision event
// also answers for the other object's ancestors.
[[gnu::noinline]] CEvent* FindGeneral(int objectIndex, int type, int subType, int* definingObject)
{
    int defining = objectIndex;
    CEvent* event = FindInChain(objectIndex, type, subType, &defining);
    if (event == nullptr && type == EVENT_COLLISION)
    {
        // A collision handler written for an ancestor of the other object answers too.
        CObject* other = Object_Data(subType);
        for (int steps = 0; other != nullptr && event == nullptr && steps <= kLastObjectIndex; ++steps)
        {
            const int ancestor = Object_GetParentIndex(other);
            if (ancestor < 0) break;
            other = Object_Data(ancestor);
            if (other == nullptr) break;
            event = FindInChain(objectIndex, type, ancestor, &defining);
        }
    }
    if (definingObject != nullptr) *definingObject = event != nullptr ? defining : objectIndex;
    return event;
}
} // namespace

CEvent* Event_Find(int objectIndex, int type, int subType, int* definingObject)
{
    if (type < 0 || type >= OBJECT_EVENT_TYPES || type == EVENT_COLLISION || subType < 0 || g_ObjectHash == nullptr)
        return FindGeneral(objectIndex, type, subType, definingObject);
    // Any other event is the first defined one up the parent chain. An event stage asks this of every instance, so
    // the walk reads each object's slot in place.
    int index = objectIndex;
    for (int steps = 0; index >= 0 && steps <= kLastObjectIndex; ++steps)
    {
        const CObject* object = g_ObjectHash->Find(index);
        if (object == nullptr) break;
        if (CEvent* event = OwnDefined(object, type, subType))
        {
            if (definingObject != nullptr) *definingObject = index;
            return event;
        }
        index = object->m_parentIndex;
    }
    if (definingObject != nullptr) *definingObject = objectIndex;
    return nullptr;
}

void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subType)
{
    int defining = objectIndex;
    CEvent* event = Event_Find(objectIndex, type, subType, &defining);
    if (event == nullptr) return;
    if (g_EventRecord.depth++ < EVENT_RECURSION_LIMIT)
    {
        const SSavedEvent saved;
        SetCurrentEvent(defining, type, subType);
        RunEventCode(event, self, other);
        saved.Restore();
    }
    else
    {
        Error_ReportWithContext(
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", true);
    }
    --g_EventRecord.depth;
}

void PerformEventChecked(CInstance* self, CInstance* other, int objectIndex, int type, int subType)
{
    if (type == EVENT_CLEAN_UP)
    {
        if (g_bVMErrorFlag) return;
    }
    else if (RoomChangePending())
    {
        const bool persistent = (self != nullptr && Instance_IsPersistent(self)) || Room_IsCurrentPersistent();
        if (!persistent || type < 0 || type > EVENT_PRE_CREATE || ((kRoomChangeTypes >> type) & 1u) == 0) return;
    }
    PerformEvent(self, other, objectIndex, type, subType);
}

void PerformEventOn(CInstance* instance, CInstance* other, int type, int subType)
{
    if (instance == nullptr) return;
    PerformEventChecked(instance, other, Instance_GetObjectIndex(instance), type, subType);
}

void PerformEventAll(int type, int subType)
{
    if (RoomChangePending()) return;
    // A walk in which no instance finds a handler runs nothing, so it is left out when no object defines one.
    if (type >= 0 && type < OBJECT_EVENT_TYPES && type != EVENT_COLLISION && subType >= 0 &&
        !AnyObjectDefines(type, subType))
        return;
    struct SContext
    {
        int type, subType;
    } context{type, subType};
    Room_ForEachActiveInstance(
        [](CInstance* instance, void* data)
        {
            const auto* c = static_cast<SContext*>(data);
            if (!Instance_IsMarked(instance) && !Instance_IsDeactivated(instance))
                PerformEventChecked(instance, instance, Instance_GetObjectIndex(instance), c->type, c->subType);
            return true;
        },
        &context);
}

void Event_PerformMoment(CInstance* self, CInstance* other, int timeLine, int moment)
{
    if (RoomChangePending()) return;
    intptr_t entry = 0;
    int time = 0;
    if (!TimeLine_GetMoment(timeLine, moment, &entry, &time)) return;
    const SSavedEvent saved;
    SetCurrentEvent(timeLine, EVENT_TYPE_TIMELINE_MOMENT, time);
    if (entry & 1)
        Script_Execute(static_cast<int>(entry >> 1), self, other, 0, nullptr, nullptr);
    else if (entry != 0)
        RunEventCode(reinterpret_cast<CEvent*>(entry), self, other);
    // Scripts added to the moment at run time follow its own entry (a copy: a script may change the time line).
    if (const CTimeLine* data = TimeLine_Data(timeLine))
        for (int script : std::vector<int>(data->GetAddedScripts(moment)))
            Script_Execute(script, self, other, 0, nullptr, nullptr);
    saved.Restore();
}
