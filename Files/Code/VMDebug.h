// The interpreter's side of the debugger: the breakpoint table planted into code words, the break instruction, and
// the step state the debugging loop tests before each instruction.
#pragma once

#include <cstdint>

struct SVMFrame;
class VMBuffer;

constexpr uint32_t VM_BREAK_WORD = 0xFFFF0000u;
constexpr uint32_t VM_STEP_BREAK_WORD = 0xFF0F0000u;
constexpr int VM_BREAKPOINT_ENTRIES = 256;
constexpr int VM_ARRAY_INDEX_LIMIT = 32000;

struct SVMBreakpoint
{
    uint32_t savedWord;
    uint32_t* address; // null: free
    uint32_t conditionLength;
    uint8_t* condition;
};

extern SVMBreakpoint g_VMBreakpoints[VM_BREAKPOINT_ENTRIES];

void VM_ClearBreakpoints();
void VM_AddBreakpoint(uint32_t* address, uint32_t conditionLength, const uint8_t* condition);
void VM_RemoveBreakpoint(uint32_t* address);
SVMBreakpoint* VM_FindBreakpoint(uint32_t* address);
void VM_InstallBreakpoints();
void VM_UninstallBreakpoints();

// Step state, set by the debugger's step commands.
extern int DebugStepMode; // -1 none, 0 into, 1 over, 2 out
extern int DebugStepLine;
extern const VMBuffer* DebugStepCode; // the code object where the step began
extern int DebugStepDepth;
extern bool DebugBreakRequest;

// True when the instruction at offset must stop for a step (clears the request and the step mode).
bool VM_DebugStepDue(SVMFrame* frame, int32_t offset);
// The source line of a code offset of the frame, -1 without a line table.
int VM_DebugLine(SVMFrame* frame, int32_t offset);
// Sum of (callDepth + 1) over the frame and its callers.
int VM_DebugDepth(SVMFrame* frame);
