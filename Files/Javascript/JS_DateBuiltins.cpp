/*
 * Builds the script-visible Date on top of the arithmetic in JS_Date. Construction reduces the
 * arguments to one time value and stores it as a hidden member of a new object; toISOString reads
 * that member back. A plain call goes through the same construction and then converts the object
 * to text. JS_InitDate must run before a date is constructed, because construction takes its
 * prototype from g_JSPrototypes.date.
 */
#include "Files/Javascript/JS_DateBuiltins.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_TextConvert.h"

#include <cmath>
#include <string>

// Key of the member that holds a date's time value. For-in loops skip names that start with "[[",
// so scripts do not meet it there.
static const char* const kPrimitiveValue = "[[PrimitiveValue]]";

// The time value of (year, month, date, hours, minutes, seconds, ms) as given, each read as a number.
static double TimeFromArguments(int argc, RValue* args)
{
    double fields[7];
    // Arguments past the seventh are ignored. Entries from count on stay uninitialised, so count
    // must travel with the array. UTC(70, 0) gives count 2 and, with 70 read as 1970, the time
    // value 0.
    int count = argc < 7 ? argc : 7;
    for (int i = 0; i < count; i++)
        fields[i] = TKGR(args, i);
    return JS_Date_FromFields(fields, count);
}

TK_BUILTIN(F_JS_Date_construct)
{
    double time = 0;
    // Text is parsed only when it is the sole argument; with two or more, strings too are read as
    // numbers.
    if (argc == 0)
        time = JS_Date_Now();
    else if (argc == 1 && args[0].Kind() == KIND_STRING)
        time = JS_Date_Parse(TKGS(args, 0));
    else if (argc == 1)
        time = TKGR(args, 0); // a single number is kept as it is, not clipped
    else
        time = TimeFromArguments(argc, args);
    TKObjectBase* date = JS_NewObjectWithPrototype(g_JSPrototypes.date, "Date");
    JS_SetMemberReal(date, kPrimitiveValue, time, 0);
    JS_SetObjectValue(&result, date);
}

TK_BUILTIN(F_JS_Date)
{
    RValue date;
    F_JS_Date_construct(date, self, other, argc, args);
    RValue_Release(&result);
    F_JS_ToString(&result, &date);
    // Reached even when the conversion throws, since a throw returns here like any other call.
    RValue_Release(&date);
}

TK_BUILTIN(F_JS_Date_now)
{
    JS_Text_SetReal(result, JS_Date_Now());
}

TK_BUILTIN(F_JS_Date_UTC)
{
    JS_Text_SetReal(result, TimeFromArguments(argc, args));
}

TK_BUILTIN(F_JS_Date_parse)
{
    // Without an argument the result is 0, as for text that lacks a year, not NaN.
    JS_Text_SetReal(result, argc > 0 ? JS_Date_Parse(TKGS(args, 0)) : 0.0);
}

TK_BUILTIN(F_JS_Date_prototype_toISOString)
{
    TKObjectBase* date = JS_Text_ThisObject(self);
    RValue* cell = date != nullptr ? date->FindVar(kPrimitiveValue) : nullptr;
    std::string text;
    // The order of the tests matters: the cell must exist and be set before its number is read.
    // Only the member is checked, not the object's class.
    if (cell == nullptr || cell->Kind() == KIND_UNSET || !JS_Date_ToISOString(JS_NumberOfNumeric(cell), &text))
    {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    RValue_SetString(&result, text.c_str());
}

void JS_InitDate()
{
    static const char* const kMethods[] = {
        "toString",
        "toDateString",
        "toTimeString",
        "toLocaleString",
        "toLocaleDateString",
        "toLocaleTimeString",
        "valueOf",
        "getTime",
        "getFullYear",
        "getUTCFullYear",
        "getMonth",
        "getUTCMonth",
        "getDate",
        "getUTCDate",
        "getDay",
        "getUTCDay",
        "getHours",
        "getUTCHours",
        "getMinutes",
        "getUTCMinutes",
        "getSeconds",
        "getUTCSeconds",
        "getMilliseconds",
        "getUTCMilliseconds",
        "getTimezoneOffset",
        "setTime",
        "setMilliseconds",
        "setUTCMilliseconds",
        "setSeconds",
        "setUTCSeconds",
        "setMinutes",
        "setUTCMinutes",
        "setHours",
        "setUTCHours",
        "setDate",
        "setUTCDate",
        "setMonth",
        "setUTCMonth",
        "setFullYear",
        "setUTCFullYear",
        "toUTCString",
        "toISOString",
        "toJSON",
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Date");
    g_JSPrototypes.date = prototype;
    for (const char* name : kMethods)
    {
        // Compares the characters, not the pointers. Only this name gets its own routine; the
        // other names share one stub.
        bool iso = std::string(name) == "toISOString";
        JS_SetMemberObject(prototype, name,
                           JS_NewBuiltinFunction(iso ? F_JS_Date_prototype_toISOString : F_JS_Unimplemented, 0),
                           JS_ATTR_METHOD);
    }
    CScriptRef* constructor = JS_NewBuiltinFunction(F_JS_Date, 7);
    // Calling and constructing differ here: the call converts to text, while construction yields
    // the object.
    JS_SetConstruct(constructor, F_JS_Date_construct);
    JS_SetMemberObject(constructor, "now", JS_NewBuiltinFunction(F_JS_Date_now, 0), 0);
    JS_SetMemberObject(constructor, "UTC", JS_NewBuiltinFunction(F_JS_Date_UTC, 7), 0);
    JS_SetMemberObject(constructor, "parse", JS_NewBuiltinFunction(F_JS_Date_parse, 0), 0);
    JS_Text_LinkConstructor(constructor, prototype, JS_ATTR_METHOD, "Date");
}
