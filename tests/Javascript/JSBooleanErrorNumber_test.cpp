// Boolean, Number and the error kinds: the called functions, the prototype methods and their errors.
#include "Javascript/JSFixture.h"

#include "Files/Javascript/JS_Error.h"

#include <cmath>

namespace
{
TKObjectBase* NumberObject(double number)
{
    return JS_NewNumberObject(number);
}

// The text a Number method gives (or the thrown error's text).
std::string NumberMethod(JSBuiltin method, double number, std::initializer_list<RValue> args)
{
    // A throw stays pending until it is cleared, and the flag is read after the call, so without
    // this an earlier row's error would be taken for this one's.
    JS_ClearExceptionState();
    RValue result = JSCall(method, NumberObject(number), args);
    // The "throws " prefix keeps a raised error apart from a method that merely returns the same
    // words, so one expected text covers both outcomes.
    std::string text = JS_ExceptionThrown ? "throws " + JSText(JS_ThrownValue) : JSText(result);
    RValue_Release(&result);
    return text;
}
} // namespace

using JSBooleanErrorNumber = JSRuntimeTest;

// Each row is one call on a new Number object, compared as text. The digits can be worked out by
// hand: -255.5 in radix 2 is the sign, 11111111 for 255, then .1 for the half; 35 in radix 36 is
// the single last digit, z.
TEST_F(JSBooleanErrorNumber, NumberMethodTexts)
{
    const struct
    {
        JSBuiltin method;
        double number;
        // Because NaN is taken for undefined, a row cannot pass a real NaN, and holding doubles it
        // cannot pass a string or an object either. The refusal of an object as the count is
        // tested separately at the end of the file.
        std::vector<double> args; // NaN stands for undefined
        // For a call that raises, this is the whole "throws ..." text, message included.
        // Exponential results carry an exponent of at least two digits, as C prints them, hence
        // 1e+02 for 123.456 with no fraction digits.
        const char* text;
    } cases[] = {
        {F_JS_Number_prototype_toString, 255, {16}, "ff"},
        {F_JS_Number_prototype_toString, -255.5, {2}, "-11111111.1"},
        {F_JS_Number_prototype_toString, 0, {2}, "0"},
        {F_JS_Number_prototype_toString, 0.5, {NAN}, "0.5"},
        {F_JS_Number_prototype_toString, 255, {10}, "255"},
        {F_JS_Number_prototype_toString,
         255,
         {1},
         "throws RangeError: Number.prototype.toString radix must be between "
         "2 and 36 inclusive."},
        {F_JS_Number_prototype_toString, INFINITY, {2}, "Infinity"},
        // Radix 10 (given or not) writes the number's own text; every other radix its digits, 11 and 36 included.
        {F_JS_Number_prototype_toString, 1e21, {10}, "1e+21"},
        {F_JS_Number_prototype_toString, 1e21, {}, "1e+21"},
        {F_JS_Number_prototype_toString, 0.1, {10}, "0.1"},
        {F_JS_Number_prototype_toString, 11, {11}, "10"},
        {F_JS_Number_prototype_toString, 35, {36}, "z"},
        {F_JS_Number_prototype_toString, 4, {2}, "100"},
        {F_JS_Number_prototype_toString,
         255,
         {37},
         "throws RangeError: Number.prototype.toString radix must be between "
         "2 and 36 inclusive."},
        {F_JS_Number_prototype_toString, NAN, {16}, "NaN"},
        {F_JS_Number_prototype_toString, -INFINITY, {16}, "-Infinity"},
        {F_JS_Number_prototype_toFixed, 1.005, {0}, "1"},
        {F_JS_Number_prototype_toFixed, 1e21, {2}, "1e+21"},
        {F_JS_Number_prototype_toFixed, -1e21, {2}, "-1000000000000000000000.00"},
        {F_JS_Number_prototype_toFixed,
         1,
         {21},
         "throws RangeError: Number.prototype.toFixed fraction digits should "
         "be >= 1 and <= 20"},
        {F_JS_Number_prototype_toFixed, 2.5, {}, "2"}, // C's rounding of the exact half (ES5: "3")
        // Each method's count of digits is checked at both ends.
        {F_JS_Number_prototype_toFixed,
         1,
         {-1},
         "throws RangeError: Number.prototype.toFixed fraction digits should "
         "be >= 1 and <= 20"},
        {F_JS_Number_prototype_toFixed, 1, {20}, "1.00000000000000000000"},
        {F_JS_Number_prototype_toExponential,
         1,
         {-1},
         "throws RangeError: Number.prototype.toExponential fraction digits should "
         "be >= 1 and <= 20"},
        {F_JS_Number_prototype_toExponential, 123.456, {0}, "1e+02"},
        {F_JS_Number_prototype_toExponential, 1, {20}, "1.00000000000000000000e+00"},
        {F_JS_Number_prototype_toExponential,
         1,
         {21},
         "throws RangeError: Number.prototype.toExponential fraction digits should "
         "be >= 1 and <= 20"},
        {F_JS_Number_prototype_toPrecision, 123.456, {1}, "1e+02"},
        {F_JS_Number_prototype_toPrecision, 1, {20}, "1.0000000000000000000"},
        {F_JS_Number_prototype_toPrecision,
         1,
         {21},
         "throws RangeError: Number.prototype.toPrecision fraction digits "
         "should be > 1 and <= 20"},
        {F_JS_Number_prototype_toExponential, 123.456, {}, "1.23456e+02"},
        {F_JS_Number_prototype_toExponential, 123.456, {1}, "1.2e+02"},
        {F_JS_Number_prototype_toExponential, NAN, {}, "NaN"},
        {F_JS_Number_prototype_toPrecision, 5, {3}, "5.00"},
        {F_JS_Number_prototype_toPrecision, 123.456, {2}, "1.2e+02"},
        {F_JS_Number_prototype_toPrecision, 123.456, {NAN}, "123.456"},
        {F_JS_Number_prototype_toPrecision,
         1,
         {0},
         "throws RangeError: Number.prototype.toPrecision fraction digits "
         "should be > 1 and <= 20"},
        {F_JS_Number_prototype_toLocaleString, 1.5, {}, "1.5"},
        // Not-a-number and the infinities keep their own texts; an undefined count of digits counts 0.
        {F_JS_Number_prototype_toFixed, NAN, {2}, "NaN"},
        {F_JS_Number_prototype_toFixed, -INFINITY, {2}, "-Infinity"},
        {F_JS_Number_prototype_toFixed, 1.25, {NAN}, "1"},
        {F_JS_Number_prototype_toExponential, -INFINITY, {2}, "-Infinity"},
        {F_JS_Number_prototype_toPrecision, NAN, {3}, "NaN"},
        {F_JS_Number_prototype_toPrecision, INFINITY, {3}, "Infinity"},
        {F_JS_Number_prototype_toPrecision, -0.5, {}, "-0.5"},
        {F_JS_Number_prototype_toLocaleString, -1e21, {}, "-1e+21"},
    };
    for (const auto& c : cases)
    {
        // Room for two arguments, which is also the most that the choice of call below can pass
        // on; a row with three would write past the end.
        RValue args[2];
        int n = 0;
        // An empty list leaves n at 0, while {NAN} gives one undefined argument. Both forms are
        // wanted: toPrecision() and toPrecision(undefined) each print the number's own text.
        for (double a : c.args)
            args[n++] = std::isnan(a) ? JSKind(KIND_UNDEFINED) : JSNum(a);
        // The length of a braced list is fixed where it is written, so each argument count needs
        // its own call. Always passing both cells would turn an absent argument into a present
        // one.
        const std::string text = n == 0   ? NumberMethod(c.method, c.number, {})
                                 : n == 1 ? NumberMethod(c.method, c.number, {args[0]})
                                          : NumberMethod(c.method, c.number, {args[0], args[1]});
        // Only the number is added to a failure, and many rows share 255 or 1, so the method has
        // to be told from the two texts.
        EXPECT_EQ(text, c.text) << c.number;
    }
}

