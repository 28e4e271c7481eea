// The global functions, Math and Date through their built-in functions and the realm's objects.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Support/Time.h"

using NumberBuiltins = JSBuiltinsTest;

namespace
{
std::vector<double> g_ValueOfOrder;
TK_BUILTIN(ValueOfInfinity)
{
    result = JSNum(INFINITY);
}
TK_BUILTIN(ValueOfTwo)
{
    g_ValueOfOrder.push_back(2);
    result = JSNum(2);
}
TK_BUILTIN(ValueOfThree)
{
    g_ValueOfOrder.push_back(3);
    result = JSNum(3);
}
// A plain object whose valueOf is the routine.
RValue WithValueOf(JSBuiltin routine)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, "valueOf", JS_NewBuiltinFunction(routine, 0), 6);
    return JSObj(object);
}
} // namespace

TEST_F(NumberBuiltins, GlobalFunctions)
{
    EXPECT_EQ(Call(F_JS_isNaN, nullptr, {JSKind(KIND_UNDEFINED)}).val, 1);
    EXPECT_EQ(Call(F_JS_isNaN, nullptr).val, 1);
    EXPECT_TRUE(std::isnan(Call(F_JS_parseFloat, nullptr).val));
    EXPECT_EQ(Call(F_JS_isFinite, nullptr, {JSStr("12")}).val, 1);
    EXPECT_EQ(Call(F_JS_parseInt, nullptr, {JSStr("  -0x1A")}).val, -26);
    EXPECT_EQ(Call(F_JS_parseInt, nullptr, {JSStr("11"), JSNum(2)}).val, 3);
    EXPECT_TRUE(std::isnan(Call(F_JS_parseInt, nullptr).val));
    EXPECT_TRUE(std::isnan(Call(F_JS_parseInt, nullptr, {JSStr("1"), JSNum(37)}).val));
    EXPECT_EQ(Call(F_JS_parseFloat, nullptr, {JSStr("3.14abc")}).val, 3.14);
    EXPECT_EQ(Call(F_JS_parseFloat, nullptr, {JSNum(0.5)}).val, 0.5);
    Call(F_JS_parseInt, nullptr, {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "parseInt expects a string as the first argument");
    Call(F_JS_parseFloat, nullptr, {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "parseFloat expects a string as the first argument");
    Call(F_JS_Unimplemented, nullptr);
    ExpectThrown(JS_ERROR_REFERENCE, "unimplemented function");
    EXPECT_EQ(Call(F_JS_isFinite, nullptr, {WithValueOf(ValueOfInfinity)}).val, 0);
    // The URI functions and the locale case methods are the unimplemented routine.
    TKObjectBase* global = JS_NewPlainObject();
    JS_Global_AddFunctions(global);
    TKObjectBase* text = StringObject("abc");
    for (const auto& [holder, name] : {std::pair{global, "decodeURI"}, std::pair{global, "decodeURIComponent"},
                                       std::pair{global, "encodeURI"}, std::pair{global, "encodeURIComponent"},
                                       std::pair{text, "toLocaleLowerCase"}, std::pair{text, "toLocaleUpperCase"}})
    {
        const RValue& function = Get(holder, name);
        ASSERT_EQ(function.Kind(), KIND_OBJECT) << name;
        RValue out;
        out.kind = KIND_UNDEFINED;
        JS_CallFunction(nullptr, &out, function.pObj, 0, nullptr);
        ExpectThrown(JS_ERROR_REFERENCE, "unimplemented function");
    }
}

TEST_F(NumberBuiltins, MathObject)
{
    RValue* mathCell = JS_GlobalObject()->FindVar("Math");
    ASSERT_NE(mathCell, nullptr);
    EXPECT_EQ(mathCell->flags, 0u);
    TKObjectBase* math = mathCell->pObj;
    EXPECT_STREQ(math->m_pClassName, "Math");
    EXPECT_EQ(Get(math, "PI").val, 3.141592653589793);
    EXPECT_EQ(math->FindVar("abs")->flags, 0u); // deleting Math.abs is refused
    EXPECT_FALSE(JS_DeleteProperty(math, "abs", false));

    auto call = [&](const char* name, std::initializer_list<RValue> args)
    { return Call(JS_Math_Find(name), nullptr, args).val; };
    EXPECT_EQ(call("max", {}), -INFINITY);
    EXPECT_EQ(call("min", {}), INFINITY);
    EXPECT_TRUE(std::isnan(call("min", {JSNum(NAN), JSNum(1)})));
    EXPECT_TRUE(std::isnan(call("abs", {})));
    EXPECT_EQ(call("abs", {JSStr("-3")}), 3);
    EXPECT_EQ(call("pow", {JSNum(NAN), JSNum(0)}), 1);
    EXPECT_TRUE(std::isnan(call("pow", {JSNum(-8), JSNum(1.0 / 3)})));
    EXPECT_EQ(call("round", {JSNum(2.5)}), 2); // this runtime's answer (ES5: 3)
    EXPECT_EQ(call("atan2", {JSNum(1), JSNum(1)}), std::atan2(1.0, 1.0));
    // pow converts its second argument first; an argument that converts to nothing raises "NoMessage".
    g_ValueOfOrder.clear();
    EXPECT_EQ(call("pow", {WithValueOf(ValueOfTwo), WithValueOf(ValueOfThree)}), 8);
    EXPECT_EQ(g_ValueOfOrder, (std::vector<double>{3, 2}));
    call("abs", {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "NoMessage");
    double r = call("random", {});
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
}

TEST_F(NumberBuiltins, DateConstructorAndFunctions)
{
    const RValue& y2k = Call(F_JS_Date_construct, nullptr, {JSNum(2000), JSNum(0)});
    ASSERT_EQ(y2k.Kind(), KIND_OBJECT);
    EXPECT_EQ(Get(y2k.pObj, "[[PrimitiveValue]]").val, 946684800000.0);
    EXPECT_EQ(TextOf(Call(F_JS_Date_prototype_toISOString, y2k.pObj)), "2000-01-01T00:00:00.000Z");
    EXPECT_EQ(Call(F_JS_Date_UTC, nullptr, {JSNum(2000), JSNum(0)}).val, 946684800000.0);
    EXPECT_EQ(Call(F_JS_Date_parse, nullptr, {JSStr("2012-03-05T10:20")}).val, 1330942800000.0);
    const RValue& parsed = Call(F_JS_Date_construct, nullptr, {JSStr("2012-03-05T10:20")});
    EXPECT_EQ(Get(parsed.pObj, "[[PrimitiveValue]]").val, 1330942800000.0);
    const RValue& unclipped = Call(F_JS_Date_construct, nullptr, {JSNum(8.64e15 + 2)});
    EXPECT_EQ(Get(unclipped.pObj, "[[PrimitiveValue]]").val, 8.64e15 + 2);
    EXPECT_TRUE(std::isnan(Call(F_JS_Date_UTC, nullptr, {JSNum(300000), JSNum(0)}).val));

    STimeTestClock clock{};
    clock.now = 1700000000987654;
    Time_SetTestClock(&clock);
    EXPECT_EQ(Call(F_JS_Date_now, nullptr).val, 1700000000000.0);
    const RValue& now = Call(F_JS_Date_construct, nullptr);
    Time_SetTestClock(nullptr);
    EXPECT_EQ(Get(now.pObj, "[[PrimitiveValue]]").val, 1700000000000.0);
}

TEST_F(NumberBuiltins, DateErrors)
{
    const RValue& invalid = Call(F_JS_Date_construct, nullptr, {JSNum(NAN)});
    Call(F_JS_Date_prototype_toISOString, invalid.pObj);
    ExpectThrown(JS_ERROR_RANGE, "NoMessage");
    Call(F_JS_Date_prototype_toISOString, JS_NewPlainObject());
    ExpectThrown(JS_ERROR_RANGE, "NoMessage");
    RValue* getTime = g_JSPrototypes.date->FindVar("getTime");
    ASSERT_NE(getTime, nullptr);
    RValue out;
    JS_CallValue(invalid.pObj, &out, getTime, 0, nullptr);
    RValue_Release(&out);
    ExpectThrown(JS_ERROR_REFERENCE, "unimplemented function");
    // Called as a function, Date's text comes from the Date.prototype.toString stub.
    Call(F_JS_Date, nullptr, {JSNum(0)});
    ExpectThrown(JS_ERROR_REFERENCE, "unimplemented function");
}

TEST_F(NumberBuiltins, DateAndRegExpSetUp)
{
    const struct
    {
        const char* global;
        double length;
        uint32_t slotFlags;
    } kConstructors[] = {{"Date", 7, JS_ATTR_METHOD}, {"RegExp", 2, JS_ATTR_METHOD}, {"String", 1, 0}};
    for (const auto& c : kConstructors)
    {
        RValue* cell = JS_GlobalObject()->FindVar(c.global);
        ASSERT_NE(cell, nullptr) << c.global;
        EXPECT_EQ(cell->flags, 0u) << c.global;
        TKObjectBase* constructor = cell->pObj;
        EXPECT_EQ(Get(constructor, "length").val, c.length) << c.global;
        EXPECT_NE(JS_GetConstruct(constructor), nullptr) << c.global;
        RValue* slot = constructor->FindVar(JS_InternalSlotName(0));
        ASSERT_NE(slot, nullptr) << c.global;
        EXPECT_EQ(slot->flags, c.slotFlags) << c.global;
        EXPECT_EQ(Get(slot->pObj, "constructor").pObj, constructor) << c.global;
    }
    TKObjectBase* date = JS_GlobalObject()->FindVar("Date")->pObj;
    EXPECT_EQ(Get(Get(date, "UTC").pObj, "length").val, 7);
    EXPECT_EQ(Get(Get(date, "parse").pObj, "length").val, 0);
    EXPECT_EQ(date->FindVar("now")->flags, 0u);
    EXPECT_EQ(g_JSPrototypes.date->FindVar("toISOString")->flags, JS_ATTR_METHOD);
    EXPECT_EQ(Get(Get(g_JSPrototypes.regexp, "exec").pObj, "length").val, 1);
}

// A built-in called with numbers (which need no release) and no this.
static RValue CallWithNumbers(JSBuiltin routine, std::vector<RValue> args)
{
    RValue result;
    result.kind = KIND_UNDEFINED;
    routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result;
}

// Every function of the Math object: the member is the routine found by its name, it answers its own function of its
// arguments, and it answers NaN when called with fewer arguments than it reads.
TEST_F(NumberBuiltins, EveryMathFunctionAnswersItsOwnFunction)
{
    const struct
    {
        const char* name;
        std::vector<double> args;
        double value;
        int reads; // arguments below which the answer is NaN
    } kCases[] = {
        {"abs", {-2.5}, 2.5, 1},
        {"acos", {0.25}, std::acos(0.25), 1},
        {"asin", {0.25}, std::asin(0.25), 1},
        {"atan", {0.25}, std::atan(0.25), 1},
        {"atan2", {1, 2}, std::atan2(1.0, 2.0), 2},
        {"ceil", {1.25}, 2, 1},
        {"cos", {0.25}, std::cos(0.25), 1},
        {"exp", {0.25}, std::exp(0.25), 1},
        {"floor", {-1.25}, -2, 1},
        {"log", {0.25}, std::log(0.25), 1},
        {"max", {1, 3, 2}, 3, 0},
        {"min", {4, 1, 3}, 1, 0},
        {"pow", {2, 10}, 1024, 2},
        {"round", {-2.6}, -3, 1},
        {"sin", {0.25}, std::sin(0.25), 1},
        {"sqrt", {0.25}, 0.5, 1},
        {"tan", {0.25}, std::tan(0.25), 1},
    };
    TKObjectBase* math = JS_GlobalObject()->FindVar("Math")->pObj;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        JSMathRoutine routine = JS_Math_Find(c.name);
        ASSERT_NE(routine, nullptr);
        RValue* member = math->FindVar(c.name);
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(member->Kind(), KIND_OBJECT);
        EXPECT_EQ(static_cast<CScriptRef*>(member->pObj)->m_pNativeFunc, routine);
        EXPECT_EQ(member->flags, 0u);
        std::vector<RValue> args;
        for (double a : c.args)
            args.push_back(JSNum(a));
        EXPECT_DOUBLE_EQ(CallWithNumbers(routine, args).val, c.value);
        // With an argument short of what it reads the answer is NaN, and it stays a number.
        if (c.reads > 0)
        {
            const RValue shortOne =
                CallWithNumbers(routine, std::vector<RValue>(args.begin(), args.begin() + c.reads - 1));
            EXPECT_EQ(shortOne.Kind(), KIND_REAL);
            EXPECT_TRUE(std::isnan(shortOne.val));
        }
    }
    EXPECT_EQ(JS_Math_Find("hypot"), nullptr);
    EXPECT_EQ(JS_Math_Find("Abs"), nullptr);
    // The constants, each read-only and hidden.
    const std::pair<const char*, double> kConstants[] = {
        {"E", M_E},           {"LN10", M_LN10}, {"LN2", M_LN2},         {"LOG2E", M_LOG2E},
        {"LOG10E", M_LOG10E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2},
    };
    for (const auto& [name, value] : kConstants)
    {
        RValue* constant = math->FindVar(name);
        ASSERT_NE(constant, nullptr) << name;
        EXPECT_EQ(constant->val, value) << name;
        EXPECT_EQ(constant->flags, 0u) << name;
    }
    EXPECT_EQ(math->m_pPrototype, g_JSPrototypes.object);
}
