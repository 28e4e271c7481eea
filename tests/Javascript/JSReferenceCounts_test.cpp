// The runtime's routines keep exactly the references to a string that their results hold: every copy they make on the
// way (descriptors, converted operands, read elements, joined texts) is given back.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Javascript/JS_TextBuiltins.h"
#include "Files/Support/MemoryManager.h"

#include <functional>
#include <vector>

namespace
{
// Counts the references to one string, the probe "7", to show that runtime routines give back each
// copy they take. ExpectHeld makes the probe, points g_Probe at it for the callbacks, runs a case
// and compares the count with one plus what the case's objects still hold. Results and arguments
// are released before the count is read, so a forgotten release shows as too many and a double one
// as too few. g_Probe points at a local of the running case and is null between cases. One test
// counts heap blocks instead, for texts other than the probe.
const RValue* g_Probe = nullptr;

// A method answering the probe string (as valueOf, toString or a callback).
TK_BUILTIN(AnswerProbe)
{
    // The copy takes a reference of its own, which the routine that called this method has to give
    // back.
    result = *g_Probe;
}
// A callback answering its first argument.
TK_BUILTIN(AnswerFirst)
{
    // Called without arguments it leaves the result as the caller prepared it.
    if (argc > 0) result = args[0];
}
// Keeps `every` going to the end and makes `filter` accept each element, without handing out
// another reference to the probe.
TK_BUILTIN(AnswerTrue)
{
    result = JSBool(true);
}

// The object holds the function and not the probe, which is looked up through g_Probe at the time
// of the call. Such objects therefore add nothing to the held count.
TKObjectBase* WithMethod(const char* name)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, name, JS_NewBuiltinFunction(AnswerProbe, 0), JS_ATTR_METHOD);
    return object;
}

// The new member keeps a counted reference to the value. The object is not freed within a case, so
// each call with the probe adds one to the expected count.
TKObjectBase* WithMember(const char* name, const RValue& value)
{
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMember(object, name, &value, JS_ATTR_ALL);
    return object;
}

void ReleaseBoth(RValue* a, RValue* b)
{
    RValue_Release(a);
    RValue_Release(b);
}

// An Array of the probe twice.
TKObjectBase* PairArray(const RValue& probe)
{
    // The count goes from 1 to 3 for the two copies, to 5 when the Array takes its own, and back
    // to 3 once the local copies are released: the Array then holds two.
    RValue values[2] = {probe, probe};
    TKObjectBase* array = JS_NewArrayFromValues(2, values);
    ReleaseBoth(&values[0], &values[1]);
    return array;
}

// Calls the routine with the arguments (moved in) and lets go of its result.
void CallAndRelease(JSBuiltin routine, TKObjectBase* self, std::initializer_list<RValue> args = {})
{
    // The arguments are given up to JSCall, so a probe among them leaves no reference behind.
    // After the release only objects the routine made or changed can still hold one.
    RValue result = JSCall(routine, self, args);
    RValue_Release(&result);
}

// Calls the routine with counted copies of a kept argument list and lets go of its result and the copies.
void CallWithCopies(JSBuiltin routine, TKObjectBase* self, const std::vector<RValue>& args)
{
    // The list belongs to the case and must stay intact, so the routine works on copies, which are
    // released one by one below.
    std::vector<RValue> copies(args);
    RValue result;
    // A routine may return without writing its result, so the cell gets a valid kind before it is
    // passed in and later released.
    result.kind = KIND_UNDEFINED;
    routine(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self),
            static_cast<int>(copies.size()), copies.data());
    RValue_Release(&result);
    for (RValue& copy : copies)
        RValue_Release(&copy);
}

struct SCase
{
    const char* name;
    int held; // references the objects the routine made or changed still hold
    // Receives the probe with a count of one and must release its own temporaries. Objects it
    // creates may stay, as `held` accounts for them.
    std::function<void(const RValue& probe)> run;
};

using JSReferenceCounts = JSRuntimeTest;

