// Comparison and branch instructions.
#include "Files/Base/RValueOperators.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMSignalPoll.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMOperands.h"

#include <cstring>

namespace
{
// An operand reduced to its comparison class: variables by their kind, references (pointers, arrays, objects) as
// the long of their payload, so that they compare by identity.
SVMOperand Reduce(uint8_t* item, int type, int side, SVMFrame* frame)
{
    SVMOperand c;
    if (type != VMT_VAR)
    {
        VM_ReadTypedItem(item, type, &c);
        return c;
    }
    RValue value;
    VM_LoadValue(item, &value);
    if (VM_ReadValueClass(&value, &c)) return c;
    switch (value.Kind())
    {
        case KIND_PTR:
        case KIND_ARRAY:
        case KIND_OBJECT:
            c.cls = VMC_LONG;
            c.l = value.v64;
            break;
        case KIND_UNDEFINED:
            c.cls = VMC_UNDEF;
            c.l = static_cast<int32_t>(value.v64 & 0xFFFFFFFF);
            break;
        default:
            VM_ErrorWithFrame(frame, side == 1 ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
            break;
    }
    return c;
}

// strcmp of two texts where a missing text equals an empty or missing one and is greater than a non-empty one.
int CompareTexts(CValueString* a, CValueString* b)
{
    const char* ta = a != nullptr ? a->m_pText : nullptr;
    const char* tb = b != nullptr ? b->m_pText : nullptr;
    const bool emptyA = ta == nullptr || *ta == '\0', emptyB = tb == nullptr || *tb == '\0';
    if (ta == nullptr) return emptyB ? 0 : 1;
    if (tb == nullptr) return emptyA ? 0 : -1;
    return std::strcmp(ta, tb);
}

// The difference of the pair, false when the pair has no entry.
bool Difference(const SVMOperand& a, const SVMOperand& b, double* d)
{
    const int x = a.cls, y = b.cls;
    auto real = [](const SVMOperand& c) { return c.cls == VMC_REAL ? c.r : static_cast<double>(c.l); };
    if ((x == VMC_REAL && (y == VMC_REAL || y == VMC_INT || y == VMC_LONG)) ||
        (y == VMC_REAL && (x == VMC_INT || x == VMC_LONG)))
    {
        *d = real(a) - real(b);
        return true;
    }
    if ((x == VMC_INT || x == VMC_BOOL) && (y == VMC_INT || y == VMC_BOOL))
    {
        *d = static_cast<int32_t>(static_cast<uint32_t>(a.l) - static_cast<uint32_t>(b.l));
        return true;
    }
    if ((x == VMC_INT || x == VMC_LONG) && (y == VMC_INT || y == VMC_LONG))
    {
        *d = static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a.l) - static_cast<uint64_t>(b.l)));
        return true;
    }
    if ((x == VMC_REAL && y == VMC_BOOL) || (x == VMC_BOOL && y == VMC_REAL))
    {
        const double diff = real(a) - real(b);
        *d = static_cast<int32_t>(diff); // truncated toward zero
        return true;
    }
    if ((x == VMC_BOOL && y == VMC_STRING) || (x == VMC_STRING && y == VMC_BOOL))
    {
        const int64_t av = x == VMC_STRING ? (a.s != nullptr) : a.l;
        const int64_t bv = y == VMC_STRING ? (b.s != nullptr) : b.l;
        *d = static_cast<int32_t>(av - bv);
        return true;
    }
    if (x == VMC_UNDEF && y == VMC_UNDEF)
    {
        *d = static_cast<int32_t>(static_cast<uint32_t>(a.l) - static_cast<uint32_t>(b.l));
        return true;
    }
    return false;
}

uint8_t* CompareSlow(uint32_t word, uint8_t* sp, SVMFrame* frame)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word);
    uint8_t* rightItem = sp;
    uint8_t* leftItem = sp + VM_StackItemSizeInline(t1);
    uint8_t* end = leftItem + VM_StackItemSizeInline(t2);
    const int comparison = VM_Variant(word);
    const SVMOperand right = Reduce(rightItem, t1, 1, frame);
    const SVMOperand left = Reduce(leftItem, t2, 2, frame);
    bool result;
    double d = 0.0;
    if (left.cls == VMC_STRING && right.cls == VMC_STRING)
        result = VM_Decide(comparison, static_cast<double>(CompareTexts(left.s, right.s)), 0.0);
    else if (Difference(left, right, &d))
        result = VM_Decide(comparison, d, g_MathEpsilon);
    else
        result = comparison == 4;
    // Popped strings and counted values are released.
    if (t1 == VMT_STRING && right.s != nullptr) right.s->Release();
    if (t2 == VMT_STRING && left.s != nullptr) left.s->Release();
    if (t1 == VMT_VAR) VM_ReleaseAt(rightItem);
    if (t2 == VMT_VAR) VM_ReleaseAt(leftItem);
    VM_Write(end - 4, static_cast<int32_t>(result ? 1 : 0));
    return end - 4;
}
} // namespace

VM_HANDLER(DoSet)
{
    (void)operand;
    if (VM_Variant(word) >= 7) return VM_ScriptCompare(word, sp);
    if (VM_CompareFast(word, &sp, g_MathEpsilon)) return sp;
    return CompareSlow(word, sp, frame);
}

// A taken branch counts towards the next look for a termination signal (an endless loop takes branches, and nothing
// else); a frame that stops stands at the branch, its operand taken.
VM_HANDLER(DoBranch)
{
    (void)sp;
    (void)operand;
    if (!VM_StopIfSignalled(frame)) VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp;
}

VM_HANDLER(DoBranchTrue)
{
    (void)operand;
    if (VM_Read<int32_t>(sp) != 0 && !VM_StopIfSignalled(frame))
        VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp + 4;
}

VM_HANDLER(DoBranchFalse)
{
    (void)operand;
    if (VM_Read<int32_t>(sp) == 0 && !VM_StopIfSignalled(frame))
        VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp + 4;
}
