// The ECMAScript forms of the conversion instruction (to boolean, to number) and of the + operator that joins texts
// when either operand is a string once reduced to a primitive.
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_Runtime.h"

#include <cstdint>

// Script-semantics handlers for conversion and addition: each takes its operands off the stack as
// values, applies the JS runtime's conversions, and pushes one result. A failed conversion returns
// the stack with the operands gone and nothing pushed in their place. Conversion picks its target
// by the variant's low bit: set pushes a 4-byte int of 0 or 1, clear pushes a whole real. Operand
// values are released here once converted.
uint8_t* VM_ScriptConv(uint32_t word, uint8_t* sp)
{
    const int variant = VM_Variant(word);
    RValue source;
    uint8_t* after = VM_StackItemToValue(VM_Type1(word), sp, &source);
    if (source.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError("could not find lhs variable on conv");
        return after;
    }
    if ((variant & 1) != 0)
    {
        const bool truth = JS_ToBoolean(&source);
        RValue_Release(&source);
        return VM_PushItem(after, static_cast<int32_t>(truth ? 1 : 0));
    }
    RValue number;
    const int code = F_JS_ToNumber(&number, &source);
    RValue_Release(&source);
    if (code == 1) JS_ThrowTypeError("DoConv - could not convert expr to a number");
    if (code != 0) return after;
    return VM_PushValue(after, KIND_REAL, number.val);
}

uint8_t* VM_ScriptAdd(uint32_t word, uint8_t* sp)
{
    RValue right, left;
    uint8_t* after;
    if (!VM_ScriptOperands(word, sp, "could not find variable before '+' operator",
                           "could not find variable after '+' operator", &left, &right, &after))
        return after;
    // Numbers and booleans are their own primitives and no string: their sum is pushed at once.
    auto numeric = [](uint32_t kind)
    { return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL; };
    // These kinds hold nothing counted, so this exit skips the releases. The sum is a real
    // whatever the kinds: int32 2 + int64 3 pushes 5.0.
    if (numeric(left.Kind()) && numeric(right.Kind()))
        return VM_PushValue(after, KIND_REAL, JS_NumberOfNumeric(&left) + JS_NumberOfNumeric(&right));
    RValue leftPrimitive, rightPrimitive, leftPart, rightPart;
    // Each exit below goes through this, however many of the six values are filled by then.
    auto finish = [&]()
    {
        RValue_Release(&leftPart);
        RValue_Release(&rightPart);
        RValue_Release(&leftPrimitive);
        RValue_Release(&rightPrimitive);
        RValue_Release(&left);
        RValue_Release(&right);
        return after;
    };
    // Left is reduced before right, and a failure on the left leaves the right operand
    // unconverted.
    int code = F_JS_ToPrimitive(&leftPrimitive, &left, 0);
    if (code == 1) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
    if (code != 0) return finish();
    code = F_JS_ToPrimitive(&rightPrimitive, &right, 0);
    if (code == 1) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
    if (code != 0) return finish();
    // The primitives decide, not the operands: an object that reduces to a string joins too. "1" +
    // 2 gives "12".
    if (leftPrimitive.Kind() == KIND_STRING || rightPrimitive.Kind() == KIND_STRING)
    {
        if (F_JS_ToString(&leftPart, &leftPrimitive) != 0 || F_JS_ToString(&rightPart, &rightPrimitive) != 0)
            return finish();
        RValue result;
        JS_JoinTexts(&result, &leftPart, &rightPart);
        // The result is not among the values released here; its text goes to the stack item stored
        // below.
        finish();
        after -= sizeof(RValue);
        VM_StoreValue(after, &result);
        return after;
    }
    code = F_JS_ToNumber(&leftPart, &leftPrimitive);
    if (code == 1) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a number");
    if (code != 0) return finish();
    code = F_JS_ToNumber(&rightPart, &rightPrimitive);
    if (code == 1) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a number");
    if (code != 0) return finish();
    // Read the sum before finish releases both parts.
    const double sum = leftPart.val + rightPart.val;
    finish();
    return VM_PushValue(after, KIND_REAL, sum);
}