// Each case gets a new probe, so a wrong count in one does not carry over to the next.
void ExpectHeld(const std::vector<SCase>& cases)
{
    for (const SCase& c : cases)
    {
        RValue probe = JSStr("7");
        g_Probe = &probe;
        c.run(probe);
        // The 1 is the reference of the local `probe`. For "read a member" the object holds one
        // more and the copy that was read has been released, which gives 2.
        EXPECT_EQ(probe.pString->m_Refs, 1 + c.held) << c.name;
        EXPECT_FALSE(JS_ExceptionThrown) << c.name;
        // An exception left by one case would make the next one fail too, so it is cleared after
        // being reported.
        JS_ClearExceptionState();
        g_Probe = nullptr;
        // Comes after the count is read. It gives up only the local reference; objects that still
        // hold the string keep theirs.
        RValue_Release(&probe);
    }
}
} // namespace

// Covers defining, putting, reading and describing members. The expected number is how many cells
// of the objects involved end up holding the probe.
TEST_F(JSReferenceCounts, PropertyRoutines)
{
    ExpectHeld({
        {"define a new member", 1,
         [](const RValue& probe)
         {
             // The local copy makes the count 2 and the first define 3. The second define stores
             // the same value and must leave it at 3; releasing the copy gives 2, which is one
             // held.
             RValue value = probe;
             value.flags = JS_ATTR_ALL;
             TKObjectBase* object = JS_NewPlainObject();
             JS_DefineOwnProperty(object, "a", &value, false);
             JS_DefineOwnProperty(object, "a", &value, false); // the same again
             RValue_Release(&value);
         }},
        {"redefine a member with another value", 0,
         [](const RValue& probe)
         {
             // The object first holds the probe; storing the number in its place has to give that
             // reference back, so none is held.
             TKObjectBase* object = WithMember("a", probe);
             RValue other = JSNum(1);
             other.flags = JS_ATTR_ALL;
             JS_DefineOwnProperty(object, "a", &other, false);
         }},
        {"put a new and an existing member", 2,
         [](const RValue& probe)
         {
             // Writing `a` twice must release the old value when the new one goes in. With `b`
             // there are two members and two references, not three.
             TKObjectBase* object = JS_NewPlainObject();
             JS_PutProperty(object, &probe, "a", true);
             JS_PutProperty(object, &probe, "a", true);
             JS_PutProperty(object, &probe, "b", true);
         }},
        {"put an element and a named member of an Array", 2,
         [](const RValue& probe)
         {
             // The name "0" addresses an element and "tag" a named member, so both kinds of
             // storage are written and then overwritten. One reference remains in each.
             TKObjectBase* array = JS_NewArray(4);
             JS_PutProperty(array, &probe, "0", true);
             JS_PutProperty(array, &probe, "0", true);
             JS_PutProperty(array, &probe, "tag", true);
             JS_PutProperty(array, &probe, "tag", true);
         }},
        {"write an Array member by name", 2,
         [](const RValue& probe)
         {
             // The same two destinations, reached through the write routine that takes the member
             // by name.
             TKObjectBase* array = JS_NewArray(4);
             JS_ArrayElementWriteByName(array, "tag", &probe);
             JS_ArrayElementWriteByName(array, "1", &probe);
         }},
        {"put an element of an arguments object", 1,
         [](const RValue& probe)
         {
             RValue arguments;
             RValue first = JSNum(1);
             // The arguments object starts with the number 1 in its only element. The first put
             // replaces that with the probe, the second replaces the probe with itself, and one
             // reference remains.
             JS_CreateArgumentsObject(&arguments, nullptr, 1, &first, true);
             JS_PutProperty(arguments.pObj, &probe, "0", true);
             JS_PutProperty(arguments.pObj, &probe, "0", true);
             // Releasing this value does not free the object, so its element still counts as the
             // one reference held.
             RValue_Release(&arguments);
         }},
        {"read a member", 1,
         [](const RValue& probe)
         {
             TKObjectBase* object = WithMember("a", probe);
             RValue out;
             JS_GetPropertyValue(object, &out, "a");
             RValue_Release(&out);
         }},
        {"descriptor from a cell", 1,
         [](const RValue& probe)
         {
             RValue out;
             // The descriptor object made here has a `value` member that keeps the probe, which is
             // the one reference expected.
             JS_FromPropertyDescriptor(&out, &probe);
             RValue_Release(&out);
         }},
        {"cell from a descriptor", 1,
         [](const RValue& probe)
         {
             RValue attributes = JSObj(WithMember("value", probe));
             RValue out;
             // Goes the other way: the resulting cell takes a copy that is released below, and the
             // one reference left belongs to the attributes object.
             EXPECT_EQ(JS_ToPropertyDescriptor(&out, &attributes), 0);
             RValue_Release(&out);
         }},
        {"getOwnPropertyDescriptor", 2,
         [](const RValue& probe) {
             // One reference is held by the object asked about, the other by the `value` member of
             // the descriptor object returned.
             CallAndRelease(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(WithMember("a", probe)), JSStr("a")});
         }},
        {"defineProperty", 2,
         [](const RValue& probe)
         {
             // The probe ends up in two places: the descriptor object passed in and the new member
             // of the target.
             CallAndRelease(F_JS_Object_defineProperty, nullptr,
                            {JSObj(JS_NewPlainObject()), JSStr("a"), JSObj(WithMember("value", probe))});
         }},
        {"defineProperties and create", 3,
         [](const RValue& probe)
         {
             // One descriptor object serves both calls. It holds one reference, and the two
             // objects that receive `a` hold one each, which makes three.
             RValue properties = JSObj(WithMember("a", JSObj(WithMember("value", probe))));
             CallAndRelease(F_JS_Object_defineProperties, nullptr, {JSObj(JS_NewPlainObject()), properties});
             CallAndRelease(F_JS_Object_create, nullptr, {JSKind(KIND_NULL), properties});
         }},
        {"freeze and seal", 2,
         [](const RValue& probe)
         {
             // Changing the attributes of a member must not take another reference to its value,
             // so the two objects hold one each.
             CallAndRelease(F_JS_Object_freeze, nullptr, {JSObj(WithMember("a", probe))});
             CallAndRelease(F_JS_Object_seal, nullptr, {JSObj(WithMember("a", probe))});
         }},
        {"hasOwnProperty and propertyIsEnumerable by the probe's name", 0,
         [](const RValue& probe)
         {
             // The member is called "7" like the probe's text, so both lookups succeed; a string
             // used only as a name must not be held afterwards.
             TKObjectBase* object = JS_NewPlainObject();
             JS_SetMemberReal(object, "7", 1, JS_ATTR_ALL);
             CallAndRelease(F_JS_Object_prototype_hasOwnProperty, object, {probe});
             CallAndRelease(F_JS_Object_prototype_propertyIsEnumerable, object, {probe});
         }},
    });
}

