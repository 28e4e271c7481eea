// The instruction forms the dispatch loop runs in place (chosen once per instruction when the code is decoded), and
// their fast paths, shared with the handlers of the same forms. A fast path answers false when the instruction needs
// the general handler: an unset or counted value, a cell outside the slot array.
#pragma once

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Variable/VariableCell.h"

#include <cmath>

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
    VMI_ADD, // the game language's arithmetic (variant 0)
    VMI_SUB,
    VMI_MUL,
    VMI_COMPARE,            // the game language's comparisons (variants 1 to 6)
    VMI_CONV_TO_INT,        // conv.v.i of the game language
    VMI_PUSH_LOCAL_ELEMENT, // push.v of an element of an array a local holds, the index on the stack
    VMI_POP_LOCAL_ELEMENT,  // pop.v.v into an element of an array a local holds, the index on the stack
    VMI_PUSH_SELF,          // push.v of a whole variable of self named by the instruction
    VMI_POP_SELF,           // pop.v.v into a whole variable of self named by the instruction
    VMI_END,                // the end of the code (the entry after the last instruction)
    // A push of a 4-byte int constant followed by an instruction that takes it with the variable below (int on top
    // of a variable): the pair runs as one when the variable holds a real, else the push runs alone.
    VMI_PUSH4_ADD,
    VMI_PUSH4_SUB,
    VMI_PUSH4_COMPARE,
    // The same compare pair followed by a branch if false, which takes the truth: the three run as one when the
    // variable holds a real.
    VMI_PUSH4_COMPARE_BF,
    VMI_PUSH_MEMBER, // push.v of a member named by the instruction of the object on top of the stack
    // A push of a whole local or of an argument followed by one of the int constant groups above: the local or
    // argument minus or plus the constant pushed as one real, or compared with it and the branch taken, when it holds
    // a real; otherwise the push runs alone.
    VMI_LOCAL_ADD,
    VMI_LOCAL_SUB,
    VMI_LOCAL_COMPARE_BF,
    VMI_ARGUMENT_ADD,
    VMI_ARGUMENT_SUB,
    VMI_ARGUMENT_COMPARE_BF,
    // The same for a whole variable of self followed by the constant added or taken.
    VMI_SELF_ADD,
    VMI_SELF_SUB,
    VMI_POP_MEMBER, // pop.v.v into a member named by the instruction of the object on top of the stack
    VMI_EXIT,       // exit: at the run's own level it ends the code in place; in a called script the handler returns
    // A push of a whole local followed by conv.v.i: the local's real pushed as the int the conversion gives, else the
    // push runs alone.
    VMI_LOCAL_TO_INT,
    // ret.v: from a called script whose level holds nothing but the value, the return runs in place; every other
    // return goes to the handler.
    VMI_RET_VALUE,
    // Two whole locals pushed, added, taken or multiplied (both variables) and the result stored into a whole local:
    // the four run as one when both hold reals and the store's local holds nothing counted, else the push runs alone.
    VMI_LOCALS_ADD,
    VMI_LOCALS_SUB,
    VMI_LOCALS_MUL,
    // A comparison followed by a branch if false: the two run as one when the comparison runs in place.
    VMI_COMPARE_BF,
    // A whole local holding a real pushed and converted to an int (VMI_LOCAL_TO_INT), then taken as the index of a
    // push of an element of a local's array, or of a store into one: the three run as one when the element runs in
    // place, else the conversion runs as its own group.
    VMI_LOCAL_INDEX_PUSH,
    VMI_LOCAL_INDEX_POP,
    // A call of a script (call.i of a script index) and of a function value (callv): entered in place when the call
    // needs none of the general handler's work (see VM_EntersAtOnce), else by the handler.
    VMI_CALL_SCRIPT,
    VMI_CALL_VALUE,
    VMI_LAST_FORM = VMI_CALL_VALUE,
};

