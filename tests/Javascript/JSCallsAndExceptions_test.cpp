// Function calls, construction, Function.prototype methods and exceptions, with compiled functions run by the
// interpreter.
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Base/ObjectTable.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_ObjectLiterals.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
void EnsureBuiltin(const char* name, BuiltinFunc function)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) Builtin_Register(name, function, -1, true);
}

// The compiled script of code entry index of a loaded program, owned by the test.
struct SScriptHolder
{
    explicit SScriptHolder(int index, const char* name, int flags = 0)
    {
        script.m_pCode = new CCode(index, 1);
        script.m_pCode->m_flags |= flags;
        script.m_pName = String_Dup(name);
    }
    CScript script;
};

// What the recording built-in saw.
TKObjectBase* g_SeenThis = nullptr;
std::vector<double> g_SeenArgs;
TK_BUILTIN(Recording)
{
    g_SeenThis = reinterpret_cast<TKObjectBase*>(self);
    g_SeenArgs.clear();
    for (int i = 0; i < argc; i++)
        g_SeenArgs.push_back(args[i].Kind() == KIND_UNDEFINED ? -1 : args[i].val);
    result = JSNum(argc);
}

// Calls the function in argument 0 with no arguments and records the result code.
int g_CallCode = -1;
TK_BUILTIN(CallArgument)
{
    g_CallCode = JS_CallFunction(reinterpret_cast<TKObjectBase*>(self), &result, args[0].pObj, 0, nullptr);
}

// Runs an Array.prototype iteration method on [1, 2] with a callback that throws a TypeError; the method's result is
// kept for the test.
JSBuiltin g_IterationMethod = nullptr;
RValue g_IterationResult;
TK_BUILTIN(ThrowingCallback)
{
    JS_ThrowTypeError("stop");
}
TK_BUILTIN(RunIteration)
{
    RValue elements[2] = {JSNum(1), JSNum(2)};
    RValue array;
    array.kind = KIND_UNDEFINED;
    F_JS_NewArray(array, nullptr, nullptr, 2, elements);
    RValue callback = JSObj(JS_NewBuiltinFunction(ThrowingCallback, 1));
    g_IterationResult.kind = KIND_UNSET;
    auto* receiver = reinterpret_cast<CInstance*>(array.pObj);
    g_IterationMethod(g_IterationResult, receiver, receiver, 1, &callback);
    result = JSNum(1);
}

class JSCalls : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
    // Assembles and loads a program, then makes the realm.
    std::unique_ptr<CVMProgram> Load(const std::string& text)
    {
        auto program = std::make_unique<CVMProgram>(text);
        MakeRealm();
        return program;
    }
    void SetUp() override
    {
        JSRuntimeTest::SetUp();
        EnsureBuiltin("@@try_hook@@", F_JS_TryHook);
        EnsureBuiltin("@@try_unhook@@", F_JS_TryUnhook);
        EnsureBuiltin("@@throw@@", F_JS_ThrowValue);
        EnsureBuiltin("@@finish_catch@@", F_JS_FinishCatch);
        EnsureBuiltin("@@finish_finally@@", F_JS_FinishFinally);
        EnsureBuiltin("@@new@@", F_JS_New);
        EnsureBuiltin("js_test_call_argument", CallArgument);
        EnsureBuiltin("js_test_run_iteration", RunIteration);
        EnsureBuiltin("@@Null@@", F_JS_Null);
        EnsureBuiltin("@@typeof@@", F_JS_TypeOf);
    }
};

// The start of a program whose code "main" runs inside a try with a catch block at the label "catch".
const std::string kMainWithCatch = R"(
.code main
    push.i -1
    conv.i.v
    push.i @catch
    conv.i.v
    call @@try_hook@@ 2
    popz.v
)";

// this.k + argument 0 + argument 1, a function of two parameters.
const char* const kAddProgram = R"(
.code add args=2
    push.v self.k
    push.v argument.0
    add.v.v
    push.v argument.1
    add.v.v
    ret.v
.code third args=3
    push.v argument.2
    ret.v
)";
} // namespace

