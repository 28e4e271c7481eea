// The ECMAScript forms of the bitwise, shift and unary instructions: operands become 32-bit integers (or numbers,
// or booleans) through the runtime's conversions; unset operands and failed conversions throw.
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMOperands.h"
#include "Files/Javascript/JS_Runtime.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The logical flag matters for the right shift alone, where it picks the second set of texts. An
// operator without a case gets those of AND.
const SVMScriptTexts& TextsFor(int op, bool logical)
{
    static const SVMScriptTexts kAnd = {"could not find variable before '&'", "could not find variable after '&'",
                                        "DoAdd - could not convert lhs expr to a number",
                                        "DoAdd - could not convert rhs expr to a number"};
    static const SVMScriptTexts kOr = {"could not find variable before '|'", "could not find variable after '|'",
                                       "DoOr - could not convert lhs expr to a number",
                                       "DoOr - could not convert rhs expr to a number"};
    static const SVMScriptTexts kXor = {"could not find variable before '^'", "could not find variable after '^'",
                                        "DoXor - could not convert lhs expr to a number",
                                        "DoXor - could not convert rhs expr to a number"};
    static const SVMScriptTexts kShl = {"could not find variable before '<<'", "could not find variable after '<<'",
                                        "DoOr - could not convert lhs expr to a number",
                                        "DoOr - could not convert rhs expr to a number"};
    static const SVMScriptTexts kShr = {"could not find variable before '>>'", "could not find variable after '>>'",
                                        "DoOr - could not convert lhs expr to a number #2",
                                        "DoOr - could not convert rhs expr to a number #2"};
    static const SVMScriptTexts kUShr = {"could not find variable before '>>'", "could not find variable after '>>'",
                                         "DoOr - could not convert lhs expr to a number #1",
                                         "DoOr - could not convert rhs expr to a number #1"};
    switch (op)
    {
        case VMO_OR:
            return kOr;
        case VMO_XOR:
            return kXor;
        case VMO_SHL:
            return kShl;
        case VMO_SHR:
            return logical ? kUShr : kShr;
        default:
            return kAnd;
    }
}

uint8_t* PushReal(uint8_t* at, double number)
{
    return VM_PushValue(at, KIND_REAL, number);
}
} // namespace

// Converts both operands through VM_ScriptNumbers, applies the operator to 32-bit integers and
// pushes the result as a real. When an operand is unset or a conversion fails, both operands are
// gone from the stack and nothing is pushed.
uint8_t* VM_ScriptBitwise(int op, uint32_t word, uint8_t* sp)
{
    // DoShr with bit 15 set is the unsigned (logical) right shift.
    const bool logical = op == VMO_SHR && (word & 0x8000u) != 0;
    const SVMScriptTexts& texts = TextsFor(op, logical);
    double a, b;
    uint8_t* after;
    // The left operand is read as unsigned just for the logical shift, so its top bit counts as
    // magnitude. For shifts the choice of conversion on the right does not alter the count, since
    // the low five bits are the same either way.
    if (!VM_ScriptNumbers(word, sp, texts, logical ? F_JS_ToUint32 : F_JS_ToInt32,
                          op == VMO_SHR ? F_JS_ToUint32 : F_JS_ToInt32, &a, &b, &after))
        return after;
    // The casts go through 64 bits because an unsigned operand can reach 4294967295, which does
    // not fit an int32 and would make a direct conversion from double undefined.
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(a));
    const uint32_t ux = static_cast<uint32_t>(static_cast<int64_t>(a));
    const uint32_t y = static_cast<uint32_t>(static_cast<int64_t>(b));
    double result;
    switch (op)
    {
        case VMO_OR:
            result = x | static_cast<int32_t>(y);
            break;
        case VMO_XOR:
            result = x ^ static_cast<int32_t>(y);
            break;
        case VMO_SHL:
            // Shifted as unsigned and then read as signed: 1 shifted by 31 gives -2147483648, and
            // a count of 33 acts as 1.
            result = static_cast<int32_t>(ux << (y & 31));
            break;
        case VMO_SHR:
            // For -8 and 1 the logical form gives 2147483644 and the other gives -4. Each branch
            // is cast to double by itself; without that the two types would meet as unsigned and
            // -4 would become 4294967292.
            result = logical ? static_cast<double>(ux >> (y & 31)) : static_cast<double>(x >> (y & 31));
            break;
        default:
            result = x & static_cast<int32_t>(y);
            break;
    }
    return PushReal(after, result);
}

// Serves negation, logical not and binary not, told apart by op and variant. A thrown or failed
// operand is removed from the stack without a result in its place.
uint8_t* VM_ScriptUnary(int op, uint32_t word, uint8_t* sp)
{
    const int variant = VM_Variant(word);
    RValue operand;
    uint8_t* after = VM_StackItemToValue(VM_Type1(word), sp, &operand);
    // Each way out must run this exactly once, since it releases the operand.
    auto finish = [&]()
    {
        RValue_Release(&operand);
        return after;
    };
    if (operand.Kind() == KIND_UNSET)
    {
        if (op == VMO_NEG)
            JS_ThrowReferenceError(variant == 1 ? "could not find lhs variable in unary-"
                                                : "could not find lhs variable in unary - #2");
        else
            JS_ThrowReferenceError(variant == 1 ? "could not find lhs variable in logical not"
                                                : "could not find lhs variable in binary not");
        return finish();
    }
    // Logical not is the one path that pushes an int32 item of 0 or 1 instead of a real. The truth
    // value is read before finish releases the operand.
    if (op == VMO_NOT && variant == 1)
    {
        const bool truth = JS_ToBoolean(&operand);
        finish();
        return VM_PushItem(after, static_cast<int32_t>(truth ? 0 : 1));
    }
    RValue number;
    const int code = op == VMO_NEG ? F_JS_ToNumber(&number, &operand) : F_JS_ToInt32(&number, &operand);
    // Code 1 becomes a TypeError here. Other nonzero codes leave through the next test without a
    // further throw.
    if (code == 1)
        JS_ThrowTypeError(op == VMO_NEG ? "Unary - could not convert expr to a number"
                                        : "Unary ~ could not convert expr to a number");
    if (code != 0) return finish();
    // Binary not turns 5 into -6. Negation under variant 1 flips the sign, so 0 becomes -0, but
    // swaps in the fixed NaN because negating a NaN could change its sign bit. Under variant 2 the
    // converted number is pushed as it is.
    double result = number.val;
    if (op == VMO_NOT)
        result = ~static_cast<int32_t>(static_cast<int64_t>(number.val));
    else if (variant == 1)
        result = std::isnan(result) ? VM_ScriptNaN() : -result;
    finish();
    return PushReal(after, result);
}
