// With-blocks: the compiled-code iterator and the interpreter's with-frames on the VM stack.
#include "Files/Code/VMWith.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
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

uint8_t* Push8(uint8_t* sp, const void* p)
{
    return VM_PushItem(sp, reinterpret_cast<int64_t>(p));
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
        VM_Write(sp, reinterpret_cast<int64_t>(frame->other));
        VM_Write(sp + 8, reinterpret_cast<int64_t>(frame->self));
        sp = VM_PushItem(sp, int64_t{0});
        // After a refused value (when the error lets the code run on) the block is skipped with its frame in place,
        // as for a with over no instance, so its DoPopEnv finds the frame it expects.
        if (!object)
        {
            VM_JumpTo(frame, jump);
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
    // The with-frame: saved self where the target was, then saved other.
    sp += 4;
    sp = Push8(sp, frame->self);
    sp = Push8(sp, frame->other);
    TKObjectBase* oldSelf = frame->self;
    if (target == -4 || target < -7)
    {
        sp = VM_PushItem(sp, int64_t{0});
        VM_JumpTo(frame, jump);
        return sp;
    }
    if (target == -1 || target == -6)
    {
        frame->other = oldSelf;
        return VM_PushItem(sp, int64_t{0});
    }
    if (target == -2)
    {
        frame->self = frame->other;
        frame->other = oldSelf;
        return VM_PushItem(sp, int64_t{0});
    }
    TKObjectBase** found = nullptr;
    const int count = With_CollectInstances(target, &found);
    if (target == -3 || (target >= 0 && target < 100000)) frame->other = oldSelf;
    if (count == 0)
    {
        sp = VM_PushItem(sp, int64_t{0});
        VM_JumpTo(frame, jump);
        return sp;
    }
    frame->other = oldSelf;
    sp = VM_PushItem(sp, int64_t{0});
    if (count == 1)
    {
        frame->self = found[0];
    }
    else if (count == 2)
    {
        sp = Push8(sp, found[1]);
        frame->self = found[0];
    }
    else
    {
        // Three or more: visited from the last to the first through an array.
        sp += 8; // the array form has no iteration word
        TKObjectBase** array = MakeArray(found, count);
        sp = Push8(sp, array);
        sp = Push8(sp, array + count);
        sp = VM_PushItem(sp, kArrayMarker);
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
        sp += 24;
    }
    else if (top != 0)
    {
        if (!breakOut)
        {
            frame->self = reinterpret_cast<TKObjectBase*>(top);
            VM_Write(sp, int64_t{0});
            sp += 8;
            VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
            return sp;
        }
        sp += 16; // the pending instance and the iteration word
    }
    else
    {
        sp += 8;
    }
    frame->other = reinterpret_cast<TKObjectBase*>(VM_Read<int64_t>(sp));
    frame->self = reinterpret_cast<TKObjectBase*>(VM_Read<int64_t>(sp + 8));
    return sp + 16;
}
