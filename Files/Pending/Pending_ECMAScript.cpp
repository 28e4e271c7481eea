#include "Files/Pending/Pending_ECMAScript.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <charconv>
#include <string>

void JS_Init() {}
void Resource_PublishNames() {}

void JS_GetProperty(TKObjectBase*, RValue*, const char*) {}
bool JS_IsCallable(const RValue*)
{
    return false;
}
void JS_NewNativeFunction(RValue* out, JSNativeFunction function, int)
{
    RValue_Release(out);
    RValue_NewScriptRef(out);
    static_cast<CScriptRef*>(out->pObj)->m_pNativeFunc = function;
}
int JS_CallValue(TKObjectBase*, RValue*, const RValue*, int, RValue*)
{
    return 1;
}

static double JS_StringToNumber(const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (text == nullptr) return 0.0;
    const char* begin = text;
    while (*begin != '\0' && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    if (begin == end) return 0.0;

    std::string body(begin, end);
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
    {
        double value = 0.0;
        for (size_t i = 2; i < body.size(); ++i)
        {
            if (!std::isxdigit(static_cast<unsigned char>(body[i]))) return nan;
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(body[i])));
            value = value * 16.0 + (c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return value;
    }
    const char* digits = body.c_str();
    double sign = 1.0;
    if (*digits == '+' || *digits == '-') sign = (*digits++ == '-') ? -1.0 : 1.0;
    if (std::strcmp(digits, "Infinity") == 0) return sign * std::numeric_limits<double>::infinity();
    // Only decimal literals: digits, one point, an optional exponent.
    const char* p = digits;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p, any = true;
    if (*p == '.')
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            any = true;
    if (!any) return nan;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return nan;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
    if (*p != '\0') return nan;
    return sign * std::strtod(digits, nullptr);
}

int F_JS_ToNumber(RValue* out, const RValue* value)
{
    double number = std::numeric_limits<double>::quiet_NaN();
    switch (value->Kind())
    {
        case KIND_STRING:
            number = JS_StringToNumber(value->pString != nullptr ? value->pString->m_pText : nullptr);
            break;
        case KIND_REAL:
        case KIND_BOOL:
            number = value->val;
            break;
        case KIND_INT32:
            number = value->v32;
            break;
        case KIND_INT64:
            number = static_cast<double>(value->v64);
            break;
        default:
            break;
    }
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = number;
    return 0;
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int)
{
    if (value->Kind() == KIND_OBJECT || value->Kind() == KIND_ARRAY || value->Kind() == KIND_PTR) return 1;
    *out = *value;
    return 0;
}

// The ECMAScript text of a number: the shortest digits that read back as the same number, in plain notation for
// exponents from -7 to 20 and in exponent form ("1e+21", "1.5e-7") otherwise.
static std::string JS_NumberText(double number)
{
    if (std::isnan(number)) return "NaN";
    if (number == 0.0) return "0";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    std::string sign;
    if (sci[0] == '-') sign = "-", sci.erase(0, 1);
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int k = static_cast<int>(digits.size());
    const int n = std::atoi(sci.c_str() + e + 1) + 1; // position of the decimal point after the first digit
    if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
    if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
    if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + digits;
    std::string exponent = (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
    if (k == 1) return sign + digits + "e" + exponent;
    return sign + digits.substr(0, 1) + "." + digits.substr(1) + "e" + exponent;
}

int F_JS_ToString(RValue* out, const RValue* value)
{
    std::string text;
    switch (value->Kind())
    {
        case KIND_STRING:
            text = value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "";
            break;
        case KIND_UNDEFINED:
            text = "undefined";
            break;
        case KIND_NULL:
            text = "null";
            break;
        case KIND_BOOL:
            text = value->val != 0.0 ? "true" : "false";
            break;
        case KIND_REAL:
            text = JS_NumberText(value->val);
            break;
        case KIND_INT32:
            text = std::to_string(value->v32);
            break;
        case KIND_INT64:
            text = std::to_string(value->v64);
            break;
        default:
            return 1;
    }
    RValue_SetString(out, text.c_str());
    return 0;
}

// ToNumber, then the integer modulo 2^32 (0 for NaN and the infinities).
static int JS_ToUint32Bits(const RValue* value, uint32_t* bits)
{
    RValue number;
    const int code = F_JS_ToNumber(&number, value);
    if (code != 0) return code;
    const double d = number.val;
    if (!std::isfinite(d))
    {
        *bits = 0;
        return 0;
    }
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    *bits = static_cast<uint32_t>(static_cast<int64_t>(m < 0 ? m + 4294967296.0 : m));
    return 0;
}

int F_JS_ToInt32(RValue* out, const RValue* value)
{
    uint32_t bits = 0;
    const int code = JS_ToUint32Bits(value, &bits);
    if (code != 0) return code;
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = static_cast<int32_t>(bits);
    return 0;
}

int F_JS_ToUint32(RValue* out, const RValue* value)
{
    uint32_t bits = 0;
    const int code = JS_ToUint32Bits(value, &bits);
    if (code != 0) return code;
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = bits;
    return 0;
}

bool JS_ToBoolean(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_UNDEFINED:
        case KIND_NULL:
        case KIND_UNSET:
            return false;
        case KIND_REAL:
        case KIND_BOOL:
            return value->val != 0.0 && !std::isnan(value->val);
        case KIND_INT32:
            return value->v32 != 0;
        case KIND_INT64:
            return value->v64 != 0;
        case KIND_STRING:
            return value->pString != nullptr && value->pString->m_pText != nullptr && value->pString->m_pText[0] != 0;
        default:
            return true;
    }
}

// The ECMAScript type of a value: 0 undefined, 1 null, 2 boolean, 3 number, 4 string, 5 object.
static int JS_TypeOf(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_UNDEFINED:
        case KIND_UNSET:
            return 0;
        case KIND_NULL:
            return 1;
        case KIND_BOOL:
            return 2;
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
            return 3;
        case KIND_STRING:
            return 4;
        default:
            return 5;
    }
}

