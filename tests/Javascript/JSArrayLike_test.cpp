// The generic Array.prototype methods on array-like plain objects (members named by index and a "length"), holes
// included, and the store methods' callbacks: what each call is given, when the family stops and what is left behind.
#include "Javascript/JSFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_PropertyAccess.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A plain object with each value under its index (an unset value is a hole) and "length" the count of values. The
// values are counted copies already: the object keeps its own references and these are released.
TKObjectBase* LikeOf(std::initializer_list<RValue> list)
{
    std::vector<RValue> values(list.size());
    if (list.size() > 0) std::memcpy(static_cast<void*>(values.data()), list.begin(), list.size() * sizeof(RValue));
    TKObjectBase* object = JS_NewPlainObject();
    for (size_t i = 0; i < values.size(); i++)
    {
        if (values[i].Kind() != KIND_UNSET) JS_PutProperty(object, &values[i], std::to_string(i).c_str(), true);
        RValue_Release(&values[i]);
    }
    RValue length = JSNum(static_cast<double>(values.size()));
    JS_PutProperty(object, &length, "length", true);
    return object;
}

// Texts under their index; a null is a hole.
TKObjectBase* Like(std::initializer_list<const char*> cells)
{
    TKObjectBase* object = JS_NewPlainObject();
    uint32_t i = 0;
    for (const char* cell : cells)
    {
        if (cell != nullptr)
        {
            RValue text = JSStr(cell);
            JS_PutProperty(object, &text, std::to_string(i).c_str(), true);
            RValue_Release(&text);
        }
        ++i;
    }
    RValue length = JSNum(i);
    JS_PutProperty(object, &length, "length", true);
    return object;
}

// An Array of numbers (NaN stands for undefined).
TKObjectBase* Numbers(std::vector<double> values)
{
    std::vector<RValue> args;
    for (double v : values)
        args.push_back(std::isnan(v) ? JSKind(KIND_UNDEFINED) : JSNum(v));
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_NewArray(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result.pObj;
}

// The own members below the length ("_" for an absent one), "!i" for each member found at length .. length + 2, then
// "|" and the length ("none" when there is none): "a,_,c|3".
std::string Cells(TKObjectBase* object)
{
    RValue length;
    JS_GetPropertyValue(object, &length, "length");
    const bool hasLength = length.Kind() != KIND_UNSET;
    const double count = hasLength ? JS_NumberOfNumeric(&length) : 0;
    RValue_Release(&length);
    std::string text;
    for (uint32_t i = 0; i < static_cast<uint32_t>(count) + 3; i++)
    {
        RValue cell;
        JS_GetOwnProperty(object, &cell, std::to_string(i).c_str());
        const bool present = cell.Kind() != KIND_UNSET;
        if (i < count)
            text += (i > 0 ? "," : "") + (present ? JSText(cell) : std::string("_"));
        else if (present)
            text += "!" + std::to_string(i);
    }
    char number[32];
    std::snprintf(number, sizeof number, "%g", count);
    return text + "|" + (hasLength ? number : "none");
}

// The error raised since the last look ("" for none); the exception state is cleared.
std::string Thrown()
{
    JS_ExceptionPending = false; // the conversion of the error must not see the unwinding
    std::string text = JS_ExceptionThrown ? JSText(JS_ThrownValue) : "";
    JS_ClearExceptionState();
    return text;
}

// Raises a TypeError as a script throw does while a try handler waits: the runtime is unwinding when the routine
// returns, so the method that called it must stop.
void ThrowUnwinding(const char* message)
{
    JS_ThrowTypeError(message);
    JS_ExceptionPending = true;
}

// What the callbacks saw: "element@index" for each call, the this and the third argument of the last call.
std::vector<std::string> g_Calls;
TKObjectBase* g_LastThis = nullptr;
TKObjectBase* g_LastStore = nullptr;
int g_LastArgc = 0;

void Record(CInstance* self, int argc, RValue* args)
{
    g_Calls.push_back(JSText(args[0]) + "@" + JSText(args[1]));
    g_LastThis = reinterpret_cast<TKObjectBase*>(self);
    g_LastStore = argc > 2 && args[2].Kind() == KIND_OBJECT ? args[2].pObj : nullptr;
    g_LastArgc = argc;
}

// Answers the element itself (its truth decides every, some and filter).
TK_BUILTIN(Itself)
{
    Record(self, argc, args);
    result = args[0];
}

// Answers the element's text with a "!" after it.
TK_BUILTIN(Marked)
{
    Record(self, argc, args);
    RValue_SetString(&result, (JSText(args[0]) + "!").c_str());
}

// Throws on the element "x", else answers true.
TK_BUILTIN(ThrowsOnX)
{
    Record(self, argc, args);
    if (JSText(args[0]) == "x")
    {
        ThrowUnwinding("x seen");
        return;
    }
    result = JSBool(true);
}

// (accumulator, element, index, store): the accumulator's text, then the element's and its index.
TK_BUILTIN(Append)
{
    g_Calls.push_back(JSText(args[1]) + "@" + JSText(args[2]));
    g_LastStore = argc > 3 && args[3].Kind() == KIND_OBJECT ? args[3].pObj : nullptr;
    g_LastThis = reinterpret_cast<TKObjectBase*>(self);
    RValue_SetString(&result, (JSText(args[0]) + JSText(args[1])).c_str());
}

TK_BUILTIN(AppendThrowsOnX)
{
    if (JSText(args[1]) == "x")
    {
        ThrowUnwinding("x reduced");
        return;
    }
    RValue_SetString(&result, (JSText(args[0]) + JSText(args[1])).c_str());
}

TK_BUILTIN(LocaleText)
{
    RValue_SetString(&result, "L");
}
TK_BUILTIN(NumberLocaleText)
{
    RValue_SetString(&result, "N");
}
TK_BUILTIN(LocaleThrows)
{
    ThrowUnwinding("no locale");
}

// Comparisons for sort: the second minus the first as a string, one that throws, and one that answers NaN.
TK_BUILTIN(DescendingAsText)
{
    RValue_SetString(&result, std::to_string(args[1].val - args[0].val).c_str());
}
TK_BUILTIN(CompareThrows)
{
    ThrowUnwinding("no order");
}
int g_NaNCalls = 0;
TK_BUILTIN(CompareNaN)
{
    ++g_NaNCalls;
    result = JSNum(NAN);
}

RValue Function(JSBuiltin routine)
{
    return JSObj(JS_NewBuiltinFunction(routine, 1));
}
} // namespace

