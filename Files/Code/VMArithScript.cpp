// The ECMAScript forms of the arithmetic instructions: both operands become numbers through the runtime's ToNumber and
// the result is always a 16-byte real value; unset operands and failed conversions throw.
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMOperands.h"
#include "Files/Pending/Pending_ECMAScript.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct SScriptArithTexts
{
    const char* unsetLeft;
    const char* unsetRight;
    const char* convertLeft;
    const char* convertRight;
};

const SScriptArithTexts& TextsFor(int op)
{
    static const SScriptArithTexts kAdd = {"could not find variable before '+'", "could not find variable after '+'",
                                           "Could not convert left-hand-side of add operator to a number # 2",
                                           "Could not convert right-hand-side of add operator to a number # 2"};
    static const SScriptArithTexts kSub = {"could not find variable before '-'", "could not find variable after '-'",
                                           "Could not convert left-hand-side of subtraction operator to a number",
                                           "Could not convert right-hand-side of subtraction operator to a number"};
    static const SScriptArithTexts kMul = {"could not find lhs variable on multiply",
                                           "could not find lhs variable on multiply",
                                           "Could not convert left-hand-side of '*' operator to a number",
                                           "Could not convert right-hand-side of '*' operator to a number"};
    static const SScriptArithTexts kDiv = {"could not find lhs variable on div", "could not find lhs variable on div",
                                           "Could not convert left-hand-side of '*' operator to a number",
                                           "Could not convert right-hand-side of '*' operator to a number"};
    static const SScriptArithTexts kMod = {"could not find lhs variable on mod", "could not find lhs variable on mod",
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

// The quiet NaN with every payload bit set.
double FullNaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double nan;
    std::memcpy(&nan, &bits, sizeof nan);
    return nan;
}

double ScriptRemainder(double dividend, double divisor)
{
    if (std::isnan(dividend) || std::isnan(divisor) || std::isinf(dividend) || divisor == 0.0) return FullNaN();
    if (std::isinf(divisor) || dividend == 0.0) return dividend;
    return std::fmod(dividend, divisor);
}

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

uint8_t* VM_ScriptArith(int op, uint32_t word, uint8_t* sp)
{
    const SScriptArithTexts& texts = TextsFor(op);
    RValue right, left;
    uint8_t* after = VM_StackItemToValue(VM_Type1(word), sp, &right);
    after = VM_StackItemToValue(VM_Type2(word), after, &left);
    auto finish = [&]()
    {
        RValue_Release(&left);
        RValue_Release(&right);
        return after;
    };
    if (VM_Type2(word) == VMT_VAR && left.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError(texts.unsetLeft);
        return finish();
    }
    if (right.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError(texts.unsetRight);
        return finish();
    }
    RValue a, b;
    int code = F_JS_ToNumber(&a, &left);
    if (code == 1) JS_ThrowTypeError(texts.convertLeft);
    if (code != 0) return finish();
    code = F_JS_ToNumber(&b, &right);
    if (code == 1) JS_ThrowTypeError(texts.convertRight);
    if (code != 0) return finish();
    const double result = Compute(op, a.val, b.val);
    finish();
    after -= sizeof(RValue);
    RValue value;
    value.kind = KIND_REAL;
    value.val = result;
    VM_StoreValue(after, &value);
    return after;
}
