#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectRecycle.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValueOperators.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/LineTable.h"
#include "Files/Code/VMCallInline.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFrame.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMSignalPoll.h"
#include "Files/Code/VMUnwind.h"
#include "Files/Code/VMVerify.h"
#include "Files/Code/StackTrace.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Script/Script.h"
#include "Files/Support/Bucket.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

SVMFrame* CurrentFrame = nullptr;

namespace
{
bool g_StackPoolReady = false;
// The pool block the last run gave back, kept for the next run (runs one after another, as the event of every
// instance, take and give back a block each); given back to the pool at shutdown.
uint8_t* g_SpareStackBlock = nullptr;

// A stack block of at least the given bytes: an element of the pool when that is enough, else a block of whole steps.
uint8_t* TakeStackBlock(int64_t bytes, int32_t* size)
{
    if (bytes > VM_STACK_BYTES)
    {
        *size = static_cast<int32_t>((bytes + VM_STACK_BYTES - 1) / VM_STACK_BYTES * VM_STACK_BYTES);
        return static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(*size)));
    }
    *size = VM_STACK_BYTES;
    if (g_SpareStackBlock != nullptr)
    {
        uint8_t* block = g_SpareStackBlock;
        g_SpareStackBlock = nullptr;
        return block;
    }
    if (!g_StackPoolReady)
    {
        g_VMStackPool.Init();
        g_StackPoolReady = true;
    }
    return static_cast<uint8_t*>(g_VMStackPool.Alloc(false));
}

// Gives back the block of a run: a pool element (the only blocks of exactly one step: taken or grown ones are
// larger) becomes the spare when there is none.
void GiveBackStackBlock(uint8_t* block, int32_t size)
{
    if (size == VM_STACK_BYTES && g_SpareStackBlock == nullptr)
    {
        g_SpareStackBlock = block;
        return;
    }
    VM_ReleaseStackBlock(block);
}

// Lays the argument copies and the base call record at the top of the frame's stack; the loops start below it.
void LayBaseRecord(SVMFrame* frame, int argc, const RValue* args)
{
    uint8_t* top = frame->stackBlock + frame->stackSize - 16;
    RValue* copies = reinterpret_cast<RValue*>(top) - argc;
    if (argc > 0) std::memcpy(static_cast<void*>(copies), args, sizeof(RValue) * static_cast<size_t>(argc));
    // The run's own counted copies, released when it ends: a store into an argument releases what the copy held,
    // never the caller's reference. A pointer value stays the caller's to delete.
    for (int i = 0; i < argc; i++)
    {
        RValue& copy = copies[i];
        if (copy.Kind() == KIND_STRING && copy.pString != nullptr)
            copy.pString->AddRef();
        else if (copy.Kind() == KIND_ARRAY && copy.pArray != nullptr)
            ++copy.pArray->m_Refs;
        else if (copy.Kind() == KIND_PTR)
            copy.flags &= ~RVALUE_FLAG_OWNS_POINTER;
    }
    auto* record = reinterpret_cast<SVMCallRecord*>(reinterpret_cast<uint8_t*>(copies) - sizeof(SVMCallRecord));
    // Field by field: a block clear of the record costs more than the stores on every run.
    record->pc = 0;
    record->nextIndex = 0;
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
    record->entry = 0;
    frame->args = copies;
    frame->argc = argc;
    frame->callRecord = record;
}

// Grows the stack for a catch block at the catching level's base; false, with the exception dropped, when the stack
// limit leaves no room (the VM error stopped the frame).
[[gnu::noinline]] bool GrowForCatch(SVMFrame* frame, int32_t need)
{
    if (VM_GrowStackBlock(frame, JS_CatchStack, need) == nullptr)
    {
        JS_ClearExceptionState();
        return false;
    }
    JS_CatchStack = reinterpret_cast<uint8_t*>(frame->callRecord);
    return true;
}

// Pops a pending ECMAScript exception into the frame that catches it; false when the loop must leave.
bool CatchPending(uint8_t** sp)
{
    SVMFrame* frame = CurrentFrame;
    if (frame != JS_CatchFrame) return false;
    // The catch block runs from the level's base: the stack it was checked to use must fit below.
    const int32_t need = VM_CatchDepth(frame->buffer, frame->entry & ~1) + VM_LEVEL_EXTRA_BYTES;
    if (JS_CatchStack - frame->stackBlock < need && !GrowForCatch(frame, need)) return false;
    *sp = JS_CatchStack - sizeof(RValue);
    new (*sp) RValue(JS_ThrownValue);
    JS_ExceptionPending = false;
    return true;
}

