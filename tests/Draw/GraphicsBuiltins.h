#pragma once
// Calls the graphics group's built-ins by name with any kind of argument and keeps the whole result value.
#include "Code/ValueFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Graphics.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Registers the group once per test program.
inline void EnsureGraphicsRegistered()
{
    int id = -1;
    if (!Builtin_FindByName("draw_self", &id)) InitGraphicFunctions();
}

inline RValue RealArg(double v)
{
    return MakeReal(v);
}

inline RValue TextArg(const char* text)
{
    RValue r;
    r.kind = KIND_UNDEFINED;
    r.flags = 0;
    r.v64 = 0;
    RValue_CreateString(&r, text);
    return r;
}

inline RValue PtrArg(intptr_t v)
{
    return MakeKind(KIND_PTR, static_cast<int64_t>(v));
}

// Owns the result of one call (released when it goes).
class CCallResult
{
public:
    CCallResult() { m_value.kind = KIND_UNDEFINED; }
    ~CCallResult() { RValue_Release(&m_value); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;
    RValue m_value;

    RValueKind Kind() const { return m_value.Kind(); }
    double Real() const { return m_value.Kind() == KIND_REAL || m_value.Kind() == KIND_BOOL ? m_value.val : -999; }
    // The cells of a one-row array result as reals (texts as -999).
    std::vector<double> Reals() const
    {
        std::vector<double> out;
        if (m_value.Kind() != KIND_ARRAY || m_value.pArray == nullptr || m_value.pArray->m_RowCount < 1) return out;
        const SValueArrayRow& row = m_value.pArray->m_pRows[0];
        for (int i = 0; i < row.m_Length; ++i)
            out.push_back(row.m_pCells[i].Kind() == KIND_REAL ? row.m_pCells[i].val : -999);
        return out;
    }
};

// Calls the named built-in as game code would; the arguments (made by RealArg, TextArg, PtrArg and held only by the
// list) are released afterwards.
inline void CallGraphics(CCallResult& result, const char* name, std::initializer_list<RValue> list,
                         CInstance* self = nullptr)
{
    EnsureGraphicsRegistered();
    // Bitwise copies: each argument's one reference moves into the array.
    std::vector<RValue> args(list.size());
    if (list.size() > 0) std::memcpy(static_cast<void*>(args.data()), list.begin(), sizeof(RValue) * list.size());
    EXPECT_TRUE(Test_InvokeBuiltin(name, result.m_value, args.data(), static_cast<int>(args.size()), self, self))
        << name;
    for (RValue& a : args)
        RValue_Release(&a);
}

// The real result of a call with real arguments (-999 when none).
inline double CallReal(const char* name, std::initializer_list<double> reals = {}, CInstance* self = nullptr)
{
    EnsureGraphicsRegistered();
    std::vector<RValue> args;
    for (double v : reals)
        args.push_back(RealArg(v));
    CCallResult r;
    if (!Test_InvokeBuiltin(name, r.m_value, args.data(), static_cast<int>(args.size()), self, self)) return -999;
    return r.Real();
}
