// The realm set-up on a fresh global object: its properties and their attributes, the prototype links, the `ov` object,
// the constructors and their prototypes, and a rebuild after the collector's shutdown.
#include "Files/Base/ObjectBase.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_GCRoots.h"
#include "Files/Javascript/JS_GlobalVariables.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariableScope.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Object/ObjectTable.h"
#include "Javascript/JSFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Builds a realm on a new global object for each test and checks what the set-up left there. SetUp
// declares two globals, gives `hp` a value, installs the object as the current global object and
// runs JS_Init; the order matters because `ov` copies the globals it finds. The tests then read
// cells through the static helpers and compare them with tables or with the pointers in
// g_JSPrototypes. That table, the exception state and the current global object are process-wide,
// so TearDown clears or restores them before the next test starts.
class JSRealmTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The flag belongs to the whole process, so its old value is kept and put back in
        // TearDown; other suites would otherwise run with errors suppressed.
        m_savedSuppressed = g_bErrorsSuppressed;
        g_bErrorsSuppressed = true;
        // The built-in registry outlives a single test. Filling it just when it is empty keeps a
        // later SetUp from registering the same built-ins again.
        if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
        // The table of global names is started over first, then the two names are declared.
        // TearDown starts it over once more, so these names do not reach another suite.
        Code_Variable_Init(4, 4);
        Code_Variable_AddGlobalName("hp");
        Code_Variable_AddGlobalName("global");
        m_global = JS_NewObjectWithPrototype(nullptr, "global object");
        // `hp` has its value before JS_Init runs, which is why the copy on `ov` reads 5 in the
        // tests below. The 7 sets all three of the attribute bits the tests look at.
        JS_SetMemberReal(m_global, "hp", 5, 7);
        m_savedGlobal = g_pGlobalObject;
        g_pGlobalObject = m_global;
        // A game with the realm: its global object names members like any other object.
        m_savedECMAScript = g_GameHeader.ecmaScript;
        // Set before JS_Init so that the realm is built for a game that has it; TearDown restores
        // the header's earlier value.
        g_GameHeader.ecmaScript = true;
        JS_Init();
    }
    void TearDown() override
    {
        // A test may end with an exception still pending, as the one on the Date stubs does.
        // Without this the next test would start with JS_ExceptionThrown set.
        JS_ClearExceptionState();
        // Empties the runtime's pointers to this test's prototypes and constructors, so the next
        // JS_Init does not start from objects of an earlier realm.
        GCRoots_ClearRuntimeReferences();
        Code_Variable_Init(0, 0);
        g_pGlobalObject = m_savedGlobal;
        g_GameHeader.ecmaScript = m_savedECMAScript;
        g_bErrorsSuppressed = m_savedSuppressed;
    }

    // The own cell of name (null when absent).
    static RValue* Own(TKObjectBase* object, const char* name) { return object->FindVar(name); }
    // A missing member and a member that is not an object both give null, so one ASSERT_NE in a
    // test covers the two cases. The prototype chain is not searched.
    static TKObjectBase* OwnObject(TKObjectBase* object, const char* name)
    {
        RValue* cell = Own(object, name);
        return cell != nullptr && cell->Kind() == KIND_OBJECT ? cell->pObj : nullptr;
    }
    // Every own property name (enumerable or not) in enumeration order.
    static std::vector<std::string> OwnNames(TKObjectBase* object)
    {
        std::vector<std::string> names;
        // Passing false asks for the non-enumerable names too. Each name arrives as a value and is
        // copied into a std::string, so the list does not depend on the runtime's strings
        // afterwards.
        JS_ForEachOwnProperty(object, false, [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
        return names;
    }

    // A plain pointer that the fixture does not delete: TearDown only takes the object out of
    // g_pGlobalObject.
    TKObjectBase* m_global = nullptr;
    TKObjectBase* m_savedGlobal = nullptr;
    bool m_savedECMAScript = false;
    bool m_savedSuppressed = false;
};

// Compares the whole list of names first and then each cell, so an extra property, a missing one
// and a changed order are caught as well as a wrong attribute.
TEST_F(JSRealmTest, GlobalObjectPropertiesWithTheirAttributes)
{
    // The order of the rows is part of the expectation, since the names are compared as a
    // sequence. The numbers are the low three flag bits: 0 has none of them, 1 just the lowest, 6
    // the upper two.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"Function", 0},
        {"undefined", 0},
        {"NaN", 0},
        {"Infinity", 0},
        {"isNaN", 6},
        {"isFinite", 6},
        {"parseInt", 6},
        {"parseFloat", 6},
        {"decodeURI", 6},
        {"decodeURIComponent", 6},
        {"encodeURI", 6},
        {"encodeURIComponent", 6},
        {"ov", 1},
        {"global", 1},
        {"Object", 0},
        {"Array", 0},
        {"String", 0},
        {"Math", 0},
        {"Boolean", 0},
        {"Error", 0},
        {"EvalError", 0},
        {"RangeError", 0},
        {"ReferenceError", 0},
        {"SyntaxError", 0},
        {"TypeError", 0},
        {"URIError", 0},
        {"Number", 0},
        {"Date", 0},
        {"RegExp", 0},
        {"JSON", 0},
    };
    std::vector<std::string> names = OwnNames(m_global);
    // `hp` comes from SetUp and not from the realm, so it is dropped from the list. The erase
    // keeps the order of the remaining names; `global` stays, because the realm defines it itself.
    names.erase(std::remove(names.begin(), names.end(), "hp"), names.end());
    std::vector<std::string> expectedNames;
    for (const auto& entry : expected)
        expectedNames.push_back(entry.first);
    // A mismatch here does not stop the test, so the loop below still reports which cells are
    // missing or carry other attributes.
    EXPECT_EQ(names, expectedNames);
    for (size_t i = 0; i < expected.size(); i++)
    {
        RValue* cell = Own(m_global, expected[i].first.c_str());
        ASSERT_NE(cell, nullptr) << expected[i].first;
        // The mask limits the comparison to the three attribute bits, whatever else the flags word
        // holds.
        EXPECT_EQ(cell->flags & 7u, expected[i].second) << expected[i].first;
    }
    // NaN differs from itself, so an equality check would fail on the right value.
    EXPECT_TRUE(std::isnan(Own(m_global, "NaN")->val));
    EXPECT_TRUE(std::isinf(Own(m_global, "Infinity")->val));
    EXPECT_EQ(Own(m_global, "undefined")->Kind(), KIND_UNDEFINED);
}