TEST_F(JSCalls, BoundFunctionsCallAndConstructTheirTarget)
{
    auto p = Load(kAddProgram);
    ASSERT_TRUE(p->Ok()) << p->Error();
    SScriptHolder add(0, "scr_add");
    CScriptRef* function = JS_NewScriptFunction(&add.script);
    EXPECT_EQ(function->FindVar("length")->val, 2);
    TKObjectBase* receiver = JS_NewPlainObject();
    JS_SetMemberReal(receiver, "k", 1, JS_ATTR_ALL);

    RValue bound = JSCall(F_JS_Function_prototype_bind, function, {JSObj(receiver), JSNum(2)});
    ASSERT_TRUE(JS_IsFunctionValue(&bound));
    EXPECT_EQ(bound.pObj->FindVar("length")->val, 1);
    RValue three = JSNum(3), result;
    EXPECT_EQ(JS_CallFunction(JS_NewPlainObject(), &result, bound.pObj, 1, &three), JS_OK);
    EXPECT_EQ(result.val, 6);

    // new on the bound function constructs the target: its prototype, the bound arguments first.
    RValue constructed = JSCall(F_JS_New, nullptr, {bound, JSNum(3)});
    ASSERT_EQ(constructed.Kind(), KIND_OBJECT);
    EXPECT_EQ(constructed.pObj->m_pPrototype, JS_InternalSlotObject(function, 0));

    // The bound function's caller and arguments raise.
    RValue caller;
    JS_GetPropertyValue(bound.pObj, &caller, "caller");
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: NoMessage");
}

TEST_F(JSCalls, CompiledCallsFillTheArgumentListUpToTheLength)
{
    auto p = Load(kAddProgram);
    ASSERT_TRUE(p->Ok()) << p->Error();
    SScriptHolder third(1, "scr_third");
    CScriptRef* function = JS_NewScriptFunction(&third.script);
    RValue one = JSNum(1), result;
    EXPECT_EQ(JS_CallFunction(nullptr, &result, function, 1, &one), JS_OK);
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    RValue five[5] = {JSNum(1), JSNum(2), JSNum(3), JSNum(4), JSNum(5)};
    EXPECT_EQ(JS_CallFunction(nullptr, &result, function, 5, five), JS_OK);
    EXPECT_EQ(result.val, 3);
    EXPECT_EQ(JSCallText(F_JS_Function_prototype_toString, function), "function scr_third() {}");
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(JSCalls, ConstructionAndItsErrors)
{
    auto p = Load(kAddProgram);
    ASSERT_TRUE(p->Ok()) << p->Error();
    SScriptHolder add(0, "scr_add");
    CScriptRef* function = JS_NewScriptFunction(&add.script);
    // A number in the prototype slot: the new object has no prototype.
    JS_SetMemberReal(function, JS_InternalSlotName(0), 5, JS_ATTR_METHOD);
    RValue made = JSCall(F_JS_New, nullptr, {JSObj(function)});
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    EXPECT_EQ(made.pObj->m_pPrototype, nullptr);

    const struct
    {
        RValue constructor;
        const char* error;
    } cases[] = {
        {JSKind(KIND_UNSET), "ReferenceError: Trying to find a constructor which does not exist"},
        {JSNum(5), "TypeError: Trying to construct something which isn't an object"},
        {JSObj(JS_NewPlainObject()), "TypeError: Trying to construct something that isn't a function"},
        {JSObj(JS_NewBuiltinFunction(Recording, 0)),
         "TypeError: Trying to construct something that does not have a constructor"},
    };
    for (const auto& c : cases)
    {
        JS_ClearExceptionState();
        JSCall(F_JS_New, nullptr, {c.constructor});
        EXPECT_EQ(JSText(JS_ThrownValue), c.error);
    }
    // The Function constructor answers undefined either way.
    EXPECT_EQ(JSCall(F_JS_Function, nullptr, {JSNum(1)}).Kind(), KIND_UNDEFINED);
}

TEST_F(JSCalls, FunctionPrototypeIsCallableAndAnswersUndefined)
{
    MakeRealm();
    CScriptRef* prototype = JS_NewBuiltinFunction(F_JS_FunctionPrototype, 0);
    RValue args[2] = {JSNum(1), JSNum(2)};
    RValue result = JSNum(5);
    EXPECT_EQ(JS_CallFunction(nullptr, &result, prototype, 2, args), JS_OK);
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    RValue value = JSObj(prototype);
    EXPECT_TRUE(JS_IsCallable(&value));
}

TEST_F(JSCalls, ApplyAndCallChooseThisAndArguments)
{
    MakeRealm();
    CScriptRef* function = JS_NewBuiltinFunction(Recording, 0);
    TKObjectBase* o = JS_NewPlainObject();
    JSCall(F_JS_Function_prototype_apply, function, {JSObj(o), JSNum(5)});
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: Second argument to Function.prototype.apply is not an object");

    JSCall(F_JS_Function_prototype_apply, function, {JSObj(o)});
    EXPECT_EQ(g_SeenThis, o);
    EXPECT_TRUE(g_SeenArgs.empty());
    JSCall(F_JS_Function_prototype_apply, function, {JSObj(o), JSKind(KIND_NULL)});
    EXPECT_TRUE(g_SeenArgs.empty());

    RValue seven = JSNum(7);
    TKObjectBase* list = JS_NewArrayFromValues(1, &seven);
    ASSERT_TRUE(JS_ArraySetLength(list, 2));
    JSCall(F_JS_Function_prototype_apply, function, {JSNum(5), JSObj(list)});
    EXPECT_STREQ(g_SeenThis->m_pClassName, "Number");
    EXPECT_EQ(g_SeenArgs, (std::vector<double>{7, -1}));

    JSCall(F_JS_Function_prototype_call, function);
    EXPECT_EQ(g_SeenThis, JS_GlobalObject());
    EXPECT_TRUE(g_SeenArgs.empty());
    JSCall(F_JS_Function_prototype_call, function, {JSKind(KIND_UNDEFINED), JSNum(1), JSNum(2)});
    EXPECT_EQ(g_SeenThis, JS_GlobalObject());
    EXPECT_EQ(g_SeenArgs, (std::vector<double>{1, 2}));

    // Each of them on something that is no function throws its own TypeError.
    const std::pair<JSBuiltin, const char*> refusals[] = {
        {F_JS_Function_prototype_apply, "TypeError: Using Function.prototype.apply on a non-callable object"},
        {F_JS_Function_prototype_call, "TypeError: Using Function.prototype.call on a non-callable object"},
        {F_JS_Function_prototype_bind, "TypeError: Using Function.prototype.bind on a non-callable object"},
    };
    for (const auto& [routine, thrown] : refusals)
    {
        JS_ClearExceptionState();
        JSCall(routine, o, {JSObj(o)});
        EXPECT_TRUE(JS_ExceptionThrown) << thrown;
        EXPECT_EQ(JSText(JS_ThrownValue), thrown);
    }
    JSCall(F_JS_Function_prototype_toString, o);
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: NoMessage");
}

TEST_F(JSCalls, ThrowReachesTheCatchBlockWithTheValue)
{
    auto p = Load(kMainWithCatch + R"(
    push.d 5
    conv.d.v
    call @@throw@@ 1
    popz.v
    push.d 1
    conv.d.v
    ret.v
catch:
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
    call @@finish_finally@@ 0
    popz.v
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue r = p->Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 5);
    EXPECT_FALSE(JS_ExceptionPending);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(m_Errors.Text(), "");
}

// Throws "x" inside a try with only a finally block; the block ends with the result of @@finish_finally@@ on the stack.
const std::string kThrowInTryFinally = R"(
    push.i @finally
    conv.i.v
    push.i -1
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.s "x"
    conv.s.v
    call @@throw@@ 1
    popz.v
finally:
    popz.v
    call @@try_unhook@@ 0
    popz.v
    call @@finish_finally@@ 0
)";