class JSArrayLike : public JSRuntimeTest
{
protected:
    void SetUp() override
    {
        JSRuntimeTest::SetUp();
        g_Calls.clear();
        g_LastThis = nullptr;
        g_LastStore = nullptr;
        g_LastArgc = 0;
    }
};

TEST_F(JSArrayLike, JoinReadsLengthAndMembers)
{
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, Like({"a", "b", "c"})), "a,b,c");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, Like({"a", nullptr, "c"}), {JSStr("-")}), "a--c");
    // Undefined and null members add no text but keep their separators; the separator is converted to text.
    TKObjectBase* mixed = LikeOf({JSKind(KIND_NULL), JSNum(1.5), JSKind(KIND_UNDEFINED), JSBool(true)});
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, mixed, {JSNum(0)}), "01.500true");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, JS_NewPlainObject()), ""); // no length: nothing
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, nullptr), "");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_join, Like({"only"}), {JSStr("-")}), "only");
    // A separator or an element without a text raises, and no text is made.
    RValue answer = JSCall(F_JS_Array_prototype_join, Like({"a"}), {JSObj(JS_NewPlainObject())});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Array.join : toString on seperator caused exception");
    answer = JSCall(F_JS_Array_prototype_join, LikeOf({JSStr("a"), JSObj(JS_NewPlainObject())}));
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Array.join : toString on element caused exception");
}

TEST_F(JSArrayLike, ToStringCallsTheObjectsJoin)
{
    TKObjectBase* like = Like({"a", "b"});
    JS_SetMemberObject(like, "join", JS_NewBuiltinFunction(F_JS_Array_prototype_join, 0), JS_ATTR_METHOD);
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toString, like), "a,b");
    // A join that is no function falls back to the object's class text.
    TKObjectBase* other = Like({"a"});
    JS_SetMemberReal(other, "join", 1, JS_ATTR_METHOD);
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toString, other), "[object Object]");
}

