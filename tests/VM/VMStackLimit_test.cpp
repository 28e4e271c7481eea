// The interpreter's value stack grows by doubling up to its limit, where endless recursion ends with the stack
// overflow error and every level is released; and a waiting termination signal stops script code that would run on
// for a long time (a loop, or calls that never branch back), so that the program can end.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Code/Builtins.h"
#include "MacCompat/MCApplication.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

namespace
{
std::set<int32_t> g_StackSizes;
double g_Deepest = 0;

// Notes the size of the running stack and the argument of the level that calls it.
TK_BUILTIN(NoteStack)
{
    g_StackSizes.insert(CurrentFrame->stackSize);
    if (argc > 0 && args[0].val > g_Deepest) g_Deepest = args[0].val;
    result.val = 0.0;
    result.kind = KIND_REAL;
}

void RegisterNoteStack()
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_note_stack", &id)) Builtin_Register("vm_test_note_stack", NoteStack, -1, false);
}
} // namespace

// r(n) returns r(n + 1), noting the stack every 256 levels: each level holds a string, so the release of the abandoned
// levels is checked too.
TEST(VMStackLimit, EndlessRecursionEndsWithTheStackOverflowError)
{
    RegisterNoteStack();
    g_StackSizes.clear();
    g_Deepest = 0;
    CVMProgram p(R"(
.code main
    push.d 0
    conv.d.v
    call 100001 1
    ret.v
.code r
    push.s "held"
    pop.v.s local.text
    push.v argument.0
    push.d 256
    mod.d.v
    push.d 0
    cmp.d.v ne
    bt deeper
    push.v argument.0
    call vm_test_note_stack 1
    popz.v
deeper:
    push.v argument.0
    push.d 1
    add.d.v
    call 100001 1
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    const int objects = g_ObjectTable.m_count;
    ErrorCapture errors;
    RValue r = p.Run();
    EXPECT_TRUE(errors.Contains("stack overflow")) << errors.Text();
    EXPECT_NE(r.Kind(), KIND_STRING);
    RValue_Release(&r);
    EXPECT_EQ(g_ObjectTable.m_count, objects) << "locals of abandoned levels were kept";
    // Deep recursion is allowed up to the limit, and the stack grew by doubling: 16 KiB times a power of two.
    EXPECT_GT(g_Deepest, 20000) << errors.Text();
    ASSERT_FALSE(g_StackSizes.empty());
    EXPECT_EQ(*g_StackSizes.rbegin(), VM_STACK_LIMIT_BYTES);
    for (int32_t size : g_StackSizes)
    {
        EXPECT_EQ(size % VM_STACK_BYTES, 0) << size;
        const int32_t steps = size / VM_STACK_BYTES;
        EXPECT_EQ(steps & (steps - 1), 0) << size << " is not a doubling of the first block";
    }
}

class VMTerminationSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sigaction(SIGTERM, nullptr, &m_savedTerm);
        sigaction(SIGINT, nullptr, &m_savedInt);
        MCApplication::InstallSignalHandlers();
        raise(SIGTERM);
        ASSERT_TRUE(MCApplication::TerminationSignalPending());
    }
    void TearDown() override
    {
        MCApplication::Shared().RunLoopPass(); // the run loop takes the pending signal
        EXPECT_FALSE(MCApplication::TerminationSignalPending());
        sigaction(SIGTERM, &m_savedTerm, nullptr);
        sigaction(SIGINT, &m_savedInt, nullptr);
    }
    struct sigaction m_savedTerm = {}, m_savedInt = {};
};

// With a termination signal waiting, script code stops soon: a loop (three million rounds) at a backward branch,
// recursion that only branches forward (two million calls) at a call. The stopped code leaves no result, and the
// items and locals of its levels are released.
TEST_F(VMTerminationSignal, StopsLongLoopsAndLongCallChains)
{
    const struct
    {
        const char* name;
        std::string code;
    } cases[] = {
        {"loop", R"(
.code main
    push.d 0
    pop.v.d local.i
    push.s "held"
    conv.s.v
again:
    push.v local.i
    push.d 1
    add.d.v
    pop.v.v local.i
    push.v local.i
    push.d 3000000
    cmp.d.v lt
    bt again
    ret.v
)"},
        {"calls", R"(
.code main
    push.d 20
    conv.d.v
    call 100001 1
    ret.v
.code twice
    push.v argument.0
    push.d 0
    cmp.d.v le
    bf deeper
    push.d 1
    conv.d.v
    ret.v
deeper:
    push.v argument.0
    push.d 1
    sub.d.v
    call 100001 1
    push.v argument.0
    push.d 1
    sub.d.v
    call 100001 1
    add.v.v
    ret.v
)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVMProgram p(c.code);
        ASSERT_TRUE(p.Ok()) << p.Error();
        const int objects = g_ObjectTable.m_count;
        ErrorCapture errors;
        RValue r = p.Run();
        EXPECT_EQ(r.Kind(), KIND_UNSET);
        RValue_Release(&r);
        EXPECT_EQ(g_ObjectTable.m_count, objects);
        EXPECT_EQ(errors.Text(), "");
    }
}
