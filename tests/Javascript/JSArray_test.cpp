// Array objects: the store and its limits, the length accessor, the constructor and the Array.prototype methods.
#include "Javascript/JSFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_PropertyAccess.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// An array literal of numbers (NaN stands for undefined).
TKObjectBase* Literal(std::vector<double> values)
{
    // NaN marks an undefined element here, so a literal can't hold NaN itself. Literal({1, NAN,
    // 3}) gives the cells 1, undefined, 3.
    std::vector<RValue> args;
    for (double v : values)
        args.push_back(std::isnan(v) ? JSKind(KIND_UNDEFINED) : JSNum(v));
    RValue result;
    result.kind = KIND_UNDEFINED;
    F_JS_NewArray(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result.pObj;
}

// Without a separator no argument is passed at all, so join falls back to its own comma. The text
// "undefined" would be a different call.
std::string Join(TKObjectBase* array, const char* separator = nullptr)
{
    if (separator == nullptr) return JSCallText(F_JS_Array_prototype_join, array);
    return JSCallText(F_JS_Array_prototype_join, array, {JSStr(separator)});
}

// Reads the property by name, so the checks that use this go through the array's length accessor
// as a script's read would.
double Length(TKObjectBase* array)
{
    RValue length;
    JS_GetPropertyValue(array, &length, "length");
    return length.val;
}

// Takes the text before clearing, since the thrown value belongs to the state being reset. Each
// call consumes the exception, so a test that provokes several errors must call this after each
// one.
std::string Thrown()
{
    std::string text = JSText(JS_ThrownValue);
    JS_ClearExceptionState();
    return text;
}

double NumberOf(const RValue& value)
{
    return JS_NumberOfNumeric(&value);
}

// Callbacks: (element, index, store) and (accumulator, element, index, store).
TK_BUILTIN(Double)
{
    result = JSNum(args[0].val * 2);
}
TK_BUILTIN(AboveOne)
{
    result = JSBool(args[0].val > 1);
}
TK_BUILTIN(Positive)
{
    result = JSBool(args[0].val > 0);
}
// Shared by all calls of Visit and not reset by it, so a test has to clear it before the calls it
// wants to look at.
std::vector<double> g_Visited;
TK_BUILTIN(Visit)
{
    // Records the index argument and leaves the element alone, so a cell that reads undefined
    // still shows up as visited.
    g_Visited.push_back(args[1].val);
}
TK_BUILTIN(Sum)
{
    // Appends the element as a decimal digit, which makes the order of the calls readable in the
    // answer: 1 then 2 gives 12, 2 then 1 gives 21.
    result = JSNum(args[0].val * 10 + args[1].val);
}
TK_BUILTIN(Half)
{
    result = JSNum(0.5);
}
TK_BUILTIN(Descending)
{
    // Negative when the first argument is the larger, so larger numbers sort to the front: for 3
    // and 2 it answers -1 and 3 goes first.
    result = JSNum(args[1].val - args[0].val);
}
} // namespace

using JSArray = JSRuntimeTest;

TEST_F(JSArray, JoinAndHoles)
{
    EXPECT_EQ(Join(Literal({1, 2})), "1,2");
    EXPECT_EQ(Join(Literal({1, NAN, 3})), "1,,3");
    // Null joins as empty text, like undefined. The array is built directly because Literal takes
    // numbers and can't express null.
    RValue null = JSKind(KIND_NULL);
    RValue holder;
    F_JS_NewArray(holder, nullptr, nullptr, 1, &null);
    EXPECT_EQ(Join(holder.pObj), "");
    // A single numeric argument is a length, so this makes three cells without elements; joined,
    // they show as two separators and nothing between them.
    RValue array = JSCall(F_JS_Array, nullptr, {JSNum(3)});
    EXPECT_EQ(Length(array.pObj), 3);
    EXPECT_EQ(Join(array.pObj, "-"), "--"); // holes keep their separators
    // Writing index 5 of an empty array: cells 0-4 undefined.
    TKObjectBase* empty = JS_NewArray(0);
    RValue seven = JSNum(7);
    // The name "5" is taken as an element index, so the length becomes 5 + 1 = 6 and the join has
    // five separators before the 7.
    EXPECT_EQ(JS_PutProperty(empty, &seven, "5", true), 1);
    EXPECT_EQ(Length(empty), 6);
    EXPECT_EQ(JS_ElementStore(empty)->m_slots[2].Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Join(empty, "-"), "-----7");
    // Deleting element 1 keeps the length and reads undefined.
    TKObjectBase* three = Literal({1, 2, 3});
    EXPECT_TRUE(JS_DeleteProperty(three, "1", false));
    EXPECT_EQ(Length(three), 3);
    RValue element;
    JS_GetPropertyValue(three, &element, "1");
    EXPECT_EQ(element.Kind(), KIND_UNDEFINED);
}

