// The call forms of the interpreter: typed returns, script_execute by index, extension ids with no extension bound,
// built-ins given fewer arguments than they read or arguments off their alignment, and the pointer arguments a run
// is given. Each case is a small assembled program.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Code/Builtins.h"
#include "Files/Debug/Debug_State.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SCallFormsArg
{
    uint32_t kind;
    double number;
};
std::vector<SCallFormsArg> g_CallFormsSeen;

// Records the kind and number of each argument it reads (two), and gives their sum.
TK_BUILTIN(CallFormsRecordPair)
{
    double sum = 0;
    for (int i = 0; i < 2; ++i)
    {
        g_CallFormsSeen.push_back({args[i].Kind(), args[i].Kind() == KIND_REAL ? args[i].val : -1});
        if (args[i].Kind() == KIND_REAL) sum += args[i].val;
    }
    result.val = sum;
    result.kind = KIND_REAL;
}

void CallFormsRegister()
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_record_pair", &id))
        Builtin_Register("vm_test_record_pair", CallFormsRecordPair, 2, false);
    g_CallFormsSeen.clear();
}

struct SCallFormsCase
{
    const char* program;
    uint32_t kind;
    double number;     // the real payload, or the long's value for KIND_INT64
    const char* error; // a message the run reports, or null for none
};

void PrintTo(const SCallFormsCase& c, std::ostream* os)
{
    *os << c.program;
}

class VMCallForms : public testing::TestWithParam<SCallFormsCase>
{
};

// The case's program, run whole; with a debugger attached every instruction goes through its plain handler.
void CallFormsExpect(const SCallFormsCase& c, bool debuggerAttached)
{
    CallFormsRegister();
    CVMProgram p(c.program);
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    g_DebugRun.connected = debuggerAttached;
    RValue r = p.Run();
    g_DebugRun.connected = false;
    if (c.error != nullptr)
    {
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
    }
    else
    {
        EXPECT_EQ(errors.Text(), "");
    }
    EXPECT_EQ(r.Kind(), c.kind);
    // A value made by the code carries no attributes: stored into a local it is neither enumerable nor deletable.
    EXPECT_EQ(r.flags, 0u);
    if (c.kind == KIND_INT64)
    {
        EXPECT_EQ(r.v64, static_cast<int64_t>(c.number));
    }
    else
    {
        EXPECT_EQ(r.val, c.number);
    }
    RValue_Release(&r);
}

TEST_P(VMCallForms, GiveTheirValue)
{
    CallFormsExpect(GetParam(), false);
}

// A debugger stops the game at an error, so only the cases that run clean are run with one attached.
class VMCallFormsDebugged : public VMCallForms
{
};

TEST_P(VMCallFormsDebugged, GiveTheSameValueInstructionByInstruction)
{
    CallFormsExpect(GetParam(), true);
}