// The base level ran to its end: the whole value on top goes to the result when one is wanted; every other item it
// leaves is released.
void ReleaseEndItems(SVMFrame* frame, RValue* result, uint8_t* sp)
{
    uint8_t* const base = reinterpret_cast<uint8_t*>(frame->callRecord);
    if (sp >= base) return;
    const auto bytes = static_cast<int32_t>(base - sp);
    // One whole value: a return leaves exactly that, and so does any end of code that ends on whole values.
    if (frame->endAt == VM_END_RETURN || (!frame->typedEnd && bytes == static_cast<int32_t>(sizeof(RValue))))
    {
        if (result != nullptr)
            std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
        else
            VM_ReleaseAt(sp);
        return;
    }
    // A result is wanted only of code that ends on whole values.
    int keep = 0;
    if (result != nullptr)
    {
        std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
        keep = 1;
    }
    VM_ReleaseLevelItems(frame, frame->endAt >= 0 ? frame->endAt : frame->codeSize, false, bytes, keep);
}

// A script level ran off the end of its code: the items it leaves are released before it returns.
uint8_t* ReturnOffTheEnd(SVMFrame* frame, uint8_t* sp)
{
    uint8_t* const base = reinterpret_cast<uint8_t*>(frame->callRecord);
    if (sp < base) VM_ReleaseLevelItems(frame, frame->codeSize, false, static_cast<int32_t>(base - sp));
    return VM_PushRealZero(VM_ReturnFromScript(frame));
}

