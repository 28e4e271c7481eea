// Bitwise, shift and unary instructions (typed paths).
#include "Files/Base/RValueConvert.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMOperands.h"

namespace
{
// A classified operand keeps a real in r and the other classes in l, so the class must be tested
// before either field is read.
int64_t AsInt64(const SVMOperand& op)
{
    return op.cls == VMC_REAL ? Real_ToInt64(op.r) : op.l;
}

// Bool operands of a real pair: DoOr counts a bool as 1 only when it equals 1.
int64_t BoolInRealPair(EVMOperator oper, const SVMOperand& op)
{
    // With a bool whose stored value is 2, OR takes it as 0 and real 4 gives 4, while AND uses the
    // 2 itself and real 6 gives 2.
    if (op.cls != VMC_BOOL) return AsInt64(op);
    return oper == VMO_OR ? (op.l == 1 ? 1 : 0) : op.l;
}

// Works on 64 bits for every class; the int case in Bitwise narrows the result afterwards. The
// default case is XOR.
int64_t Combine(EVMOperator oper, int64_t a, int64_t b)
{
    switch (oper)
    {
        case VMO_AND:
            return a & b;
        case VMO_OR:
            return a | b;
        default:
            return a ^ b;
    }
}

// Result class of a bitwise pair, VMC_NONE when the table has no entry.
int BitwiseClass(EVMOperator oper, int left, int right)
{
    // The order of the tests is the rule. Real with bool is settled first, then bool with bool;
    // after that a remaining bool, such as bool with int, finds no entry. Among numbers real wins
    // over long and long over int.
    auto number = [](int c) { return c == VMC_REAL || c == VMC_INT || c == VMC_LONG; };
    const bool realWithBool = (left == VMC_REAL && right == VMC_BOOL) || (left == VMC_BOOL && right == VMC_REAL);
    if (realWithBool) return oper == VMO_XOR ? VMC_NONE : VMC_REAL;
    if (left == VMC_BOOL && right == VMC_BOOL) return VMC_BOOL;
    if (!number(left) || !number(right)) return VMC_NONE;
    if (left == VMC_REAL || right == VMC_REAL) return VMC_REAL;
    if (left == VMC_LONG || right == VMC_LONG) return VMC_LONG;
    return VMC_INT;
}

// Reads both items in place, the right one on top, and computes before it touches the stack. The
// sizes come from the type tags, so end is the address just past both items whatever their mix.
uint8_t* Bitwise(EVMOperator oper, uint32_t word, uint8_t* sp, SVMFrame* frame)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word);
    uint8_t* rightItem = sp;
    uint8_t* leftItem = sp + VM_StackItemSizeInline(t1);
    uint8_t* end = leftItem + VM_StackItemSizeInline(t2);
    SVMOperand right, left;
    VM_ClassifyOperand(rightItem, t1, oper, false, 1, &right, frame);
    VM_ClassifyOperand(leftItem, t2, oper, false, 2, &left, frame);
    int cls = BitwiseClass(oper, left.cls, right.cls);
    double r = 0.0;
    int64_t l = 0;
    switch (cls)
    {
        case VMC_REAL:
            // Real pairs are combined as 64-bit integers and turned back: 6.0 AND 3 gives 2.0. A
            // result beyond 53 significant bits is rounded by the conversion to double.
            r = static_cast<double>(Combine(oper, BoolInRealPair(oper, left), BoolInRealPair(oper, right)));
            break;
        case VMC_INT:
            l = static_cast<int32_t>(Combine(oper, left.l, right.l));
            break;
        case VMC_LONG:
            l = Combine(oper, left.l, right.l);
            break;
        case VMC_BOOL:
        {
            // Bools are combined by truth, not by bits: stored values 2 and 1 give true for AND,
            // where the bits would give 0, and false for XOR.
            const bool a = left.l != 0, b = right.l != 0;
            l = oper == VMO_AND ? (a && b) : oper == VMO_OR ? (a || b) : (a != b);
            break;
        }
        default:
            // If the raise returns, the operation goes on as real 0, so the items are still
            // released and a result still takes their place.
            VM_RaiseNoPair(oper, frame);
            cls = VMC_REAL;
            break;
    }
    // The items are released before the result is written, since the result takes over their stack
    // space and a later release would hit it instead.
    VM_ReleaseItem(rightItem, t1);
    VM_ReleaseItem(leftItem, t2);
    return VM_WriteResult(end, t1 == VMT_VAR || t2 == VMT_VAR, cls, r, l, nullptr);
}

