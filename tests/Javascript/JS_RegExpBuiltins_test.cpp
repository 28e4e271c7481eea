// RegExp objects and the pattern methods of String.prototype through their built-in functions.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Code/Builtins.h"
#include "support/ConsoleCapture.h"

using RegExpObjects = JSBuiltinsTest;

namespace
{
// A replacer that answers "<" + the match + ">" (its first argument).
TK_BUILTIN(WrapMatch)
{
    std::string text = "<" + std::string(argc > 0 ? JS_StringText(&args[0]) : "") + ">";
    RValue_SetString(&result, text.c_str());
}

// A replacer that answers the match start plus 0.5.
TK_BUILTIN(HalfPastStart)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = args[argc - 2].val + 0.5;
}
} // namespace

TEST_F(RegExpObjects, ConstructionSetsThePropertiesAndRejectsBadInput)
{
    TKObjectBase* re = NewRegExp("a+", "gi");
    EXPECT_STREQ(re->m_pClassName, "RegExp");
    EXPECT_EQ(re->m_pPrototype, g_JSPrototypes.regexp);
    EXPECT_EQ(TextOf(Get(re, "source")), "a+");
    EXPECT_EQ(Get(re, "global").val, 1);
    EXPECT_EQ(Get(re, "ignoreCase").val, 1);
    EXPECT_EQ(Get(re, "multiline").val, 0);
    EXPECT_EQ(re->FindVar("lastIndex")->flags, JS_WRITABLE);
    EXPECT_EQ(TextOf(Call(F_JS_RegExp_prototype_toString, re)), "/a+/gi");

    const RValue& copy = Call(F_JS_RegExp, nullptr, {JSObj(re)});
    EXPECT_EQ(TextOf(Call(F_JS_RegExp_prototype_toString, copy.pObj)), "/a+/gi");
    EXPECT_EQ(TextOf(Call(F_JS_RegExp_prototype_toString, Call(F_JS_RegExp, nullptr).pObj)), "//");

    Call(F_JS_RegExp, nullptr, {JSStr("a"), JSStr("gg")});
    ExpectThrown(JS_ERROR_SYNTAX, "malformed flags in RegExp");
    Call(F_JS_RegExp, nullptr, {JSStr("(")});
    ExpectThrown(JS_ERROR_SYNTAX, "missing )");
    Call(F_JS_RegExp, nullptr, {JSObj(re), JSStr("i")});
    ExpectThrown(JS_ERROR_TYPE, "flags is not undefined at RegExp construction");
    Call(F_JS_RegExp_prototype_exec, JS_NewPlainObject(), {JSStr("a")});
    ExpectThrown(JS_ERROR_TYPE, "NoMessage");
}

TEST_F(RegExpObjects, ExecBuildsTheMatchArrayAndMovesLastIndex)
{
    TKObjectBase* re = NewRegExp("a", "g");
    const RValue& first = Call(F_JS_RegExp_prototype_exec, re, {JSStr("bab")});
    EXPECT_EQ(Elements(first), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Get(first.pObj, "index").val, 1);
    EXPECT_EQ(TextOf(Get(first.pObj, "input")), "bab");
    EXPECT_EQ(Get(re, "lastIndex").val, 2);
    EXPECT_EQ(Call(F_JS_RegExp_prototype_exec, re, {JSStr("bab")}).Kind(), KIND_NULL);
    EXPECT_EQ(Get(re, "lastIndex").val, 0);

    const RValue& groups = Call(F_JS_RegExp_prototype_exec, NewRegExp("(a)(b)?"), {JSStr("a")});
    EXPECT_EQ(Elements(groups), (std::vector<std::string>{"a", "a", "undefined"}));
    const RValue& either = Call(F_JS_RegExp_prototype_exec, NewRegExp("(a)|(b)"), {JSStr("b")});
    EXPECT_EQ(Elements(either), (std::vector<std::string>{"b", "", "b"})); // this runtime's empty text (ES5: undefined)

    TKObjectBase* once = NewRegExp("a");
    Call(F_JS_RegExp_prototype_exec, once, {JSStr("ba")});
    EXPECT_EQ(Get(once, "lastIndex").val, 2); // moved even without the global flag
}

