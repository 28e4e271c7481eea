// JSON.parse's reader against the runner's JSON reader: for every text the same value (JSON.parse's conversion of
// the reader's tree) or the same place of failure.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonTokener.h"
#include "Files/Base/JsonValue.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_JSON.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using JSONParseReader = JSBuiltinsTest;

namespace
{
// Hexadecimal floating-point text shows a double exactly, so numbers with equal texts are equal to
// the last bit, and -0 and 0 stay apart. Decimal text with few digits could hide a rounding
// difference between the two readers.
std::string NumberText(double number)
{
    char text[48];
    std::snprintf(text, sizeof text, "%a", number);
    return text;
}

// The reader's tree as JSON.parse turns it into script values: booleans become numbers, null undefined, and an
// object's members come in the table's order (a repeated name last, with its last value).
std::string TreeText(JsonValue* json)
{
    // Calls itself for elements and members and ends each with a semicolon: {"a":[true,null]}
    // becomes {'a':[N;u;];}, where N is NumberText of 1. Names and strings go in without escaping.
    switch (JsonValue_GetType(json))
    {
        case JSON_TYPE_OBJECT:
        {
            std::string text = "{";
            // Follows the table's own links from its head, so member order is part of the answer
            // and a difference in it fails the comparison.
            for (LhEntry* entry = JsonValue_GetObjectTable(json)->head; entry != nullptr; entry = entry->next)
                text += "'" + std::string(static_cast<const char*>(entry->k)) + "':" + TreeText(entry->v) + ";";
            return text + "}";
        }
        case JSON_TYPE_ARRAY:
        {
            std::string text = "[";
            for (int i = 0; i < JsonValue_ArrayLength(json); i++)
                text += TreeText(JsonValue_ArrayGet(json, i)) + ";";
            return text + "]";
        }
        case JSON_TYPE_BOOLEAN:
            return NumberText(JsonValue_GetBoolean(json) ? 1.0 : 0.0);
        case JSON_TYPE_DOUBLE:
            return NumberText(JsonValue_GetDouble(json));
        // NumberText takes a double, so an integer too large to be held exactly is rounded, as it
        // has to be in a KIND_REAL script value.
        case JSON_TYPE_INT:
            return NumberText(JsonValue_GetInt(json));
        case JSON_TYPE_STRING:
            return "'" + std::string(JsonValue_GetString(json)) + "'";
        default:
            return "u";
    }
}

// What the runner's reader makes of the whole text (its terminator included, as JSON.parse hands it over).
std::string ReaderAnswer(const std::string& text)
{
    JsonTokener* tokener = JsonTokener_New();
    JsonValue* json = JsonTokener_ParseEx(tokener, text.c_str(), static_cast<int>(text.size()) + 1);
    const int stopped = tokener->charOffset;
    const EJsonTokenerError error = tokener->err;
    JsonTokener_Free(tokener);
    std::string answer;
    // The place is tested before the error: a text given up part of the way is described by its
    // offset, whatever the error was. The terminator's offset is text.size(), so reaching it
    // leaves only success or failure, and a null pointer then counts as failed even with no error
    // reported.
    if (stopped < static_cast<int>(text.size()))
        answer = "stopped at " + std::to_string(stopped);
    else if (json == nullptr || error != JSON_TOKENER_SUCCESS)
        answer = "failed";
    else
        answer = TreeText(json);
    if (json != nullptr) JsonValue_Release(json);
    return answer;
}

// A script value in TreeText's notation; flags other than the ones JSON.parse gives are shown.
std::string ScriptText(const RValue& value)
{
    switch (value.Kind())
    {
        case KIND_OBJECT:
        {
            TKObjectBase* object = value.pObj;
            if (JS_IsArrayObject(object))
            {
                std::string text = "[";
                TKObjectBase* store = JS_ElementStore(object);
                for (uint32_t i = 0; i < store->m_slotCount; i++)
                {
                    text += ScriptText(store->m_slots[i]);
                    // Compares the low three flag bits alone. TreeText adds no such mark, so other
                    // flags make the answers differ. Elements are expected with JS_ATTR_METHOD,
                    // named members further down with JS_ATTR_ALL.
                    if ((store->m_slots[i].flags & 7u) != JS_ATTR_METHOD) text += "(flags)";
                    text += ";";
                }
                return text + "]";
            }
            std::vector<std::string> names;
            JS_ForEachOwnProperty(object, true,
                                  [&names](const RValue& name) { names.push_back(JS_StringText(&name)); });
            std::string text = "{";
            for (const std::string& name : names)
            {
                RValue* cell = object->FindVar(name.c_str());
                if (cell == nullptr) return "no member " + name;
                text += "'" + name + "':" + ScriptText(*cell);
                if ((cell->flags & 7u) != JS_ATTR_ALL) text += "(flags)";
                text += ";";
            }
            return text + "}";
        }
        // Numbers and converted booleans both have to arrive as KIND_REAL; an integer kind or
        // KIND_BOOL falls to the default and shows as a kind number, which TreeText does not
        // write.
        case KIND_REAL:
            return NumberText(value.val);
        case KIND_STRING:
            return "'" + std::string(JS_StringText(&value)) + "'";
        case KIND_UNDEFINED:
            return "u";
        default:
            return "kind " + std::to_string(value.Kind());
    }
}

// What JSON.parse answers, in ReaderAnswer's notation.
std::string ParseAnswer(const std::string& text)
{
    // JS_ExceptionThrown is tested after the call, so a throw left from an earlier text would be
    // taken for this one's.
    JS_ClearExceptionState();
    RValue argument = JSStr(text.c_str());
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_JSON_parse(result, nullptr, nullptr, 1, &argument);
    RValue_Release(&argument);
    std::string answer;
    if (JS_ExceptionThrown)
    {
        const std::string stop = "JSON.parse - unexpected non-whitespace character at pos ";
        // The message is read only from an object with the SyntaxError prototype. Other throws
        // give "another throw", which ReaderAnswer does not produce, so they fail the test.
        RValue* message = JS_ThrownValue.Kind() == KIND_OBJECT &&
                                  JS_ThrownValue.pObj->m_pPrototype == g_JSPrototypes.error[JS_ERROR_SYNTAX]
                              ? JS_ThrownValue.pObj->FindVar("message")
                              : nullptr;
        const std::string said = message != nullptr ? JS_StringText(message) : "another throw";
        // Brings the two known messages into ReaderAnswer's words. From the second, the digits
        // between the fixed start and the next space are cut out, so "at pos 4 " gives "stopped at
        // 4"; with no space after them, substr takes the rest. Another message is kept whole and
        // shows in the failure.
        if (said == "JSON.parse - error parsing input data")
            answer = "failed";
        else if (said.compare(0, stop.size(), stop) == 0)
            answer = "stopped at " + said.substr(stop.size(), said.find(' ', stop.size()) - stop.size());
        else
            answer = said;
        JS_ClearExceptionState();
    }
    else
    {
        // Push and pop depend on the same test and result does not change between them, so the
        // owner stack ends at the depth it had.
        if (result.Kind() == KIND_OBJECT) VM_PushOwner(result.pObj);
        answer = ScriptText(result);
        if (result.Kind() == KIND_OBJECT) VM_PopOwner();
    }
    RValue_Release(&result);
    return answer;
}

// Nested(2, "[", "1", "]") gives [[1]]. The inner text sits at the deepest level, and zero levels
// would give it alone.
std::string Nested(int levels, const char* open, const char* inner, const char* close)
{
    std::string text;
    for (int i = 0; i < levels; i++)
        text += open;
    text += inner;
    for (int i = 0; i < levels; i++)
        text += close;
    return text;
}
} // namespace

