// The toolkit the game's units are written in: the stack-trace frame, the variable slots and built-in variable ids,
// slot and built-in variable access (own, global and by target), the `with` loop, built-in calls through name records
// and the value rules of compiled code (truth above 0.5, numbers compared with the math epsilon).
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/StackTrace.h"
#include "Files/Code/VMWith.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "game/Units.h"

#include <array>
#include <climits>
#include <cstddef>
#include <initializer_list>

class CInstance;

// Slot numbers of the game's variables: globals 0-62 (slots of the global instance), instance variables 63-220
// (slots of every instance). Loading registers name i as global and instance name i, so one number serves both.
namespace Slot
{
enum : int
{
#define TK_GAME_GLOBAL(slot, name) name = slot,
#define TK_GAME_INSTANCE_VAR(slot, name) name = slot,
#define TK_GAME_BUILTIN_VAR(name)
#include "game/GameVariables.inc"
#undef TK_GAME_GLOBAL
#undef TK_GAME_INSTANCE_VAR
#undef TK_GAME_BUILTIN_VAR
    COUNT
};
} // namespace Slot

// The built-in variables the units use, numbered in the order of their name records.
namespace BuiltinVar
{
enum : int
{
#define TK_GAME_GLOBAL(slot, name)
#define TK_GAME_INSTANCE_VAR(slot, name)
#define TK_GAME_BUILTIN_VAR(name) name,
#include "game/GameVariables.inc"
#undef TK_GAME_GLOBAL
#undef TK_GAME_INSTANCE_VAR
#undef TK_GAME_BUILTIN_VAR
    COUNT
};
} // namespace BuiltinVar

// Array index of a variable access without an index.
constexpr int UNIT_NO_INDEX = INT_MIN;
// The math epsilon of every number comparison of compiled code.
constexpr double UNIT_EPSILON = 1e-10;

// A value the unit owns: released when it goes out of scope. Converts from numbers (reals), texts (strings) and
// values (counted copies).
class CUnitValue : public RValue
{
public:
    CUnitValue() { kind = KIND_UNDEFINED; }
    CUnitValue(double number)
    {
        val = number;
        kind = KIND_REAL;
    }
    CUnitValue(int number) : CUnitValue(static_cast<double>(number)) {}
    CUnitValue(const char* text);
    CUnitValue(const RValue& value) : RValue(value) {}
    CUnitValue(const CUnitValue& value) : RValue(value) {}
    CUnitValue& operator=(const RValue& value)
    {
        RValue::operator=(value);
        return *this;
    }
    CUnitValue& operator=(const CUnitValue& value)
    {
        RValue::operator=(value);
        return *this;
    }
    ~CUnitValue();
};

// The unit's record on the stack-trace list: pushed on construction, popped on every way out (also while an
// exception unwinds through the unit). Line() stores the number of the statement about to run. A unit names itself
// with `CUnitFrame frame(__func__);`: its function name is its unit name.
class CUnitFrame
{
public:
    explicit CUnitFrame(const char* unitName);
    ~CUnitFrame();
    CUnitFrame(const CUnitFrame&) = delete;
    CUnitFrame& operator=(const CUnitFrame&) = delete;
    void Line(int line) { m_frame.line = line; }

private:
    SStackTraceFrame m_frame;
};

// Own variables: the cell of a slot of the global instance or of an instance. Writing through the cell's
// assignment releases the old counted value first.
RValue& Unit_Global(int slot);
RValue& Unit_Slot(CInstance* instance, int slot);

// The runner's id of a built-in variable (resolved at load).
int Unit_BuiltinId(int builtinVar);
// Built-in variables of an instance (or the global ones: `room`, `view_wview` ...).
CUnitValue Unit_Get(CInstance* instance, int builtinVar, int index = UNIT_NO_INDEX);
bool Unit_Set(CInstance* instance, int builtinVar, const RValue& value, int index = UNIT_NO_INDEX);

