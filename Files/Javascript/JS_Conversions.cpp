/*
 * Converts script values between kinds by ECMAScript's rules. ToString and ToNumber handle
 * primitives directly; an object goes through F_JS_ToPrimitive to JS_Object_DefaultValue, where
 * TryMethod calls its valueOf or toString, and the primitive that comes back is converted in a
 * second, nested call. F_JS_ToInt32 and F_JS_ToUint32 share one modulo step built on ToNumber.
 * F_JS_ToObject goes the other way and wraps primitives using the prototypes in g_JSPrototypes.
 * Since object conversions can run script code, callers have to check the returned code before
 * they use out.
 */
#include "Files/Base/StringValue.h"
#include "Files/Javascript/JS_Conversions.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_NumberToText.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_UnicodeTables.h"
#include "Files/Javascript/JS_Runtime.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Releases what out held, so out must be an initialised value. The number is passed by value and
// thus computed before the release, which lets F_JS_ToNumber convert a string in place.
void SetReal(RValue* out, double number)
{
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = number;
}

} // namespace

// An unset value is not primitive: TryMethod passes over such a result, and F_JS_ToPrimitive
// raises an error for it.
bool JS_IsPrimitiveKind(uint32_t kind)
{
    switch (kind)
    {
        case KIND_REAL:
        case KIND_STRING:
        case KIND_UNDEFINED:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_NULL:
        case KIND_BOOL:
            return true;
        default:
            return false;
    }
}

namespace
{
// Kinds the script language has and ECMAScript does not.
bool IsForeignKind(uint32_t kind)
{
    switch (kind)
    {
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_VEC3:
        case KIND_VEC4:
        case KIND_MATRIX:
        case KIND_ACCESSOR:
        case KIND_ITERATOR:
            return true;
        default:
            return false;
    }
}

} // namespace

uint32_t JS_DecodeUtf8(const char*& text)
{
    // At the terminator this returns 0 and still advances by one, so a caller must test for the
    // end first, as SkipWhiteSpace does.
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    uint32_t c = b[0];
    int length = 1;
    if (c >= 0x80)
    {
        // The lead byte's bits choose the length and the masks strip its marker: C3 A9 gives 0xC0
        // | 0x29 = 0xE9. The zero tests run left to right, so a sequence cut off by the terminator
        // is not read past it; its lead byte is returned as it stands, with length 1.
        if ((c & 0x20) == 0 && b[1] != 0)
            c = ((c << 6) & 0x7FF) | (b[1] & 0x3F), length = 2;
        else if ((c & 0x10) == 0 && b[1] != 0 && b[2] != 0)
            c = ((c << 12) & 0xFFFF) | ((b[1] << 6) & 0xFFF) | (b[2] & 0x3F), length = 3;
        else if (b[1] != 0 && b[2] != 0 && b[3] != 0)
            c = ((c << 18) & 0x1FFFFF) | ((b[1] << 12) & 0x3FFFF) | ((b[2] << 6) & 0xFFF) | (b[3] & 0x3F), length = 4;
    }
    text += length;
    return c;
}