// End of the stack run: the items left go to the result or are released; the block goes back; own locals are freed.
void FinishRun(SVMFrame* frame, RValue* result, uint8_t* sp, bool freeLocals, int savedArgCount)
{
    if (frame->stopped || JS_ExceptionPending)
        VM_ReleaseAbandonedLevels(frame, sp, result);
    else
        ReleaseEndItems(frame, result, sp);
    CurrentArgCount = savedArgCount;
    // Try handlers still recorded when the run ends (a return inside a try, or an exception passing through).
    // The records sit on the stack the bytecode writes, so the walk stops at a link that leaves the stack block.
    const uint8_t* const low = frame->stackBlock;
    const uint8_t* const high = frame->stackBlock + frame->stackSize - sizeof(SVMCallRecord);
    for (uint8_t* at = reinterpret_cast<uint8_t*>(frame->callRecord); at != nullptr && at >= low && at <= high;)
    {
        auto* record = reinterpret_cast<SVMCallRecord*>(at);
        if (record->tryRecord != nullptr)
        {
            JS_FreeHandlers(record->tryRecord);
            record->tryRecord = nullptr;
        }
        at = record->callerRecordPos <= 0 || record->callerRecordPos > frame->stackSize
                 ? nullptr
                 : frame->stackBlock + frame->stackSize - record->callerRecordPos;
    }
    for (int i = 0; i < frame->argc; i++)
        RValue_Release(&frame->args[i]);
    GiveBackStackBlock(frame->stackBlock, frame->stackSize);
    frame->stackBlock = nullptr;
    if (freeLocals && frame->localsGiven == 0 && frame->locals != nullptr)
    {
        ObjectBase_FreeFast(frame->locals);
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
    if (!frame->stopped)
    {
        frame->stopped = true;
        frame->stoppedAt = VM_LevelInstruction(frame);
        frame->stoppedDepth = frame->callDepth;
    }
    frame->pc = frame->codeSize;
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

void VM_Free()
{
    VM_ReleaseStackBlock(g_SpareStackBlock);
    g_SpareStackBlock = nullptr;
}

void VM_Execute(const SVMCode* code, TKObjectBase* self, TKObjectBase* other, RValue* result, TKObjectBase* locals,
                int argc, RValue* args, TKObjectBase* argumentsObject)
{
    if (g_bTrace) DebugConsole->Output("script = %s\n", code->name);
    if (code->verified <= 0 && !VM_VerifyCode(code)) return;

    SVMFrame frame;
    VM_InitFrame(&frame);
    // The arguments, the base record and the depth the code was checked to reach.
    const int64_t need = 16 + 16 * static_cast<int64_t>(argc > 0 ? argc : 0) + VM_LEVEL_EXTRA_BYTES + code->stackDepth;
    frame.stackBlock = TakeStackBlock(need, &frame.stackSize);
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
    frame.entry = code->entryOffset;
    frame.lines = code->lines;
    frame.source = code->source;
    frame.pc = 0;
    frame.caller = CurrentFrame;
    frame.objectModel = VM_ObjectModelOn();
    if (CurrentFrame != nullptr) CurrentFrame->child = &frame;
    CurrentFrame = &frame;

    if (buffer->m_pHandlers == nullptr) buffer->Predecode();
    frame.handlers = buffer->m_pHandlers;
    frame.offsetMap = buffer->m_pOffsetMap;
    // The entry point comes from the file: one outside the code or inside an instruction stops the run at once.
    VM_JumpTo(&frame, code->entryOffset);

    if (locals != nullptr)
    {
        frame.locals = locals;
        frame.localsGiven = 1;
    }
    else if (const int32_t slots = VM_LocalSlotsFor(buffer, g_CodeVariables.locals); slots > 0 || frame.objectModel)
    {
        frame.locals = ObjectBase_AllocateFast(slots, KIND_UNSET);
        frame.locals->m_pClassName = "Locals";
        frame.localsGiven = 0;
    }
    else
    {
        frame.locals = nullptr;
        frame.localsGiven = 1;
    }
    if (frame.locals != nullptr && frame.objectModel) VM_StoreArgumentsObject(frame.locals, argumentsObject);

    // The value left on top becomes the result only when the code ends on whole values: the verifier marks code
    // that may end (exit, or running off its end) with another item on top, whose bytes are no value.
    frame.typedEnd = code->verified == VM_VERIFIED_TYPED_END;
    RValue* out = frame.typedEnd ? nullptr : result;
    frame.debugged = Debug_IsConnected();
    if (frame.debugged)
        VM_RunDebug(&frame, out, false);
    else
        VM_RunFast(&frame, out);

    if (frame.caller != nullptr) frame.caller->child = nullptr;
    CurrentFrame = frame.caller;
    CurrentArgCount = savedArgCount;
    CurrentArgs = savedArgs;
    if (frame.localsGiven == 0 && frame.locals != nullptr) ObjectBase_FreeFast(frame.locals);
}

namespace
{
// The call of a function value as VM_CallValue makes it, entered at once in the case met most: a compiled script
// function, not bound, whose length is known and no more than the arguments given and that makes no arguments
// object, called on an object, when VM_EntersAtOnce allows. Null, with nothing changed, when the general call must
// run.
[[gnu::always_inline]] inline uint8_t* EnterFunctionAtOnce(int n, uint8_t* sp, SVMFrame* frame)
{
    if (VM_KindAt(sp) != KIND_OBJECT || VM_KindAt(sp + 16) != KIND_OBJECT) return nullptr;
    TKObjectBase* object = VM_Read<TKObjectBase*>(sp);
    TKObjectBase* thisObject = VM_Read<TKObjectBase*>(sp + 16);
    if (object == nullptr || thisObject == nullptr || object->m_objectKind != OBJECT_KIND_SCRIPTREF) return nullptr;
    auto* function = static_cast<CScriptRef*>(object);
    if (function->m_pScript == nullptr || function->m_boundThis.Kind() == KIND_OBJECT || function->m_length < 0 ||
        function->m_length > n)
        return nullptr;
    const CCode* owner = function->m_pScript->GetCode();
    if (owner == nullptr) return nullptr;
    const SVMCode* code = &owner->m_vmCode;
    uint8_t* args = sp + 32;
    // The arguments stay where they are (none is added up to the length): the margin below them is the general
    // call's.
    if (code->buffer == nullptr || (code->codeFlags & 1u) != 0 || !VM_EntersAtOnce(code, frame, args) ||
        args - 16 * static_cast<ptrdiff_t>(n) - frame->stackBlock < VM_STACK_GROW_MARGIN)
        return nullptr;
    --g_VMSignalPollCountdown;
    VM_ReleaseAt(sp);
    VM_ReleaseAt(sp + 16);
    TKObjectBase* locals = nullptr;
    if ((code->codeFlags & 4u) == 0 && !VM_LocalsUnreached(code->buffer, frame))
    {
        locals = ObjectBase_AllocateFast(VM_LocalSlotsFor(code->buffer, code->localCount), KIND_UNSET);
        locals->m_pClassName = "Locals";
        if (function->m_scope.Kind() == KIND_OBJECT) locals->m_pEnclosingScope = function->m_scope.pObj;
    }
    // The locals as VM_EnterScript takes given ones (with no arguments object), or none.
    uint8_t* top = VM_EnterLevel(code, n, reinterpret_cast<RValue*>(args), frame);
    frame->locals = locals;
    frame->localsGiven = 1;
    if (locals != nullptr)
    {
        // A locals object made here is freed by the return unless functions made inside the call captured it.
        if ((code->codeFlags & 2u) == 0) frame->localsGiven = 0;
        if (frame->objectModel && !VM_StoreNoArgumentsObject(locals, nullptr)) VM_StoreArgumentsObject(locals, nullptr);
    }
    frame->self = thisObject;
    return top;
}

// Runs instructions of the frame's current code until its end, or until an exception no frame here catches. The
// forms marked when the code was decoded run in place, each jumping straight to the form of the next instruction;
// every other instruction, and any in-place form that needs more than its fast path, goes to its handler with the
// frame's position after the instruction. The decoded table ends with VMI_END, the form of the end of the code.
#if defined(__GNUC__) && !defined(__clang__)
// Every form keeps its own jump to the next one: jumps merged into one shared jump predict worse.
__attribute__((optimize("no-crossjumping")))
#endif
void RunCode(SVMFrame* frame, uint8_t** spInOut)
{
    static const void* const kForms[] = {
        &&handler,
        &&pushLocal,
        &&pushArgument,
        &&push4,
        &&push8,
        &&popLocal,
        &&branch,
        &&branchTrue,
        &&branchFalse,
        &&add,
        &&sub,
        &&mul,
        &&compare,
        &&convToInt,
        &&pushElement,
        &&popElement,
        &&pushSelf,
        &&popSelf,
        &&end,
        &&push4Add,
        &&push4Sub,
        &&push4Compare,
        &&push4CompareBf,
        &&pushMember,
        &&localAdd,
        &&localSub,
        &&localCompareBf,
        &&argumentAdd,
        &&argumentSub,
        &&argumentCompareBf,
        &&selfAdd,
        &&selfSub,
        &&popMember,
        &&exit,
        &&localToInt,
        &&retValue,
        &&localsAdd,
        &&localsSub,
        &&localsMul,
        &&compareBf,
        &&localIndexPush,
        &&localIndexPop,
        &&callScript,
        &&callValue,
    };
    static_assert(sizeof kForms / sizeof kForms[0] == VMI_LAST_FORM + 1, "a label for every in-place form");
    uint8_t* sp = *spInOut;
    int32_t pc = frame->pc;
    int32_t index = frame->offsetMap[pc >> 2];
    // The code and the member sites' caches are read through the frame where a jump or a member form needs them: held
    // here too they take registers the other forms use, and every call and return spills more.
    const uint8_t* inlineOps;
    const int32_t* pcs;
    const int32_t* targets;
    const uint8_t* at;
    uint32_t word;
    int32_t target;
    // The slot array of the level's locals and its slot count: no in-place form replaces either, so they are read
    // again only when a handler has run.
    RValue* slots;
    uint32_t slotCount;
    uint32_t slot;
    uint32_t other;
    RValue* cell;
    const RValue* source;
    int32_t truth;
    double real;
    const SVMCode* script;
    uint8_t* entered;
    // The value a return in place carries, copied in words (see VM_CopyCellWords).
    struct
    {
        uint64_t low, high;
    } returned;
    goto enter;

// On to the instruction after the one at index, which is size bytes long (see VM_InlineOpSize).
#define VM_NEXT(size)                                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        ++index;                                                                                                       \
        at += (size);                                                                                                  \
        goto* kForms[inlineOps[index]];                                                                                \
    } while (0)
// The same, straight to the in-place store of a whole local when that is the next instruction (a result stored at
// once is the common case, and a direct jump predicts better than the table's).
#define VM_NEXT_OR_POP_LOCAL(size)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        ++index;                                                                                                       \
        at += (size);                                                                                                  \
        if (inlineOps[index] == VMI_POP_LOCAL) goto popLocal;                                                          \
        goto* kForms[inlineOps[index]];                                                                                \
    } while (0)
// A branch to the instruction of the valid target index.
#define VM_JUMP(targetIndex)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        index = (targetIndex);                                                                                         \
        at = frame->code + pcs[index];                                                                                 \
        goto* kForms[inlineOps[index]];                                                                                \
    } while (0)

resume:
    // The handler may have moved the position or entered other code.
    pc = frame->pc;
    index = frame->nextIndex;
enter:
    if (pc >= frame->codeSize) goto leave;
    inlineOps = frame->buffer->m_pInlineOps;
    pcs = frame->buffer->m_pPcs;
    targets = frame->buffer->m_pTargets;
    at = frame->code + pc;
    slots = frame->locals != nullptr ? frame->locals->m_slots : nullptr;
    slotCount = slots != nullptr ? frame->locals->m_slotCount : 0;
    goto* kForms[inlineOps[index]];

pushLocal:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount) goto handler;
    if (!VM_IsPlainNumber(slots[slot].kind))
    {
        if (!VM_PushObjectCell(&slots[slot], &sp)) goto handler;
        VM_NEXT(8);
    }
    sp -= sizeof(RValue);
    VM_CopyCellWords(sp, &slots[slot]);
    VM_NEXT(8);