// The length of an instruction run in place by the form: the decoder marks no instruction of another length with it,
// so the dispatch loop steps over it without reading the decoded positions.
inline int VM_InlineOpSize(uint8_t form)
{
    switch (form)
    {
        case VMI_PUSH8:
            return 12;
        case VMI_PUSH4_ADD:
        case VMI_PUSH4_SUB:
        case VMI_PUSH4_COMPARE:
        case VMI_PUSH4_COMPARE_BF:
        case VMI_PUSH_MEMBER:
        case VMI_LOCAL_ADD:
        case VMI_LOCAL_SUB:
        case VMI_LOCAL_COMPARE_BF:
        case VMI_ARGUMENT_ADD:
        case VMI_ARGUMENT_SUB:
        case VMI_ARGUMENT_COMPARE_BF:
        case VMI_SELF_ADD:
        case VMI_SELF_SUB:
        case VMI_POP_MEMBER:
        case VMI_LOCAL_TO_INT:
        case VMI_LOCALS_ADD:
        case VMI_LOCALS_SUB:
        case VMI_LOCALS_MUL:
        case VMI_LOCAL_INDEX_PUSH:
        case VMI_LOCAL_INDEX_POP:
        case VMI_CALL_SCRIPT:
        case VMI_PUSH_LOCAL:
        case VMI_PUSH_ARGUMENT:
        case VMI_PUSH4:
        case VMI_POP_LOCAL:
        case VMI_PUSH_LOCAL_ELEMENT:
        case VMI_POP_LOCAL_ELEMENT:
        case VMI_PUSH_SELF:
        case VMI_POP_SELF:
            return 8;
        default:
            return 4;
    }
}

// Real, 64-bit int or bool, by one test of the kind against a mask of the three.
inline bool VM_IsPlainNumber(uint32_t kindWord)
{
    constexpr uint32_t kPlain = (1u << KIND_REAL) | (1u << KIND_INT64) | (1u << KIND_BOOL);
    const uint32_t kind = kindWord & KIND_MASK;
    return kind < 32 && ((kPlain >> kind) & 1u) != 0;
}

// The locals slot named by a push or store operand (any value past the slot count when it names none).
inline uint32_t VM_LocalSlotOf(const uint8_t* operand)
{
    return (VM_Read<uint32_t>(operand) & 0x0FFFFFFF) - 100000u;
}

// The slot-array cell of the local named by a push or store operand, or null.
inline RValue* VM_LocalSlotCell(const SVMFrame* frame, const uint8_t* operand)
{
    const TKObjectBase* locals = frame->locals;
    if (locals == nullptr || locals->m_slots == nullptr) return nullptr;
    const uint32_t slot = VM_LocalSlotOf(operand);
    return slot < locals->m_slotCount ? &locals->m_slots[slot] : nullptr;
}

// A cell holding an object is pushed as its counted copy: its bytes, after the collector's write barrier. Stored whole,
// not field by field, so that a later whole-value load of it does not wait on several small stores. False for a cell
// holding anything else.
inline bool VM_PushObjectCell(const RValue* cell, uint8_t** sp)
{
    if (cell->kind != KIND_OBJECT) return false;
    RValue copy;
    VM_LoadValue(reinterpret_cast<const uint8_t*>(cell), &copy);
    if (copy.pObj != nullptr) VM_ObjectCopied(copy.pObj);
    *sp -= sizeof(RValue);
    VM_StoreValue(*sp, &copy);
    return true;
}

// A whole local holding a plain number or an object is copied onto the stack.
inline bool VM_PushLocalFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    const RValue* cell = VM_LocalSlotCell(frame, operand);
    if (cell == nullptr) return false;
    if (!VM_IsPlainNumber(cell->kind)) return VM_PushObjectCell(cell, sp);
    *sp -= sizeof(RValue);
    VM_CopyCellWords(*sp, cell);
    return true;
}

// The argument cell named by a push operand when it holds a real, else null.
inline const RValue* VM_RealArgument(const uint8_t* operand)
{
    const uint32_t id = VM_Read<uint32_t>(operand) & 0x0FFFFFFF;
    return id < static_cast<uint32_t>(CurrentArgCount) && CurrentArgs[id].kind == KIND_REAL ? CurrentArgs + id
                                                                                            : nullptr;
}

inline bool VM_PushArgumentFast(const uint8_t* operand, uint8_t** sp)
{
    const uint32_t id = VM_Read<uint32_t>(operand) & 0x0FFFFFFF;
    if (id >= static_cast<uint32_t>(CurrentArgCount) || !VM_IsPlainNumber(CurrentArgs[id].kind)) return false;
    *sp -= sizeof(RValue);
    VM_CopyCellWords(*sp, CurrentArgs + id);
    return true;
}