TEST_F(JSBooleanErrorNumber, RadixFractionsEndWithinTheBitsADoubleHolds)
{
    // (0.5).toString(3): every step leaves 0.5, so the digits stop at the limit for radix 3 (34 digits).
    const std::string text = JS_NumberToRadixText(0.5, 3);
    EXPECT_EQ(text.substr(0, 6), "0.1111");
    // The 2 is for "0." before the digits. A base 3 digit carries about 1.585 bits, so 33 digits
    // give 52.3 bits and 34 give 53.9, the first count to cover a double's 53.
    EXPECT_EQ(text.size(), 2u + 34u);
    // The double nearest 0.1 needs 55 binary places to be written in full, so the limit of 53
    // really cuts it. The zeros right after the point count as digits here.
    EXPECT_EQ(JS_NumberToRadixText(0.1, 2).size(), 2u + 53u);
    // Doubles this large are whole numbers, so no fraction remains and no point may be written.
    EXPECT_EQ(JS_NumberToRadixText(1e300, 36).find('.'), std::string::npos);
}

TEST_F(JSBooleanErrorNumber, NumberMethodsCheckTheirThis)
{
    TKObjectBase* plain = JS_NewPlainObject();
    RValue result = JSCall(F_JS_Number_prototype_toString, plain);
    // The thrown value is checked and not the result, since a refused call has no useful one.
    EXPECT_EQ(JSText(JS_ThrownValue),
              "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.");
    result = JSCall(F_JS_Number_prototype_valueOf, NumberObject(4));
    EXPECT_EQ(result.val, 4);
    JSCall(F_JS_Number_prototype_valueOf, plain);
    // This text differs from the one checked above, so the error left by toString could not pass
    // for the one valueOf must raise.
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: NoMessage");
}

