// ToString, ToNumber, ToInt32, ToUint32, ToBoolean, ToObject and ToPrimitive over every kind of value.
#include "Files/Base/ArrayOps.h"
#include "Files/Code/Builtins.h"
#include "Javascript/JSFixture.h"

#include "Files/Javascript/JS_Exceptions.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

double ToNumber(const RValue& value)
{
    RValue out;
    EXPECT_EQ(F_JS_ToNumber(&out, &value), JS_OK);
    return out.val;
}

// An object whose valueOf and toString answer the given values (unset: no such method).
int g_ValueOfCalls = 0, g_ToStringCalls = 0;
RValue g_ValueOfAnswer, g_ToStringAnswer;
TK_BUILTIN(ValueOf)
{
    g_ValueOfCalls++;
    result = g_ValueOfAnswer;
}
TK_BUILTIN(ToStringMethod)
{
    g_ToStringCalls++;
    result = g_ToStringAnswer;
}
TK_BUILTIN(Throwing)
{
    JS_ThrowTypeError("from toString");
}

TKObjectBase* ObjectWithMethods(const RValue& valueOf, const RValue& toString)
{
    g_ValueOfCalls = g_ToStringCalls = 0;
    g_ValueOfAnswer = valueOf;
    g_ToStringAnswer = toString;
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, "valueOf", JS_NewBuiltinFunction(ValueOf, 0), JS_ATTR_METHOD);
    JS_SetMemberObject(object, "toString", JS_NewBuiltinFunction(ToStringMethod, 0), JS_ATTR_METHOD);
    return object;
}
} // namespace

using JSConversions = JSRuntimeTest;

TEST_F(JSConversions, ToStringOfPrimitives)
{
    RValue big = JSKind(KIND_INT64);
    big.v64 = -5;
    RValue array = JSKind(KIND_ARRAY);
    array.pArray = nullptr;
    const struct
    {
        RValue value;
        const char* text;
    } cases[] = {
        {JSNum(-0.0), "0"},
        {JSNum(1e21), "1e+21"},
        {JSNum(0.000001), "0.000001"},
        {JSNum(1e-7), "1e-7"},
        {JSInt32(7), "7"},
        {big, "-5"},
        {JSNum(std::nan("")), "NaN"},
        {JSNum(-kInf), "-Infinity"},
        {JSKind(KIND_UNDEFINED), "undefined"},
        {JSKind(KIND_NULL), "null"},
        {JSBool(true), "true"},
        {array, "[[unknown]]"},
        {JSKind(KIND_UNSET), "[[unknown]]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSText(c.value), c.text);
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(JSConversions, ToNumberOfTexts)
{
    const struct
    {
        const char* text;
        double number;
    } cases[] = {
        {"", 0},
        {" \t\n ", 0},
        {" 12 ", 12},
        {"12px", NAN},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0x", NAN},
        {"0X1.8", NAN}, // hexadecimal digits only: no fraction and no binary exponent
        {"0x1.8", NAN},
        {"0x1p3", NAN},
        {"0X1P3", NAN},
        {"0xFFFFFFFF", 4294967295.0}, // accumulated in a double: never wraps to -1
        {"1X5", NAN},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"+Infinity", kInf},
        {"Infinityx", NAN},
        {"infinity", NAN},
        {"-inf", -kInf}, // what strtod reads after a sign (ES5: NaN)
        {".5", 0.5},
        {".", NAN},
        {"1e3", 1000},
        {"1e", NAN},
        {"\xC2\xA0"
         "12\xC2\xA0",
         12}, // no-break spaces
        {"\xE2\x80\x83"
         "7\xE2\x80\xA8",
         7}, // an em space (Zs) and the line separator
        {"\xC2\x85"
         "7",
         NAN}, // U+0085 is not white space here
    };
    for (const auto& c : cases)
    {
        RValue text = JSStr(c.text);
        const double number = ToNumber(text);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(number)) << c.text << " gave " << number;
        else
            EXPECT_EQ(number, c.number) << c.text;
        RValue_Release(&text);
    }
}

TEST_F(JSConversions, ToNumberOfOtherKinds)
{
    EXPECT_TRUE(std::isnan(ToNumber(JSKind(KIND_UNDEFINED))));
    EXPECT_EQ(ToNumber(JSKind(KIND_NULL)), 0);
    EXPECT_EQ(ToNumber(JSBool(true)), 1);
    RValue seven = JSStr("7");
    TKObjectBase* object = ObjectWithMethods(seven, JSKind(KIND_UNSET));
    EXPECT_EQ(ToNumber(JSObj(object)), 7);
    RValue_Release(&seven);
    RValue_Release(&g_ValueOfAnswer);
}

TEST_F(JSConversions, ToInt32AndToUint32)
{
    const struct
    {
        double in, int32, uint32;
    } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0},
        {4294967301.0, 5, 5},
        {-2147483649.0, 2147483647, 2147483647},
        {-2147483648.5, -2147483648.0, 2147483648.0},
        {-1, -1, 4294967295.0},
        {NAN, 0, 0},
        {kInf, 0, 0},
        {-kInf, 0, 0},
        {1e300, 0, 0},
    };
    for (const auto& c : cases)
    {
        RValue out;
        RValue in = JSNum(c.in);
        ASSERT_EQ(F_JS_ToInt32(&out, &in), JS_OK);
        EXPECT_EQ(out.val, c.int32) << c.in;
        ASSERT_EQ(F_JS_ToUint32(&out, &in), JS_OK);
        EXPECT_EQ(out.val, c.uint32) << c.in;
    }
}