TEST_F(RegExpObjects, TestLeavesLastIndexAlone)
{
    TKObjectBase* re = NewRegExp("b", "g");
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, re, {JSStr("abc")}).val, 1);
    EXPECT_EQ(Get(re, "lastIndex").val, 0);
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, NewRegExp("x"), {JSStr("abc")}).val, 0);
}

TEST_F(RegExpObjects, MatchAndSearch)
{
    const RValue& empties = StringCall(F_JS_String_prototype_match, "ab", {JSObj(NewRegExp("x*", "g"))});
    EXPECT_EQ(Elements(empties), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(StringCall(F_JS_String_prototype_match, "ab", {JSObj(NewRegExp("x", "g"))}).Kind(), KIND_NULL);
    const RValue& single = StringCall(F_JS_String_prototype_match, "a1b2", {JSStr("\\d")}); // a text becomes a RegExp
    EXPECT_EQ(Elements(single), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Get(single.pObj, "index").val, 1);
    EXPECT_EQ(StringCall(F_JS_String_prototype_search, "abcb", {JSObj(NewRegExp("c"))}).val, 2);
    EXPECT_EQ(StringCall(F_JS_String_prototype_search, "abc", {JSStr("x")}).val, -1);
}

// A text that is no pattern throws the constructor's SyntaxError (here with no handler, so nothing stays pending), and
// match and search then run no pattern: match leaves its result undefined, search answers -1, and nothing reports a
// missing pattern.
TEST_F(RegExpObjects, MatchAndSearchWithABadPatternThrow)
{
    CDebugConsoleCapture console;
    EXPECT_EQ(StringCall(F_JS_String_prototype_match, "a(b", {JSStr("(")}).Kind(), KIND_UNDEFINED);
    ExpectThrown(JS_ERROR_SYNTAX, "missing )");
    EXPECT_EQ(StringCall(F_JS_String_prototype_search, "a(b", {JSStr("(")}).val, -1);
    ExpectThrown(JS_ERROR_SYNTAX, "missing )");
    EXPECT_EQ(console.m_Text, "");
}

TEST_F(RegExpObjects, Replace)
{
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "abc", {JSStr("b"), JSStr("[$&]")})), "a[b]c");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "abc", {JSObj(NewRegExp("(b)")), JSStr("$1$1")})),
              "abbc");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "aaa", {JSObj(NewRegExp("a", "g")), JSStr("b")})),
              "bbb");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "abc", {JSStr("x"), JSStr("y")})), "abc");

    RValue wrap;
    JS_SetObjectValue(&wrap, JS_NewBuiltinFunction(WrapMatch, 1));
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "abab", {JSObj(NewRegExp("b", "g")), wrap})),
              "a<b>a<b>");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "abab", {JSStr("b"), wrap})), "a<b>ab");
    RValue half;
    JS_SetObjectValue(&half, JS_NewBuiltinFunction(HalfPastStart, 1));
    // A RegExp replacer's number is written in the runner's value text (two decimals); a text search's by ToString.
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "ab", {JSObj(NewRegExp("b")), half})), "a1.50");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_replace, "ab", {JSStr("b"), half})), "a1.5");
    RValue_Release(&wrap);
    RValue_Release(&half);
}

