/*
 * Implements the Boolean and Number functions and their prototype methods. Called as functions,
 * both convert their first argument through the shared conversions, while the methods read the
 * "[[PrimitiveValue]]" member of the object passed as self. A radix or digit-count argument goes
 * through DigitCount and then a range check. The text comes from ToString, from printf formatting
 * or, for a radix other than 10, from a digit loop. A failed method raises a JavaScript exception
 * and returns with result unwritten.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_BooleanNumber.h"

#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Object.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
TKObjectBase* ThisObject(CInstance* self)
{
    return reinterpret_cast<TKObjectBase*>(self);
}

bool HasClass(TKObjectBase* object, const char* className)
{
    return object != nullptr && object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, className) == 0;
}

// The cell belongs to the object, so callers only read it and do not release it. A null object and
// an unset member both give null, which lets callers fetch the cell before they test the class.
const RValue* PrimitiveOf(TKObjectBase* object)
{
    if (object == nullptr) return nullptr;
    RValue* cell = object->FindVar("[[PrimitiveValue]]");
    return cell != nullptr && cell->Kind() != KIND_UNSET ? cell : nullptr;
}

void SetText(RValue& result, const char* text)
{
    RValue_SetString(&result, text);
}

// ToString of a number into result.
void SetNumberText(RValue& result, double number)
{
    RValue value;
    value.kind = KIND_REAL;
    value.val = number;
    F_JS_ToString(&result, &value);
}

// The number a method works on: this's "[[PrimitiveValue]]"; false (TypeError raised) when this has none.
bool ThisNumber(CInstance* self, double* number)
{
    const RValue* primitive = PrimitiveOf(ThisObject(self));
    // The class is not tested, so a Boolean wrapper passes too and counts as 1 or 0. A wrapped
    // string has to be turned away here, because JS_NumberOfNumeric would read its payload as a
    // double.
    if (primitive == nullptr || (primitive->Kind() != KIND_REAL && primitive->Kind() != KIND_INT32 &&
                                 primitive->Kind() != KIND_INT64 && primitive->Kind() != KIND_BOOL))
    {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    *number = JS_NumberOfNumeric(primitive);
    return true;
}

// The digit-count argument: ToNumber, then ToInteger through a 32-bit truncation (values outside int32 become
// INT_MIN); false when the conversion raised.
bool DigitCount(RValue* argument, double* count)
{
    // Preset to 0 because F_JS_ToNumber answers JS_OK without writing for kinds such as arrays,
    // which therefore count as 0.
    RValue number;
    number.kind = KIND_REAL;
    number.val = 0.0;
    const int code = F_JS_ToNumber(&number, argument);
    const double v = number.val;
    RValue_Release(&number);
    if (code != JS_OK)
    {
        // JS_NOT_APPLICABLE arrives with nothing raised, so the TypeError is raised here; after
        // JS_EXCEPTION the pending exception stands.
        if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError("NoMessage");
        return false;
    }
    // NaN means 0 digits, so an explicit undefined does too. The infinities pass through unchanged
    // and are left to the callers' range checks.
    if (std::isnan(v))
        *count = 0;
    else if (v == 0.0 || std::isinf(v))
        *count = v;
    else
    {
        // 2.9 becomes 2 and -0.5 becomes -0, which still passes a "< 0" check. 3e9 does not fit
        // and becomes INT_MIN, which every caller's range check rejects.
        const double truncated = std::trunc(v);
        *count = truncated >= INT_MIN && truncated <= INT_MAX ? truncated : static_cast<double>(INT_MIN);
    }
    return true;
}

bool IsAbsent(int argc, RValue* args)
{
    return argc < 1 || args[0].Kind() == KIND_UNDEFINED || args[0].Kind() == KIND_UNSET;
}
} // namespace

// The integer part is divided down and the fraction multiplied up, one digit at a time. In radix
// 2, -10.5 gives the sign, then "1010" and ".1". The radix indexes the alphabet, so it must lie in
// 2 to 36.
std::string JS_NumberToRadixText(double x, int radix)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    if (x < 0)
    {
        text = "-";
        x = -x;
    }
    double integer = 0.0;
    double fraction = std::modf(x, &integer);
    if (integer == 0.0)
    {
        text += '0';
    }
    else
    {
        std::string digits;
        // Digits come out lowest first, hence the reversed append below: 26 in radix 16 yields
        // 'a', then '1', and reads "1a".
        for (double n = integer; n > 0; n = std::floor(n / radix))
            digits += alphabet[static_cast<int>(std::fmod(n, radix))];
        text.append(digits.rbegin(), digits.rend());
    }
    if (fraction != 0.0)
    {
        // Digits beyond what 52 bits of fraction carry in this radix are noise (and may never end).
        const int limit = static_cast<int>(std::ceil(52.0 / std::log2(static_cast<double>(radix)))) + 1;
        text += '.';
        // The limit is 53 digits in radix 2 and 14 in radix 16. An exact fraction stops sooner:
        // 0.5 in radix 2 becomes 1.0, writes one '1' and leaves 0.
        for (int i = 0; i < limit && fraction != 0.0; i++)
        {
            double digit = 0.0;
            fraction = std::modf(fraction * radix, &digit);
            text += alphabet[static_cast<int>(digit)];
        }
    }
    return text;
}

TK_BUILTIN(F_JS_Boolean)
{
    // Read before result is released, so the answer holds even if both are the same value. No
    // argument counts as false.
    const bool truth = argc > 0 && JS_ToBoolean(&args[0]);
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = truth ? 1.0 : 0.0;
}

TK_BUILTIN(F_JS_Boolean_prototype_toString)
{
    TKObjectBase* object = ThisObject(self);
    if (!HasClass(object, "Boolean"))
    {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    const RValue* primitive = PrimitiveOf(object);
    // The payload is tested as raw bits: false is stored as 0.0, which is all zero bits, and true
    // as 1.0, which is not.
    SetText(result, primitive == nullptr ? "unknown-bool" : primitive->v64 != 0 ? "true" : "false");
}

TK_BUILTIN(F_JS_Boolean_prototype_valueOf)
{
    TKObjectBase* object = ThisObject(self);
    if (!HasClass(object, "Boolean"))
    {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    const RValue* primitive = PrimitiveOf(object);
    RValue_Release(&result);
    if (primitive == nullptr)
    {
        result.kind = KIND_UNDEFINED;
        return;
    }
    result.kind = KIND_BOOL;
    result.val = primitive->v64 != 0 ? 1.0 : 0.0;
}

TK_BUILTIN(F_JS_Number)
{
    if (argc < 1)
    {
        RValue_Release(&result);
        result.kind = KIND_REAL;
        result.val = 0.0;
        return;
    }
    // JS_NOT_APPLICABLE means that neither valueOf nor toString of an object gave a primitive. A
    // method that threw has already left its exception pending, so nothing is raised for it.
    if (F_JS_ToNumber(&result, &args[0]) == JS_NOT_APPLICABLE) JS_ThrowTypeError("Could not convert to a number");
}

TK_BUILTIN(F_JS_Number_prototype_toString)
{
    TKObjectBase* object = ThisObject(self);
    const RValue* primitive = PrimitiveOf(object);
    if (!HasClass(object, "Number") || primitive == nullptr)
    {
        JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
        return;
    }
    const double x = JS_NumberOfNumeric(primitive);
    double radix = 10;
    // Undefined must skip DigitCount, which would turn it into 0 and fail the range check instead
    // of keeping radix 10.
    if (argc == 1 && args[0].Kind() != KIND_UNDEFINED && !DigitCount(&args[0], &radix)) return;
    if (radix == 10)
    {
        SetNumberText(result, x);
        return;
    }
    if (radix < 2 || radix > 36)
    {
        JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
        return;
    }
    // These go to ToString because the digit loop relies on the value dividing down to 0.
    if (std::isnan(x) || std::isinf(x))
    {
        SetNumberText(result, x);
        return;
    }
    SetText(result, JS_NumberToRadixText(x, static_cast<int>(radix)).c_str());
}

TK_BUILTIN(F_JS_Number_prototype_toLocaleString)
{
    TKObjectBase* object = ThisObject(self);
    const RValue* primitive = PrimitiveOf(object);
    if (!HasClass(object, "Number") || primitive == nullptr)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    SetNumberText(result, JS_NumberOfNumeric(primitive));
}

TK_BUILTIN(F_JS_Number_prototype_valueOf)
{
    TKObjectBase* object = ThisObject(self);
    const RValue* primitive = PrimitiveOf(object);
    if (!HasClass(object, "Number") || primitive == nullptr)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const double number = JS_NumberOfNumeric(primitive);
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = number;
}

TK_BUILTIN(F_JS_Number_prototype_toFixed)
{
    double digits = 0;
    // Undefined needs no test of its own, since DigitCount already makes it 0, the default here.
    if (argc > 0 && !DigitCount(&args[0], &digits)) return;
    if (digits < 0 || digits > 20)
    {
        JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
        return;
    }
    double x = 0;
    if (!ThisNumber(self, &x)) return;
    if (std::isnan(x))
    {
        SetText(result, "NaN");
        return;
    }
    if (x >= 1e21 || std::isinf(x))
    {
        SetNumberText(result, x);
        return;
    }
    // The longest double has 309 integer digits; with sign, point and 20 decimals the text still
    // fits.
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(digits), x);
    SetText(result, text);
}

TK_BUILTIN(F_JS_Number_prototype_toExponential)
{
    double digits = 5;
    if (!IsAbsent(argc, args) && !DigitCount(&args[0], &digits)) return;
    if (digits < 0 || digits > 20)
    {
        JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
        return;
    }
    double x = 0;
    if (!ThisNumber(self, &x)) return;
    if (std::isnan(x) || std::isinf(x))
    {
        SetNumberText(result, x);
        return;
    }
    // Sign, one digit, point, 20 decimals and an exponent such as "e+308" take 28 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(digits), x);
    SetText(result, text);
}

TK_BUILTIN(F_JS_Number_prototype_toPrecision)
{
    double x = 0;
    // Without a precision the result is plain ToString. This must come before DigitCount, which
    // would make undefined 0 and so out of range.
    if (IsAbsent(argc, args))
    {
        if (ThisNumber(self, &x)) SetNumberText(result, x);
        return;
    }
    double precision = 0;
    if (!DigitCount(&args[0], &precision)) return;
    if (precision < 1 || precision > 20)
    {
        JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
        return;
    }
    if (!ThisNumber(self, &x)) return;
    if (std::isnan(x) || std::isinf(x))
    {
        SetNumberText(result, x);
        return;
    }
    const int p = static_cast<int>(precision);
    char text[512];
    std::snprintf(text, sizeof text, "%.*g", p, x);
    const int length = static_cast<int>(std::strlen(text));
    // %g drops trailing zeros, so a short whole number is printed again with decimals: 5 at
    // precision 3 gives "5", one character, and then "%.2f" makes it "5.00".
    if (p > length && std::strchr(text, '.') == nullptr) std::snprintf(text, sizeof text, "%.*f", p - length, x);
    SetText(result, text);
}