TEST_F(JSArrayLike, ToLocaleStringCallsEachElementsMethod)
{
    Method(g_JSPrototypes.number, "toLocaleString", NumberLocaleText);
    TKObjectBase* localised = JS_NewPlainObject();
    Method(localised, "toLocaleString", LocaleText);
    TKObjectBase* plain = JS_NewPlainObject(); // no method: adds nothing
    TKObjectBase* like = LikeOf({JSNum(1), JSKind(KIND_UNDEFINED), JSObj(localised), JSKind(KIND_NULL), JSObj(plain),
                                 JSKind(KIND_UNSET), JSNum(2)});
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toLocaleString, like), "N,,L,,,,N");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toLocaleString, Like({})), "");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toLocaleString, nullptr), "");
    // A method that throws ends the call with its exception and no text.
    TKObjectBase* throwing = JS_NewPlainObject();
    Method(throwing, "toLocaleString", LocaleThrows);
    RValue answer = JSCall(F_JS_Array_prototype_toLocaleString, LikeOf({JSNum(1), JSObj(throwing)}));
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: no locale");
}

TEST_F(JSArrayLike, PopAndPush)
{
    TKObjectBase* like = Like({"a", "b", "c"});
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_pop, like), "c");
    EXPECT_EQ(Cells(like), "a,b|2");
    // The last member missing: undefined, and the length still drops.
    TKObjectBase* holed = Like({"a", nullptr});
    EXPECT_EQ(JSCall(F_JS_Array_prototype_pop, holed).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Cells(holed), "a|1");
    TKObjectBase* empty = JS_NewPlainObject();
    EXPECT_EQ(JSCall(F_JS_Array_prototype_pop, empty).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Cells(empty), "|none"); // nothing else happens
    EXPECT_EQ(JSCall(F_JS_Array_prototype_pop, nullptr).Kind(), KIND_UNDEFINED);

    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, like, {JSStr("x")}).val, 3);
    EXPECT_EQ(Cells(like), "a,b,x|3");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, like, {JSStr("y"), JSStr("z")}).val, 5);
    EXPECT_EQ(Cells(like), "a,b,x,y,z|5");
    // No argument puts the length it read (0 for an object without one).
    TKObjectBase* bare = JS_NewPlainObject();
    const RValue pushed = JSCall(F_JS_Array_prototype_push, bare);
    EXPECT_EQ(pushed.Kind(), KIND_REAL);
    EXPECT_EQ(pushed.val, 0);
    EXPECT_EQ(Cells(bare), "|0");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, nullptr, {JSNum(1)}).Kind(), KIND_UNDEFINED);
    // An Array with more than one argument takes the generic path and keeps its length right.
    TKObjectBase* array = Numbers({1});
    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, array, {JSNum(2), JSNum(3)}).val, 3);
    EXPECT_EQ(Cells(array), "1,2,3|3");
}

TEST_F(JSArrayLike, ReverseMovesPresentMembersAndHoles)
{
    const struct
    {
        std::initializer_list<const char*> cells;
        const char* reversed;
    } cases[] = {
        {{"a", "b", nullptr, "d", nullptr, "f"}, "f,_,d,_,b,a|6"}, // both, lower only, upper only
        {{"a", "b", "c"}, "c,b,a|3"},                              // the middle stays
        {{nullptr, "b", "c", nullptr, nullptr}, "_,_,c,b,_|5"},    // neither present: both stay absent
        {{"a"}, "a|1"},
        {{}, "|0"},
    };
    for (const auto& c : cases)
    {
        TKObjectBase* like = Like(c.cells);
        const RValue answer = JSCall(F_JS_Array_prototype_reverse, like);
        EXPECT_EQ(answer.Kind(), KIND_OBJECT);
        EXPECT_EQ(answer.pObj, like);
        EXPECT_EQ(Cells(like), c.reversed);
    }
    EXPECT_EQ(JSCall(F_JS_Array_prototype_reverse, nullptr).Kind(), KIND_UNDEFINED);
}

TEST_F(JSArrayLike, ShiftMovesMembersDown)
{
    TKObjectBase* like = Like({"a", nullptr, "c", "d"});
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_shift, like), "a");
    EXPECT_EQ(Cells(like), "_,c,d|3"); // the hole moved down with them, the last member is gone
    TKObjectBase* first = Like({nullptr, "b"});
    EXPECT_EQ(JSCall(F_JS_Array_prototype_shift, first).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Cells(first), "b|1");
    TKObjectBase* one = Like({"a"});
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_shift, one), "a");
    EXPECT_EQ(Cells(one), "|0");
    // No length: it is put to 0.
    TKObjectBase* bare = JS_NewPlainObject();
    EXPECT_EQ(JSCall(F_JS_Array_prototype_shift, bare).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Cells(bare), "|0");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_shift, nullptr).Kind(), KIND_UNDEFINED);
}

