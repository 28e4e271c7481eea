// The arithmetic instructions. Each handler keeps the common typed pairs inline and sends every other pair, the
// string forms and the refusals to the typed slow path; the ECMAScript variants go to their own routines.
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMOperands.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstring>

namespace
{
// Class of a numeric pair: real when either is real, long when either is long, int for two ints.
int NumericClass(int left, int right)
{
    auto numeric = [](int c) { return c == VMC_REAL || c == VMC_INT || c == VMC_LONG; };
    if (!numeric(left) || !numeric(right)) return VMC_NONE;
    // Real is tested before long, so a long paired with a real is computed as a real.
    if (left == VMC_REAL || right == VMC_REAL) return VMC_REAL;
    if (left == VMC_LONG || right == VMC_LONG) return VMC_LONG;
    return VMC_INT;
}

double AsReal(const SVMOperand& op)
{
    // Ints and longs both keep their value in op.l; only reals use op.r.
    return op.cls == VMC_REAL ? op.r : static_cast<double>(op.l);
}

// Keeps the low 32 bits, so 2147483648 becomes -2147483648. This gives int results their 32-bit
// wrap-around after 64-bit arithmetic.
int32_t Wrap32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Lets a missing string object or missing text count as the empty string, so Concat and Repeat
// need no null checks.
const char* TextOf(CValueString* s)
{
    return (s != nullptr && s->m_pText != nullptr) ? s->m_pText : "";
}

CValueString* Concat(CValueString* left, CValueString* right)
{
    const char* a = TextOf(left);
    const char* b = TextOf(right);
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    char* joined = static_cast<char*>(TK_ALLOC(la + lb + 1));
    std::memcpy(joined, a, la);
    // The extra byte copies the right text's terminator, which ends the joined text.
    std::memcpy(joined + la, b, lb + 1);
    auto* result = new CValueString(joined);
    TK_FREE(joined);
    return result;
}

// A count of zero or less gives the empty string. "ab" repeated 3 times needs 3 * 2 + 1 = 7 bytes,
// the last one for the terminator.
CValueString* Repeat(CValueString* text, int64_t times)
{
    const char* t = TextOf(text);
    const size_t length = std::strlen(t);
    const size_t n = times > 0 ? static_cast<size_t>(times) : 0;
    char* buffer = static_cast<char*>(TK_ALLOC(length * n + 1));
    for (size_t i = 0; i < n; ++i)
        std::memcpy(buffer + i * length, t, length);
    buffer[length * n] = '\0';
    auto* result = new CValueString(buffer);
    TK_FREE(buffer);
    return result;
}

// Carries the result from Compute to VM_WriteResult; cls tells which of the three value fields
// counts. The zero defaults are what a division reported as an error leaves behind.
struct SResult
{
    int cls = VMC_NONE;
    double r = 0.0;
    int64_t l = 0;
    CValueString* s = nullptr;
};

// Integer quotient and remainder that never trap (the smallest value divided by -1).
int64_t Quotient64(int64_t a, int64_t b)
{
    // Negating through unsigned makes the smallest value wrap to itself instead of overflowing.
    return b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / b;
}
int64_t Remainder64(int64_t a, int64_t b)
{
    return b == -1 ? 0 : a % b;
}

// Applies one operator to two classified operands. True means the pair was dealt with, including a
// reported division by zero; false means the operator has no rule for the pair, which ArithTyped
// then reports. The string forms come first because NumericClass gives VMC_NONE for them.
bool Compute(EVMOperator oper, const SVMOperand& left, const SVMOperand& right, SResult* out, SVMFrame* frame)
{
    const int cls = NumericClass(left.cls, right.cls);
    if (oper == VMO_ADD && left.cls == VMC_STRING && right.cls == VMC_STRING)
    {
        out->cls = VMC_STRING;
        out->s = Concat(left.s, right.s);
        return true;
    }
    // The count must be the left operand and a real or an int: 2.9 * "ab" truncates to 2 and gives
    // "abab". A string on the left, or a long count, falls through to the refusal below.
    if (oper == VMO_MUL && (left.cls == VMC_REAL || left.cls == VMC_INT) && right.cls == VMC_STRING)
    {
        out->cls = VMC_STRING;
        out->s = Repeat(right.s, left.cls == VMC_REAL ? static_cast<int64_t>(std::trunc(left.r)) : left.l);
        return true;
    }
    if (cls == VMC_NONE) return false;
    out->cls = cls;
    switch (oper)
    {
        case VMO_ADD:
        case VMO_SUB:
        case VMO_MUL:
            if (cls == VMC_REAL)
            {
                const double a = AsReal(left), b = AsReal(right);
                out->r = oper == VMO_ADD ? a + b : oper == VMO_SUB ? a - b : a * b;
            }
            else
            {
                // Unsigned arithmetic wraps where signed overflow would be undefined. An int pair
                // is computed in 64 bits and then cut: 65536 * 65536 is 2^32, whose low 32 bits
                // are 0.
                const uint64_t a = static_cast<uint64_t>(left.l), b = static_cast<uint64_t>(right.l);
                const uint64_t v = oper == VMO_ADD ? a + b : oper == VMO_SUB ? a - b : a * b;
                out->l = cls == VMC_INT ? Wrap32(static_cast<int64_t>(v)) : static_cast<int64_t>(v);
            }
            return true;
        case VMO_DIV:
            // Real division has no zero check and follows floating-point rules, so 1.0 / 0 gives
            // infinity; only the integer classes report a zero divisor.
            if (cls == VMC_REAL)
            {
                out->r = AsReal(left) / AsReal(right);
                return true;
            }
            if (right.l == 0)
            {
                VM_ErrorWithFrame(frame, "DoDiv :: Divide by zero");
                out->l = 0;
                return true;
            }
            // For ints, -2147483648 / -1 is 2147483648 in 64 bits and wraps back to -2147483648.
            out->l = cls == VMC_INT ? Wrap32(Quotient64(left.l, right.l)) : Quotient64(left.l, right.l);
            return true;
        // Yields the whole quotient, not the remainder, which is VMO_MOD's result. With a real 7.9
        // and an int 2, the operands become 7 and 2 and the result is the real 3.0.
        case VMO_REM:
        {
            // Reals are truncated first; a real divisor next to an int dividend is truncated to 32 bits.
            const int64_t a = left.cls == VMC_REAL ? static_cast<int64_t>(std::trunc(left.r)) : left.l;
            int64_t b = right.l;
            if (right.cls == VMC_REAL)
                b = left.cls == VMC_INT ? static_cast<int32_t>(std::trunc(right.r))
                                        : static_cast<int64_t>(std::trunc(right.r));
            // Tested after truncation, so a divisor of 0.5 is reported as zero too.
            if (b == 0)
            {
                VM_ErrorWithFrame(frame, "DoRem :: Divide by zero");
                return true;
            }
            const int64_t q = Quotient64(a, b);
            if (cls == VMC_REAL)
                out->r = static_cast<double>(q);
            else
                out->l = cls == VMC_INT ? Wrap32(q) : q;
            return true;
        }
        case VMO_MOD:
            if (cls == VMC_REAL)
            {
                const double b = AsReal(right);
                // A real divisor closer to zero than 1e-10 counts as zero, while an int or long
                // divisor is compared exactly.
                const bool zero = right.cls == VMC_REAL ? std::fabs(b) < 1e-10 : right.l == 0;
                if (zero)
                {
                    VM_ErrorWithFrame(frame, "DoMod :: Divide by zero");
                    return true;
                }
                // fmod keeps the sign of the dividend, as the integer remainder does: -7 mod 3
                // gives -1 in both.
                out->r = std::fmod(AsReal(left), b);
                return true;
            }
            if (right.l == 0)
            {
                VM_ErrorWithFrame(frame, "DoMod :: Divide by zero");
                return true;
            }
            out->l = cls == VMC_INT ? Wrap32(Remainder64(left.l, right.l)) : Remainder64(left.l, right.l);
            return true;
        default:
            return false;
    }
}

// The typed slow path: classifies both stack items, computes, releases the items and writes the
// result. The right operand is on top at sp, with its type in t1; the left one lies above it in
// memory, with its type in t2. Returns the new stack pointer.
uint8_t* ArithTyped(EVMOperator oper, uint32_t word, uint8_t* sp, SVMFrame* frame)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word);
    uint8_t* rightItem = sp;
    uint8_t* leftItem = sp + VM_StackItemSizeInline(t1);
    uint8_t* end = leftItem + VM_StackItemSizeInline(t2);
    // Only these two operators have string forms in Compute.
    const bool strings = oper == VMO_ADD || oper == VMO_MUL;
    SVMOperand right, left;
    VM_ClassifyOperand(rightItem, t1, oper, strings, 1, &right, frame);
    VM_ClassifyOperand(leftItem, t2, oper, strings, 2, &left, frame);
    SResult result;
    if (!Compute(oper, left, right, &result, frame))
    {
        // A refused pair still yields a result, the real 0.0 from SResult's defaults, so the stack
        // keeps its shape if the report returns.
        VM_RaiseNoPair(oper, frame);
        result.cls = VMC_REAL;
    }
    if (result.cls == VMC_NONE) result.cls = VMC_REAL;
    // The items are released only after Compute, which still reads the text of string operands.
    VM_ReleaseItem(rightItem, t1);
    VM_ReleaseItem(leftItem, t2);
    return VM_WriteResult(end, t1 == VMT_VAR || t2 == VMT_VAR, result.cls, result.r, result.l, result.s);
}