// Conversions and operators make no object that lasts, so nearly every row expects zero. ToObject
// is the exception, because the String object it makes wraps the probe.
TEST_F(JSReferenceCounts, ConversionsAndOperators)
{
    ExpectHeld({
        {"ToString, ToNumber, ToPrimitive, ToInt32 and ToUint32 of the string", 0,
         [](const RValue& probe)
         {
             // One cell serves all the conversions, so a result that may be a string is released
             // before the next conversion overwrites it. The numeric results need no release.
             RValue out;
             EXPECT_EQ(F_JS_ToString(&out, &probe), JS_OK);
             RValue_Release(&out);
             EXPECT_EQ(F_JS_ToNumber(&out, &probe), JS_OK);
             EXPECT_EQ(out.val, 7);
             EXPECT_EQ(F_JS_ToPrimitive(&out, &probe, JS_HINT_NUMBER), JS_OK);
             RValue_Release(&out);
             EXPECT_EQ(F_JS_ToInt32(&out, &probe), JS_OK);
             EXPECT_EQ(F_JS_ToUint32(&out, &probe), JS_OK);
             EXPECT_EQ(out.val, 7);
         }},
        {"conversions of objects whose methods answer the string", 0,
         [](const RValue& probe)
         {
             RValue out;
             // ToString goes through the object's toString, ToNumber and ToPrimitive with the
             // number hint through valueOf. The string answered by the method is an intermediate
             // value that the conversion has to release.
             const RValue byToString = JSObj(WithMethod("toString"));
             const RValue byValueOf = JSObj(WithMethod("valueOf"));
             EXPECT_EQ(F_JS_ToString(&out, &byToString), JS_OK);
             EXPECT_EQ(JSText(out), "7");
             RValue_Release(&out);
             EXPECT_EQ(F_JS_ToNumber(&out, &byValueOf), JS_OK);
             EXPECT_EQ(out.val, 7);
             EXPECT_EQ(F_JS_ToInt32(&out, &byValueOf), JS_OK);
             EXPECT_EQ(F_JS_ToPrimitive(&out, &byValueOf, JS_HINT_NUMBER), JS_OK);
             RValue_Release(&out);
             EXPECT_EQ(probe.pString->m_Refs, 1);
         }},
        {"ToObject", 1,
         [](const RValue& probe)
         {
             RValue out;
             EXPECT_EQ(F_JS_ToObject(&out, &probe), JS_OK);
             RValue_Release(&out);
         }},
        {"loose and strict equality", 0,
         [](const RValue& probe)
         {
             RValue out;
             const RValue seven = JSNum(7), truth = JSBool(true);
             const RValue object = JSObj(WithMethod("valueOf"));
             // Pairs the string with itself, a number, a boolean and an object, so that the
             // comparison has to convert operands in different ways.
             for (const RValue* other : {&probe, &seven, &truth, &object})
             {
                 EXPECT_EQ(JS_LooseEquals(&out, &probe, other), JS_OK);
                 EXPECT_EQ(JS_LooseEquals(&out, other, &probe), JS_OK);
                 // Checks the second of the two calls. Against true the answer is 0: true becomes
                 // 1 and "7" becomes 7. The other three are equal to "7" after conversion.
                 EXPECT_EQ(out.val, other == &truth ? 0 : 1);
                 RValue_Release(&out);
             }
             EXPECT_TRUE(JS_StrictEquals(&probe, &probe));
         }},
        {"relational comparison", 0,
         [](const RValue& probe)
         {
             RValue out;
             const RValue eight = JSNum(8);
             // A second string, not the probe, so that two texts are compared. It is made by hand
             // and is released at the end of the case.
             RValue text = JSStr("8");
             const RValue object = JSObj(WithMethod("valueOf"));
             const RValue* others[] = {&eight, &text, &object};
             for (const RValue* other : others)
             {
                 // The probe stands on the left here and on the right in the call below, with the
                 // other value of the last flag, so both operands are converted in both positions.
                 EXPECT_EQ(JS_RelationalCompare(&out, &probe, other, true), JS_OK);
                 RValue_Release(&out);
                 EXPECT_EQ(JS_RelationalCompare(&out, other, &probe, false), JS_OK);
                 RValue_Release(&out);
             }
             RValue_Release(&text);
         }},
        {"joined texts and typeof", 0,
         [](const RValue& probe)
         {
             RValue out;
             JS_JoinTexts(&out, &probe, &probe);
             // Two texts are joined and not added, so the result is "77" and not 14. It is a new
             // string and holds no reference to the probe.
             EXPECT_EQ(JSText(out), "77");
             RValue_Release(&out);
             CallAndRelease(F_JS_TypeOf, nullptr, {probe});
         }},
    });
}

