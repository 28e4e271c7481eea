// JSON.parse into objects and Arrays, its two syntax errors, and JSON.stringify of script values.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/JsonValue.h"
#include "Files/Function/Function_FileData.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_ObjectLiterals.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using JSONBuiltins = JSBuiltinsTest;

namespace
{
std::vector<std::string> EnumeratedNames(TKObjectBase* object)
{
    std::vector<std::string> names;
    JS_ForEachOwnProperty(object, true, [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
    return names;
}

// What a parse gave, in the notation of the tables below: a thrown SyntaxError with its message, an Array with its
// length, undefined, or the number.
std::string Outcome(const RValue& result)
{
    if (JS_ExceptionThrown)
    {
        const bool syntax = JS_ThrownValue.Kind() == KIND_OBJECT &&
                            JS_ThrownValue.pObj->m_pPrototype == g_JSPrototypes.error[JS_ERROR_SYNTAX];
        RValue* message = syntax ? JS_ThrownValue.pObj->FindVar("message") : nullptr;
        return message != nullptr ? std::string("SyntaxError: ") + JS_StringText(message) : "another throw";
    }
    if (result.Kind() == KIND_UNDEFINED) return "undefined";
    if (result.Kind() == KIND_REAL)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", result.val);
        return text;
    }
    if (result.Kind() == KIND_OBJECT && JS_IsArrayObject(result.pObj))
        return "Array(" + std::to_string(JS_ArrayLength(result.pObj)) + ")";
    return "another value";
}

std::string Nested(int levels)
{
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}
} // namespace

// This runtime's answers beside ES5's where they differ: the writer's spacing and number format, undefined written as
// null, JSON null read as undefined, the reader's 32 levels of nesting, and its error messages.
TEST_F(JSONBuiltins, AnswersBesideES5)
{
    struct SParse
    {
        std::string text;
        std::string ours;
        std::string es5;
    };
    const SParse parses[] = {
        {"[1,2,3]", "Array(3)", "Array(3)"},
        {" 42 ", "42", "42"},
        {"42", "42", "42"},
        {"true", "1", "true"},
        {"null", "undefined", "null"},
        {"[null]", "Array(1)", "Array(1)"},
        {"", "SyntaxError: JSON.parse - error parsing input data", "SyntaxError"},
        {"[1] x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 4 of input", "SyntaxError"},
        {"[1,", "SyntaxError: JSON.parse - error parsing input data", "SyntaxError"},
        {Nested(31), "Array(1)", "Array(1)"},
        {Nested(32), "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 32 of input", "Array(1)"},
        {Nested(1000), "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 32 of input", "Array(1)"},
    };
    for (const SParse& row : parses)
        EXPECT_EQ(Outcome(Call(F_JS_JSON_parse, nullptr, {JSStr(row.text.c_str())})), row.ours)
            << row.text.substr(0, 40) << " (ES5: " << row.es5 << ")";

    RValue pair[2] = {JSNum(1), JSNum(2)};
    TKObjectBase* holed = JS_NewArray(3);
    ASSERT_TRUE(JS_StoreWriteElement(JS_ElementStore(holed), 0, &pair[0], JS_ATTR_ALL));
    ASSERT_TRUE(JS_StoreWriteElement(JS_ElementStore(holed), 2, &pair[1], JS_ATTR_ALL));
    ASSERT_TRUE(JS_ArraySetLength(holed, 3));
    RValue undefined = JSKind(KIND_UNDEFINED);
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "a", 1, JS_ATTR_ALL);
    struct SStringify
    {
        const char* value;
        RValue input;
        const char* ours;
        const char* es5;
    };
    const SStringify stringifies[] = {
        {"[1, 2]", JSObj(JS_NewArrayFromValues(2, pair)), "[ 1.000000, 2.000000 ]", "[1,2]"},
        {"[1, , 2]", JSObj(holed), "[ 1.000000, null, 2.000000 ]", "[1,null,2]"},
        {"[undefined]", JSObj(JS_NewArrayFromValues(1, &undefined)), "[ null ]", "[null]"},
        {"{a: 1}", JSObj(object), "{ \"a\": 1.000000 }", "{\"a\":1}"},
        {"undefined", undefined, "null", "undefined"},
    };
    for (const SStringify& row : stringifies)
        EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {row.input})), row.ours)
            << row.value << " (ES5: " << row.es5 << ")";
}

