/*
 * Builds the script realm on the game's global object: the standard prototypes, constructors and
 * constants, and the scope chain that ends at `ov`. JS_Init picks the global object and then runs
 * the steps, which share g_JSPrototypes: prototypes are recorded there for later steps and for the
 * runtime's routines. A typical step makes and records a prototype, hangs a table of native
 * methods on it, makes the constructor and links the two. The order counts, since JS_InitObject
 * writes through the prototype made by JS_InitFunction, and later steps take the object prototype
 * as their parent.
 */
#include "Files/Javascript/JS_Realm.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_BooleanNumber.h"
#include "Files/Javascript/JS_DateBuiltins.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_MathBuiltins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"
#include "Files/Javascript/JS_TextConvert.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Variable/GlobalObject.h"

#include <cmath>
#include <limits>

// Set by JS_InitGlobal after the enclosing-scope links are in place, so a walk from here goes from
// the global object to `ov` and stops at its null link.
TKObjectBase* JS_GlobalEnvironment = nullptr;

namespace
{
struct SMethod
{
    const char* name;
    JSBuiltin routine;
    int length;
};

// Makes a new function object for every row and stores it under the row's name. The row count
// comes from the array type, so a table can grow without a separate count to update, and one set
// of flags applies to the whole table.
template <size_t N> void AddMethods(TKObjectBase* object, const SMethod (&methods)[N], uint32_t flags)
{
    for (const SMethod& method : methods)
        JS_SetMemberObject(object, method.name, JS_NewBuiltinFunction(method.routine, method.length), flags);
}

// The two routines serve a plain call and `new`. Array and Function pass the same one twice and so
// run the same code both ways, while Object, Boolean and Number pass a separate construct routine.
CScriptRef* NewConstructor(JSBuiltin routine, JSBuiltin construct, int length)
{
    CScriptRef* constructor = JS_NewBuiltinFunction(routine, length);
    JS_SetConstruct(constructor, construct);
    return constructor;
}

// The Boolean and Number prototypes hold a primitive of their own under this name, false and 0,
// with none of the attribute bits set.
constexpr const char* kPrimitiveValueName = "[[PrimitiveValue]]";
} // namespace

// Function.prototype is itself a built-in function. It is recorded in g_JSPrototypes before its
// methods and constructor are made, so the table is already filled when those function objects are
// created.
void JS_InitFunction()
{
    static const SMethod kMethods[] = {
        {"toString", F_JS_Function_prototype_toString, 0},
        {"apply", F_JS_Function_prototype_apply, 1},
        {"call", F_JS_Function_prototype_call, 1},
        {"bind", F_JS_Function_prototype_bind, 1},
    };
    CScriptRef* prototype = JS_NewBuiltinFunction(F_JS_FunctionPrototype, 0);
    prototype->m_pClassName = "[[Function]]";
    // The object prototype is made in a later step; JS_InitObject then fills in this link.
    prototype->m_pPrototype = nullptr;
    g_JSPrototypes.function = prototype;
    AddMethods(prototype, kMethods, JS_ATTR_METHOD);
    CScriptRef* constructor = NewConstructor(F_JS_Function, F_JS_Function, 0);
    JS_Text_LinkConstructor(constructor, prototype, JS_ATTR_METHOD, "Function");
}

// Puts the constants, the global functions and the scope chain on the object chosen by JS_Init.
// NaN and Infinity are stored with flags 0, which makes JS_CanPut refuse an assignment to them.
void JS_InitGlobal()
{
    TKObjectBase* global = JS_GlobalObject();
    RValue undefinedValue;
    undefinedValue.kind = KIND_UNDEFINED;
    JS_SetMember(global, "undefined", &undefinedValue, 0);
    JS_SetMemberReal(global, "NaN", std::numeric_limits<double>::quiet_NaN(), 0);
    JS_SetMemberReal(global, "Infinity", std::numeric_limits<double>::infinity(), 0);
    JS_Global_AddFunctions(global);
    JS_SetStandardHooks(global);
    global->m_pClassName = "Object";
    global->m_pPrototype = g_JSPrototypes.object;
    // JS_MakeOvObject reads the game's variables through JS_GlobalObject, so the global object
    // must be settled by now. The result is also recorded in g_JSPrototypes, where
    // JS_AddInstanceAccessors takes a null as a missing realm.
    TKObjectBase* ov = JS_MakeOvObject();
    g_JSPrototypes.ov = ov;
    JS_SetMemberObject(global, "ov", ov, JS_ENUMERABLE);
    JS_SetMemberObject(global, "global", global, JS_ENUMERABLE);
    // A name not found on the global object is looked for on `ov` next, and the null link ends the
    // chain there.
    global->m_pEnclosingScope = ov;
    ov->m_pEnclosingScope = nullptr;
    JS_GlobalEnvironment = global;
}