TEST_F(JSONParseReader, AnswersAsTheRunnersReader)
{
    // No expected answers are listed: the runner's reader supplies them, so a new text needs just
    // a line here, whether it is well formed or broken.
    const std::vector<std::string> texts = {
        // Values and their forms.
        "[1,2,3]",
        " 42 ",
        "-0",
        "0",
        "-",
        "-x",
        "--1",
        "-.5",
        "1.5e3",
        "1E5",
        "1.5E3",
        "1e",
        "1.2.3",
        "12-3",
        "0x1A",
        "123456789012345678",
        "1234567890123456789",
        "99999999999999999999999",
        "-9223372036854775808",
        "1e400",
        "3.14159265358979323846",
        "true",
        "TRUE",
        "tRuE",
        "truex",
        "tru",
        "trUx",
        "false",
        "FALSE",
        "fals",
        "falsy",
        "null",
        "NULL",
        "nul",
        "nulx",
        "[null]",
        "[NuLl,True]",
        "\"\"",
        "''",
        "'it\"s'",
        "\"a'b\"",
        "\"unended",
        // Escapes, code points and raw bytes.
        R"("\"\\\/\b\n\r\t")",
        R"("\f")",
        R"("\'")",
        R"('\'')",
        R"("\u00e9\u0041\u20ac")",
        R"("\u00E9")",
        R"("\u12")",
        R"("\u123g")",
        R"("a\u0000b")",
        R"("\ud83d\ude00")",
        "\"tab\there\nline\"",
        "\"\xC3\xA9\"",
        "\"\\",
        "\"\\u00",
        "{\"\\u0000x\":1}",
        // Objects and arrays.
        "{}",
        "[]",
        "{ }",
        "[ ]",
        "{\"a\":1}",
        "{'a':1}",
        "{a:1}",
        "{\"a\" 1}",
        "{\"a\":}",
        "{\"a\":1,}",
        "[1,]",
        "[,1]",
        "[1,,2]",
        "[1 2]",
        "{\"a\":1 \"b\":2}",
        "{\"a\":1,\"b\":2,\"a\":3}",
        "{\"a\":{\"x\":1},\"a\":[2]}",
        "{\"a\":1,\"b\":2,\"a\":3,\"c\":4,\"b\":5}",
        "{\"0\":1,\"1\":2}",
        "{\"\":1}",
        "[[],[[]],{}]",
        "{\"a\":[1,{\"b\":null}],\"c\":\"d\"}",
        "[1",
        "{\"a\":1",
        "{\"a\"",
        "{",
        "[",
        "{,}",
        // White space, comments and what follows the value.
        "",
        "  ",
        "\t\n\v\f\r1\t\n\v\f\r",
        "[1] x",
        "1 2",
        "/* c */ 1",
        "// c\n1",
        "1 // c",
        "1 /* c",
        "1 /* c *",
        "1 /",
        "1 /x",
        "/x",
        "/* c",
        "[1 /* c",
        "[1, /* c",
        "[1 // c",
        "{\"a\":1 /* c",
        "{\"a\":[1,2] // c",
        "[1, /* c */ 2]",
        "[1 /* c */, 2]",
        "/* a **/ 1",
        "/* a **/ 1 */ 2",
        "/* a * / */ 3",
        "/**/ 4",
        "/***/ 5",
        "[/* c */]",
        "{/* c */}",
        "{\"a\"/* c */:/* c */1/* c */}",
        // Nesting around the reader's bound.
        Nested(31, "[", "1", "]"),
        Nested(32, "[", "1", "]"),
        Nested(32, "[", "", "]"),
        Nested(33, "[", "", "]"),
        Nested(31, "{\"a\":", "1", "}"),
        Nested(32, "{\"a\":", "1", "}"),
        Nested(32, "{\"a\":", "{}", "}"),
        std::string(5000, '['),
        Nested(31, "[", "1 /* c", "]"),
    };
    // The failure message is cut to 60 characters because one of the texts is 5000 brackets long.
    for (const std::string& text : texts)
        EXPECT_EQ(ParseAnswer(text), ReaderAnswer(text)) << text.substr(0, 60);
}

