// String objects and the String methods reached through their built-in functions.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_TextBuiltins.h"
#include "Files/Javascript/JS_UTF16String.h"
#include "Files/Support/Bucket.h"

#include <functional>

using StringObjects = JSBuiltinsTest;

TEST_F(StringObjects, ConstructedStringHasLengthIndexMembersAndItsUTF16Copy)
{
    const RValue& made = Call(F_JS_String_construct, nullptr, {JSStr("ab")});
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    TKObjectBase* s = made.pObj;
    EXPECT_STREQ(s->m_pClassName, "String");
    EXPECT_EQ(s->m_pPrototype, g_JSPrototypes.string);
    EXPECT_EQ(Get(s, "length").val, 2);
    EXPECT_EQ(TextOf(Get(s, "1")), "b");
    EXPECT_EQ(Get(s, "2").Kind(), KIND_UNDEFINED);
    for (const char* notIndex : {"01", "-1", "1.5"})
        EXPECT_EQ(Get(s, notIndex).Kind(), KIND_UNSET) << notIndex;
    RValue* units = s->FindVar("[[PrimitiveValue_UTF16]]");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->Kind(), KIND_PTR);
    EXPECT_EQ(units->flags, RVALUE_FLAG_OWNS_POINTER);
    EXPECT_EQ(static_cast<C_UTF16String*>(static_cast<CValuePointee*>(units->ptr))->unitCount, 2);
    // A script that reads the internal member gets a value that does not own the copy (the sanitizer sees any
    // second delete when the object is freed).
    RValue read;
    JS_GetPropertyValue(s, &read, "[[PrimitiveValue_UTF16]]");
    EXPECT_EQ(read.flags & RVALUE_FLAG_OWNS_POINTER, 0u);
    RValue_Release(&read);
    EXPECT_EQ(static_cast<C_UTF16String*>(static_cast<CValuePointee*>(units->ptr))->UnitAt(1), 'b');
    TKObjectBase::Free(s);
}

// The own names of an object in enumeration order, every member or the enumerable ones.
std::vector<std::string> OwnNames(TKObjectBase* object, bool enumerableOnly)
{
    std::vector<std::string> names;
    JS_ForEachOwnProperty(object, enumerableOnly, [&](const RValue& name) { names.push_back(JS_StringText(&name)); });
    return names;
}

// The index members are made when the members are first walked or changed; whatever was read, stored or deleted
// before, the object then holds what it would have held with them made at construction.
TEST_F(StringObjects, IndexMembersComeBeforeLaterMembersWheneverTheyAreMade)
{
    TKObjectBase* read = StringObject("abc");
    EXPECT_EQ(TextOf(Get(read, "2")), "c"); // kept in its index member by the get hook
    RValue one = JSNum(1);
    JS_SetMember(read, "x", &one, JS_ATTR_ALL);
    EXPECT_EQ(OwnNames(read, true), (std::vector<std::string>{"0", "1", "2", "x"}));
    EXPECT_EQ(OwnNames(read, false), (std::vector<std::string>{"0", "1", "2", "length", "x"}));
    EXPECT_EQ(read->FindVar("0")->flags, JS_ATTR_ALL);
    EXPECT_EQ(read->FindVar("2")->flags, JS_ENUMERABLE);
    EXPECT_EQ(TextOf(Get(read, "0")), "a");

    TKObjectBase* deleted = StringObject("ab");
    EXPECT_TRUE(JS_DeleteProperty(deleted, "0", false));
    EXPECT_EQ(OwnNames(deleted, true), (std::vector<std::string>{"1"}));
    EXPECT_EQ(TextOf(Get(deleted, "0")), "a"); // the get hook still answers the index

    // Made non-extensible, the object keeps its index members and takes no new one.
    TKObjectBase* closed = StringObject("ab");
    Call(F_JS_Object_preventExtensions, nullptr, {JSObj(closed)});
    RValue z = JSStr("z");
    EXPECT_EQ(JS_DefineOwnProperty(closed, "9", &z, false), 0);
    EXPECT_EQ(OwnNames(closed, true), (std::vector<std::string>{"0", "1"}));
    RValue_Release(&z);
}