TEST_F(JSONBuiltins, ParseBuildsObjectsAndArrays)
{
    const RValue& list = Call(F_JS_JSON_parse, nullptr, {JSStr("[1,2,3]")});
    ASSERT_EQ(list.Kind(), KIND_OBJECT);
    EXPECT_TRUE(JS_IsArrayObject(list.pObj));
    EXPECT_EQ(JS_ArrayLength(list.pObj), 3u);
    EXPECT_EQ(Get(list.pObj, "2").val, 3);

    const RValue& object = Call(F_JS_JSON_parse, nullptr, {JSStr(R"({"a":[true,null],"s":"h\u00e9","n":-2.5})")});
    ASSERT_EQ(object.Kind(), KIND_OBJECT);
    EXPECT_STREQ(object.pObj->m_pClassName, "Object");
    EXPECT_EQ(object.pObj->m_pPrototype, g_JSPrototypes.object);
    EXPECT_EQ(object.pObj->FindVar("a")->flags & 7u, 7u);
    const RValue& inner = Get(object.pObj, "a");
    ASSERT_EQ(inner.Kind(), KIND_OBJECT);
    ASSERT_TRUE(JS_IsArrayObject(inner.pObj));
    const RValue& first = Get(inner.pObj, "0");
    EXPECT_EQ(first.Kind(), KIND_REAL); // true becomes the real 1
    EXPECT_EQ(first.val, 1);
    EXPECT_EQ(Get(inner.pObj, "1").Kind(), KIND_UNDEFINED); // null becomes undefined
    EXPECT_EQ(JS_ElementStore(inner.pObj)->m_slots[0].flags & 7u, 6u);
    EXPECT_EQ(TextOf(Get(object.pObj, "s")), "h\xC3\xA9");
    EXPECT_EQ(Get(object.pObj, "n").val, -2.5);

    // Members enumerate in the text's order, whatever order their names were registered in.
    Code_Variable_FindOrAddSlot(nullptr, "a");
    Code_Variable_FindOrAddSlot(nullptr, "b");
    const RValue& ordered = Call(F_JS_JSON_parse, nullptr, {JSStr(R"({"b":1,"a":2})")});
    EXPECT_EQ(EnumeratedNames(ordered.pObj), (std::vector<std::string>{"b", "a"}));

    const RValue& scalar = Call(F_JS_JSON_parse, nullptr, {JSStr(" 42 ")});
    EXPECT_EQ(scalar.val, 42);
}

TEST_F(JSONBuiltins, ParseErrorsAreSyntaxErrors)
{
    Call(F_JS_JSON_parse, nullptr, {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "Could not convert JSON.parse argument to string before parsing");
    Call(F_JS_JSON_parse, nullptr, {JSStr("[1] x")});
    ExpectThrown(JS_ERROR_SYNTAX, "JSON.parse - unexpected non-whitespace character at pos 4 of input");
    // A reader error inside the text stops it there; a text that ends too early is an error of the whole.
    Call(F_JS_JSON_parse, nullptr, {JSStr("{\"a\" 1}")});
    ExpectThrown(JS_ERROR_SYNTAX, "JSON.parse - unexpected non-whitespace character at pos 5 of input");
    for (const char* bad : {"", "[1,", "  "})
    {
        Call(F_JS_JSON_parse, nullptr, {JSStr(bad)});
        ExpectThrown(JS_ERROR_SYNTAX, "JSON.parse - error parsing input data");
    }
    // Nesting deeper than the reader's limit is refused where it goes too deep, without deep recursion.
    Call(F_JS_JSON_parse, nullptr, {JSStr(std::string(5000, '[').c_str())});
    ExpectThrown(JS_ERROR_SYNTAX, "JSON.parse - unexpected non-whitespace character at pos 32 of input");
}

TEST_F(JSONBuiltins, StringifyValuesAndObjects)
{
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSBool(true)})), "true");
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSStr("a\"b")})), "\"a\\\"b\"");

    // Arrays become JSON arrays (holes as null), so a parse of the text is an Array again.
    RValue values[2] = {JSNum(1), JSNum(2)};
    TKObjectBase* array = JS_NewArrayFromValues(2, values);
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(array)})), "[ 1.000000, 2.000000 ]");
    ASSERT_TRUE(JS_ArraySetLength(array, 4));
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(array)})), "[ 1.000000, 2.000000, null, null ]");

    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "x", 1.5, JS_ATTR_ALL);
    JS_SetMemberString(object, "hidden", "no", 0);
    JS_SetMemberObject(object, "list", array, JS_ATTR_ALL);
    const std::string text = TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(object)}));
    EXPECT_NE(text.find("\"x\": 1.500000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"list\": [ 1.000000, 2.000000, null, null ]"), std::string::npos) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos) << text;

    // A cycle ends at the converter's nesting bound instead of recursing for ever.
    JS_SetMemberObject(object, "self", object, JS_ATTR_ALL);
    EXPECT_FALSE(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(object)})).empty());

    const RValue& round = Call(F_JS_JSON_parse, nullptr, {Call(F_JS_JSON_stringify, nullptr, {JSObj(array)})});
    ASSERT_EQ(round.Kind(), KIND_OBJECT);
    EXPECT_TRUE(JS_IsArrayObject(round.pObj));
    EXPECT_EQ(JS_ArrayLength(round.pObj), 4u);
}

