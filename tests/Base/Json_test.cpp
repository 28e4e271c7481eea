/*
 * Checks the JSON values, the writer that prints them and the reader that parses them, largely by
 * comparing exact text. Values come from the JsonValue_New functions or from JSON_Parse, a JsonRef
 * holds them until the end of the scope, and Text prints them for comparison. A value passed to
 * JsonValue_ObjectAdd, JsonValue_ArrayAdd or JsonValue_ArrayPut is handed over with its reference,
 * so a test that keeps its own handle has to retain it first. The last test drives a JsonTokener
 * directly, whose state carries over from one JsonTokener_ParseEx call to the next until a value
 * is finished or the tokener is reset.
 */
#include "Files/Base/JsonTokener.h"
#include "Files/Base/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Holds one reference for the test's scope.
struct JsonRef
{
    JsonValue* v;
    // Takes over the reference that the New or Parse call returned; it does not add one, so a
    // value already owned elsewhere must be retained before it is wrapped.
    explicit JsonRef(JsonValue* value) : v(value) {}
    ~JsonRef() { JsonValue_Release(v); }
    // A copy would release the same single reference a second time.
    JsonRef(const JsonRef&) = delete;
    JsonRef& operator=(const JsonRef&) = delete;
};

// Returning std::string makes EXPECT_EQ compare characters instead of pointers, and the text stays
// usable after the value is released.
std::string Text(JsonValue* v)
{
    return JsonValue_ToJSONString(v);
}
} // namespace

TEST(JsonWriter, ExactSpacing)
{
    JsonRef object(JsonValue_NewObject());
    EXPECT_EQ(Text(object.v), "{ }");
    JsonValue_ObjectAdd(object.v, "a", JsonValue_NewInt(1));
    EXPECT_EQ(Text(object.v), "{ \"a\": 1 }");

    JsonRef array(JsonValue_NewArray());
    EXPECT_EQ(Text(array.v), "[ ]");
    JsonValue_ArrayAdd(array.v, JsonValue_NewInt(1));
    JsonValue_ArrayAdd(array.v, JsonValue_NewInt(2));
    EXPECT_EQ(Text(array.v), "[ 1, 2 ]");

    // Index 2 is skipped: the array held two elements, so a put at 3 leaves a gap that prints as
    // null.
    JsonValue_ArrayPut(array.v, 3, JsonValue_NewBoolean(false));
    // The object takes one reference and the JsonRef still releases its own, hence the retain.
    JsonValue_ObjectAdd(object.v, "list", JsonValue_Retain(array.v));
    // Doubles print with six decimals, so 0.1 becomes 0.100000.
    JsonValue_ObjectAdd(object.v, "d", JsonValue_NewDouble(0.1));
    // A null pointer is a legal member value: the name is kept and prints as null.
    JsonValue_ObjectAdd(object.v, "n", nullptr);
    JsonValue_ObjectAdd(object.v, "s", JsonValue_NewString("x\"y"));
    EXPECT_EQ(Text(object.v),
              "{ \"a\": 1, \"list\": [ 1, 2, null, false ], \"d\": 0.100000, \"n\": null, \"s\": \"x\\\"y\" }");
    EXPECT_EQ(Text(nullptr), "null");
}

TEST(JsonWriter, StringEscapes)
{
    JsonRef s(JsonValue_NewString("a\nb/c\x01\b\t\r\\\x1f\xc3\xa9"));
    EXPECT_EQ(Text(s.v), "\"a\\nb\\/c\\u0001\\b\\t\\r\\\\\\u001f\xc3\xa9\"");
}