TEST_F(StringObjects, ACharacterAboveTheBasicPlaneCountsTwoUnits)
{
    TKObjectBase* s = StringObject("\xF0\x9F\x98\x80");
    EXPECT_EQ(Get(s, "length").val, 2);
    EXPECT_EQ(TextOf(Get(s, "0")), "\xED\xA0\xBD"); // the high surrogate alone
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_slice, "\xF0\x9F\x98\x80", {JSNum(0), JSNum(2)})),
              "\xF0\x9F\x98\x80");
}

TEST_F(StringObjects, CalledAndConstructedWithoutText)
{
    EXPECT_EQ(TextOf(Call(F_JS_String, nullptr)), "");
    EXPECT_EQ(TextOf(Call(F_JS_String, nullptr, {JSKind(KIND_UNDEFINED)})), "undefined");
    EXPECT_EQ(TextOf(Call(F_JS_String, nullptr, {JSNum(1.5)})), "1.5");
    const RValue& empty = Call(F_JS_String_construct, nullptr);
    EXPECT_EQ(Get(empty.pObj, "length").val, 0);
}

TEST_F(StringObjects, ToStringNeedsAStringObject)
{
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_toString, "abc")), "abc");
    Call(F_JS_String_prototype_toString, JS_NewPlainObject());
    ExpectThrown(JS_ERROR_TYPE, "NoMessage");
}

TEST_F(StringObjects, MethodsWorkOnThisText)
{
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_charAt, "abc", {JSNum(5)})), "");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_charAt, "abc", {})), "a");
    EXPECT_EQ(StringCall(F_JS_String_prototype_charCodeAt, "\xF0\x9F\x98\x80", {JSNum(1)}).val, 0xDE00);
    EXPECT_EQ(StringCall(F_JS_String_prototype_indexOf, "abcbc", {JSStr("bc"), JSNum(2)}).val, 3);
    EXPECT_EQ(StringCall(F_JS_String_prototype_indexOf, "abc", {JSStr(""), JSNum(10)}).val, 3);
    EXPECT_EQ(StringCall(F_JS_String_prototype_lastIndexOf, "abcb", {JSStr("b"), JSNum(2)}).val, 1);
    EXPECT_EQ(StringCall(F_JS_String_prototype_lastIndexOf, "abcb", {JSStr("b")}).val, 3);
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_slice, "hello", {JSNum(-2)})), "lo");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_slice, "hello", {JSNum(1), JSKind(KIND_UNDEFINED)})), "ello");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_substring, "hello", {JSNum(3), JSNum(1)})), "el");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_toLowerCase, "\xC3\x80"
                                                                   "B")),
              "\xC3\xA0"
              "b");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_toUpperCase, "stra\xC3\x9F"
                                                                   "e")),
              "STRA\xC3\x9F"
              "E");
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_trim, "\v a \n")), "\v a");
    EXPECT_EQ(StringCall(F_JS_String_prototype_localeCompare, "a", {JSStr("c")}).val, -2);
    EXPECT_EQ(TextOf(StringCall(F_JS_String_prototype_concat, "a", {JSNum(1), JSStr("b"), JSKind(KIND_UNDEFINED)})),
              "a1bundefined");
    EXPECT_EQ(TextOf(Call(F_JS_String_fromCharCode, nullptr, {JSNum(72), JSNum(105)})), "Hi");
    EXPECT_EQ(TextOf(Call(F_JS_String_fromCharCode, nullptr, {JSNum(0xD83D), JSNum(0xDE00)})), "\xF0\x9F\x98\x80");
}

TEST_F(StringObjects, AnUnconvertibleArgumentRaisesTypeError)
{
    // An object whose toString and valueOf give no primitive cannot become a text.
    TKObjectBase* opaque = JS_NewObjectWithPrototype(nullptr, "Object");
    StringCall(F_JS_String_prototype_indexOf, "abc", {JSObj(opaque)});
    ExpectThrown(JS_ERROR_TYPE, "NoMessage");
    Call(F_JS_String_construct, nullptr, {JSObj(opaque)});
    ExpectThrown(JS_ERROR_TYPE, "Could not convert argument to a string in new String");
}