localToInt:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    sp -= 4;
    VM_Write(sp, VM_RealToIntItem(slots[slot].val));
    ++index;
    at += 8;
    VM_NEXT(4);
// Two locals holding reals combined and stored into a local that holds nothing counted (28 bytes).
#define VM_LOCALS_ARITH(expression)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        slot = VM_LocalSlotOf(at + 4);                                                                                 \
        other = VM_LocalSlotOf(at + 12);                                                                               \
        if (slot >= slotCount || other >= slotCount || slots[slot].kind != KIND_REAL ||                                \
            slots[other].kind != KIND_REAL)                                                                            \
            goto pushLocal;                                                                                            \
        real = (expression);                                                                                           \
        slot = VM_LocalSlotOf(at + 24);                                                                                \
        if (slot >= slotCount || RValue_IsCountedKind(slots[slot].kind)) goto pushLocal;                               \
        VM_StoreRealCell(reinterpret_cast<uint8_t*>(&slots[slot]), real);                                              \
        index += 3;                                                                                                    \
        at += 20;                                                                                                      \
        VM_NEXT(8);                                                                                                    \
    } while (0)
localsAdd:
    VM_LOCALS_ARITH(slots[slot].val + slots[other].val);
localsSub:
    VM_LOCALS_ARITH(slots[slot].val - slots[other].val);
