// Records calls of chosen drawing built-ins (name, real arguments, text arguments) while it exists; each call still
// reaches the built-in, so frames draw as usual.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

// Swaps chosen built-ins for recording functions and lets tests query what was drawn. The
// constructor saves each original function and installs a recorder in its place; that recorder
// logs the arguments, then forwards the call, and the destructor puts the originals back. The log,
// the saved originals and the slot names are static, shared by all instances, so only one recorder
// may exist at a time.
struct SRecordedDraw
{
    std::string name;
    std::vector<double> numbers; // NaN for text arguments
    // Holds text arguments only, in order, while numbers keeps one entry per argument: a call with
    // 10, 20, "Hi" gives numbers {10, 20, NaN} and texts {"Hi"}.
    std::vector<std::string> texts;
};

class CDrawRecorder
{
public:
    explicit CDrawRecorder(std::vector<std::string> names)
    {
        Calls().clear();
        for (const std::string& name : names)
        {
            int id = -1;
            EXPECT_TRUE(Builtin_FindByName(name.c_str(), &id)) << name;
            BuiltinFunc original = nullptr;
            Builtin_GetByIndex(id, nullptr, &original, nullptr, nullptr);
            Originals()[name] = original;
            // Must come before Recorder(name), which takes its slot from the size of m_names.
            m_names.push_back(name);
            Builtin_SetFunction(name.c_str(), Recorder(name));
        }
    }
    ~CDrawRecorder()
    {
        for (const std::string& name : m_names)
            Builtin_SetFunction(name.c_str(), Originals()[name]);
        Originals().clear();
    }
    // A copy's destructor would restore from the map the first one had already emptied, installing
    // null functions.
    CDrawRecorder(const CDrawRecorder&) = delete;
    CDrawRecorder& operator=(const CDrawRecorder&) = delete;

    static std::vector<SRecordedDraw>& Calls()
    {
        static std::vector<SRecordedDraw> calls;
        return calls;
    }
    void Clear() { Calls().clear(); }
    // The calls of one built-in, in order.
    std::vector<SRecordedDraw> Of(const std::string& name) const
    {
        std::vector<SRecordedDraw> out;
        for (const SRecordedDraw& call : Calls())
            if (call.name == name) out.push_back(call);
        return out;
    }
    // Every text drawn by the text built-ins recorded.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const SRecordedDraw& call : Calls())
            out.insert(out.end(), call.texts.begin(), call.texts.end());
        return out;
    }
    // Matches a whole text argument exactly, not a part of one.
    bool Drew(const std::string& text) const
    {
        for (const std::string& t : Texts())
            if (t == text) return true;
        return false;
    }

private:
    static std::map<std::string, BuiltinFunc>& Originals()
    {
        static std::map<std::string, BuiltinFunc> originals;
        return originals;
    }
    // A plain function pointer carries no context, so each slot gets its own instantiation, and N
    // leads back to the built-in's name.
    template <int N> static void Record(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        const std::string& name = Slots()[N];
        SRecordedDraw call{name, {}, {}};
        for (int i = 0; i < argc; ++i)
        {
            if (args[i].Kind() == KIND_STRING)
            {
                call.texts.push_back(Unit_TextOf(args[i]));
                call.numbers.push_back(std::nan(""));
            }
            else
                call.numbers.push_back(Unit_Real(args[i]));
        }
        Calls().push_back(call);
        Originals()[name](result, self, other, argc, args);
    }
    static std::vector<std::string>& Slots()
    {
        static std::vector<std::string> slots(16);
        return slots;
    }
    BuiltinFunc Recorder(const std::string& name)
    {
        static const BuiltinFunc kRecorders[16] = {
            &Record<0>, &Record<1>, &Record<2>,  &Record<3>,  &Record<4>,  &Record<5>,  &Record<6>,  &Record<7>,
            &Record<8>, &Record<9>, &Record<10>, &Record<11>, &Record<12>, &Record<13>, &Record<14>, &Record<15>};
        // The newest name's index: the third name gets slot 2 and Record<2>. Sixteen names is the
        // limit.
        const size_t n = m_names.size() - 1;
        EXPECT_LT(n, 16u);
        Slots()[n] = name;
        return kRecorders[n];
    }

    std::vector<std::string> m_names;
};
