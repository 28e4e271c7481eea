/*
 * Swaps registered built-ins for recorders and keeps what each call was given. A swap claims a
 * free slot in a table shared by all spies, saves the function registered at that moment and
 * registers the recorder compiled for that slot. A call then reaches BuiltinSpy_Take, which finds
 * the spy through the slot, stores the call with the running units' lines, and passes it on or
 * answers a real 0. Destroying the spy restores the functions and frees its slots.
 */
#include "support/BuiltinSpy.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/StackTrace.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

void BuiltinSpy_Take(int slot, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

namespace
{
// Built-ins take no context, so each swapped built-in gets a recorder function of its own: one per slot, the slots
// shared by every spy alive.
constexpr int kSlots = 48;

struct SSlot
{
    CBuiltinSpy* spy = nullptr;
    // What was registered when the swap was made: for a name swapped twice this is the earlier
    // recorder, so a call passed through is recorded by both.
    BuiltinFunc original = nullptr;
    std::string name;
};

SSlot* Slots()
{
    static SSlot slots[kSlots];
    return slots;
}

template <int N> TK_BUILTIN(Recorder)
{
    BuiltinSpy_Take(N, result, self, other, argc, args);
}

// Turns a run-time slot number into a function whose slot is fixed at compile time: the pack 0 to
// 47 fills the array with one recorder each, so slot 5 gives the Recorder with N = 5.
template <int... N> constexpr BuiltinFunc RecorderAt(int slot, std::integer_sequence<int, N...>)
{
    constexpr BuiltinFunc recorders[] = {&Recorder<N>...};
    return recorders[slot];
}
} // namespace

void BuiltinSpy_Take(int slot, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    const SSlot& s = Slots()[slot];
    SSpiedCall call{s.name, {}, {}, {}, {}, -1, {}};
    for (const SStackTraceFrame* f = StackTraceHead; f != nullptr; f = f->pPrev)
    {
        std::string unit = f->pName != nullptr ? f->pName : "";
        if (f == StackTraceHead)
        {
            call.unit = unit;
            call.line = f->line;
        }
        else
            call.callers.emplace_back(unit, f->line);
    }
    for (int i = 0; i < argc; ++i)
    {
        const bool text = args[i].Kind() == KIND_STRING;
        call.isText.push_back(text);
        call.numbers.push_back(text ? std::nan("") : Unit_Real(args[i]));
        if (text) call.texts.emplace_back(Unit_TextOf(args[i]));
    }
    // Stored before the built-in runs, so spied calls made while it runs come later in the list.
    s.spy->m_calls.push_back(std::move(call));
    if (s.spy->m_mode == CBuiltinSpy::EMode::CallThrough)
    {
        s.original(result, self, other, argc, args);
        return;
    }
    RValue_Release(&result);
    result.val = 0;
    result.flags = 0;
    result.kind = KIND_REAL;
}

std::string SSpiedCall::Text(size_t i) const
{
    if (i >= isText.size() || !isText[i]) return {};
    // The texts list skips the reals, so its index is the number of texts before i: with a text, a
    // real and a text, argument 2 is texts[1].
    size_t before = 0;
    for (size_t k = 0; k < i; ++k)
        before += isText[k] ? 1 : 0;
    return texts[before];
}

CBuiltinSpy::CBuiltinSpy(std::initializer_list<const char*> names, EMode mode) : m_mode(mode)
{
    for (const char* name : names)
        Swap(name);
}

CBuiltinSpy::CBuiltinSpy(const std::vector<std::string>& names, EMode mode) : m_mode(mode)
{
    for (const std::string& name : names)
        Swap(name);
}

void CBuiltinSpy::Swap(const std::string& name)
{
    int id = -1;
    // Scripts and extension functions resolve to ids past the registry's; only registered built-ins are swapped.
    if (!Builtin_FindByName(name.c_str(), &id) || id < 0 || id >= CALLABLE_SCRIPT_BASE)
    {
        ADD_FAILURE() << "no registered built-in " << name << " to spy on";
        return;
    }
    int slot = 0;
    while (slot < kSlots && Slots()[slot].spy)
        ++slot;
    if (slot == kSlots)
    {
        ADD_FAILURE() << "no spy slot left for " << name;
        return;
    }
    SSlot& s = Slots()[slot];
    s.spy = this;
    s.name = name;
    // Must come before the swap below; saved after it, the original would be the recorder itself,
    // and a call passed through would never end.
    Builtin_GetByIndex(id, nullptr, &s.original, nullptr, nullptr);
    Builtin_SetFunction(name.c_str(), RecorderAt(slot, std::make_integer_sequence<int, kSlots>()));
    m_slots.push_back(slot);
}

CBuiltinSpy::~CBuiltinSpy()
{
    // Given back in the reverse order of the swaps, so a built-in swapped twice ends with its own function.
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
    {
        SSlot& s = Slots()[*it];
        Builtin_SetFunction(s.name.c_str(), s.original);
        s = SSlot();
    }
}

std::vector<SSpiedCall> CBuiltinSpy::Of(const std::string& name) const
{
    std::vector<SSpiedCall> out;
    for (const SSpiedCall& call : m_calls)
        if (call.name == name) out.push_back(call);
    return out;
}

std::vector<int> CBuiltinSpy::Lines(const std::string& name, const std::string& unit) const
{
    std::vector<int> out;
    for (const SSpiedCall& call : m_calls)
        if (call.name == name && call.unit == unit) out.push_back(call.line);
    return out;
}

std::map<std::string, std::set<int>> CBuiltinSpy::LinesIn(const std::string& unit) const
{
    std::map<std::string, std::set<int>> out;
    for (const SSpiedCall& call : m_calls)
    {
        // A call made by the unit itself counts at its own line and its callers are not searched,
        // so a recursive unit adds one line per call.
        if (call.unit == unit)
        {
            out[call.name].insert(call.line);
            continue;
        }
        // The innermost record of the unit: a unit that calls itself reports the newest run first.
        for (const auto& [name, line] : call.callers)
            if (name == unit)
            {
                out[call.name].insert(line);
                break;
            }
    }
    return out;
}

std::vector<std::string> CBuiltinSpy::Texts() const
{
    std::vector<std::string> out;
    for (const SSpiedCall& call : m_calls)
        out.insert(out.end(), call.texts.begin(), call.texts.end());
    return out;
}

bool CBuiltinSpy::Drew(const std::string& text) const
{
    for (const SSpiedCall& call : m_calls)
        for (const std::string& t : call.texts)
            if (t == text) return true;
    return false;
}