TEST_F(JSArray, ConstructorLengthsAndLimits)
{
    // A lone argument that is no number becomes the one element; only the numeric form is read as
    // a length.
    EXPECT_EQ(Length(JSCall(F_JS_Array, nullptr, {JSStr("x")}).pObj), 1);
    EXPECT_EQ(Length(JSCall(F_JS_Array, nullptr, {JSNum(1), JSNum(2)}).pObj), 2);
    EXPECT_EQ(Length(JSCall(F_JS_Array, nullptr).pObj), 0);
    // One value for each way to fail: a fraction, a negative, 2 to the 32nd, NaN, and one cell
    // more than a dense store may have.
    for (double bad :
         {2.5, -1.0, 4294967296.0, static_cast<double>(NAN), static_cast<double>(JS_ARRAY_DENSE_LIMIT) + 1})
    {
        JSCall(F_JS_Array, nullptr, {JSNum(bad)});
        EXPECT_EQ(Thrown(), "RangeError: NoMessage") << bad;
    }
    TKObjectBase* array = Literal({1, 2, 3});
    for (double bad : {-1.0, 2.5, 4294967296.0})
    {
        RValue length = JSNum(bad);
        // The put answers 1 even though the setter raised. A caller that looks only at the return
        // value misses the refusal; the exception state carries it, and the old length of 3 stays.
        EXPECT_EQ(JS_PutProperty(array, &length, "length", true), 1);
        EXPECT_EQ(Thrown(), "RangeError: NoMessage") << bad;
        EXPECT_EQ(Length(array), 3);
    }
    RValue value = JSNum(1);
    // Index JS_ARRAY_DENSE_LIMIT needs a length of the limit plus one, the same length the
    // constructor refuses above, so the limit itself is the first index turned down.
    EXPECT_FALSE(JS_ArrayWriteElement(array, JS_ARRAY_DENSE_LIMIT, &value));
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    EXPECT_EQ(JS_ElementStore(array)->m_slotCapacity, 8u); // nothing was allocated
    // An index past the 32-bit range is a named property with flags 0.
    EXPECT_EQ(JS_PutProperty(array, &value, "99999999999", true), 1);
    RValue named;
    // Looks among the ordinary members, which shows that the value was filed under its name and
    // did not go into the element store.
    JS_DefaultGetOwnProperty(array, &named, "99999999999");
    EXPECT_EQ(named.val, 1);
    EXPECT_EQ(named.flags, 0u);
    EXPECT_EQ(JSCall(F_JS_Array_isArray, nullptr, {JSObj(array)}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Array_isArray, nullptr, {JSObj(JS_NewPlainObject())}).val, 0);
}