TEST(JsonValue, ObjectKeepsInsertionOrderAndReplaceMovesToEnd)
{
    JsonRef object(JsonValue_NewObject());
    JsonValue_ObjectAdd(object.v, "a", JsonValue_NewInt(1));
    JsonValue_ObjectAdd(object.v, "b", JsonValue_NewBoolean(true));
    EXPECT_EQ(Text(object.v), "{ \"a\": 1, \"b\": true }");
    // The old entry for a goes away and the new one is appended, so the order changes from a, b to
    // b, a.
    JsonValue_ObjectAdd(object.v, "a", JsonValue_NewInt(2));
    EXPECT_EQ(Text(object.v), "{ \"b\": true, \"a\": 2 }");

    JsonValue_ObjectDelete(object.v, "b");
    EXPECT_EQ(JsonValue_ObjectGet(object.v, "b"), nullptr);
    EXPECT_EQ(JsonValue_GetInt(JsonValue_ObjectGet(object.v, "a")), 2);
}

TEST(JsonValue, ObjectTableGrowsAndKeepsEveryMember)
{
    JsonRef object(JsonValue_NewObject());
    for (int i = 0; i < 200; i++)
        JsonValue_ObjectAdd(object.v, ("k" + std::to_string(i)).c_str(), JsonValue_NewInt(i));
    // Removing the even names once the table is full of members checks that the odd ones can still
    // be found around the gaps.
    for (int i = 0; i < 200; i += 2)
        JsonValue_ObjectDelete(object.v, ("k" + std::to_string(i)).c_str());
    for (int i = 0; i < 200; i++)
    {
        JsonValue* member = JsonValue_ObjectGet(object.v, ("k" + std::to_string(i)).c_str());
        if (i % 2 == 0)
            EXPECT_EQ(member, nullptr) << i;
        else
            EXPECT_EQ(JsonValue_GetInt(member), i) << i;
    }
}

TEST(JsonValue, ArrayGrowsPastItsFirstBlockAndPutReplaces)
{
    JsonRef array(JsonValue_NewArray());
    // A put far past the end of an empty array succeeds and sets the length to index + 1, here
    // 101.
    EXPECT_EQ(JsonValue_ArrayPut(array.v, 100, JsonValue_NewInt(7)), 0);
    EXPECT_EQ(JsonValue_ArrayLength(array.v), 101);
    // Both a gap inside the array (50) and an index past the end (101) give nullptr, so a caller
    // has to compare with the length to tell them apart.
    EXPECT_EQ(JsonValue_ArrayGet(array.v, 50), nullptr);
    EXPECT_EQ(JsonValue_ArrayGet(array.v, 101), nullptr);
    JsonValue_ArrayPut(array.v, 100, JsonValue_NewString("x"));
    EXPECT_STREQ(JsonValue_GetString(JsonValue_ArrayGet(array.v, 100)), "x");
}