namespace
{
const char* SkipWhiteSpace(const char* text)
{
    while (*text != '\0')
    {
        // Decoding moves a copy, so the first character that is not white space stays unread.
        const char* next = text;
        if (!JS_IsNumberWhiteSpace(JS_DecodeUtf8(next))) break;
        text = next;
    }
    return text;
}

// The terminator gives -1 as well, which ends the digit loop in JS_StringToNumber at the end of
// the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One method step of [[DefaultValue]]: 0 a primitive is in out, 1 try on (or give up), 2 an exception is pending.
int TryMethod(TKObjectBase* object, RValue* out, const char* name)
{
    RValue method;
    JS_GetPropertyValue(object, &method, name);
    if (JS_ExceptionPending) // raised by a getter
    {
        RValue_Release(&method);
        return 2;
    }
    if (!JS_IsFunctionValue(&method))
    {
        if (IsForeignKind(method.Kind())) VM_Error("unhandled type for JS_IsCallable %d", method.Kind());
        RValue_Release(&method);
        return 1;
    }
    // Starts as undefined, so a function that writes no result still yields a primitive and ends
    // the search.
    RValue result;
    result.kind = KIND_UNDEFINED;
    const int code = JS_CallFunction(object, &result, method.pObj, 0, nullptr);
    // Released only after the call, which still needs method.pObj.
    RValue_Release(&method);
    if (code == JS_EXCEPTION)
    {
        RValue_Release(&result);
        return 2;
    }
    // An object is no use as a primitive, so it is dropped and the caller goes on to the other
    // method.
    if (result.Kind() == KIND_OBJECT || !JS_IsPrimitiveKind(result.Kind()))
    {
        RValue_Release(&result);
        return 1;
    }
    RValue_Release(out);
    // The bytes are moved, not assigned: out takes over whatever reference result held, which is
    // why result is not released on this path.
    std::memcpy(static_cast<void*>(out), &result, sizeof(RValue));
    return 0;
}

// Builds the object that the Boolean and Number methods expect: they compare className and read
// "[[PrimitiveValue]]". The internal slot receives a plain object whose "constructor" member
// points back at the wrapper, so the two refer to each other.
TKObjectBase* NewWrapper(TKObjectBase* prototype, const char* className, const RValue* primitive)
{
    TKObjectBase* object = JS_NewObjectWithPrototype(prototype, className);
    JS_SetMember(object, "[[PrimitiveValue]]", primitive, 0);
    TKObjectBase* holder = JS_NewPlainObject();
    JS_SetMemberObject(holder, "constructor", object, JS_ATTR_METHOD);
    JS_SetMemberObject(object, JS_InternalSlotName(0), holder, JS_ATTR_METHOD);
    return object;
}
} // namespace

bool JS_IsWhiteSpaceCategory(uint32_t codePoint)
{
    const uint32_t c = codePoint & 0xFFFF;
    // The binary search needs ranges that are sorted, do not overlap and include both ends. An
    // empty table makes high -1 and gives false.
    int low = 0, high = g_JSWhiteSpaceCategoryRangeCount - 1;
    while (low <= high)
    {
        const int mid = (low + high) / 2;
        if (c < g_JSWhiteSpaceCategoryRanges[mid].first)
            high = mid - 1;
        else if (c > g_JSWhiteSpaceCategoryRanges[mid].last)
            low = mid + 1;
        else
            return true;
    }
    return false;
}

bool JS_IsNumberWhiteSpace(uint32_t c)
{
    // Everything up to 160 is settled here without the table; 8232 is the line separator U+2028.
    if ((c >= 9 && c <= 13) || c == 32 || c == 160 || c == 8232) return true;
    return c > 160 && JS_IsWhiteSpaceCategory(c);
}

bool JS_IsNotFinite(double number)
{
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    // The shift drops the fraction and the mask drops the sign, so either infinity leaves 0x7FF
    // while 1.0 leaves 0x3FF.
    return ((bits >> 52) & 0x7FF) == 0x7FF;
}

// The kind is not checked: anything but the two integer kinds has its payload read as a double, so
// callers must test the kind first. An int64 beyond 2^53 may be rounded.
double JS_NumberOfNumeric(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_INT32:
            return value->v32;
        case KIND_INT64:
            return static_cast<double>(value->v64);
        default:
            return value->val;
    }
}

// Runs no script code, so no exception can come from an object's methods. Every object is true,
// even a wrapper around false, and so is the string "0"; zero of either sign, NaN and the empty
// string are false.
bool JS_ToBoolean(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
        {
            const double number = JS_NumberOfNumeric(value);
            return number != 0.0 && !std::isnan(number);
        }
        case KIND_STRING:
            return JS_StringText(value)[0] != '\0';
        case KIND_UNDEFINED:
        case KIND_NULL:
            return false;
        case KIND_OBJECT:
            return true;
        case KIND_BOOL:
            return value->val != 0.0;
        default:
            VM_Error("unhandled type (%d) for JS_ToBoolean", value->Kind());
            return false;
    }
}

