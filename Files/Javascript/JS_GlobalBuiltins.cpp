/*
 * Provides the global number functions of scripts and installs them on the global object. Each
 * routine converts its arguments first and gives up when that leaves an exception pending; the
 * parsing itself is done by JS_Global_ParseInt and JS_Global_ParseFloat on the converted text.
 */
#include "Files/Javascript/JS_GlobalBuiltins.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_TextConvert.h"

#include <cmath>

// isNaN and isFinite read their argument as a number; a failed conversion leaves 0 and any exception pending.
static double NumberOrZero(int argc, RValue* args)
{
    RValue number;
    number.kind = KIND_REAL;
    number.val = 0;
    F_JS_ToNumber(&number, JS_Text_Argument(argc, args, 0));
    // After a failed conversion the 0 makes isNaN answer false and isFinite true, while the
    // exception stays pending for the caller.
    double value = number.Kind() == KIND_REAL ? number.val : 0;
    RValue_Release(&number);
    return value;
}

TK_BUILTIN(F_JS_isNaN)
{
    JS_Text_SetBool(result, std::isnan(NumberOrZero(argc, args)));
}

TK_BUILTIN(F_JS_isFinite)
{
    JS_Text_SetBool(result, std::isfinite(NumberOrZero(argc, args)));
}

TK_BUILTIN(F_JS_parseInt)
{
    if (argc < 1)
    {
        JS_Text_SetReal(result, NAN);
        return;
    }
    SJSText text;
    // The text is converted before the radix, so when both conversions would throw, the text's
    // exception is the one raised and the radix is not touched.
    if (JS_Text_ToText(&args[0], &text, "parseInt expects a string as the first argument") != JS_OK) return;
    RValue radix;
    radix.kind = KIND_REAL;
    radix.val = 0;
    int code = F_JS_ToInt32(&radix, JS_Text_Argument(argc, args, 1));
    // A radix that did not become a number counts as 0, which the parser reads as none given.
    int32_t r = radix.Kind() == KIND_REAL ? static_cast<int32_t>(radix.val) : 0;
    RValue_Release(&radix);
    if (code == JS_EXCEPTION) return;
    JS_Text_SetReal(result, JS_Global_ParseInt(text.Text(), r));
}

TK_BUILTIN(F_JS_parseFloat)
{
    if (argc < 1)
    {
        JS_Text_SetReal(result, NAN);
        return;
    }
    SJSText text;
    if (JS_Text_ToText(&args[0], &text, "parseFloat expects a string as the first argument") != JS_OK) return;
    JS_Text_SetReal(result, JS_Global_ParseFloat(text.Text()));
}

TK_BUILTIN(F_JS_Unimplemented)
{
    JS_ThrowReferenceError("unimplemented function");
}

void JS_Global_AddFunctions(TKObjectBase* global)
{
    // The four URI names share the routine that throws, so scripts find a function there and get
    // the error when they call it.
    static const struct
    {
        const char* name;
        JSBuiltin routine;
    } kFunctions[] = {
        {"isNaN", F_JS_isNaN},
        {"isFinite", F_JS_isFinite},
        {"parseInt", F_JS_parseInt},
        {"parseFloat", F_JS_parseFloat},
        {"decodeURI", F_JS_Unimplemented},
        {"decodeURIComponent", F_JS_Unimplemented},
        {"encodeURI", F_JS_Unimplemented},
        {"encodeURIComponent", F_JS_Unimplemented},
    };
    for (const auto& entry : kFunctions)
        JS_SetMemberObject(global, entry.name, JS_NewBuiltinFunction(entry.routine, 0), JS_ATTR_METHOD);
}
