// Placeholders for the parts of code execution not built yet: the stack-trace list and current event of the code
// objects, the event names, the script table and the interpreter's frames. Each does the least harmful thing; the
// work that builds the real part deletes its entries here.
#pragma once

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

class CInstance;
// Performs an object event on the instance through its object's parent chain; nothing until objects and events exist.
void PerformEventOn(CInstance* self, CInstance* other, int type, int subType);

// The runner's code list: a slot per request, holding the code made for a code index (none for -1). No code objects
// exist yet, so every slot holds none.
class CCode;
int Code_CreateFromIndex(int codeIndex);
CCode* Code_GetByIndex(int slot);
