// Whole programs assembled from text: loops, recursion, strings, arrays, calls, exit and return.
#include "VM/VMProgram.h"
#include "VM/VMSamplePrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableCell.h"

TEST(VMPrograms, CountingLoopSumsInALocal)
{
    CVMProgram p(VM_CountingLoopProgram(1000));
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, 499500.0);
}

TEST(VMPrograms, RecursiveScriptCallsComputeFibonacci)
{
    CVMProgram p(VM_FibProgram(20));
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, 6765.0);
}

// A called script's return of a whole value, alone on its level (the return in place) and above an item its level
// still holds: each gives the value to the caller in place of the arguments, and releases the arguments, the item and
// the callee's locals.
TEST(VMPrograms, ScriptReturnsGiveTheValueAndReleaseTheLevel)
{
    CVMProgram p(R"(
.code main
    push.v argument.0
    push.d 1
    conv.d.v
    push.v argument.0
    call 100001 3
    push.v argument.0
    push.v argument.0
    call 100002 2
    add.v.v
    ret.v
.code alone
    push.v argument.0
    pop.v.v local.kept
    push.v argument.2
    ret.v
.code above_items
    push.s "held"
    push.v argument.1
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue argument = MakeString("ab");
    RValue warm = p.Run(0, 1, &argument);
    RValue_Release(&warm);
    const int blocks = MemoryManager::HeapBlockCount();
    RValue r = p.Run(0, 1, &argument);
    EXPECT_EQ(TextOf(r), "abab");
    RValue_Release(&r);
    EXPECT_EQ(argument.pString->m_Refs, 1);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
    RValue_Release(&argument);
}

TEST(VMPrograms, DeepRecursionGrowsTheStackAndKeepsArguments)
{
    // Each level keeps its argument and a call record: 400 levels pass the first 16384-byte block.
    CVMProgram p(R"(
.code main
    push.i 400
    conv.i.v
    call 100001 1
    ret.v
.code sum
    push.v argument.0
    push.i 0
    cmp.i.v le
    bf more
    push.d 0
    ret.d
more:
    push.v argument.0
    push.i 1
    sub.i.v
    call 100001 1
    push.v argument.0
    add.v.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    EXPECT_DOUBLE_EQ(p.Run().val, 400.0 * 401.0 / 2.0);
}

// An int constant compared with a variable and a branch if false run as one group while the variable holds a real;
// a branch into the group's middle runs the rest alone, and a variable of another kind takes the general compare.
TEST(VMPrograms, CompareWithAConstantAndBranchEnteredWholeOrInTheMiddle)
{
    const struct
    {
        const char* start;
        double count;
        RValueKind kind;
    } cases[] = {
        {"push.i 0\n    conv.i.v", 5, KIND_REAL},
        {"push.l 0\n    conv.l.v", 5, KIND_INT64},
    };
    for (const auto& c : cases)
    {
        CVMProgram p(std::string(R"(
.code count
    )") + c.start + R"(
    pop.v.v local.n
    push.v local.n
    push.i 5
    b check
top:
    push.v local.n
    push.i 1
    add.i.v
    pop.v.v local.n
    push.v local.n
    push.i 5
check:
    cmp.i.v lt
    bf done
    b top
done:
    push.v local.n
    ret.v
)");
        ASSERT_TRUE(p.Ok()) << p.Error();
        RValue r = p.Run();
        EXPECT_EQ(r.Kind(), c.kind) << c.start;
        EXPECT_DOUBLE_EQ(c.kind == KIND_INT64 ? static_cast<double>(r.v64) : r.val, c.count) << c.start;
    }
}

// An argument with an int constant taken from it, added to it or compared with it before a branch if false: one
// step when the argument holds a real, the general operators for another kind (here a 64-bit int, kept as one).
TEST(VMPrograms, ArgumentWithAConstantRealOrOtherKind)
{
    CVMProgram p(R"(
.code step
    push.v argument.0
    push.i 3
    cmp.i.v lt
    bf large
    push.v argument.0
    push.i 10
    add.i.v
    ret.v
large:
    push.v argument.0
    push.i 1
    sub.i.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    const struct
    {
        RValue argument;
        RValueKind kind;
        double expected;
    } cases[] = {
        {MakeReal(2), KIND_REAL, 12},
        {MakeReal(7), KIND_REAL, 6},
        {MakeInt64(2), KIND_INT64, 12},
        {MakeInt64(7), KIND_INT64, 6},
    };
    for (const auto& c : cases)
    {
        RValue argument = c.argument;
        RValue r = p.Run(0, 1, &argument);
        EXPECT_EQ(r.Kind(), c.kind);
        EXPECT_DOUBLE_EQ(c.kind == KIND_INT64 ? static_cast<double>(r.v64) : r.val, c.expected);
    }
}

// A variable of self with an int constant added to it or taken from it, stored back into it or into another one:
// one step for a real, the general operators for another kind (a 64-bit int stays one).
TEST(VMPrograms, SelfVariableWithAConstantRealOrOtherKind)
{
    CVMProgram p(R"(
.code step
    push.v self.n
    push.i 4
    add.i.v
    pop.v.v self.n
    push.v self.n
    push.i 1
    sub.i.v
    pop.v.v self.m
    push.v self.n
    push.i 2
    sub.i.v
    pop.v.v self.n
    push.v self.m
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    const struct
    {
        RValue start;
        RValueKind kind;
    } cases[] = {{MakeReal(2), KIND_REAL}, {MakeInt64(2), KIND_INT64}};
    for (const auto& c : cases)
    {
        TKObjectBase* self = TKObjectBase::Allocate(1, KIND_UNSET, false);
        *Variable_CellOf(self, 100000) = c.start;
        RValue r = p.Run(0, 0, nullptr, self);
        EXPECT_EQ(r.Kind(), c.kind);
        EXPECT_DOUBLE_EQ(c.kind == KIND_INT64 ? static_cast<double>(r.v64) : r.val, 5);
        EXPECT_EQ(Variable_CellOf(self, 100000)->Kind(), c.kind);
        const RValue* n = Variable_CellOf(self, 100000);
        EXPECT_DOUBLE_EQ(c.kind == KIND_INT64 ? static_cast<double>(n->v64) : n->val, 4);
        TKObjectBase::Free(self);
    }
}

// A sum or difference stored at once into a whole local goes there without the stack when the local holds no
// string; over a string it goes the general way, which releases the string.
TEST(VMPrograms, ResultsStoredStraightIntoLocals)
{
    CVMProgram p(R"(
.code stores
    push.s "text"
    pop.v.s local.t
    push.d 1.5
    pop.v.d local.x
    push.v local.x
    push.i 2
    add.i.v
    pop.v.v local.t
    push.v local.x
    push.i 1
    sub.i.v
    pop.v.v local.x
    push.v local.t
    push.v local.x
    add.v.v
    pop.v.v local.y
    push.v local.y
    push.v local.x
    mul.v.v
    pop.v.v local.y
    push.v local.y
    push.v local.t
    sub.v.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue warm = p.Run();
    EXPECT_EQ(warm.Kind(), KIND_REAL);
    const int blocks = MemoryManager::HeapBlockCount();
    // t = 3.5 over the string, x = 0.5, y = 4, y = 2, answer y - t.
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, -1.5);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

// A local, or a local with a constant added, converted to an int at once gives the int the two instructions give
// apart (a branch between them keeps them apart), for every kind and size of number.
TEST(VMPrograms, LocalsConvertedToIntAsTheInstructionsApart)
{
    CVMProgram p(R"(
.code together
    push.v argument.0
    pop.v.v local.x
    push.v local.x
    conv.v.i
    conv.i.v
    ret.v
.code apart
    push.v argument.0
    pop.v.v local.x
    push.v local.x
    b a
a:
    conv.v.i
    conv.i.v
    ret.v
.code sum_together
    push.v argument.0
    pop.v.v local.x
    push.v local.x
    push.i 1
    add.i.v
    conv.v.i
    conv.i.v
    ret.v
.code sum_apart
    push.v argument.0
    pop.v.v local.x
    push.v local.x
    push.i 1
    add.i.v
    b a
a:
    conv.v.i
    conv.i.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // The int is the low 32 bits of the truncation, 0 outside the 64-bit range.
    const struct
    {
        RValue value;
        double toInt;
        double sumToInt;
    } cases[] = {
        {MakeReal(2.7), 2, 3},
        {MakeReal(-2.7), -2, -1},
        {MakeReal(-0.5), 0, 0},
        {MakeReal(3e9), -1294967296, -1294967295},
        {MakeReal(-1e12), 727379968, 727379969},
        {MakeReal(2147483647), 2147483647, -2147483648.0},
        {MakeReal(9.2e18), -1650982912, -1650982912},
        {MakeReal(1e19), 0, 0},
        {MakeReal(-9.3e18), 0, 0},
        {MakeReal(std::nan("")), 0, 0},
        {MakeInt64(-7), -7, -6},
        {MakeBool(true), 1, 2},
    };
    for (const auto& c : cases)
    {
        for (int code : {0, 2})
        {
            RValue a = c.value, b = c.value;
            RValue together = p.Run(code, 1, &a);
            RValue apart = p.Run(code + 1, 1, &b);
            EXPECT_EQ(together.Kind(), KIND_REAL) << code << " " << c.value.val;
            EXPECT_EQ(together.val, code == 0 ? c.toInt : c.sumToInt) << code << " " << c.value.val;
            EXPECT_EQ(apart.Kind(), together.Kind()) << code << " " << c.value.val;
            EXPECT_EQ(apart.val, together.val) << code << " " << c.value.val;
        }
    }
}

TEST(VMPrograms, StringBuildingConcatenatesAndReleases)
{
    CVMProgram p(VM_StringBuildProgram(5));
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    EXPECT_EQ(TextOf(r), "ababababab");
    EXPECT_EQ(r.pString->m_Refs, 1);
    RValue_Release(&r);
}

// A local that turns from a number into a string, a string copied between locals, a bool converted to an int and two
// ints compared: each instruction goes its general way where its value is not a plain number.
TEST(VMPrograms, LocalsChangingKindTakeTheGeneralPath)
{
    CVMProgram p(R"(
.code mixed
    push.d 2.5
    pop.v.d local.x
    push.v local.x
    push.s "a"
    pop.v.s local.x
    push.v local.x
    pop.v.v local.y
    push.b 1
    pop.v.b local.f
    push.v local.f
    conv.v.i
    push.i 1
    cmp.i.i eq
    bf wrong
    popz.v
    push.v local.y
    ret.v
wrong:
    push.d -1
    ret.d
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    ASSERT_EQ(r.Kind(), KIND_STRING);
    EXPECT_EQ(TextOf(r), "a");
    EXPECT_EQ(r.pString->m_Refs, 1);
    RValue_Release(&r);
}

// Variables of self and elements of a local array changing between numbers and strings: the in-place forms take
// the numbers, everything else goes the general way (a string stored, copied, overwritten by a number, read from
// an element), and references stay counted right.
TEST(VMPrograms, SelfVariablesAndLocalElementsChangingKind)
{
    CVMProgram p(R"(
.code mixed
    push.d 1.5
    conv.d.v
    pop.v.v self.a
    push.v self.a
    push.i 2
    add.i.v
    pop.v.v self.a
    push.s "text"
    conv.s.v
    pop.v.v self.b
    push.v self.b
    pop.v.v self.c
    push.d 4
    conv.d.v
    pop.v.v self.b
    push.v self.c
    push.i 1
    pop.v.v local.e[]
    push.v self.a
    push.i 0
    pop.v.v local.e[]
    push.i 1
    push.v local.e[]
    pop.v.v self.d
    push.i 0
    push.v local.e[]
    push.v self.b
    add.v.v
    ret.v
.code read
    push.v self.d
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* self =
        TKObjectBase::Allocate(1, KIND_UNSET, false); // variables kept by id, as an instance keeps them
    RValue r = p.Run(0, 0, nullptr, self);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, 7.5); // a = 3.5, b = 4
    RValue d = p.Run(1, 0, nullptr, self);
    ASSERT_EQ(d.Kind(), KIND_STRING);
    EXPECT_EQ(TextOf(d), "text");
    EXPECT_EQ(d.pString->m_Refs, 3); // self.c, self.d and the result; the local array went with its run
    RValue_Release(&d);
    TKObjectBase::Free(self);
}

TEST(VMPrograms, ArraysOneAndTwoDimensionalWithCopyOnWrite)
{
    // a[i] = i * 2 for i < 4; grid[1][2] = 7 (index 1 * 32000 + 2); b = a; b[0] = 99 leaves a[0] alone.
    CVMProgram p(R"(
.code arrays
    push.i 0
    pop.v.i local.i
fill:
    push.v local.i
    push.i 4
    cmp.i.v lt
    bf filled
    push.v local.i
    push.i 2
    mul.i.v
    push.v local.i
    conv.v.i
    pop.v.v local.a[]
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b fill
filled:
    push.i 7
    conv.i.v
    push.i 32002
    pop.v.v local.grid[]
    push.v local.a
    pop.v.v local.b
    push.i 99
    conv.i.v
    push.i 0
    pop.v.v local.b[]
    push.i 0
    push.v local.a[]
    push.i 3
    push.v local.a[]
    add.v.v
    push.i 0
    push.v local.b[]
    add.v.v
    push.i 32002
    push.v local.grid[]
    add.v.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // a[0] + a[3] + b[0] + grid[1][2] = 0 + 6 + 99 + 7
    EXPECT_DOUBLE_EQ(p.Run().val, 112.0);
}

namespace
{
std::vector<std::pair<TKObjectBase*, TKObjectBase*>> g_Seen;
std::vector<double> g_Args;

TK_BUILTIN(RecordCall)
{
    g_Seen.emplace_back(reinterpret_cast<TKObjectBase*>(self), reinterpret_cast<TKObjectBase*>(other));
    for (int i = 0; i < argc; ++i)
        g_Args.push_back(args[i].val);
    result.val = 10.0 * argc;
    result.kind = KIND_REAL;
}

void EnsureBuiltin(const char* name, BuiltinFunc f)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) Builtin_Register(name, f, -1, false);
}
} // namespace

TEST(VMPrograms, BuiltinCallsReceiveArgumentsInOrderAndLeaveOneResult)
{
    EnsureBuiltin("vm_test_record", RecordCall);
    g_Seen.clear();
    g_Args.clear();
    // Arguments are pushed last first: argument 0 is on top.
    CVMProgram p(R"(
.code calls
    push.d 3
    conv.d.v
    push.d 2
    conv.d.v
    push.d 1
    conv.d.v
    call vm_test_record 3
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    RValue r = p.Run(0, 0, nullptr, self, nullptr);
    EXPECT_DOUBLE_EQ(r.val, 30.0);
    EXPECT_EQ(g_Args, (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].first, self);
    TKObjectBase::Free(self);
}

TEST(VMPrograms, WithOverSelfAndOtherRunsOnceAndRestores)
{
    EnsureBuiltin("vm_test_record", RecordCall);
    g_Seen.clear();
    g_Args.clear();
    CVMProgram p(R"(
.code with
    push.i -2
    pushenv end_other
body_other:
    call vm_test_record 0
    popz.v
end_other:
    popenv body_other
    push.i -1
    pushenv end_self
body_self:
    call vm_test_record 0
    popz.v
end_self:
    popenv body_self
    push.i -4
    pushenv end_noone
body_noone:
    call vm_test_record 0
    popz.v
end_noone:
    popenv body_noone
    call vm_test_record 0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* a = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* b = TKObjectBase::Allocate(0, KIND_UNSET, false);
    p.Run(0, 0, nullptr, a, b);
    ASSERT_EQ(g_Seen.size(), 3u);
    EXPECT_EQ(g_Seen[0], std::make_pair(b, a)); // other: swapped
    EXPECT_EQ(g_Seen[1], std::make_pair(a, a)); // self: other becomes self
    EXPECT_EQ(g_Seen[2], std::make_pair(a, b)); // noone ran nothing; both restored
    TKObjectBase::Free(a);
    TKObjectBase::Free(b);
}

// A with over a value: an object value runs the block once with it as self and the old self as other; any other
// value is refused with the error and the block skipped; both restore self and other after the block.
TEST(VMPrograms, WithOverAValueRunsOnlyForAnObject)
{
    EnsureBuiltin("vm_test_record", RecordCall);
    CVMProgram p(R"(
.code with
    push.v argument.0
    pushenv end
body:
    call vm_test_record 0
    popz.v
end:
    popenv body
    call vm_test_record 0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // The with of a value on the stack: bit 23 of the pushenv at byte 8.
    VMBuffer& code = p.Buffer(0);
    uint32_t word;
    std::memcpy(&word, code.m_pCode + 8, 4);
    word |= 0x800000u;
    std::memcpy(code.m_pCode + 8, &word, 4);
    TKObjectBase* a = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* b = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* c = TKObjectBase::Allocate(0, KIND_UNSET, false);
    {
        g_Seen.clear();
        ErrorCapture errors;
        RValue value = MakeKind(KIND_OBJECT);
        value.pObj = c;
        RValue r = p.Run(0, 1, &value, a, b);
        RValue_Release(&r);
        EXPECT_EQ(errors.Text(), "");
        ASSERT_EQ(g_Seen.size(), 2u);
        EXPECT_EQ(g_Seen[0], std::make_pair(c, a));
        EXPECT_EQ(g_Seen[1], std::make_pair(a, b));
    }
    {
        g_Seen.clear();
        ErrorCapture errors;
        RValue value = MakeReal(3);
        RValue r = p.Run(0, 1, &value, a, b);
        RValue_Release(&r);
        EXPECT_TRUE(errors.Contains("FOo")) << errors.Text();
        ASSERT_EQ(g_Seen.size(), 1u);
        EXPECT_EQ(g_Seen[0], std::make_pair(a, b));
    }
    TKObjectBase::Free(a);
    TKObjectBase::Free(b);
    TKObjectBase::Free(c);
}

TEST(VMPrograms, ExitAndFallingOffTheEndGiveTheCallRealZero)
{
    CVMProgram p(R"(
.code main
    call 100001 0
    call 100002 0
    add.v.v
    push.d 5
    add.d.v
    ret.v
.code quits
    push.d 42
    exit
.code runs_off
    push.d 1
    popz.d
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, 5.0);
}

TEST(VMPrograms, CodeThatPushesNothingLeavesTheResultUntouched)
{
    CVMProgram p(".code quiet\n    push.d 1\n    popz.d\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = MakeReal(77);
    VM_Execute(&p.Code(0), nullptr, nullptr, &r, nullptr, 0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(r.val, 77.0);
    EXPECT_EQ(CurrentFrame, nullptr);
}

// A catch block starts at its level's base, which may lie near the bottom of the stack block while the level's own
// code uses little; the block is grown to the depth the catch block was checked to use. Here the run's block is just
// large enough for its own values, the thrower's level starts a few hundred bytes above its bottom, and the catch block
// adds 200 whole values to the thrown 5.
TEST(VMPrograms, ACatchBlockGetsTheStackItWasCheckedToUse)
{
    EnsureBuiltin("@@try_hook@@", F_JS_TryHook);
    EnsureBuiltin("@@try_unhook@@", F_JS_TryUnhook);
    EnsureBuiltin("@@throw@@", F_JS_ThrowValue);
    EnsureBuiltin("@@finish_catch@@", F_JS_FinishCatch);
    std::string text = ".code main\n";
    for (int i = 0; i < 2022; ++i)
        text += "push.d 1\nconv.d.v\n";
    text += "call 100001 0\nret.v\n";
    text += R"(.code thrower
    push.i -1
    conv.i.v
    push.i @catch
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.d 5
    conv.d.v
    call @@throw@@ 1
    popz.v
    push.d 0
    conv.d.v
    ret.v
catch:
    call @@try_unhook@@ 0
    popz.v
    call @@finish_catch@@ 0
    popz.v
)";
    for (int i = 0; i < 200; ++i)
        text += "push.d 1000\nconv.d.v\n";
    for (int i = 0; i < 200; ++i)
        text += "add.v.v\n";
    text += "ret.v\n";
    CVMProgram p(text);
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 200005);
    EXPECT_FALSE(JS_ExceptionPending);
    JS_ClearExceptionState();
}

// With a debugger attached every instruction goes through its plain handler: a loop over locals, recursive script
// calls and string building give what they give without one.
TEST(VMPrograms, SamplesGiveTheSameResultsWithADebuggerAttached)
{
    const struct
    {
        std::string program;
        const char* shown;
    } cases[] = {
        {VM_CountingLoopProgram(100), "4950"},
        {VM_FibProgram(15), "610"},
        {VM_StringBuildProgram(3), "ababab"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // One program at a time: each enters its codes as the scripts its calls name.
        CVMProgram p(c.program);
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        g_DebugRun.connected = true;
        RValue r = p.Run();
        g_DebugRun.connected = false;
        EXPECT_EQ(r.Kind() == KIND_STRING ? TextOf(r) : std::to_string(static_cast<int64_t>(r.val)), c.shown);
        EXPECT_EQ(errors.Text(), "");
        RValue_Release(&r);
    }
}

// A run that returns from inside a try, its handler still hooked, gives the handler's record back when it ends.
TEST(VMPrograms, AReturnInsideATryGivesItsHandlerBack)
{
    EnsureBuiltin("@@try_hook@@", F_JS_TryHook);
    CVMProgram p(R"(
.code main
    push.i -1
    conv.i.v
    push.i @catch
    conv.i.v
    call @@try_hook@@ 2
    popz.v
    push.d 7
    conv.d.v
    ret.v
catch:
    push.d 0
    conv.d.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    RValue warm = p.Run();
    RValue_Release(&warm);
    const int blocks = MemoryManager::HeapBlockCount();
    for (int run = 0; run < 3; ++run)
    {
        RValue r = p.Run();
        EXPECT_EQ(r.Kind(), KIND_REAL);
        EXPECT_EQ(r.val, 7);
        RValue_Release(&r);
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
    EXPECT_EQ(errors.Text(), "");
    EXPECT_FALSE(JS_ExceptionPending);
}

// A push of an argument gives a copy of it of every kind (numbers and objects in place, others by the handler), an
// argument past the count given reports an error, and a text pushed and returned keeps its references right.
TEST(VMPrograms, ArgumentPushesGiveEveryKind)
{
    CVMProgram p(".code first\n    push.v argument.0\n    ret.v\n.code sixth\n    push.v argument.5\n    ret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* object = TKObjectBase::Allocate(1, KIND_UNSET, false);
    RValue objectValue = MakeKind(KIND_OBJECT);
    objectValue.pObj = object;
    RValue text = MakeString("kept");
    // Bitwise copies: the run takes counted copies of its arguments and gives them back.
    RValue cases[6];
    const RValue* const values[] = {nullptr, nullptr, nullptr, &objectValue, &text, nullptr};
    const RValue plain[] = {MakeReal(2.5), MakeInt64(-7), MakeBool(true), MakeKind(KIND_UNDEFINED)};
    for (int i = 0, next = 0; i < 6; ++i)
        std::memcpy(static_cast<void*>(&cases[i]), values[i] != nullptr ? values[i] : &plain[next++], sizeof(RValue));
    for (RValue& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind());
        ErrorCapture errors;
        RValue r = p.Run(0, 1, &c);
        ASSERT_EQ(r.Kind(), c.Kind());
        switch (c.Kind())
        {
            case KIND_INT64:
                EXPECT_EQ(r.v64, c.v64);
                break;
            case KIND_OBJECT:
                EXPECT_EQ(r.pObj, object);
                break;
            case KIND_STRING:
                EXPECT_EQ(TextOf(r), "kept");
                break;
            case KIND_UNDEFINED:
                break;
            default:
                EXPECT_EQ(r.val, c.val);
        }
        RValue_Release(&r);
        EXPECT_EQ(errors.Text(), "");
    }
    EXPECT_EQ(text.pString->m_Refs, 1);
    {
        ErrorCapture errors;
        RValue arguments[2] = {MakeReal(1), MakeReal(2)};
        RValue r = p.Run(1, 2, arguments);
        RValue_Release(&r);
        EXPECT_NE(errors.Text(), "");
    }
    RValue_Release(&text);
    TKObjectBase::Free(object);
}

// A built-in called from code has a frame of its own while it runs: innermost in the call stack, by its name alone
// (it has no source line), above the code that called it.
TEST(VMPrograms, ABuiltinRunsInAStackFrameOfItsOwnWithoutALine)
{
    CVMProgram p(".code main\n    call debug_get_callstack 0\n    ret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    ASSERT_EQ(r.Kind(), KIND_ARRAY);
    const SValueArrayRow& row = r.pArray->m_pRows[0];
    ASSERT_GE(row.m_Length, 2);
    EXPECT_EQ(TextOf(row.m_pCells[0]), "debug_get_callstack");
    EXPECT_EQ(row.m_pCells[row.m_Length - 1].Kind(), KIND_REAL);
    RValue_Release(&r);
}

extern const char* const* g_VMExpressionStrings;
extern uint32_t g_VMExpressionStringCount;

// A push of an expression string (a debugger watch's own texts) gives the text of its index in the table that is
// set, as a string item; an index past the table gives a string item without text.
TEST(VMPrograms, ExpressionStringsComeFromTheTableThatIsSet)
{
    const char* const table[] = {"alpha", "beta"};
    g_VMExpressionStrings = table;
    g_VMExpressionStringCount = 2;
    const struct
    {
        int index;
        const char* text;
    } cases[] = {{0, "alpha"}, {1, "beta"}, {2, ""}};
    for (const auto& c : cases)
    {
        CVMProgram p(".code text\npush.e " + std::to_string(c.index) + "\nconv.s.v\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue r = p.Run();
        EXPECT_EQ(r.Kind(), KIND_STRING) << c.index;
        if (r.Kind() == KIND_STRING)
        {
            EXPECT_EQ(TextOf(r), c.text) << c.index;
        }
        RValue_Release(&r);
    }
    g_VMExpressionStrings = nullptr;
    g_VMExpressionStringCount = 0;
}

// The swap form of dup moves variables only: for another plain type it reports the type and leaves the stack as it
// was; for the types above the plain ones it does nothing.
TEST(VMPrograms, TheSwapFormOfDupRefusesOtherTypes)
{
    const struct
    {
        const char* swap;
        const char* error;
    } cases[] = {
        {"dupswap.i 0 0", "Argument type 2 currently unhandled by DoDup swap mode"},
        {"dupswap.d 0 0", "Argument type 0 currently unhandled by DoDup swap mode"},
        {"dupswap.e 0 0", nullptr},
    };
    for (const auto& c : cases)
    {
        CVMProgram p(std::string(".code swap\npush.d 3\n") + c.swap + "\nconv.d.v\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue r = p.Run();
        if (c.error != nullptr)
        {
            EXPECT_TRUE(errors.Contains(c.error)) << c.swap << ": " << errors.Text();
        }
        else
        {
            EXPECT_EQ(errors.Text(), "") << c.swap;
        }
        EXPECT_EQ(r.Kind(), KIND_REAL) << c.swap;
        EXPECT_EQ(r.val, 3.0) << c.swap;
        RValue_Release(&r);
    }
}