TEST_F(JSConversions, ToBooleanAndItsFatalKind)
{
    RValue zeroText = JSStr("0"), empty = JSStr("");
    EXPECT_TRUE(JS_ToBoolean(&zeroText));
    EXPECT_FALSE(JS_ToBoolean(&empty));
    RValue nan = JSNum(NAN), zero = JSInt32(0), object = JSObj(JS_NewPlainObject());
    EXPECT_FALSE(JS_ToBoolean(&nan));
    EXPECT_FALSE(JS_ToBoolean(&zero));
    EXPECT_TRUE(JS_ToBoolean(&object));
    EXPECT_EQ(m_Errors.Text(), "");
    RValue pointer = JSKind(KIND_PTR);
    EXPECT_FALSE(JS_ToBoolean(&pointer));
    EXPECT_TRUE(m_Errors.Contains("unhandled type (3) for JS_ToBoolean"));
    RValue_Release(&zeroText);
    RValue_Release(&empty);
}

TEST_F(JSConversions, ToObjectWrapsPrimitivesAndKeepsObjects)
{
    RValue out = JSKind(KIND_UNSET);
    RValue null = JSKind(KIND_NULL);
    EXPECT_EQ(F_JS_ToObject(&out, &null), JS_NOT_APPLICABLE);
    EXPECT_EQ(out.Kind(), KIND_UNSET);

    RValue three = JSInt32(3);
    ASSERT_EQ(F_JS_ToObject(&out, &three), JS_OK);
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    EXPECT_STREQ(out.pObj->m_pClassName, "Number");
    EXPECT_EQ(out.pObj->m_pPrototype, g_JSPrototypes.number);
    RValue* primitive = out.pObj->FindVar("[[PrimitiveValue]]");
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->Kind(), KIND_REAL);
    EXPECT_EQ(primitive->val, 3);

    RValue truth = JSBool(true);
    ASSERT_EQ(F_JS_ToObject(&out, &truth), JS_OK);
    EXPECT_STREQ(out.pObj->m_pClassName, "Boolean");

    TKObjectBase* object = JS_NewPlainObject();
    RValue same = JSObj(object);
    ASSERT_EQ(F_JS_ToObject(&out, &same), JS_OK);
    EXPECT_EQ(out.pObj, object);
}

TEST_F(JSConversions, ToPrimitiveOrderAndFailures)
{
    // Number hint: valueOf first; a non-primitive answer moves on to toString.
    RValue text = JSStr("from toString");
    TKObjectBase* object = ObjectWithMethods(JSObj(JS_NewPlainObject()), text);
    RValue out;
    RValue value = JSObj(object);
    ASSERT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_NUMBER), JS_OK);
    EXPECT_EQ(JSText(out), "from toString");
    EXPECT_EQ(g_ValueOfCalls, 1);
    EXPECT_EQ(g_ToStringCalls, 1);
    RValue_Release(&out);
    RValue_Release(&text);
    RValue_Release(&g_ToStringAnswer);

    // So does an answer that is no object and no primitive either (an array of the game's own kind).
    RValue list;
    list.kind = KIND_UNDEFINED;
    const RValue one = JSNum(1);
    Array_SetValue(&list, &one, 0);
    ASSERT_EQ(list.Kind(), KIND_ARRAY);
    RValue past = JSStr("past the array");
    object = ObjectWithMethods(list, past);
    value = JSObj(object);
    ASSERT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_NUMBER), JS_OK);
    EXPECT_EQ(JSText(out), "past the array");
    EXPECT_EQ(g_ToStringCalls, 1);
    RValue_Release(&out);
    RValue_Release(&past);
    RValue_Release(&list);
    RValue_Release(&g_ValueOfAnswer);
    RValue_Release(&g_ToStringAnswer);

    // String hint: toString alone when it gives a primitive.
    object = ObjectWithMethods(JSNum(1), JSNum(2));
    value = JSObj(object);
    ASSERT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_STRING), JS_OK);
    EXPECT_EQ(out.val, 2);
    EXPECT_EQ(g_ValueOfCalls, 0);

    // Both give objects: 1, nothing stored; ToString hands the 1 on.
    object = ObjectWithMethods(JSObj(JS_NewPlainObject()), JSObj(JS_NewPlainObject()));
    value = JSObj(object);
    EXPECT_EQ(JSText(value), "<code 1>");

    // A throwing toString with no handler anywhere: the exception is reported as unhandled.
    object = JS_NewPlainObject();
    JS_SetMemberObject(object, "toString", JS_NewBuiltinFunction(Throwing, 0), JS_ATTR_METHOD);
    value = JSObj(object);
    JSText(value);
    EXPECT_TRUE(m_Errors.Contains("Unable to find a handler for exception TypeError: from toString"))
        << m_Errors.Text();
    m_Errors.Clear();

    // Kinds outside ECMAScript are fatal.
    RValue vector = JSKind(KIND_VEC3);
    vector.ptr = nullptr;
    EXPECT_EQ(F_JS_ToPrimitive(&out, &vector, JS_HINT_NUMBER), JS_NOT_APPLICABLE);
    EXPECT_TRUE(m_Errors.Contains("unhandled type for F_JS_ToPrimitive (4)"));
}