TEST_F(JSArray, LengthSetterAndCapacity)
{
    RValue args[3] = {JSNum(1), JSNum(2), JSNum(3)};
    RValue made = JSCall(F_JS_Array, nullptr, {args[0], args[1], args[2]});
    // Growing from 3 to 10 must leave cells 3 to 9 undefined. An array from the constructor
    // differs here from the literal below, whose spare cells stay unset.
    ASSERT_TRUE(JS_ArraySetLength(made.pObj, 10));
    TKObjectBase* store = JS_ElementStore(made.pObj);
    for (uint32_t i = 3; i < 10; i++)
        EXPECT_EQ(store->m_slots[i].Kind(), KIND_UNDEFINED) << i;
    TKObjectBase* literal = Literal({1, 2, 3}); // capacity 8
    // The literal has three elements and room for eight, so only cells 8 and 9 are new. The setter
    // fills those with undefined and leaves the spare cells 3 to 7 unset, although they now lie
    // below the length.
    ASSERT_TRUE(JS_ArraySetLength(literal, 10));
    store = JS_ElementStore(literal);
    for (uint32_t i = 3; i < 8; i++)
        EXPECT_EQ(store->m_slots[i].Kind(), KIND_UNSET) << i;
    EXPECT_EQ(store->m_slots[8].Kind(), KIND_UNDEFINED);
    ASSERT_TRUE(JS_ArraySetLength(literal, 0));
    EXPECT_EQ(Length(literal), 0);
    EXPECT_EQ(Join(literal), "");
}

TEST_F(JSArray, SortOrders)
{
    TKObjectBase* numbers = Literal({3, 1, 2});
    JSCall(F_JS_Array_prototype_sort, numbers);
    EXPECT_EQ(Join(numbers), "1,2,3");
    RValue b = JSStr("b"), a = JSStr("a"), undefined = JSKind(KIND_UNDEFINED);
    RValue texts;
    // Copying a string value takes a reference of its own, so b, a and their two copies in the
    // list hold four references that must be released one by one below. The undefined entry has
    // nothing to release.
    RValue list[3] = {b, undefined, a};
    F_JS_NewArray(texts, nullptr, nullptr, 3, list);
    // Without a comparison the strings go in text order and undefined ends up behind them,
    // wherever it stood before.
    JSCall(F_JS_Array_prototype_sort, texts.pObj);
    TKObjectBase* store = JS_ElementStore(texts.pObj);
    EXPECT_EQ(JSText(store->m_slots[0]), "a");
    EXPECT_EQ(JSText(store->m_slots[1]), "b");
    EXPECT_EQ(store->m_slots[2].Kind(), KIND_UNDEFINED);
    for (RValue* v : {&b, &a, &list[0], &list[2]})
        RValue_Release(v);
    // A comparison answering 0.5 for every pair never finds a cell less than the pivot: only the pivot swaps move
    // cells.
    TKObjectBase* half = Literal({3, 1, 2});
    // The expected text depends on how the sort picks and swaps its pivots, so a change to the
    // partitioning can alter it while ordinary comparisons still sort correctly.
    JSCall(F_JS_Array_prototype_sort, half, {JSObj(JS_NewBuiltinFunction(Half, 2))});
    EXPECT_EQ(Join(half), "1,3,2");
    TKObjectBase* down = Literal({1, 3, 2});
    JSCall(F_JS_Array_prototype_sort, down, {JSObj(JS_NewBuiltinFunction(Descending, 2))});
    EXPECT_EQ(Join(down), "3,2,1");
    // Differences below 1 still order the cells.
    TKObjectBase* fractions = Literal({0.25, 0.75, 0.5});
    // For 0.75 and 0.5 the comparison answers -0.25. Cutting that to a whole number would give 0
    // and make the cells look equal.
    JSCall(F_JS_Array_prototype_sort, fractions, {JSObj(JS_NewBuiltinFunction(Descending, 2))});
    EXPECT_EQ(Join(fractions), "0.75,0.5,0.25");
    // A comparison argument that can't be called raises an error; the sort does not fall back to
    // its default order.
    JSCall(F_JS_Array_prototype_sort, down, {JSNum(1)});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort");
}

