// typeof, the relational comparison, strict and loose equality, and the arguments object.
#include "Javascript/JSFixture.h"
#include "Files/Javascript/JS_PropertyAccess.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Operators.h"

#include <cmath>

namespace
{
int g_ValueOfCalls = 0, g_ToStringCalls = 0;
TK_BUILTIN(ValueOfObject)
{
    g_ValueOfCalls++;
    JS_SetObjectValue(&result, JS_NewPlainObject());
}
TK_BUILTIN(ToStringObject)
{
    g_ToStringCalls++;
    JS_SetObjectValue(&result, JS_NewPlainObject());
}
TK_BUILTIN(ValueOfThree)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = 3;
}

bool Loose(const RValue& x, const RValue& y, int* code = nullptr)
{
    RValue out;
    const int result = JS_LooseEquals(&out, &x, &y);
    if (code != nullptr) *code = result;
    // The answer is a real, 1 or 0, as the interpreter's comparisons give it.
    if (result == JS_OK)
    {
        EXPECT_EQ(out.Kind(), KIND_REAL);
    }
    return result == JS_OK && out.val != 0.0;
}

// The comparison's answer: 1, 0, or -1 for undefined.
int Less(const RValue& x, const RValue& y)
{
    RValue out;
    EXPECT_EQ(JS_RelationalCompare(&out, &x, &y, true), JS_OK);
    if (out.Kind() == KIND_UNDEFINED) return -1;
    EXPECT_EQ(out.Kind(), KIND_REAL);
    return out.val != 0.0 ? 1 : 0;
}
} // namespace

using JSOperators = JSRuntimeTest;

TEST_F(JSOperators, TypeOfTexts)
{
    RValue array = JSKind(KIND_ARRAY);
    array.pArray = nullptr;
    const struct
    {
        RValue value;
        const char* text;
    } cases[] = {
        {JSKind(KIND_NULL), "object"},
        {JSObj(JS_NewBuiltinFunction(ValueOfThree, 0)), "function"},
        {JSObj(JS_NewPlainObject()), "object"},
        {JSInt32(1), "number"},
        {JSBool(false), "boolean"},
        {JSKind(KIND_UNSET), "undefined"},
        {array, "[[unknown]]"},
    };
    for (const auto& c : cases)
    {
        RValue result = JSCall(F_JS_TypeOf, nullptr, {c.value});
        EXPECT_EQ(JSText(result), c.text);
        RValue_Release(&result);
    }
}

