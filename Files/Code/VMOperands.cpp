/*
 * Turns stack items into classed operands for the typed operators, reports the operands they
 * refuse, and writes or releases items. Classifying fills an SVMOperand with a class and a
 * payload; a refusal goes through the message tables and leaves the class at VMC_NONE. The result
 * is written so that it ends where the deeper operand ended, over the operands' own bytes, so both
 * must be read and released before that write.
 */
#include "Files/Code/VMOperands.h"

#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"

namespace
{
// The order is shared by kTexts, both DoMul tables and the positions in every tag string, and
// DoNot relies on R_PTR and all after it being one range. A new refusal needs an entry in each.
enum ERefusal
{
    R_STRITEM,
    R_STRVAL,
    R_ARRAY,
    R_PTR,
    R_UNDEF,
    R_OTHER,
    R_COUNT
};

const char* const kTexts[R_COUNT] = {"Execution Engine - Cannot operate on string type",
                                     "Execution Engine - Cannot operate on string type",
                                     "illegal array use",
                                     "illegal pointer use",
                                     "undefined value",
                                     "Malformed variable"};

// Tag of each refusal: '1' and '2' print ":1:" and ":2:", ':' prints "::". Right side first, then left.
struct SOperatorMessages
{
    const char* name;
    const char* right; // one tag per refusal
    const char* left;
    const char* noPair;
};

// Indexed by EVMOperator, so rows must keep the enum's order. DoMul has no tags because Refuse
// returns before reading them.
const SOperatorMessages kMessages[VMO_COUNT] = {
    {"DoAdd", "111111", "222222", "DoAdd :: Execution Error"},
    {"DoSub", "::1111", "::2222", "DoSub:: Execution Error"},
    {"DoMul", nullptr, nullptr, "DoMul :: Execution Error"},
    {"DoDiv", ":11111", "::2222", "DoDiv :: Execution Error"},
    {"DoRem", ":11111", "::2222", "DoRem :: Execution Error"},
    {"DoMod", ":11111", "::2222", "DoMod :: Execution Error"},
    {"DoAnd", ":11111", ":22222", "DoAnd :: Execution Error"},
    {"DoOr", ":11111", "222222", "DoOr :: Execution Error"},
    {"DoXor", "111111", "222222", "DoXor :: Execution Error"},
    {"DoShl", "::::::", "222222", "DoShl :: Execution Error"},
    {"DoShr", "111111", "222222", "DoShr :: Execution Error"},
    {"DoNeg", ":11111", ":22222", "DoNeg :: Execution Error"},
    {"DoNot", "::::::", "::::::", "DoNot :: Execution Error"},
};

// DoMul words its refusals without its name; DoNot calls every non-array refusal of a variable malformed.
const char* const kMulRight[R_COUNT] = {
    "", "", "illegal array use", "illegal pointer use", "undefined value", "Variable is malformed"};
// Differs from the right side only for arrays: a left array is reported as malformed, a right one
// as illegal array use.
const char* const kMulLeft[R_COUNT] = {
    "", "", "Variable is malformed", "illegal pointer use", "undefined value", "Variable is malformed"};

void Refuse(EVMOperator oper, int side, ERefusal refusal, SVMFrame* frame)
{
    if (oper == VMO_MUL)
    {
        VM_ErrorWithFrame(frame, "%s", side == 1 ? kMulRight[refusal] : kMulLeft[refusal]);
        return;
    }
    const SOperatorMessages& m = kMessages[oper];
    // Example: VMO_SUB, side 2, R_ARRAY takes character 2 of "::2222", giving "DoSub :2: illegal
    // array use"; a string item on that side prints "DoSub :: " and the string text.
    const char tag = (side == 1 ? m.right : m.left)[refusal];
    const char* text = kTexts[refusal];
    // Only the text changes here; the tag was already picked by the real refusal.
    if (oper == VMO_NOT && refusal >= R_PTR) text = kTexts[R_OTHER];
    if (tag == ':')
        VM_ErrorWithFrame(frame, "%s :: %s", m.name, text);
    else
        VM_ErrorWithFrame(frame, "%s :%c: %s", m.name, tag, text);
}
} // namespace