// Two separate chains are checked: the prototype chain, used by property reads, and the enclosing
// scope chain, used when code names a variable.
TEST_F(JSRealmTest, PrototypeLinksAndScopeChain)
{
    // The prototype chain runs from Function.prototype to Object.prototype and ends there with
    // null.
    EXPECT_EQ(g_JSPrototypes.function->m_pPrototype, g_JSPrototypes.object);
    EXPECT_EQ(g_JSPrototypes.object->m_pPrototype, nullptr);
    EXPECT_EQ(m_global->m_pPrototype, nullptr);
    TKObjectBase* ov = OwnObject(m_global, "ov");
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(ov, g_JSPrototypes.ov);
    EXPECT_EQ(ov->m_pPrototype, nullptr);
    // The object was created with the text "global object", yet after the set-up its class name
    // reads "Object".
    EXPECT_STREQ(m_global->m_pClassName, "Object");
    EXPECT_STREQ(g_JSPrototypes.function->m_pClassName, "[[Function]]");
    // toString is found neither on the global object nor on ov: neither inherits.
    RValue found;
    JS_GetProperty(m_global, &found, "toString");
    // A read that finds nothing answers KIND_UNSET, which differs from KIND_UNDEFINED, the kind of
    // a member that exists and holds undefined.
    EXPECT_EQ(found.Kind(), KIND_UNSET);
    JS_GetProperty(ov, &found, "toString");
    EXPECT_EQ(found.Kind(), KIND_UNSET);
    EXPECT_EQ(OwnObject(m_global, "global"), m_global);
    // The scope chain is global object, then `ov`, then null. It makes names on `ov` reachable
    // although the global object has no prototype to inherit them from.
    EXPECT_EQ(m_global->m_pEnclosingScope, ov);
    EXPECT_EQ(ov->m_pEnclosingScope, nullptr);
    // A global scope lookup walks on to ov: a member held only there is found.
    JS_SetMemberReal(ov, "onlyOnOv", 4, JS_ENUMERABLE);
    // Shows that the global object has no such member of its own; otherwise the read below could
    // succeed without walking on to `ov`.
    ASSERT_FALSE(m_global->HasOwnVar("onlyOnOv"));
    RValue read;
    // Starts out unset, so the 4 expected below can only come from the lookup.
    read.kind = KIND_UNSET;
    // A variable id is VARIABLE_ID_BASE plus the slot of the name. The slot is asked for on `ov`,
    // but the lookup is given only the id and has to find the holder by walking the scope chain.
    ASSERT_TRUE(
        Variable_Scope_GetValue(VARIABLE_ID_BASE + Code_Variable_FindSlot(ov, "onlyOnOv"), ARRAY_NO_INDEX, &read));
    EXPECT_EQ(read.val, 4);
    EXPECT_EQ(JS_GlobalEnvironment, m_global);
    // Every function object inherits Function.prototype, which inherits Object.prototype.
    TKObjectBase* parseIntFunction = OwnObject(m_global, "parseInt");
    ASSERT_NE(parseIntFunction, nullptr);
    EXPECT_EQ(parseIntFunction->m_pPrototype, g_JSPrototypes.function);
    // hasOwnProperty sits on Object.prototype, so the read takes two steps up: from the parseInt
    // function to Function.prototype, and from there to Object.prototype.
    JS_GetProperty(parseIntFunction, &found, "hasOwnProperty");
    EXPECT_EQ(found.Kind(), KIND_OBJECT);
}

