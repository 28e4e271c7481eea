// Forms of the push chosen when the code is decoded: the instruction alone decides what it reads, so the general
// push's decoding is skipped. Each form copies a plain number straight onto the stack and leaves everything else
// (an unset or counted value, a cell outside the slot array) to the general push, which reports what it must; an
// argument holding an object is copied here too.
#include "Files/Base/OwnerStack.h"
#include "Files/Code/VMInline.h"

VM_HANDLER(DoPushLocalSlot)
{
    return VM_PushLocalFast(frame, operand, &sp) ? sp : DoPush(word, sp, operand, frame);
}

VM_HANDLER(DoPushArgument)
{
    if (VM_PushArgumentFast(operand, &sp)) return sp;
    // An object (a method's this, a function passed on) is pushed as the general push copies it: a counted copy,
    // which passes the collector's write barrier.
    const uint32_t id = VM_Read<uint32_t>(operand) & 0x0FFFFFFF;
    if (id < static_cast<uint32_t>(CurrentArgCount))
    {
        RValue argument;
        VM_LoadValue(reinterpret_cast<const uint8_t*>(CurrentArgs + id), &argument);
        if (argument.kind == KIND_OBJECT)
        {
            // The counted copy of an object is its bytes: stored whole, not field by field, so that a later
            // whole-value load of it does not wait on several small stores.
            if (argument.pObj != nullptr) GC_WriteBarrier(VM_CurrentOwner(), argument.pObj);
            sp -= sizeof(RValue);
            VM_StoreValue(sp, &argument);
            return sp;
        }
    }
    return DoPush(word, sp, operand, frame);
}

VM_HANDLER(DoPushWord4)
{
    (void)word;
    (void)frame;
    sp -= 4;
    std::memcpy(sp, operand, 4);
    return sp;
}

VM_HANDLER(DoPushWord8)
{
    (void)word;
    (void)frame;
    sp -= 8;
    std::memcpy(sp, operand, 8);
    return sp;
}