localsMul:
    VM_LOCALS_ARITH(slots[slot].val * slots[other].val);
#undef VM_LOCALS_ARITH
// A local holding a real taken as the int index of an element of a local's array (20 bytes): pushed when it is a
// plain number in place, or a plain number on top stored into it in place.
localIndexPush:
    slot = VM_LocalSlotOf(at + 4);
    other = VM_LocalSlotOf(at + 16);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    if (other >= slotCount) goto localToInt;
    source = VM_PlainElement(&slots[other], VM_RealToIntItem(slots[slot].val));
    if (source == nullptr) goto localToInt;
    sp -= sizeof(RValue);
    VM_CopyCellWords(sp, source);
    index += 2;
    at += 12;
    VM_NEXT(8);
localIndexPop:
    slot = VM_LocalSlotOf(at + 4);
    other = VM_LocalSlotOf(at + 16);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    if (other >= slotCount || !VM_IsPlainNumber(VM_KindAt(sp)) ||
        !Array_SetPlainFast(&slots[other], sp, VM_RealToIntItem(slots[slot].val)))
        goto localToInt;
    sp += sizeof(RValue);
    index += 2;
    at += 12;
    VM_NEXT(8);
// An argument holding a plain number or an object, found and its kind read once (as VM_PushArgumentFast, then
// VM_PushArgumentObject would push it).
pushArgument:
    slot = VM_Read<uint32_t>(at + 4) & 0x0FFFFFFF;
    if (slot >= static_cast<uint32_t>(CurrentArgCount)) goto handler;
    source = CurrentArgs + slot;
    if (!VM_IsPlainNumber(source->kind))
    {
        if (!VM_PushObjectCell(source, &sp)) goto handler;
        VM_NEXT(8);
    }
    sp -= sizeof(RValue);
    VM_CopyCellWords(sp, source);
    VM_NEXT(8);
// A local or an argument holding a real with the int constant group after it (push, push.i, operator[, bf]).
localAdd:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    source = &slots[slot];
    goto sourceAdd;
localSub:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    source = &slots[slot];
    goto sourceSub;
localCompareBf:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount || slots[slot].kind != KIND_REAL) goto pushLocal;
    source = &slots[slot];
    goto sourceCompareBf;
