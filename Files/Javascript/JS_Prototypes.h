// The runtime's standard prototypes and constructors that its routines attach to the objects they make. The realm
// set-up fills them (tests build the ones they need with the kind set-up and plain objects); null ones are simply not
// linked.
#pragma once

class TKObjectBase;

enum EJSErrorKind
{
    JS_ERROR_ERROR = 0,
    JS_ERROR_EVAL,
    JS_ERROR_RANGE,
    JS_ERROR_REFERENCE,
    JS_ERROR_SYNTAX,
    JS_ERROR_TYPE,
    JS_ERROR_URI,
    JS_ERROR_KIND_COUNT,
};

struct SJSPrototypes
{
    TKObjectBase* object = nullptr;   // Object.prototype
    TKObjectBase* function = nullptr; // Function.prototype
    TKObjectBase* array = nullptr;
    TKObjectBase* string = nullptr;
    TKObjectBase* boolean = nullptr;
    TKObjectBase* number = nullptr;
    TKObjectBase* date = nullptr;
    TKObjectBase* regexp = nullptr;
    TKObjectBase* error[JS_ERROR_KIND_COUNT] = {};
    TKObjectBase* errorConstructor[JS_ERROR_KIND_COUNT] = {};
    TKObjectBase* arrayConstructor = nullptr;
    TKObjectBase* arrayLength = nullptr;  // the "length" accessor pair every Array object shares
    TKObjectBase* globalObject = nullptr; // the realm's global object; null: the game's global object
    TKObjectBase* objectConstructor = nullptr;
    TKObjectBase* ov = nullptr; // the object holding the game's built-ins, globals and global built-in variables
};

extern SJSPrototypes g_JSPrototypes;

// The kind names in table order ("Error", "EvalError", "RangeError", ...).
const char* JS_ErrorKindName(int kind);
// The global object of the realm: g_JSPrototypes.globalObject, else the game's global object.
TKObjectBase* JS_GlobalObject();