// An argument holding an object is pushed as its counted copy (see VM_PushObjectCell).
inline bool VM_PushArgumentObject(const uint8_t* operand, uint8_t** sp)
{
    const uint32_t id = VM_Read<uint32_t>(operand) & 0x0FFFFFFF;
    return id < static_cast<uint32_t>(CurrentArgCount) && VM_PushObjectCell(CurrentArgs + id, sp);
}

// The object's own cell of a member slot, without creating one; null when it has none.
inline RValue* VM_OwnMember(TKObjectBase* object, int slot)
{
    if (slot < 0) return nullptr;
    if (object->m_slots != nullptr && object->m_objectKind != OBJECT_KIND_INSTANCE)
        return static_cast<uint32_t>(slot) < object->m_slotCapacity ? &object->m_slots[slot] : nullptr;
    return object->FindOwnVar(slot);
}

// The object's own cell of a member slot as VM_OwnMember finds it, for a member site of decoded code: an object
// whose members all live in its variable map answers from the site's cache while the map keeps the layout the cell
// was found in, and a cell found in such a map is remembered for the next time.
inline RValue* VM_CachedOwnMember(TKObjectBase* object, int slot, SVMMemberCache* cache)
{
    CVariableMap* vars = object->m_pVars;
    if (object->m_slots != nullptr || vars == nullptr || slot < 0) return VM_OwnMember(object, slot);
    if (vars->Layout() == cache->layout) return cache->cell;
    RValue** found = vars->Find(slot);
    if (found == nullptr) return VM_OwnMember(object, slot);
    cache->layout = vars->Layout();
    cache->cell = *found;
    return *found;
}

// A member read through the object on top of the stack (which needs no release) replaces it when the object's own
// cell holds a plain number or an object other than an accessor; false for any other read. With a site cache the
// cell is looked for through it.
inline bool VM_PushMemberFast(int slot, uint8_t* sp, SVMMemberCache* cache = nullptr)
{
    if (VM_KindAt(sp) != KIND_OBJECT) return false;
    TKObjectBase* object = VM_Read<TKObjectBase*>(sp);
    const RValue* cell = object == nullptr  ? nullptr
                         : cache != nullptr ? VM_CachedOwnMember(object, slot, cache)
                                            : VM_OwnMember(object, slot);
    if (cell == nullptr) return false;
    if (VM_IsPlainNumber(cell->kind))
    {
        VM_CopyCellWords(sp, cell);
        return true;
    }
    if (cell->Kind() != KIND_OBJECT || cell->pObj == nullptr || cell->pObj->m_objectKind == OBJECT_KIND_ACCESSOR)
        return false;
    VM_ObjectCopied(cell->pObj);
    VM_StoreValue(sp, cell);
    return true;
}

// A plain number stored whole into a member of the object on top of the stack (the value below it) where the store
// would find the object's own cell set, holding nothing counted and no accessor, and may write it: the number's bytes
// replace the cell's, which keeps its property flags when the object is a runtime one (it has a define hook), as the
// general store does. False for any other store.
inline bool VM_PopMemberFast(int slot, uint8_t** spInOut, SVMMemberCache* cache = nullptr)
{
    uint8_t* const sp = *spInOut;
    if (VM_KindAt(sp) != KIND_OBJECT || !VM_IsPlainNumber(VM_KindAt(sp + sizeof(RValue))) || slot < 0) return false;
    TKObjectBase* object = VM_Read<TKObjectBase*>(sp);
    if (object == nullptr) return false;
    RValue* cell;
    if (object->m_slots != nullptr && static_cast<uint32_t>(slot) < object->m_slotCapacity)
        cell = &object->m_slots[slot];
    else if (cache != nullptr && object->m_slots == nullptr && object->m_pVars != nullptr &&
             object->m_pVars->Layout() == cache->layout)
        cell = cache->cell;
    else if (RValue** found = object->m_pVars != nullptr ? object->m_pVars->Find(slot) : nullptr)
    {
        cell = *found;
        if (cache != nullptr && object->m_slots == nullptr)
        {
            cache->layout = object->m_pVars->Layout();
            cache->cell = cell;
        }
    }
    else
        return false;
    const uint32_t kind = cell->Kind();
    if (kind == KIND_UNSET || RValue_IsCountedKind(kind)) return false;
    if (kind == KIND_OBJECT && cell->pObj != nullptr && cell->pObj->m_objectKind == OBJECT_KIND_ACCESSOR) return false;
    const uint8_t* value = sp + sizeof(RValue);
    if (object->m_defineOwnProperty == nullptr)
        VM_CopyCellWords(cell, value);
    else
    {
        if ((cell->flags & RVALUE_FLAG_WRITABLE) == 0) return false;
        cell->v64 = VM_Read<int64_t>(value);
        cell->kind = VM_KindAt(value);
    }
    *spInOut = sp + 2 * sizeof(RValue);
    return true;
}