int F_JS_ToString(RValue* out, const RValue* value)
{
    // out is emptied before value is read, so the two must not be the same RValue.
    RValue_Release(out);
    out->kind = KIND_UNSET;
    const char* text = nullptr;
    char buffer[256];
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
        {
            double number = JS_NumberOfNumeric(value);
            if (number == 0.0) number = 0.0; // -0 reads "0"
            JS_NumberToText(buffer, &number, 0, sizeof buffer);
            text = buffer;
            break;
        }
        case KIND_STRING:
            *out = *value;
            out->flags = 0;
            return JS_OK;
        case KIND_UNDEFINED:
            text = "undefined";
            break;
        case KIND_NULL:
            text = "null";
            break;
        case KIND_BOOL:
            text = value->val != 0.0 ? "true" : "false";
            break;
        case KIND_OBJECT:
        {
            RValue primitive;
            const int code = F_JS_ToPrimitive(&primitive, value, JS_HINT_STRING);
            if (code == JS_EXCEPTION) return code;
            if (code == JS_NOT_APPLICABLE)
            {
                RValue_Release(&primitive);
                return code;
            }
            // TryMethod turns object results away, so primitive is no object and the nesting ends
            // after this one call.
            const int inner = F_JS_ToString(out, &primitive);
            RValue_Release(&primitive);
            return inner == JS_NOT_APPLICABLE ? JS_NOT_APPLICABLE : JS_OK;
        }
        default:
            // Unset values and the foreign kinds get this text without an error, unlike in
            // JS_ToBoolean and F_JS_ToPrimitive.
            text = "[[unknown]]";
            break;
    }
    RValue_SetString(out, text);
    return JS_OK;
}

int F_JS_ToNumber(RValue* out, const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
        case KIND_INT32:
        case KIND_INT64:
            SetReal(out, JS_NumberOfNumeric(value));
            return JS_OK;
        case KIND_NULL:
            SetReal(out, 0.0);
            return JS_OK;
        case KIND_UNDEFINED:
            SetReal(out, std::numeric_limits<double>::quiet_NaN());
            return JS_OK;
        case KIND_STRING:
            SetReal(out, JS_StringToNumber(JS_StringText(value)));
            return JS_OK;
        case KIND_OBJECT:
        {
            RValue primitive;
            const int code = F_JS_ToPrimitive(&primitive, value, JS_HINT_NUMBER);
            // On either failure out keeps its old value, and the code tells the caller whether an
            // exception is already pending.
            if (code != JS_OK)
            {
                RValue_Release(&primitive);
                return code;
            }
            const int inner = F_JS_ToNumber(out, &primitive);
            RValue_Release(&primitive);
            return inner;
        }
        // out is not written here, so callers that need a number set it beforehand, as
        // ToUint32Bits does with 0.
        default:
            return JS_OK;
    }
}

double JS_StringToNumber(const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    if (text == nullptr) return 0.0;
    const char* at = SkipWhiteSpace(text);
    if (*at == '\0') return 0.0;
    double result = nan;
    // While after equals at, nothing has been consumed; the check near the end turns that into
    // NaN.
    const char* after = at;
    // Tested before the decimal branch, which would also accept the '0'. "0x1F" gives 1 * 16 + 15
    // = 31, and "0x" alone is NaN. Reading the digits here rather than with strtod keeps out
    // hexadecimal fractions: "0x1.8" stops at the point and ends as NaN.
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X'))
    {
        after = at + 2;
        if (HexDigit(*after) < 0) return nan;
        // A double holds every 32-bit (and longer) digit string without wrapping, as parseInt reads it.
        result = 0.0;
        for (; HexDigit(*after) >= 0; after++)
            result = result * 16.0 + HexDigit(*after);
    }
    else if (*at == '+' || *at == '-')
    {
        if (std::strncmp(at + 1, "Infinity", 8) == 0)
        {
            result = *at == '-' ? -infinity : infinity;
            // One sign and the eight letters of "Infinity".
            after = at + 9;
        }
        else
        {
            char* end = nullptr;
            result = std::strtod(at, &end);
            after = end;
        }
    }
    else if (*at == 'I')
    {
        if (std::strncmp(at, "Infinity", 8) == 0)
        {
            result = infinity;
            after = at + 8;
        }
    }
    else if ((*at >= '0' && *at <= '9') || *at == '.')
    {
        char* end = nullptr;
        result = std::strtod(at, &end);
        after = end;
    }
    // Covers a text that starts with any other character, and a lone ".", for which strtod sets
    // end to its start.
    if (after == at) return nan;
    // Only white space may follow the number: " 42 " is 42, while "12px" is NaN.
    return *SkipWhiteSpace(after) == '\0' ? result : nan;
}