// Called with no this object, Boolean and Number convert their argument and give back a primitive.
// With no argument they give false and 0.
TEST_F(JSBooleanErrorNumber, BooleanAndNumberCalled)
{
    RValue zeroText = JSStr("0"), bad = JSStr("x");
    EXPECT_EQ(JSCall(F_JS_Boolean, nullptr, {JSNum(0)}).val, 0);
    // A string is true when it is not empty, so "0" gives true even though the number 0 just above
    // gives false.
    RValue truth = JSCall(F_JS_Boolean, nullptr, {zeroText});
    // The kind is checked beside the value because a real number 1 would have the same val.
    EXPECT_EQ(truth.Kind(), KIND_BOOL);
    EXPECT_EQ(truth.val, 1);
    EXPECT_EQ(JSCall(F_JS_Boolean, nullptr).val, 0);
    RValue zero = JSCall(F_JS_Number, nullptr);
    EXPECT_EQ(zero.Kind(), KIND_REAL);
    EXPECT_EQ(zero.val, 0);
    EXPECT_TRUE(std::isnan(JSCall(F_JS_Number, nullptr, {bad}).val));
    RValue_Release(&zeroText);
    RValue_Release(&bad);

    TKObjectBase* boolean = JS_NewBooleanObject(false);
    EXPECT_EQ(JSCallText(F_JS_Boolean_prototype_toString, boolean), "false");
    EXPECT_EQ(JSCall(F_JS_Boolean_prototype_valueOf, boolean).Kind(), KIND_BOOL);
    // This object has the class Boolean but no primitive value. It gets past the class check and
    // toString answers with a fixed text, whereas the plain object below is refused by its class.
    EXPECT_EQ(JSCallText(F_JS_Boolean_prototype_toString, JS_NewObjectWithPrototype(nullptr, "Boolean")),
              "unknown-bool");
    JSCall(F_JS_Boolean_prototype_valueOf, JS_NewPlainObject());
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: Boolean.valueOf : object is not a Boolean");
}