TEST_F(JSArrayLike, SliceCopiesARelativeRange)
{
    const struct
    {
        std::vector<double> bounds;
        const char* cells;
    } cases[] = {
        {{}, "a,undefined,c,d,e|5"},
        {{1}, "undefined,c,d,e|4"},
        {{-2}, "d,e|2"},
        {{-9}, "a,undefined,c,d,e|5"},
        {{1, 3}, "undefined,c|2"},
        {{2, -1}, "c,d|2"},
        {{0, 99}, "a,undefined,c,d,e|5"},
        {{3, 1}, "|0"},
        {{0, -9}, "|0"},
        {{5}, "|0"},
        {{1.9, 3.9}, "undefined,c|2"},
    };
    for (const auto& c : cases)
    {
        TKObjectBase* like = Like({"a", nullptr, "c", "d", "e"});
        std::vector<RValue> bounds;
        for (double b : c.bounds)
            bounds.push_back(JSNum(b));
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        F_JS_Array_prototype_slice(answer, reinterpret_cast<CInstance*>(like), nullptr, static_cast<int>(bounds.size()),
                                   bounds.data());
        ASSERT_EQ(answer.Kind(), KIND_OBJECT);
        EXPECT_TRUE(JS_IsArrayObject(answer.pObj));
        // A hole is skipped: the write of the next member fills the cells before it with undefined.
        std::string cells = Cells(answer.pObj);
        EXPECT_EQ(cells, c.cells) << c.bounds.size();
        EXPECT_EQ(Cells(like), "a,_,c,d,e|5"); // the source is untouched
    }
    EXPECT_EQ(JSCall(F_JS_Array_prototype_slice, nullptr).Kind(), KIND_UNDEFINED);
}

TEST_F(JSArrayLike, SpliceRemovesAndInserts)
{
    const struct
    {
        std::vector<const char*> args; // numbers as text for the first two, items after
        const char* removed;
        const char* left;
    } cases[] = {
        {{"1", "2"}, "b,c|2", "a,d,e|3"},
        {{"1", "1", "x", "y"}, "b|1", "a,x,y,c,d,e|6"},
        {{"1", "2", "x"}, "b,c|2", "a,x,d,e|4"},
        {{"-2", "1"}, "d|1", "a,b,c,e|4"},
        {{"3", "99"}, "d,e|2", "a,b,c|3"},
        {{"1", "-3", "x"}, "|0", "a,x,b,c,d,e|6"},
        {{"9", "1", "x"}, "|0", "a,b,c,d,e,x|6"},
        {{"0", "5"}, "a,b,c,d,e|5", "|0"},
        {{"2"}, "|0", "a,b,c,d,e|5"},
        {{}, "|0", "a,b,c,d,e|5"},
        {{"0", "0", "x", "y", "z"}, "|0", "x,y,z,a,b,c,d,e|8"},
        {{"4", "1", "x", "y"}, "e|1", "a,b,c,d,x,y|6"},
    };
    for (const auto& c : cases)
    {
        TKObjectBase* like = Like({"a", "b", "c", "d", "e"});
        std::vector<RValue> args;
        for (size_t i = 0; i < c.args.size(); i++)
            args.push_back(i < 2 ? JSNum(std::atof(c.args[i])) : JSStr(c.args[i]));
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        F_JS_Array_prototype_splice(answer, reinterpret_cast<CInstance*>(like), nullptr, static_cast<int>(args.size()),
                                    args.data());
        for (RValue& a : args)
            RValue_Release(&a);
        ASSERT_EQ(answer.Kind(), KIND_OBJECT);
        EXPECT_EQ(Cells(answer.pObj), c.removed) << c.args.size() << " " << c.left;
        EXPECT_EQ(Cells(like), c.left) << c.args.size() << " " << c.removed;
    }
    // Holes move as holes in both directions, and a removed hole is no member of the result.
    TKObjectBase* down = Like({"a", nullptr, "c", "d", nullptr, "f"});
    RValue removed = JSCall(F_JS_Array_prototype_splice, down, {JSNum(0), JSNum(1)});
    EXPECT_EQ(Cells(removed.pObj), "a|1");
    EXPECT_EQ(Cells(down), "_,c,d,_,f|5");
    TKObjectBase* up = Like({"a", nullptr, "c", nullptr});
    removed = JSCall(F_JS_Array_prototype_splice, up, {JSNum(0), JSNum(2), JSStr("x"), JSStr("y"), JSStr("z")});
    EXPECT_EQ(Cells(removed.pObj), "a|1");
    EXPECT_EQ(Cells(up), "x,y,z,c,_|5");
    TKObjectBase* grow = Like({"a", "b", nullptr, "d"});
    JSCall(F_JS_Array_prototype_splice, grow, {JSNum(1), JSNum(0), JSStr("x")});
    EXPECT_EQ(Cells(grow), "a,x,b,_,d|5");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_splice, nullptr).Kind(), KIND_UNDEFINED);
}