namespace
{
// ToNumber, then the integer part modulo 2^32 (0 for NaN, the infinities and 0).
int ToUint32Bits(const RValue* value, double* bits)
{
    RValue number;
    number.kind = KIND_REAL;
    number.val = 0.0;
    const int code = F_JS_ToNumber(&number, value);
    const double n = number.val;
    RValue_Release(&number);
    if (code != JS_OK) return code;
    *bits = 0.0;
    if (std::isnan(n) || std::isinf(n) || n == 0.0) return JS_OK;
    // Rounds toward zero: -3.7 becomes -3, where floor alone would give -4.
    const double posInt = n < 0 ? -std::floor(-n) : std::floor(n);
    double m = std::fmod(posInt, 4294967296.0);
    // fmod keeps the sign of its first operand, so -1 stays -1 and is lifted to 4294967295.
    if (m < 0) m += 4294967296.0;
    *bits = m;
    return JS_OK;
}
} // namespace

int F_JS_ToInt32(RValue* out, const RValue* value)
{
    double bits = 0.0;
    const int code = ToUint32Bits(value, &bits);
    if (code != JS_OK) return code;
    // The upper half of the range stands for negative numbers: 4294967295 becomes -1 and
    // 2147483648 becomes -2147483648.
    SetReal(out, bits >= 2147483648.0 ? bits - 4294967296.0 : bits);
    return JS_OK;
}

int F_JS_ToUint32(RValue* out, const RValue* value)
{
    double bits = 0.0;
    const int code = ToUint32Bits(value, &bits);
    if (code != JS_OK) return code;
    // Truncation toward zero: the low 32 bits of the integer part, read unsigned.
    SetReal(out, bits);
    return JS_OK;
}

TKObjectBase* JS_NewNumberObject(double number)
{
    RValue primitive;
    primitive.kind = KIND_REAL;
    primitive.val = number;
    return NewWrapper(g_JSPrototypes.number, "Number", &primitive);
}

TKObjectBase* JS_NewBooleanObject(bool truth)
{
    RValue primitive;
    primitive.kind = KIND_BOOL;
    primitive.val = truth ? 1.0 : 0.0;
    return NewWrapper(g_JSPrototypes.boolean, "Boolean", &primitive);
}

int F_JS_ToObject(RValue* out, const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
            // The wrapper holds a real, so an int32 or int64 loses its kind here.
            JS_SetObjectValue(out, JS_NewNumberObject(JS_NumberOfNumeric(value)));
            return JS_OK;
        case KIND_STRING:
            JS_SetObjectValue(out, JS_NewStringObject(value));
            return JS_OK;
        case KIND_BOOL:
            JS_SetObjectValue(out, JS_NewBooleanObject(value->val != 0.0));
            return JS_OK;
        case KIND_OBJECT:
            *out = *value;
            return JS_OK;
        case KIND_UNDEFINED:
        case KIND_NULL:
            // Nothing is raised for undefined and null; that is left to the caller.
            return JS_NOT_APPLICABLE;
        default:
            VM_Error("unhandled type (%d) for F_JS_ToObject", value->Kind());
            return JS_NOT_APPLICABLE;
    }
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint)
{
    const uint32_t kind = value->Kind();
    if (kind == KIND_OBJECT)
    {
        if (value->pObj == nullptr) return JS_NOT_APPLICABLE;
        return JS_Object_DefaultValue(value->pObj, out, hint);
    }
    if (JS_IsPrimitiveKind(kind))
    {
        *out = *value;
        return JS_OK;
    }
    VM_Error("unhandled type for F_JS_ToPrimitive (%d)", kind);
    return JS_NOT_APPLICABLE;
}

int JS_Object_DefaultValue(TKObjectBase* object, RValue* out, int hint)
{
    // Without a usable hint a Date prefers its text and any other object its number.
    if (hint != 0 && hint != 1 && hint != 7 && hint != 10)
        hint = object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "Date") == 0 ? JS_HINT_STRING
                                                                                                 : JS_HINT_NUMBER;
    const bool stringFirst = hint == JS_HINT_STRING;
    const char* first = stringFirst ? "toString" : "valueOf";
    const char* second = stringFirst ? "valueOf" : "toString";
    const int code = TryMethod(object, out, first);
    // Only 1 moves on to the second method. TryMethod's numbers are returned as they are, so 0, 1
    // and 2 must match JS_OK, JS_NOT_APPLICABLE and JS_EXCEPTION.
    if (code != 1) return code;
    return TryMethod(object, out, second);
}