TEST_F(JSBooleanErrorNumber, EveryErrorKindMakesItsObjectAndText)
{
    const struct
    {
        JSBuiltin constructor;
        // Index into g_JSPrototypes.error; it must belong to the constructor in the same row, as
        // the prototype check below depends on it.
        int kind;
        const char* name;
    } kinds[] = {
        {F_JS_Error, JS_ERROR_ERROR, "Error"},
        {F_JS_EvalError, JS_ERROR_EVAL, "EvalError"},
        {F_JS_RangeError, JS_ERROR_RANGE, "RangeError"},
        {F_JS_ReferenceError, JS_ERROR_REFERENCE, "ReferenceError"},
        {F_JS_SyntaxError, JS_ERROR_SYNTAX, "SyntaxError"},
        {F_JS_TypeError, JS_ERROR_TYPE, "TypeError"},
        {F_JS_URIError, JS_ERROR_URI, "URIError"},
    };
    for (const auto& k : kinds)
    {
        RValue error = JSCall(k.constructor, nullptr, {JSStr("m")});
        // A fatal check, because the lines after it follow pObj.
        ASSERT_EQ(error.Kind(), KIND_OBJECT) << k.name;
        // The class is "Error" whatever the kind; what tells a RangeError from a TypeError is its
        // prototype and its name.
        EXPECT_STREQ(error.pObj->m_pClassName, "Error");
        EXPECT_EQ(error.pObj->m_pPrototype, g_JSPrototypes.error[k.kind]) << k.name;
        EXPECT_EQ(JSText(error), std::string(k.name) + ": m");
        // No message, and an undefined one, print the name alone (the message is empty, as in ES5).
        EXPECT_EQ(JSText(JSCall(k.constructor, nullptr)), k.name);
        RValue undefinedMessage = JSCall(k.constructor, nullptr, {JSKind(KIND_UNDEFINED)});
        // The member is read directly to show that undefined is stored as an empty text and not as
        // the word "undefined".
        EXPECT_EQ(JSText(*undefinedMessage.pObj->FindVar("message")), "");
        EXPECT_EQ(JSText(undefinedMessage), k.name);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(JSBooleanErrorNumber, ErrorObjectsAndTheirText)
{
    RValue x = JSStr("x");
    RValue error = JSCall(F_JS_TypeError, nullptr, {x});
    ASSERT_EQ(error.Kind(), KIND_OBJECT);
    TKObjectBase* object = error.pObj;
    EXPECT_STREQ(object->m_pClassName, "Error");
    EXPECT_EQ(object->m_pPrototype, g_JSPrototypes.error[JS_ERROR_TYPE]);
    EXPECT_EQ(JSText(*object->FindVar("name")), "TypeError");
    EXPECT_EQ(JSText(*object->FindVar("message")), "x");
    EXPECT_EQ(object->FindVar("callstack")->Kind(), KIND_STRING);
    // Each member's attributes: an error's own members are neither enumerable, configurable nor writable; its kind's
    // prototype holds the name, an empty message and toString as methods, and the constructor with none.
    TKObjectBase* prototype = g_JSPrototypes.error[JS_ERROR_TYPE];
    // Expected attributes by holder and member. The internal slot of the error object is listed
    // too, since its flags differ from those of the object's other members here.
    const struct
    {
        TKObjectBase* holder;
        const char* name;
        uint32_t flags;
    } members[] = {
        {object, "message", 0},
        {object, "name", 0},
        {object, "callstack", 0},
        {object, JS_InternalSlotName(0), JS_ATTR_METHOD},
        {prototype, "name", JS_ATTR_METHOD},
        {prototype, "message", JS_ATTR_METHOD},
        {prototype, "toString", JS_ATTR_METHOD},
        {prototype, "constructor", 0},
    };
    for (const auto& m : members)
    {
        const RValue* cell = m.holder->FindVar(m.name);
        ASSERT_NE(cell, nullptr) << m.name;
        // The flags are compared as a whole, so an extra attribute fails just as a lacking one
        // does.
        EXPECT_EQ(cell->flags, m.flags) << m.name;
    }
    EXPECT_EQ(JSText(*prototype->FindVar("name")), "TypeError");
    EXPECT_EQ(JSText(*prototype->FindVar("message")), "");
    EXPECT_EQ(prototype->FindVar("constructor")->pObj, g_JSPrototypes.errorConstructor[JS_ERROR_TYPE]);
    EXPECT_EQ(JSText(error), "TypeError: x");
    // The kind prototypes chain to Error.prototype, and the constructors hold their prototypes.
    EXPECT_EQ(g_JSPrototypes.error[JS_ERROR_TYPE]->m_pPrototype, g_JSPrototypes.error[JS_ERROR_ERROR]);
    EXPECT_EQ(g_JSPrototypes.error[JS_ERROR_ERROR]->m_pPrototype, g_JSPrototypes.object);
    // Internal slot 0 of a constructor holds the prototype given to its objects.
    EXPECT_EQ(JS_InternalSlotObject(g_JSPrototypes.errorConstructor[JS_ERROR_RANGE], 0),
              g_JSPrototypes.error[JS_ERROR_RANGE]);
    // The error was made by TypeError, so Error is found one step further up: the error, then the
    // TypeError prototype, then the Error prototype.
    EXPECT_EQ(JS_StandardHasInstance(g_JSPrototypes.errorConstructor[JS_ERROR_ERROR], &error), 1);

    RValue plain = JSCall(F_JS_Error, nullptr);
    EXPECT_EQ(JSText(*plain.pObj->FindVar("message")), "");
    EXPECT_EQ(JSText(plain), "Error");
    // An empty name prints only the message.
    JS_SetMemberString(object, "name", "", JS_ATTR_ALL);
    // The separator must go along with the name: the text is "x" and not ": x".
    EXPECT_EQ(JSText(error), "x");
    // toString on a prototype (class "[[Error]]") raises.
    JSCall(F_JS_Error_prototype_toString, g_JSPrototypes.error[JS_ERROR_ERROR]);
    EXPECT_EQ(JSText(JS_ThrownValue), "TypeError: NoMessage");
    RValue_Release(&x);
}

// The Number methods read this's primitive whatever numeric kind holds it (a real, a 32- or 64-bit integer, a
// boolean); a primitive of any other kind is no number to them.
TEST_F(JSBooleanErrorNumber, NumberMethodsTakeEveryNumericPrimitive)
{
    struct SCase
    {
        uint32_t kind;
        const char* fixed;     // toFixed(1)
        const char* precision; // toPrecision()
    };
    // The boolean row expects 1 because its cell is set to true rather than 7. The string row
    // holds "7", which would convert to a number, yet both methods must raise: they do not convert
    // the stored primitive.
    const SCase cases[] = {
        {KIND_REAL, "7.0", "7"},
        {KIND_INT32, "7.0", "7"},
        {KIND_INT64, "7.0", "7"},
        {KIND_BOOL, "1.0", "1"},
        {KIND_STRING, "throws TypeError: NoMessage", "throws TypeError: NoMessage"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A new object for each kind, because its cell is overwritten below. The real row has no
        // branch of its own and keeps the cell as it was made.
        TKObjectBase* object = NumberObject(7);
        RValue* cell = object->FindVar("[[PrimitiveValue]]");
        ASSERT_NE(cell, nullptr);
        if (c.kind == KIND_INT32)
        {
            // The kind and its payload are changed together: v32 for this kind, v64 for the 64-bit
            // one, and val for a boolean.
            cell->kind = KIND_INT32;
            cell->v32 = 7;
        }
        else if (c.kind == KIND_INT64)
        {
            cell->kind = KIND_INT64;
            cell->v64 = 7;
        }
        else if (c.kind == KIND_BOOL)
        {
            cell->kind = KIND_BOOL;
            cell->val = 1;
        }
        else if (c.kind == KIND_STRING)
            RValue_SetString(cell, "7");
        // Does the work of NumberMethod, but on the object prepared above; NumberMethod would make
        // a new one and lose the changed cell.
        auto text = [&](JSBuiltin method, std::initializer_list<RValue> args)
        {
            JS_ClearExceptionState();
            RValue result = JSCall(method, object, args);
            std::string answer = JS_ExceptionThrown ? "throws " + JSText(JS_ThrownValue) : JSText(result);
            RValue_Release(&result);
            return answer;
        };
        EXPECT_EQ(text(F_JS_Number_prototype_toFixed, {JSNum(1)}), c.fixed);
        EXPECT_EQ(text(F_JS_Number_prototype_toPrecision, {}), c.precision);
    }
}

// Each method refuses a this without its primitive value, and a count of digits that does not convert to a number.
TEST_F(JSBooleanErrorNumber, MethodsRefuseAThisOrACountTheyCannotUse)
{
    TKObjectBase* plain = JS_NewPlainObject();
    JSCall(F_JS_Boolean_prototype_toString, plain);
    EXPECT_EQ(ThrownText(), "TypeError: Boolean.toString : object is not a Boolean");
    // Cleared so that the check for no exception further down speaks for valueOf alone and not for
    // this refusal.
    JS_ClearExceptionState();
    // A Boolean without its primitive value reads as undefined.
    TKObjectBase* hollow = JS_NewObjectWithPrototype(nullptr, "Boolean");
    RValue none = JSCall(F_JS_Boolean_prototype_valueOf, hollow);
    // valueOf answers undefined without raising for the kind of object whose toString gives
    // "unknown-bool".
    EXPECT_EQ(none.Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(JS_ExceptionThrown);
    RValue truth = JSCall(F_JS_Boolean_prototype_valueOf, JS_NewBooleanObject(true));
    EXPECT_EQ(truth.Kind(), KIND_BOOL);
    EXPECT_EQ(truth.val, 1);

    // toLocaleString needs a Number with its primitive value.
    for (TKObjectBase* self : {plain, JS_NewObjectWithPrototype(nullptr, "Number")})
    {
        // The first object fails by its class. The second has the class Number but no primitive
        // value, and must be refused in the same way.
        RValue result = JSCall(F_JS_Number_prototype_toLocaleString, self);
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
        EXPECT_EQ(ThrownText(), "TypeError: NoMessage");
        JS_ClearExceptionState();
    }

    // A count of digits that has no primitive value.
    for (JSBuiltin method :
         {F_JS_Number_prototype_toFixed, F_JS_Number_prototype_toExponential, F_JS_Number_prototype_toPrecision})
    {
        // With a null prototype the object inherits neither valueOf nor toString, so it cannot be
        // turned into a number. The number itself, 1.5, is valid, which leaves the count as the
        // cause of the error.
        EXPECT_EQ(NumberMethod(method, 1.5, {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))}),
                  "throws TypeError: NoMessage");
        JS_ClearExceptionState();
    }
}
