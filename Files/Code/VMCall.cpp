// Calls and returns: built-ins, scripts (call records on the VM stack, handled by the same dispatch loop) and the
// return instructions.
#include "Files/Code/VMCall.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectRecycle.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMCallInline.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMSignalPoll.h"
#include "Files/Code/VMUnwind.h"
#include "Files/Code/VMVerify.h"
#include "Files/Debug/Profiler.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Code/StackTrace.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Bucket.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <vector>

std::vector<const SVMCode*>* g_pVMScriptCodes = nullptr;

namespace
{
// Releases n argument values and puts the 16-byte result in the deepest argument's slot; returns the new stack top.
uint8_t* ReplaceArguments(uint8_t* sp, int n, RValue* result)
{
    for (int i = 0; i < n; ++i)
        VM_ReleaseAt(sp + 16 * i);
    uint8_t* slot = n > 0 ? sp + 16 * (n - 1) : sp - 16;
    VM_StoreValue(slot, result);
    return slot;
}

uint8_t* CallBuiltin(int id, int n, uint8_t* sp, SVMFrame* frame)
{
    SBuiltinFunction* entry = Builtin_GetEntryChecked(id);
    RValue result;
    result.val = 0.0;
    result.flags = 0;
    result.kind = KIND_REAL;
    if (entry == nullptr || entry->function == nullptr) return ReplaceArguments(sp, n, &result);
    SBuiltinFunction* savedFunction = CurrentFunction;
    CurrentFunction = entry;
    SStackTraceFrame trace = {StackTraceHead, entry->name, -1};
    StackTraceHead = &trace;
    // Arguments are passed in place; ones that sit off an 8-byte boundary are passed through an aligned copy, and so
    // are the arguments of damaged code that passes fewer than the built-in reads (the rest undefined).
    RValue* args = reinterpret_cast<RValue*>(sp);
    std::vector<RValue> aligned;
    const bool misaligned = n > 0 && reinterpret_cast<uintptr_t>(sp) % alignof(RValue) != 0;
    if (misaligned || entry->argCount > n)
    {
        aligned.resize(static_cast<size_t>(entry->argCount > n ? entry->argCount : n));
        for (RValue& cell : aligned)
            cell.kind = KIND_UNDEFINED;
        if (n > 0) std::memcpy(static_cast<void*>(aligned.data()), sp, sizeof(RValue) * static_cast<size_t>(n));
        args = aligned.data();
    }
    // Instances derive from the script object base without offset: the frame's self is the instance.
    const bool profiled = g_bProfile;
    if (profiled) g_Profiler.Push(PROFILE_BUILTIN, id);
    entry->function(result, reinterpret_cast<CInstance*>(frame->self), reinterpret_cast<CInstance*>(frame->other), n,
                    args);
    if (profiled) g_Profiler.Pop();
    if (!aligned.empty() && n > 0)
        std::memcpy(sp, static_cast<const void*>(aligned.data()), sizeof(RValue) * static_cast<size_t>(n));
    CurrentFunction = savedFunction;
    CurrentFrame = frame;
    StackTraceHead = trace.pPrev;
    return ReplaceArguments(sp, n, &result);
}

// Replaces the stack block by one at least twice as large, and large enough to leave free bytes below sp, keeping the
// contents at its upper end: the copies of a stack that keeps growing add up to twice its final size. A block that
// would pass the stack limit is refused (endless recursion): the VM error is raised, the frame is stopped and the
// result is null.
uint8_t* GrowStack(SVMFrame* frame, uint8_t* sp, int32_t free)
{
    const int64_t used = frame->stackBlock + frame->stackSize - sp;
    int64_t wanted = (used + free + VM_STACK_BYTES - 1) / VM_STACK_BYTES * VM_STACK_BYTES;
    if (wanted < 2 * static_cast<int64_t>(frame->stackSize)) wanted = 2 * static_cast<int64_t>(frame->stackSize);
    if (wanted > VM_STACK_LIMIT_BYTES)
    {
        if (used + free > VM_STACK_LIMIT_BYTES)
        {
            VM_ErrorWithFrame(frame, VM_STACK_OVERFLOW_MESSAGE, VM_STACK_LIMIT_BYTES);
            VM_StopFrame(frame);
            return nullptr;
        }
        wanted = VM_STACK_LIMIT_BYTES;
    }
    const auto newSize = static_cast<int32_t>(wanted);
    const int32_t growth = newSize - frame->stackSize;
    auto* block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(newSize)));
    if (block == nullptr)
    {
        VM_ErrorWithFrame(frame, VM_STACK_OVERFLOW_MESSAGE, VM_STACK_LIMIT_BYTES);
        VM_StopFrame(frame);
        return nullptr;
    }
    std::memcpy(block + growth, frame->stackBlock, static_cast<size_t>(frame->stackSize));
    const ptrdiff_t shift = (block + growth) - frame->stackBlock;
    auto moved = [shift](auto* p) { return reinterpret_cast<decltype(p)>(reinterpret_cast<uint8_t*>(p) + shift); };
    sp = moved(sp);
    frame->callRecord = moved(frame->callRecord);
    if (CurrentArgs != nullptr && reinterpret_cast<uint8_t*>(CurrentArgs) >= frame->stackBlock &&
        reinterpret_cast<uint8_t*>(CurrentArgs) < frame->stackBlock + frame->stackSize)
        CurrentArgs = moved(CurrentArgs);
    if (reinterpret_cast<uint8_t*>(frame->args) >= frame->stackBlock &&
        reinterpret_cast<uint8_t*>(frame->args) < frame->stackBlock + frame->stackSize)
        frame->args = moved(frame->args);
    VM_ReleaseStackBlock(frame->stackBlock);
    frame->stackBlock = block;
    frame->stackSize = newSize;
    return sp;
}

