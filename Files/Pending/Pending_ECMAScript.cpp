#include "Files/Pending/Pending_ECMAScript.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorRaise.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

void JS_Init() {}
void Resource_PublishNames() {}

void JS_GetProperty(TKObjectBase*, RValue*, const char*) {}
bool JS_IsCallable(const RValue*)
{
    return false;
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