// The arguments slot of locals that hold nothing counted there (a new call's) set without an arguments object: there
// is nothing to release and no reference for the write barrier. False when the general store must run.
inline bool VM_StoreNoArgumentsObject(TKObjectBase* locals, TKObjectBase* argumentsObject)
{
    if (argumentsObject != nullptr || locals->m_slots == nullptr || locals->m_slotCount == 0 ||
        RValue_IsCountedKind(locals->m_slots[0].kind))
        return false;
    locals->m_slots[0].pObj = nullptr;
    locals->m_slots[0].flags = 5;
    locals->m_slots[0].kind = KIND_OBJECT;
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

// The element at index of the array a local's cell holds, when it is a plain number inside the array and the array
// has an owner already (a first read makes the local its owner); else null.
inline const RValue* VM_PlainElement(const RValue* cell, int32_t index)
{
    if (cell->Kind() != KIND_ARRAY || cell->pArray == nullptr) return nullptr;
    const CValueArray* array = cell->pArray;
    if (array->m_pOwner == nullptr || index < 0) return nullptr;
    int row, column;
    Array_SplitIndex(index, &row, &column);
    if (row >= array->m_RowCount || column >= array->m_pRows[row].m_Length) return nullptr;
    const RValue* element = &array->m_pRows[row].m_pCells[column];
    return VM_IsPlainNumber(element->kind) ? element : nullptr;
}

// An element of an array a local holds, read by the index item on top, replaces the index when VM_PlainElement finds
// it.
inline bool VM_PushLocalElementFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    const RValue* cell = VM_LocalSlotCell(frame, operand);
    const RValue* element = cell != nullptr ? VM_PlainElement(cell, VM_Read<int32_t>(*sp)) : nullptr;
    if (element == nullptr) return false;
    *sp -= sizeof(RValue) - 4;
    VM_CopyCellWords(*sp, element);
    return true;
}

// A plain number stored into an element of an array a local holds, by the index item on top, where the array can
// take it in place (see Array_SetPlainFast).
inline bool VM_PopLocalElementFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    uint8_t* value = *sp + 4;
    if (!VM_IsPlainNumber(VM_KindAt(value))) return false;
    const TKObjectBase* locals = frame->locals;
    if (locals == nullptr || locals->m_slots == nullptr) return false;
    const uint32_t slot = (VM_Read<uint32_t>(operand) & 0x0FFFFFFF) - 100000u;
    if (slot >= locals->m_slotCount || !Array_SetPlainFast(&locals->m_slots[slot], value, VM_Read<int32_t>(*sp)))
        return false;
    *sp = value + sizeof(RValue);
    return true;
}

// The cell of self's variable named by a push or store operand (made when self has none yet, as any read or write
// of it makes it), or null.
inline RValue* VM_SelfCell(const SVMFrame* frame, const uint8_t* operand)
{
    return Variable_CellOf(frame->self, static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF));
}

inline bool VM_PushSelfFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    const RValue* cell = VM_SelfCell(frame, operand);
    if (cell == nullptr || !VM_IsPlainNumber(cell->kind)) return false;
    *sp -= sizeof(RValue);
    VM_CopyCellWords(*sp, cell);
    return true;
}

// A plain number stored whole over a variable of self that holds nothing counted is a copy of the bytes.
inline bool VM_PopSelfFast(const SVMFrame* frame, const uint8_t* operand, uint8_t** sp)
{
    if (!VM_IsPlainNumber(VM_KindAt(*sp))) return false;
    RValue* cell = VM_SelfCell(frame, operand);
    if (cell == nullptr || RValue_IsCountedKind(cell->kind)) return false;
    VM_CopyCellWords(cell, *sp);
    *sp += sizeof(RValue);
    return true;
}