// `ov` is filled from three sources, checked in turn: the registry of built-ins, the globals the
// game declares and the built-in variables that are game-wide.
TEST_F(JSRealmTest, OvHoldsBuiltinsGlobalsAndGlobalBuiltinVariables)
{
    TKObjectBase* ov = g_JSPrototypes.ov;
    // Every registered built-in (a name registered twice keeps its first entry, the one calls by name reach).
    std::set<std::string> seen;
    std::vector<std::string> registryOrder;
    for (int i = 0; i < g_BuiltinCount; i++)
    {
        // The insert fails for a name seen before, so the later entry is skipped. Registered as a,
        // b, a, the expected order is a, b, and the checks below use the first a's argument count
        // and function.
        if (!seen.insert(g_pBuiltins[i].name).second) continue;
        registryOrder.push_back(g_pBuiltins[i].name);
        RValue* cell = Own(ov, g_pBuiltins[i].name);
        ASSERT_NE(cell, nullptr) << g_pBuiltins[i].name;
        EXPECT_EQ(cell->flags & 7u, JS_ENUMERABLE);
        RValue* length = Own(cell->pObj, "length");
        ASSERT_NE(length, nullptr);
        // The function's `length` repeats the argCount of the registry entry unchanged, and its
        // attribute bits are all clear.
        EXPECT_EQ(length->val, g_pBuiltins[i].argCount) << g_pBuiltins[i].name;
        EXPECT_EQ(length->flags & 7u, 0u);
        // A built-in on `ov` can be called but has no construct routine, unlike the constructors
        // on the global object.
        EXPECT_EQ(JS_GetConstruct(cell->pObj), nullptr);
        // The function object holds the very function pointer of the registry entry, so a call
        // through `ov` reaches the same code as a call by name.
        EXPECT_EQ(static_cast<CScriptRef*>(cell->pObj)->m_pNativeFunc, g_pBuiltins[i].function);
    }
    // ... and enumerated in registry order.
    std::vector<std::string> listed;
    // Names from the other two sources are filtered out, so only the order of the built-ins among
    // themselves is compared.
    for (const std::string& name : OwnNames(ov))
        if (seen.count(name) != 0) listed.push_back(name);
    EXPECT_EQ(listed, registryOrder);
    // The game's globals as copies, "global" left out.
    ASSERT_NE(Own(ov, "hp"), nullptr);
    EXPECT_EQ(Own(ov, "hp")->val, 5);
    // SetUp declares `global` just as it does `hp`, but the copying passes over it; the member
    // exists on the global object alone.
    EXPECT_FALSE(ov->HasOwnVar("global"));
    EXPECT_TRUE(m_global->HasOwnVar("global"));
    // Global built-in variables as accessor pairs; per-instance ones are not on ov.
    int pairs = 0;
    for (int i = 0; i < BuiltinVariableCount; i++)
    {
        RValue* cell = Own(ov, BuiltinVariables[i].name);
        // Only game-wide variables are checked inside the loop. The per-instance side is covered
        // by the single check on `x` at the end.
        if (JS_IsGlobalBuiltinVariable(BuiltinVariables[i].name))
        {
            ASSERT_NE(cell, nullptr) << BuiltinVariables[i].name;
            EXPECT_TRUE(JS_IsAccessorPair(cell)) << BuiltinVariables[i].name;
            pairs++;
        }
    }
    // A floor, not the exact count: it keeps the loop from passing without having checked
    // anything, should the predicate reject every name.
    EXPECT_GT(pairs, 50);
    EXPECT_FALSE(ov->HasOwnVar("x"));
}