// JSON.stringify writes the text the runner's value-to-JSON conversion and its writer give, for every kind of value
// and member: escapes, number forms, nesting, a cycle cut at the nesting bound, and a name an object's enumeration
// gives twice (its member map and its elements), which keeps the later place.
TEST_F(JSONBuiltins, StringifyWritesTheConvertersText)
{
    TKObjectBase* inner = JS_NewPlainObject();
    JS_SetMemberString(inner, "text", "q\"\\/\b\f\n\r\t\x01 \xC3\xA9", JS_ATTR_ALL);
    JS_SetMemberObject(inner, "empty", JS_NewPlainObject(), JS_ATTR_ALL);
    JS_SetMemberObject(inner, "none", JS_NewArray(0), JS_ATTR_ALL);
    RValue undefined = JSKind(KIND_UNDEFINED);
    JS_SetMember(inner, "undefined", &undefined, JS_ATTR_ALL);
    RValue numbers[] = {JSNum(0.1),      JSNum(-0.0),      JSNum(1e300),       JSNum(-2.5e-7), JSNum(NAN),
                        JSNum(INFINITY), JSNum(-INFINITY), JSNum(123456789.0), JSBool(false)};
    JS_SetMemberObject(inner, "numbers", JS_NewArrayFromValues(std::size(numbers), numbers), JS_ATTR_ALL);
    RValue kinds[3];
    kinds[0].kind = KIND_INT32;
    kinds[0].v32 = -7;
    kinds[1].kind = KIND_INT64;
    kinds[1].v64 = 0x100000005ll;
    kinds[2] = JSKind(KIND_NULL);
    JS_SetMemberObject(inner, "kinds", JS_NewArrayFromValues(3, kinds), JS_ATTR_ALL);
    TKObjectBase* cycle = JS_NewPlainObject();
    JS_SetMemberObject(cycle, "self", cycle, JS_ATTR_ALL);

    // An arguments object of two values with a member "0" beside its element 0.
    RValue elements[2] = {JSNum(8), JSNum(9)};
    RValue arguments;
    arguments.kind = KIND_UNDEFINED;
    JS_CreateArgumentsObject(&arguments, nullptr, 2, elements, true);
    ASSERT_EQ(arguments.Kind(), KIND_OBJECT);
    TKObjectBase* twice = arguments.pObj;
    JS_SetMemberReal(twice, "b", 6, JS_ATTR_ALL);
    JS_SetMemberReal(twice, "0", 5, JS_ATTR_ALL);

    RValue string = JSStr("ab");
    RValue inputs[] = {JSObj(inner),  JSObj(cycle), JSObj(twice), JSObj(JS_NewStringObject(&string)),
                       JSStr("\x7f"), JSNum(-1)};
    for (const RValue& input : inputs)
    {
        JsonValue* json = JSON_FromRValue(&input);
        const std::string converted = JsonValue_ToJSONString(json);
        JsonValue_Release(json);
        EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {input})), converted);
    }
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(twice)})),
              "{ \"b\": 6.000000, \"0\": 8.000000, \"1\": 9.000000 }");
    for (RValue& input : inputs)
        RValue_Release(&input);
    RValue_Release(&string);
}

