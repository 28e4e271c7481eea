#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/LineTable.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFrame.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/StackTrace.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Bucket.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <new>

SVMFrame* CurrentFrame = nullptr;

namespace
{
bool g_StackPoolReady = false;

uint8_t* TakeStackBlock()
{
    if (!g_StackPoolReady)
    {
        g_VMStackPool.Init();
        g_StackPoolReady = true;
    }
    return static_cast<uint8_t*>(g_VMStackPool.Alloc(false));
}

// Lays the argument copies and the base call record at the top of the frame's stack; the loops start below it.
void LayBaseRecord(SVMFrame* frame, int argc, const RValue* args)
{
    uint8_t* top = frame->stackBlock + frame->stackSize - 16;
    RValue* copies = reinterpret_cast<RValue*>(top) - argc;
    if (argc > 0) std::memcpy(static_cast<void*>(copies), args, sizeof(RValue) * static_cast<size_t>(argc));
    auto* record = reinterpret_cast<SVMCallRecord*>(reinterpret_cast<uint8_t*>(copies) - sizeof(SVMCallRecord));
    // Field by field: a block clear of the record costs more than the stores on every run.
    record->pc = 0;
    record->argCount = 0;
    record->callerRecordPos = -1;
    record->self = nullptr;
    record->other = nullptr;
    record->buffer = nullptr;
    record->lines = nullptr;
    record->source = nullptr;
    record->name = nullptr;
    record->tryRecord = nullptr;
    record->localsGiven = 0;
    record->locals = nullptr;
    record->argsPos = 0;
    frame->args = copies;
    frame->argc = argc;
    frame->callRecord = record;
}

// Pops a pending ECMAScript exception into the frame that catches it; false when the loop must leave.
bool CatchPending(uint8_t** sp)
{
    if (CurrentFrame != JS_CatchFrame) return false;
    *sp = JS_CatchStack - sizeof(RValue);
    new (*sp) RValue(JS_ThrownValue);
    JS_ExceptionPending = false;
    return true;
}

// End of the stack run: the value on top goes to the result; the block goes back; own locals are freed.
void FinishRun(SVMFrame* frame, RValue* result, uint8_t* sp, bool freeLocals)
{
    if (result != nullptr && sp < reinterpret_cast<uint8_t*>(frame->callRecord))
        std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
    // Try handlers still recorded when the run ends (a return inside a try, or an exception passing through).
    for (uint8_t* at = reinterpret_cast<uint8_t*>(frame->callRecord); at != nullptr;)
    {
        auto* record = reinterpret_cast<SVMCallRecord*>(at);
        JS_FreeHandlers(record->tryRecord);
        record->tryRecord = nullptr;
        at = record->callerRecordPos < 0 ? nullptr : frame->stackBlock + frame->stackSize - record->callerRecordPos;
    }
    VM_ReleaseStackBlock(frame->stackBlock);
    frame->stackBlock = nullptr;
    if (freeLocals && frame->localsGiven == 0 && frame->locals != nullptr)
    {
        TKObjectBase::Free(frame->locals);
        frame->locals = nullptr;
    }
}
} // namespace

bool VM_ObjectModelOn()
{
    return GC_IsObjectModelOn();
}

void VM_ReleaseStackBlock(uint8_t* block)
{
    if (block == nullptr) return;
    if (!g_VMStackPool.Free(block)) TK_FREE(block);
}

void VM_StopFrame(SVMFrame* frame)
{
    if (frame == nullptr) return;
    frame->pc = frame->codeSize;
    frame->callDepth = 0;
}

void VM_BadJump(SVMFrame* frame, int32_t offset)
{
    VM_StopFrame(frame);
    VM_ErrorWithFrame(frame, "Execution Error - branch to offset %d outside the code (%d bytes)", offset,
                      frame->codeSize);
}

void VM_Init()
{
    VM_ClearBreakpoints();
}

void VM_Free() {}

