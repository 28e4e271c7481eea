// The count a function's "length" gives for the argument fill-up: whole numbers of each numeric kind, nothing below
// zero, 0 for other kinds or no length; a function reference keeps the count it read.
#include "Javascript/JSFixture.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"

using JSFunctionLength = JSRuntimeTest;

TEST_F(JSFunctionLength, CountOfEachKindOfLength)
{
    RValue int64Three;
    int64Three.kind = KIND_INT64;
    int64Three.v64 = 3;
    RValue int64Negative;
    int64Negative.kind = KIND_INT64;
    int64Negative.v64 = -2;
    const struct
    {
        RValue length;
        int count;
    } cases[] = {
        {JSNum(2.7), 2}, {JSNum(1), 1},      {JSNum(0.5), 0},   {JSNum(-1), 0},
        {JSInt32(1), 1}, {JSInt32(4), 4},    {JSInt32(0), 0},   {JSInt32(-3), 0},
        {int64Three, 3}, {int64Negative, 0}, {JSBool(true), 0}, {JSKind(KIND_UNDEFINED), 0},
    };
    for (const auto& c : cases)
    {
        TKObjectBase* object = JS_NewPlainObject();
        JS_SetMember(object, "length", &c.length, 0);
        EXPECT_EQ(JS_FunctionLength(object), c.count) << JSText(c.length);
    }
    EXPECT_EQ(JS_FunctionLength(JS_NewPlainObject()), 0);
    RValue text = JSStr("3");
    TKObjectBase* named = JS_NewPlainObject();
    JS_SetMember(named, "length", &text, 0);
    EXPECT_EQ(JS_FunctionLength(named), 0);
    RValue_Release(&text);
}

TEST_F(JSFunctionLength, AReferenceKeepsTheCountItRead)
{
    CScriptRef* function = JS_NewBuiltinFunction(nullptr, 2);
    EXPECT_EQ(JS_FunctionLength(function), 2);
    JS_SetMemberReal(function, "length", 5, 0);
    EXPECT_EQ(JS_FunctionLength(function), 2);
    function->m_length = -1; // forgotten: read again from the member
    EXPECT_EQ(JS_FunctionLength(function), 5);
    EXPECT_EQ(function->m_length, 5);
}