selfAdd:
    cell = VM_SelfCell(frame, at + 4);
    if (cell == nullptr || cell->kind != KIND_REAL) goto pushSelf;
    real = cell->val + static_cast<double>(VM_Read<int32_t>(at + 12));
    goto selfResult;
selfSub:
    cell = VM_SelfCell(frame, at + 4);
    if (cell == nullptr || cell->kind != KIND_REAL) goto pushSelf;
    real = cell->val - static_cast<double>(VM_Read<int32_t>(at + 12));
// A variable of self with a constant added or taken, stored back into the same variable right after: the real goes
// straight into the cell it came from (a real, so nothing counted), as popSelf would store it.
selfResult:
    if (inlineOps[index + 3] == VMI_POP_SELF && VM_Read<uint32_t>(at + 24) == VM_Read<uint32_t>(at + 4))
    {
        VM_StoreRealCell(reinterpret_cast<uint8_t*>(cell), real);
        index += 3;
        at += 20;
        VM_NEXT(8);
    }
    goto sourceResult;
argumentAdd:
    source = VM_RealArgument(at + 4);
    if (source == nullptr) goto pushArgument;
sourceAdd:
    real = source->val + static_cast<double>(VM_Read<int32_t>(at + 12));
    goto sourceResult;
argumentSub:
    source = VM_RealArgument(at + 4);
    if (source == nullptr) goto pushArgument;
sourceSub:
    real = source->val - static_cast<double>(VM_Read<int32_t>(at + 12));
// The sum or difference of a group of three (20 bytes). A conversion to int next pushes the int it gives, or, with a
// store of the value below into an element of a local's array after it, is that store's index when the array takes
// the value in place (as popElement would store it); a whole local stored next, as popLocal would store it, receives
// the sum without the stack.
sourceResult:
    if (inlineOps[index + 3] == VMI_CONV_TO_INT)
    {
        if (inlineOps[index + 4] == VMI_POP_LOCAL_ELEMENT)
        {
            other = VM_LocalSlotOf(at + 28);
            if (other < slotCount && VM_IsPlainNumber(VM_KindAt(sp)) &&
                Array_SetPlainFast(&slots[other], sp, VM_RealToIntItem(real)))
            {
                sp += sizeof(RValue);
                index += 4;
                at += 24;
                VM_NEXT(8);
            }
        }
        sp -= 4;
        VM_Write(sp, VM_RealToIntItem(real));
        index += 3;
        at += 20;
        VM_NEXT(4);
    }
    if (inlineOps[index + 3] == VMI_POP_LOCAL)
    {
        slot = VM_LocalSlotOf(at + 24);
        if (slot < slotCount && !RValue_IsCountedKind(slots[slot].kind))
        {
            VM_StoreRealCell(reinterpret_cast<uint8_t*>(&slots[slot]), real);
            index += 3;
            at += 20;
            VM_NEXT(8);
        }
    }
    sp -= sizeof(RValue);
    VM_StoreRealCell(sp, real);
    index += 2;
    at += 16;
    VM_NEXT(4);
argumentCompareBf:
    source = VM_RealArgument(at + 4);
    if (source == nullptr) goto pushArgument;
// The decoder joined the group only with a branch whose target is an instruction. A taken branch counts down to the
// next look for a termination signal; when the look is due the group runs unfused, and its branch looks.
sourceCompareBf:
    std::memcpy(&word, at + 16, 4);
    if (VM_Decide(VM_Variant(word), source->val - VM_Read<int32_t>(at + 12), g_MathEpsilon))
    {
        index += 3;
        at += 20;
        VM_NEXT(4);
    }
    if (--g_VMSignalPollCountdown < 0)
    {
        if (inlineOps[index] == VMI_LOCAL_COMPARE_BF) goto pushLocal;
        goto pushArgument;
    }
    VM_JUMP(targets[index + 3]);
push4:
    sp -= 4;
    std::memcpy(sp, at + 4, 4);
    VM_NEXT(8);
push4Add:
    if (VM_KindAt(sp) != KIND_REAL) goto push4;
    VM_StoreRealCell(sp, VM_Read<double>(sp) + static_cast<double>(VM_Read<int32_t>(at + 4)));
    ++index;
    at += 8;
    VM_NEXT(4);
push4Sub:
    if (VM_KindAt(sp) != KIND_REAL) goto push4;
    VM_StoreRealCell(sp, VM_Read<double>(sp) - static_cast<double>(VM_Read<int32_t>(at + 4)));
    ++index;
    at += 8;
    VM_NEXT(4);