// Real arithmetic in place on the operand forms met most (two reals, two variables holding reals, an int on top of a
// variable holding a real); false for any other form, which the handler works out. A variable result is stored as a
// whole real cell (its kind was checked to be exactly real).
template <typename TOp> inline bool VM_RealArithFast(uint32_t word, uint8_t** spInOut, TOp op)
{
    uint8_t* sp = *spInOut;
    switch (word & 0xFF0000)
    {
        case 0x000000: // real with real
            VM_Write(sp + 8, static_cast<double>(op(VM_Read<double>(sp + 8), VM_Read<double>(sp))));
            *spInOut = sp + 8;
            return true;
        case 0x550000: // variable with variable
            if (VM_KindAt(sp) != KIND_REAL || VM_KindAt(sp + 16) != KIND_REAL) return false;
            VM_StoreRealCell(sp + 16, static_cast<double>(op(VM_Read<double>(sp + 16), VM_Read<double>(sp))));
            *spInOut = sp + 16;
            return true;
        case 0x520000: // int on top of a variable
            if (VM_KindAt(sp + 4) != KIND_REAL) return false;
            VM_StoreRealCell(sp + 4, static_cast<double>(op(VM_Read<double>(sp + 4), VM_Read<int32_t>(sp))));
            *spInOut = sp + 4;
            return true;
        default:
            return false;
    }
}

// Whether the difference d of the operands meets comparison 1 to 6 (less, less or equal, equal, not equal, greater or
// equal, greater) within the tolerance e.
inline bool VM_Decide(int comparison, double d, double e)
{
    switch (comparison)
    {
        case 1:
            return d < -e;
        case 2:
            return d <= e;
        case 3:
            return d >= -e && d <= e;
        case 4:
            return d > e || d < -e;
        case 5:
            return d >= -e;
        case 6:
            return d > e;
        default:
            return false;
    }
}

// A comparison in place on the operand forms met most (two ints, two reals, an int on top of a variable holding a
// real, two variables holding reals), giving a 4-byte truth item; false for any other form.
inline bool VM_CompareFast(uint32_t word, uint8_t** spInOut, double epsilon)
{
    uint8_t* sp = *spInOut;
    const int comparison = VM_Variant(word);
    int32_t truth;
    switch (word & 0xFF0000)
    {
        case 0x220000: // int with int
        {
            const int32_t b = VM_Read<int32_t>(sp), a = VM_Read<int32_t>(sp + 4);
            truth = VM_Decide(comparison, static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)),
                              epsilon);
            sp += 4;
            break;
        }
        case 0x000000: // real with real
            truth = VM_Decide(comparison, VM_Read<double>(sp + 8) - VM_Read<double>(sp), epsilon);
            sp += 12;
            break;
        case 0x520000: // int on top of a variable
            if (VM_KindAt(sp + 4) != KIND_REAL) return false;
            truth = VM_Decide(comparison, VM_Read<double>(sp + 4) - VM_Read<int32_t>(sp), epsilon);
            sp += 16;
            break;
        case 0x550000: // variable with variable
            if (VM_KindAt(sp) != KIND_REAL || VM_KindAt(sp + 16) != KIND_REAL) return false;
            truth = VM_Decide(comparison, VM_Read<double>(sp + 16) - VM_Read<double>(sp), epsilon);
            sp += 28;
            break;
        default:
            return false;
    }
    VM_Write(sp, truth);
    *spInOut = sp;
    return true;
}

// conv.v.i of a variable holding a real or a bool: the low 32 bits of its 64-bit truncation; false for any other
// value.
// The int item conv.v.i makes of a real (or a bool's number): the low 32 bits of Real_ToInt64's answer, which in
// the 64-bit range is the plain truncation, made here without the call.
inline int32_t VM_RealToIntItem(double value)
{
    // One test of the magnitude: a NaN fails it too.
    const int64_t whole = std::fabs(value) < 9223372036854775808.0 ? static_cast<int64_t>(value) : Real_ToInt64(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

inline bool VM_ConvToIntFast(uint8_t** spInOut)
{
    uint8_t* sp = *spInOut;
    const uint32_t kind = VM_KindAt(sp) & KIND_MASK;
    if (kind != KIND_REAL && kind != KIND_BOOL) return false;
    VM_Write(sp + 12, VM_RealToIntItem(VM_Read<double>(sp)));
    *spInOut = sp + 12;
    return true;
}
