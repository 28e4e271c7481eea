// Comparison and branch instructions.
#include "Files/Base/RValueOperators.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"

#include <cstring>

namespace
{
enum ECompareType
{
    C_REAL,
    C_FLOAT,
    C_INT,
    C_LONG,
    C_BOOL,
    C_STRING,
    C_UNDEF,
    C_BAD
};

struct SCompared
{
    int type = C_BAD;
    double r = 0.0;
    int64_t l = 0;
    CValueString* s = nullptr;
};

SCompared Reduce(uint8_t* item, int type, int side, SVMFrame* frame)
{
    SCompared c;
    switch (type)
    {
        case VMT_REAL:
            c.type = C_REAL;
            c.r = VM_Read<double>(item);
            break;
        case VMT_FLOAT:
            c.type = C_FLOAT;
            break;
        case VMT_INT:
            c.type = C_INT;
            c.l = VM_Read<int32_t>(item);
            break;
        case VMT_LONG:
            c.type = C_LONG;
            c.l = VM_Read<int64_t>(item);
            break;
        case VMT_BOOL:
            c.type = C_BOOL;
            c.l = VM_Read<int32_t>(item);
            break;
        case VMT_STRING:
            c.type = C_STRING;
            c.s = VM_Read<CValueString*>(item);
            break;
        case VMT_VAR:
        {
            RValue value;
            VM_LoadValue(item, &value);
            const RValue* v = &value;
            switch (v->Kind())
            {
                case KIND_REAL:
                case KIND_BOOL:
                    c.type = C_REAL;
                    c.r = v->val;
                    break;
                case KIND_INT32:
                    c.type = C_INT;
                    c.l = v->v32;
                    break;
                case KIND_INT64:
                case KIND_PTR:
                case KIND_ARRAY:
                case KIND_OBJECT:
                    c.type = C_LONG;
                    c.l = v->v64;
                    break;
                case KIND_STRING:
                    c.type = C_STRING;
                    c.s = v->pString;
                    break;
                case KIND_UNDEFINED:
                    c.type = C_UNDEF;
                    c.l = static_cast<int32_t>(v->v64 & 0xFFFFFFFF);
                    break;
                default:
                    VM_ErrorWithFrame(frame,
                                      side == 1 ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
                    break;
            }
            break;
        }
        default:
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
bool Difference(const SCompared& a, const SCompared& b, double* d)
{
    const int x = a.type, y = b.type;
    auto real = [](const SCompared& c) { return c.type == C_REAL ? c.r : static_cast<double>(c.l); };
    if ((x == C_REAL && (y == C_REAL || y == C_INT || y == C_LONG)) || (y == C_REAL && (x == C_INT || x == C_LONG)))
    {
        *d = real(a) - real(b);
        return true;
    }
    if ((x == C_INT || x == C_BOOL) && (y == C_INT || y == C_BOOL))
    {
        *d = static_cast<int32_t>(static_cast<uint32_t>(a.l) - static_cast<uint32_t>(b.l));
        return true;
    }
    if ((x == C_INT || x == C_LONG) && (y == C_INT || y == C_LONG))
    {
        *d = static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a.l) - static_cast<uint64_t>(b.l)));
        return true;
    }
    if ((x == C_REAL && y == C_BOOL) || (x == C_BOOL && y == C_REAL))
    {
        const double diff = real(a) - real(b);
        *d = static_cast<int32_t>(diff); // truncated toward zero
        return true;
    }
    if ((x == C_BOOL && y == C_STRING) || (x == C_STRING && y == C_BOOL))
    {
        const int64_t av = x == C_STRING ? (a.s != nullptr) : a.l;
        const int64_t bv = y == C_STRING ? (b.s != nullptr) : b.l;
        *d = static_cast<int32_t>(av - bv);
        return true;
    }
    if (x == C_UNDEF && y == C_UNDEF)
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
    const SCompared right = Reduce(rightItem, t1, 1, frame);
    const SCompared left = Reduce(leftItem, t2, 2, frame);
    bool result;
    double d = 0.0;
    if (left.type == C_STRING && right.type == C_STRING)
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

VM_HANDLER(DoBranch)
{
    (void)sp;
    (void)operand;
    VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp;
}

VM_HANDLER(DoBranchTrue)
{
    (void)operand;
    if (VM_Read<int32_t>(sp) != 0) VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp + 4;
}

VM_HANDLER(DoBranchFalse)
{
    (void)operand;
    if (VM_Read<int32_t>(sp) == 0) VM_JumpTo(frame, frame->pc - 4 + VM_BranchOffset(word));
    return sp + 4;
}