TEST_F(JSReferenceCounts, ArrayMethods)
{
    // The Array holds two references; each row's count is beyond the Array's.
    const auto on = [](JSBuiltin routine, std::vector<RValue> args = {})
    { return [routine, args](const RValue& probe) { CallWithCopies(routine, PairArray(probe), args); }; };
    // Answers the element it is given, or the running value in reduce and reduceRight, so a
    // callback's result is one more copy of the probe to give back.
    const RValue callback = JSObj(JS_NewBuiltinFunction(AnswerFirst, 0));
    const RValue always = JSObj(JS_NewBuiltinFunction(AnswerTrue, 0));
    // Counts include the Array's own two. After `pop` one element is left, so 1. `slice` leaves
    // its new Array with two more, so 4. `splice` moves one element into the returned Array, so 1
    // + 1 stays 2.
    std::vector<SCase> cases = {
        {"join", 2, on(F_JS_Array_prototype_join)},
        {"toString", 2, on(F_JS_Array_prototype_toString)},
        {"toLocaleString (each element's String object holds it)", 4, on(F_JS_Array_prototype_toLocaleString)},
        {"reverse", 2, on(F_JS_Array_prototype_reverse)},
        {"sort", 2, on(F_JS_Array_prototype_sort)},
        {"pop", 1, on(F_JS_Array_prototype_pop)},
        {"shift", 1, on(F_JS_Array_prototype_shift)},
        {"slice", 4, on(F_JS_Array_prototype_slice, {JSNum(0)})},
        {"splice", 2, on(F_JS_Array_prototype_splice, {JSNum(0), JSNum(1)})},
        {"concat", 4, on(F_JS_Array_prototype_concat)},
        {"forEach", 2, on(F_JS_Array_prototype_forEach, {callback})},
        {"every", 2, on(F_JS_Array_prototype_every, {always})},
        {"some", 2, on(F_JS_Array_prototype_some, {callback})},
        {"map", 4, on(F_JS_Array_prototype_map, {callback})},
        {"filter", 4, on(F_JS_Array_prototype_filter, {always})},
        {"reduce", 2, on(F_JS_Array_prototype_reduce, {callback})},
        {"reduceRight", 2, on(F_JS_Array_prototype_reduceRight, {callback})},
        {"push, unshift, indexOf and lastIndexOf of the probe", 4,
         [](const RValue& probe)
         {
             // Starting from two, push and unshift add one element each, which makes four. The two
             // searches compare the probe with elements and must not keep it.
             TKObjectBase* array = PairArray(probe);
             CallAndRelease(F_JS_Array_prototype_push, array, {probe});
             CallAndRelease(F_JS_Array_prototype_unshift, array, {probe});
             CallAndRelease(F_JS_Array_prototype_indexOf, array, {probe});
             CallAndRelease(F_JS_Array_prototype_lastIndexOf, array, {probe});
         }},
    };
    ExpectHeld(cases);
}