// The shift count is the top item and the value lies beneath it. The class of the value and of the
// count together choose between a 32-bit and a 64-bit shift.
uint8_t* Shift(EVMOperator oper, uint32_t word, uint8_t* sp, SVMFrame* frame)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word);
    uint8_t* rightItem = sp;
    uint8_t* leftItem = sp + VM_StackItemSizeInline(t1);
    uint8_t* end = leftItem + VM_StackItemSizeInline(t2);
    SVMOperand count, value;
    VM_ClassifyOperand(rightItem, t1, oper, false, 1, &count, frame);
    VM_ClassifyOperand(leftItem, t2, oper, false, 2, &value, frame);
    auto shiftable = [](int c) { return c == VMC_REAL || c == VMC_INT || c == VMC_LONG; };
    const bool topBitCleared = (word & 0x8000) != 0;
    int cls = VMC_REAL;
    double r = 0.0;
    int64_t l = 0;
    // Bools are refused on either side, unlike in Bitwise. After the raise the defaults above
    // stand, so the result is real 0.
    if (!shiftable(count.cls) || !shiftable(value.cls))
    {
        VM_RaiseNoPair(oper, frame);
    }
    else if (value.cls == VMC_INT && count.cls != VMC_LONG)
    {
        // 32-bit shift; the result is an int, or a real when the count is a real.
        const int n = static_cast<int>(AsInt64(count) & 31);
        // The left shift runs on unsigned bits so that a negative or overflowing value is well
        // defined. The count was masked to 0..31, so 33 shifts by 1 and -1 shifts by 31.
        const int32_t v = static_cast<int32_t>(value.l);
        int32_t s = oper == VMO_SHL ? static_cast<int32_t>(static_cast<uint32_t>(v) << n) : (v >> n);
        // The right shift copies the sign bit, and with bit 15 of the word set the top bit alone
        // is cleared afterwards: int -8 shifted by 2 gives -2, then 2147483646.
        if (oper == VMO_SHR && topBitCleared) s &= 0x7FFFFFFF;
        cls = count.cls == VMC_REAL ? VMC_REAL : VMC_INT;
        // Both forms are filled in, because cls decides whether the result is a real or an
        // integer.
        r = s;
        l = s;
    }
    else
    {
        // A long count is enough to bring an int value here: int 1 shifted left by long 40 gives
        // long 1099511627776. The count wraps at 64, so 65 shifts by 1.
        const int n = static_cast<int>(AsInt64(count) & 63);
        const int64_t v = AsInt64(value);
        int64_t s = oper == VMO_SHL ? static_cast<int64_t>(static_cast<uint64_t>(v) << n) : (v >> n);
        if (oper == VMO_SHR && topBitCleared) s &= INT64_MAX;
        cls = (value.cls == VMC_REAL || count.cls == VMC_REAL) ? VMC_REAL : VMC_LONG;
        r = static_cast<double>(s);
        l = s;
    }
    VM_ReleaseItem(rightItem, t1);
    VM_ReleaseItem(leftItem, t2);
    return VM_WriteResult(end, t1 == VMT_VAR || t2 == VMT_VAR, cls, r, l, nullptr);
}

// A refused variable kind of a unary operator: the tabled message.
bool UnaryRefused(EVMOperator oper, uint32_t word, uint8_t* sp, SVMFrame* frame)
{
    // The classification is run for the error it raises. DoNeg and DoNot call this after their own
    // kind tests have failed and ignore the returned bool.
    SVMOperand op;
    VM_ClassifyOperand(sp, VM_Type1(word), oper, false, 1, &op, frame);
    return op.cls == VMC_NONE;
}
} // namespace

VM_HANDLER(DoAnd)
{
    (void)operand;
    // A nonzero variant selects the ECMAScript form, which throws script errors and does not get
    // the frame. The other binary instructions here split in the same way.
    if (VM_Variant(word) != 0) return VM_ScriptBitwise(VMO_AND, word, sp);
    return Bitwise(VMO_AND, word, sp, frame);
}

VM_HANDLER(DoOr)
{
    (void)operand;
    if (VM_Variant(word) != 0) return VM_ScriptBitwise(VMO_OR, word, sp);
    return Bitwise(VMO_OR, word, sp, frame);
}

