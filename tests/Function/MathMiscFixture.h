// Calls Math and Misc built-ins by name with any kind of arguments, as compiled code does, and keeps the results
// and arguments released.
#pragma once

#include "Code/ValueFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Debug.h"
#include "Files/Function/Function_Families.h"
#include "support/BuiltinCall.h"

#include <cstdlib>
#include <ctime>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// One argument: a real or a text.
struct MathMiscArg
{
    MathMiscArg(double v) : value(MakeReal(v)) {}
    MathMiscArg(int v) : value(MakeReal(v)) {}
    MathMiscArg(const char* text) : value(MakeString(text)) {}
    MathMiscArg(const RValue& v) : value(v) {}
    // Copies take a counted reference, and each copy releases its own.
    MathMiscArg(const MathMiscArg& other) : value(other.value) {}
    MathMiscArg& operator=(const MathMiscArg&) = delete;
    ~MathMiscArg() { RValue_Release(&value); }
    RValue value;
};

template <typename Base> class MathMiscTestOn : public Base
{
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        setenv("LANG", "C.UTF-8", 1);
        tzset();
        int id = -1;
        if (!Builtin_FindByName("string_length", &id))
        {
            InitMathFunctions();
            InitMiscFunctions();
            InitWin8Functions();
        }
    }

    void TearDown() override
    {
        for (RValue& r : m_results)
            RValue_Release(&r);
        m_results.clear();
        Base::TearDown();
    }

    // The built-in's result; the fixture releases it (and the string arguments) at the end of the test.
    const RValue& Call(const char* name, std::vector<MathMiscArg> arguments = {}, CInstance* self = nullptr,
                       CInstance* other = nullptr)
    {
        std::vector<RValue> args;
        args.reserve(arguments.size());
        for (MathMiscArg& a : arguments)
            args.push_back(a.value);
        RValue result = MakeKind(KIND_UNDEFINED);
        EXPECT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()), self, other)) << name;
        for (RValue& a : args)
            RValue_Release(&a);
        m_results.push_back(result);
        RValue_Release(&result);
        return m_results.back();
    }

    double Real(const char* name, std::vector<MathMiscArg> arguments = {})
    {
        const RValue& r = Call(name, std::move(arguments));
        EXPECT_TRUE(r.Kind() == KIND_REAL || r.Kind() == KIND_BOOL) << name << " gave kind " << r.Kind();
        return r.val;
    }

    std::string Text(const char* name, std::vector<MathMiscArg> arguments = {})
    {
        const RValue& r = Call(name, std::move(arguments));
        EXPECT_EQ(r.Kind(), KIND_STRING) << name;
        return TextOf(r);
    }

    std::deque<RValue> m_results;
};

using MathMiscTest = MathMiscTestOn<::testing::Test>;