// Wires constructor and prototype together step by step rather than through
// JS_Text_LinkConstructor: `constructor` goes on the prototype, the prototype goes into the
// constructor's internal slot 0, and the global name comes last.
void JS_InitObject()
{
    static const SMethod kPrototypeMethods[] = {
        {"toString", F_JS_Object_prototype_toString, 0},
        {"toLocaleString", F_JS_Object_prototype_toLocaleString, 0},
        {"valueOf", F_JS_Object_prototype_valueOf, 0},
        {"hasOwnProperty", F_JS_Object_prototype_hasOwnProperty, 0},
        {"isPrototypeOf", F_JS_Object_prototype_isPrototypeOf, 0},
        {"propertyIsEnumerable", F_JS_Object_prototype_propertyIsEnumerable, 0},
    };
    static const SMethod kFunctions[] = {
        {"getPrototypeOf", F_JS_Object_getPrototypeOf, 1},
        {"getOwnPropertyDescriptor", F_JS_Object_getOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", F_JS_Object_getOwnPropertyNames, 1},
        {"create", F_JS_Object_create, 2},
        {"defineProperty", F_JS_Object_defineProperty, 3},
        {"defineProperties", F_JS_Object_defineProperties, 2},
        {"seal", F_JS_Object_seal, 1},
        {"freeze", F_JS_Object_freeze, 1},
        {"preventExtensions", F_JS_Object_preventExtensions, 1},
        {"isSealed", F_JS_Object_isSealed, 1},
        {"isFrozen", F_JS_Object_isFrozen, 1},
        {"isExtensible", F_JS_Object_isExtensible, 1},
        {"keys", F_JS_Object_keys, 1},
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(nullptr, "[[Object]]");
    g_JSPrototypes.object = prototype;
    CScriptRef* constructor = NewConstructor(F_JS_Object, F_JS_Object_construct, 0);
    g_JSPrototypes.objectConstructor = constructor;
    // Closes the link left null by JS_InitFunction, so functions inherit hasOwnProperty and the
    // other prototype methods added below. The pointer is used unchecked, so JS_InitFunction must
    // have run.
    g_JSPrototypes.function->m_pPrototype = prototype;
    JS_SetMemberObject(prototype, "constructor", constructor, JS_ATTR_METHOD);
    AddMethods(prototype, kPrototypeMethods, JS_ATTR_METHOD);
    AddMethods(constructor, kFunctions, JS_ATTR_METHOD);
    JS_SetMemberReal(constructor, "length", 1, 0);
    RValue* slot = JS_InternalSlot(constructor, 0);
    JS_SetObjectValue(slot, prototype);
    slot->flags = JS_ATTR_METHOD;
    JS_SetMemberObject(JS_GlobalObject(), "Object", constructor, 0);
}

// The method table goes on the prototype, where arrays inherit it. isArray goes on the
// constructor, because scripts call it as Array.isArray(x) with the value as an argument.
void JS_InitArray()
{
    static const SMethod kMethods[] = {
        {"toString", F_JS_Array_prototype_toString, 0},
        {"toLocaleString", F_JS_Array_prototype_toLocaleString, 0},
        {"concat", F_JS_Array_prototype_concat, 1},
        {"join", F_JS_Array_prototype_join, 0},
        {"pop", F_JS_Array_prototype_pop, 0},
        {"push", F_JS_Array_prototype_push, 1},
        {"reverse", F_JS_Array_prototype_reverse, 0},
        {"shift", F_JS_Array_prototype_shift, 0},
        {"slice", F_JS_Array_prototype_slice, 2},
        {"sort", F_JS_Array_prototype_sort, 1},
        {"splice", F_JS_Array_prototype_splice, 2},
        {"unshift", F_JS_Array_prototype_unshift, 1},
        {"indexOf", F_JS_Array_prototype_indexOf, 1},
        {"lastIndexOf", F_JS_Array_prototype_lastIndexOf, 1},
        {"every", F_JS_Array_prototype_every, 1},
        {"some", F_JS_Array_prototype_some, 1},
        {"forEach", F_JS_Array_prototype_forEach, 1},
        {"map", F_JS_Array_prototype_map, 1},
        {"filter", F_JS_Array_prototype_filter, 1},
        {"reduce", F_JS_Array_prototype_reduce, 1},
        {"reduceRight", F_JS_Array_prototype_reduceRight, 1},
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[Array]]");
    g_JSPrototypes.array = prototype;
    AddMethods(prototype, kMethods, JS_ATTR_METHOD);
    CScriptRef* constructor = NewConstructor(F_JS_Array, F_JS_Array, 0);
    g_JSPrototypes.arrayConstructor = constructor;
    JS_SetMemberObject(constructor, "isArray", JS_NewBuiltinFunction(F_JS_Array_isArray, 0), 0);
    JS_Text_LinkConstructor(constructor, prototype, 0, "Array");
}

void JS_InitBoolean()
{
    static const SMethod kMethods[] = {
        {"toString", F_JS_Boolean_prototype_toString, 0},
        {"valueOf", F_JS_Boolean_prototype_valueOf, 0},
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Boolean");
    g_JSPrototypes.boolean = prototype;
    RValue primitive;
    primitive.kind = KIND_BOOL;
    primitive.val = 0;
    JS_SetMember(prototype, kPrimitiveValueName, &primitive, 0);
    AddMethods(prototype, kMethods, 0);
    CScriptRef* constructor = NewConstructor(F_JS_Boolean, F_JS_Boolean_construct, 0);
    JS_Text_LinkConstructor(constructor, prototype, JS_ATTR_METHOD, "Boolean");
}

void JS_InitError()
{
    // Has to come before the loop, which reads the constructors from g_JSPrototypes and publishes
    // each under its kind name, such as EvalError.
    JS_SetUpErrorKinds();
    for (int kind = 0; kind < JS_ERROR_KIND_COUNT; kind++)
        JS_SetMemberObject(JS_GlobalObject(), JS_ErrorKindName(kind), g_JSPrototypes.errorConstructor[kind], 0);
}

void JS_InitNumber()
{
    static const SMethod kMethods[] = {
        {"toString", F_JS_Number_prototype_toString, 0},
        {"toLocaleString", F_JS_Number_prototype_toLocaleString, 0},
        {"valueOf", F_JS_Number_prototype_valueOf, 0},
        {"toFixed", F_JS_Number_prototype_toFixed, 1},
        {"toExponential", F_JS_Number_prototype_toExponential, 1},
        {"toPrecision", F_JS_Number_prototype_toPrecision, 1},
    };
    static const struct
    {
        const char* name;
        double value;
    } kConstants[] = {
        {"MAX_VALUE", std::numeric_limits<double>::max()},
        {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
        {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Number");
    g_JSPrototypes.number = prototype;
    AddMethods(prototype, kMethods, JS_ATTR_METHOD);
    JS_SetMemberReal(prototype, kPrimitiveValueName, 0, 0);
    CScriptRef* constructor = NewConstructor(F_JS_Number, F_JS_Number_construct, 0);
    JS_SetMemberObject(prototype, "constructor", constructor, 0);
    for (const auto& constant : kConstants)
        JS_SetMemberReal(constructor, constant.name, constant.value, 0);
    JS_Text_LinkConstructor(constructor, prototype, JS_ATTR_METHOD, "Number");
}

// JSON is a plain object with two functions. It has no constructor and is not recorded in
// g_JSPrototypes, so this step publishes it only as a global property.
void JS_InitJSON()
{
    static const SMethod kMethods[] = {
        {"parse", F_JS_JSON_parse, 0},
        {"stringify", F_JS_JSON_stringify, 0},
    };
    TKObjectBase* json = JS_NewObjectWithPrototype(g_JSPrototypes.object, "JSON");
    AddMethods(json, kMethods, JS_ATTR_METHOD);
    JS_SetMemberObject(JS_GlobalObject(), "JSON", json, 0);
}

// The global object is settled first because the steps reach it through JS_GlobalObject.
// JS_InitFunction precedes JS_InitObject, which writes to its prototype, and Array, Boolean,
// Number and JSON follow because they read g_JSPrototypes.object for their parent. Resource names
// and instance accessors are not added by this call; they have functions of their own.
void JS_Init()
{
    // The realm lives on the game's global object, which the chunk processing makes first (a game image without
    // compiled-code data has none yet); a realm left from an earlier game is not reused.
    g_JSPrototypes.globalObject = g_pGlobalObject != nullptr ? g_pGlobalObject : Variable_CreateGlobalObject(0);
    JS_InitFunction();
    JS_InitGlobal();
    JS_InitObject();
    JS_InitArray();
    JS_InitString();
    JS_InitMath();
    JS_InitBoolean();
    JS_InitError();
    JS_InitNumber();
    JS_InitDate();
    JS_InitRegExp();
    JS_InitJSON();
}
