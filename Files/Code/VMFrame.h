// Interpreter frames: one per VM_Execute run, linked to the frame that was running, each with a value stack taken
// from the interpreter's stack pool; script calls inside a run are call records on that stack.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/VMFormat.h"

#include <cstdint>

class TKObjectBase;
class CInstance;

// The state of the running level of a frame that a script call saves in its call record and its return restores:
// one block, so that both copy it whole.
struct SVMLevel
{
    TKObjectBase* self;
    TKObjectBase* other;
    VMBuffer* buffer; // null in the base record of a run
    const void* lines;
    const char* source;
    const char* name;
    TKObjectBase* locals;
    int32_t localsGiven;
    // Where the level's code was entered (bit 0: with the thrown value on its stack, a catch block): the verifier's
    // run from there types the items the level holds when they must be released by the runner.
    int32_t entry;
    int32_t pc;
    int32_t nextIndex; // the decoded index of the instruction at pc
};

// Saved state of the caller of a script call, laid on the VM stack below the callee's arguments. Positions are
// counted back from the end of the stack block because the block can be replaced while the record lives.
struct SVMCallRecord : SVMLevel
{
    int32_t argCount;
    int32_t callerRecordPos; // -1: none
    int32_t argsPos;
    void* tryRecord;
};

// No member initializers: a run sets every field with VM_InitFrame, field by field (a block clear of the whole
// frame costs more than the stores on every run).
struct SVMFrame : SVMLevel
{
    SVMFrame* child;
    SVMFrame* caller;
    uint8_t* stackBlock;
    RValue* args;
    int32_t argc;
    uint8_t* code;
    SVMCallRecord* callRecord;
    int32_t stackSize;
    int32_t callDepth;
    int32_t codeSize;
    VMHandler* handlers;
    int32_t* offsetMap;
    // Set by VM_StopFrame: the offset of the instruction the frame stopped at (-1 when the level had not started) and
    // the call depth of that level.
    bool stopped;
    int32_t stoppedAt;
    int32_t stoppedDepth;
    // How the base level ended when its run went to the end: VM_END_RETURN, an exit's offset, or -1 (off the end).
    int32_t endAt;
    // The code may end with an item other than a whole value on top.
    bool typedEnd;
    // The object model switch (VM_ObjectModelOn) as the run found it at its start: a script call asks it on every
    // entry, and the switch does not change while a run lasts.
    bool objectModel;
    // The run goes through the debugger's loop: every script level keeps a locals object for the debugger to show and
    // for its watch expressions to read, even one its own code never reaches.
    bool debugged;
};

// Every field of a frame at its starting value.
inline void VM_InitFrame(SVMFrame* frame)
{
    frame->child = nullptr;
    frame->caller = nullptr;
    frame->stackBlock = nullptr;
    frame->localsGiven = 0;
    frame->locals = nullptr;
    frame->self = nullptr;
    frame->other = nullptr;
    frame->args = nullptr;
    frame->argc = 0;
    frame->code = nullptr;
    frame->callRecord = nullptr;
    frame->buffer = nullptr;
    frame->name = "";
    frame->lines = nullptr;
    frame->source = nullptr;
    frame->stackSize = 0;
    frame->pc = 0;
    frame->nextIndex = 0;
    frame->callDepth = 0;
    frame->codeSize = 0;
    frame->handlers = nullptr;
    frame->offsetMap = nullptr;
    frame->entry = 0;
    frame->stopped = false;
    frame->stoppedAt = -1;
    frame->stoppedDepth = 0;
    frame->endAt = -1;
    frame->typedEnd = false;
    frame->objectModel = false;
    frame->debugged = false;
}

constexpr int32_t VM_END_RETURN = -2;