// Checks the link in both directions: internal slot 0 of a constructor leads to its prototype, and
// the prototype's `constructor` member leads back.
TEST_F(JSRealmTest, ConstructorsLinkTheirPrototypes)
{
    const struct
    {
        const char* name;
        // These pointers are read when the test body runs, after JS_Init has made the prototypes.
        // Each test has a new realm, so the table cannot be shared between tests.
        TKObjectBase* prototype;
        uint32_t slotFlags;
        double length;
    } kCases[] = {
        {"Function", g_JSPrototypes.function, 6, 0},
        {"Object", g_JSPrototypes.object, 6, 1},
        {"Array", g_JSPrototypes.array, 0, 0},
        {"String", g_JSPrototypes.string, 0, 1},
        {"Boolean", g_JSPrototypes.boolean, 6, 0},
        {"Number", g_JSPrototypes.number, 6, 0},
        {"Date", g_JSPrototypes.date, 6, 7},
        {"RegExp", g_JSPrototypes.regexp, 6, 2},
        {"TypeError", g_JSPrototypes.error[JS_ERROR_TYPE], 6, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        TKObjectBase* constructor = OwnObject(m_global, c.name);
        ASSERT_NE(constructor, nullptr);
        ASSERT_NE(c.prototype, nullptr);
        EXPECT_EQ(JS_InternalSlotObject(constructor, 0), c.prototype);
        // The slot is a cell with attributes of its own. Array and String expect 0 there, the
        // other rows 6.
        EXPECT_EQ(JS_FindInternalSlot(constructor, 0)->flags & 7u, c.slotFlags);
        EXPECT_EQ(OwnObject(c.prototype, "constructor"), constructor);
        EXPECT_NE(JS_GetConstruct(constructor), nullptr);
        EXPECT_EQ(Own(constructor, "length")->val, c.length);
        // This holds for Function too: in its row slot 0 and m_pPrototype both point to
        // Function.prototype.
        EXPECT_EQ(constructor->m_pPrototype, g_JSPrototypes.function);
    }
    // The back link carries the same attributes as the slot in these two samples: 6 for Object, 0
    // for Array.
    EXPECT_EQ(Own(g_JSPrototypes.object, "constructor")->flags & 7u, 6u);
    EXPECT_EQ(Own(g_JSPrototypes.array, "constructor")->flags & 7u, 0u);
    // The runtime keeps its own pointers to these two constructors; they must be the same objects
    // that scripts find by name.
    EXPECT_EQ(g_JSPrototypes.objectConstructor, OwnObject(m_global, "Object"));
    EXPECT_EQ(g_JSPrototypes.arrayConstructor, OwnObject(m_global, "Array"));
    // The error prototypes form a chain: TypeError.prototype inherits Error.prototype, which
    // inherits Object.prototype.
    EXPECT_EQ(g_JSPrototypes.error[JS_ERROR_TYPE]->m_pPrototype, g_JSPrototypes.error[JS_ERROR_ERROR]);
    EXPECT_EQ(g_JSPrototypes.error[JS_ERROR_ERROR]->m_pPrototype, g_JSPrototypes.object);
}

// Makes wrapper objects through F_JS_New and unwraps them with valueOf, to show which argument
// ends up inside and what is used when there is none.
TEST_F(JSRealmTest, NewOnAWrapperConstructorWrapsItsFirstArgument)
{
    const struct
    {
        const char* constructor;
        std::vector<RValue> args;
        JSBuiltin valueOf;
        // Booleans are compared through the numeric field, so false is 0 and true is 1. Without
        // arguments the Boolean row expects 0.
        double value;
    } kCases[] = {
        {"Boolean", {}, F_JS_Boolean_prototype_valueOf, 0},
        {"Boolean", {JSNum(1), JSNum(0)}, F_JS_Boolean_prototype_valueOf, 1},
        {"Boolean", {JSNum(0), JSNum(1)}, F_JS_Boolean_prototype_valueOf, 0},
        {"Number", {JSNum(5), JSNum(7)}, F_JS_Number_prototype_valueOf, 5},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.constructor) + " of " + std::to_string(c.args.size()));
        // As compiled code runs `new C(...)`: the constructor, then the arguments.
        std::vector<RValue> args{JSObj(OwnObject(m_global, c.constructor))};
        // The constructor takes index 0, so the script's first argument is at index 1. For Number
        // with 5 and 7 the count passed is 3 and the wrapped value is 5; an index off by one would
        // give 7 or the constructor.
        args.insert(args.end(), c.args.begin(), c.args.end());
        RValue made;
        F_JS_New(made, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        ASSERT_EQ(made.Kind(), KIND_OBJECT);
        // The new object is passed as `this`, and valueOf hands back the primitive stored in it.
        EXPECT_EQ(JSCall(c.valueOf, made.pObj).val, c.value);
    }
}

