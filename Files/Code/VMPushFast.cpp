// Forms of the push chosen when the code is decoded: the instruction alone decides what it reads, so the general
// push's decoding is skipped. Each form copies a plain number straight onto the stack and leaves everything else
// (an unset or counted value, a cell outside the slot array) to the general push, which reports what it must; an
// argument holding an object is copied here too.
#include "Files/Code/VMInline.h"

VM_HANDLER(DoPushLocalSlot)
{
    return VM_PushLocalFast(frame, operand, &sp) ? sp : DoPush(word, sp, operand, frame);
}

VM_HANDLER(DoPushArgument)
{
    if (VM_PushArgumentFast(operand, &sp) || VM_PushArgumentObject(operand, &sp)) return sp;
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
