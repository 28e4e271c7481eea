/*
 * Keeps a table of breakpoints, writes break words over the code at their addresses, and handles
 * the break instruction when it is reached. Each entry keeps the word it displaced, so the code
 * can be restored and the real instruction run. The step state works beside the table: the debug
 * loop asks before each instruction whether a step is due and, if so, runs a step break word
 * without changing the code.
 */
#include "Files/Code/VMDebug.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Code/LineTable.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/Debug_Watch.h"
#include "Files/Debug/Profiler.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

// Each entry owns its condition bytes, so they are deleted before the entry is reset.
SVMBreakpoint g_VMBreakpoints[VM_BREAKPOINT_ENTRIES];

int DebugStepMode = -1;
int DebugStepLine = -1;
const VMBuffer* DebugStepCode = nullptr;
int DebugStepDepth = 0;
// A request stops at the next test even with no step mode set, and one stop uses it up.
bool DebugBreakRequest = false;

namespace
{
// Adding, removing and finding use entries 0 to 254 only.
constexpr int kSearchable = VM_BREAKPOINT_ENTRIES - 1;
} // namespace

// Only the table is emptied. Break words already in the code stay there, so lift them first.
void VM_ClearBreakpoints()
{
    for (SVMBreakpoint& entry : g_VMBreakpoints)
    {
        delete[] entry.condition;
        entry = {0, nullptr, 0, nullptr};
    }
}

// A null address finds the first free entry, which is how adding gets its slot.
SVMBreakpoint* VM_FindBreakpoint(uint32_t* address)
{
    for (int i = 0; i < kSearchable; ++i)
        if (g_VMBreakpoints[i].address == address) return &g_VMBreakpoints[i];
    return nullptr;
}

// A null address, a duplicate or a full table is ignored. The code is not changed until
// VM_InstallBreakpoints runs.
void VM_AddBreakpoint(uint32_t* address, uint32_t conditionLength, const uint8_t* condition)
{
    if (address == nullptr || VM_FindBreakpoint(address) != nullptr) return;
    SVMBreakpoint* free = VM_FindBreakpoint(nullptr);
    if (free == nullptr) return;
    free->address = address;
    // The word must be saved while the real instruction is still in place, since it is what
    // uninstalling writes back.
    std::memcpy(&free->savedWord, address, 4);
    free->conditionLength = conditionLength;
    free->condition = nullptr;
    if (condition != nullptr && conditionLength > 0)
    {
        free->condition = new uint8_t[conditionLength];
        std::memcpy(free->condition, condition, conditionLength);
    }
}

void VM_RemoveBreakpoint(uint32_t* address)
{
    if (address == nullptr) return;
    if (SVMBreakpoint* entry = VM_FindBreakpoint(address))
    {
        delete[] entry->condition;
        *entry = {0, nullptr, 0, nullptr};
    }
}

// Saved words are not touched here, so installing twice in a row loses nothing.
void VM_InstallBreakpoints()
{
    for (SVMBreakpoint& entry : g_VMBreakpoints)
        if (entry.address != nullptr) std::memcpy(entry.address, &VM_BREAK_WORD, 4);
}

void VM_UninstallBreakpoints()
{
    for (int i = VM_BREAKPOINT_ENTRIES - 1; i >= 0; --i)
        if (g_VMBreakpoints[i].address != nullptr)
            std::memcpy(g_VMBreakpoints[i].address, &g_VMBreakpoints[i].savedWord, 4);
}

// A frame at call depth 2 whose caller is at depth 0 gives 3 + 1 = 4.
int VM_DebugDepth(SVMFrame* frame)
{
    int depth = 0;
    for (SVMFrame* f = frame; f != nullptr; f = f->caller)
        depth += f->callDepth + 1;
    return depth;
}

int VM_DebugLine(SVMFrame* frame, int32_t offset)
{
    if (frame->lines == nullptr) return -1;
    return VM_GetLineNumber(VM_FindLineEntry(frame->lines, offset), frame->source, nullptr);
}

bool VM_DebugStepDue(SVMFrame* frame, int32_t offset)
{
    if (DebugStepMode >= 0 && frame->buffer != nullptr)
    {
        const int line = VM_DebugLine(frame, offset);
        const int depth = VM_DebugDepth(CurrentFrame);
        const bool otherCode = frame->buffer != DebugStepCode;
        if (otherCode || line != DebugStepLine)
        {
            // For a step begun at depth 3, over ignores lines reached at depth 4 and stops again
            // at 3 or less; out also needs a different code object.
            if (DebugStepMode == 0 || (DebugStepMode == 1 && depth <= DebugStepDepth) ||
                (DebugStepMode == 2 && otherCode && depth <= DebugStepDepth))
                DebugBreakRequest = true;
        }
    }
    if (!DebugBreakRequest) return false;
    DebugBreakRequest = false;
    DebugStepMode = -1;
    return true;
}

VM_HANDLER(DoBreak)
{
    const uint32_t low = word & 0xFFFF;
    // This form is an array index check: 0 to 31999 passes, and the index stays on the stack
    // either way.
    if (low == 0xFFFF)
    {
        const int32_t index = VM_Read<int32_t>(sp);
        if (index < 0)
            VM_ErrorWithFrame(frame, "Array index must be positive");
        else if (index >= VM_ARRAY_INDEX_LIMIT)
            VM_ErrorWithFrame(frame, "Array index must be < %d", VM_ARRAY_INDEX_LIMIT);
        return sp;
    }
    if (low != 0) return sp;
    (void)operand;
    // The break instruction stands in the place of the saved one: step back to it, let the debugger hold the game,
    // then run the real instruction once with the breakpoints lifted.
    const int32_t at = frame->pc - 4;
    bool stop = true;
    // A step stops whatever condition a breakpoint at the same place has.
    SVMBreakpoint* entry =
        word == VM_STEP_BREAK_WORD ? nullptr : VM_FindBreakpoint(reinterpret_cast<uint32_t*>(frame->code + at));
    if (entry != nullptr && entry->condition != nullptr)
    {
        // A condition that fails to evaluate counts as a hit.
        bool failed = false;
        const double result = Debug_EvaluateCondition(entry->condition, entry->conditionLength, &failed);
        stop = failed || result > 0.5;
    }
    // While the game is held, the frame's position is the broken instruction, not the one after
    // it.
    frame->pc = at;
    // Must come before the word is read below, or a planted break word would be read instead of
    // the real one.
    VM_UninstallBreakpoints();
    if (stop && DebugServer != nullptr)
    {
        g_Profiler.SetPaused(true);
        Debug_Break();
    }
    uint32_t real;
    std::memcpy(&real, frame->code + at, 4);
    if (real >= VM_BREAK_WORD_MIN)
    {
        // A step break on a word that is itself a break: nothing else to run.
        frame->pc = at + 4;
        VM_InstallBreakpoints();
        return sp;
    }
    // The size comes from the real word, since its operand bytes must be skipped too. An 8-byte
    // instruction at offset 40 gives pc 48. Both positions are set before the handler, which may
    // move them, as a branch does.
    frame->pc = at + VM_InstructionSize(real);
    frame->nextIndex = frame->offsetMap[at >> 2] + 1;
    CurrentFrame = frame;
    sp = g_VMHandlers[VM_Op(real)](real, sp, frame->code + at + 4, frame);
    CurrentFrame = frame;
    VM_InstallBreakpoints();
    return sp;
}