// Values of the kinds the script language adds go through the runner's conversion, inside an object as at the top:
// its arrays, pointers and the marked ids of maps and lists (a missing one is null); a null object is null; a name
// the enumeration gives twice keeps its later place when members follow the earlier one.
TEST_F(JSONBuiltins, StringifyPassesTheScriptLanguagesKindsToTheConverter)
{
    RValue scriptArray = JSKind(KIND_UNDEFINED);
    RValue element = JSNum(4);
    Array_SetValue(&scriptArray, &element, 0);
    RValue text = JSStr("e");
    Array_SetValue(&scriptArray, &text, 1);
    RValue_Release(&text);
    ASSERT_EQ(scriptArray.Kind(), KIND_ARRAY);
    RValue pointer = JSKind(KIND_PTR);
    pointer.ptr = nullptr;
    RValue missingMap = JSNum(987654);
    missingMap.kind |= JSON_MARK_MAP;
    RValue missingList = JSNum(987655);
    missingList.kind |= JSON_MARK_LIST;

    TKObjectBase* holder = JS_NewPlainObject();
    JS_SetMember(holder, "array", &scriptArray, JS_ATTR_ALL);
    JS_SetMemberObject(holder, "none", nullptr, JS_ATTR_ALL);

    // An arguments object whose member "0" comes before two others and its element 0.
    RValue elements[2] = {JSNum(8), JSNum(9)};
    RValue arguments;
    arguments.kind = KIND_UNDEFINED;
    JS_CreateArgumentsObject(&arguments, nullptr, 2, elements, true);
    ASSERT_EQ(arguments.Kind(), KIND_OBJECT);
    JS_SetMemberReal(arguments.pObj, "0", 5, JS_ATTR_ALL);
    JS_SetMemberReal(arguments.pObj, "b", 6, JS_ATTR_ALL);
    JS_SetMemberReal(arguments.pObj, "c", 7, JS_ATTR_ALL);

    RValue inputs[] = {scriptArray, pointer, missingMap, missingList, JSObj(holder), arguments};
    for (const RValue& input : inputs)
    {
        SCOPED_TRACE(input.Kind());
        JsonValue* json = JSON_FromRValue(&input);
        const std::string converted = JsonValue_ToJSONString(json);
        JsonValue_Release(json);
        EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {input})), converted);
    }
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {scriptArray})), "[ 4.000000, \"e\" ]");
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {missingMap})), "null");
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(holder)})),
              "{ \"array\": [ 4.000000, \"e\" ], \"none\": null }");
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {arguments})),
              "{ \"b\": 6.000000, \"c\": 7.000000, \"0\": 8.000000, \"1\": 9.000000 }");
    // The runner's conversion keeps the later place too.
    JsonValue* converted = JSON_FromRValue(&arguments);
    EXPECT_EQ(std::string(JsonValue_ToJSONString(converted)),
              "{ \"b\": 6.000000, \"c\": 7.000000, \"0\": 8.000000, \"1\": 9.000000 }");
    JsonValue_Release(converted);
    for (RValue& input : inputs)
        RValue_Release(&input);
    RValue_Release(&scriptArray);
}

// What has no value is written as null: an object value that names no object, a deleted element, and a member whose
// accessor has no getter.
TEST_F(JSONBuiltins, StringifyWritesNullWhereThereIsNoValue)
{
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(nullptr)})), "null");

    RValue values[3] = {JSNum(1), JSNum(2), JSNum(3)};
    TKObjectBase* array = JS_NewArrayFromValues(3, values);
    ASSERT_TRUE(JS_DeleteProperty(array, "1", false));
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(array)})), "[ 1.000000, null, 3.000000 ]");

    TKObjectBase* object = JS_NewPlainObject();
    TKObjectBase* setterOnly = JS_NewAccessorPair();
    JS_SetAccessor(setterOnly, 1, JS_NewBuiltinFunction(F_JS_Null, 1));
    JS_SetMemberObject(object, "w", setterOnly, JS_ENUMERABLE | JS_CONFIGURABLE);
    JS_SetMemberObject(object, "none", nullptr, JS_ATTR_ALL);
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSObj(object)})), "{ \"w\": null, \"none\": null }");
}
