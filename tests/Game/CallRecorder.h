// Records the calls of chosen built-ins (their arguments as numbers or texts) while the recorder exists; the
// built-ins still run. Up to eight names at a time.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace calls
{
// One argument as it stood before the built-in ran. Only the member that text selects is filled;
// the other keeps its default.
struct SArg
{
    bool text = false;
    double real = 0;
    std::string str;
};
struct SCall
{
    std::string name;
    std::vector<SArg> args;
    // An argument that was not passed reads as -999, or as an empty text below; a text argument
    // read as a number gives 0.
    double Real(size_t i) const { return i < args.size() ? args[i].real : -999; }
    std::string Text(size_t i) const { return i < args.size() ? args[i].str : std::string(); }
};

constexpr int kSlots = 8;
// The slots are shared by the whole program and each recorder fills them from 0, so only one
// recorder may exist at a time.
inline std::string g_names[kSlots];
inline BuiltinFunc g_originals[kSlots] = {};
inline std::vector<SCall> g_calls;

// A built-in's function gets no context pointer, so each slot has its own instance, and N finds
// the name and the original.
template <int N> void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    SCall call{g_names[N], {}};
    for (int i = 0; i < argc; ++i)
    {
        SArg a;
        a.text = args[i].Kind() == KIND_STRING;
        if (a.text)
            a.str = Unit_TextOf(args[i]);
        else
            a.real = Unit_Real(args[i]);
        call.args.push_back(a);
    }
    g_calls.push_back(call);
    // Recording comes first, so the original cannot change the arguments beforehand, and a
    // recorded built-in called from inside it is listed after it.
    g_originals[N](result, self, other, argc, args);
}

// Turns a run-time slot into a template instance: slot 2 gives Hook<2>. The slot must be below
// kSlots.
template <int... N> constexpr BuiltinFunc HookAt(int i, std::integer_sequence<int, N...>)
{
    constexpr BuiltinFunc hooks[] = {&Hook<N>...};
    return hooks[i];
}

class CBuiltinCallRecorder
{
public:
    CBuiltinCallRecorder(std::initializer_list<const char*> names)
    {
        g_calls.clear();
        for (const char* name : names)
        {
            int id = -1;
            // A refused name takes no slot, so the used slots stay contiguous for the destructor.
            if (m_count >= kSlots || !Builtin_FindByName(name, &id))
            {
                ADD_FAILURE() << "cannot record " << name;
                continue;
            }
            // Name and original must be in the slot before the hook is installed, as the hook
            // reads both.
            g_names[m_count] = name;
            Builtin_GetByIndex(id, nullptr, &g_originals[m_count], nullptr, nullptr);
            Builtin_SetFunction(name, HookAt(m_count, std::make_integer_sequence<int, kSlots>()));
            ++m_count;
        }
    }
    ~CBuiltinCallRecorder()
    {
        for (int i = 0; i < m_count; ++i)
            Builtin_SetFunction(g_names[i].c_str(), g_originals[i]);
        g_calls.clear();
    }
    // A copy's destructor would put the originals back while the other recorder still counts on
    // its hooks.
    CBuiltinCallRecorder(const CBuiltinCallRecorder&) = delete;
    CBuiltinCallRecorder& operator=(const CBuiltinCallRecorder&) = delete;

    void Clear() { g_calls.clear(); }
    // The recorded calls of one built-in, in order.
    std::vector<SCall> Of(const char* name) const
    {
        std::vector<SCall> out;
        for (const SCall& c : g_calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

private:
    int m_count = 0;
};
} // namespace calls
