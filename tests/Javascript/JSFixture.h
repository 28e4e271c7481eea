// Helpers of the ECMAScript runtime tests: values, a test realm with the Boolean and Number prototypes and their
// methods, and calls of built-in routines with a this object.
#pragma once

#include "Code/ValueFixture.h"
#include "support/JSTestRealm.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/StringValue.h"
#include "Files/Javascript/JS_BooleanNumber.h"
#include "Files/Javascript/JS_Runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

inline RValue JSNum(double number)
{
    RValue v;
    v.kind = KIND_REAL;
    v.val = number;
    return v;
}

inline RValue JSInt32(int32_t number)
{
    RValue v;
    v.kind = KIND_INT32;
    v.v32 = number;
    return v;
}

inline RValue JSBool(bool truth)
{
    RValue v;
    v.kind = KIND_BOOL;
    v.val = truth ? 1.0 : 0.0;
    return v;
}

inline RValue JSKind(uint32_t kind)
{
    RValue v;
    v.kind = kind;
    return v;
}

// A string value; the caller releases it (or lets the fixture's object table keep it).
inline RValue JSStr(const char* text)
{
    RValue v;
    v.kind = KIND_UNDEFINED;
    RValue_SetString(&v, text);
    return v;
}

inline RValue JSObj(TKObjectBase* object)
{
    RValue v;
    v.kind = KIND_OBJECT;
    v.pObj = object;
    return v;
}

// ToString's text of a value ("<code N>" when the conversion failed).
inline std::string JSText(const RValue& value)
{
    RValue text;
    const int code = F_JS_ToString(&text, &value);
    std::string result = code == JS_OK ? JS_StringText(&text) : "<code " + std::to_string(code) + ">";
    RValue_Release(&text);
    return result;
}

// Calls a built-in routine with this and the arguments; the result is returned.
inline RValue JSCall(JSBuiltin routine, TKObjectBase* self, std::initializer_list<RValue> args = {})
{
    // The list's elements are counted copies already: they move into the argument array bitwise.
    RValue list[8];
    int n = 0;
    for (const RValue& a : args)
        std::memcpy(static_cast<void*>(&list[n++]), &a, sizeof(RValue));
    RValue result;
    result.kind = KIND_UNDEFINED;
    auto* instance = reinterpret_cast<CInstance*>(self);
    routine(result, instance, instance, n, list);
    for (int i = 0; i < n; i++)
        RValue_Release(&list[i]);
    return result;
}

// The text of a built-in routine's result.
inline std::string JSCallText(JSBuiltin routine, TKObjectBase* self, std::initializer_list<RValue> args = {})
{
    RValue result = JSCall(routine, self, args);
    std::string text = JSText(result);
    RValue_Release(&result);
    return text;
}

// The test realm with Boolean and Number prototypes carrying their methods; errors are captured and the exception
// state is cleared at the end.
class JSRuntimeTest : public testing::Test
{
protected:
    int m_ownerDepth = 0;
    void SetUp() override
    {
        m_ownerDepth = VM_OwnerStackDepth();
        if (!DeferRealm()) MakeRealm();
    }
    void TearDown() override
    {
        JS_ClearExceptionState();
        // Every routine gives back the owners it pushed for the collector's write barrier.
        EXPECT_EQ(VM_OwnerStackDepth(), m_ownerDepth);
    }

    // Tests that load a program make the realm afterwards: loading rebuilds the member-name registry.
    virtual bool DeferRealm() const { return false; }
    void MakeRealm()
    {
        m_pRealm = std::make_unique<CJSTestRealm>();
        g_JSPrototypes.boolean = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Boolean");
        g_JSPrototypes.number = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Number");
        Method(g_JSPrototypes.boolean, "toString", F_JS_Boolean_prototype_toString);
        Method(g_JSPrototypes.boolean, "valueOf", F_JS_Boolean_prototype_valueOf);
        Method(g_JSPrototypes.number, "toString", F_JS_Number_prototype_toString);
        Method(g_JSPrototypes.number, "valueOf", F_JS_Number_prototype_valueOf);
        Method(g_JSPrototypes.function, "call", F_JS_Function_prototype_call);
        Method(g_JSPrototypes.function, "apply", F_JS_Function_prototype_apply);
        Method(g_JSPrototypes.function, "bind", F_JS_Function_prototype_bind);
        m_Errors.Clear();
    }

    static void Method(TKObjectBase* object, const char* name, JSBuiltin routine)
    {
        JS_SetMemberObject(object, name, JS_NewBuiltinFunction(routine, 0), JS_ATTR_METHOD);
    }

    // The message of the pending exception's error object ("" when none is pending).
    static std::string ThrownText() { return JSText(JS_ThrownValue); }

    ErrorCapture m_Errors;
    std::unique_ptr<CJSTestRealm> m_pRealm;
};
