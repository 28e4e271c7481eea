// The ECMAScript forms of the arithmetic instructions: both operands become numbers through the runtime's ToNumber and
// the result is always a 16-byte real value; unset operands and failed conversions throw.
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMOperands.h"
#include "Files/Javascript/JS_Runtime.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The texts are function statics, so the returned reference stays valid after the call. An
// operator without a case of its own gets the addition texts, which matches the default of
// Compute.
const SVMScriptTexts& TextsFor(int op)
{
    static const SVMScriptTexts kAdd = {"could not find variable before '+'", "could not find variable after '+'",
                                        "Could not convert left-hand-side of add operator to a number # 2",
                                        "Could not convert right-hand-side of add operator to a number # 2"};
    static const SVMScriptTexts kSub = {"could not find variable before '-'", "could not find variable after '-'",
                                        "Could not convert left-hand-side of subtraction operator to a number",
                                        "Could not convert right-hand-side of subtraction operator to a number"};
    static const SVMScriptTexts kMul = {"could not find lhs variable on multiply",
                                        "could not find lhs variable on multiply",
                                        "Could not convert left-hand-side of '*' operator to a number",
                                        "Could not convert right-hand-side of '*' operator to a number"};
    static const SVMScriptTexts kDiv = {"could not find lhs variable on div", "could not find lhs variable on div",
                                        "Could not convert left-hand-side of '*' operator to a number",
                                        "Could not convert right-hand-side of '*' operator to a number"};
    static const SVMScriptTexts kMod = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                                        "Could not convert left-hand-side of '%' operator to a number",
                                        "Could not convert right-hand-side of '%' operator to a number"};
    switch (op)
    {
        case VMO_SUB:
            return kSub;
        case VMO_MUL:
            return kMul;
        case VMO_DIV:
            return kDiv;
        case VMO_MOD:
            return kMod;
        default:
            return kAdd;
    }
}

// The sign follows the dividend, as with fmod: -5 and 3 give -2. The order of the tests matters: a
// zero divisor is caught before a zero dividend, so 0 and 0 give NaN rather than 0.
double ScriptRemainder(double dividend, double divisor)
{
    if (std::isnan(dividend) || std::isnan(divisor) || std::isinf(dividend) || divisor == 0.0) return VM_ScriptNaN();
    // A finite dividend is returned unchanged for an infinite divisor (5 gives 5), and a zero
    // dividend keeps its sign, so -0 stays -0.
    if (std::isinf(divisor) || dividend == 0.0) return dividend;
    return std::fmod(dividend, divisor);
}

// Both inputs are already numbers here, so the default case adds and does not join strings.
// Division has no zero test: 1 / 0 gives infinity instead of an error.
double Compute(int op, double a, double b)
{
    switch (op)
    {
        case VMO_SUB:
            return a - b;
        case VMO_MUL:
            return a * b;
        case VMO_DIV:
            return a / b;
        case VMO_MOD:
            return ScriptRemainder(a, b);
        default:
            return a + b;
    }
}
} // namespace

double VM_ScriptNaN()
{
    // Every bit but the sign is set. The pattern is copied as bytes so that the same NaN comes out
    // each time, whatever operation led to it.
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double nan;
    std::memcpy(&nan, &bits, sizeof nan);
    return nan;
}

// Takes both operands off the stack. The right one lies on top at sp and has the first type, the
// left one lies above it in memory and has the second. On true the caller owns left and right and
// must release them; on false they are already released and an error is thrown. In both cases
// after points past the two items.
bool VM_ScriptOperands(uint32_t word, uint8_t* sp, const char* unsetLeft, const char* unsetRight, RValue* left,
                       RValue* right, uint8_t** after)
{
    *after = VM_StackItemToValue(VM_Type1(word), sp, right);
    *after = VM_StackItemToValue(VM_Type2(word), *after, left);
    const char* unset = nullptr;
    // The left operand is tested first, so when both are unset the error names the left one.
    if (VM_Type2(word) == VMT_VAR && left->Kind() == KIND_UNSET)
        unset = unsetLeft;
    else if (right->Kind() == KIND_UNSET)
        unset = unsetRight;
    if (unset == nullptr) return true;
    JS_ThrowReferenceError(unset);
    RValue_Release(left);
    RValue_Release(right);
    return false;
}

// Reads and converts both operands. a and b may be used only when the result is true, while after
// is set in either case, so a caller can drop the operands even on failure.
bool VM_ScriptNumbers(uint32_t word, uint8_t* sp, const SVMScriptTexts& texts, VMScriptConvert convertLeft,
                      VMScriptConvert convertRight, double* a, double* b, uint8_t** after)
{
    RValue right, left;
    if (!VM_ScriptOperands(word, sp, texts.unsetLeft, texts.unsetRight, &left, &right, after)) return false;
    RValue x, y;
    // The left side is converted first although the right one was popped first, and the right side
    // is skipped once the left has failed. Code 1 is turned into a TypeError here; another nonzero
    // code just ends the operation without a throw at this point.
    int code = convertLeft(&x, &left);
    if (code == 1) JS_ThrowTypeError(texts.convertLeft);
    if (code == 0)
    {
        code = convertRight(&y, &right);
        if (code == 1) JS_ThrowTypeError(texts.convertRight);
    }
    // Reached on success and on failure alike, so the operands are released exactly once.
    RValue_Release(&left);
    RValue_Release(&right);
    *a = x.val;
    *b = y.val;
    return code == 0;
}

uint8_t* VM_ScriptArith(int op, uint32_t word, uint8_t* sp)
{
    double a, b;
    uint8_t* after;
    // On failure the stack is left with both operands removed and no result pushed.
    if (!VM_ScriptNumbers(word, sp, TextsFor(op), F_JS_ToNumber, F_JS_ToNumber, &a, &b, &after)) return after;
    return VM_PushValue(after, KIND_REAL, Compute(op, a, b));
}
