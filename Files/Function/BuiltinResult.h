// Small setters of a built-in's result value, shared by the platform-service families.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"

inline void Result_SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// The result becomes a new string holding a copy of the text (null gives the empty text).
inline void Result_SetString(RValue& result, const char* text)
{
    RValue_SetString(&result, text != nullptr ? text : "");
}

class CInstance;

// Built-ins of services this platform does not offer: no result, a real 0, or the empty text.
inline TK_BUILTIN(Builtin_NoResult) {}

inline TK_BUILTIN(Builtin_Zero)
{
    Result_SetReal(result, 0);
}

inline TK_BUILTIN(Builtin_EmptyText)
{
    Result_SetString(result, "");
}

// A built-in without a result that passes its arguments straight to a platform call (args names the arguments).
#define TK_PLATFORM_CALL(call)                                                                                         \
    [](RValue&, CInstance*, CInstance*, int, RValue* args)                                                             \
    {                                                                                                                  \
        (void)args;                                                                                                    \
        call;                                                                                                          \
    }

inline bool Arg_IsString(const RValue* args, int index)
{
    return (args[index].kind & KIND_MASK) == KIND_STRING;
}

inline bool Arg_IsNumber(const RValue* args, int index)
{
    const uint32_t kind = args[index].kind & KIND_MASK;
    return kind == KIND_REAL || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
}