// Takes one or two methods from each standard object and checks the member cell and the function's
// `length` cell separately, as the two have different attributes.
TEST_F(JSRealmTest, MethodsAndConstantsCarryTheirLengthsAndAttributes)
{
    const struct
    {
        const char* holder;
        // Tells where the method is looked up: on the holder's prototype, reached through internal
        // slot 0, or on the holder itself, as for Math and JSON.
        bool onPrototype;
        const char* name;
        double length;
        uint32_t flags;
    } kCases[] = {
        {"Function", true, "apply", 1, 6},        {"Object", false, "defineProperty", 3, 6},
        {"Object", true, "hasOwnProperty", 0, 6}, {"Array", true, "splice", 2, 6},
        {"Array", false, "isArray", 0, 0},        {"String", true, "replace", 2, 6},
        {"Boolean", true, "valueOf", 0, 0},       {"Number", true, "toFixed", 1, 6},
        {"Date", true, "toISOString", 0, 6},      {"Date", false, "UTC", 7, 0},
        {"RegExp", true, "exec", 1, 6},           {"JSON", false, "stringify", 0, 6},
        {"Math", false, "atan2", 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.holder) + "." + c.name);
        TKObjectBase* holder = OwnObject(m_global, c.holder);
        ASSERT_NE(holder, nullptr);
        // For Array and splice, the holder moves from the constructor to Array.prototype before
        // the lookup. For isArray it stays the constructor, where the expected attributes are 0
        // instead of 6.
        if (c.onPrototype) holder = JS_InternalSlotObject(holder, 0);
        ASSERT_NE(holder, nullptr);
        RValue* cell = Own(holder, c.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->flags & 7u, c.flags);
        RValue* length = Own(cell->pObj, "length");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->val, c.length);
        EXPECT_EQ(length->flags & 7u, 0u);
    }
    TKObjectBase* math = OwnObject(m_global, "Math");
    // The deletion is refused with a false answer, and the next check confirms that the member is
    // still in place.
    EXPECT_FALSE(JS_DeleteProperty(math, "abs", false));
    EXPECT_NE(Own(math, "abs"), nullptr);
    EXPECT_DOUBLE_EQ(Own(math, "PI")->val, 3.141592653589793);
    TKObjectBase* number = OwnObject(m_global, "Number");
    EXPECT_EQ(Own(number, "MAX_VALUE")->val, 1.7976931348623157e308);
    // The smallest positive double, compared exactly: a value flushed to zero on the way would
    // fail here.
    EXPECT_EQ(Own(number, "MIN_VALUE")->val, 5e-324);
    EXPECT_EQ(Own(number, "NEGATIVE_INFINITY")->val, -INFINITY);
    EXPECT_EQ(Own(number, "NEGATIVE_INFINITY")->flags & 7u, 0u);
    // Number.prototype and Boolean.prototype are wrappers themselves, holding 0 and a boolean. The
    // primitive is kept in an own member with a bracketed name.
    EXPECT_EQ(Own(g_JSPrototypes.number, "[[PrimitiveValue]]")->val, 0);
    EXPECT_EQ(Own(g_JSPrototypes.boolean, "[[PrimitiveValue]]")->Kind(), KIND_BOOL);
}

// getTime exists and is callable, but the call ends in a ReferenceError. The error is reported
// through JS_ExceptionThrown and JS_ThrownValue, not through a C++ exception.
TEST_F(JSRealmTest, DateStubsRaiseUnimplementedFunction)
{
    RValue getTime;
    JS_GetPropertyValue(g_JSPrototypes.date, &getTime, "getTime");
    ASSERT_TRUE(JS_IsFunctionValue(&getTime));
    RValue out;
    // The call throws and may leave `out` unwritten, so it gets a valid kind first; the release at
    // the end relies on it.
    out.kind = KIND_UNDEFINED;
    JS_CallValue(g_JSPrototypes.date, &out, &getTime, 0, nullptr);
    ASSERT_TRUE(JS_ExceptionThrown);
    ASSERT_EQ(JS_ThrownValue.Kind(), KIND_OBJECT);
    // The kind of error is recognised by the prototype of the thrown object.
    EXPECT_EQ(JS_ThrownValue.pObj->m_pPrototype, g_JSPrototypes.error[JS_ERROR_REFERENCE]);
    EXPECT_EQ(JSText(*JS_ThrownValue.pObj->FindVar("message")), "unimplemented function");
    RValue_Release(&out);
    RValue_Release(&getTime);
}

