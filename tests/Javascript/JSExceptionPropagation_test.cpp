// An exception raised while a built-in converts its this or an argument (a valueOf or toString that throws) stays
// the pending exception: the built-in stops there, answers nothing and raises no error of its own over it.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_TextBuiltins.h"

#include <vector>

namespace
{
// Raises a RangeError that a handler further out takes: the runtime is left unwinding, as it is when the game code
// around the call has a try block.
TK_BUILTIN(RaiseFromConversion)
{
    JS_ThrowRangeError("raised by the conversion");
    // Setting the flag by hand leaves the runtime as a throw on its way to an outer handler does;
    // the conversion that called this method then has an exception to pass on instead of an
    // answer.
    JS_ExceptionPending = true;
}

// One call of a built-in in which some converted value raises. ExpectPropagated fills the raising
// object into the marked places, so a case stays plain data.
struct SRoutineCase
{
    const char* name;
    JSBuiltin routine;
    std::vector<RValue> args; // an unset cell stands for the raising object
    TKObjectBase* self;       // this (null: the raising object itself)
};

// Gives each test an object that raises from both valueOf and toString. A number hint asks valueOf
// first and a string hint toString, and either way the first call already raises, so one object
// serves number and text arguments alike.
class JSExceptionPropagation : public JSBuiltinsTest
{
protected:
    void SetUp() override
    {
        JSBuiltinsTest::SetUp();
        m_raising = JS_NewPlainObject();
        Method(m_raising, "valueOf");
        Method(m_raising, "toString");
    }
    static void Method(TKObjectBase* object, const char* name)
    {
        JS_SetMemberObject(object, name, JS_NewBuiltinFunction(RaiseFromConversion, 0), JS_ATTR_METHOD);
    }
    // Runs each case and checks that the conversion's RangeError is still what is pending.
    void ExpectPropagated(const std::vector<SRoutineCase>& cases)
    {
        for (const SRoutineCase& c : cases)
        {
            // Without this the exception of the case before would still be there, and a routine
            // that raised nothing would pass the check below.
            JS_ClearExceptionState();
            std::vector<RValue> args;
            args.reserve(c.args.size());
            // Swaps the mark for the real object and copies the other arguments. {JSNum(0),
            // kRaising} becomes 0 and m_raising, so the routine gets past a good first argument
            // before it meets the raise.
            for (const RValue& a : c.args)
                args.push_back(a.Kind() == KIND_UNSET ? JSObj(m_raising) : a);
            // Starts as undefined so that the release below finds a known kind when the routine
            // stops without storing an answer.
            RValue result;
            result.kind = KIND_UNDEFINED;
            // A null self puts the raising object in the place of this, which is how the cases
            // named "of this" make the conversion of this itself raise.
            CInstance* self = reinterpret_cast<CInstance*>(c.self != nullptr ? c.self : m_raising);
            const int texts = ArgReaders_TextMark();
            c.routine(result, self, self, static_cast<int>(args.size()), args.data());
            ArgReaders_ReleaseTexts(texts); // as the interpreter does after a call
            RValue_Release(&result);
            for (RValue& a : args)
                RValue_Release(&a);
            // Both the error kind and its message are compared: a built-in that went on and raised
            // an error of its own, even another RangeError, would fail here.
            SCOPED_TRACE(c.name);
            ExpectThrown(JS_ERROR_RANGE, "raised by the conversion");
        }
        JS_ClearExceptionState();
    }

    TKObjectBase* m_raising = nullptr;
};

// Marks the place of m_raising, which exists only once SetUp has run and so cannot be a constant
// itself. As unset is the mark, a case cannot pass a real unset value.
const RValue kRaising = JSKind(KIND_UNSET);
} // namespace

TEST_F(JSExceptionPropagation, StringMethods)
{
    // Converts without raising, so where it is this, the exception has to come from an argument.
    // In slice's end, 0 converts as the start and the second conversion is the one put to the
    // test.
    TKObjectBase* text = StringObject("abc");
    TKObjectBase* regexp = NewRegExp("b", "g");
    ExpectPropagated({
        {"String", F_JS_String, {kRaising}, nullptr},
        {"new String", F_JS_String_construct, {kRaising}, nullptr},
        {"fromCharCode", F_JS_String_fromCharCode, {JSNum(65), kRaising}, nullptr},
        {"charAt of this", F_JS_String_prototype_charAt, {JSNum(0)}, nullptr},
        {"charAt", F_JS_String_prototype_charAt, {kRaising}, text},
        {"charCodeAt", F_JS_String_prototype_charCodeAt, {kRaising}, text},
        {"concat", F_JS_String_prototype_concat, {JSNum(1), kRaising}, text},
        {"indexOf", F_JS_String_prototype_indexOf, {kRaising}, text},
        {"indexOf's position", F_JS_String_prototype_indexOf, {JSNum(1), kRaising}, text},
        {"lastIndexOf", F_JS_String_prototype_lastIndexOf, {kRaising}, text},
        {"lastIndexOf's position", F_JS_String_prototype_lastIndexOf, {JSNum(1), kRaising}, text},
        {"localeCompare", F_JS_String_prototype_localeCompare, {kRaising}, text},
        {"slice's start", F_JS_String_prototype_slice, {kRaising}, text},
        {"slice's end", F_JS_String_prototype_slice, {JSNum(0), kRaising}, text},
        {"substring's start", F_JS_String_prototype_substring, {kRaising}, text},
        {"substring's end", F_JS_String_prototype_substring, {JSNum(0), kRaising}, text},
        {"toLowerCase of this", F_JS_String_prototype_toLowerCase, {}, nullptr},
        {"toUpperCase of this", F_JS_String_prototype_toUpperCase, {}, nullptr},
        {"trim of this", F_JS_String_prototype_trim, {}, nullptr},
        {"match", F_JS_String_prototype_match, {kRaising}, text},
        {"search", F_JS_String_prototype_search, {kRaising}, text},
        {"split's separator", F_JS_String_prototype_split, {kRaising}, text},
        {"split's limit", F_JS_String_prototype_split, {JSNum(1), kRaising}, text},
        {"replace's search", F_JS_String_prototype_replace, {kRaising, JSNum(1)}, text},
        {"replace's text for a RegExp", F_JS_String_prototype_replace, {JSObj(regexp), kRaising}, text},
        {"RegExp's pattern", F_JS_RegExp, {kRaising}, nullptr},
        {"RegExp's flags", F_JS_RegExp, {JSNum(1), kRaising}, nullptr},
        {"exec's subject", F_JS_RegExp_prototype_exec, {kRaising}, regexp},
        {"test's subject", F_JS_RegExp_prototype_test, {kRaising}, regexp},
    });
}