// Both operands plain reals or plain ints: the common case, done in place.
constexpr uint32_t kTypesMask = 0xFF0000;
// Both type fields are 2: two 4-byte ints that DoAdd and DoSub can combine in place.
constexpr uint32_t kIntInt = 0x220000;

} // namespace

VM_HANDLER(DoAdd)
{
    // The variant is tested before the fast paths because the int test below looks only at the
    // type bits and would also take a script add.
    if (VM_Variant(word) == 2) return VM_ScriptArith(VMO_ADD, word, sp);
    if (VM_Variant(word) == 1) return VM_ScriptAdd(word, sp);
    if (VM_RealArithFast(word, &sp, [](double a, double b) { return a + b; })) return sp;
    if ((word & kTypesMask) == kIntInt)
    {
        // The right operand b is at sp and the left one a at sp + 4. The sum replaces a, and
        // returning sp + 4 drops b; unsigned addition wraps like Wrap32.
        const uint32_t b = VM_Read<uint32_t>(sp), a = VM_Read<uint32_t>(sp + 4);
        VM_Write(sp + 4, a + b);
        return sp + 4;
    }
    (void)operand;
    return ArithTyped(VMO_ADD, word, sp, frame);
}

VM_HANDLER(DoSub)
{
    if (VM_Variant(word) == 1) return VM_ScriptArith(VMO_SUB, word, sp);
    if (VM_RealArithFast(word, &sp, [](double a, double b) { return a - b; })) return sp;
    if ((word & kTypesMask) == kIntInt)
    {
        // Order matters here: with 3 at sp and 5 at sp + 4, the result is 5 - 3 = 2.
        const uint32_t b = VM_Read<uint32_t>(sp), a = VM_Read<uint32_t>(sp + 4);
        VM_Write(sp + 4, a - b);
        return sp + 4;
    }
    (void)operand;
    return ArithTyped(VMO_SUB, word, sp, frame);
}