TEST_F(JSArrayLike, ConcatFlattensArraysOnly)
{
    RValue answer = JSCall(F_JS_Array_prototype_concat, Numbers({1, 2}),
                           {JSObj(Numbers({3})), JSStr("x"), JSObj(Numbers({})), JSObj(Numbers({4, 5}))});
    EXPECT_EQ(Cells(answer.pObj), "1,2,3,x,4,5|6");
    // An array-like is no Array: it is one item, its text.
    TKObjectBase* like = Like({"a"});
    JS_SetMemberObject(like, "toString", JS_NewBuiltinFunction(F_JS_Array_prototype_join, 0), JS_ATTR_METHOD);
    answer = JSCall(F_JS_Array_prototype_concat, Numbers({1}), {JSObj(like)});
    EXPECT_EQ(Cells(answer.pObj), "1,a|2");
    // A cell beyond the length of a grown store is no element.
    TKObjectBase* grown = Numbers({1, 2, 3});
    ASSERT_TRUE(JS_ArraySetLength(grown, 5)); // cells 3 and 4 unset
    answer = JSCall(F_JS_Array_prototype_concat, grown, {JSNum(9)});
    EXPECT_EQ(Cells(answer.pObj), "1,2,3,9|4");
    answer = JSCall(F_JS_Array_prototype_concat, Numbers({1}), {JSObj(JS_NewPlainObject())});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Array.concat : toString on element caused exception");
}

TEST_F(JSArrayLike, EveryAndSomeStopAtTheirAnswer)
{
    const struct
    {
        JSBuiltin routine;
        std::vector<double> values;
        bool answer;
        size_t calls;
    } cases[] = {
        {F_JS_Array_prototype_every, {1, 2, 0, 4}, false, 3},
        {F_JS_Array_prototype_every, {1, 2, 3}, true, 3},
        {F_JS_Array_prototype_every, {}, true, 0},
        {F_JS_Array_prototype_some, {0, 0, 3, 0}, true, 3},
        {F_JS_Array_prototype_some, {0, 0, 0}, false, 3},
        {F_JS_Array_prototype_some, {}, false, 0},
        {F_JS_Array_prototype_every, {1, NAN}, false, 2},
        {F_JS_Array_prototype_some, {NAN, 1}, true, 2},
    };
    for (const auto& c : cases)
    {
        g_Calls.clear();
        const RValue answer = JSCall(c.routine, Numbers(c.values), {Function(Itself)});
        EXPECT_EQ(answer.Kind(), KIND_BOOL);
        EXPECT_EQ(answer.val != 0, c.answer) << c.values.size();
        EXPECT_EQ(g_Calls.size(), c.calls) << c.values.size();
    }
    // A callback that throws leaves the starting answer with the exception.
    RValue list[3] = {JSStr("a"), JSStr("x"), JSStr("b")};
    RValue made;
    F_JS_NewArray(made, nullptr, nullptr, 3, list);
    for (RValue& v : list)
        RValue_Release(&v);
    g_Calls.clear();
    RValue answer = JSCall(F_JS_Array_prototype_every, made.pObj, {Function(ThrowsOnX)});
    EXPECT_EQ(answer.Kind(), KIND_BOOL);
    EXPECT_EQ(answer.val, 0);
    EXPECT_EQ(Thrown(), "TypeError: x seen");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a@0", "x@1"}));
    answer = JSCall(F_JS_Array_prototype_some, made.pObj, {Function(ThrowsOnX)});
    EXPECT_EQ(answer.Kind(), KIND_BOOL);
    EXPECT_EQ(answer.val, 1);
    g_Calls.clear();
    answer = JSCall(F_JS_Array_prototype_forEach, made.pObj, {Function(ThrowsOnX)});
    EXPECT_EQ(Thrown(), "TypeError: x seen");
    EXPECT_EQ(g_Calls.size(), 2u);
    answer = JSCall(F_JS_Array_prototype_map, made.pObj, {Function(ThrowsOnX)});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: x seen");
    answer = JSCall(F_JS_Array_prototype_filter, made.pObj, {Function(ThrowsOnX)});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: x seen");
}