// The result a call gives when it calls nothing (no script, no code, no stack left): real 0 in its arguments' place,
// as after a call, so the caller's stack keeps its shape.
uint8_t* NothingCalled(RValue* args, int argc)
{
    RValue zero;
    zero.val = 0.0;
    zero.flags = 0;
    zero.kind = KIND_REAL;
    return ReplaceArguments(reinterpret_cast<uint8_t*>(args), argc, &zero);
}

} // namespace

void VM_SetScriptCode(int index, const SVMCode* code)
{
    if (index < 0 || index >= VM_SCRIPT_TABLE_SIZE) return;
    if (g_pVMScriptCodes == nullptr) g_pVMScriptCodes = new std::vector<const SVMCode*>();
    if (static_cast<size_t>(index) >= g_pVMScriptCodes->size())
        g_pVMScriptCodes->resize(static_cast<size_t>(index) + 1);
    (*g_pVMScriptCodes)[static_cast<size_t>(index)] = code;
}

const SVMCode* VM_GetScriptCode(int index)
{
    return VM_ScriptCodeAt(index);
}

void VM_ClearScriptCodes()
{
    delete g_pVMScriptCodes;
    g_pVMScriptCodes = nullptr;
}

namespace
{
// VM_CallScript, inline in the script call instruction.
[[gnu::always_inline]] inline uint8_t* CallScript(const SVMCode* script, int argc, RValue* args, SVMFrame* frame,
                                                  uint8_t* sp, TKObjectBase* locals, TKObjectBase* argumentsObject)
{
    if (script == nullptr) VM_ErrorWithFrame(frame, "call to non-existent script\n");
    // Bytecode the verifier refuses never runs: the call gives real 0 as for a script without code.
    if (script == nullptr || script->buffer == nullptr || (script->verified <= 0 && !VM_VerifyCode(script)))
        return NothingCalled(args, argc);
    if (g_bTrace) DebugConsole->Output("script call = %s\n", script->name);
    // Calls count towards the next look for a termination signal (recursion that never branches back).
    if (VM_StopIfSignalled(frame)) return NothingCalled(args, argc);

    // The callee's level needs the stack its code was checked to use, below its call record.
    const int32_t need = script->stackDepth + VM_LEVEL_EXTRA_BYTES;
    if (sp - frame->stackBlock < need)
    {
        const uint8_t* oldBlock = frame->stackBlock;
        const bool argsOnStack = reinterpret_cast<uint8_t*>(args) >= oldBlock &&
                                 reinterpret_cast<uint8_t*>(args) < oldBlock + frame->stackSize;
        const ptrdiff_t argsAt = reinterpret_cast<uint8_t*>(args) - sp;
        uint8_t* grown = GrowStack(frame, sp, need);
        if (grown == nullptr) return NothingCalled(args, argc);
        sp = grown;
        if (argsOnStack) args = reinterpret_cast<RValue*>(sp + argsAt);
    }

    if (script->buffer->m_pHandlers == nullptr) script->buffer->Predecode();
    return VM_EnterScript(script, argc, args, frame, locals, argumentsObject);
}

} // namespace

uint8_t* VM_CallScript(const SVMCode* script, int argc, RValue* args, SVMFrame* frame, uint8_t* sp,
                       TKObjectBase* locals, TKObjectBase* argumentsObject)
{
    return CallScript(script, argc, args, frame, sp, locals, argumentsObject);
}

uint8_t* VM_GrowStackBlock(SVMFrame* frame, uint8_t* sp, int32_t free)
{
    return GrowStack(frame, sp, free);
}

uint8_t* VM_ReplaceArguments(uint8_t* sp, int n, RValue* result)
{
    return ReplaceArguments(sp, n, result);
}

uint8_t* VM_CallNothing(uint8_t* sp, int n)
{
    return NothingCalled(reinterpret_cast<RValue*>(sp), n);
}

uint8_t* VM_ReturnFromScript(SVMFrame* frame)
{
    return VM_RestoreCaller(frame);
}

VM_HANDLER(DoCallBuiltin)
{
    VM_PushOwner(nullptr);
    sp = CallBuiltin(VM_Read<int32_t>(operand), static_cast<int>(word & 0xFFFF), sp, frame);
    VM_PopOwner();
    return sp;
}