TEST_F(JSOperators, StrictAndLooseEquality)
{
    RValue one = JSStr("1"), a = JSStr("a"), a2 = JSStr("a");
    TKObjectBase* object = JS_NewPlainObject();
    struct
    {
        RValue x, y;
        bool strict, loose;
    } cases[] = {
        {JSKind(KIND_NULL), JSKind(KIND_UNDEFINED), false, true},
        {one, JSNum(1), false, true},
        {JSBool(true), one, false, true},
        {JSNum(NAN), JSNum(NAN), false, false},
        {JSInt32(5), JSInt32(5), true, true}, // integers from compiled code equal themselves
        {JSInt32(5), JSNum(5), true, true},
        {JSNum(5), JSInt32(5), true, true},
        {JSInt32(5), one, false, false},
        {JSNum(1), JSBool(true), true, true}, // bool counts with the numbers for === here (ES5: false)
        {JSBool(true), JSBool(true), true, true},
        {JSBool(false), JSBool(false), true, true},
        {JSBool(false), JSBool(true), false, false},
        {JSNum(0), JSNum(-0.0), true, true},
        {a, a2, true, true},
        {JSObj(object), JSObj(object), true, true},
        {JSObj(object), JSObj(JS_NewPlainObject()), false, false},
        {JSKind(KIND_UNDEFINED), JSNum(0), false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(JS_StrictEquals(&c.x, &c.y), c.strict) << JSText(c.x) << " === " << JSText(c.y);
        EXPECT_EQ(Loose(c.x, c.y), c.loose) << JSText(c.x) << " == " << JSText(c.y);
    }
    for (auto& c : cases) // the table holds counted copies
    {
        RValue_Release(&c.x);
        RValue_Release(&c.y);
    }
    RValue_Release(&one);
    RValue_Release(&a);
    RValue_Release(&a2);
}

TEST_F(JSOperators, LooseEqualityConvertsObjects)
{
    TKObjectBase* three = JS_NewPlainObject();
    JS_SetMemberObject(three, "valueOf", JS_NewBuiltinFunction(ValueOfThree, 0), JS_ATTR_METHOD);
    EXPECT_TRUE(Loose(JSObj(three), JSNum(3)));
    EXPECT_TRUE(Loose(JSNum(3), JSObj(three)));

    // valueOf and toString both give objects: tried twice on the left, once on the right.
    TKObjectBase* stubborn = JS_NewPlainObject();
    JS_SetMemberObject(stubborn, "valueOf", JS_NewBuiltinFunction(ValueOfObject, 0), JS_ATTR_METHOD);
    JS_SetMemberObject(stubborn, "toString", JS_NewBuiltinFunction(ToStringObject, 0), JS_ATTR_METHOD);
    int code = 0;
    g_ValueOfCalls = g_ToStringCalls = 0;
    EXPECT_FALSE(Loose(JSObj(stubborn), JSNum(1), &code));
    EXPECT_EQ(code, JS_NOT_APPLICABLE);
    EXPECT_EQ(g_ValueOfCalls, 2);
    EXPECT_EQ(g_ToStringCalls, 2);
    EXPECT_TRUE(m_Errors.Contains("Failed to convert left-hand-side of == to a primitive."));
    m_Errors.Clear();
    g_ValueOfCalls = g_ToStringCalls = 0;
    EXPECT_FALSE(Loose(JSNum(1), JSObj(stubborn), &code));
    EXPECT_EQ(g_ValueOfCalls, 1);
    EXPECT_EQ(g_ToStringCalls, 1);
    EXPECT_TRUE(m_Errors.Contains("Failed to convert right-hand-side of == to a primitive."));
}

TEST_F(JSOperators, RelationalComparison)
{
    RValue a = JSStr("a"), b = JSStr("b"), ab = JSStr("ab"), B = JSStr("B"), e1 = JSStr("\xC3\xA9"),
           e2 = JSStr("\xE2\x82\xAC");
    EXPECT_EQ(Less(a, b), 1);
    EXPECT_EQ(Less(ab, a), 0);
    EXPECT_EQ(Less(a, ab), 1);
    EXPECT_EQ(Less(a, a), 0);
    EXPECT_EQ(Less(B, a), 1);
    EXPECT_EQ(Less(e1, e2), 1); // by code point: U+00E9 < U+20AC
    // The answer replaces what the cell held, letting go of a text there.
    RValue held = JSStr("held");
    RValue out = held;
    ASSERT_EQ(held.pString->m_Refs, 2);
    EXPECT_EQ(JS_RelationalCompare(&out, &a, &b, true), JS_OK);
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_EQ(held.pString->m_Refs, 1);
    RValue_Release(&held);
    EXPECT_EQ(Less(JSNum(NAN), JSNum(1)), -1);
    EXPECT_EQ(Less(JSNum(-0.0), JSNum(0)), 0);
    EXPECT_EQ(Less(JSInt32(2), a), -1); // "a" reads as NaN
    for (RValue* v : {&a, &b, &ab, &B, &e1, &e2})
        RValue_Release(v);
}

TEST_F(JSOperators, ArgumentsObject)
{
    CScriptRef* function = JS_NewBuiltinFunction(ValueOfThree, 3);
    RValue args[1] = {JSNum(7)};
    RValue out;
    JS_CreateArgumentsObject(&out, function, 1, args, false);
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    TKObjectBase* arguments = out.pObj;
    EXPECT_STREQ(arguments->m_pClassName, "Arguments");
    RValue value;
    JS_GetProperty(arguments, &value, "length");
    EXPECT_EQ(value.val, 1);
    EXPECT_EQ(value.flags, JS_ATTR_METHOD);
    JS_GetProperty(arguments, &value, "0");
    EXPECT_EQ(value.val, 7);
    EXPECT_EQ(value.flags, JS_ATTR_ALL);
    JS_GetProperty(arguments, &value, "2"); // the store reaches the function's length
    EXPECT_EQ(value.Kind(), KIND_UNDEFINED);
    JS_GetProperty(arguments, &value, "3");
    EXPECT_EQ(value.Kind(), KIND_UNSET);
    JS_GetProperty(arguments, &value, "callee");
    EXPECT_EQ(value.pObj, function);

    // A put to an element the arguments hold goes to the element: a read gives it back with the element's flags.
    RValue eight = JSNum(8);
    JS_PutProperty(arguments, &eight, "0", false);
    JS_GetProperty(arguments, &value, "0");
    EXPECT_EQ(value.val, 8);
    EXPECT_EQ(value.flags, JS_ATTR_ALL);

    // Element writes by index; other names become own properties with flags 0.
    RValue nine = JSNum(9);
    EXPECT_EQ(JS_ArgumentsElementWrite(arguments, "1", &nine), 1);
    JS_GetProperty(arguments, &value, "1");
    EXPECT_EQ(value.val, 9);
    EXPECT_EQ(JS_ArgumentsElementWrite(arguments, "x", &nine), 1);
    JS_GetProperty(arguments, &value, "x");
    EXPECT_EQ(value.val, 9);
    EXPECT_EQ(value.flags, 0u);
    // Deleting an element leaves undefined in place.
    EXPECT_TRUE(JS_DeleteProperty(arguments, "0", false));
    JS_GetProperty(arguments, &value, "0");
    EXPECT_EQ(value.Kind(), KIND_UNDEFINED);

    // A string element read and released again and again keeps its reference count: the readers' own copies are
    // the only references reads make.
    RValue text = JSStr("s");
    EXPECT_EQ(JS_ArgumentsElementWrite(arguments, "1", &text), 1);
    const int refs = text.pString->m_Refs;
    for (int i = 0; i < 3; i++)
    {
        RValue read;
        JS_GetPropertyValue(arguments, &read, "1");
        EXPECT_EQ(JSText(read), "s");
        RValue_Release(&read);
    }
    EXPECT_EQ(text.pString->m_Refs, refs);
    RValue_Release(&text);
}

namespace
{
std::vector<int> g_ConversionOrder;
TK_BUILTIN(ValueOfOne)
{
    g_ConversionOrder.push_back(1);
    result = JSNum(1);
}
TK_BUILTIN(ValueOfTwo)
{
    g_ConversionOrder.push_back(2);
    result = JSNum(2);
}
TKObjectBase* WithValueOf(JSBuiltin routine)
{
    TKObjectBase* object = JS_NewObjectWithPrototype(nullptr, "Object");
    JS_SetMemberObject(object, "valueOf", JS_NewBuiltinFunction(routine, 0), JS_ATTR_ALL);
    return object;
}
} // namespace

// The comparison converts its operands in the order it is told, and an operand that has no primitive value raises a
// TypeError whichever side it is on.
TEST_F(JSOperators, RelationalComparisonConvertsInItsOrderAndFails)
{
    const RValue one = JSObj(WithValueOf(ValueOfOne)), two = JSObj(WithValueOf(ValueOfTwo));
    for (bool leftFirst : {true, false})
    {
        SCOPED_TRACE(leftFirst);
        g_ConversionOrder.clear();
        RValue out;
        EXPECT_EQ(JS_RelationalCompare(&out, &one, &two, leftFirst), JS_OK);
        EXPECT_EQ(out.val, 1);
        EXPECT_EQ(g_ConversionOrder, leftFirst ? (std::vector<int>{1, 2}) : (std::vector<int>{2, 1}));
    }
    RValue out;
    EXPECT_EQ(JS_RelationalCompare(&out, &two, &one, true), JS_OK);
    EXPECT_EQ(out.val, 0);

    const RValue bare = JSObj(JS_NewObjectWithPrototype(nullptr, "Object"));
    const RValue three = JSNum(3);
    const std::pair<const RValue*, const RValue*> kFailing[] = {{&bare, &three}, {&three, &bare}, {&bare, &bare}};
    for (const auto& [x, y] : kFailing)
    {
        EXPECT_EQ(JS_RelationalCompare(&out, x, y, true), JS_NOT_APPLICABLE);
        ASSERT_TRUE(JS_ExceptionThrown);
        EXPECT_EQ(ThrownText(), "TypeError: Comparison failed to convert left argument to primitive value.");
        JS_ClearExceptionState();
    }
}

// Joining two texts gives a record of the whole text and its length, either part empty or not.
TEST_F(JSOperators, JoinTextsMakesOneRecordOfBothParts)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"ab", "cde"}, {"", "xy"}, {"xy", ""}, {"", ""}, {"\xC3\xA9t\xC3\xA9", " \xE2\x82\xAC"}};
    for (const auto& [left, right] : kCases)
    {
        RValue a = JSStr(left), b = JSStr(right), joined;
        JS_JoinTexts(&joined, &a, &b);
        ASSERT_EQ(joined.Kind(), KIND_STRING);
        const std::string whole = std::string(left) + right;
        EXPECT_EQ(JS_StringText(&joined), whole);
        EXPECT_EQ(joined.pString->m_Length, static_cast<int>(whole.size()));
        EXPECT_EQ(joined.pString->m_Refs, 1);
        // The parts are untouched.
        EXPECT_STREQ(JS_StringText(&a), left);
        EXPECT_STREQ(JS_StringText(&b), right);
        RValue_Release(&joined);
        RValue_Release(&a);
        RValue_Release(&b);
    }
}

