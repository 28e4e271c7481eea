#pragma once
// Placeholders for the bytecode interpreter until it is built: no frame ever runs and no bytecode is executed.

class CInstance;
class CCode;
struct RValue;
struct SVMFrame;

// Where the running interpreter frame stands, for error reports.
struct SErrorFrameContext
{
    const char* pFrameName; // the frame's own name (the code's name)
    const char* pCodeName;  // name of the code at the current instruction (from the line table), or null
    const char* pLineText;  // text of the current source line, or null without a line table
    int line;               // source line, -1 without a line table
};

// Fills the context of the running interpreter frame; false when none runs (always, for now).
bool VM_GetCurrentFrameContext(SErrorFrameContext* context);

// Stops a frame at once (instruction position at its end, call depth 0); nothing to stop without an interpreter.
void VM_StopFrame(SVMFrame* frame);

// Runs a code object's bytecode with self and other into result; with the argument flag the current arguments are
// the code's arguments. Nothing runs until the interpreter exists.
void VM_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result, bool argumentFlag);