// Runs the generic methods on a plain object, where elements are ordinary members read and written
// by name. The counts match those of the same methods on an Array.
TEST_F(JSReferenceCounts, ArrayLikeObjectsAndJSON)
{
    // An object with two index members and a length, as the generic methods read it.
    const auto arrayLike = [](const RValue& probe)
    {
        // The members "0" and "1" hold the two references; `length` tells the methods how many
        // index members to visit.
        TKObjectBase* object = WithMember("0", probe);
        JS_SetMember(object, "1", &probe, JS_ATTR_ALL);
        JS_SetMemberReal(object, "length", 2, JS_ATTR_ALL);
        return object;
    };
    const auto on = [arrayLike](JSBuiltin routine, std::vector<RValue> args = {})
    { return [arrayLike, routine, args](const RValue& probe) { CallWithCopies(routine, arrayLike(probe), args); }; };
    ExpectHeld({
        {"join", 2, on(F_JS_Array_prototype_join)},
        {"toLocaleString (each element's String object holds it)", 4, on(F_JS_Array_prototype_toLocaleString)},
        {"reverse", 2, on(F_JS_Array_prototype_reverse)},
        {"pop", 1, on(F_JS_Array_prototype_pop)},
        {"shift", 1, on(F_JS_Array_prototype_shift)},
        {"slice", 4, on(F_JS_Array_prototype_slice, {JSNum(0)})},
        {"splice", 2, on(F_JS_Array_prototype_splice, {JSNum(0), JSNum(1)})},
        {"concat of the probe (its text is a new string)", 0,
         [](const RValue& probe) { CallAndRelease(F_JS_Array_prototype_concat, JS_NewArray(0), {probe}); }},
        {"JSON text of an object and an Array", 3,
         [](const RValue& probe)
         {
             // Member `a` holds one reference and the Array under `list` two, so three belong to
             // the input. The JSON text is a separate string and adds none.
             TKObjectBase* object = WithMember("a", probe);
             JS_SetMemberObject(object, "list", PairArray(probe), JS_ATTR_ALL);
             CallAndRelease(F_JS_JSON_stringify, nullptr, {JSObj(object)});
         }},
        {"JSON text of the string", 0,
         [](const RValue& probe) { CallAndRelease(F_JS_JSON_stringify, nullptr, {probe}); }},
    });
}

