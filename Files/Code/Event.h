// Object events: an event holds the code object of its handler. Performing an event on an instance finds the handler
// through the object's parent chain, guards against runaway recursion, publishes the current event and runs the code
// with the instance as self.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cstdint>

class CCode;
class CInstance;

constexpr int EVENT_CREATE = 0;
constexpr int EVENT_DESTROY = 1;
constexpr int EVENT_ALARM = 2;
constexpr int EVENT_STEP = 3;
constexpr int EVENT_COLLISION = 4;
constexpr int EVENT_OTHER = 7;
constexpr int EVENT_CLEAN_UP = 12;
constexpr int EVENT_PRE_CREATE = 14;
// Nested performs allowed; the next one is refused with a fatal error.
constexpr int EVENT_RECURSION_LIMIT = 32;

// The process-wide event record; its second word is the event recursion depth.
struct SEventRecord
{
    int32_t reserved;
    int32_t depth; // PerformEvent / PerformEventChecked calls currently running
};
extern SEventRecord g_EventRecord;

struct SGameImage;

class CEvent
{
public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Creates the code object from an event entry of the object chunk (at a file offset; its second word is the
    // offset of the action record whose word at offset 32 is the code index). False when the entry does not fit
    // the game image.
    bool Load(uint32_t entryOffset);
    // The same for an entry of a given image (the entry pointer lies inside it).
    bool Load(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize);
    // Preparation step; always succeeds.
    bool Compile() { return true; }

    CCode* m_pCode = nullptr;           // owned
    SEventRecord* m_pDefined = nullptr; // set once loaded

private:
    bool LoadFromImage(const SGameImage& image, uint64_t entryOffset);
};

// The running event: the object that defines the handler, its type and sub-type (a time line's index, 100000 and
// the moment's step while a time-line moment runs).
extern int g_CurrentEventObject;
extern int g_CurrentEventType;
extern int g_CurrentEventSubType;

// Runs an event's code with the relative switch cleared.
void RunEventCode(CEvent* event, CInstance* self, CInstance* other);
// The handler of (type, subType) for an object, inherited through parents; collision events also answer for
// ancestors of the other object. definingObject receives the object that defines it.
CEvent* Event_Find(int objectIndex, int type, int subType, int* definingObject);
void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subType);
// PerformEvent unless a pending room change or the error flag of the current run holds the event back.
void PerformEventChecked(CInstance* self, CInstance* other, int objectIndex, int type, int subType);
void PerformEventOn(CInstance* instance, CInstance* other, int type, int subType);
void PerformEventAll(int type, int subType);
// Runs moment m of time line n (an event or a script) on self.
void Event_PerformMoment(CInstance* self, CInstance* other, int timeLine, int moment);