// Runs the same clearing as TearDown in the middle of a test, then builds a second realm on
// another global object to show that nothing of the first is reused.
TEST_F(JSRealmTest, ShutdownClearsTheRealmSoTheNextBuildIsFresh)
{
    // Kept only to compare addresses later; it is not followed once the runtime has let go of the
    // object.
    TKObjectBase* firstObjectPrototype = g_JSPrototypes.object;
    GCRoots_ClearRuntimeReferences();
    EXPECT_EQ(g_JSPrototypes.object, nullptr);
    EXPECT_EQ(g_JSPrototypes.ov, nullptr);
    EXPECT_EQ(g_JSPrototypes.objectConstructor, nullptr);
    EXPECT_EQ(g_JSPrototypes.globalObject, nullptr);
    EXPECT_EQ(JS_GlobalEnvironment, nullptr);
    TKObjectBase* second = JS_NewObjectWithPrototype(nullptr, "global object");
    // The new object has to be the current global object before JS_Init, which builds the realm on
    // whatever g_pGlobalObject points to.
    g_pGlobalObject = second;
    JS_Init();
    EXPECT_NE(g_JSPrototypes.object, firstObjectPrototype);
    EXPECT_EQ(JS_GlobalEnvironment, second);
    EXPECT_EQ(OwnObject(second, "Object"), g_JSPrototypes.objectConstructor);
    EXPECT_TRUE(second->HasOwnVar("JSON"));
}
} // namespace

// Every method the realm installs, each with its own length (read-only) under the attributes of its holder.
TEST_F(JSRealmTest, EveryMethodOfTheStandardObjectsCarriesItsLength)
{
    // Methods are grouped by holder and attributes, so a holder with two sets appears twice: Array
    // has 6 for its prototype methods and 0 for isArray.
    const struct
    {
        const char* holder;
        bool onPrototype;
        uint32_t flags;
        std::vector<std::pair<const char*, double>> methods;
    } kHolders[] = {
        {"Function", true, 6, {{"toString", 0}, {"apply", 1}, {"call", 1}, {"bind", 1}}},
        {"Object",
         true,
         6,
         {{"toString", 0},
          {"toLocaleString", 0},
          {"valueOf", 0},
          {"hasOwnProperty", 0},
          {"isPrototypeOf", 0},
          {"propertyIsEnumerable", 0}}},
        {"Object",
         false,
         6,
         {{"getPrototypeOf", 1},
          {"getOwnPropertyDescriptor", 2},
          {"getOwnPropertyNames", 1},
          {"create", 2},
          {"defineProperty", 3},
          {"defineProperties", 2},
          {"seal", 1},
          {"freeze", 1},
          {"preventExtensions", 1},
          {"isSealed", 1},
          {"isFrozen", 1},
          {"isExtensible", 1},
          {"keys", 1}}},
        {"Array", true, 6, {{"toString", 0},   {"toLocaleString", 0}, {"concat", 1},  {"join", 0},        {"pop", 0},
                            {"push", 1},       {"reverse", 0},        {"shift", 0},   {"slice", 2},       {"sort", 1},
                            {"splice", 2},     {"unshift", 1},        {"indexOf", 1}, {"lastIndexOf", 1}, {"every", 1},
                            {"some", 1},       {"forEach", 1},        {"map", 1},     {"filter", 1},      {"reduce", 1},
                            {"reduceRight", 1}}},
        {"Array", false, 0, {{"isArray", 0}}},
        {"Boolean", true, 0, {{"toString", 0}, {"valueOf", 0}}},
        {"Number",
         true,
         6,
         {{"toString", 0},
          {"toLocaleString", 0},
          {"valueOf", 0},
          {"toFixed", 1},
          {"toExponential", 1},
          {"toPrecision", 1}}},
        {"JSON", false, 6, {{"parse", 0}, {"stringify", 0}}},
        {"String",
         true,
         6,
         {{"toString", 0},
          {"valueOf", 0},
          {"charAt", 1},
          {"charCodeAt", 1},
          {"concat", 1},
          {"indexOf", 1},
          {"lastIndexOf", 1},
          {"localeCompare", 1},
          {"match", 1},
          {"replace", 2},
          {"search", 1},
          {"slice", 2},
          {"split", 2},
          {"substring", 2},
          {"toLowerCase", 0},
          {"toLocaleLowerCase", 0},
          {"toUpperCase", 0},
          {"toLocaleUpperCase", 0},
          {"trim", 0}}},
        {"String", false, 0, {{"fromCharCode", 1}}},
    };
    for (const auto& h : kHolders)
    {
        TKObjectBase* holder = OwnObject(m_global, h.holder);
        ASSERT_NE(holder, nullptr) << h.holder;
        // Groups marked onPrototype continue on the object in internal slot 0, so the lookups
        // below see own members of the prototype and nothing inherited.
        if (h.onPrototype) holder = JS_InternalSlotObject(holder, 0);
        ASSERT_NE(holder, nullptr) << h.holder;
        for (const auto& [name, length] : h.methods)
        {
            SCOPED_TRACE(std::string(h.holder) + (h.onPrototype ? ".prototype." : ".") + name);
            RValue* cell = Own(holder, name);
            ASSERT_NE(cell, nullptr);
            // The kind is asserted before pObj is used, since a cell of another kind has no object
            // to follow.
            ASSERT_EQ(cell->Kind(), KIND_OBJECT);
            EXPECT_EQ(cell->flags & 7u, h.flags);
            RValue* own = Own(cell->pObj, "length");
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->val, length);
            EXPECT_EQ(own->flags & 7u, 0u);
        }
    }
}