namespace
{
using JSTextReferenceCounts = JSBuiltinsTest;

struct STextCase
{
    const char* name;
    JSBuiltin routine;
    std::vector<RValue> args;     // the probe stands where an argument is unset
    int held;                     // references the routine's products still hold
    TKObjectBase* self = nullptr; // this, when not the String object of the probe
};
} // namespace

// The String and RegExp methods called on a String object of the probe, the probe also standing for arguments: the
// count is taken once the String object holds the probe.
TEST_F(JSTextReferenceCounts, StringAndRegExpMethods)
{
    // The probe does not exist yet when the table is built, so an unset value marks its place and
    // is replaced by the current probe in the loop.
    const RValue P = JSKind(KIND_UNSET);
    // This function answers through g_Probe, so one function object serves every row even though
    // each row makes a new probe.
    const RValue replacer = JSObj(JS_NewBuiltinFunction(AnswerProbe, 0));
    // Serves as `this` in the exec and test rows, which would otherwise be called on a String
    // object.
    TKObjectBase* seven = NewRegExp("7");
    const RValue all = JSObj(NewRegExp("(7)", "g"));
    // Nearly all rows expect zero, as texts and match results must not keep the probe. The two
    // exceptions are exec, whose result stores the subject, and new String, which wraps it.
    const STextCase cases[] = {
        {"toString", F_JS_String_prototype_toString, {}, 0},
        {"charAt", F_JS_String_prototype_charAt, {JSNum(0)}, 0},
        {"charCodeAt", F_JS_String_prototype_charCodeAt, {JSNum(0)}, 0},
        {"concat", F_JS_String_prototype_concat, {P, P}, 0},
        {"indexOf", F_JS_String_prototype_indexOf, {P}, 0},
        {"lastIndexOf", F_JS_String_prototype_lastIndexOf, {P}, 0},
        {"localeCompare", F_JS_String_prototype_localeCompare, {P}, 0},
        {"slice", F_JS_String_prototype_slice, {JSNum(0)}, 0},
        {"substring", F_JS_String_prototype_substring, {JSNum(0)}, 0},
        {"toLowerCase", F_JS_String_prototype_toLowerCase, {}, 0},
        {"toUpperCase", F_JS_String_prototype_toUpperCase, {}, 0},
        {"trim", F_JS_String_prototype_trim, {}, 0},
        {"match", F_JS_String_prototype_match, {P}, 0},
        {"search", F_JS_String_prototype_search, {P}, 0},
        {"split", F_JS_String_prototype_split, {P}, 0},
        {"replace by a text", F_JS_String_prototype_replace, {P, P}, 0},
        {"replace by a function", F_JS_String_prototype_replace, {P, replacer}, 0},
        {"match by a global RegExp", F_JS_String_prototype_match, {all}, 0},
        {"split by a RegExp", F_JS_String_prototype_split, {all}, 0},
        {"replace by a RegExp and a text", F_JS_String_prototype_replace, {all, P}, 0},
        {"replace by a RegExp and a function", F_JS_String_prototype_replace, {all, replacer}, 0},
        {"exec (its result keeps the subject as input)", F_JS_RegExp_prototype_exec, {P}, 1, seven},
        {"test", F_JS_RegExp_prototype_test, {P}, 0, seven},
        {"RegExp", F_JS_RegExp, {P}, 0},
        {"String", F_JS_String, {P}, 0},
        {"new String", F_JS_String_construct, {P}, 1},
    };
    for (const STextCase& c : cases)
    {
        RValue probe = JSStr("7");
        g_Probe = &probe;
        TKObjectBase* self = c.self != nullptr ? c.self : JS_NewStringObject(&probe);
        // Read after the String object is made, since that object holds a reference too: 2 is
        // expected in those rows and 1 where the row brings its own `this`. Only the change from
        // here on is compared with `held`.
        const int before = probe.pString->m_Refs;
        std::vector<RValue> args;
        args.reserve(c.args.size()); // a cell moved by growth would keep a reference
        for (const RValue& a : c.args)
            args.push_back(a.Kind() == KIND_UNSET ? probe : a);
        RValue result;
        result.kind = KIND_UNDEFINED;
        c.routine(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self),
                  static_cast<int>(args.size()), args.data());
        // The result and then the argument copies are released before the count is read, so they
        // cannot be mistaken for references the routine kept.
        RValue_Release(&result);
        EXPECT_FALSE(JS_ExceptionThrown) << c.name;
        for (RValue& a : args)
            RValue_Release(&a);
        // Has to come before the last release, because the string may be freed once the local
        // reference is gone.
        EXPECT_EQ(probe.pString->m_Refs - before, c.held) << c.name;
        g_Probe = nullptr;
        RValue_Release(&probe);
    }
}