// Every prefix of a document that uses each form, and the document with one character taken out or doubled at
// each place: the two readers agree on each.
TEST_F(JSONParseReader, AnswersAsTheRunnersReaderOnCutAndDamagedTexts)
{
    const std::string document = R"( {"id":12,"name":"item \"12\"\n",'s':-1.25e2,"ok":true,"no":False,"nil":null,)"
                                 R"("tags":["red",'green',[],{}],/* note */"pos":{"x":640,"y":-480},"u":"\u00e9",)"
                                 R"("big":12345678901234567890,"id":7 // last
} )";
    // In the last round cut equals the full size: the prefix is the whole document, erase at the
    // end removes nothing, and the guard on insert keeps the string's terminator from being added,
    // so all three texts are the document itself.
    for (size_t cut = 0; cut <= document.size(); cut++)
    {
        const std::string prefix = document.substr(0, cut);
        EXPECT_EQ(ParseAnswer(prefix), ReaderAnswer(prefix)) << "prefix of " << cut;
        std::string dropped = document;
        dropped.erase(cut, 1);
        EXPECT_EQ(ParseAnswer(dropped), ReaderAnswer(dropped)) << "without " << cut;
        std::string doubled = document;
        if (cut < document.size()) doubled.insert(cut, 1, document[cut]);
        EXPECT_EQ(ParseAnswer(doubled), ReaderAnswer(doubled)) << "doubled at " << cut;
    }
}
