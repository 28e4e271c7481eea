// The ECMAScript comparisons of the compare instruction (variants 7 to 15): relational tests, in, and the loose and
// strict equality tests, through the runtime's abstract operations. The result is a 4-byte bool item.
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Javascript/JS_Runtime.h"

#include <cstdint>

namespace
{
// The reference-error texts for an unset left or right operand, picked as a pair by variant.
struct SUnsetTexts
{
    const char* left;
    const char* right;
};

SUnsetTexts UnsetTextsFor(int comparison)
{
    // Ascending limits split the variants: 7 to 10 relational, 11 in, 12 and 13 loose, 14 and 15
    // strict.
    if (comparison <= 10)
        return {"could not find lhs variable on assignment", "could not find lhs variable on assignment"};
    if (comparison == 11) return {"could not find variable before 'in'", "could not find variable after 'in'"};
    if (comparison <= 13)
        return {"could not find variable before comparison", "could not find variable after comparison"};
    return {"could not find variable before '==='/'!=='", "could not find variable after '==='/'!=='"};
}
} // namespace

uint8_t* VM_ScriptCompare(uint32_t word, uint8_t* sp)
{
    const int comparison = VM_Variant(word);
    RValue right, left;
    // The right operand is on top, so it is read first, and the position after it gives the left.
    uint8_t* after = VM_StackItemToValue(VM_Type1(word), sp, &right);
    after = VM_StackItemToValue(VM_Type2(word), after, &left);
    RValue outcome, name;
    // Each path runs this once. An early return leaves both operands popped and pushes no bool.
    auto finish = [&]()
    {
        RValue_Release(&name);
        RValue_Release(&outcome);
        RValue_Release(&left);
        RValue_Release(&right);
        return after;
    };
    const SUnsetTexts unset = UnsetTextsFor(comparison);
    // With both operands unset, only the left one is reported.
    if (left.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError(unset.left);
        return finish();
    }
    if (right.Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError(unset.right);
        return finish();
    }
    bool result = false;
    if (comparison <= 10)
    {
        // 7 and 10 test left < right, 8 and 9 right < left; 9 and 10 are the negations. Undefined is false for all.
        const bool leftFirst = comparison == 7 || comparison == 10;
        // The flag follows the swap, as ECMAScript's LeftFirst does. For variant 9 (left <= right)
        // with 3 and 5, the test is 5 < 3, which is false and negates to true.
        const int code = leftFirst ? JS_RelationalCompare(&outcome, &left, &right, true)
                                   : JS_RelationalCompare(&outcome, &right, &left, false);
        if (code != 0) return finish();
        if (outcome.Kind() != KIND_UNDEFINED)
        {
            const bool less = outcome.val != 0.0;
            result = (comparison == 7 || comparison == 8) ? less : !less;
        }
    }
    else if (comparison == 11)
    {
        const int code = F_JS_ToString(&name, &left);
        // Only code 1 raises the error here; any other nonzero code just ends the comparison.
        if (code == 1) JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
        if (code != 0) return finish();
        if (right.Kind() != KIND_OBJECT)
        {
            JS_ThrowTypeError("right-hand side of in operator must be an object");
            return finish();
        }
        const char* text = name.pString != nullptr && name.pString->m_pText != nullptr ? name.pString->m_pText : "";
        JS_GetProperty(right.pObj, &outcome, text);
        // Only an unset outcome means absent, so a property holding undefined still counts as
        // present.
        result = outcome.Kind() != KIND_UNSET;
    }
    else if (comparison <= 13)
    {
        if (JS_LooseEquals(&outcome, &left, &right) != 0) return finish();
        // Comparing with the variant negates the test for 13: an outcome of 0.0 gives false ==
        // false, so true. Variants 14 and 15 below work the same way.
        result = (outcome.val != 0.0) == (comparison == 12);
    }
    else
    {
        result = JS_StrictEquals(&left, &right) == (comparison == 14);
    }
    finish();
    return VM_PushItem(after, static_cast<int32_t>(result ? 1 : 0));
}
