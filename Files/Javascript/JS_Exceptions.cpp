#include "Files/Javascript/JS_Exceptions.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMFrame.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMUnwind.h"
#include "Files/Code/VMVerify.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Support/MemoryManager.h"

#include <unordered_set>

bool JS_ExceptionPending = false;
SVMFrame* JS_CatchFrame = nullptr;
uint8_t* JS_CatchStack = nullptr;
RValue JS_ThrownValue;
bool JS_ExceptionThrown = false;

namespace
{
// A try handler record of a call level; the list is kept in the call record, most recent first.
struct SJSTryRecord
{
    int32_t catchOffset;   // -1: no catch block
    int32_t finallyOffset; // -1: no finally block
    SJSTryRecord* next;
};

// The try records made by @@try_hook@@ and not yet freed. A call record lives on the interpreter's stack, which the
// game's bytecode can overwrite, so a record pointer is trusted only when it is one of these.
std::unordered_set<const void*>& LiveRecords()
{
    static std::unordered_set<const void*> live;
    return live;
}

SJSTryRecord* Live(void* record)
{
    return record != nullptr && LiveRecords().count(record) != 0 ? static_cast<SJSTryRecord*>(record) : nullptr;
}

SJSTryRecord* HandlersOf(const SVMFrame* frame)
{
    return frame->callRecord != nullptr ? Live(frame->callRecord->tryRecord) : nullptr;
}

void ReportUnhandled()
{
    RValue text;
    if (F_JS_ToString(&text, &JS_ThrownValue) != JS_OK || text.Kind() != KIND_STRING)
    {
        RValue_Release(&text);
        return;
    }
    const char* callstack = "NO CALLSTACK";
    if (JS_ThrownValue.Kind() == KIND_OBJECT && JS_ThrownValue.pObj != nullptr)
    {
        RValue* cell = JS_ThrownValue.pObj->FindVar("callstack");
        if (cell != nullptr && cell->Kind() == KIND_STRING) callstack = JS_StringText(cell);
    }
    VM_Error("Unable to find a handler for exception %s\n%s\n", JS_StringText(&text), callstack);
    RValue_Release(&text);
}
} // namespace

int JS_PendingResult()
{
    return JS_ExceptionPending ? JS_EXCEPTION : JS_OK;
}

void JS_Throw(const RValue* value)
{
    VM_PushOwner(nullptr);
    JS_ThrownValue = *value;
    VM_PopOwner();
    JS_ExceptionThrown = true;
    JS_FindExceptionHandler();
}

void JS_FindExceptionHandler()
{
    for (SVMFrame* frame = CurrentFrame; frame != nullptr; frame = frame->caller)
    {
        // A frame an error has stopped runs nothing more: the exception passes it, and its end releases its levels.
        if (frame->stopped) continue;
        // Each level the exception leaves gives up the items it held; its return releases its arguments and locals.
        while (frame->callDepth > 0 && HandlersOf(frame) == nullptr)
        {
            VM_ReleaseLevelItems(frame, VM_LevelInstruction(frame), true);
            VM_ReturnFromScript(frame);
        }
        JS_ExceptionPending = true;
        const SJSTryRecord* handler = HandlersOf(frame);
        if (handler == nullptr) continue;
        const int32_t target = handler->catchOffset != -1 ? handler->catchOffset : handler->finallyOffset;
        // The offset comes from the code: a block that would not run safely with the thrown value catches nothing.
        if (target == -1 || !VM_VerifyCatchTarget(frame->buffer, target)) continue;
        // The block starts with the thrown value alone on its level's stack, as it was checked.
        VM_ReleaseLevelItems(frame, VM_LevelInstruction(frame), true);
        JS_CatchStack = reinterpret_cast<uint8_t*>(frame->callRecord);
        frame->entry = target | 1;
        VM_JumpTo(frame, target);
        JS_CatchFrame = frame;
        return;
    }
    JS_ExceptionPending = false;
    JS_CatchFrame = nullptr;
    // The search returned from every script level it passed, and the throwing handler left no result: no frame of
    // the chain can go on with the stack it has.
    for (SVMFrame* frame = CurrentFrame; frame != nullptr; frame = frame->caller)
        VM_StopFrame(frame);
    ReportUnhandled();
}

void JS_ClearExceptionState()
{
    RValue_Release(&JS_ThrownValue);
    JS_ThrownValue.kind = KIND_UNSET;
    JS_ExceptionPending = false;
    JS_ExceptionThrown = false;
    JS_CatchFrame = nullptr;
    JS_CatchStack = nullptr;
}

void JS_FreeHandlers(void* tryRecord)
{
    for (SJSTryRecord* record = Live(tryRecord); record != nullptr;)
    {
        SJSTryRecord* next = Live(record->next);
        LiveRecords().erase(record);
        MemoryManager::Free(record);
        record = next;
    }
}

TK_BUILTIN(F_JS_TryHook)
{
    SVMFrame* frame = CurrentFrame;
    if (frame == nullptr || frame->callRecord == nullptr) return;
    auto* record = static_cast<SJSTryRecord*>(TK_ALLOC(sizeof(SJSTryRecord)));
    record->catchOffset = argc > 0 ? TKGI32(args, 0) : -1;
    record->finallyOffset = argc > 1 ? TKGI32(args, 1) : -1;
    record->next = HandlersOf(frame);
    LiveRecords().insert(record);
    frame->callRecord->tryRecord = record;
}

TK_BUILTIN(F_JS_TryUnhook)
{
    SVMFrame* frame = CurrentFrame;
    if (frame == nullptr) return;
    SJSTryRecord* first = HandlersOf(frame);
    if (first == nullptr) return;
    frame->callRecord->tryRecord = Live(first->next);
    LiveRecords().erase(first);
    MemoryManager::Free(first);
}

TK_BUILTIN(F_JS_ThrowValue)
{
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    JS_Throw(argc > 0 ? &args[0] : &undefined);
}

TK_BUILTIN(F_JS_FinishCatch)
{
    JS_ExceptionThrown = false;
    JS_CatchFrame = nullptr;
}

TK_BUILTIN(F_JS_FinishFinally)
{
    if (!JS_ExceptionThrown) return;
    JS_FindExceptionHandler();
    // With a handler found the interpreter drops this call's result without releasing it (the unwinding releases the
    // items below the call, not what the call leaves), so a counted copy of a thrown string would never be freed: the
    // result takes the value only when the exception went unhandled and the block runs on.
    if (!JS_ExceptionPending) result = JS_ThrownValue;
}