TEST_F(StringObjects, RealmSetUpGivesThePrototypeItsMethods)
{
    TKObjectBase* prototype = g_JSPrototypes.string;
    EXPECT_STREQ(prototype->m_pClassName, "[[String]]");
    EXPECT_EQ(prototype->m_pPrototype, g_JSPrototypes.object);
    const struct
    {
        const char* name;
        double length;
    } kMethods[] = {{"charAt", 1}, {"replace", 2}, {"split", 2}, {"trim", 0}, {"toLocaleUpperCase", 0}};
    for (const auto& method : kMethods)
    {
        RValue* cell = prototype->FindVar(method.name);
        ASSERT_NE(cell, nullptr) << method.name;
        EXPECT_EQ(cell->flags, JS_ATTR_METHOD);
        EXPECT_EQ(Get(cell->pObj, "length").val, method.length) << method.name;
    }
    RValue* constructor = JS_GlobalObject()->FindVar("String");
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(Get(constructor->pObj, "length").val, 1);
    EXPECT_EQ(Get(prototype, "constructor").pObj, constructor->pObj);
    StringCall(F_JS_Unimplemented, "a");
    ExpectThrown(JS_ERROR_REFERENCE, "unimplemented function");
}

TEST_F(StringObjects, APrimitiveReachesTheMethodsThroughToObject)
{
    // "abc".charAt(1) and "a-b".split("-") as the runtime runs them: ToObject, [[Get]] along the chain, a call.
    RValue text = JSStr("abc");
    RValue wrapper;
    ASSERT_EQ(F_JS_ToObject(&wrapper, &text), JS_OK);
    RValue_Release(&text);
    ASSERT_EQ(wrapper.Kind(), KIND_OBJECT);
    EXPECT_EQ(wrapper.pObj->m_pPrototype, g_JSPrototypes.string);
    EXPECT_EQ(Get(wrapper.pObj, "length").val, 3);
    const RValue& charAt = Get(wrapper.pObj, "charAt");
    RValue one = JSNum(1);
    RValue called;
    ASSERT_EQ(JS_CallFunction(wrapper.pObj, &called, charAt.pObj, 1, &one), JS_OK);
    EXPECT_EQ(TextOf(called), "b");
    RValue_Release(&called);
    // ToString of the wrapper goes through String.prototype.toString.
    EXPECT_EQ(JSText(wrapper), "abc");
}

namespace
{
// Every name a for-in loop over value yields, through the built-ins compiled code calls, the body run on each name.
std::vector<std::string> ForInNames(const RValue& value, const std::function<void(const std::string&)>& body = {})
{
    std::vector<std::string> names;
    RValue args[1] = {value};
    RValue iterator;
    iterator.kind = KIND_UNDEFINED;
    F_JS_ForInIterator(iterator, nullptr, nullptr, 1, args);
    RValue_Release(&args[0]);
    while (iterator.Kind() == KIND_ITERATOR && names.size() < 100)
    {
        RValue name;
        name.kind = KIND_UNDEFINED;
        F_JS_ForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
        if (name.Kind() != KIND_STRING) break;
        names.push_back(JS_StringText(&name));
        RValue_Release(&name);
        if (body) body(names.back());
    }
    RValue none;
    F_JS_ForInIteratorDelete(none, nullptr, nullptr, 1, &iterator);
    return names;
}
} // namespace