// Value stack bytes a run starts with; a grown stack is a whole number of them.
constexpr int32_t VM_STACK_BYTES = 16384;
// The most value stack bytes a run may have: script calls nested deeper (endless recursion) end in the VM error
// VM_STACK_OVERFLOW_MESSAGE (with the limit in bytes) instead of growing the stack without end.
constexpr int32_t VM_STACK_LIMIT_BYTES = 16 * 1024 * 1024;
constexpr const char* VM_STACK_OVERFLOW_MESSAGE =
    "DoCall :: Execution Error - stack overflow: script calls nested deeper than the %d bytes of the stack allow "
    "(endless recursion?)";
// Stack bytes a call level needs beyond the depth its code was checked to reach: its call record on an 8-byte
// boundary, and the whole value a return of undefined pushes before it returns it.
constexpr int32_t VM_LEVEL_EXTRA_BYTES = static_cast<int32_t>(sizeof(SVMCallRecord)) + 8 + 16;
// The arguments of a function value call, filled up to its parameter count, keep at least this much below them.
constexpr int32_t VM_STACK_GROW_MARGIN = 1024;

extern SVMFrame* CurrentFrame;
extern RValue* CurrentArgs;
extern int CurrentArgCount;

// Start-up ("VM Init") and shutdown of the interpreter.
void VM_Init();
void VM_Free();

// Runs a code's bytecode for self and other. result (or null) receives the value left on top of the stack; locals
// is the locals object to use, or null to make one; the argc values at args are copied bitwise into the frame;
// argumentsObject goes into slot 0 of the locals while the object model is on.
void VM_Execute(const SVMCode* code, TKObjectBase* self, TKObjectBase* other, RValue* result, TKObjectBase* locals,
                int argc, RValue* args, TKObjectBase* argumentsObject);
// The two dispatch loops.
void VM_RunFast(SVMFrame* frame, RValue* result);
void VM_RunDebug(SVMFrame* frame, RValue* result, bool freeLocals);
// Stops a frame at once: the loop ends after the instruction that raised an error; the items its levels hold are
// released when the run ends.
void VM_StopFrame(SVMFrame* frame);
// Reports a branch of damaged code that leads outside the code or into an instruction, and stops the frame.
void VM_BadJump(SVMFrame* frame, int32_t offset);
// Moves the frame's position to a code offset (branches, calls, returns, with-blocks).
inline void VM_JumpTo(SVMFrame* frame, int32_t offset)
{
    if (offset < 0 || offset > frame->codeSize || (offset & 3) != 0 || frame->offsetMap[offset >> 2] < 0)
    {
        VM_BadJump(frame, offset);
        return;
    }
    frame->pc = offset;
    frame->nextIndex = frame->offsetMap[offset >> 2];
}
// Gives a stack block back to the pool when it came from there, or frees it.
void VM_ReleaseStackBlock(uint8_t* block);

// The object model switch (locals and ECMAScript owners); off for the game language.
bool VM_ObjectModelOn();

// The slots of the locals object a run of the decoded buffer's code makes: those its code can reach (see
// VMBuffer::m_localSlots), at most the given count (the game's largest). Without the object model a code that
// reaches none runs without a locals object, as one whose code flags ask for none.
inline int32_t VM_LocalSlotsFor(const VMBuffer* buffer, int32_t most)
{
    return buffer->m_localSlots < most ? buffer->m_localSlots : most;
}

// Whether a script level of the buffer's code runs without a locals object although its code names none for its own
// reasons: nothing it runs can reach one (VMBuffer::m_leavesLocalsAlone) and no debugger looks at it.
inline bool VM_LocalsUnreached(const VMBuffer* buffer, const SVMFrame* frame)
{
    return buffer->m_leavesLocalsAlone && !frame->debugged;
}

// Where the running interpreter frame stands, for error reports.
struct SErrorFrameContext
{
    const char* pFrameName; // the frame's own name
    const char* pCodeName;  // name of the code at the current instruction (from the line table), or null
    char codeName[256];     // holds that name (cut to fit)
    const char* pLineText;  // text of the current source line, or null without a line table
    int line;               // source line, -1 without a line table
};

// Fills the context of the running interpreter frame; false when none runs.
bool VM_GetCurrentFrameContext(SErrorFrameContext* context);
