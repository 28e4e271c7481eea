// A test realm with String, RegExp, Math and Date set up, calls of built-ins with a this object, and the pending
// error's kind and message.
#pragma once

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Javascript/JS_DateBuiltins.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_MathBuiltins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Javascript/JSFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

class JSBuiltinsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ownerDepth = VM_OwnerStackDepth();
        m_savedSuppressed = g_bErrorsSuppressed;
        g_bErrorsSuppressed = true; // an uncaught throw only marks the error
        JS_InitString();
        JS_InitRegExp();
        JS_InitMath();
        JS_InitDate();
    }
    void TearDown() override
    {
        for (RValue& value : m_keep)
            RValue_Release(&value);
        JS_ClearExceptionState();
        g_bErrorsSuppressed = m_savedSuppressed;
        // Every routine gives back the owners it pushed for the collector's write barrier.
        EXPECT_EQ(VM_OwnerStackDepth(), m_ownerDepth);
    }

    // Calls the routine with this and the arguments; each argument's reference is released after the call. The
    // result is kept until the test ends.
    const RValue& Call(JSBuiltin routine, TKObjectBase* self, std::initializer_list<RValue> list = {})
    {
        JS_ClearExceptionState();
        std::vector<RValue> args(list.size());
        if (list.size() > 0) std::memcpy(static_cast<void*>(args.data()), list.begin(), list.size() * sizeof(RValue));
        RValue result;
        result.kind = KIND_UNDEFINED;
        routine(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self),
                static_cast<int>(args.size()), args.data());
        for (RValue& arg : args)
            RValue_Release(&arg);
        m_keep.emplace_back();
        std::memcpy(static_cast<void*>(&m_keep.back()), &result, sizeof(RValue));
        return m_keep.back();
    }
    // A String object of the text, as ToObject makes it.
    TKObjectBase* StringObject(const char* text)
    {
        RValue value = JSStr(text);
        TKObjectBase* object = JS_NewStringObject(&value);
        RValue_Release(&value);
        return object;
    }
    // A method of the string text called with the arguments.
    const RValue& StringCall(JSBuiltin routine, const char* text, std::initializer_list<RValue> args = {})
    {
        return Call(routine, StringObject(text), args);
    }
    TKObjectBase* NewRegExp(const char* source, const char* flags = nullptr)
    {
        const RValue& made = flags != nullptr ? Call(F_JS_RegExp, nullptr, {JSStr(source), JSStr(flags)})
                                              : Call(F_JS_RegExp, nullptr, {JSStr(source)});
        EXPECT_FALSE(JS_ExceptionThrown) << source;
        return made.pObj;
    }

    static std::string TextOf(const RValue& value)
    {
        EXPECT_EQ(value.Kind(), KIND_STRING);
        return value.Kind() == KIND_STRING ? JS_StringText(&value) : std::string("<not a string>");
    }
    // [[Get]] of name on object, kept until the test ends.
    const RValue& Get(TKObjectBase* object, const char* name)
    {
        RValue out;
        JS_GetPropertyValue(object, &out, name);
        m_keep.push_back(out);
        RValue_Release(&out);
        return m_keep.back();
    }
    // The elements of an Array result, read from its element store, as texts ("undefined" for any other value).
    static std::vector<std::string> Elements(const RValue& array)
    {
        std::vector<std::string> texts;
        EXPECT_EQ(array.Kind(), KIND_OBJECT);
        if (array.Kind() != KIND_OBJECT) return texts;
        TKObjectBase* store = JS_InternalSlotObject(array.pObj, 1);
        if (store == nullptr) return texts;
        for (uint32_t i = 0; i < store->m_slotCount; i++)
        {
            const RValue& element = store->m_slots[i];
            texts.push_back(element.Kind() == KIND_STRING ? JS_StringText(&element) : std::string("undefined"));
        }
        return texts;
    }

    // The last throw was an error of the kind with the message.
    void ExpectThrown(int kind, const char* message)
    {
        ASSERT_TRUE(JS_ExceptionThrown) << message;
        ASSERT_EQ(JS_ThrownValue.Kind(), KIND_OBJECT);
        EXPECT_EQ(JS_ThrownValue.pObj->m_pPrototype, g_JSPrototypes.error[kind]) << message;
        RValue* text = JS_ThrownValue.pObj->FindVar("message");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TextOf(*text), message);
    }

    CJSTestRealm m_realm;
    std::deque<RValue> m_keep; // references stay valid as it grows
    bool m_savedSuppressed = false;
    int m_ownerDepth = 0;
};
