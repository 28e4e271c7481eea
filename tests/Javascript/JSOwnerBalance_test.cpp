// Storing members gives back exactly the owner entries it pushed for the collector's write barrier: an entry the
// caller pushed before is still on top afterwards.
#include "Javascript/JSFixture.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_GlobalSupport.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Runner/HeaderChunk.h"

#include <functional>
#include <utility>

namespace
{
using JSOwnerBalance = JSRuntimeTest;
} // namespace

// The test puts its own owner on the stack, stores a real, a text, an object and a
// descriptor-style value, then checks both depth and top. Depth alone is not enough: a store that
// popped the caller's entry and left its own would end at the same depth with the wrong owner on
// top.
TEST_F(JSOwnerBalance, MemberStoresKeepTheCallersOwnerOnTop)
{
    // The flag is global, so its old value is put back at the end. The checks are EXPECT, which
    // carries on after a failure; an ASSERT would return early and skip both the pop and the
    // restore.
    const bool saved = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    TKObjectBase* caller = JS_NewPlainObject();
    TKObjectBase* object = JS_NewPlainObject();
    VM_PushOwner(caller);
    // Taken after the push, so the expected depth includes the caller's entry.
    const int depth = VM_OwnerStackDepth();
    JS_SetMemberReal(object, "a", 1, JS_ATTR_ALL);
    JS_SetMemberString(object, "b", "text", JS_ATTR_ALL);
    JS_SetMemberObject(object, "c", caller, JS_ATTR_ALL);
    RValue value;
    value.kind = KIND_REAL;
    value.val = 2;
    value.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(object, "d", &value, false);
    EXPECT_EQ(VM_OwnerStackDepth(), depth);
    EXPECT_EQ(VM_CurrentOwner(), caller);
    VM_PopOwner();
    g_GameHeader.ecmaScript = saved;
}

namespace
{
TK_BUILTIN(AnswerSeven)
{
    // The answer ignores the arguments, so this one routine can serve as getter, setter, call
    // target and constructor below.
    result = JSNum(7);
}
} // namespace

// Every routine that pushes owners for the write barrier gives them all back, with the object model on: the caller's
// entry is on top afterwards at the same depth.
TEST_F(JSOwnerBalance, EveryRoutineGivesBackTheOwnersItPushed)
{
    const bool saved = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    CScriptRef* function = JS_NewBuiltinFunction(AnswerSeven, 1);
    // The two rows that run F_JS_New, directly and through the bound function, construct with this
    // function.
    JS_SetConstruct(function, JS_DefaultConstruct);
    TKObjectBase* withAccessor = JS_NewPlainObject();
    JS_SetMemberObject(withAccessor, "p", JS_MakeBuiltinAccessorPair(AnswerSeven, AnswerSeven), JS_ATTR_ALL);
    // The lambdas run later, in the loop, and capture by reference, so function and withAccessor
    // must outlive the table.
    const std::pair<const char*, std::function<void()>> kRoutines[] = {
        {"arguments object and element write",
         [&]
         {
             RValue args[2] = {JSNum(1), JSNum(2)};
             RValue out;
             JS_CreateArgumentsObject(&out, function, 2, args, false);
             const RValue three = JSNum(3);
             EXPECT_EQ(JS_ArgumentsElementWrite(out.pObj, "0", &three), 1);
         }},
        {"array and store write",
         []
         {
             TKObjectBase* array = JS_NewArray(2);
             // Index 3 lies past the 2 the array was made with, so the write reaches beyond its
             // initial size.
             const RValue five = JSNum(5);
             EXPECT_TRUE(JS_StoreWriteElement(JS_ElementStore(array), 3, &five, JS_ATTR_ALL));
         }},
        {"array literal",
         [] {
             JSCall(F_JS_NewArray, nullptr, {JSNum(1), JSNum(2)});
         }},
        {"thrown error",
         []
         {
             JS_ThrowTypeError("balanced");
             // Cleared so that the rows after this one do not start with an exception pending.
             JS_ClearExceptionState();
         }},
        {"error kinds", [] { JS_SetUpErrorKinds(); }},
        {"script-language array",
         []
         {
             RValue made = JSCall(F_JS_NewOVLArray, nullptr, {JSNum(1)});
             RValue_Release(&made);
         }},
        {"new", [&] { JSCall(F_JS_New, nullptr, {JSObj(function)}); }},
        {"bound call and new",
         [&]
         {
             RValue bound = JSCall(F_JS_Function_prototype_bind, function, {JSObj(JS_NewPlainObject()), JSNum(1)});
             RValue out;
             // No arguments are passed here; the 7 shows that the call went through the bound
             // function to AnswerSeven.
             JS_CallFunction(JS_NewPlainObject(), &out, bound.pObj, 0, nullptr);
             EXPECT_EQ(out.val, 7);
             JSCall(F_JS_New, nullptr, {bound});
         }},
        {"descriptor",
         [&] {
             JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(withAccessor), JSStr("p")});
         }},
        {"JSON parse",
         []
         {
             // The text nests an array in an object in an array, so containers are filled while
             // outer ones are still being built.
             RValue parsed = JSCall(F_JS_JSON_parse, nullptr, {JSStr("[1, {\"a\": [2]}]")});
             EXPECT_EQ(parsed.Kind(), KIND_OBJECT);
         }},
        {"redefinition",
         []
         {
             TKObjectBase* object = JS_NewPlainObject();
             // With "d" already there, the define below changes an existing member, where the
             // first test's define adds a new one.
             JS_SetMemberReal(object, "d", 1, JS_ATTR_ALL);
             RValue value = JSNum(2);
             value.flags = JS_ATTR_ALL;
             EXPECT_EQ(JS_DefineOwnProperty(object, "d", &value, false), 1);
         }},
        {"getter and setter",
         [&]
         {
             RValue out;
             JS_GetPropertyValue(withAccessor, &out, "p");
             EXPECT_EQ(out.val, 7);
             const RValue one = JSNum(1);
             JS_PutProperty(withAccessor, &one, "p", false);
         }},
    };
    TKObjectBase* caller = JS_NewPlainObject();
    VM_PushOwner(caller);
    // Measured once for all rows, so an entry left behind by one routine also fails the rows after
    // it; the first name traced is the one to look at.
    const int depth = VM_OwnerStackDepth();
    for (const auto& [name, routine] : kRoutines)
    {
        SCOPED_TRACE(name);
        routine();
        EXPECT_EQ(VM_OwnerStackDepth(), depth);
        EXPECT_EQ(VM_CurrentOwner(), caller);
    }
    VM_PopOwner();
    g_GameHeader.ecmaScript = saved;
}
