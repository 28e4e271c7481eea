#include "Files/Code/VMUnwind.h"

#include "Files/Code/VMFrame.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMOperands.h"
#include "Files/Code/VMVerify.h"
#include "Files/Code/VMWith.h"

#include <cstring>
#include <vector>

int32_t VM_LevelInstruction(const SVMFrame* frame)
{
    if (frame->buffer == nullptr || frame->buffer->m_pPcs == nullptr || frame->nextIndex <= 0) return -1;
    return frame->buffer->m_pPcs[frame->nextIndex - 1];
}

namespace
{
// The verifier's typing of a level's items before an instruction, as VM_ReleaseLevelItems asks for it. The levels a
// stopped frame abandons are often one script many times over (deep recursion), so the last answer is kept.
struct SLevelItems
{
    const uint8_t* code = nullptr;
    int32_t codeSize = 0;
    int32_t entry = 0;
    int32_t at = -1;
    bool withoutOperands = false;
    int32_t bytes = -1;
    bool ok = false;
    std::vector<uint8_t> items;
};

bool ItemsOf(const SVMFrame* frame, int32_t at, bool withoutOperands, int32_t bytes, SLevelItems* cache)
{
    if (cache->code == frame->code && cache->codeSize == frame->codeSize && cache->entry == frame->entry &&
        cache->at == at && cache->withoutOperands == withoutOperands && cache->bytes == bytes)
        return cache->ok;
    cache->code = frame->code;
    cache->codeSize = frame->codeSize;
    cache->entry = frame->entry;
    cache->at = at;
    cache->withoutOperands = withoutOperands;
    cache->bytes = bytes;
    cache->items.clear();
    CVMVerifier verifier(true);
    cache->ok = verifier.ItemsAt(frame->code, frame->codeSize, frame->entry & ~1, frame->entry & 1, at, withoutOperands,
                                 bytes, &cache->items);
    return cache->ok;
}

int32_t ReleaseLevelItems(SVMFrame* frame, int32_t at, bool withoutOperands, int32_t bytes, int keepTop,
                          SLevelItems* cache)
{
    if (at < 0 || frame->code == nullptr || frame->callRecord == nullptr) return -1;
    if (!ItemsOf(frame, at, withoutOperands, bytes, cache)) return -1;
    const std::vector<uint8_t>& items = cache->items;
    int32_t held = 0;
    for (uint8_t item : items)
        held += VM_VerifyItemBytes(item);
    uint8_t* const base = reinterpret_cast<uint8_t*>(frame->callRecord);
    if (base - frame->stackBlock < held) return -1;
    const size_t count = items.size() > static_cast<size_t>(keepTop) ? items.size() - static_cast<size_t>(keepTop) : 0;
    uint8_t* place = base;
    bool restored = false;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t item = items[i];
        place -= VM_VerifyItemBytes(item);
        if (item == VM_ITEM_WITH_FRAME)
        {
            VM_WithFrameRelease(place);
            // The outermost block's saved instances are the level's own.
            if (!restored) VM_WithFrameEnd(place, &frame->self, &frame->other);
            restored = true;
        }
        else
        {
            VM_ReleaseItem(place, item);
            if (item == VMT_STRING) VM_Write(place, int64_t{0});
        }
    }
    return held;
}
} // namespace

int32_t VM_ReleaseLevelItems(SVMFrame* frame, int32_t at, bool withoutOperands, int32_t bytes, int keepTop)
{
    SLevelItems cache;
    return ReleaseLevelItems(frame, at, withoutOperands, bytes, keepTop, &cache);
}

namespace
{
bool IsCall(const SVMFrame* frame, int32_t at)
{
    uint32_t word;
    std::memcpy(&word, frame->code + at, 4);
    return word < VM_BREAK_WORD_MIN && VM_Op(word) == VMOP_CALL;
}
} // namespace

void VM_ReleaseAbandonedLevels(SVMFrame* frame, uint8_t* sp, RValue* result)
{
    int32_t at =
        frame->stopped && frame->stoppedDepth == frame->callDepth ? frame->stoppedAt : VM_LevelInstruction(frame);
    SLevelItems cache;
    for (;;)
    {
        const int32_t held = ReleaseLevelItems(frame, at, true, -1, 0, &cache);
        // A call that ran to its end in the level where the frame stopped (or that the exception left) put its result
        // above the items: it is the run's result, as the value on top is at any end.
        if (sp != nullptr && held >= 0 && IsCall(frame, at) &&
            reinterpret_cast<uint8_t*>(frame->callRecord) - sp == held + static_cast<int32_t>(sizeof(RValue)))
        {
            if (result != nullptr && frame->callDepth <= 0)
                std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
            else
                VM_ReleaseAt(sp);
        }
        sp = nullptr;
        if (frame->callDepth <= 0) return;
        VM_ReturnFromScript(frame);
        // The caller waits in its call, whose arguments the return released.
        at = VM_LevelInstruction(frame);
    }
}
