#pragma once
// The 3D group registered once per test program under both data formats, so every name of either set can be called.
#include "GraphicsBuiltins.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_3D.h"
#include "Files/Runner/HeaderChunk.h"

#include <string>
#include <vector>

// The names the group registers for one data format, in order.
inline std::vector<std::string> Register3DGroup(bool newFormat)
{
    const bool saved = g_bNewFormatData;
    g_bNewFormatData = newFormat;
    const int before = g_BuiltinCount;
    Init3DFunctions();
    g_bNewFormatData = saved;
    std::vector<std::string> names;
    for (int i = before; i < g_BuiltinCount; ++i)
        names.emplace_back(g_pBuiltins[i].name);
    return names;
}

struct S3DRegistration
{
    std::vector<std::string> oldFormat;
    std::vector<std::string> newFormat;
};

inline const S3DRegistration& Ensure3DRegistered()
{
    static const S3DRegistration registration = {Register3DGroup(false), Register3DGroup(true)};
    return registration;
}

inline RValue MatrixArg(const float* m, int n = 16)
{
    RValue v;
    v.kind = KIND_UNDEFINED;
    std::vector<double> cells(m, m + n);
    RValue_MakeRealArray(v, n, cells.data());
    return v;
}

// The array result of a call with real arguments.
inline std::vector<double> CallArrayResult(const char* name, std::initializer_list<double> reals = {})
{
    CCallResult r;
    std::vector<RValue> list;
    for (double v : reals)
        list.push_back(RealArg(v));
    EnsureGraphicsRegistered();
    if (!Test_InvokeBuiltin(name, r.m_value, list.data(), static_cast<int>(list.size()))) return {};
    return r.Reals();
}