void VM_Execute(const SVMCode* code, TKObjectBase* self, TKObjectBase* other, RValue* result, TKObjectBase* locals,
                int argc, RValue* args, TKObjectBase* argumentsObject)
{
    if (g_bTrace) DebugConsole->Output("script = %s\n", code->name);

    SVMFrame frame;
    frame.stackBlock = TakeStackBlock();
    frame.stackSize = VM_STACK_BYTES;
    RValue* savedArgs = CurrentArgs;
    int savedArgCount = CurrentArgCount;
    LayBaseRecord(&frame, argc, args);
    CurrentArgs = frame.args;
    CurrentArgCount = argc;
    frame.self = self;
    frame.other = other;
    VMBuffer* buffer = code->buffer;
    frame.buffer = buffer;
    frame.code = buffer->m_pCode;
    frame.codeSize = buffer->m_size;
    frame.name = code->name;
    frame.lines = code->lines;
    frame.source = code->source;
    frame.pc = 0;
    frame.caller = CurrentFrame;
    if (CurrentFrame != nullptr) CurrentFrame->child = &frame;
    CurrentFrame = &frame;

    buffer->Predecode();
    frame.handlers = buffer->m_pHandlers;
    frame.offsetMap = buffer->m_pOffsetMap;
    // The entry point comes from the file: one outside the code or inside an instruction stops the run at once.
    VM_JumpTo(&frame, code->entryOffset);

    if (locals != nullptr)
    {
        frame.locals = locals;
        frame.localsGiven = 1;
    }
    else
    {
        frame.locals = TKObjectBase::Allocate(g_CodeVariables.locals, KIND_UNSET, true);
        frame.locals->m_pClassName = "Locals";
        frame.localsGiven = 0;
    }
    if (VM_ObjectModelOn()) VM_StoreArgumentsObject(frame.locals, argumentsObject);

    if (Debug_IsConnected())
        VM_RunDebug(&frame, result, false);
    else
        VM_RunFast(&frame, result);

    if (frame.caller != nullptr) frame.caller->child = nullptr;
    CurrentFrame = frame.caller;
    CurrentArgCount = savedArgCount;
    CurrentArgs = savedArgs;
    if (frame.localsGiven == 0 && frame.locals != nullptr) TKObjectBase::Free(frame.locals);
}

void VM_RunFast(SVMFrame* frame, RValue* result)
{
    CurrentFrame = frame;
    const int savedArgCount = CurrentArgCount;
    uint8_t* sp = reinterpret_cast<uint8_t*>(frame->callRecord);
    for (;;)
    {
        int index = frame->offsetMap[frame->pc >> 2];
        VMHandler handler = frame->handlers[index];
        frame->nextIndex = index + 1;
        while (frame->pc < frame->codeSize)
        {
            const uint8_t* at = frame->code + frame->pc;
            uint32_t word;
            std::memcpy(&word, at, 4);
            frame->pc += VM_InstructionSize(word);
            sp = handler(word, sp, at + 4, frame);
            handler = frame->handlers[frame->nextIndex++];
            if (JS_ExceptionPending && !CatchPending(&sp)) break;
        }
        if (frame->callDepth <= 0 || frame->pc < frame->codeSize) break;
        sp = VM_PushRealZero(VM_ReturnFromScript(frame));
    }
    CurrentArgCount = savedArgCount;
    FinishRun(frame, result, sp, true);
}

void VM_RunDebug(SVMFrame* frame, RValue* result, bool freeLocals)
{
    CurrentFrame = frame;
    const int savedArgCount = CurrentArgCount;
    uint8_t* sp = reinterpret_cast<uint8_t*>(frame->callRecord);
    for (;;)
    {
        while (frame->pc < frame->codeSize)
        {
            const int32_t offset = frame->pc;
            uint32_t word;
            std::memcpy(&word, frame->code + offset, 4);
            if (Debug_IsConnected() && VM_DebugStepDue(frame, offset)) word = VM_STEP_BREAK_WORD;
            frame->pc += VM_InstructionSize(word);
            frame->nextIndex = frame->offsetMap[offset >> 2] + 1;
            CurrentFrame = frame;
            sp = g_VMHandlers[VM_Op(word)](word, sp, frame->code + offset + 4, frame);
            CurrentFrame = frame;
            if (JS_ExceptionPending && !CatchPending(&sp)) break;
        }
        if (frame->callDepth <= 0 || frame->pc < frame->codeSize) break;
        sp = VM_PushRealZero(VM_ReturnFromScript(frame));
    }
    CurrentArgCount = savedArgCount;
    FinishRun(frame, result, sp, freeLocals);
}

bool VM_GetCurrentFrameContext(SErrorFrameContext* context)
{
    SVMFrame* frame = CurrentFrame;
    if (frame == nullptr) return false;
    context->pFrameName = frame->name;
    context->pCodeName = nullptr;
    context->pLineText = nullptr;
    context->line = -1;
    if (frame->lines != nullptr)
    {
        const SLineTableEntry* entry = VM_FindLineEntry(frame->lines, frame->pc);
        context->line = VM_GetLineNumber(entry, frame->source, nullptr);
        context->pLineText = VM_GetSourceLineText(entry, frame->source);
    }
    return true;
}