TEST(JsonValue, Conversions)
{
    JsonRef t(JsonValue_NewBoolean(true));
    JsonRef d(JsonValue_NewDouble(2.75));
    // Numeric conversions use the leading part that reads as a number: 12 as an integer and 12.5
    // as a double. A string with no such part, like abc, gives 0.
    JsonRef s(JsonValue_NewString("12.5abc"));
    JsonRef empty(JsonValue_NewString(""));
    JsonRef word(JsonValue_NewString("abc"));
    JsonRef arr(JsonValue_NewArray());

    EXPECT_TRUE(JsonValue_GetBoolean(t.v));
    // The truth of a string depends on its being non-empty, not on the number in it; an array is
    // false.
    EXPECT_TRUE(JsonValue_GetBoolean(s.v));
    EXPECT_FALSE(JsonValue_GetBoolean(empty.v));
    EXPECT_FALSE(JsonValue_GetBoolean(arr.v));
    EXPECT_FALSE(JsonValue_GetBoolean(nullptr));
    EXPECT_EQ(JsonValue_GetInt(d.v), 2);
    EXPECT_EQ(JsonValue_GetInt(s.v), 12);
    EXPECT_EQ(JsonValue_GetInt(word.v), 0);
    EXPECT_DOUBLE_EQ(JsonValue_GetDouble(s.v), 12.5);
    EXPECT_DOUBLE_EQ(JsonValue_GetDouble(t.v), 1.0);
    EXPECT_EQ(JsonValue_GetString(nullptr), nullptr);
    EXPECT_STREQ(JsonValue_GetString(d.v), "2.750000");
    EXPECT_EQ(JsonValue_GetType(nullptr), JSON_TYPE_NULL);

    // Numbers are true when they are not 0; a false boolean, and null, are false.
    const struct
    {
        // Each row owns one reference, which the loop below gives back after its checks.
        JsonValue* value;
        bool truth;
        // Fractions are cut toward zero, so -3.5 gives -3 and 0.25 gives 0 although it counts as
        // true. The last row keeps one character of its text, leaving "0", which is true as a
        // non-empty string yet 0 as a number.
        int32_t whole;
    } numbers[] = {
        {JsonValue_NewDouble(0.25), true, 0},  {JsonValue_NewDouble(0.0), false, 0},
        {JsonValue_NewDouble(-3.5), true, -3}, {JsonValue_NewInt(-7), true, -7},
        {JsonValue_NewInt(0), false, 0},       {JsonValue_NewBoolean(false), false, 0},
        {JsonValue_NewNull(), false, 0},       {JsonValue_NewStringLen("0x", 1), true, 0},
    };
    for (const auto& n : numbers)
    {
        SCOPED_TRACE(Text(n.value));
        EXPECT_EQ(JsonValue_GetBoolean(n.value), n.truth);
        EXPECT_EQ(JsonValue_GetInt(n.value), n.whole);
        JsonValue_Release(n.value);
    }
}

TEST(JsonReader, RoundTrip)
{
    // Already in the writer's own form, with its spacing, six decimals and escaped slash; any
    // other spelling would parse but not print back identically.
    const char* text = "{ \"name\": \"ship\", \"pos\": [ 1.500000, -2.000000 ], \"alive\": true, \"tag\": null, "
                       "\"inner\": { \"k\": \"\\/\\n\" } }";
    JsonRef value(JSON_Parse(text));
    ASSERT_NE(value.v, nullptr);
    EXPECT_EQ(Text(value.v), text);
    JsonRef again(JSON_Parse(Text(value.v).c_str()));
    EXPECT_EQ(Text(again.v), text);
}

TEST(JsonReader, NumbersAreDoubles)
{
    // Whole numbers get no integer type from the reader, which is why parsed values print as
    // 1.000000 in the tests below.
    JsonRef twelve(JSON_Parse("12"));
    ASSERT_NE(twelve.v, nullptr);
    EXPECT_EQ(JsonValue_GetType(twelve.v), JSON_TYPE_DOUBLE);
    EXPECT_EQ(JsonValue_GetDouble(twelve.v), 12.0);

    // This is 2^53 + 1, which a double cannot hold, so it rounds to the even neighbour ending in
    // 992.
    JsonRef big(JSON_Parse("9007199254740993"));
    EXPECT_EQ(JsonValue_GetDouble(big.v), 9007199254740992.0);

    struct Case
    {
        // Only a lower-case e starts an exponent: 1e5 is 100000 while 1E5 gives 1. A second
        // decimal point does not make the parse fail either, so 1.5.7 gives 1.5.
        const char* text;
        double expected;
    } cases[] = {{"1E5", 1.0}, {"1e5", 100000.0}, {"-0.25", -0.25}, {"[3 ]", 3.0}, {"1.5.7", 1.5}};
    for (const Case& c : cases)
    {
        JsonRef v(JSON_Parse(c.text));
        ASSERT_NE(v.v, nullptr) << c.text;
        // The row [3 ] checks a number followed by a space inside an array, so its number has to
        // be taken from element 0.
        JsonValue* number = JsonValue_GetType(v.v) == JSON_TYPE_ARRAY ? JsonValue_ArrayGet(v.v, 0) : v.v;
        EXPECT_EQ(JsonValue_GetDouble(number), c.expected) << c.text;
    }
}