TEST_F(JSArrayLike, CallbacksGetElementIndexStoreAndThis)
{
    TKObjectBase* array = Numbers({5, 6, 7});
    ASSERT_TRUE(JS_ArraySetLength(array, 5)); // cells 3 and 4 unset: skipped
    TKObjectBase* thisArg = JS_NewPlainObject();
    RValue answer = JSCall(F_JS_Array_prototype_forEach, array, {Function(Itself), JSObj(thisArg)});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"5@0", "6@1", "7@2"}));
    EXPECT_EQ(g_LastThis, thisArg);
    EXPECT_EQ(g_LastStore, JS_ElementStore(array));
    EXPECT_EQ(g_LastArgc, 3);
    // A this argument that is no object gives the callback none.
    JSCall(F_JS_Array_prototype_every, array, {Function(Itself), JSNum(1)});
    EXPECT_EQ(g_LastThis, nullptr);
    JSCall(F_JS_Array_prototype_some, array, {Function(Itself), JSObj(thisArg)});
    EXPECT_EQ(g_LastThis, thisArg);
    // map answers at the same index and keeps unset cells unset; filter appends the elements that pass.
    g_Calls.clear();
    answer = JSCall(F_JS_Array_prototype_map, array, {Function(Marked), JSObj(thisArg)});
    ASSERT_EQ(answer.Kind(), KIND_OBJECT);
    EXPECT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(g_LastThis, thisArg);
    TKObjectBase* mapped = JS_ElementStore(answer.pObj);
    ASSERT_GE(mapped->m_slotCount, 3u);
    EXPECT_EQ(JSText(mapped->m_slots[0]), "5!");
    EXPECT_EQ(JSText(mapped->m_slots[2]), "7!");
    for (uint32_t i = 3; i < mapped->m_slotCount; i++)
        EXPECT_EQ(mapped->m_slots[i].Kind(), KIND_UNSET) << i;
    TKObjectBase* mixed = Numbers({0, 3, 0, 4});
    answer = JSCall(F_JS_Array_prototype_filter, mixed, {Function(Itself), JSObj(thisArg)});
    EXPECT_EQ(Cells(answer.pObj), "3,4|2");
    EXPECT_EQ(g_LastThis, thisArg);
    EXPECT_EQ(Cells(JSCall(F_JS_Array_prototype_filter, Numbers({}), {Function(Itself)}).pObj), "|0");
}

TEST_F(JSArrayLike, ReductionsWalkInTheirDirection)
{
    RValue list[4] = {JSStr("a"), JSStr("b"), JSStr("c"), JSStr("d")};
    RValue made;
    F_JS_NewArray(made, nullptr, nullptr, 4, list);
    for (RValue& v : list)
        RValue_Release(&v);
    TKObjectBase* array = made.pObj;
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduce, array, {Function(Append)}), "abcd");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"b@1", "c@2", "d@3"}));
    EXPECT_EQ(g_LastStore, JS_ElementStore(array));
    EXPECT_EQ(g_LastThis, nullptr);
    g_Calls.clear();
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduce, array, {Function(Append), JSStr(">")}), ">abcd");
    EXPECT_EQ(g_Calls.front(), "a@0");
    g_Calls.clear();
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduceRight, array, {Function(Append)}), "dcba");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"c@2", "b@1", "a@0"}));
    g_Calls.clear();
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduceRight, array, {Function(Append), JSStr("<")}), "<dcba");
    EXPECT_EQ(g_Calls.front(), "d@3");
    // One element and no initial value: that element, no call.
    g_Calls.clear();
    EXPECT_EQ(JSText(JSCall(F_JS_Array_prototype_reduce, Numbers({7}), {Function(Append)})), "7");
    EXPECT_EQ(JSText(JSCall(F_JS_Array_prototype_reduceRight, Numbers({7}), {Function(Append)})), "7");
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(JSCall(F_JS_Array_prototype_reduceRight, Numbers({}), {Function(Append)}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduce, Numbers({}), {Function(Append), JSStr("i")}), "i");
    // Unset cells are skipped.
    TKObjectBase* grown = Numbers({1, 2});
    ASSERT_TRUE(JS_ArraySetLength(grown, 4));
    g_Calls.clear();
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_reduce, grown, {Function(Append), JSStr("")}), "12");
    EXPECT_EQ(g_Calls.size(), 2u);
    // A callback that throws stops the walk with the exception pending.
    list[0] = JSStr("a");
    list[1] = JSStr("x");
    list[2] = JSStr("b");
    F_JS_NewArray(made, nullptr, nullptr, 3, list);
    for (int i = 0; i < 3; i++)
        RValue_Release(&list[i]);
    RValue partial = JSCall(F_JS_Array_prototype_reduce, made.pObj, {Function(AppendThrowsOnX)});
    EXPECT_EQ(Thrown(), "TypeError: x reduced");
    RValue_Release(&partial);
    partial = JSCall(F_JS_Array_prototype_reduceRight, made.pObj, {Function(AppendThrowsOnX), JSStr("")});
    EXPECT_EQ(Thrown(), "TypeError: x reduced");
    RValue_Release(&partial);
}

