/*
 * Turns script calls into work on RegExp objects. The constructor gathers pattern and flags text,
 * parses the flags, compiles, and stores the outcome on a new object; the prototype methods
 * resolve this to such an object first and then read its properties and pattern. A failed step
 * raises a script error and returns early, so later steps can rely on earlier ones. JS_InitRegExp
 * fills g_JSPrototypes.regexp, which the constructor reads for the objects it makes, so it has to
 * run before the first construction.
 */
#include "Files/Javascript/JS_RegExpBuiltins.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Files/Javascript/JS_RegExpObject.h"
#include "Files/Javascript/JS_TextConvert.h"

#include <string>

namespace
{
const char* const kSubjectTypeError = "Could not convert pattern argument to a string in new RegExp";

// The pattern text and flags text a RegExp is built from; false when an error was raised.
bool PatternAndFlags(int argc, RValue* args, std::string* source, std::string* flags)
{
    const RValue* pattern = JS_Text_Argument(argc, args, 0);
    const RValue* flagsArgument = JS_Text_Argument(argc, args, 1);
    bool flagsGiven = flagsArgument->Kind() != KIND_UNDEFINED;
    // A RegExp given as the pattern is taken apart into text: for /a/g the source is "a" and the
    // flags are "g", and the constructor compiles them again. The two objects therefore share no
    // compiled code, and each can release its own.
    if (JS_IsRegExpValue(pattern))
    {
        if (flagsGiven)
        {
            JS_ThrowTypeError("flags is not undefined at RegExp construction");
            return false;
        }
        TKObjectBase* from = pattern->pObj;
        *source = JS_RegExpObject_Source(from);
        *flags = JS_RegExpObject_FlagsText(from);
        return true;
    }
    if (pattern->Kind() != KIND_UNDEFINED)
    {
        SJSText text;
        if (JS_Text_ToText(pattern, &text, "Could not convert pattern argument to a string in new RegExp") != JS_OK)
            return false;
        source->assign(text.Text(), static_cast<size_t>(text.Length()));
    }
    if (flagsGiven)
    {
        SJSText text;
        if (JS_Text_ToText(flagsArgument, &text, "Could not convert flags argument to a string in new RegExp") != JS_OK)
            return false;
        flags->assign(text.Text(), static_cast<size_t>(text.Length()));
    }
    return true;
}

// this as a RegExp object; null (TypeError raised) for anything else.
TKObjectBase* ThisRegExp(CInstance* self)
{
    RValue thisValue;
    JS_Text_ThisValue(self, &thisValue);
    if (JS_IsRegExpValue(&thisValue)) return thisValue.pObj;
    JS_ThrowTypeError("NoMessage");
    return nullptr;
}
} // namespace

// The kind is tested first, because pObj may be read as an object only for KIND_OBJECT.
bool JS_IsRegExpValue(const RValue* value)
{
    return value->Kind() == KIND_OBJECT && JS_RegExpObject_Is(value->pObj);
}

TK_BUILTIN(F_JS_RegExp)
{
    TKObjectBase* regexp = JS_NewObjectWithPrototype(g_JSPrototypes.regexp, "RegExp");
    // The object goes into result before anything can fail. An early return below thus leaves
    // result holding a RegExp without compiled code, a state RegExpOf tests for.
    JS_SetObjectValue(&result, regexp);
    std::string source;
    std::string flagsText;
    if (!PatternAndFlags(argc, args, &source, &flagsText)) return;
    SJSRegExpFlags flags;
    if (!JS_RegExp_ParseFlags(flagsText.c_str(), &flags))
    {
        JS_ThrowSyntaxError("malformed flags in RegExp");
        return;
    }
    const char* error = nullptr;
    SJSPattern pattern = JS_RegExp_Compile(source.c_str(), flags, &error);
    // Only code decides between success and failure; a null study is a valid outcome of compiling.
    if (pattern.code == nullptr)
    {
        JS_ThrowSyntaxError(error != nullptr ? error : "");
        return;
    }
    // From here the object owns the compiled code and study data, so this function must not free
    // them.
    JS_RegExpObject_Set(regexp, pattern, source.c_str(), flags);
}

TK_BUILTIN(F_JS_RegExp_prototype_exec)
{
    TKObjectBase* regexp = ThisRegExp(self);
    if (regexp == nullptr) return;
    SJSText subject;
    if (JS_Text_ToText(JS_Text_Argument(argc, args, 0), &subject, kSubjectTypeError) != JS_OK) return;
    // The converted value is passed on, not just its characters, because the same string value
    // becomes the "input" property of the match array.
    JS_RegExpObject_Exec(regexp, &subject.value, &result);
}

TK_BUILTIN(F_JS_RegExp_prototype_test)
{
    TKObjectBase* regexp = ThisRegExp(self);
    if (regexp == nullptr) return;
    SJSText subject;
    if (JS_Text_ToText(JS_Text_Argument(argc, args, 0), &subject, kSubjectTypeError) != JS_OK) return;
    bool global = JS_RegExpObject_GetBool(regexp, "global");
    // For a pattern that is not global, lastIndex is not even read and the search starts at 0.
    int lastIndex = global ? JS_RegExpObject_LastIndex(regexp) : 0;
    JS_Text_SetBool(
        result, JS_RegExp_Test(JS_RegExpObject_Pattern(regexp), subject.Text(), subject.Length(), global, lastIndex));
}

TK_BUILTIN(F_JS_RegExp_prototype_toString)
{
    TKObjectBase* regexp = ThisRegExp(self);
    if (regexp == nullptr) return;
    // Source a+ with global and ignoreCase set gives /a+/gi. The flags come from the current
    // properties, not from the text the object was built with.
    std::string text = "/" + JS_RegExpObject_Source(regexp) + "/" + JS_RegExpObject_FlagsText(regexp);
    RValue_SetString(&result, text.c_str());
}

void JS_InitRegExp()
{
    // The new prototype inherits from g_JSPrototypes.object, so that one has to exist already.
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "RegExp");
    g_JSPrototypes.regexp = prototype;
    JS_SetMemberObject(prototype, "toString", JS_NewBuiltinFunction(F_JS_RegExp_prototype_toString, 0), JS_ATTR_METHOD);
    JS_SetMemberObject(prototype, "exec", JS_NewBuiltinFunction(F_JS_RegExp_prototype_exec, 1), JS_ATTR_METHOD);
    JS_SetMemberObject(prototype, "test", JS_NewBuiltinFunction(F_JS_RegExp_prototype_test, 1), JS_ATTR_METHOD);
    CScriptRef* constructor = JS_NewBuiltinFunction(F_JS_RegExp, 2);
    JS_SetConstruct(constructor, F_JS_RegExp);
    JS_Text_LinkConstructor(constructor, prototype, JS_ATTR_METHOD, "RegExp");
}
