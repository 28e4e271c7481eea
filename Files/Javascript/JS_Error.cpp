/*
 * Creates error objects and sets up the prototypes and constructors of the error kinds. Each
 * kind's constructor passes its index through CreateKind, which looks up the kind's name and
 * prototype and leaves the work to JS_CreateError. The prototypes live in g_JSPrototypes.error, so
 * JS_SetUpErrorKinds has to run before an error is created, and after Object's prototype exists.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Error.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Code/CallStack.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

#include <cstring>
#include <string>

namespace
{
// The text of a value by ToString ("" when it has none).
std::string TextOf(const RValue* value)
{
    // A conversion that fails or throws yields "" here, so callers carry on with empty text.
    RValue text;
    std::string result;
    if (F_JS_ToString(&text, value) == JS_OK && text.Kind() == KIND_STRING) result = JS_StringText(&text);
    RValue_Release(&text);
    return result;
}

// The kind indexes both the name table and the prototype table, so the two must keep the same
// order.
void CreateKind(int kind, RValue& result, int argc, RValue* args)
{
    JS_CreateError(JS_ErrorKindName(kind), g_JSPrototypes.error[kind], &result, argc, args);
}
} // namespace

void JS_CreateError(const char* kindName, TKObjectBase* kindPrototype, RValue* result, int argc, RValue* args)
{
    TKObjectBase* error = JS_NewObjectWithPrototype(kindPrototype, "Error");
    JS_SetObjectValue(result, error);
    VM_PushOwner(error);
    // Only a missing or undefined argument counts as no message; null is converted like other
    // values and gives "null".
    const bool hasMessage = argc >= 1 && args[0].Kind() != KIND_UNDEFINED && args[0].Kind() != KIND_UNSET;
    const std::string message = hasMessage ? TextOf(&args[0]) : std::string();
    JS_SetMemberString(error, "message", message.c_str(), 0);
    JS_SetMemberString(error, "name", kindName, 0);
    // Taken now, while the creating calls are still active. The report of an unhandled exception
    // reads this member by name.
    JS_SetMemberString(error, "callstack", VM_GetCallStack(), 0);
    TKObjectBase* holder = JS_NewPlainObject();
    JS_SetMemberObject(holder, "constructor", error, JS_ATTR_METHOD);
    JS_SetMemberObject(error, JS_InternalSlotName(0), holder, JS_ATTR_METHOD);
    VM_PopOwner();
}

CScriptRef* JS_SetUpErrorKind(const char* kindName, void (*constructor)(RValue&, CInstance*, CInstance*, int, RValue*),
                              TKObjectBase** outPrototype, TKObjectBase* parentPrototype)
{
    // The prototype's class is "[[Error]]", not "Error", so toString called on the prototype
    // itself raises a TypeError.
    TKObjectBase* prototype = JS_NewObjectWithPrototype(parentPrototype, "[[Error]]");
    *outPrototype = prototype;
    CScriptRef* function = JS_NewBuiltinFunction(constructor, 0);
    // The same routine serves calls and construction, so both give a new error object.
    JS_SetConstruct(function, constructor);
    JS_SetMemberObject(function, JS_InternalSlotName(0), prototype, JS_ATTR_METHOD);
    VM_PushOwner(prototype);
    JS_SetMemberString(prototype, "name", kindName, JS_ATTR_METHOD);
    JS_SetMemberString(prototype, "message", "", JS_ATTR_METHOD);
    JS_SetMemberObject(prototype, "toString", JS_NewBuiltinFunction(F_JS_Error_prototype_toString, 0), JS_ATTR_METHOD);
    JS_SetMemberObject(prototype, "constructor", function, 0);
    VM_PopOwner();
    return function;
}

void JS_SetUpErrorKinds()
{
    // Entries must stand in the order of the JS_ERROR_ constants, because the loop uses one index
    // for the constructor, the name and the prototype.
    static void (*const constructors[JS_ERROR_KIND_COUNT])(RValue&, CInstance*, CInstance*, int, RValue*) = {
        F_JS_Error,       F_JS_EvalError, F_JS_RangeError, F_JS_ReferenceError,
        F_JS_SyntaxError, F_JS_TypeError, F_JS_URIError};
    for (int kind = 0; kind < JS_ERROR_KIND_COUNT; kind++)
    {
        // Error itself must be set up first: the other kinds take its prototype as their parent,
        // and it is read from the table filled by this loop.
        TKObjectBase* parent = kind == JS_ERROR_ERROR ? g_JSPrototypes.object : g_JSPrototypes.error[JS_ERROR_ERROR];
        g_JSPrototypes.errorConstructor[kind] =
            JS_SetUpErrorKind(JS_ErrorKindName(kind), constructors[kind], &g_JSPrototypes.error[kind], parent);
    }
}

TK_BUILTIN(F_JS_Error)
{
    CreateKind(JS_ERROR_ERROR, result, argc, args);
}
TK_BUILTIN(F_JS_EvalError)
{
    CreateKind(JS_ERROR_EVAL, result, argc, args);
}
TK_BUILTIN(F_JS_RangeError)
{
    CreateKind(JS_ERROR_RANGE, result, argc, args);
}
TK_BUILTIN(F_JS_ReferenceError)
{
    CreateKind(JS_ERROR_REFERENCE, result, argc, args);
}
TK_BUILTIN(F_JS_SyntaxError)
{
    CreateKind(JS_ERROR_SYNTAX, result, argc, args);
}
TK_BUILTIN(F_JS_TypeError)
{
    CreateKind(JS_ERROR_TYPE, result, argc, args);
}
TK_BUILTIN(F_JS_URIError)
{
    CreateKind(JS_ERROR_URI, result, argc, args);
}

TK_BUILTIN(F_JS_Error_prototype_toString)
{
    TKObjectBase* object = reinterpret_cast<TKObjectBase*>(self);
    // The class name decides, not the prototype chain. The null tests come first because strcmp
    // needs a real string.
    if (object == nullptr || object->m_pClassName == nullptr || std::strcmp(object->m_pClassName, "Error") != 0)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue name, message;
    JS_GetPropertyValue(object, &name, "name");
    JS_GetPropertyValue(object, &message, "message");
    const std::string nameText = name.Kind() == KIND_UNSET ? std::string() : TextOf(&name);
    const std::string messageText = message.Kind() == KIND_UNSET ? std::string() : TextOf(&message);
    // The texts are already copied into strings, so both values can be released here.
    RValue_Release(&name);
    RValue_Release(&message);
    std::string text;
    // The separator appears only between two non-empty parts: "RangeError" and "NoMessage" give
    // "RangeError: NoMessage", while an empty message gives just "RangeError".
    if (!nameText.empty() && !messageText.empty())
        text = nameText + ": " + messageText;
    else if (!nameText.empty())
        text = nameText;
    else
        text = messageText;
    RValue_SetString(&result, text.c_str());
}