namespace
{
// Raises a TypeError as a script throw does while a try handler waits: the conversion must stop at once.
TK_BUILTIN(ThrowingUnwinding)
{
    JS_ThrowTypeError("unwinding");
    JS_ExceptionPending = true;
}
} // namespace

// [[DefaultValue]]: no hint means toString first for a Date and valueOf first for anything else (the hints 7 and 10
// count as number hints); a method or a getter that raises ends it with the exception; a method member of a foreign
// kind is reported and passed over.
TEST_F(JSConversions, DefaultValueOrderRaisesAndForeignMethods)
{
    const struct
    {
        const char* className;
        int hint;
        double value;
    } kOrders[] = {
        {"Date", JS_HINT_NONE, 2},
        {"Object", JS_HINT_NONE, 1},
        {"Date", 3, 2},
        {"Number", 3, 1},
        {"Date", 7, 1},
        {"Date", 10, 1},
        {"Date", JS_HINT_NUMBER, 1},
        {"Object", JS_HINT_STRING, 2},
    };
    for (const auto& c : kOrders)
    {
        SCOPED_TRACE(std::string(c.className) + " " + std::to_string(c.hint));
        TKObjectBase* object = ObjectWithMethods(JSNum(1), JSNum(2));
        object->m_pClassName = c.className;
        RValue out;
        ASSERT_EQ(JS_Object_DefaultValue(object, &out, c.hint), JS_OK);
        EXPECT_EQ(out.val, c.value);
        EXPECT_EQ(g_ValueOfCalls + g_ToStringCalls, 1);
    }

    // A raising valueOf: the exception, toString never called.
    TKObjectBase* raising = ObjectWithMethods(JSNum(1), JSNum(2));
    JS_SetMemberObject(raising, "valueOf", JS_NewBuiltinFunction(ThrowingUnwinding, 0), JS_ATTR_METHOD);
    RValue value = JSObj(raising);
    RValue out;
    out.kind = KIND_UNDEFINED;
    EXPECT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_NUMBER), JS_EXCEPTION);
    EXPECT_EQ(g_ToStringCalls, 0);
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    JS_ClearExceptionState();

    // A valueOf getter that raises: the same.
    TKObjectBase* guarded = ObjectWithMethods(JSNum(1), JSNum(2));
    JS_SetMemberObject(guarded, "valueOf", JS_MakeBuiltinAccessorPair(ThrowingUnwinding, ThrowingUnwinding),
                       JS_ATTR_ALL);
    value = JSObj(guarded);
    EXPECT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_NUMBER), JS_EXCEPTION);
    EXPECT_EQ(g_ToStringCalls, 0);
    RValue number;
    EXPECT_EQ(F_JS_ToNumber(&number, &value), JS_EXCEPTION);
    JS_ClearExceptionState();

    // A valueOf member of a foreign kind: reported, then toString answers.
    TKObjectBase* foreign = ObjectWithMethods(JSNum(1), JSNum(2));
    RValue pointer = JSKind(KIND_PTR);
    pointer.ptr = nullptr;
    JS_SetMember(foreign, "valueOf", &pointer, JS_ATTR_ALL);
    value = JSObj(foreign);
    m_Errors.Clear();
    ASSERT_EQ(F_JS_ToPrimitive(&out, &value, JS_HINT_NUMBER), JS_OK);
    EXPECT_EQ(out.val, 2);
    EXPECT_TRUE(m_Errors.Contains("unhandled type for JS_IsCallable 3")) << m_Errors.Text();

    // ToObject of a foreign kind makes nothing and says so.
    m_Errors.Clear();
    RValue made;
    made.kind = KIND_UNDEFINED;
    EXPECT_EQ(F_JS_ToObject(&made, &pointer), JS_NOT_APPLICABLE);
    EXPECT_EQ(made.Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(m_Errors.Contains("unhandled type (3) for F_JS_ToObject")) << m_Errors.Text();
}

// A double is not finite exactly when all its exponent bits are set.
TEST(JSNotFinite, ExponentBitsDecide)
{
    const struct
    {
        double number;
        bool notFinite;
    } kCases[] = {
        {0.0, false},
        {-0.0, false},
        {1.5, false},
        {std::numeric_limits<double>::max(), false},
        {-std::numeric_limits<double>::max(), false},
        {std::numeric_limits<double>::denorm_min(), false},
        {std::numeric_limits<double>::infinity(), true},
        {-std::numeric_limits<double>::infinity(), true},
        {std::numeric_limits<double>::quiet_NaN(), true},
        {-std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(JS_IsNotFinite(c.number), c.notFinite) << c.number;
}