// An instance of a game with the realm gets an enumerable accessor pair for each built-in variable of its own; the
// game-wide ones live on ov only. Before the realm exists an instance gets none.
TEST_F(JSRealmTest, InstancesGetAccessorPairsForTheirOwnBuiltinVariables)
{
    TKObjectBase* instance = JS_NewPlainObject();
    JS_AddInstanceAccessors(instance);
    int own = 0;
    for (int i = 0; i < BuiltinVariableCount; i++)
    {
        const char* name = BuiltinVariables[i].name;
        SCOPED_TRACE(name);
        RValue* cell = Own(instance, name);
        // Splits the table of built-in variables in two. For a game-wide one the instance may lack
        // the cell or hold a plain value, but it must not have an accessor pair.
        if (JS_IsGlobalBuiltinVariable(name))
        {
            EXPECT_FALSE(cell != nullptr && JS_IsAccessorPair(cell));
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(JS_IsAccessorPair(cell));
        EXPECT_EQ(cell->flags & 7u, JS_ENUMERABLE);
        own++;
    }
    // Guards against a loop that checked nothing; the number is a lower bound and not the exact
    // count.
    EXPECT_GT(own, 20);
    EXPECT_NE(Own(instance, "x"), nullptr);

    TKObjectBase* savedOv = g_JSPrototypes.ov;
    // An empty `ov` stands for the time before the realm is built: JS_AddInstanceAccessors then
    // adds nothing. The rest of the realm stays as it was.
    g_JSPrototypes.ov = nullptr;
    TKObjectBase* early = JS_NewPlainObject();
    JS_AddInstanceAccessors(early);
    // Put back before the checks, so that whatever runs next finds the realm complete.
    g_JSPrototypes.ov = savedOv;
    RValue* x = Own(early, "x");
    EXPECT_FALSE(x != nullptr && JS_IsAccessorPair(x));
    EXPECT_TRUE(OwnNames(early).empty());
}

// The resource name map: every existing object by its name and index, deleted ones left out, on an enumerable
// "resource" member of the global object.
TEST_F(JSRealmTest, ResourceMapNamesEveryExistingObject)
{
    // Drops objects left by other tests, so the map holds just the three added here, less the
    // deleted one.
    Object_FreeAll();
    const int first = Object_Add();
    const int second = Object_Add();
    const int third = Object_Add();
    // Deleting the middle object leaves a gap in the indices. The third must still be listed under
    // its own index, so the map cannot number its entries by position.
    Object_Delete(second);
    const std::string firstName = Object_GetName(first), thirdName = Object_GetName(third);
    // The deleted object can no longer be asked for its name, so the default name is put together
    // from its index: index 1 gives "__newobject1".
    const std::string secondName = "__newobject" + std::to_string(second);
    // Called after the additions and the deletion, because the map reflects the object table as it
    // is at this moment.
    JS_InitResources();
    TKObjectBase* resources = OwnObject(m_global, "resource");
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(Own(m_global, "resource")->flags & 7u, JS_ENUMERABLE);
    EXPECT_EQ(resources->m_pPrototype, g_JSPrototypes.object);
    ASSERT_NE(Own(resources, firstName.c_str()), nullptr);
    ASSERT_NE(Own(resources, thirdName.c_str()), nullptr);
    EXPECT_EQ(Own(resources, secondName.c_str()), nullptr);
    EXPECT_EQ(Own(resources, firstName.c_str())->val, first);
    EXPECT_EQ(Own(resources, thirdName.c_str())->val, third);
    EXPECT_EQ(Own(resources, thirdName.c_str())->flags & 7u, JS_ENUMERABLE);
    Object_FreeAll();
}

// The collector keeps every object the runtime holds for itself: each prototype and constructor it keeps a pointer
// to, each error kind's prototype and constructor, and the thrown value; an object none of them holds is not kept.
TEST_F(JSRealmTest, TheCollectorKeepsEveryObjectTheRuntimeHolds)
{
    // Holds the addresses of the fields and not their values, so the loop can put another object
    // into each field and restore it afterwards.
    std::vector<std::pair<std::string, TKObjectBase**>> fields = {
        {"object", &g_JSPrototypes.object},
        {"function", &g_JSPrototypes.function},
        {"array", &g_JSPrototypes.array},
        {"string", &g_JSPrototypes.string},
        {"boolean", &g_JSPrototypes.boolean},
        {"number", &g_JSPrototypes.number},
        {"date", &g_JSPrototypes.date},
        {"regexp", &g_JSPrototypes.regexp},
        {"arrayConstructor", &g_JSPrototypes.arrayConstructor},
        {"arrayLength", &g_JSPrototypes.arrayLength},
        {"globalObject", &g_JSPrototypes.globalObject},
        {"objectConstructor", &g_JSPrototypes.objectConstructor},
        {"ov", &g_JSPrototypes.ov},
    };
    for (int kind = 0; kind < JS_ERROR_KIND_COUNT; kind++)
    {
        fields.emplace_back("error " + std::to_string(kind), &g_JSPrototypes.error[kind]);
        fields.emplace_back("errorConstructor " + std::to_string(kind), &g_JSPrototypes.errorConstructor[kind]);
    }
    TKObjectBase* loose = JS_NewObjectWithPrototype(nullptr, "Object");
    // The starting point: with no holder the collector answers true. The object is used again
    // after this, so the call answers a question and does not free it.
    ASSERT_TRUE(GC_Collect(loose));
    for (const auto& [name, field] : fields)
    {
        SCOPED_TRACE(name);
        // The real pointer is saved and restored in each round. The checks in between are EXPECTs,
        // so a failure cannot leave the test with the field still changed.
        TKObjectBase* saved = *field;
        *field = loose;
        EXPECT_FALSE(GC_Collect(loose));
        *field = nullptr; // an empty field is passed over
        EXPECT_TRUE(GC_Collect(loose));
        *field = saved;
    }
    // The thrown value is a whole cell and not an object pointer, so it is tested apart from the
    // table. Clearing the exception state must end its hold on the object.
    JS_SetObjectValue(&JS_ThrownValue, loose);
    EXPECT_FALSE(GC_Collect(loose));
    JS_ClearExceptionState();
    EXPECT_TRUE(GC_Collect(loose));
}

// A global the game declares but has not set yet is on ov as undefined, so a lookup finds it instead of passing on.
TEST_F(JSRealmTest, OvHoldsADeclaredGlobalWithoutAValueAsUndefined)
{
    Code_Variable_AddGlobalName("tally");
    // SetUp's realm was built before `tally` was declared, so `ov` is made again to take the new
    // name in.
    TKObjectBase* ov = JS_MakeOvObject();
    RValue* cell = Own(ov, "tally");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Kind(), KIND_UNDEFINED);
    EXPECT_EQ(cell->flags & 7u, JS_ENUMERABLE);
    // `hp` serves as the control: a declared global that has a value is still copied with it.
    ASSERT_NE(Own(ov, "hp"), nullptr);
    EXPECT_EQ(Own(ov, "hp")->val, 5);
}