const SCallFormsCase kCallForms[] = {
    // A typed return ends the run with a whole value of the item's kind.
    {".code main\npush.i -7\nret.i\n", KIND_REAL, -7, nullptr},
    {".code main\npush.l 5000000001\nret.l\n", KIND_INT64, 5000000001.0, nullptr},
    {".code main\npush.d 2.25\nret.d\n", KIND_REAL, 2.25, nullptr},
    {".code main\npush.b 1\nret.b\n", KIND_BOOL, 1, nullptr},
    {".code main\npush.f 1.5\nret.f\n", KIND_REAL, 1.5, nullptr},
    // From a called script the typed value takes the arguments' place in the caller.
    {".code main\npush.d 1\nconv.d.v\ncall 100001 1\nret.v\n.code level\npush.i -7\nret.i\n", KIND_REAL, -7, nullptr},
    {".code main\ncall 100001 0\nret.v\n.code level\npush.l 5000000001\nret.l\n", KIND_INT64, 5000000001.0, nullptr},
    {".code main\ncall 100001 0\nret.v\n.code level\npush.f -0.25\nret.f\n", KIND_REAL, -0.25, nullptr},
    {".code main\ncall 100001 0\npush.d 0.5\nconv.d.v\nadd.v.v\nret.v\n.code level\npush.i 3\nret.i\n", KIND_REAL, 3.5,
     nullptr},
    // A called script that runs off its end gives real 0 in the caller; what it leaves on the stack is let go.
    {".code main\npush.d 2\nconv.d.v\ncall 100001 1\nret.v\n.code level\npush.d 5\nconv.d.v\n", KIND_REAL, 0, nullptr},
    {".code main\ncall 100001 0\npush.d 0.5\nconv.d.v\nadd.v.v\nret.v\n.code level\npush.s \"left\"\nconv.s.v\n",
     KIND_REAL, 0.5, nullptr},
    // script_execute: argument 0 is the script's index, the others are its arguments.
    {".code main\npush.d 4\nconv.d.v\npush.i 1\nconv.i.v\ncall 499999 2\nret.v\n"
     ".code twice\npush.v argument.0\npush.v argument.0\nadd.v.v\nret.v\n",
     KIND_REAL, 8, nullptr},
    {".code main\npush.d 9\nconv.d.v\npush.d 4\nconv.d.v\npush.i 1\nconv.i.v\ncall 499999 3\nret.v\n"
     ".code second\npush.v argument.1\nret.v\n",
     KIND_REAL, 9, nullptr},
    // With no argument nothing is called and the call gives real 0.
    {".code main\ncall 499999 0\nret.v\n", KIND_REAL, 0, "call to non-existent script"},
    // Id 500000 is still a script's (one not there); an extension id above it with no extension bound gives real 0
    // in its arguments' place.
    {".code main\ncall 500000 0\nret.v\n", KIND_REAL, 0, "call to non-existent script"},
    {".code main\ncall 500001 0\nret.v\n", KIND_REAL, 0, nullptr},
    {".code main\npush.d 2\npush.d 3\nconv.d.v\npush.d 4\nconv.d.v\ncall 500003 "
     "2\nconv.v.d\nadd.d.d\nconv.d.v\nret.v\n",
     KIND_REAL, 2, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Returns, VMCallForms, testing::ValuesIn(kCallForms));

std::vector<SCallFormsCase> CallFormsClean()
{
    std::vector<SCallFormsCase> clean;
    for (const SCallFormsCase& c : kCallForms)
        if (c.error == nullptr) clean.push_back(c);
    return clean;
}
INSTANTIATE_TEST_SUITE_P(Returns, VMCallFormsDebugged, testing::ValuesIn(CallFormsClean()));
} // namespace

// A built-in that reads more arguments than the code passes sees the rest as undefined; arguments that sit off
// their alignment (an int item below them) reach it whole and in order, and its result replaces them.
TEST(VMCallFormsBuiltins, ArgumentsReachTheBuiltinThroughAnAlignedCopyWhenNeeded)
{
    CallFormsRegister();
    struct SCase
    {
        const char* body;
        std::vector<uint32_t> kinds;
        std::vector<double> numbers;
        double result;
    };
    const SCase cases[] = {
        {"push.d 5\nconv.d.v\ncall vm_test_record_pair 1\nret.v", {KIND_REAL, KIND_UNDEFINED}, {5, -1}, 5},
        {"push.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncall vm_test_record_pair 2\nret.v",
         {KIND_REAL, KIND_REAL},
         {1, 2},
         3},
        {"push.i 40\npush.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncall vm_test_record_pair 2\nconv.v.i\nadd.i.i\nconv.i.v\n"
         "ret.v",
         {KIND_REAL, KIND_REAL},
         {1, 2},
         43},
        {"push.i 40\npush.d 6\nconv.d.v\ncall vm_test_record_pair 1\nconv.v.i\nadd.i.i\nconv.i.v\nret.v",
         {KIND_REAL, KIND_UNDEFINED},
         {6, -1},
         46},
    };
    for (const SCase& c : cases)
    {
        g_CallFormsSeen.clear();
        CVMProgram p(std::string(".code main\n") + c.body + "\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue r = p.Run();
        EXPECT_EQ(errors.Text(), "") << c.body;
        ASSERT_EQ(g_CallFormsSeen.size(), 2u) << c.body;
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(g_CallFormsSeen[i].kind, c.kinds[i]) << c.body << " argument " << i;
            EXPECT_EQ(g_CallFormsSeen[i].number, c.numbers[i]) << c.body << " argument " << i;
        }
        EXPECT_EQ(r.Kind(), KIND_REAL) << c.body;
        EXPECT_EQ(r.val, c.result) << c.body;
        RValue_Release(&r);
    }
}