TEST_F(JSCalls, AFinallyThrowsOnwardToTheOuterCatch)
{
    auto p = Load(R"(
.code main
    push.i -1
    conv.i.v
    push.i @outer
    conv.i.v
    call @@try_hook@@ 2
    popz.v
)" + kThrowInTryFinally +
                  R"(
    popz.v
    push.d 1
    conv.d.v
    ret.v
outer:
    call @@finish_catch@@ 0
    popz.v
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue r = p->Run();
    EXPECT_EQ(JSText(r), "x");
    RValue_Release(&r);
    EXPECT_EQ(m_Errors.Text(), "");
}

// With no handler left the exception is reported and the finally block runs on with the thrown value as the result
// of @@finish_finally@@ (with a handler that result is dropped with the abandoned stack: see the test above, whose
// thrown string must not leak).
TEST_F(JSCalls, AFinallyWithNoOuterHandlerGetsTheThrownValue)
{
    auto p = Load(".code main\n" + kThrowInTryFinally + "    ret.v\n");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue r = p->Run();
    EXPECT_EQ(JSText(r), "x");
    RValue_Release(&r);
    EXPECT_TRUE(m_Errors.Contains("Unable to find a handler for exception x")) << m_Errors.Text();
}

TEST_F(JSCalls, ABuiltinsTypeErrorReachesTheNearestTryAcrossActivations)
{
    // main catches; inner (a separate activation, called through a native routine) has a record of -1/-1, which is
    // passed over, and raises a TypeError inside a built-in.
    auto p = Load(kMainWithCatch + R"(
    push.v argument.0
    call js_test_call_argument 1
    popz.v
    push.d 1
    conv.d.v
    ret.v
catch:
    call @@finish_catch@@ 0
    popz.v
    ret.v
.code inner
    push.i -1
    conv.i.v
    push.i -1
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.d 5
    conv.d.v
    call @@new@@ 1
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    SScriptHolder inner(1, "scr_inner");
    RValue function = JSObj(JS_NewScriptFunction(&inner.script));
    g_CallCode = -1;
    RValue r = p->Run(0, 1, &function);
    EXPECT_EQ(g_CallCode, JS_EXCEPTION);
    EXPECT_EQ(JSText(r), "TypeError: Trying to construct something which isn't an object");
    EXPECT_EQ(m_Errors.Text(), "");
}

// A callback's exception reaching a catch block stops every and some, which answer what they started with.
TEST_F(JSCalls, EveryAndSomeKeepTheirStartingAnswerWhenACallbackThrows)
{
    auto p = Load(kMainWithCatch + R"(
    call js_test_run_iteration 0
    ret.v
catch:
    call @@finish_catch@@ 0
    popz.v
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    const struct
    {
        JSBuiltin method;
        double answer;
    } cases[] = {{F_JS_Array_prototype_every, 0}, {F_JS_Array_prototype_some, 1}};
    for (const auto& c : cases)
    {
        g_IterationMethod = c.method;
        RValue r = p->Run();
        EXPECT_EQ(JSText(r), "TypeError: stop");
        ASSERT_EQ(g_IterationResult.Kind(), KIND_BOOL);
        EXPECT_EQ(g_IterationResult.val, c.answer);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

// null (from @@Null@@) against undefined, typeof through @@typeof@@, and ToNumber skipping Unicode spaces, each run by
// the interpreter's ECMAScript instructions.
TEST_F(JSCalls, NullTypeofAndUnicodeSpacesThroughTheInterpreter)
{
    const struct
    {
        std::string body;
        const char* text; // the expected string, or null for a bool or real
        double number;
    } cases[] = {
        {"call @@Null@@ 0\npush.v argument.0\ncmp.v.v ne bits=0x800\nconv.b.v", nullptr, 1}, // null == undefined
        {"call @@Null@@ 0\npush.v argument.0\ncmp.v.v gt bits=0x800\nconv.b.v", nullptr, 0}, // null === undefined
        {"call @@Null@@ 0\ncall @@Null@@ 0\ncmp.v.v gt bits=0x800\nconv.b.v", nullptr, 1},   // null === null
        {"call @@Null@@ 0\npush.d 0\ncmp.d.v ne bits=0x800\nconv.b.v", nullptr, 0},          // null == 0
        {"call @@Null@@ 0\ncall @@typeof@@ 1", "object", 0},
        {"push.v argument.0\ncall @@typeof@@ 1", "undefined", 0},
        {"push.d 1\nconv.d.v\ncall @@typeof@@ 1", "number", 0},
        {"push.s \"12\"\nconv.s.v\ncall @@typeof@@ 1", "string", 0},
        // No-break spaces (U+00A0), and a line separator and an ideographic space, around the digits.
        {"push.s \"\xC2\xA0"
         "12\xC2\xA0\"\nconv.s.d bits=0x200",
         nullptr, 12},
        {"push.s \"\xE2\x80\xA8"
         "7\xE3\x80\x80\"\nconv.s.d bits=0x200",
         nullptr, 7},
    };
    std::string text;
    for (size_t i = 0; i < std::size(cases); i++)
        text += ".code op" + std::to_string(i) + "\n" + cases[i].body + "\nret.v\n";
    auto p = Load(text);
    ASSERT_TRUE(p->Ok()) << p->Error();
    for (size_t i = 0; i < std::size(cases); i++)
    {
        const auto& c = cases[i];
        RValue undefined = JSKind(KIND_UNDEFINED);
        RValue r = p->Run(static_cast<int>(i), 1, &undefined);
        EXPECT_EQ(m_Errors.Text(), "") << c.body;
        if (c.text != nullptr)
        {
            EXPECT_EQ(r.Kind(), KIND_STRING) << c.body;
            EXPECT_EQ(JSText(r), c.text);
        }
        else
        {
            EXPECT_TRUE(r.Kind() == KIND_BOOL || r.Kind() == KIND_REAL) << c.body;
            EXPECT_EQ(r.val, c.number) << c.body;
        }
        RValue_Release(&r);
    }
}

TEST_F(JSCalls, AThrowInAnInnerScriptCallUnwindsToTheCallersCatch)
{
    auto p = Load(kMainWithCatch + R"(
    call 100001 0
    ret.v
catch:
    call @@finish_catch@@ 0
    popz.v
    ret.v
.code thrower
    push.d 9
    conv.d.v
    call @@throw@@ 1
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue r = p->Run();
    EXPECT_EQ(r.val, 9);
    EXPECT_EQ(m_Errors.Text(), "");
}

// The items the levels held when the exception left them (a string value and a string item in the thrower, the same
// below the call in main, a with-frame in main) are released once: the argument is back to its one reference.
TEST_F(JSCalls, ItemsOfTheLevelsAThrowLeavesAreReleased)
{
    auto p = Load(kMainWithCatch + R"(
    push.v argument.0
    push.v argument.0
    conv.v.s
    push.i -1
    pushenv done
body:
    push.v argument.0
    call 100001 1
    popz.v
done:
    popenv body
    popz.s
    popz.v
    push.d 1
    conv.d.v
    ret.v
catch:
    call @@finish_catch@@ 0
    popz.v
    ret.v
.code thrower args=1
    push.v argument.0
    push.v argument.0
    conv.v.s
    push.d 9
    conv.d.v
    call @@throw@@ 1
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue held = JSStr("held");
    TKObjectBase* self = JS_NewPlainObject();
    RValue r = p->Run(0, 1, &held, self, nullptr);
    EXPECT_EQ(r.val, 9);
    EXPECT_EQ(held.pString->m_Refs, 1);
    EXPECT_EQ(m_Errors.Text(), "");
    RValue_Release(&held);
}

TEST_F(JSCalls, UnhandledExceptionsAreReportedWithTheirCallstack)
{
    MakeRealm();
    RValue x = JSStr("x");
    RValue error = JSCall(F_JS_Error, nullptr, {x});
    JS_Throw(&error);
    EXPECT_TRUE(m_Errors.Contains("Unable to find a handler for exception Error: x\n\n")) << m_Errors.Text();
    EXPECT_FALSE(JS_ExceptionPending);
    m_Errors.Clear();
    RValue five = JSNum(5);
    JS_Throw(&five);
    EXPECT_TRUE(m_Errors.Contains("Unable to find a handler for exception 5\nNO CALLSTACK\n")) << m_Errors.Text();
    RValue_Release(&x);
}

namespace
{
double g_StoredThroughSetter = 0;
TKObjectBase* g_SetterThis = nullptr;
TK_BUILTIN(RecordingSetter)
{
    g_SetterThis = reinterpret_cast<TKObjectBase*>(self);
    g_StoredThroughSetter = argc > 0 ? args[0].val : -1;
}
} // namespace

TEST_F(JSCalls, MemberStoresReachAnAccessorsSetter)
{
    auto p = Load(R"(
.code store
    push.d 5
    conv.d.v
    push.v argument.0
    pop.v.v -9.v
    push.v argument.0
    push.v -9.v
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    // The accessor lives on the prototype: the store calls its setter with the object as this, and adds nothing.
    TKObjectBase* prototype = JS_NewPlainObject();
    JS_SetMemberObject(prototype, "v", JS_MakeBuiltinAccessorPair(Recording, RecordingSetter), JS_ATTR_ALL);
    TKObjectBase* object = JS_NewObjectWithPrototype(prototype, "Object");
    RValue argument = JSObj(object);
    g_StoredThroughSetter = 0;
    RValue r = p->Run(0, 1, &argument);
    EXPECT_EQ(g_StoredThroughSetter, 5);
    EXPECT_EQ(g_SetterThis, object);
    EXPECT_EQ(r.val, 0); // the getter answers its argument count
    RValue own;
    JS_GetOwnProperty(object, &own, "v");
    EXPECT_EQ(own.Kind(), KIND_UNSET);
    // An accessor the object holds itself: the read runs its getter too, not a copy of the accessor.
    TKObjectBase* holder = JS_NewPlainObject();
    JS_SetMemberObject(holder, "v", JS_MakeBuiltinAccessorPair(Recording, RecordingSetter), JS_ATTR_ALL);
    argument = JSObj(holder);
    r = p->Run(0, 1, &argument);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(g_SetterThis, holder);
}

namespace
{
// The game's ECMAScript bit, set while a test runs bytecode as compiled ECMAScript (unset values are pushed as they
// are, primitives have object forms).
struct SECMAScriptGameBit
{
    SECMAScriptGameBit() { g_GameHeader.ecmaScript = true; }
    ~SECMAScriptGameBit() { g_GameHeader.ecmaScript = m_saved; }
    bool m_saved = g_GameHeader.ecmaScript;
};

// main calls argument 0 as a function value with argument 1 as this and arguments 2 and 3.
const char* const kCallValueProgram = R"(
.code main
    push.v argument.3
    push.v argument.2
    push.v argument.1
    push.v argument.0
    callv 2
    ret.v
.code add args=2
    push.v self.k
    push.v argument.0
    add.v.v
    push.v argument.1
    add.v.v
    ret.v
.code third args=3
    push.v argument.2
    ret.v
.code wide args=2000
    push.v argument.1
    ret.v
)";
} // namespace

TEST_F(JSCalls, CallsOfFunctionValuesFromBytecode)
{
    auto p = Load(kCallValueProgram);
    ASSERT_TRUE(p->Ok()) << p->Error();
    SECMAScriptGameBit ecmaScript;
    SScriptHolder add(1, "scr_add"), third(2, "scr_third"), wide(3, "scr_wide");
    TKObjectBase* receiver = JS_NewPlainObject();
    JS_SetMemberReal(receiver, "k", 1, JS_ATTR_ALL);
    auto run = [&](RValue function, RValue thisValue)
    {
        RValue args[4] = {function, thisValue, JSNum(2), JSNum(3)};
        return p->Run(0, 4, args);
    };

    // A compiled function runs with the this value as self; one declaring more parameters gets undefined for them.
    EXPECT_EQ(run(JSObj(JS_NewScriptFunction(&add.script)), JSObj(receiver)).val, 6);
    EXPECT_EQ(run(JSObj(JS_NewScriptFunction(&third.script)), JSObj(receiver)).Kind(), KIND_UNDEFINED);
    // Filling up 2000 parameters takes a larger stack block; the given arguments move with it.
    EXPECT_EQ(run(JSObj(JS_NewScriptFunction(&wide.script)), JSObj(receiver)).val, 3);
    // Called again, its length known, a function value is entered in the dispatch loop: the same this and answer, and
    // its locals given back at each return; one that still needs its parameters filled up takes the general call.
    RValue again = JSObj(JS_NewScriptFunction(&add.script));
    RValue thirdAgain = JSObj(JS_NewScriptFunction(&third.script));
    EXPECT_EQ(run(again, JSObj(receiver)).val, 6);
    EXPECT_EQ(run(thirdAgain, JSObj(receiver)).Kind(), KIND_UNDEFINED);
    const int objects = g_ObjectTable.m_count;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(run(again, JSObj(receiver)).val, 6);
        EXPECT_EQ(run(thirdAgain, JSObj(receiver)).Kind(), KIND_UNDEFINED);
    }
    EXPECT_EQ(g_ObjectTable.m_count, objects);
    // A built-in gets this and the arguments; a primitive this arrives as its object.
    RValue builtin = JSObj(JS_NewBuiltinFunction(Recording, 0));
    EXPECT_EQ(run(builtin, JSObj(receiver)).val, 2);
    EXPECT_EQ(g_SeenThis, receiver);
    EXPECT_EQ(g_SeenArgs, (std::vector<double>{2, 3}));
    run(builtin, JSNum(7));
    ASSERT_NE(g_SeenThis, nullptr);
    EXPECT_STREQ(g_SeenThis->m_pClassName, "Number");
    EXPECT_EQ(m_Errors.Text(), "");

    // What is not a function raises; with no handler that is the fatal report.
    const struct
    {
        RValue function;
        const char* report;
    } cases[] = {
        {JSKind(KIND_UNSET), "exception ReferenceError: Invalid callv target\n"},
        {JSNum(5), "exception TypeError: Invalid callv target #2\n"},
        {JSObj(JS_NewPlainObject()), "exception TypeError: Invalid callv target #2\n"},
    };
    for (const auto& c : cases)
    {
        m_Errors.Clear();
        RValue r = run(c.function, JSObj(receiver));
        EXPECT_TRUE(m_Errors.Contains(c.report)) << m_Errors.Text();
        RValue_Release(&r);
    }
}

TEST_F(JSCalls, MemberStoresKeepAttributesAndKeysReachProperties)
{
    auto p = Load(R"(
.code store_member
    push.d 5
    conv.d.v
    push.v argument.0
    pop.v.v -9.v
    push.s "v"
    conv.s.v
    push.v argument.0
    push.v -10.key
    ret.v
.code store_key
    push.d 8
    conv.d.v
    push.s "w"
    conv.s.v
    push.v argument.0
    pop.v.v -10.key
    push.v argument.0
    push.v -9.w
    ret.v
.code read_key
    push.d 1
    conv.d.v
    push.v argument.0
    push.v -10.key
    ret.v
.code read_primitive
    push.s "abc"
    conv.s.v
    push.v -9.length
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    SECMAScriptGameBit ecmaScript;
    // A new member is enumerable, configurable and writable; a read-only one keeps its value.
    TKObjectBase* object = JS_NewPlainObject();
    RValue argument = JSObj(object);
    EXPECT_EQ(p->Run(0, 1, &argument).val, 5);
    RValue own;
    JS_GetOwnProperty(object, &own, "v");
    EXPECT_EQ(own.flags, JS_ATTR_ALL);
    TKObjectBase* frozen = JS_NewPlainObject();
    JS_SetMemberReal(frozen, "v", 1, 0);
    argument = JSObj(frozen);
    EXPECT_EQ(p->Run(0, 1, &argument).val, 1);

    // A store by key; an Array's element by a number key.
    argument = JSObj(object);
    EXPECT_EQ(p->Run(1, 1, &argument).val, 8);
    RValue elements[2] = {JSNum(10), JSNum(20)};
    RValue array;
    array.kind = KIND_UNDEFINED;
    F_JS_NewArray(array, nullptr, nullptr, 2, elements);
    EXPECT_EQ(p->Run(2, 1, &array).val, 20);
    // A primitive's member is read through its object form.
    EXPECT_EQ(p->Run(3).val, 3);
    EXPECT_EQ(m_Errors.Text(), "");
}

// A value call of a function whose bytecode the checker refuses enters nothing: the call gives real 0, and the
// calling level keeps its self and its own locals (nothing made for the call is left behind).
TEST_F(JSCalls, AValueCallThatEntersNothingLeavesTheCallerAsItWas)
{
    auto p = Load(R"(
.code main
    push.v argument.1
    push.v argument.0
    callv 0
    push.v self.k
    add.v.v
    ret.v
.code refused
    popz.v
    exit
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    SScriptHolder refused(1, "scr_refused");
    TKObjectBase* self = JS_NewPlainObject();
    JS_SetMemberReal(self, "k", 1, JS_ATTR_ALL);
    TKObjectBase* other = JS_NewPlainObject();
    JS_SetMemberReal(other, "k", 100, JS_ATTR_ALL);
    RValue args[2] = {JSObj(JS_NewScriptFunction(&refused.script)), JSObj(other)};
    const int objects = g_ObjectTable.m_count;
    RValue r = p->Run(0, 2, args, self, self);
    ASSERT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 1) << "the level read self.k of the call's this";
    EXPECT_EQ(g_ObjectTable.m_count, objects) << "the locals made for the call were left behind";
}

// A bound function knows its target; new on one whose target has no constructor raises a TypeError. A built-in
// function's text names its routine's address; a script reference of no script gives nothing.
TEST_F(JSCalls, BoundTargetsNativeTextsAndScriptReferences)
{
    MakeRealm();
    CScriptRef* target = JS_NewBuiltinFunction(Recording, 2);
    RValue bound = JSCall(F_JS_Function_prototype_bind, target, {JSObj(JS_NewPlainObject()), JSNum(1)});
    ASSERT_TRUE(JS_IsFunctionValue(&bound));
    EXPECT_EQ(JS_BoundTargetOf(bound.pObj), target);
    EXPECT_EQ(JS_BoundTargetOf(target), nullptr);
    RValue made = JSCall(F_JS_New, nullptr, {bound, JSNum(2)});
    EXPECT_EQ(made.Kind(), KIND_UNDEFINED);
    ASSERT_TRUE(JS_ExceptionThrown);
    JS_ExceptionPending = false; // the conversion of the error must not see the unwinding
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: Trying to construct something that does not have a constructor");
    JS_ClearExceptionState();

    char expected[64];
    std::snprintf(expected, sizeof expected, "function %p() {}", reinterpret_cast<void*>(target->m_pNativeFunc));
    EXPECT_EQ(JSCallText(F_JS_Function_prototype_toString, target), expected);

    RValue wrapped;
    wrapped.kind = KIND_UNDEFINED;
    JS_NewNativeFunction(&wrapped, Recording, 3);
    ASSERT_TRUE(JS_IsFunctionValue(&wrapped));
    EXPECT_EQ(static_cast<CScriptRef*>(wrapped.pObj)->m_pNativeFunc, Recording);
    EXPECT_EQ(JS_FunctionLength(wrapped.pObj), 3);
    EXPECT_EQ(wrapped.pObj->m_pPrototype, g_JSPrototypes.function);

    for (double id : {100000.0 - 1, 100000.0 + 12345})
    {
        RValue reference = JSCall(F_JS_ScriptRef, nullptr, {JSNum(id)});
        EXPECT_EQ(reference.Kind(), KIND_UNDEFINED) << id;
    }
    EXPECT_EQ(JSCall(F_JS_ScriptRef, nullptr).Kind(), KIND_UNDEFINED);
}

// Finishing a catch block ends the exception: nothing is thrown any more and no activation stays chosen to catch.
TEST_F(JSCalls, FinishingACatchForgetsTheExceptionAndItsHandler)
{
    MakeRealm();
    alignas(16) static unsigned char chosen[16]; // stands for an activation; never entered
    JS_ThrowTypeError("caught");
    JS_CatchFrame = reinterpret_cast<SVMFrame*>(chosen);
    ASSERT_TRUE(JS_ExceptionThrown);
    JSCall(F_JS_FinishCatch, nullptr);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(JS_CatchFrame, nullptr);
    JS_ClearExceptionState();
}

// apply reads the list's length and lets go of what it read: a text length counts no arguments and keeps its count
// of references.
TEST_F(JSCalls, ApplyLetsGoOfTheLengthItRead)
{
    MakeRealm();
    CScriptRef* target = JS_NewBuiltinFunction(Recording, 0);
    TKObjectBase* list = JS_NewPlainObject();
    RValue text = JSStr("2");
    JS_SetMember(list, "length", &text, JS_ATTR_ALL);
    const int refs = text.pString->m_Refs;
    g_SeenArgs = {99};
    JSCall(F_JS_Function_prototype_apply, target, {JSObj(JS_NewPlainObject()), JSObj(list)});
    EXPECT_TRUE(g_SeenArgs.empty());
    EXPECT_EQ(text.pString->m_Refs, refs);
    RValue_Release(&text);
}

// A bound function's length is its target's less the bound arguments, never below 0; binding only this keeps it.
TEST_F(JSCalls, ABoundFunctionsLengthCountsItsBoundArguments)
{
    MakeRealm();
    CScriptRef* target = JS_NewBuiltinFunction(Recording, 2);
    const struct
    {
        std::vector<RValue> args;
        double length;
    } kCases[] = {
        {{}, 2},
        {{JSObj(JS_NewPlainObject())}, 2},
        {{JSObj(JS_NewPlainObject()), JSNum(1)}, 1},
        {{JSObj(JS_NewPlainObject()), JSNum(1), JSNum(2), JSNum(3)}, 0},
    };
    for (const auto& c : kCases)
    {
        RValue result;
        result.kind = KIND_UNDEFINED;
        std::vector<RValue> args = c.args;
        F_JS_Function_prototype_bind(result, reinterpret_cast<CInstance*>(target), nullptr,
                                     static_cast<int>(args.size()), args.data());
        ASSERT_TRUE(JS_IsFunctionValue(&result)) << c.args.size();
        EXPECT_EQ(result.pObj->FindVar("length")->val, c.length) << c.args.size();
    }
}

// A throw given no value throws undefined: the catch block receives undefined, not an unset cell.
TEST_F(JSCalls, AThrowWithoutAValueThrowsUndefined)
{
    auto p = Load(kMainWithCatch + R"(
    call @@throw@@ 0
    popz.v
    push.d 1
    conv.d.v
    ret.v
catch:
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
    call @@finish_finally@@ 0
    popz.v
    ret.v
)");
    ASSERT_TRUE(p->Ok()) << p->Error();
    RValue r = p->Run();
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(JS_ExceptionThrown);
    EXPECT_EQ(m_Errors.Text(), "");
}