TEST_F(JSArrayLike, SearchesCompareStrictlyFromTheirStart)
{
    TKObjectBase* array = Numbers({2, 1, 2, NAN});
    // The search value: a number, or a text when it starts with a quote; null for no argument at all. A NaN start is
    // no start argument.
    const struct
    {
        JSBuiltin routine;
        const char* search;
        double start;
        double found;
    } cases[] = {
        {F_JS_Array_prototype_indexOf, "2", NAN, 0},       {F_JS_Array_prototype_indexOf, "2", 1, 2},
        {F_JS_Array_prototype_indexOf, "2", 3, -1},        {F_JS_Array_prototype_indexOf, "2", 9, -1},
        {F_JS_Array_prototype_indexOf, "1", 1, 1},         {F_JS_Array_prototype_indexOf, "'1", NAN, -1},
        {F_JS_Array_prototype_indexOf, nullptr, NAN, 3},   {F_JS_Array_prototype_indexOf, "5", NAN, -1},
        {F_JS_Array_prototype_lastIndexOf, "2", NAN, 2},   {F_JS_Array_prototype_lastIndexOf, "2", 1, 0},
        {F_JS_Array_prototype_lastIndexOf, "2", 2, 2},     {F_JS_Array_prototype_lastIndexOf, "2", 3, 2},
        {F_JS_Array_prototype_lastIndexOf, "2", 4, 2},     {F_JS_Array_prototype_lastIndexOf, "2", 0, 0},
        {F_JS_Array_prototype_lastIndexOf, "1", 0, -1},    {F_JS_Array_prototype_lastIndexOf, nullptr, NAN, 3},
        {F_JS_Array_prototype_lastIndexOf, "'2", NAN, -1},
    };
    for (const auto& c : cases)
    {
        RValue args[2];
        int argc = 0;
        if (c.search != nullptr)
        {
            RValue search = c.search[0] == '\'' ? JSStr(c.search + 1) : JSNum(std::atof(c.search));
            std::memcpy(static_cast<void*>(&args[argc++]), &search, sizeof(RValue)); // the reference moves
        }
        if (!std::isnan(c.start)) args[argc++] = JSNum(c.start);
        RValue answer;
        answer.kind = KIND_UNDEFINED;
        c.routine(answer, reinterpret_cast<CInstance*>(array), nullptr, argc, args);
        EXPECT_EQ(answer.Kind(), KIND_REAL);
        EXPECT_EQ(answer.val, c.found) << (c.search != nullptr ? c.search : "none") << " from " << c.start;
        for (RValue& a : args)
            RValue_Release(&a);
    }
    EXPECT_EQ(JSCall(F_JS_Array_prototype_lastIndexOf, Numbers({}), {JSNum(1)}).val, -1);
}

