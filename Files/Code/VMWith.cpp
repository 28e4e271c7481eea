// With-blocks: the compiled-code iterator and the interpreter's with-frames on the VM stack.
#include "Files/Code/VMWith.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMVerify.h"
#include "Files/Code/WithCollect.h"
#include "Files/Support/MemoryManager.h"

namespace
{
constexpr int64_t kArrayMarker = -1;

// The visiting array: the end marker, then all but the last of the collected instances in collection order.
TKObjectBase** MakeArray(TKObjectBase** found, int count)
{
    auto** array = static_cast<TKObjectBase**>(TK_ALLOC(sizeof(TKObjectBase*) * static_cast<size_t>(count)));
    array[0] = nullptr;
    for (int i = 0; i + 1 < count; ++i)
        array[i + 1] = found[i];
    return array;
}

// A with-frame: the visit state (word 0: -1 for the array form, else the instance still to visit or 0; words 1 and
// 2: the array form's cursor and array), then the saved other and self. Its size is fixed, so that the items below it
// are found from the bottom of their level. Laid with the state empty, ending at end; returns its top.
uint8_t* PushFrame(uint8_t* end, TKObjectBase* self, TKObjectBase* other)
{
    uint8_t* at = end - VM_WITH_FRAME_BYTES;
    VM_Write(at, int64_t{0});
    VM_Write(at + 8, int64_t{0});
    VM_Write(at + 16, int64_t{0});
    VM_Write(at + 24, reinterpret_cast<int64_t>(other));
    VM_Write(at + 32, reinterpret_cast<int64_t>(self));
    return at;
}
} // namespace

int VM_WithBegin(SWithIterator* it, TKObjectBase** self, TKObjectBase** other, int target)
{
    it->savedSelf = *self;
    it->savedOther = *other;
    it->instances = nullptr;
    it->cursor = nullptr;
    if (target == -4 || target == -5 || target == -7) return -1;
    if (target == -1 || target == -6 || target == -2)
    {
        it->instances = static_cast<TKObjectBase**>(TK_ALLOC(sizeof(TKObjectBase*)));
        it->instances[0] = nullptr;
        it->cursor = it->instances + 1;
        if (target == -2) *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    }
    if (target < -7) return 0;
    TKObjectBase** found = nullptr;
    const int count = With_CollectInstances(target, &found);
    if (count == 0) return 0;
    it->instances = MakeArray(found, count);
    it->cursor = it->instances + count;
    *self = found[count - 1];
    *other = it->savedSelf;
    TK_FREE(found);
    return count;
}

bool VM_WithNext(SWithIterator* it, TKObjectBase** self)
{
    if (it->instances == nullptr) return false;
    --it->cursor;
    if (it->cursor < it->instances || *it->cursor == nullptr) return false;
    *self = *it->cursor;
    return true;
}

void VM_WithEnd(SWithIterator* it, TKObjectBase** self, TKObjectBase** other)
{
    if (it->instances != nullptr)
    {
        TK_FREE(it->instances);
        it->instances = nullptr;
    }
    *self = it->savedSelf;
    *other = it->savedOther;
}

VM_HANDLER(DoPushEnv)
{
    (void)operand;
    const int32_t jump = frame->pc - 4 + VM_BranchOffset(word);
    if ((word & 0x800000u) != 0)
    {
        RValue value;
        VM_LoadValue(sp, &value);
        const bool object = value.Kind() == KIND_OBJECT;
        if (!object)
        {
            VM_ErrorWithFrame(frame, "FOo");
            RValue_Release(&value);
        }
        sp = PushFrame(sp + 16, frame->self, frame->other);
        // After a refused value (when the error lets the code run on) the block is skipped with its frame in place,
        // as for a with over no instance, so its DoPopEnv finds the frame it expects.
        if (!object)
        {
            if (!frame->stopped) VM_JumpTo(frame, jump);
            return sp;
        }
        frame->other = frame->self;
        frame->self = value.pObj;
        return sp;
    }
    int32_t target = VM_Read<int32_t>(sp);
    if (target == -7 || target == -5)
    {
        VM_ErrorWithFrame(frame,
                          target == -7 ? "Cannot use local in with statement" : "Cannot use global in with statement");
        target = -4; // the block is skipped with its frame in place
    }
    TKObjectBase* oldSelf = frame->self;
    sp = PushFrame(sp + 4, frame->self, frame->other);
    if (target == -4 || target < -7)
    {
        if (!frame->stopped) VM_JumpTo(frame, jump);
        return sp;
    }
    if (target == -1 || target == -6)
    {
        frame->other = oldSelf;
        return sp;
    }
    if (target == -2)
    {
        frame->self = frame->other;
        frame->other = oldSelf;
        return sp;
    }
    TKObjectBase** found = nullptr;
    const int count = With_CollectInstances(target, &found);
    if (target == -3 || (target >= 0 && target < 100000)) frame->other = oldSelf;
    if (count == 0)
    {
        VM_JumpTo(frame, jump);
        return sp;
    }
    frame->other = oldSelf;
    if (count == 1)
    {
        frame->self = found[0];
    }
    else if (count == 2)
    {
        VM_Write(sp, reinterpret_cast<int64_t>(found[1]));
        frame->self = found[0];
    }
    else
    {
        // Three or more: visited from the last to the first through an array.
        TKObjectBase** array = MakeArray(found, count);
        VM_Write(sp, kArrayMarker);
        VM_Write(sp + 8, reinterpret_cast<int64_t>(array + count));
        VM_Write(sp + 16, reinterpret_cast<int64_t>(array));
        frame->self = found[count - 1];
    }
    TK_FREE(found);
    return sp;
}

VM_HANDLER(DoPopEnv)
{
    (void)operand;
    const bool breakOut = ((word >> 16) & 0xFF) == 0xF0;
    const int64_t top = VM_Read<int64_t>(sp);
    if (top == kArrayMarker)
    {
        auto** cursor = reinterpret_cast<TKObjectBase**>(VM_Read<int64_t>(sp + 8));
        auto** array = reinterpret_cast<TKObjectBase**>(VM_Read<int64_t>(sp + 16));
        if (!breakOut)
        {
            --cursor;
            if (*cursor != nullptr)
            {
                VM_Write(sp + 8, reinterpret_cast<int64_t>(cursor));
                frame->self = *cursor;
                VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
                return sp;
            }
        }
        TK_FREE(array);
    }
    else if (top != 0 && !breakOut)
    {
        frame->self = reinterpret_cast<TKObjectBase*>(top);
        VM_Write(sp, int64_t{0});
        VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
        return sp;
    }
    VM_WithFrameEnd(sp, &frame->self, &frame->other);
    return sp + VM_WITH_FRAME_BYTES;
}

void VM_WithFrameEnd(uint8_t* at, TKObjectBase** self, TKObjectBase** other)
{
    *other = reinterpret_cast<TKObjectBase*>(VM_Read<int64_t>(at + 24));
    *self = reinterpret_cast<TKObjectBase*>(VM_Read<int64_t>(at + 32));
}

void VM_WithFrameRelease(uint8_t* at)
{
    if (VM_Read<int64_t>(at) != kArrayMarker) return;
    TK_FREE(reinterpret_cast<TKObjectBase**>(VM_Read<int64_t>(at + 16)));
    VM_Write(at, int64_t{0});
}