namespace
{
int g_CallFormsPointeesDeleted = 0;
class CCallFormsPointee : public CValuePointee
{
public:
    ~CCallFormsPointee() override { ++g_CallFormsPointeesDeleted; }
};
} // namespace

// A pointer the run is given as an argument stays the caller's: the run's copy of it does not own it, so the run
// deletes nothing and the caller's value still owns it.
TEST(VMCallFormsBuiltins, APointerArgumentStaysTheCallers)
{
    CVMProgram p(".code main\npush.v argument.0\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    g_CallFormsPointeesDeleted = 0;
    RValue arg = MakeKind(KIND_PTR);
    arg.ptr = new CCallFormsPointee();
    arg.flags = RVALUE_FLAG_OWNS_POINTER;
    RValue r = p.Run(0, 1, &arg);
    EXPECT_EQ(g_CallFormsPointeesDeleted, 0);
    EXPECT_EQ(r.Kind(), KIND_PTR);
    EXPECT_EQ(r.ptr, arg.ptr);
    EXPECT_EQ(r.flags & RVALUE_FLAG_OWNS_POINTER, 0u);
    RValue_Release(&r);
    EXPECT_EQ(g_CallFormsPointeesDeleted, 0);
    EXPECT_NE(arg.flags & RVALUE_FLAG_OWNS_POINTER, 0u);
    RValue_Release(&arg);
    EXPECT_EQ(g_CallFormsPointeesDeleted, 1);
}

namespace
{
// Sets the first type of the word at byte offset at of code entry index.
void SetFirstType(CVMProgram& p, int index, int32_t at, uint32_t type)
{
    uint8_t* word = p.Buffer(index).m_pCode + at;
    uint32_t w;
    std::memcpy(&w, word, 4);
    w = (w & ~0x000F0000u) | (type << 16);
    std::memcpy(word, &w, 4);
}
} // namespace

// A return of the special type gives undefined, from a called script and at the run's own level, and lets go of what
// the level still holds.
TEST(VMCallFormsReturns, AReturnWithoutAValueGivesUndefined)
{
    for (bool debugger : {false, true})
    {
        SCOPED_TRACE(debugger ? "debugger attached" : "in place");
        CVMProgram p(".code main\ncall 100001 0\nret.v\n"
                     ".code level\npush.s \"held\"\nconv.s.v\nret.v\n"
                     ".code alone\npush.d 1\nconv.d.v\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        SetFirstType(p, 1, p.Buffer(1).m_size - 4, VMT_SPECIAL);
        SetFirstType(p, 2, p.Buffer(2).m_size - 4, VMT_SPECIAL);
        ErrorCapture errors;
        g_DebugRun.connected = debugger;
        RValue called = p.Run(0);
        RValue alone = p.Run(2);
        g_DebugRun.connected = false;
        EXPECT_EQ(called.Kind(), KIND_UNDEFINED);
        EXPECT_EQ(alone.Kind(), KIND_UNDEFINED);
        EXPECT_EQ(errors.Text(), "");
        RValue_Release(&called);
        RValue_Release(&alone);
    }
}

// A call whose first type is neither an int (a function id) nor a variable (a function value) is malformed: the
// error is reported and the code stops there.
TEST(VMCallFormsReturns, ACallOfAnotherTypeStopsTheCode)
{
    CVMProgram p(".code main\ncall 100001 0\npush.d 3\nconv.d.v\nret.v\n.code level\npush.d 1\nconv.d.v\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    SetFirstType(p, 0, 0, VMT_REAL);
    ErrorCapture errors;
    RValue r = p.Run(0);
    EXPECT_TRUE(errors.Contains("DoCall :: Execution Engine type error")) << errors.Text();
    EXPECT_NE(r.Kind(), KIND_REAL);
    RValue_Release(&r);
}
