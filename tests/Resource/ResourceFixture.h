// Shared set-up of the resource built-in tests: the family registered afresh for a game-file version and format,
// calls with real and string arguments, and the run-time error report captured.
#pragma once
#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Runner/HeaderChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override { Register(800, false); }
    void TearDown() override
    {
        Builtin_Free();
        g_bNewFormatData = false;
        g_GameHeader.formatCode = 0;
    }

    // The family alone in the registry, as a game file of that version and format registers it.
    static void Register(int formatCode, bool newFormat)
    {
        Builtin_Free();
        g_GameHeader.formatCode = formatCode;
        g_bNewFormatData = newFormat;
        InitResourceFunctions();
    }
    static bool Registered(const char* name, int* argCount = nullptr)
    {
        int id = -1;
        if (!Builtin_FindByName(name, &id) || id < 0) return false;
        if (argCount != nullptr) *argCount = g_pBuiltins[id].argCount;
        return true;
    }

    // Calls the built-in with the arguments, which it takes over (released afterwards); the result is the caller's
    // to release. The cells are moved bitwise, so a string argument is released exactly once.
    static RValue Call(const char* name, std::initializer_list<RValue> args = {})
    {
        std::vector<RValue> cells(args.size());
        if (args.size() != 0) std::memcpy(static_cast<void*>(cells.data()), args.begin(), args.size() * sizeof(RValue));
        return CallWith(name, cells);
    }
    static RValue CallWith(const char* name, std::vector<RValue>& args)
    {
        RValue result = MakeReal(-999);
        EXPECT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()))) << name;
        for (RValue& a : args)
            RValue_Release(&a);
        return result;
    }
    static double Real(const char* name, std::initializer_list<RValue> args = {})
    {
        RValue r = Call(name, args);
        return Value(r);
    }
    static double Value(RValue& r)
    {
        const double v = r.Kind() == KIND_REAL ? r.val : -999;
        RValue_Release(&r);
        return v;
    }
    static std::string Text(const char* name, std::initializer_list<RValue> args = {})
    {
        RValue r = Call(name, args);
        std::string text = TextOf(r);
        RValue_Release(&r);
        return text;
    }

    ErrorCapture m_errors;
};

inline RValue R(double v)
{
    return MakeReal(v);
}
inline RValue S(const char* text)
{
    return MakeString(text);
}
// Argument cells taken over from the list (moved bitwise, so each string is released once, by the call).
inline std::vector<RValue> Cells(std::initializer_list<RValue> list)
{
    std::vector<RValue> cells(list.size());
    if (list.size() != 0) std::memcpy(static_cast<void*>(cells.data()), list.begin(), list.size() * sizeof(RValue));
    return cells;
}

// A script array holding the cells (taken over) on the given row, the rows before it empty.
inline RValue ArrayOf(std::initializer_list<RValue> list, int row = 0)
{
    RValue array = MakeKind(KIND_UNDEFINED);
    int column = 0;
    for (RValue& cell : Cells(list))
    {
        Array_SetValue(&array, &cell, row * ARRAY_ROW_STRIDE + column++);
        RValue_Release(&cell);
    }
    return array;
}