push4Compare:
    if (VM_KindAt(sp) != KIND_REAL) goto push4;
    std::memcpy(&word, at + 8, 4);
    truth = VM_Decide(VM_Variant(word), VM_Read<double>(sp) - VM_Read<int32_t>(at + 4), g_MathEpsilon) ? 1 : 0;
    sp += 12;
    VM_Write(sp, truth);
    ++index;
    at += 8;
    VM_NEXT(4);
push4CompareBf:
    if (VM_KindAt(sp) != KIND_REAL || --g_VMSignalPollCountdown < 0) goto push4;
    std::memcpy(&word, at + 8, 4);
    truth = VM_Decide(VM_Variant(word), VM_Read<double>(sp) - VM_Read<int32_t>(at + 4), g_MathEpsilon) ? 1 : 0;
    sp += 16;
    if (truth != 0)
    {
        index += 2;
        at += 12;
        VM_NEXT(4);
    }
    // The branch if false is the third instruction of the group: it runs alone when its target is bad.
    target = targets[index + 2];
    if (target < 0)
    {
        sp -= 4;
        VM_Write(sp, truth);
        index += 2;
        at += 12;
        goto handler;
    }
    VM_JUMP(target);
push8:
    sp -= 8;
    std::memcpy(sp, at + 4, 8);
    VM_NEXT(12);
popLocal:
    slot = VM_LocalSlotOf(at + 4);
    if (slot >= slotCount || !VM_IsPlainNumber(VM_KindAt(sp))) goto handler;
    cell = &slots[slot];
    if (RValue_IsCountedKind(cell->kind)) goto handler;
    VM_CopyCellWords(cell, sp);
    sp += sizeof(RValue);
    VM_NEXT(8);
pushElement:
    if (!VM_PushLocalElementFast(frame, at + 4, &sp)) goto handler;
    VM_NEXT(8);
popElement:
    if (!VM_PopLocalElementFast(frame, at + 4, &sp)) goto handler;
    VM_NEXT(8);
pushMember:
    if (!VM_PushMemberFast(static_cast<int>(VM_Read<uint32_t>(at + 4) & 0x0FFFFFFF) - 100000, sp,
                           &frame->buffer->m_pMemberCaches[targets[index]]))
        goto handler;
    VM_NEXT(8);
popMember:
    if (!VM_PopMemberFast(static_cast<int>(VM_Read<uint32_t>(at + 4) & 0x0FFFFFFF) - 100000, &sp,
                          &frame->buffer->m_pMemberCaches[targets[index]]))
        goto handler;
    VM_NEXT(8);
pushSelf:
    if (!VM_PushSelfFast(frame, at + 4, &sp)) goto handler;
    VM_NEXT(8);
popSelf:
    if (!VM_PopSelfFast(frame, at + 4, &sp)) goto handler;
    VM_NEXT(8);
add:
    std::memcpy(&word, at, 4);
    if (!VM_RealArithFast(word, &sp, [](double a, double b) { return a + b; })) goto handler;
    VM_NEXT_OR_POP_LOCAL(4);
sub:
    std::memcpy(&word, at, 4);
    if (!VM_RealArithFast(word, &sp, [](double a, double b) { return a - b; })) goto handler;
    VM_NEXT_OR_POP_LOCAL(4);
mul:
    std::memcpy(&word, at, 4);
    if (!VM_RealArithFast(word, &sp, [](double a, double b) { return a * b; })) goto handler;
    VM_NEXT_OR_POP_LOCAL(4);
compare:
    std::memcpy(&word, at, 4);
    if (!VM_CompareFast(word, &sp, g_MathEpsilon)) goto handler;
    VM_NEXT(4);
convToInt:
    if (!VM_ConvToIntFast(&sp)) goto handler;
    VM_NEXT(4);
// A comparison in place and the branch if false after it: on false the branch is taken as branchFalse takes it.
compareBf:
    std::memcpy(&word, at, 4);
    if (!VM_CompareFast(word, &sp, g_MathEpsilon)) goto handler;
    if (VM_Read<int32_t>(sp) != 0)
    {
        sp += 4;
        ++index;
        at += 4;
        VM_NEXT(4);
    }
    ++index;
    at += 4;
    goto branchTaken;
branchTrue:
    if (VM_Read<int32_t>(sp) == 0)
    {
        sp += 4;
        VM_NEXT(4);
    }
    goto branchTaken;
