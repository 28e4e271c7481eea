/*
 * Implements the ECMAScript operators that need conversions, along with the arguments object. The
 * comparisons bring their operands to a common form through F_JS_ToPrimitive and F_JS_ToNumber and
 * hand back a status code, with the answer in out. A code other than JS_OK means there is no
 * usable answer, and the caller must pass it on. Joined and new strings share one allocation
 * helper. An arguments object keeps its elements in a separate store object in internal slot 1,
 * which its read hook and its element write both consult before the ordinary property path.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Operators.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
bool IsNumberKind(uint32_t kind)
{
    return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64;
}

// The numeric group of strict equality: the number kinds and bool.
bool IsStrictNumericKind(uint32_t kind)
{
    return IsNumberKind(kind) || kind == KIND_BOOL;
}

// The kinds may differ, as both sides are compared as doubles. NaN equals nothing, itself
// included.
bool NumbersEqual(const RValue* x, const RValue* y)
{
    const double a = JS_NumberOfNumeric(x), b = JS_NumberOfNumeric(y);
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

// Orders two UTF-8 texts by code point. The prefix cases are settled first: "ab" against "abc" is
// less, while "abc" against "ab" or an equal text is not. The loop then only has to find the first
// differing character, and it relies on JS_DecodeUtf8 moving both pointers forward.
bool StringLess(const char* x, const char* y)
{
    const size_t lx = std::strlen(x), ly = std::strlen(y);
    if (ly <= lx && std::strncmp(x, y, ly) == 0) return false; // y is a prefix of x (or equal)
    if (lx < ly && std::strncmp(x, y, lx) == 0) return true;   // x is a prefix of y
    const char* a = x;
    const char* b = y;
    while (*a != 0 && *b != 0)
    {
        const uint32_t ca = JS_DecodeUtf8(a), cb = JS_DecodeUtf8(b);
        if (ca != cb) return ca < cb;
    }
    return false;
}

void SetTruth(RValue* out, bool truth)
{
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = truth ? 1.0 : 0.0;
}

// One conversion step of ==: replaces operand with its converted value; 1 raises the step's TypeError.
int ConvertOperand(RValue* operand, bool toPrimitive, bool twice, const char* failure)
{
    RValue converted;
    int code = toPrimitive ? F_JS_ToPrimitive(&converted, operand, JS_HINT_NUMBER) : F_JS_ToNumber(&converted, operand);
    // With twice set, a ToPrimitive step that reports not applicable gets a second try with the
    // same hint before it counts as failed.
    if (code == JS_NOT_APPLICABLE && twice)
    {
        RValue_Release(&converted);
        code = F_JS_ToPrimitive(&converted, operand, JS_HINT_NUMBER);
    }
    if (code != JS_OK)
    {
        RValue_Release(&converted);
        // Only the not-applicable code raises an error here. Other codes go back unchanged and the
        // operand keeps its old value.
        if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError(failure);
        return code;
    }
    *operand = converted;
    RValue_Release(&converted);
    return JS_OK;
}
} // namespace

bool JS_IsCallable(const RValue* value)
{
    const uint32_t kind = value->Kind();
    if (kind == KIND_OBJECT) return JS_IsMethod(value->pObj);
    if (JS_IsPrimitiveKind(kind) || kind == KIND_UNSET) return false;
    // Reached by kinds that are neither object, primitive nor unset; they are reported and treated
    // as not callable.
    VM_Error("unhandled type for JS_IsCallable %d", kind);
    return false;
}

const char* JS_TypeOfText(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
            return "number";
        case KIND_STRING:
            return "string";
        case KIND_UNDEFINED:
        case KIND_UNSET:
            return "undefined";
        case KIND_OBJECT:
            return JS_IsMethod(value->pObj) ? "function" : "object";
        case KIND_NULL:
            return "object";
        case KIND_BOOL:
            return "boolean";
        default:
            return "[[unknown]]";
    }
}

TK_BUILTIN(F_JS_TypeOf)
{
    // A default-made value stands in for a missing argument, so that a call without arguments
    // still has something to inspect.
    RValue unset;
    RValue_SetString(&result, JS_TypeOfText(argc > 0 ? &args[0] : &unset));
}

// Text is compared as text only when both sides are strings after ToPrimitive: "10" < "9" gives 1,
// because '1' sorts before '9', whereas "10" < 9 compares 10 with 9 and gives 0. Because out is
// reset before the operands are read, it must not be the same value as x or y.
int JS_RelationalCompare(RValue* out, const RValue* x, const RValue* y, bool leftFirst)
{
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = 0.0;
    RValue px, py;
    // Conversion can run script code, so its order is visible. A caller that computes a > b as b <
    // a passes leftFirst as false, and a is still converted first. The results land in px and py
    // by side, whatever the order.
    const RValue* order[2] = {leftFirst ? x : y, leftFirst ? y : x};
    RValue* into[2] = {leftFirst ? &px : &py, leftFirst ? &py : &px};
    for (int i = 0; i < 2; i++)
    {
        const int code = F_JS_ToPrimitive(into[i], order[i], JS_HINT_NUMBER);
        if (code != JS_OK)
        {
            RValue_Release(&px);
            RValue_Release(&py);
            if (code == JS_NOT_APPLICABLE)
                JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
            return code;
        }
    }
    int code = JS_OK;
    if (px.Kind() == KIND_STRING && py.Kind() == KIND_STRING)
    {
        out->val = StringLess(JS_StringText(&px), JS_StringText(&py)) ? 1.0 : 0.0;
    }
    else
    {
        RValue nx, ny;
        code = F_JS_ToNumber(&nx, &px);
        if (code == JS_OK) code = F_JS_ToNumber(&ny, &py);
        if (code == JS_OK)
        {
            // A NaN makes the result undefined instead of 0, which lets a caller building >= or <=
            // from this comparison tell "not less" from "not comparable".
            if (std::isnan(nx.val) || std::isnan(ny.val))
                out->kind = KIND_UNDEFINED;
            else
                out->val = nx.val < ny.val ? 1.0 : 0.0;
        }
    }
    RValue_Release(&px);
    RValue_Release(&py);
    return code;
}

namespace
{
// A string record of length bytes whose text the caller fills through *text (its terminator is set); a record of no
// text when the block could not be had.
CValueString* NewTextRecord(size_t length, char** text)
{
    MemoryManager::PushTag("string copy");
    *text = static_cast<char*>(TK_ALLOC(length + 1));
    MemoryManager::PopTag();
    // The record is made without text and then given the block directly, which spares a second
    // copy. If the allocation failed, it stays without text and *text is null, which callers must
    // test before writing.
    auto* record = new CValueString(nullptr);
    if (*text != nullptr)
    {
        (*text)[length] = '\0';
        record->m_pText = *text;
        record->m_Length = static_cast<int>(length);
    }
    return record;
}
} // namespace

// The copy is skipped when no block was had, but out is still a string value with a valid record.
void JS_NewText(RValue* out, const char* bytes, size_t length)
{
    char* text = nullptr;
    out->pString = NewTextRecord(length, &text);
    out->kind = KIND_STRING;
    if (text != nullptr) std::memcpy(text, bytes, length);
}

void JS_JoinTexts(RValue* out, const RValue* left, const RValue* right)
{
    // Both text pointers are taken before out is written, so out may be the same value as one of
    // the operands. Lengths come from strlen, so a text ends at its first NUL.
    const char* a = JS_StringText(left);
    const char* b = JS_StringText(right);
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    // The record takes the joined block as its text: one copy of each part, where making the record from a joined
    // copy would read and copy the whole text twice more.
    char* text = nullptr;
    out->pString = NewTextRecord(lengthA + lengthB, &text);
    out->kind = KIND_STRING;
    if (text == nullptr) return;
    std::memcpy(text, a, lengthA);
    std::memcpy(text + lengthA, b, lengthB);
}

bool JS_StrictEquals(const RValue* x, const RValue* y)
{
    const uint32_t kx = x->Kind(), ky = y->Kind();
    // The number kinds and bool form one group; within it values compare as numbers in either order.
    if (IsStrictNumericKind(kx) && IsStrictNumericKind(ky)) return NumbersEqual(x, y);
    if (kx != ky) return false;
    // Here both kinds are equal and not numeric. Strings compare by bytes and objects by identity.
    // Kinds not listed, unset among them, are unequal even to themselves.
    switch (kx)
    {
        case KIND_UNDEFINED:
        case KIND_NULL:
            return true;
        case KIND_STRING:
            return std::strcmp(JS_StringText(x), JS_StringText(y)) == 0;
        case KIND_OBJECT:
            return x->pObj == y->pObj;
        default:
            return false;
    }
}

// Applies the == rules as a loop: each pass either decides or converts one operand and looks
// again. For true == "1", the bool becomes 1, then the string becomes 1, and the third pass
// compares two numbers and finds them equal.
int JS_LooseEquals(RValue* out, const RValue* xIn, const RValue* yIn)
{
    // Conversions overwrite these working copies, so the caller's operands stay as they were.
    RValue x = *xIn, y = *yIn;
    int code = JS_OK;
    bool equal = false;
    for (;;)
    {
        const uint32_t kx = x.Kind(), ky = y.Kind();
        // This comes before the same-kind test so that a real and an int32 also meet here and need
        // no conversion.
        if (IsNumberKind(kx) && IsNumberKind(ky))
        {
            equal = NumbersEqual(&x, &y);
            break;
        }
        if (kx == ky)
        {
            if (kx == KIND_STRING)
                equal = std::strcmp(JS_StringText(&x), JS_StringText(&y)) == 0;
            else if (kx == KIND_UNDEFINED || kx == KIND_NULL)
                equal = true;
            else if (kx == KIND_OBJECT)
                equal = x.pObj == y.pObj;
            else if (kx == KIND_BOOL)
                equal = x.val == y.val;
            break;
        }
        // Undefined and null equal each other and themselves but nothing else. Against 0, null
        // matches no conversion below, so the loop ends with false.
        if ((kx == KIND_UNDEFINED && ky == KIND_NULL) || (kx == KIND_NULL && ky == KIND_UNDEFINED))
        {
            equal = true;
            break;
        }
        if (IsNumberKind(kx) && ky == KIND_STRING)
            code = ConvertOperand(&y, false, false, "Failed to convert right-hand-side of == to a number.");
        else if (kx == KIND_STRING && IsNumberKind(ky))
            code = ConvertOperand(&x, false, false, "Failed to convert left-hand-side of == to a number.");
        else if (kx == KIND_BOOL)
            code = ConvertOperand(&x, false, false, "Failed to convert left-hand-side of == to a number.");
        else if (ky == KIND_BOOL)
            code = ConvertOperand(&y, false, false, "Failed to convert right-hand-side of == to a number.");
        else if ((IsNumberKind(kx) || kx == KIND_STRING) && ky == KIND_OBJECT)
            code = ConvertOperand(&y, true, false, "Failed to convert right-hand-side of == to a primitive.");
        else if (kx == KIND_OBJECT && (IsNumberKind(ky) || ky == KIND_STRING))
            code = ConvertOperand(&x, true, true, "Failed to convert left-hand-side of == to a primitive.");
        else
            break;
        // A failed conversion still passes through the releases below, and out is then left
        // untouched.
        if (code != JS_OK) break;
    }
    RValue_Release(&x);
    RValue_Release(&y);
    if (code != JS_OK) return code;
    SetTruth(out, equal);
    return JS_OK;
}

// Read hook for own properties. Element names are looked up in the store by position: with a store
// of 3 slots, "2" is answered from it, while "3" and names such as "length" take the default path.
void JS_ArgumentsGetOwnProperty(TKObjectBase* object, RValue* out, const char* name)
{
    if (JS_IsDigitName(name, true))
    {
        TKObjectBase* store = JS_InternalSlotObject(object, 1);
        const long index = std::atol(name);
        if (store != nullptr && index >= 0 && static_cast<uint32_t>(index) < store->m_slotCount)
        {
            // A view like every other get hook's answer: the readers take their own counted copy (JS_GetPropertyValue)
            // or only inspect it, and none releases what a hook gives.
            std::memcpy(static_cast<void*>(out), store->FindOrCreateVar(static_cast<int>(index)), sizeof(RValue));
            return;
        }
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

// Returns 1 when an existing element was overwritten, otherwise the result of the define. An index
// past the store is not added to it but becomes an ordinary property of the arguments object.
int JS_ArgumentsElementWrite(TKObjectBase* object, const char* name, const RValue* value)
{
    TKObjectBase* store = JS_InternalSlotObject(object, 1);
    if (JS_IsDigitName(name, true) && store != nullptr)
    {
        const long index = std::atol(name);
        if (index >= 0 && static_cast<uint32_t>(index) < store->m_slotCount)
        {
            // The store holds the cell, so it has to be the current owner while the value is
            // assigned, and the pop must follow on this path.
            VM_PushOwner(store);
            RValue* cell = store->FindOrCreateVar(static_cast<int>(index));
            *cell = *value;
            VM_PopOwner();
            return 1;
        }
    }
    RValue copy = *value;
    // The value may carry attribute flags from where it was stored, so the copy is cleared before
    // it serves as the property to define.
    copy.flags = 0;
    const int result = JS_DefineOwnProperty(object, name, &copy, false);
    RValue_Release(&copy);
    return result;
}

// Builds the object in out from the passed values. The store has room for the declared parameters
// too: a function of length 3 called with one value gets 3 slots, slot 0 filled and the rest
// undefined, while "length" reads 1.
void JS_CreateArgumentsObject(RValue* out, TKObjectBase* function, int argc, const RValue* args, bool noCallee)
{
    TKObjectBase* arguments = JS_NewPlainObject();
    arguments->m_pClassName = "Arguments";
    arguments->m_getOwnProperty = JS_ArgumentsGetOwnProperty;
    JS_SetObjectValue(out, arguments);
    VM_PushOwner(arguments);
    JS_SetMemberReal(arguments, "length", argc, JS_ATTR_METHOD);
    RValue length;
    // Without a function, length keeps its default kind, fails the number test below and leaves
    // count at argc.
    if (function != nullptr) JS_GetProperty(function, &length, "length");
    int count = argc;
    if (IsNumberKind(length.Kind()) && JS_NumberOfNumeric(&length) > count)
        count = static_cast<int>(JS_NumberOfNumeric(&length));
    TKObjectBase* store = TKObjectBase::Allocate(count, KIND_UNDEFINED, true);
    for (int i = 0; i < count; i++)
    {
        // Every slot starts as undefined with no attributes. Those past argc stay that way, while
        // passed values get JS_ATTR_ALL below.
        store->m_slots[i].kind = KIND_UNDEFINED;
        store->m_slots[i].flags = 0;
    }
    JS_SetMemberObject(arguments, JS_InternalSlotName(1), store, 0);
    // Owners nest: the store owns the element copies, then the pop makes the arguments object
    // current again for "callee". Each push needs its pop, in reverse order.
    VM_PushOwner(store);
    for (int i = argc - 1; i >= 0; i--)
    {
        store->m_slots[i] = args[i];
        store->m_slots[i].flags = JS_ATTR_ALL;
    }
    VM_PopOwner();
    if (!noCallee && function != nullptr)
    {
        RValue callee;
        callee.kind = KIND_OBJECT;
        callee.pObj = function;
        callee.flags = JS_ATTR_METHOD;
        JS_DefineOwnProperty(arguments, "callee", &callee, false);
    }
    VM_PopOwner();
}
