// The steps of a script call and its return that the call handlers and the dispatch loop share, inline: entering a
// script's level (its call record, the frame pointed at its code, its locals) once the call's checks have passed, and
// restoring the caller.
#pragma once

#include "Files/Base/ObjectRecycle.h"
#include "Files/Code/VMFrame.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMSignalPoll.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Runner/CommandLine.h"

#include <vector>

// The bytecode of each script index (see VM_SetScriptCode); null until a script is set.
extern std::vector<const SVMCode*>* g_pVMScriptCodes;

inline const SVMCode* VM_ScriptCodeAt(int index)
{
    return g_pVMScriptCodes != nullptr && index >= 0 && static_cast<size_t>(index) < g_pVMScriptCodes->size()
               ? (*g_pVMScriptCodes)[static_cast<size_t>(index)]
               : nullptr;
}

// Points the frame at a decoded buffer's code, handlers and offset map.
inline void VM_RunFrom(SVMFrame* frame, VMBuffer* buffer)
{
    frame->buffer = buffer;
    frame->code = buffer->m_pCode;
    frame->codeSize = buffer->m_size;
    frame->handlers = buffer->m_pHandlers;
    frame->offsetMap = buffer->m_pOffsetMap;
}

// Stack positions counted back from the end of the block (the block can be replaced while a record lives).
inline int32_t VM_PositionFromEnd(const SVMFrame* frame, const void* p)
{
    return static_cast<int32_t>(frame->stackBlock + frame->stackSize - static_cast<const uint8_t*>(p));
}
inline uint8_t* VM_AtPosition(const SVMFrame* frame, int32_t fromEnd)
{
    return frame->stackBlock + frame->stackSize - fromEnd;
}

// Whether a script call to script (verified, decoded) may enter it at once: no trace to print, no look for a
// termination signal due, and the stack its level needs below the arguments at args.
inline bool VM_EntersAtOnce(const SVMCode* script, const SVMFrame* frame, const uint8_t* args)
{
    return script->verified > 0 && script->buffer->m_pHandlers != nullptr && !g_bTrace && g_VMSignalPollCountdown > 0 &&
           args - frame->stackBlock >= script->stackDepth + VM_LEVEL_EXTRA_BYTES;
}

// The steps of VM_EnterScript before the level's locals: the caller's state goes into a call record below the
// arguments and the frame runs the script's code from its entry, one call deeper. Returns the callee's stack top.
[[gnu::always_inline]] inline uint8_t* VM_EnterLevel(const SVMCode* script, int argc, RValue* args, SVMFrame* frame)
{
    // The record goes below the arguments, on an 8-byte boundary.
    const uintptr_t recordAt = (reinterpret_cast<uintptr_t>(args) - sizeof(SVMCallRecord)) & ~uintptr_t{7};
    auto* record = reinterpret_cast<SVMCallRecord*>(recordAt);
    static_cast<SVMLevel&>(*record) = static_cast<const SVMLevel&>(*frame);
    record->argCount = CurrentArgCount;
    record->callerRecordPos = frame->callRecord != nullptr ? VM_PositionFromEnd(frame, frame->callRecord) : -1;
    record->argsPos = VM_PositionFromEnd(frame, CurrentArgs);
    record->tryRecord = nullptr;
    frame->callRecord = record;
    frame->entry = script->entryOffset;
    CurrentArgs = args;

    frame->lines = script->lines;
    frame->source = script->source;
    frame->name = script->name;
    // The verifier found the entry on an instruction (or at the end) of the code.
    VMBuffer* buffer = script->buffer;
    VM_RunFrom(frame, buffer);
    frame->pc = script->entryOffset;
    frame->nextIndex = buffer->m_pOffsetMap[script->entryOffset >> 2];
    CurrentArgCount = argc;
    ++frame->callDepth;
    return reinterpret_cast<uint8_t*>(record);
}

// Enters a script whose code has passed the verifier and is decoded, with the stack its level needs below args: the
// caller's state goes into a call record below the arguments, the frame runs the script's code from its entry with
// the given locals (null: its own, as its code asks) and the arguments object. Returns the callee's stack top.
[[gnu::always_inline]] inline uint8_t* VM_EnterScript(const SVMCode* script, int argc, RValue* args, SVMFrame* frame,
                                                      TKObjectBase* locals, TKObjectBase* argumentsObject)
{
    uint8_t* const top = VM_EnterLevel(script, argc, args, frame);
    const VMBuffer* buffer = script->buffer;
    const int32_t slots = VM_LocalSlotsFor(buffer, script->localCount);
    if ((script->codeFlags & 4u) != 0 ||
        (locals == nullptr && ((slots == 0 && !frame->objectModel) || VM_LocalsUnreached(buffer, frame))))
    {
        frame->locals = nullptr;
        frame->localsGiven = 1;
    }
    else if (locals == nullptr)
    {
        frame->locals = ObjectBase_AllocateFast(slots, KIND_UNSET);
        frame->locals->m_pClassName = "Locals";
        frame->localsGiven = 0;
    }
    else
    {
        frame->locals = locals;
        frame->localsGiven = 1;
        if (frame->objectModel && !VM_StoreNoArgumentsObject(locals, argumentsObject))
            VM_StoreArgumentsObject(locals, argumentsObject);
    }
    return top;
}

// Restores the caller of the innermost script call; returns the position just above the callee's arguments.
[[gnu::always_inline]] inline uint8_t* VM_RestoreCaller(SVMFrame* frame)
{
    SVMCallRecord* record = frame->callRecord;
    if (record->tryRecord != nullptr)
    {
        JS_FreeHandlers(record->tryRecord);
        record->tryRecord = nullptr;
    }
    uint8_t* calleeArgs = reinterpret_cast<uint8_t*>(CurrentArgs);
    uint8_t* aboveArgs = calleeArgs + 16 * static_cast<size_t>(CurrentArgCount);
    --frame->callDepth;
    if (record->buffer == nullptr) return aboveArgs;
    if (frame->localsGiven == 0 && frame->locals != nullptr) ObjectBase_FreeFast(frame->locals);
    // The caller's code was running, so it is decoded, and its position after the call is an instruction's.
    static_cast<SVMLevel&>(*frame) = static_cast<const SVMLevel&>(*record);
    VM_RunFrom(frame, record->buffer);
    // The count is read once: the releases store through pointers the compiler cannot tell from it.
    const int calleeArgCount = CurrentArgCount;
    for (int i = 0; i < calleeArgCount; ++i)
        VM_ReleaseAt(calleeArgs + 16 * i);
    CurrentArgCount = record->argCount;
    CurrentArgs = reinterpret_cast<RValue*>(VM_AtPosition(frame, record->argsPos));
    frame->callRecord = record->callerRecordPos < 0
                            ? nullptr
                            : reinterpret_cast<SVMCallRecord*>(VM_AtPosition(frame, record->callerRecordPos));
    return aboveArgs;
}
