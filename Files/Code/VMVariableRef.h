// The variable reference of push and store instructions: target, variable id and array index.
#pragma once

#include "Files/Code/VMHandlers.h"

// The bad-reference tolerance, clear at start (debug_event "VMBadRefsIgnore" sets it, "VMBadRefsCrash" clears it):
// while set, a member read through a container that is undefined or unset gives undefined, and a member store or
// delete through a container that is no object stores nothing (a delete pushes real 0) instead of the error.
extern bool BadReferenceSwitch;

struct SVMVariableRef
{
    int32_t target = 0;
    int32_t id = -1;
    int32_t index = VM_NO_INDEX;
    uint32_t refWord = 0;
};

// Decodes the reference of the instruction, popping the index and the target the reference word asks for
// and the add-100000 bit). Returns the new stack pointer.
inline uint8_t* VM_DecodeVariableRef(uint32_t word, uint8_t* sp, const uint8_t* operand, SVMVariableRef* ref)
{
    if ((word & VM_OPERAND_BIT) == 0)
    {
        ref->target = static_cast<int16_t>(word & 0xFFFF);
        ref->id = -1;
        ref->index = VM_NO_INDEX;
        return sp;
    }
    const uint32_t w = VM_Read<uint32_t>(operand);
    ref->refWord = w;
    ref->id = static_cast<int32_t>(w & 0x0FFFFFFF);
    ref->index = VM_NO_INDEX;
    if ((w & 0x80000000u) == 0)
    {
        ref->index = VM_Read<int32_t>(sp);
        sp += 4;
    }
    const bool fromStack = (w & 0x20000000u) == 0;
    if (fromStack)
    {
        ref->target = VM_Read<int32_t>(sp);
        sp += 4;
    }
    else
    {
        ref->target = static_cast<int16_t>(word & 0xFFFF);
    }
    if ((w & 0x40000000u) != 0) ref->target = static_cast<int32_t>(static_cast<uint32_t>(ref->target) + 100000u);
    // The container targets take their containers from the stack, which only the instruction itself may ask for: a
    // computed target naming one addresses no instance.
    if (fromStack && (ref->target == -9 || ref->target == -10)) ref->target = -4;
    return sp;
}