// A for-in loop over a String object yields its indices, one per UTF-16 unit, then the members added to it, whatever
// was read, added or deleted before the index members were made; each name then reads its character or value, and
// freeing the object gives back every member cell it took.
TEST_F(StringObjects, ForInYieldsTheIndicesThenTheAddedMembers)
{
    RValue one = JSNum(1);
    const auto read = [&](TKObjectBase* s, const char* name) { (void)Get(s, name); };
    const auto add = [&](TKObjectBase* s, const char* name) { JS_SetMember(s, name, &one, JS_ATTR_ALL); };
    const struct
    {
        const char* what;
        const char* text;
        std::function<void(TKObjectBase*)> before;
        std::function<void(TKObjectBase*, const std::string&)> body;
        std::vector<std::string> names;
        std::vector<std::string> shown; // [[Get]] of each name after the loop, as text
        std::vector<std::string> after; // a second loop
    } cases[] = {
        {"nothing read", "abc", {}, {}, {"0", "1", "2"}, {"a", "b", "c"}, {"0", "1", "2"}},
        {"the last index read",
         "abc",
         [&](TKObjectBase* s) { read(s, "2"); },
         {},
         {"0", "1", "2"},
         {"a", "b", "c"},
         {"0", "1", "2"}},
        {"two indices read, then a member added",
         "abc",
         [&](TKObjectBase* s)
         {
             read(s, "2");
             read(s, "0");
             add(s, "x");
         },
         {},
         {"0", "1", "2", "x"},
         {"a", "b", "c", "1"},
         {"0", "1", "2", "x"}},
        {"a member added, then an index read",
         "ab",
         [&](TKObjectBase* s)
         {
             add(s, "x");
             read(s, "1");
         },
         {},
         {"0", "1", "x"},
         {"a", "b", "1"},
         {"0", "1", "x"}},
        {"members added by the loop",
         "abc",
         {},
         [&](TKObjectBase* s, const std::string& n) { add(s, (n + "y").c_str()); },
         {"0", "1", "2"},
         {"a", "b", "c"},
         {"0", "1", "2", "0y", "1y", "2y"}},
        {"a later member deleted by the loop",
         "ab",
         [&](TKObjectBase* s) { add(s, "x"); },
         [&](TKObjectBase* s, const std::string& n)
         {
             if (n == "0")
             {
                 EXPECT_TRUE(JS_DeleteProperty(s, "x", false));
             }
         },
         {"0", "1"},
         {"a", "b"},
         {"0", "1"}},
        {"an index deleted before",
         "ab",
         [&](TKObjectBase* s) { EXPECT_TRUE(JS_DeleteProperty(s, "0", false)); },
         {},
         {"1"},
         {"b"},
         {"1"}},
        {"a character of two units",
         "\xF0\x9F\x98\x80!",
         {},
         {},
         {"0", "1", "2"},
         {"\xED\xA0\xBD", "\xED\xB8\x80", "!"},
         {"0", "1", "2"}},
        {"an empty text", "", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int cellsBefore = g_VariableCellPool.m_Used;
        TKObjectBase* s = StringObject(c.text);
        if (c.before) c.before(s);
        const auto body = [&](const std::string& name)
        {
            if (c.body) c.body(s, name);
        };
        EXPECT_EQ(ForInNames(JSObj(s), body), c.names);
        std::vector<std::string> shown;
        for (const std::string& name : c.names)
            shown.push_back(JSText(Get(s, name.c_str())));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ForInNames(JSObj(s)), c.after);
        EXPECT_EQ(Get(s, "length").val, C_UTF16String(c.text).unitCount);
        TKObjectBase::Free(s);
        EXPECT_EQ(g_VariableCellPool.m_Used, cellsBefore);
    }
    // A primitive text is walked through the String object ToObject makes of it.
    EXPECT_EQ(ForInNames(JSStr("hé")), (std::vector<std::string>{"0", "1"}));
}

// Without a this the methods work on the text "undefined".
TEST_F(StringObjects, WithoutAThisTheTextIsUndefined)
{
    EXPECT_EQ(TextOf(Call(F_JS_String_prototype_charAt, nullptr, {JSNum(0)})), "u");
    EXPECT_EQ(Call(F_JS_String_prototype_indexOf, nullptr, {JSStr("fin")}).val, 4);
    EXPECT_FALSE(JS_ExceptionThrown);
}