TEST_F(JSExceptionPropagation, NumberMathGlobalAndDateFunctions)
{
    TKObjectBase* five = JS_NewNumberObject(5);
    // The raising value comes second for Math.max and first for Math.min, and atan2 is tried both
    // ways, so a good value before or after it must not hide the exception.
    ExpectPropagated({
        {"Number", F_JS_Number, {kRaising}, nullptr},
        {"toFixed", F_JS_Number_prototype_toFixed, {kRaising}, five},
        {"toExponential", F_JS_Number_prototype_toExponential, {kRaising}, five},
        {"toPrecision", F_JS_Number_prototype_toPrecision, {kRaising}, five},
        {"toString's radix", F_JS_Number_prototype_toString, {kRaising}, five},
        {"isNaN", F_JS_isNaN, {kRaising}, nullptr},
        {"isFinite", F_JS_isFinite, {kRaising}, nullptr},
        {"Math.abs", JS_Math_Find("abs"), {kRaising}, nullptr},
        {"Math.floor", JS_Math_Find("floor"), {kRaising}, nullptr},
        {"Math.max", F_JS_Math_max, {JSNum(1), kRaising}, nullptr},
        {"Math.min", F_JS_Math_min, {kRaising, JSNum(1)}, nullptr},
        {"Math.pow's base", F_JS_Math_pow, {kRaising, JSNum(1)}, nullptr},
        {"Math.atan2's first", F_JS_Math_atan2, {kRaising, JSNum(1)}, nullptr},
        {"Math.atan2's second", F_JS_Math_atan2, {JSNum(1), kRaising}, nullptr},
        {"Math.round", F_JS_Math_round, {kRaising}, nullptr},
        {"Date.UTC", F_JS_Date_UTC, {JSNum(2000), kRaising}, nullptr},
        {"Date.parse", F_JS_Date_parse, {kRaising}, nullptr},
    });
}

TEST_F(JSExceptionPropagation, ObjectAndArrayFunctions)
{
    TKObjectBase* object = JS_NewPlainObject();
    RValue element = JSObj(m_raising);
    TKObjectBase* raisingElements = JS_NewArrayFromValues(1, &element);
    // Sorting needs a second element, since a single one would call for no comparison; the plain 1
    // stands first so that a changed order would show.
    const RValue two[2] = {JSNum(1), element};
    TKObjectBase* pair = JS_NewArrayFromValues(2, two);
    ExpectPropagated({
        {"defineProperty's name",
         F_JS_Object_defineProperty,
         {JSObj(object), kRaising, JSObj(JS_NewPlainObject())},
         nullptr},
        {"getOwnPropertyDescriptor's name", F_JS_Object_getOwnPropertyDescriptor, {JSObj(object), kRaising}, nullptr},
        {"hasOwnProperty", F_JS_Object_prototype_hasOwnProperty, {kRaising}, object},
        {"propertyIsEnumerable", F_JS_Object_prototype_propertyIsEnumerable, {kRaising}, object},
        {"join's separator", F_JS_Array_prototype_join, {kRaising}, JS_NewArray(2)},
        {"join of an element", F_JS_Array_prototype_join, {}, raisingElements},
        {"concat", F_JS_Array_prototype_concat, {kRaising}, JS_NewArray(0)},
        {"sort by text", F_JS_Array_prototype_sort, {}, pair},
    });
    // Nothing was defined, and the sort left the cells as they were.
    RValue own;
    // This is the text a plain object has by default, the likeliest name for a member had
    // defineProperty gone on after the raise.
    JS_GetOwnProperty(object, &own, "[object Object]");
    EXPECT_EQ(own.Kind(), KIND_UNSET);
    // The cells are read straight from the element store, so the raising object is compared by
    // address and not converted again.
    EXPECT_EQ(JS_ElementStore(pair)->m_slots[0].val, 1);
    EXPECT_EQ(JS_ElementStore(pair)->m_slots[1].pObj, m_raising);
}
