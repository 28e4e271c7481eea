// Built-ins of the game recorded while a recorder exists: each call's name and arguments (texts where a text was
// passed, numbers otherwise), in call order. The built-ins themselves still run.
#pragma once

#include "Files/Code/Builtins.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Swaps up to eight built-ins for wrappers that note a call in a shared list and then run the
// original. A CCallRecorder installs the wrappers when it is made and puts the originals back when
// it goes; in between, a test reads the list. The slots and the list are global and a recorder
// fills them from 0, so only one may exist at a time.
struct SRecordedCall
{
    std::string name;
    std::vector<double> numbers; // 0 where a text was passed
    std::vector<std::string> texts;
};

namespace drawrecorder
{
constexpr int kSlots = 8;
inline const char* g_names[kSlots] = {};
inline BuiltinFunc g_originals[kSlots] = {};
inline std::vector<SRecordedCall> g_calls;

// A built-in is a plain function pointer without data of its own, so the template number ties each
// wrapper to its slot. `numbers` has one entry per argument, so its index is the argument's
// position; `texts` holds only the texts.
template <int N> void Record(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    SRecordedCall call{g_names[N], {}, {}};
    for (int i = 0; i < argc; ++i)
    {
        const bool text = args[i].Kind() == KIND_STRING;
        call.numbers.push_back(text ? 0.0 : Unit_Real(args[i]));
        if (text) call.texts.emplace_back(Unit_TextOf(args[i]));
    }
    g_calls.push_back(call);
    g_originals[N](result, self, other, argc, args);
}
inline constexpr BuiltinFunc kRecorders[kSlots] = {&Record<0>, &Record<1>, &Record<2>, &Record<3>,
                                                   &Record<4>, &Record<5>, &Record<6>, &Record<7>};
} // namespace drawrecorder

class CCallRecorder
{
public:
    explicit CCallRecorder(std::initializer_list<const char*> names)
    {
        using namespace drawrecorder;
        for (const char* name : names)
        {
            int id = -1;
            // A refused name takes no slot, and the names after it are still tried.
            if (m_count == kSlots || !Builtin_FindByName(name, &id))
            {
                ADD_FAILURE() << "cannot record " << name;
                continue;
            }
            g_names[m_count] = name;
            // The original is fetched before the replacement; the other way round the wrapper
            // would call itself without end.
            Builtin_GetByIndex(id, nullptr, &g_originals[m_count], nullptr, nullptr);
            Builtin_SetFunction(name, kRecorders[m_count]);
            ++m_count;
        }
        g_calls.clear();
    }
    ~CCallRecorder()
    {
        for (int k = 0; k < m_count; ++k)
            Builtin_SetFunction(drawrecorder::g_names[k], drawrecorder::g_originals[k]);
        drawrecorder::g_calls.clear();
    }
    // A copy's destructor would put the originals back while the first recorder was still in use.
    CCallRecorder(const CCallRecorder&) = delete;
    CCallRecorder& operator=(const CCallRecorder&) = delete;

    void Clear() { drawrecorder::g_calls.clear(); }
    // The recorded calls of one built-in, in order.
    std::vector<SRecordedCall> Of(const char* name) const
    {
        std::vector<SRecordedCall> out;
        for (const SRecordedCall& call : drawrecorder::g_calls)
            if (call.name == name) out.push_back(call);
        return out;
    }

private:
    int m_count = 0;
};