TEST(JsonReader, CommentsQuotesLiteralsAndTrailingCommas)
{
    // The comma before the bracket adds no third element, and comments are accepted on either side
    // of the value.
    JsonRef list(JSON_Parse("/* c */ [1, 2,] // end"));
    ASSERT_NE(list.v, nullptr);
    EXPECT_EQ(JsonValue_ArrayLength(list.v), 2);

    JsonRef strings(JSON_Parse("['a', \"b\\u00e9\"]"));
    ASSERT_NE(strings.v, nullptr);
    EXPECT_STREQ(JsonValue_GetString(JsonValue_ArrayGet(strings.v, 0)), "a");
    EXPECT_STREQ(JsonValue_GetString(JsonValue_ArrayGet(strings.v, 1)), "b\xc3\xa9");

    // The literals null, true and false match in any letter case, and an object may also end in a
    // comma.
    JsonRef literals(JSON_Parse("{'x': NULL, \"y\": True, 'z': fAlSe, \"w\": \"\\u20ac\",}"));
    ASSERT_NE(literals.v, nullptr);
    EXPECT_EQ(Text(literals.v), "{ \"x\": null, \"y\": true, \"z\": false, \"w\": \"\xe2\x82\xac\" }");

    // Escapes inside a key go on to the rest of the key.
    JsonRef escapedKeys(JSON_Parse("{\"a\\\"b\\u00e9c\": 1, 'd\\ne': 2}"));
    ASSERT_NE(escapedKeys.v, nullptr);
    // The literal is split after \xa9 because the following c is a hex digit and would be read as
    // part of that escape.
    EXPECT_EQ(Text(escapedKeys.v), "{ \"a\\\"b\xc3\xa9"
                                   "c\": 1.000000, \"d\\ne\": 2.000000 }");

    // A repeated name acts like a second JsonValue_ObjectAdd: the later value wins and moves to
    // the end.
    JsonRef repeated(JSON_Parse("{\"a\": 1, \"b\": 2, \"a\": 3}"));
    EXPECT_EQ(Text(repeated.v), "{ \"b\": 2.000000, \"a\": 3.000000 }");

    // Parsing ends with the bracket that closes the outermost value, so what follows cannot cause
    // an error.
    JsonRef trailing(JSON_Parse("[1] this text is never examined"));
    EXPECT_EQ(JsonValue_ArrayLength(trailing.v), 1);
}

// Each escape of a string stands for its own character, and the string goes on after it; \u takes four lower-case
// hex digits and gives the character's UTF-8 bytes, one to three of them.
TEST(JsonReader, StringEscapesStandForTheirCharacters)
{
    const struct
    {
        const char* escape;
        const char* text;
    } cases[] = {
        {"\\\"", "\""},
        {"\\\\", "\\"},
        {"\\/", "/"},
        {"\\b", "\b"},
        {"\\n", "\n"},
        {"\\r", "\r"},
        {"\\t", "\t"},
        {"\\u0041", "A"},
        {"\\u007f", "\x7f"},
        {"\\u0080", "\xc2\x80"},
        {"\\u07ff", "\xdf\xbf"},
        {"\\u0800", "\xe0\xa0\x80"},
        {"\\uffff", "\xef\xbf\xbf"},
    };
    for (const auto& c : cases)
    {
        // The angle brackets show that text before and after the escape survives.
        const std::string json = std::string("\"<") + c.escape + ">\"";
        JsonRef value(JSON_Parse(json.c_str()));
        ASSERT_NE(value.v, nullptr) << json;
        EXPECT_EQ(std::string(JsonValue_GetString(value.v)), std::string("<") + c.text + ">") << json;
    }
}