// The texts a routine makes on the way (member names of a JSON text, converted elements, joined pieces) are all
// freed: with the result let go, the heap holds as many blocks as before.
TEST_F(JSReferenceCounts, RoutinesFreeTheTextsTheyMakeOnTheWay)
{
    // The object, its members and the Array are built once, before any counting, so their blocks
    // are part of both totals.
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "first", 1, JS_ATTR_ALL);
    JS_SetMemberString(object, "second", "text", JS_ATTR_ALL);
    // Numbers have no text of their own, so joining or printing them forces the routine to make
    // temporary strings, the ones this test is after.
    RValue numbers[3] = {JSNum(1.5), JSNum(2), JSNum(-3)};
    TKObjectBase* array = JS_NewArrayFromValues(3, numbers);
    JS_SetMemberObject(object, "list", array, JS_ATTR_ALL);
    RValue seven = JSNum(7);
    // The join row passes the number 0 as separator, so the separator is converted to text as
    // well; the three elements join to "1.5020-3".
    const struct
    {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"JSON text of an object", [&] { CallAndRelease(F_JS_JSON_stringify, nullptr, {JSObj(object)}); }},
        {"join", [&] { CallAndRelease(F_JS_Array_prototype_join, array, {JSNum(0)}); }},
        {"toLocaleString", [&] { CallAndRelease(F_JS_Array_prototype_toLocaleString, array); }},
        {"ToString of a number",
         [&]
         {
             RValue out;
             F_JS_ToString(&out, &seven);
             RValue_Release(&out);
         }},
    };
    for (const auto& c : cases)
    {
        c.run(); // a first run may make what stays (member names, prototypes' caches)
        // Taken between the two runs. Whatever the first run created for good is already included,
        // so the second has to end on the same number.
        const int blocks = MemoryManager::HeapBlockCount();
        c.run();
        EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks) << c.name;
    }
}

// Covers the ways an Array loses elements without a method such as `pop`: by setting its length
// directly and by writing the `length` member.
TEST_F(JSReferenceCounts, ShorteningAnArrayGivesBackTheElementsCutOff)
{
    ExpectHeld({
        {"length set below the count", 1,
         [](const RValue& probe)
         {
             // The Array holds the probe twice. Cutting it to length 1 gives one reference back
             // and keeps the element at index 0, so one is held.
             TKObjectBase* array = PairArray(probe);
             EXPECT_TRUE(JS_ArraySetLength(array, 1));
             EXPECT_EQ(JS_ArrayLength(array), 1u);
         }},
        {"length set to zero", 0, [](const RValue& probe) { EXPECT_TRUE(JS_ArraySetLength(PairArray(probe), 0)); }},
        {"length put as a member", 0,
         [](const RValue& probe)
         {
             // Writing the name `length` must shorten the Array as the direct call does, and not
             // store an ordinary member beside the elements.
             RValue zero = JSNum(0);
             JS_PutProperty(PairArray(probe), &zero, "length", true);
         }},
        {"length set longer keeps the elements", 2,
         [](const RValue& probe) { EXPECT_TRUE(JS_ArraySetLength(PairArray(probe), 5)); }},
    });
}
