// Placeholders for the parts of code execution not built yet: the stack-trace list and current event of the code
// objects, the event names, the script table and the interpreter's frames. Each does the least harmful thing; the
// work that builds the real part deletes its entries here.
#pragma once

#include <cstddef>
#include <cstdint>

// One record of the stack-trace list that compiled code and the interpreter push around every unit they run.
struct SStackTraceFrame
{
    SStackTraceFrame* pPrev;
    const char* pName;
    int line;
};

// Innermost record of the stack-trace list; null when no code runs.
extern SStackTraceFrame* StackTraceHead;

// The event being performed: its object, type and sub-type (a time line's index, 100000 and the time step while a
// time-line moment runs).
extern int g_CurrentEventObject;
extern int g_CurrentEventType;
extern int g_CurrentEventSubType;

// Long event name used in error headers; without the event-name tables every event reads "<Unknown Event>".
const char* Event_GetName(int type, int subType);

// Index of the script with that name, -1 when none; there are no scripts yet.
int Script_Find(const char* name);

// A code object until code objects are built: it only records the compiled-code index it stands for and its kind.
class CCode
{
public:
    CCode(int index, int kind) : i_CodeIndex(index), i_kind(kind) {}
    int i_CodeIndex;
    int i_kind;
};

// An event of an object or a time line until events are built: its code object (owned) and the defined marker.
class CEvent
{
public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads an event entry {u32 sub-type, u32 offset of the action record}; the action record's word at +32 is the
    // code index. Makes the code object when the game has compiled code or a code chunk. False when the entry or
    // the record lies outside the image.
    bool Load(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize);
    bool Compile() { return true; }

    CCode* m_pCode = nullptr;
    void* m_pDefined = nullptr;
};

// Shutdown of the events: their code objects are freed with their objects, so there is nothing else to free yet.
void Event_FreeAll();
class CInstance;
// Performs an object event on the instance through its object's parent chain; nothing until objects and events exist.
void PerformEventOn(CInstance* self, CInstance* other, int type, int subType);

// Performs an event for every instance. Until events run, the call is only counted (with the last event asked for)
// so that callers can be checked.
void PerformEventAll(int type, int subType);
extern int g_PendingPerformEventAllCount;
extern int g_PendingPerformEventAllType;
extern int g_PendingPerformEventAllSubType;