TEST(JsonReader, ErrorCodesOfBadTexts)
{
    struct Case
    {
        const char* text;
        EJsonTokenerError code;
    } cases[] = {
        {"", JSON_TOKENER_ERROR_PARSE_EOF},
        {"[1, 2", JSON_TOKENER_ERROR_PARSE_EOF},
        {"\"abc", JSON_TOKENER_ERROR_PARSE_EOF},
        {"nul", JSON_TOKENER_ERROR_PARSE_EOF},
        {"x", JSON_TOKENER_ERROR_PARSE_UNEXPECTED},
        {"[1, ?]", JSON_TOKENER_ERROR_PARSE_UNEXPECTED},
        {"nil", JSON_TOKENER_ERROR_PARSE_NULL},
        {"tree", JSON_TOKENER_ERROR_PARSE_BOOLEAN},
        {"[fals3]", JSON_TOKENER_ERROR_PARSE_BOOLEAN},
        {"- ", JSON_TOKENER_ERROR_PARSE_NUMBER},
        {"[--1]", JSON_TOKENER_ERROR_PARSE_NUMBER},
        {"[1 2]", JSON_TOKENER_ERROR_PARSE_ARRAY},
        {"{a: 1}", JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_NAME},
        {"{\"a\" 1}", JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_SEP},
        {"{\"a\": 1 \"b\": 2}", JSON_TOKENER_ERROR_PARSE_OBJECT_VALUE_SEP},
        {"\"\\x\"", JSON_TOKENER_ERROR_PARSE_STRING},
        {"\"\\u00E9\"", JSON_TOKENER_ERROR_PARSE_STRING},
        {"{'a\\q': 1}", JSON_TOKENER_ERROR_PARSE_STRING},
        {"/x [1]", JSON_TOKENER_ERROR_PARSE_COMMENT},
    };
    for (const Case& c : cases)
    {
        // Starts as success, which no row expects, so a parse that left the code unwritten would
        // fail the comparison.
        EJsonTokenerError error = JSON_TOKENER_SUCCESS;
        EXPECT_EQ(JSON_Parse(c.text, &error), nullptr) << c.text;
        EXPECT_EQ(error, c.code) << c.text << ": " << JsonTokener_ErrorText(error);
    }
    EXPECT_STREQ(JsonTokener_ErrorText(JSON_TOKENER_ERROR_DEPTH), "nesting to deep");
    EXPECT_STREQ(JsonTokener_ErrorText(JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_SEP),
                 "object property name separator ':' expected");
}

// Each error's number, as the reader reports it, and its text; a number outside the list has the unknown text.
TEST(JsonReader, EachErrorHasItsNumberAndText)
{
    const struct
    {
        EJsonTokenerError code;
        int number;
        const char* text;
    } errors[] = {
        {JSON_TOKENER_SUCCESS, 0, "success"},
        {JSON_TOKENER_CONTINUE, 1, "continue"},
        {JSON_TOKENER_ERROR_DEPTH, 2, "nesting to deep"},
        {JSON_TOKENER_ERROR_PARSE_EOF, 3, "unexpected end of data"},
        {JSON_TOKENER_ERROR_PARSE_UNEXPECTED, 4, "unexpected character"},
        {JSON_TOKENER_ERROR_PARSE_NULL, 5, "null expected"},
        {JSON_TOKENER_ERROR_PARSE_BOOLEAN, 6, "boolean expected"},
        {JSON_TOKENER_ERROR_PARSE_NUMBER, 7, "number expected"},
        {JSON_TOKENER_ERROR_PARSE_ARRAY, 8, "array value separator ',' expected"},
        {JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_NAME, 9, "quoted object property name expected"},
        {JSON_TOKENER_ERROR_PARSE_OBJECT_KEY_SEP, 10, "object property name separator ':' expected"},
        {JSON_TOKENER_ERROR_PARSE_OBJECT_VALUE_SEP, 11, "object value separator ',' expected"},
        {JSON_TOKENER_ERROR_PARSE_STRING, 12, "invalid string sequence"},
        {JSON_TOKENER_ERROR_PARSE_COMMENT, 13, "expected comment"},
    };
    for (const auto& e : errors)
    {
        EXPECT_EQ(static_cast<int>(e.code), e.number) << e.text;
        EXPECT_STREQ(JsonTokener_ErrorText(e.code), e.text) << e.number;
    }
    // One past the last code, 13.
    EXPECT_STREQ(JsonTokener_ErrorText(static_cast<EJsonTokenerError>(14)), "unknown error");
}