TEST_F(JSArrayLike, UnshiftAndSortOnTheStore)
{
    TKObjectBase* array = Numbers({1, 2});
    EXPECT_EQ(JSCall(F_JS_Array_prototype_unshift, array).val, 2); // no argument: nothing changes
    EXPECT_EQ(Cells(array), "1,2|2");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_unshift, array, {JSNum(0)}).val, 3);
    EXPECT_EQ(Cells(array), "0,1,2|3");
    EXPECT_EQ(JS_ElementStore(array)->m_slotCapacity, 3u);
    // sort answers this; a comparison's text answer is taken as its number, NaN as equal.
    TKObjectBase* numbers = Numbers({1, 3, 2});
    RValue answer = JSCall(F_JS_Array_prototype_sort, numbers, {Function(DescendingAsText)});
    EXPECT_EQ(answer.Kind(), KIND_OBJECT);
    EXPECT_EQ(answer.pObj, numbers);
    EXPECT_EQ(Cells(numbers), "3,2,1|3");
    g_NaNCalls = 0;
    TKObjectBase* same = Numbers({3, 1, 2});
    JSCall(F_JS_Array_prototype_sort, same, {Function(CompareNaN)});
    EXPECT_GT(g_NaNCalls, 0);
    EXPECT_EQ(Cells(same), "1,3,2|3"); // only the pivot swaps moved cells
    // A comparison that throws ends the sort with its exception and no result.
    answer = JSCall(F_JS_Array_prototype_sort, Numbers({1, 3, 2}), {Function(CompareThrows)});
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: no order");
    // The default order compares texts; a cell without a text raises.
    answer = JSCall(F_JS_Array_prototype_sort, Numbers({10, 9, 1}));
    EXPECT_EQ(Cells(answer.pObj), "1,10,9|3");
    RValue list[2] = {JSNum(1), JSObj(JS_NewPlainObject())};
    RValue made;
    F_JS_NewArray(made, nullptr, nullptr, 2, list);
    answer = JSCall(F_JS_Array_prototype_sort, made.pObj);
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Could not convert array entry to string in call to Array.prototype.sort.");
    // An element store under another class name is refused.
    TKObjectBase* renamed = Numbers({2, 1});
    renamed->m_pClassName = "Object";
    JSCall(F_JS_Array_prototype_sort, renamed);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_EQ(JSText(JS_ElementStore(renamed)->m_slots[0]), "2");
}

// An element of a foreign kind has no object to ask for its text: the error is reported and a TypeError raised.
TEST_F(JSArrayLike, ToLocaleStringRefusesAnElementOfAForeignKind)
{
    RValue pointer = JSKind(KIND_PTR);
    pointer.ptr = nullptr;
    m_Errors.Clear();
    RValue answer = JSCall(F_JS_Array_prototype_toLocaleString, LikeOf({JSNum(1), pointer}));
    EXPECT_EQ(answer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Thrown(), "TypeError: Array.toLocaleString : toString on element caused exception");
    EXPECT_TRUE(m_Errors.Contains("for F_JS_ToObject")) << m_Errors.Text();
}

namespace
{
TKObjectBase* g_Shortened = nullptr;
double g_CutTo = 0;

// Appends like Append and cuts the array down to g_CutTo elements on the first call.
TK_BUILTIN(AppendAndShorten)
{
    g_Calls.push_back(JSText(args[1]) + "@" + JSText(args[2]));
    if (g_Calls.size() == 1)
    {
        EXPECT_TRUE(JS_ArraySetLength(g_Shortened, g_CutTo));
    }
    RValue_SetString(&result, (JSText(args[0]) + JSText(args[1])).c_str());
}
} // namespace

// A callback that shortens the array ends the walk at the new end: the cut-off elements are not visited, and an
// array cut to nothing is not read at all.
TEST_F(JSArrayLike, AReductionStopsAtTheEndACallbackCutTheArrayTo)
{
    struct
    {
        JSBuiltin reduction;
        double cutTo;
        const char* text;
        std::vector<std::string> calls;
    } cases[] = {
        {F_JS_Array_prototype_reduce, 1, ">a", {"a@0"}},
        {F_JS_Array_prototype_reduce, 0, ">a", {"a@0"}},
        {F_JS_Array_prototype_reduceRight, 1, ">da", {"d@3", "a@0"}},
        {F_JS_Array_prototype_reduceRight, 0, ">d", {"d@3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        RValue list[4] = {JSStr("a"), JSStr("b"), JSStr("c"), JSStr("d")};
        RValue made;
        F_JS_NewArray(made, nullptr, nullptr, 4, list);
        for (RValue& v : list)
            RValue_Release(&v);
        g_Shortened = made.pObj;
        g_CutTo = c.cutTo;
        g_Calls.clear();
        EXPECT_EQ(JSCallText(c.reduction, made.pObj, {Function(AppendAndShorten), JSStr(">")}), c.text);
        EXPECT_EQ(g_Calls, c.calls);
        EXPECT_EQ(JS_ArrayLength(made.pObj), static_cast<uint32_t>(c.cutTo));
        g_Shortened = nullptr;
    }
}
