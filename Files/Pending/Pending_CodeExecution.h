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

// An interpreter frame. No frame ever runs until the interpreter exists.
struct SVMFrame;

// Where the running interpreter frame stands, for error reports.
struct SErrorFrameContext
{
    const char* pFrameName; // the frame's own name
    const char* pCodeName;  // name of the code at the current instruction (from the line table), or null
    const char* pLineText;  // text of the current source line, or null without a line table
    int line;               // source line, -1 without a line table
};

// Fills the context of the running interpreter frame; false when none runs (always, for now).
bool VM_GetCurrentFrameContext(SErrorFrameContext* context);

// Stops a frame at once (instruction position at its end, call depth 0); nothing to stop without an interpreter.
void VM_StopFrame(SVMFrame* frame);

// The runner's code list: a slot per request, holding the code made for a code index (none for -1). No code objects
// exist yet, so every slot holds none.
class CCode;
int Code_CreateFromIndex(int codeIndex);
CCode* Code_GetByIndex(int slot);
