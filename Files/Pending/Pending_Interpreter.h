#pragma once
// Placeholders for the bytecode interpreter until it is built: no frame ever runs and no bytecode is executed.
#include <cstdint>

class CInstance;
class CCode;
struct RValue;
struct SVMFrame;
struct VMBuffer;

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

// The bytecode buffer of a code object: size bytes of instruction words (inside the game image), the number of
// locals and the argument word. Until the interpreter exists the placeholder only keeps these fields.
VMBuffer* VMBuffer_New(uint8_t* code, int32_t size, uint16_t locals, uint32_t argWord);
void VMBuffer_Delete(VMBuffer* buffer);
int32_t VMBuffer_GetSize(const VMBuffer* buffer);
// The buffer's instruction words (null for a null buffer).
const uint8_t* VMBuffer_GetCode(const VMBuffer* buffer);