// Another instance's variables. Target: -3 all, an object index, or an instance id. A read that finds no instance
// answers undefined, so every equality test on it fails. Writes reach every instance the target denotes; a built-in
// variable write whose target denotes nobody is the runner's run-time error, a slot write then writes nothing.
CUnitValue Unit_GetByTarget(int target, int builtinVar, int index = UNIT_NO_INDEX);
CUnitValue Unit_GetSlotByTarget(int target, int slot, int index = UNIT_NO_INDEX);
void Unit_SetByTarget(int target, int builtinVar, const RValue& value, int index = UNIT_NO_INDEX);
void Unit_SetSlotByTarget(int target, int slot, const RValue& value, int index = UNIT_NO_INDEX);
// A value used as a target (an instance id or object index) as a whole number.
int Unit_Target(const RValue& value);
// The instance's id.
int Unit_Id(CInstance* instance);

// `with` (target) as a loop: for (CUnitWith w(self, other, target); w.Next();) { ... w.Self() ... }. Inside the
// body other is the instance that runs the `with`; leaving the loop (break, return, unwinding) ends the iteration.
class CUnitWith
{
public:
    CUnitWith(CInstance* self, CInstance* other, int target);
    ~CUnitWith();
    CUnitWith(const CUnitWith&) = delete;
    CUnitWith& operator=(const CUnitWith&) = delete;
    bool Next();
    CInstance* Self() const;
    CInstance* Other() const;

private:
    SWithIterator m_it;
    TKObjectBase* m_self;
    TKObjectBase* m_other;
    int m_count;
    bool m_started = false;
};

// Calls a built-in by its name record with the arguments as given (plain copies; the built-in must not release
// them). The answer is the built-in's result, undefined when it set none.
CUnitValue Unit_CallBuiltin(const SNameId& function, CInstance* self, CInstance* other,
                            std::initializer_list<const RValue*> arguments);
CUnitValue Unit_CallBuiltin(const SNameId& function, CInstance* self, CInstance* other, int argc, RValue** arguments);

// The arguments of a call as values the caller owns, and the array of pointers that calls pass.
template <size_t N> class CUnitArguments
{
public:
    template <class... A> explicit CUnitArguments(const A&... arguments) : m_values{CUnitValue(arguments)...}
    {
        for (size_t i = 0; i < N; ++i)
            m_pointers[i] = &m_values[i];
    }
    RValue** Pointers() { return N > 0 ? m_pointers.data() : nullptr; }

private:
    std::array<CUnitValue, N> m_values;
    std::array<RValue*, N> m_pointers{};
};

// Calls a script unit directly, with the caller's self and other; the answer is the script's result.
template <class... A>
CUnitValue Unit_CallScript(RValue& (*script)(CInstance*, CInstance*, RValue&, int, RValue**), CInstance* self,
                           CInstance* other, const A&... arguments)
{
    CUnitArguments<sizeof...(A)> values(arguments...);
    CUnitValue result;
    script(self, other, result, static_cast<int>(sizeof...(A)), values.Pointers());
    return result;
}

// Value rules. Truth: the value read as a real is above 0.5.
bool Unit_True(const RValue& value);
// Equal to a number: only numbers (real, bool, int32, int64) within the epsilon; texts, undefined and arrays never.
bool Unit_Equals(const RValue& value, double number);
// Order against a number: the value read as a real (undefined reads 0) differs by more than the epsilon.
bool Unit_Above(const RValue& value, double number);
bool Unit_Below(const RValue& value, double number);
// Value against value: below 0, 0 or above 0 (numbers within the epsilon are equal, texts byte by byte).
int Unit_Compare(const RValue& a, const RValue& b);
// Exact text equality against a literal: only a string value can match.
bool Unit_TextEquals(const RValue& value, const char* literal);
// The value read as a real or as a whole number, as built-in arguments are read.
double Unit_Real(const RValue& value);
int Unit_Int(const RValue& value);
// A text built from parts, e.g. "Kestrova_Save" followed by the text of `user`.
CUnitValue Unit_Text(std::initializer_list<const char*> parts);
// The text of a string value; "" for any other kind.
const char* Unit_TextOf(const RValue& value);
// Cosine in double precision, as the typed entry the game calls (the registered cos works in single precision); a
// result below 1e-5 in magnitude is 0.
double Unit_Cos(double radians);
// Argument i of a script (read by position; the caller passes every argument the script reads).
inline RValue& Unit_Arg(RValue** args, int i)
{
    return *args[i];
}