TEST_F(RegExpObjects, Split)
{
    auto split = [&](const char* text, std::initializer_list<RValue> args)
    { return Elements(StringCall(F_JS_String_prototype_split, text, args)); };
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(split("a,b,,c", {JSStr(",")}), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(split("abc", {JSStr("")}), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(split("", {JSStr(",")}), (Pieces{""}));
    EXPECT_EQ(split("", {JSStr("")}), (Pieces{}));
    EXPECT_EQ(split("a,b", {}), (Pieces{"a,b"}));
    EXPECT_EQ(split("a,b,c", {JSStr(","), JSNum(2)}), (Pieces{"a", "b"}));
    EXPECT_EQ(split("a,b,c", {JSStr(","), JSNum(0)}), (Pieces{}));
    EXPECT_EQ(split("a1b2c", {JSObj(NewRegExp("(\\d)"))}), (Pieces{"a", "1", "b", "2", "c"}));
    EXPECT_EQ(split("", {JSObj(NewRegExp("x"))}), (Pieces{""}));
    EXPECT_EQ(split("", {JSObj(NewRegExp("x*"))}), (Pieces{}));
    EXPECT_EQ(split("", {JSObj(NewRegExp("."))}), (Pieces{""})); // a pattern of any one character finds none
}

TEST_F(RegExpObjects, TheBareProtoypeHasNoPatternAndReportsIt)
{
    CDebugConsoleCapture console;
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, g_JSPrototypes.regexp, {JSStr("a")}).val, 0);
    EXPECT_EQ(console.m_Text, "PCRE_ERROR_NULL error\n");
}

// A pattern or flags argument that does not convert to a text raises the TypeError naming it.
TEST_F(RegExpObjects, APatternOrFlagsThatDoNotConvertThrow)
{
    const RValue& noPattern = Call(F_JS_RegExp, nullptr, {JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "Could not convert pattern argument to a string in new RegExp");
    // The object made has no pattern: it matches nothing.
    CDebugConsoleCapture console;
    ASSERT_EQ(noPattern.Kind(), KIND_OBJECT);
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, noPattern.pObj, {JSStr("a")}).val, 0);
    const RValue& noFlags =
        Call(F_JS_RegExp, nullptr, {JSStr("a"), JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))});
    ExpectThrown(JS_ERROR_TYPE, "Could not convert flags argument to a string in new RegExp");
    ASSERT_EQ(noFlags.Kind(), KIND_OBJECT);
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, noFlags.pObj, {JSStr("a")}).val, 0);
}

// A replacement value of a foreign kind is reported, then used by its text.
TEST_F(RegExpObjects, AReplacementOfAForeignKindIsReported)
{
    ErrorCapture errors;
    const bool suppressed = g_bErrorsSuppressed;
    g_bErrorsSuppressed = false;
    RValue pointer = JSKind(KIND_PTR);
    pointer.ptr = nullptr;
    const RValue& replaced = StringCall(F_JS_String_prototype_replace, "abc", {JSObj(NewRegExp("b")), pointer});
    g_bErrorsSuppressed = suppressed;
    EXPECT_TRUE(errors.Contains("unhandled type for JS_IsCallable 3")) << errors.Text();
    EXPECT_EQ(replaced.Kind(), KIND_STRING);
    errors.Clear();
    const RValue& plain = StringCall(F_JS_String_prototype_replace, "abc", {JSObj(NewRegExp("b")), JSNum(7)});
    EXPECT_EQ(TextOf(plain), "a7c");
    EXPECT_FALSE(errors.Contains("unhandled type")) << errors.Text();
}

// new RegExp of a RegExp with flags is refused: the object made is never given the pattern.
TEST_F(RegExpObjects, ARegExpWithFlagsIsRefusedAndTheObjectMatchesNothing)
{
    TKObjectBase* re = NewRegExp("a");
    const RValue& refused = Call(F_JS_RegExp, nullptr, {JSObj(re), JSStr("g")});
    ExpectThrown(JS_ERROR_TYPE, "flags is not undefined at RegExp construction");
    ASSERT_EQ(refused.Kind(), KIND_OBJECT);
    CDebugConsoleCapture console;
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, refused.pObj, {JSStr("a")}).val, 0);
    const RValue& copied = Call(F_JS_RegExp, nullptr, {JSObj(re)});
    EXPECT_EQ(Call(F_JS_RegExp_prototype_test, copied.pObj, {JSStr("a")}).val, 1);
}