TEST_F(JSArray, SearchesAndTheStoreRequirement)
{
    TKObjectBase* array = Literal({1, 2, 3});
    // A negative start counts from the end: 3 - 1 = 2, so the search begins at the last element
    // and misses the 2 at index 1.
    EXPECT_EQ(JSCall(F_JS_Array_prototype_indexOf, array, {JSNum(2), JSNum(-1)}).val, -1);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_indexOf, array, {JSNum(2)}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_lastIndexOf, array, {JSNum(3), JSNum(10)}).val, 2);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_lastIndexOf, array, {JSNum(3), JSNum(-1)}).val, -1);
    // A start past the end starts at the last element, whatever room the store has past it.
    for (const int count : {1, 7, 8, 9, 16, 17})
    {
        TKObjectBase* full = JS_NewArrayFromValues(0, nullptr);
        for (int i = 0; i < count; ++i)
        {
            RValue four = JSNum(4);
            // Writing at the current length appends, so after the loop the array has exactly count
            // elements, with whatever spare cells the growth left behind them.
            JS_ArrayWriteElement(full, JS_ArrayLength(full), &four);
        }
        // All elements are 4, so the first one looked at decides the answer. For count 9 the start
        // of 14 has to come down to index 8.
        EXPECT_EQ(JSCall(F_JS_Array_prototype_lastIndexOf, full, {JSNum(4), JSNum(count + 5)}).val, count - 1) << count;
    }
    // Store methods on an object without an element store raise instead of reading a stray member.
    TKObjectBase* plain = JS_NewPlainObject();
    for (JSBuiltin method : {F_JS_Array_prototype_sort, F_JS_Array_prototype_unshift, F_JS_Array_prototype_indexOf,
                             F_JS_Array_prototype_forEach})
    {
        // The function is passed to all four methods, even to indexOf, where it is merely the
        // value searched for. The missing store has to be noticed first.
        JSCall(method, plain, {JSObj(JS_NewBuiltinFunction(Visit, 1))});
        EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    }
}

TEST_F(JSArray, MutatingMethods)
{
    TKObjectBase* array = Literal({1, 2, 3});
    // The steps below share one array, and each expected text builds on the one before, so a step
    // can't be moved or dropped alone.
    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, array, {JSNum(4)}).val, 4);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_push, array, {JSNum(5), JSNum(6)}).val, 6);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_pop, array).val, 6);
    EXPECT_EQ(Join(array), "1,2,3,4,5");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_shift, array).val, 1);
    EXPECT_EQ(Join(array), "2,3,4,5");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_unshift, array, {JSNum(0), JSNum(1)}).val, 6);
    EXPECT_EQ(Join(array), "0,1,2,3,4,5");
    // From index 1, two elements go out and 9 comes in at their place; the removed ones come back
    // as an array of their own.
    RValue removed = JSCall(F_JS_Array_prototype_splice, array, {JSNum(1), JSNum(2), JSNum(9)});
    EXPECT_EQ(Join(removed.pObj), "1,2");
    EXPECT_EQ(Join(array), "0,9,3,4,5");
    // Start -1 becomes 5 - 1 = 4. Nothing is removed, so 7 and 8 go in front of the last element.
    removed = JSCall(F_JS_Array_prototype_splice, array, {JSNum(-1), JSNum(0), JSNum(7), JSNum(8)});
    EXPECT_EQ(Length(removed.pObj), 0);
    EXPECT_EQ(Join(array), "0,9,3,4,7,8,5");
    // The end -2 becomes 7 - 2 = 5 and is exclusive, so elements 1 to 4 are taken.
    EXPECT_EQ(Join(JSCall(F_JS_Array_prototype_slice, array, {JSNum(1), JSNum(-2)}).pObj), "9,3,4,7");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_reverse, array).pObj, array);
    EXPECT_EQ(Join(array), "5,8,7,4,3,9,0");
    EXPECT_EQ(JSCall(F_JS_Array_prototype_pop, JS_NewArray(0)).Kind(), KIND_UNDEFINED);
    // concat keeps the cells of Array items and turns other items into text.
    RValue joined = JSCall(F_JS_Array_prototype_concat, Literal({1, 2}), {JSNum(3)});
    TKObjectBase* store = JS_ElementStore(joined.pObj);
    // Stops the test when the count is off, because the cells are read directly below.
    ASSERT_EQ(store->m_slotCount, 3u);
    EXPECT_EQ(store->m_slots[1].Kind(), KIND_REAL);
    EXPECT_EQ(store->m_slots[2].Kind(), KIND_STRING);
    EXPECT_EQ(JSText(store->m_slots[2]), "3");
    EXPECT_EQ(JSCallText(F_JS_Array_prototype_toString, Literal({1, 2})), "[object Array]"); // no join reachable
}

