// JSON.parse into objects and Arrays, its two syntax errors, and JSON.stringify of script values.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Variable/VariableNames.h"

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
} // namespace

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
    EXPECT_EQ(Call(F_JS_JSON_parse, nullptr, {JSStr("null")}).Kind(), KIND_UNDEFINED); // ES5: null
}

TEST_F(JSONBuiltins, ParseErrorsAreSyntaxErrors)
{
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
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSKind(KIND_UNDEFINED)})), "null"); // ES5: undefined
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSBool(true)})), "true");
    EXPECT_EQ(TextOf(Call(F_JS_JSON_stringify, nullptr, {JSStr("a\"b")})), "\"a\\\"b\"");

    // Arrays become JSON arrays (holes as null), so a parse of the text is an Array again. Numbers and spacing are
    // the runner's JSON writer's (ES5 prints [1,2]).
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
