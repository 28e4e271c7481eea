// A spy on registered built-ins: while it lives, the named built-ins are swapped for recorders that keep each call's
// name and arguments in call order, then either run the built-in as usual or stand in for it with a real 0.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CInstance;
struct RValue;

// One recorded call. Every argument is kept as a real (NaN for a text) and, where it was a text, as that text.
struct SSpiedCall
{
    std::string name;
    std::vector<double> numbers;    // each argument's real, NaN where a text was passed
    std::vector<std::string> texts; // the text arguments, in order
    std::vector<bool> isText;       // whether each argument was a text
    // The innermost running unit and its current line when the call was made: what a run-time error raised by the
    // call reports first in its call stack (empty and -1 when no unit runs).
    std::string unit;
    int line = -1;
    // The records under it, the running unit's caller first: each unit's name and line.
    std::vector<std::pair<std::string, int>> callers;

    // Argument i as a real; -999 past the last argument.
    double Real(size_t i) const { return i < numbers.size() ? numbers[i] : -999; }
    // Argument i as a text; empty when it was no text or past the last argument.
    std::string Text(size_t i) const;
};

class CBuiltinSpy
{
public:
    enum class EMode
    {
        CallThrough, // the built-in still runs: frames draw, files are written as usual
        StandIn      // the built-in does not run; each call returns a real 0
    };

    // Swaps the named built-ins; a name that is not registered fails the test and is passed over.
    explicit CBuiltinSpy(std::initializer_list<const char*> names, EMode mode = EMode::CallThrough);
    explicit CBuiltinSpy(const std::vector<std::string>& names, EMode mode = EMode::CallThrough);
    // Gives every swapped built-in back its function.
    ~CBuiltinSpy();
    CBuiltinSpy(const CBuiltinSpy&) = delete;
    CBuiltinSpy& operator=(const CBuiltinSpy&) = delete;

    void Clear() { m_calls.clear(); }
    // Every call recorded, in order.
    const std::vector<SSpiedCall>& Calls() const { return m_calls; }
    // The recorded calls of one built-in, in order.
    std::vector<SSpiedCall> Of(const std::string& name) const;
    // Every text argument recorded, in call order.
    std::vector<std::string> Texts() const;
    // Whether some call was given exactly this text.
    bool Drew(const std::string& text) const;
    // The lines at which a unit made its calls of one built-in, in call order.
    std::vector<int> Lines(const std::string& name, const std::string& unit) const;
    // For each recorded built-in called while a unit ran (by the unit or by code it called), the lines the unit's
    // record held: the lines a run-time error in those calls reports for the unit.
    std::map<std::string, std::set<int>> LinesIn(const std::string& unit) const;

private:
    friend void BuiltinSpy_Take(int slot, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
    void Swap(const std::string& name);

    EMode m_mode;
    std::vector<int> m_slots;
    std::vector<SSpiedCall> m_calls;
};