VM_HANDLER(DoCallScript)
{
    const int index = VM_Read<int32_t>(operand) - CALLABLE_SCRIPT_BASE;
    const int n = static_cast<int>(word & 0xFFFF);
    const SVMCode* script = VM_ScriptCodeAt(index);
    return CallScript(script, n, reinterpret_cast<RValue*>(sp), frame, sp, nullptr, nullptr);
}

VM_HANDLER(DoCall)
{
    const int n = static_cast<int>(word & 0xFFFF);
    if (VM_Type1(word) == VMT_VAR) return VM_CallValue(n, sp, frame);
    if (VM_Type1(word) != VMT_INT)
    {
        VM_ErrorWithFrame(frame, "DoCall :: Execution Engine type error");
        VM_StopFrame(frame); // the arguments stay where the code expects the result
        return sp;
    }
    const int id = VM_Read<int32_t>(operand);
    if (id >= 0 && id < CALLABLE_SCRIPT_BASE) return CallBuiltin(id, n, sp, frame);
    if (id == CALLABLE_SCRIPT_EXECUTE && n == 0)
    {
        // No argument names the script: nothing is called and the call leaves its result as any call does.
        VM_ErrorWithFrame(frame, "call to non-existent script\n");
        return VM_PushRealZero(sp);
    }
    if (id == CALLABLE_SCRIPT_EXECUTE)
    {
        // Argument 0 names the script; the others are its arguments.
        RValue first;
        VM_LoadValue(sp, &first);
        const int script = TKGI32(&first, 0);
        RValue_Release(&first);
        return VM_CallScript(VM_GetScriptCode(script), n - 1, reinterpret_cast<RValue*>(sp + 16), frame, sp + 16,
                             nullptr, nullptr);
    }
    if (id >= CALLABLE_SCRIPT_BASE && id <= CALLABLE_EXTENSION_BASE)
        return VM_CallScript(VM_GetScriptCode(id - CALLABLE_SCRIPT_BASE), n, reinterpret_cast<RValue*>(sp), frame, sp,
                             nullptr, nullptr);
    // Extension functions: real 0 unless the function gives a result.
    RValue result;
    result.val = 0.0;
    result.flags = 0;
    result.kind = KIND_REAL;
    Extension_Call(id - CALLABLE_EXTENSION_BASE, n, reinterpret_cast<RValue*>(sp), &result);
    CurrentFrame = frame;
    return ReplaceArguments(sp, n, &result);
}

VM_HANDLER(DoRet)
{
    (void)operand;
    const bool ended = frame->callDepth == 0;
    int type = VM_Type1(word);
    if (type == VMT_SPECIAL)
    {
        sp = VM_PushValue(sp, KIND_UNDEFINED, 0.0);
        type = VMT_VAR;
    }
    // Items the level still holds below its value (a return from inside a with block or a loop) are released, and
    // the value moves to the bottom of the level.
    uint8_t* const base = reinterpret_cast<uint8_t*>(frame->callRecord);
    const int size = VM_StackItemSizeInline(type);
    if (sp + size < base)
    {
        VM_ReleaseLevelItems(frame, VM_LevelInstruction(frame), true);
        std::memmove(base - size, sp, static_cast<size_t>(size));
        sp = base - size;
    }
    if (ended)
    {
        frame->pc = frame->codeSize;
        frame->nextIndex = frame->offsetMap != nullptr ? frame->offsetMap[frame->codeSize >> 2] : 0;
        frame->endAt = VM_END_RETURN;
        if (type == VMT_VAR) return sp;
    }
    // A typed return value becomes a whole value in the caller's slot (or, when the code ends, on top for the
    // result), so the caller never reads a stale kind.
    RValue value;
    switch (type)
    {
        case VMT_INT:
            value.val = VM_Read<int32_t>(sp);
            value.flags = 0;
            value.kind = KIND_REAL;
            break;
        case VMT_LONG:
            value.v64 = VM_Read<int64_t>(sp);
            value.flags = 0;
            value.kind = KIND_INT64;
            break;
        case VMT_VAR:
            // Copied in words: the value was most likely just stored in words.
            VM_CopyCellWords(&value, sp);
            break;
        default:
            VM_StackItemToValue(type, sp, &value);
            break;
    }
    if (ended)
    {
        uint8_t* slot = sp + size - 16;
        VM_CopyCellWords(slot, &value);
        return slot;
    }
    const bool baseRecord = frame->callRecord->buffer == nullptr;
    uint8_t* above = VM_RestoreCaller(frame);
    if (baseRecord) return above;
    uint8_t* slot = above - 16;
    VM_CopyCellWords(slot, &value);
    return slot;
}

VM_HANDLER(DoExit)
{
    (void)word;
    (void)operand;
    if (frame->callDepth > 0)
    {
        if (sp < reinterpret_cast<uint8_t*>(frame->callRecord))
            VM_ReleaseLevelItems(frame, VM_LevelInstruction(frame), false);
        return VM_PushRealZero(VM_ReturnFromScript(frame));
    }
    frame->endAt = VM_LevelInstruction(frame);
    frame->pc = frame->codeSize;
    return sp;
}