// Only pointers are copied into op->s, so op must not be used as an owner of the string. A type
// without an item gives VMC_NONE without any message.
void VM_ClassifyOperand(const uint8_t* item, int type, EVMOperator oper, bool acceptStrings, int side, SVMOperand* op,
                        SVMFrame* frame)
{
    if (type != VMT_VAR)
    {
        if (VM_ReadTypedItem(item, type, op) && op->cls == VMC_STRING && !acceptStrings)
        {
            // The class is dropped before reporting, while op->s keeps the pointer.
            op->cls = VMC_NONE;
            Refuse(oper, side, R_STRITEM, frame);
        }
        return;
    }
    RValue value;
    VM_LoadValue(item, &value);
    // On failure this has already set VMC_NONE, so the switch below only picks the message.
    if (VM_ReadValueClass(&value, op))
    {
        if (op->cls == VMC_STRING && !acceptStrings)
        {
            op->cls = VMC_NONE;
            Refuse(oper, side, R_STRVAL, frame);
        }
        return;
    }
    switch (value.Kind())
    {
        case KIND_ARRAY:
            Refuse(oper, side, R_ARRAY, frame);
            return;
        case KIND_PTR:
            Refuse(oper, side, R_PTR, frame);
            return;
        case KIND_UNDEFINED:
            Refuse(oper, side, R_UNDEF, frame);
            return;
        default:
            Refuse(oper, side, R_OTHER, frame);
            return;
    }
}

void VM_RaiseNoPair(EVMOperator oper, SVMFrame* frame)
{
    VM_ErrorWithFrame(frame, "%s", kMessages[oper].noPair);
    // The result item of a pair without an entry is not meaningful: no later instruction may read it, also when
    // the error ends a chained game instead of the process.
    VM_StopFrame(frame);
}

// With end at 0x1000, a value starts at 0xFF0, a typed int or bool at 0xFFC, and any other typed
// item at 0xFF8.
uint8_t* VM_WriteResult(uint8_t* end, bool withValue, int cls, double r, int64_t l, CValueString* s)
{
    if (withValue)
    {
        uint8_t* sp = end - sizeof(RValue);
        RValue value;
        RValue* cell = &value;
        cell->v64 = 0;
        cell->flags = 0;
        switch (cls)
        {
            case VMC_INT:
                cell->v64 = 0;
                // Keeps the low 32 bits, so a sum computed in 64 bits wraps: 2147483648 becomes
                // -2147483648.
                cell->v32 = static_cast<int32_t>(l);
                cell->kind = KIND_INT32;
                break;
            case VMC_LONG:
                cell->v64 = l;
                cell->kind = KIND_INT64;
                break;
            case VMC_BOOL:
                // A bool value is held as a real of exactly 1.0 or 0.0, so l = 4 becomes 1.0; the
                // typed bool item below keeps l as given.
                cell->val = l != 0 ? 1.0 : 0.0;
                cell->kind = KIND_BOOL;
                break;
            case VMC_STRING:
                cell->pString = s;
                cell->kind = KIND_STRING;
                break;
            // Every remaining class, VMC_FLOAT included, is written as a real from r.
            default:
                cell->val = r;
                cell->kind = KIND_REAL;
                break;
        }
        VM_StoreValue(sp, cell);
        return sp;
    }
    switch (cls)
    {
        case VMC_INT:
        case VMC_BOOL:
            VM_Write(end - 4, static_cast<int32_t>(l));
            return end - 4;
        case VMC_LONG:
            VM_Write(end - 8, l);
            return end - 8;
        case VMC_STRING:
            VM_Write(end - 8, s);
            return end - 8;
        default:
            VM_Write(end - 8, r);
            return end - 8;
    }
}

// Other types own nothing and are left alone. The string branch does not clear the item, so call
// this once per popped item.
void VM_ReleaseItem(uint8_t* item, int type)
{
    if (type == VMT_STRING)
    {
        // A string item can be null: DoPush pushes one when an expression string index is out of
        // range.
        if (CValueString* s = VM_Read<CValueString*>(item)) s->Release();
    }
    else if (type == VMT_VAR)
    {
        VM_ReleaseAt(item);
    }
}