TEST_F(JSArray, IterationFamily)
{
    TKObjectBase* array = Literal({1, 2, 3});
    RValue positive = JSObj(JS_NewBuiltinFunction(Positive, 1));
    RValue aboveOne = JSObj(JS_NewBuiltinFunction(AboveOne, 1));
    EXPECT_EQ(JSCall(F_JS_Array_prototype_every, array, {positive}).val, 1);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_every, array, {aboveOne}).val, 0);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_some, array, {aboveOne}).val, 1);
    EXPECT_EQ(Join(JSCall(F_JS_Array_prototype_map, array, {JSObj(JS_NewBuiltinFunction(Double, 1))}).pObj), "2,4,6");
    EXPECT_EQ(Join(JSCall(F_JS_Array_prototype_filter, array, {aboveOne}).pObj), "2,3");
    g_Visited.clear();
    JS_DeleteProperty(array, "1", false); // undefined now, still visited
    JSCall(F_JS_Array_prototype_forEach, array, {JSObj(JS_NewBuiltinFunction(Visit, 1))});
    EXPECT_EQ(g_Visited, (std::vector<double>{0, 1, 2}));
    TKObjectBase* digits = Literal({1, 2, 3});
    RValue sum = JSObj(JS_NewBuiltinFunction(Sum, 2));
    // Without an initial value the first element starts the accumulator: 1, then 12, then 123.
    // With 9 in front it runs 91, 912, 9123.
    EXPECT_EQ(NumberOf(JSCall(F_JS_Array_prototype_reduce, digits, {sum})), 123);
    EXPECT_EQ(NumberOf(JSCall(F_JS_Array_prototype_reduce, digits, {sum, JSNum(9)})), 9123);
    // Runs from the last element: 3, then 32, then 321; with the initial 9 it is 93, 932, 9321.
    EXPECT_EQ(NumberOf(JSCall(F_JS_Array_prototype_reduceRight, digits, {sum})), 321);
    EXPECT_EQ(NumberOf(JSCall(F_JS_Array_prototype_reduceRight, digits, {sum, JSNum(9)})), 9321);
    EXPECT_EQ(JSCall(F_JS_Array_prototype_reduce, JS_NewArray(0), {sum}).Kind(), KIND_UNDEFINED);
    JSCall(F_JS_Array_prototype_map, digits, {JSNum(1)});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.map");
    // Both reductions refuse a callback that is no function, with or without an initial value, and call nothing.
    const struct
    {
        JSBuiltin routine;
        const char* name;
    } reductions[] = {{F_JS_Array_prototype_reduce, "reduce"}, {F_JS_Array_prototype_reduceRight, "reduceRight"}};
    for (const auto& r : reductions)
        for (int kind = 0; kind < 3; ++kind)
            for (bool initial : {false, true})
            {
                // A fresh argument for each call: the call releases its arguments.
                auto notCallable = [kind] {
                    // A number, a string and an array: the last is an object, so being an object
                    // must not be enough to pass as a callback.
                    return kind == 0 ? JSNum(1) : kind == 1 ? JSStr("sum") : JSObj(Literal({1}));
                };
                const RValue answer = initial ? JSCall(r.routine, digits, {notCallable(), JSNum(9)})
                                              : JSCall(r.routine, digits, {notCallable()});
                // Undefined is expected with an initial value too, so the 9 must not come back as
                // the answer of a refused reduction.
                EXPECT_EQ(answer.Kind(), KIND_UNDEFINED) << r.name << " " << kind;
                EXPECT_EQ(Thrown(),
                          std::string("TypeError: Could not call comparison function from Array.prototype.") + r.name);
            }
}