// IsCallable: a function object only; primitives and nothing are not callable, a foreign kind is reported besides.
// Strict equality never holds between two values of a foreign kind, the same pointer or not.
TEST_F(JSOperators, CallabilityAndStrictEqualityOfEveryKind)
{
    RValue function = JSObj(JS_NewBuiltinFunction(ValueOfThree, 0));
    RValue plain = JSObj(JS_NewPlainObject());
    RValue pointer = JSKind(KIND_PTR);
    pointer.ptr = nullptr;
    const struct
    {
        RValue value;
        bool callable;
        bool reported;
    } kCases[] = {
        {function, true, false},           {plain, false, false},
        {JSNum(1), false, false},          {JSKind(KIND_UNSET), false, false},
        {JSKind(KIND_NULL), false, false}, {pointer, false, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.value.Kind());
        m_Errors.Clear();
        EXPECT_EQ(JS_IsCallable(&c.value), c.callable);
        EXPECT_EQ(m_Errors.Contains("unhandled type for JS_IsCallable"), c.reported) << m_Errors.Text();
    }
    m_Errors.Clear();
    EXPECT_FALSE(JS_StrictEquals(&pointer, &pointer));
    EXPECT_TRUE(JS_StrictEquals(&plain, &plain));
    EXPECT_FALSE(JS_StrictEquals(&plain, &function));
    const RValue undefined = JSKind(KIND_UNDEFINED), null = JSKind(KIND_NULL);
    EXPECT_TRUE(JS_StrictEquals(&undefined, &undefined));
    EXPECT_TRUE(JS_StrictEquals(&null, &null));
    EXPECT_FALSE(JS_StrictEquals(&undefined, &null));
}

// The arguments object names its function as callee (not enumerable) unless asked not to; no function, no callee.
TEST_F(JSOperators, ArgumentsObjectCallee)
{
    CScriptRef* function = JS_NewBuiltinFunction(ValueOfThree, 1);
    RValue one = JSNum(1);
    const struct
    {
        TKObjectBase* function;
        bool noCallee;
        bool hasCallee;
    } kCases[] = {{function, false, true}, {function, true, false}, {nullptr, false, false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.function != nullptr) + " " + std::to_string(c.noCallee));
        RValue out;
        JS_CreateArgumentsObject(&out, c.function, 1, &one, c.noCallee);
        ASSERT_EQ(out.Kind(), KIND_OBJECT);
        RValue callee;
        JS_GetOwnProperty(out.pObj, &callee, "callee");
        if (!c.hasCallee)
        {
            EXPECT_EQ(callee.Kind(), KIND_UNSET);
            continue;
        }
        ASSERT_EQ(callee.Kind(), KIND_OBJECT);
        EXPECT_EQ(callee.pObj, function);
        EXPECT_EQ(callee.flags, JS_ATTR_METHOD);
    }
}
