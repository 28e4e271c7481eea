/*
 * Lets a test call container built-ins with plain C++ literals. Value wraps one script value and
 * converts from numbers and text, and DSTest::Call hands such values to a built-in and returns its
 * result as another Value. SetUp and TearDown both reset the state that tests share: the
 * containers, the grid checks, the comparison precision and the debug console.
 */
#pragma once
// Container tests: the built-ins registered once, every container freed between tests, calls with any script values,
// and the error console captured so that reports can be checked.
#include "Code/ValueFixture.h"
#include "Runner/StartupFixture.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSValues.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A script value that releases itself.
class Value
{
public:
    Value() { m_v.kind = KIND_UNDEFINED; }
    Value(double d) : m_v(MakeReal(d)) {}
    Value(int d) : m_v(MakeReal(d)) {}
    Value(const char* text)
    {
        m_v.flags = 0;
        RValue_CreateString(&m_v, text);
    }
    // The raw value stays the caller's to release, as Call does right after wrapping a result.
    static Value Of(const RValue& raw)
    {
        Value v;
        v.m_v = raw;
        return v;
    }
    Value(const Value& other) : m_v(other.m_v) {}
    Value& operator=(const Value& other)
    {
        m_v = other.m_v;
        return *this;
    }
    ~Value() { RValue_Release(&m_v); }
    RValue* Raw() { return &m_v; }
    const RValue& Get() const { return m_v; }
    RValueKind Kind() const { return m_v.Kind(); }
    // Any kind but a real, an int64 included, gives -99999, so a wrong kind fails a comparison.
    double Real() const { return m_v.Kind() == KIND_REAL ? m_v.val : -99999; }
    std::string Text() const { return TextOf(m_v); }
    bool IsUndefined() const { return m_v.Kind() == KIND_UNDEFINED; }

private:
    RValue m_v;
};

class DSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = -1;
        // Registration outlasts a test, so finding one built-in of the family is enough to skip
        // it.
        if (!Builtin_FindByName("ds_exists", &id)) InitDSFunctions();
        // Tests count on ids starting again from 0: some expect their first grid to be grid 0.
        DS_FreeAll();
        DS_SetGridChecks(true);
        g_DsEpsilon = 1e-8;
        m_errors = std::make_unique<ErrorCapture>();
        m_savedDebug = DebugConsole;
        DebugConsole = &m_debug;
    }
    void TearDown() override
    {
        DS_FreeAll();
        DS_SetGridChecks(true);
        g_DsEpsilon = 1e-8;
        // m_debug dies with the fixture, so the global pointer must leave it first.
        DebugConsole = m_savedDebug;
        m_errors.reset();
    }

    // Calls a registered built-in with the values as its arguments.
    Value Call(const char* name, std::vector<Value> args = {})
    {
        // Bitwise copies, as compiled code passes arguments: the Values keep the references.
        std::vector<RValue> raw(args.size());
        for (size_t i = 0; i < args.size(); ++i)
            std::memcpy(static_cast<void*>(&raw[i]), args[i].Raw(), sizeof(RValue));
        RValue result;
        // A built-in that writes no result is thus read as undefined.
        result.kind = KIND_UNDEFINED;
        result.flags = 0;
        EXPECT_TRUE(Test_InvokeBuiltin(name, result, raw.data(), static_cast<int>(raw.size()))) << name;
        // The copy must come before the release, or the text of a string result could be gone.
        Value out = Value::Of(result);
        RValue_Release(&result);
        return out;
    }
    double Real(const char* name, std::vector<Value> args = {}) { return Call(name, std::move(args)).Real(); }
    std::string Text(const char* name, std::vector<Value> args = {}) { return Call(name, std::move(args)).Text(); }

    // Messages pile up until ClearErrors, so a check that nothing was reported has to come before
    // the first expected report.
    bool Reported() const { return m_errors->Contains("Data structure with index does not exist."); }
    std::string ErrorText() const { return m_errors->Text(); }
    void ClearErrors() { m_errors->Clear(); }

    std::unique_ptr<ErrorCapture> m_errors;
    CConsoleText m_debug;
    tagIConsole* m_savedDebug = nullptr;
};