static const char* JS_TextOf(const RValue* value)
{
    return value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "";
}

static double JS_NumberOf(const RValue* value)
{
    RValue number;
    F_JS_ToNumber(&number, value);
    return number.val;
}

int JS_AbstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool)
{
    if (JS_TypeOf(x) == 5 || JS_TypeOf(y) == 5) return 1;
    RValue_Release(out);
    if (JS_TypeOf(x) == 4 && JS_TypeOf(y) == 4)
    {
        out->kind = KIND_BOOL;
        out->val = std::strcmp(JS_TextOf(x), JS_TextOf(y)) < 0 ? 1.0 : 0.0;
        return 0;
    }
    const double a = JS_NumberOf(x), b = JS_NumberOf(y);
    if (std::isnan(a) || std::isnan(b))
    {
        out->kind = KIND_UNDEFINED;
        return 0;
    }
    out->kind = KIND_BOOL;
    out->val = a < b ? 1.0 : 0.0;
    return 0;
}

bool JS_StrictEquals(const RValue* x, const RValue* y)
{
    const int type = JS_TypeOf(x);
    if (type != JS_TypeOf(y)) return false;
    switch (type)
    {
        case 0:
        case 1:
            return true;
        case 2:
            return (x->val != 0.0) == (y->val != 0.0);
        case 3:
            return JS_NumberOf(x) == JS_NumberOf(y);
        case 4:
            return std::strcmp(JS_TextOf(x), JS_TextOf(y)) == 0;
        default:
            return x->v64 == y->v64;
    }
}

int JS_AbstractEquals(RValue* out, const RValue* x, const RValue* y)
{
    const int tx = JS_TypeOf(x), ty = JS_TypeOf(y);
    bool equal;
    if (tx == ty)
        equal = JS_StrictEquals(x, y);
    else if (tx <= 1 && ty <= 1)
        equal = true;
    else if (tx <= 1 || ty <= 1 || tx == 5 || ty == 5)
        equal = false; // objects would be reduced to primitives by the runtime, which is not built
    else
        equal = JS_NumberOf(x) == JS_NumberOf(y);
    RValue_Release(out);
    out->kind = KIND_REAL;
    out->val = equal ? 1.0 : 0.0;
    return 0;
}

bool JS_IsMethod(TKObjectBase*)
{
    return false;
}

bool JS_ExceptionPending = false;
SVMFrame* JS_CatchFrame = nullptr;
uint8_t* JS_CatchStack = nullptr;
RValue JS_ThrownValue;

TKObjectBase* JS_GlobalEnvironment = nullptr;

void JS_CallGetter(TKObjectBase*, RValue* out, const RValue*)
{
    RValue_Release(out);
    out->kind = KIND_UNDEFINED;
    out->v64 = 0;
}

void JS_CallSetter(TKObjectBase*, const RValue*, const RValue*) {}

void JS_ThrowReferenceError(const char* text)
{
    VM_Error("Unable to find a handler for exception %s\n%s", "ReferenceError", text);
}

void JS_ThrowTypeError(const char* text)
{
    VM_Error("Unable to find a handler for exception %s\n%s", "TypeError", text);
}

JsonValue* JS_ObjectToJson(TKObjectBase*)
{
    return nullptr;
}