TEST(JsonReader, DepthLimitIs32Levels)
{
    std::string open32(32, '[');
    std::string close32(32, ']');
    // The innermost array is empty, so exactly 32 levels are in use.
    JsonRef deepest(JSON_Parse((open32 + close32).c_str()));
    EXPECT_NE(deepest.v, nullptr);

    EJsonTokenerError error = JSON_TOKENER_SUCCESS;
    // An element needs a level of its own, so the 1 inside the 32nd array would be the 33rd.
    EXPECT_EQ(JSON_Parse((open32 + "1" + close32).c_str(), &error), nullptr);
    EXPECT_EQ(error, JSON_TOKENER_ERROR_DEPTH);

    std::string objects;
    for (int i = 0; i < 32; i++)
        objects += "{\"k\":";
    // The objects are never closed, yet the depth error is reported first, because the 1 needs
    // level 33 before the end of the text is reached.
    EXPECT_EQ(JSON_Parse((objects + "1").c_str(), &error), nullptr);
    EXPECT_EQ(error, JSON_TOKENER_ERROR_DEPTH);
}

TEST(JsonTokener, ContinuesWithMoreText)
{
    JsonTokener* tok = JsonTokener_New();
    // The length limits the call to "[1", although the literal goes on.
    EXPECT_EQ(JsonTokener_ParseEx(tok, "[1, 2]", 2), nullptr);
    // A null result alone does not mean failure: err tells a text that needs more input from a bad
    // one.
    EXPECT_EQ(tok->err, JSON_TOKENER_CONTINUE);

    // The rest arrives in pieces, one split inside a literal and one inside a two-byte character.
    EXPECT_EQ(JsonTokener_ParseEx(tok, ", tr", 4), nullptr);
    EXPECT_EQ(tok->err, JSON_TOKENER_CONTINUE);
    EXPECT_EQ(JsonTokener_ParseEx(tok, "ue, \"\xc3", 6), nullptr);
    EXPECT_EQ(tok->err, JSON_TOKENER_CONTINUE);
    JsonRef value(JsonTokener_ParseEx(tok, "\xa9\"]", 3));
    EXPECT_EQ(tok->err, JSON_TOKENER_SUCCESS);
    ASSERT_NE(value.v, nullptr);
    // The caller holds the only reference; the tokener keeps none on a finished value.
    EXPECT_EQ(value.v->refCount, 1);
    EXPECT_EQ(Text(value.v), "[ 1.000000, true, \"\xc3\xa9\" ]");

    // A failed parse releases what was built; the tokener can be reused after a reset.
    EXPECT_EQ(JsonTokener_ParseEx(tok, "{\"a\": [1, }", -1), nullptr);
    // The array is still open when the brace arrives where a value or a closing bracket could
    // stand.
    EXPECT_EQ(tok->err, JSON_TOKENER_ERROR_PARSE_UNEXPECTED);
    JsonTokener_Reset(tok);
    EXPECT_EQ(tok->err, JSON_TOKENER_SUCCESS) << "a reset tokener holds no error";
    // A length of -1 means the text runs to its terminating zero.
    JsonRef next(JsonTokener_ParseEx(tok, "{}", -1));
    EXPECT_EQ(Text(next.v), "{ }");
    // Both JsonRefs release their values after this call, at the end of the scope, so a parsed
    // value must not depend on its tokener.
    JsonTokener_Free(tok);
}
