// The instruction forms the dispatch loop runs in place (chosen once per instruction when the code is decoded), and
// their fast paths, shared with the handlers of the same forms. A fast path answers false when the instruction needs
// the general handler: an unset or counted value, a cell outside the slot array.
#pragma once

#include "Files/Base/ObjectBase.h"
#include "Files/Code/VMHandlers.h"

enum EVMInlineOp : uint8_t
{
    VMI_HANDLER = 0,   // call the instruction's handler
    VMI_PUSH_LOCAL,    // push.v of a whole local named by the instruction
    VMI_PUSH_ARGUMENT, // push.v of an argument of the running script
    VMI_PUSH4,         // push of a 4-byte constant
    VMI_PUSH8,         // push of an 8-byte constant
    VMI_POP_LOCAL,     // pop.v.v into a whole local named by the instruction
    VMI_BRANCH,
    VMI_BRANCH_TRUE,
    VMI_BRANCH_FALSE,
};

inline bool VM_IsPlainNumber(uint32_t kindWord)
{
    const uint32_t kind = kindWord & KIND_MASK;
    return kind == KIND_REAL || kind == KIND_INT64 || kind == KIND_BOOL;
}

// The slot-array cell of the local named by a push or store operand, or null.
inline RValue* VM_LocalSlotCell(const SVMFrame* frame, const uint8_t* operand)
{
    const TKObjectBase* locals = frame->locals;
    if (locals == nullptr || locals->m_slots == nullptr) return nullptr;
    const uint32_t slot = (VM_Read<uint32_t>(operand) & 0x0FFFFFFF) - 100000u;
    return slot < locals->m_slotCount ? &locals->m_slots[slot] : nullptr;
}

inline bool VM_PushLocalFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    const RValue* cell = VM_LocalSlotCell(frame, operand);
    if (cell == nullptr || !VM_IsPlainNumber(cell->kind)) return false;
    *sp -= sizeof(RValue);
    VM_CopyCellWords(*sp, cell);
    return true;
}

inline bool VM_PushArgumentFast(const uint8_t* operand, uint8_t** sp)
{
    const uint32_t id = VM_Read<uint32_t>(operand) & 0x0FFFFFFF;
    if (id >= static_cast<uint32_t>(CurrentArgCount) || !VM_IsPlainNumber(CurrentArgs[id].kind)) return false;
    *sp -= sizeof(RValue);
    VM_CopyCellWords(*sp, CurrentArgs + id);
    return true;
}

// A plain number stored whole over a local's cell that holds nothing counted is a copy of the bytes.
inline bool VM_PopLocalFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    if (!VM_IsPlainNumber(VM_KindAt(*sp))) return false;
    RValue* cell = VM_LocalSlotCell(frame, operand);
    if (cell == nullptr || RValue_IsCountedKind(cell->kind)) return false;
    VM_CopyCellWords(cell, *sp);
    *sp += sizeof(RValue);
    return true;
}