// Each iteration method refuses a callback that is no function with its own name in the message and gives nothing;
// a callback of a foreign kind is reported besides.
TEST_F(JSArray, IterationMethodsNameThemselvesWhenRefusingACallback)
{
    const struct
    {
        JSBuiltin routine;
        const char* name;
    } kMethods[] = {
        {F_JS_Array_prototype_every, "every"},     {F_JS_Array_prototype_some, "some"},
        {F_JS_Array_prototype_forEach, "forEach"}, {F_JS_Array_prototype_map, "map"},
        {F_JS_Array_prototype_filter, "filter"},   {F_JS_Array_prototype_reduce, "reduce"},
    };
    for (const auto& m : kMethods)
    {
        SCOPED_TRACE(m.name);
        const std::string message =
            std::string("TypeError: Could not call comparison function from Array.prototype.") + m.name;
        TKObjectBase* array = Literal({1, 2});
        // Cleared before each of the two calls, so that the checks on the report see what that one
        // call logged.
        m_Errors.Clear();
        EXPECT_EQ(JSCall(m.routine, array, {JSObj(JS_NewPlainObject())}).Kind(), KIND_UNDEFINED);
        EXPECT_EQ(Thrown(), message);
        // A plain object is a kind the callable check knows, so it is refused with the exception
        // alone; the pointer below also leaves a report.
        EXPECT_FALSE(m_Errors.Contains("unhandled type for JS_IsCallable"));
        RValue pointer = JSKind(KIND_PTR);
        pointer.ptr = nullptr;
        m_Errors.Clear();
        EXPECT_EQ(JSCall(m.routine, array, {pointer}).Kind(), KIND_UNDEFINED);
        EXPECT_EQ(Thrown(), message);
        EXPECT_TRUE(m_Errors.Contains("unhandled type for JS_IsCallable 3")) << m_Errors.Text();
        EXPECT_EQ(Length(array), 2);
    }
}

// An object without a get hook of its own whose prototype is an Array reads its own digit-named members through the
// Array's hook as any object does: the Array's elements are not its own.
TEST_F(JSArray, AnObjectInheritingFromAnArrayOwnsOnlyItsOwnMembers)
{
    TKObjectBase* array = Literal({7, 8});
    TKObjectBase* derived = JS_NewObjectWithPrototype(array, "Object");
    // With the hook cleared, the lookup has to cope with an object whose prototype has an element
    // hook and which has none itself.
    derived->m_getOwnProperty = nullptr;
    // The name "1" is also an index of the array, where the element is 8. Reading 5 below proves
    // that the object's own member was found.
    JS_SetMemberReal(derived, "1", 5, JS_ATTR_ALL);
    RValue own;
    JS_GetOwnProperty(derived, &own, "1");
    EXPECT_EQ(own.Kind(), KIND_REAL);
    EXPECT_EQ(own.val, 5);
    JS_GetOwnProperty(derived, &own, "0");
    EXPECT_EQ(own.Kind(), KIND_UNSET);
    RValue inherited;
    // A full property read does follow the prototype, so the same name "0" that was unset as an
    // own property now gives the array's 7.
    JS_GetPropertyValue(derived, &inherited, "0");
    EXPECT_EQ(inherited.val, 7);
}

// A read into a cell lets go of what the cell held before.
TEST_F(JSArray, AReadLetsGoOfWhatTheCellHeld)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "x", 3, JS_ATTR_ALL);
    RValue held = JSStr("held");
    // The copy takes a second reference to the string, which gives the reads below something
    // countable to let go of.
    RValue cell = held;
    ASSERT_EQ(held.pString->m_Refs, 2);
    JS_GetPropertyValue(object, &cell, "x");
    EXPECT_EQ(cell.val, 3);
    EXPECT_EQ(held.pString->m_Refs, 1);
    // Assigning takes the count back to 2. The read of a missing name must release it as well,
    // even though it has no value to put in and leaves the cell unset.
    cell = held;
    JS_GetPropertyValue(object, &cell, "missing");
    EXPECT_EQ(cell.Kind(), KIND_UNSET);
    EXPECT_EQ(held.pString->m_Refs, 1);
    RValue_Release(&held);
}