VM_HANDLER(DoXor)
{
    (void)operand;
    if (VM_Variant(word) != 0) return VM_ScriptBitwise(VMO_XOR, word, sp);
    return Bitwise(VMO_XOR, word, sp, frame);
}

VM_HANDLER(DoShl)
{
    (void)operand;
    if (VM_Variant(word) != 0) return VM_ScriptBitwise(VMO_SHL, word, sp);
    return Shift(VMO_SHL, word, sp, frame);
}

VM_HANDLER(DoShr)
{
    (void)operand;
    // The whole word is passed on because both forms read bit 15 from it.
    if (VM_Variant(word) != 0) return VM_ScriptBitwise(VMO_SHR, word, sp);
    return Shift(VMO_SHR, word, sp, frame);
}

// The typed paths rewrite the item in its own slot with the same type, so sp comes back unchanged.
// Just variants 1 and 2 go to the script form; other values stay on the typed path.
VM_HANDLER(DoNeg)
{
    (void)operand;
    if (VM_Variant(word) == 1 || VM_Variant(word) == 2) return VM_ScriptUnary(VMO_NEG, word, sp);
    switch (VM_Type1(word))
    {
        case VMT_REAL:
            VM_Write(sp, -VM_Read<double>(sp));
            break;
        case VMT_FLOAT:
            VM_Write(sp, -VM_Read<float>(sp));
            break;
        case VMT_INT:
        case VMT_BOOL:
            // Subtracting from unsigned zero avoids signed overflow: the smallest int negates to
            // itself. A bool shares this path, so 1 becomes -1.
            VM_Write(sp, 0u - VM_Read<uint32_t>(sp));
            break;
        case VMT_LONG:
            VM_Write(sp, 0ull - VM_Read<uint64_t>(sp));
            break;
        case VMT_STRING:
            VM_ErrorWithFrame(frame, "DoNeg :: Execution Engine - Cannot operate on string type");
            break;
        case VMT_VAR:
        {
            RValue v;
            VM_LoadValue(sp, &v);
            if (v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL)
                v.val = -v.val;
            else if (v.Kind() == KIND_INT32)
                v.v32 = static_cast<int32_t>(0u - static_cast<uint32_t>(v.v32));
            else if (v.Kind() == KIND_INT64)
                v.v64 = static_cast<int64_t>(0ull - static_cast<uint64_t>(v.v64));
            else
                UnaryRefused(VMO_NEG, word, sp, frame);
            // A kind that was refused is written back as it was loaded.
            VM_StoreValue(sp, &v);
            break;
        }
        default:
            break;
    }
    return sp;
}

VM_HANDLER(DoNot)
{
    (void)operand;
    if (VM_Variant(word) == 1 || VM_Variant(word) == 2) return VM_ScriptUnary(VMO_NOT, word, sp);
    switch (VM_Type1(word))
    {
        case VMT_REAL:
            // The complement is taken on the integer form, so 5.0 gives -6.0. Floats below go
            // through 32 bits instead of 64.
            VM_Write(sp, static_cast<double>(~Real_ToInt64(VM_Read<double>(sp))));
            break;
        case VMT_FLOAT:
            VM_Write(sp, static_cast<float>(~Real_ToInt32(VM_Read<float>(sp))));
            break;
        case VMT_INT:
            VM_Write(sp, ~VM_Read<uint32_t>(sp));
            break;
        case VMT_LONG:
            VM_Write(sp, ~VM_Read<uint64_t>(sp));
            break;
        case VMT_BOOL:
            // A typed bool is flipped logically: 0 gives 1 and everything else gives 0.
            VM_Write(sp, VM_Read<int32_t>(sp) == 0 ? 1 : 0);
            break;
        case VMT_STRING:
            VM_ErrorWithFrame(frame, "DoNot :: Execution Engine - Cannot operate on string type");
            break;
        case VMT_VAR:
        {
            RValue v;
            VM_LoadValue(sp, &v);
            if (v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL)
                v.val = static_cast<double>(~Real_ToInt64(v.val));
            else if (v.Kind() == KIND_INT32)
                v.v32 = ~v.v32;
            else if (v.Kind() == KIND_INT64)
                v.v64 = ~v.v64;
            else
                UnaryRefused(VMO_NOT, word, sp, frame);
            VM_StoreValue(sp, &v);
            break;
        }
        default:
            break;
    }
    return sp;
}
