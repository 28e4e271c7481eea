#pragma once
// The debugger's encodings: values, variables, instances, the call stack and the game state appended to a reply
// buffer as little-endian numbers and length-counted strings.
#include <cstdint>

struct RValue;
struct SVMFrame;
class IBuffer;
class CInstance;
class TKObjectBase;

// Numbers through the buffer's typed write.
void Debug_WriteU32(IBuffer* buffer, uint32_t number);
void Debug_WriteS32(IBuffer* buffer, int32_t number);
void Debug_WriteU16(IBuffer* buffer, uint32_t number);
void Debug_WriteF32(IBuffer* buffer, double number);
void Debug_WriteF64(IBuffer* buffer, double number);
void Debug_WriteU64(IBuffer* buffer, uint64_t number);
// A u32 length counting the terminating zero, then the text and the zero; a null text is written as "<null>".
void Debug_WriteString(IBuffer* buffer, const char* text);
// Patches a u32 placeholder written at offset with number; the position stays where it is.
void Debug_PatchU32(IBuffer* buffer, int32_t offset, uint32_t number);

// A u32 count written as a placeholder where the object is made and patched with the number of Add calls when it
// goes, for lists whose length is known only at their end.
class CDebugCount
{
public:
    explicit CDebugCount(IBuffer* buffer);
    ~CDebugCount();
    CDebugCount(const CDebugCount&) = delete;
    CDebugCount& operator=(const CDebugCount&) = delete;
    void Add() { ++m_count; }

private:
    IBuffer* m_pBuffer;
    int32_t m_at;
    uint32_t m_count = 0;
};

// The number a value holds (real, bool, int32, int64); 0 for any other kind.
double Debug_RealOf(const RValue* value);

// The kind word, then the payload of real, bool, string, int32, int64 and the reference kinds.
void VM_DebugWriteValue(RValue* value, IBuffer* buffer);
// u32 n, then {s32 id; value} for every variable cell of the object (n is 0 without the object or with include off).
void VM_DebugWriteVariableMap(IBuffer* buffer, TKObjectBase* object, bool include);
// The same for the cells that hold a value, with idBase added to each slot.
void VM_DebugWriteInstanceVariables(IBuffer* buffer, TKObjectBase* object, bool include, int idBase);
// u32 n, then {string name; value} for every named member of a script object.
void VM_DebugWriteObjectMembers(IBuffer* buffer, TKObjectBase* object, bool include);
// u32 n, then {s32 slot; [name the first time, empty later]; value} for every set global.
void VM_DebugWriteGlobals(IBuffer* buffer, bool include);
// The instance record: built-in fields, bounding box, sprite size, physics, time line, layer, its variables.
void VM_DebugWriteInstance(IBuffer* buffer, CInstance* instance);
// The numbers of ds lists, stacks, maps, queues, priorities and grids.
void VM_DebugWriteDSCounts(IBuffer* buffer);
// u32 n, then {u32 id; u32 object index} for every instance of the current room's active list.
void VM_DebugWriteInstanceList(IBuffer* buffer, bool include);
// The arguments of the running code, then the frames and script calls from the given frame outwards.
void VM_DebugWriteCallStack(IBuffer* buffer, SVMFrame* frame, bool include);
// u32 38, the render states, the draw colour, the draw alpha and the 3D flag; u32 0 with include off.
void VM_DebugWriteGraphicsState(IBuffer* buffer, bool include);
// With include and texture slots: s32 slot count, s32 application surface id, u32 n and n surface ids; else u32 0.
void Debug_WriteGraphicsSummary(IBuffer* buffer, bool include);
// The profiler's stream for the debugger (its tree and totals are reset).
void Debug_WriteProfilerData(IBuffer* buffer);
// The interpreter's state while the game is stopped (flags bit 0 instances, 1 graphics, 2 tags, 3 globals, 4 locals,
// 5 self, 6 call stack).
void VM_DebugWriteCurrentState(IBuffer* buffer, int flags);
// Globals, data-structure counts and the instance list while the game runs.
void VM_DebugWriteGameState(IBuffer* buffer, int flags);

// True the first time a global slot is asked about since the debugger's names were sent (and marks it); slots above
// 99999 and any slot before the names were sent count as new.
bool Debug_MarkGlobalSent(int slot);
// Starts the table of global slots whose names the debugger knows (the game structure's global list), or drops it.
void Debug_ResetGlobalsSent(bool create);