branchFalse:
    if (VM_Read<int32_t>(sp) != 0)
    {
        sp += 4;
        VM_NEXT(4);
    }
// A taken branch counts down to the next look for a termination signal (VMSignalPoll.h): when the count runs out, the
// branch runs by its handler, which looks. A compare and branch group counts too, and then runs unfused.
branchTaken:
    target = targets[index];
    if (target < 0 || --g_VMSignalPollCountdown < 0) goto handler;
    sp += 4;
    VM_JUMP(target);
branch:
    target = targets[index];
    if (target < 0 || --g_VMSignalPollCountdown < 0) goto handler;
    VM_JUMP(target);

handler:
    std::memcpy(&word, at, 4);
    frame->pc = pcs[index + 1];
    frame->nextIndex = index + 1;
    sp = frame->handlers[index](word, sp, at + 4, frame);
handled:
    if (JS_ExceptionPending && !CatchPending(&sp))
    {
        *spInOut = sp;
        return;
    }
    goto resume;

// A return of the whole value on top from a called script level that holds nothing else and no try handlers: the
// caller is restored and the value takes the place of the arguments, as the handler does it for this case.
retValue:
    // The base record alone has no code: a level with it as its record is the run's own (call depth 0).
    if (frame->callRecord->buffer == nullptr || frame->callRecord->tryRecord != nullptr ||
        sp + sizeof(RValue) != reinterpret_cast<uint8_t*>(frame->callRecord))
        goto handler;
    // The restore gives the frame the caller's position: nothing it runs reads the callee's.
    std::memcpy(&returned, sp, sizeof returned);
    sp = VM_RestoreCaller(frame) - sizeof(RValue);
    std::memcpy(sp, &returned, sizeof returned);
    goto handled;

// Script calls entered in place: the position after the call is the caller's, as for the handler.
callScript:
    script = VM_ScriptCodeAt(VM_Read<int32_t>(at + 4) - CALLABLE_SCRIPT_BASE);
    if (script == nullptr || script->buffer == nullptr || !VM_EntersAtOnce(script, frame, sp)) goto handler;
    --g_VMSignalPollCountdown;
    std::memcpy(&word, at, 4);
    frame->pc = pcs[index + 1];
    frame->nextIndex = index + 1;
    sp =
        VM_EnterScript(script, static_cast<int>(word & 0xFFFF), reinterpret_cast<RValue*>(sp), frame, nullptr, nullptr);
    goto resume;
callValue:
    std::memcpy(&word, at, 4);
    frame->pc = pcs[index + 1];
    frame->nextIndex = index + 1;
    entered = EnterFunctionAtOnce(static_cast<int>(word & 0xFFFF), sp, frame);
    if (entered == nullptr) goto handler;
    sp = entered;
    goto resume;

// An exit at the run's own level ends the code where it stands, as its handler does (an exit in a called script
// returns from it through the handler).
exit:
    if (frame->callDepth != 0) goto handler;
    frame->endAt = pcs[index];
    pc = frame->codeSize;
    ++index;
    goto leave;
end:
    pc = pcs[index];
leave:
#undef VM_NEXT
#undef VM_NEXT_OR_POP_LOCAL
#undef VM_JUMP
    frame->pc = pc;
    frame->nextIndex = index;
    *spInOut = sp;
}
} // namespace

void VM_RunFast(SVMFrame* frame, RValue* result)
{
    CurrentFrame = frame;
    const int savedArgCount = CurrentArgCount;
    uint8_t* sp = reinterpret_cast<uint8_t*>(frame->callRecord);
    for (;;)
    {
        RunCode(frame, &sp);
        if (frame->stopped || frame->callDepth <= 0 || frame->pc < frame->codeSize) break;
        sp = ReturnOffTheEnd(frame, sp);
    }
    FinishRun(frame, result, sp, true, savedArgCount);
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
        if (frame->stopped || frame->callDepth <= 0 || frame->pc < frame->codeSize) break;
        sp = ReturnOffTheEnd(frame, sp);
    }
    FinishRun(frame, result, sp, freeLocals, savedArgCount);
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
        char* name = nullptr;
        context->line = VM_GetLineNumber(entry, frame->source, &name);
        context->pLineText = VM_GetSourceLineText(entry, frame->source);
        if (name != nullptr)
        {
            std::snprintf(context->codeName, sizeof context->codeName, "%s", name);
            std::free(name);
            context->pCodeName = context->codeName;
        }
    }
    return true;
}