VM_HANDLER(DoMul)
{
    if (VM_Variant(word) == 1) return VM_ScriptArith(VMO_MUL, word, sp);
    if (VM_RealArithFast(word, &sp, [](double a, double b) { return a * b; })) return sp;
    (void)operand;
    // Int pairs come here too, and Compute wraps their product to 32 bits.
    return ArithTyped(VMO_MUL, word, sp, frame);
}

VM_HANDLER(DoDiv)
{
    if (VM_Variant(word) == 1) return VM_ScriptArith(VMO_DIV, word, sp);
    if (VM_RealArithFast(word, &sp, [](double a, double b) { return a / b; })) return sp;
    (void)operand;
    // Int pairs take the slow path, where a zero divisor is reported; 7 / 2 gives the int 3.
    return ArithTyped(VMO_DIV, word, sp, frame);
}

// Has neither a script variant nor a fast path: every pair goes through Compute's truncation and
// zero check.
VM_HANDLER(DoRem)
{
    (void)operand;
    return ArithTyped(VMO_REM, word, sp, frame);
}

VM_HANDLER(DoMod)
{
    (void)operand;
    if (VM_Variant(word) == 1) return VM_ScriptArith(VMO_MOD, word, sp);
    // Real pairs are not done in place either, since their divisor must first pass the near-zero
    // test.
    return ArithTyped(VMO_MOD, word, sp, frame);
}
