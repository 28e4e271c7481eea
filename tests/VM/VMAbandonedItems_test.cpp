// Items a call level leaves on the stack when it does not consume them: a return or exit with items below, code that
// runs off its end with items, and a frame stopped by an error in a script level with items on every level. Each is
// released once: the argument's string is back to its one reference and no string text is left allocated.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMVerify.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each code pushes the argument (a string) as a whole value, a string item and a string literal, then ends its own
// way. "sub" codes are called by the code before them with the same items pushed in the caller.
const char* const kProgram = R"(
.code ret_with_items
    push.v argument.0
    push.v argument.0
    conv.v.s
    push.s "left"
    push.d 1
    ret.d
.code exit_with_items
    push.s "left"
    push.v argument.0
    exit
.code off_the_end_typed
    push.v argument.0
    push.s "left"
.code calls_exiting_script
    push.v argument.0
    push.s "left"
    push.v argument.0
    call 100004 1
    popz.v
    popz.s
    popz.v
    push.d 2
    ret.d
.code exiting_script
    push.v argument.0
    push.s "left"
    exit
.code calls_script_off_the_end
    push.v argument.0
    push.s "left"
    push.v argument.0
    call 100006 1
    popz.v
    popz.s
    popz.v
    push.d 3
    ret.d
.code script_off_the_end
    push.v argument.0
    push.v argument.0
    conv.v.s
.code calls_stopping_script
    push.v argument.0
    push.s "left"
    push.v argument.0
    call 100008 1
    ret.v
.code stopping_script
    push.v argument.0
    push.v argument.0
    conv.v.s
    push.v local.never_set
    ret.v
)";

struct SEnding
{
    int code;
    bool stops;    // an error stops the frame (errors suppressed, as when a debugger evaluates)
    double result; // -1: the run gives the argument back; -2: no result
};

class VMAbandonedItems : public ::testing::Test
{
protected:
    // The error flag may be left set by tests that ran before (a stack overflow sets it).
    void SetUp() override { g_bVMErrorFlag = false; }
    void TearDown() override
    {
        g_bErrorsSuppressed = false;
        g_bVMErrorFlag = false;
    }
};
} // namespace

TEST_F(VMAbandonedItems, EveryWayALevelEndsReleasesWhatItHolds)
{
    CVMProgram p(kProgram);
    ASSERT_TRUE(p.Ok()) << p.Error();
    const SEnding endings[] = {{0, false, 1}, {1, false, -1}, {2, false, -2},
                               {3, false, 2}, {5, false, 3},  {7, true, -2}};
    for (const SEnding& e : endings)
    {
        g_bErrorsSuppressed = e.stops;
        RValue argument = MakeString("held");
        // A first run makes the locals and tables the code needs, so the second counts only what it leaves.
        RValue warm = p.Run(e.code, 1, &argument);
        RValue_Release(&warm);
        const int blocks = MemoryManager::HeapBlockCount();
        RValue r = p.Run(e.code, 1, &argument);
        if (e.result == -1)
        {
            EXPECT_EQ(TextOf(r), "held") << e.code;
        }
        else if (e.result == -2)
        {
            EXPECT_TRUE(r.Kind() == KIND_UNSET || r.Kind() == KIND_UNDEFINED) << e.code;
        }
        else
        {
            EXPECT_EQ(r.val, e.result) << e.code;
        }
        RValue_Release(&r);
        EXPECT_EQ(argument.pString->m_Refs, 1) << e.code;
        EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks) << e.code;
        EXPECT_EQ(g_bVMErrorFlag, e.stops) << e.code;
        g_bVMErrorFlag = false;
        RValue_Release(&argument);
    }
}

// The verifier's items at an instruction, without its operands, and at an end that two ways reach with different
// stacks, told apart by their depth.
TEST_F(VMAbandonedItems, TheVerifierTypesTheItemsAtAnInstruction)
{
    CVMProgram p(R"(
.code two_ends
    push.v argument.0
    push.s "a"
    push.v argument.0
    conv.v.b
    bf short
    push.d 1
    b end
short:
    push.i 1
end:
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    const VMBuffer& buffer = p.Buffer(0);
    CVMVerifier verifier(true);
    std::vector<uint8_t> items;
    // The branch at offset 28 (after three instructions with an operand and a conversion) pops its condition.
    const int32_t branch = 8 + 8 + 8 + 4;
    ASSERT_TRUE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, branch, false, -1, &items));
    EXPECT_EQ(items, (std::vector<uint8_t>{VMT_VAR, VMT_STRING, VMT_INT}));
    ASSERT_TRUE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, branch, true, -1, &items));
    EXPECT_EQ(items, (std::vector<uint8_t>{VMT_VAR, VMT_STRING}));
    // The end: a real (8 bytes) or an int (4 bytes) above the 24 bytes below.
    EXPECT_FALSE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, buffer.m_size, false, -1, &items));
    ASSERT_TRUE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, buffer.m_size, false, 28, &items));
    EXPECT_EQ(items, (std::vector<uint8_t>{VMT_VAR, VMT_STRING, VMT_INT}));
    ASSERT_TRUE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, buffer.m_size, false, 32, &items));
    EXPECT_EQ(items, (std::vector<uint8_t>{VMT_VAR, VMT_STRING, VMT_REAL}));
    EXPECT_FALSE(verifier.ItemsAt(buffer.m_pCode, buffer.m_size, 0, 0, buffer.m_size, false, 30, &items));
}
