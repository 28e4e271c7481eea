// Predecoding of code buffers, the bytecode writer, duplicating and discarding items, breakpoints and the compiled
// code's with iterator.
#include "VM/VMProgram.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMHandlers.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMWith.h"

namespace
{
// Handler of each instruction of the first code entry after predecoding.
std::vector<VMHandler> Predecoded(CVMProgram& p)
{
    VMBuffer& b = p.Buffer(0);
    b.Predecode();
    std::vector<VMHandler> handlers;
    for (int i = 0; b.m_pHandlers[i] != nullptr; ++i)
        handlers.push_back(b.m_pHandlers[i]);
    return handlers;
}
} // namespace

TEST(VMFormat, PredecodePicksTheSpecialisedHandlers)
{
    CVMProgram p(R"(
.code calls
    call 100000 0
    call 499999 0
    call 500001 0
    call 5 0
    pop.v.v local.x
    pushi 1
    conv.i.v
    pushi 2
    conv.i.d
    pushloc local.x
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    const std::vector<VMHandler> expected = {
        DoCallScript,        DoCall,          DoCall, DoCallBuiltin, DoPopLocal, DoPushImmediate,
        DoConvIntToVariable, DoPushImmediate, DoConv, DoPushLocal};
    EXPECT_EQ(Predecoded(p), expected);
    // Offsets: every call and the store take 8 bytes, the conversions 4; operand words map to -1 (no branch lands
    // there) and the end of the code past the last instruction.
    VMBuffer& b = p.Buffer(0);
    EXPECT_EQ(b.m_pOffsetMap[0], 0);
    EXPECT_EQ(b.m_pOffsetMap[1], -1);
    EXPECT_EQ(b.m_pOffsetMap[2], 1);
    EXPECT_EQ(b.m_pOffsetMap[10], 5);
    EXPECT_EQ(b.m_pOffsetMap[11], 6);
    VMHandler* first = b.m_pHandlers;
    b.Predecode();
    EXPECT_EQ(b.m_pHandlers, first);
}

TEST(VMFormat, EmptyCodeHasOneNullHandlerAndOneMapEntry)
{
    uint8_t none[4] = {};
    VMBuffer b(none, 0, 0, 0);
    b.Predecode();
    ASSERT_NE(b.m_pHandlers, nullptr);
    EXPECT_EQ(b.m_pHandlers[0], nullptr);
    EXPECT_EQ(b.m_pOffsetMap[0], 0);
}

TEST(VMFormat, WriteBufferDoublesAndKeepsWhatWasWritten)
{
    VMWriteBuffer w(4);
    w.Write(0x11111111u);
    w.WriteDouble(2.5);
    w.WriteInt64(-3);
    w.WriteByte(0xAB);
    EXPECT_EQ(w.Written(), 24);
    EXPECT_EQ(w.m_size, 32);
    EXPECT_EQ(VM_Read<uint32_t>(w.m_pCode), 0x11111111u);
    EXPECT_EQ(VM_Read<double>(w.m_pCode + 4), 2.5);
    EXPECT_EQ(VM_Read<int64_t>(w.m_pCode + 12), -3);
    EXPECT_EQ(VM_Read<uint32_t>(w.m_pCode + 20), 0xABu);
}

TEST(VMFormat, DupOfStringsAndArraysCountsReferences)
{
    // Two string copies are discarded separately: each must hold its own reference.
    CVMProgram p(R"(
.code dup
    push.s "kept"
    dup.s 0
    popz.s
    conv.s.v
    push.d 1
    conv.d.v
    push.i 0
    pop.v.v local.arr[]
    push.v local.arr
    dup.v 0
    popz.v
    pop.v.v local.copy
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    ASSERT_EQ(r.Kind(), KIND_STRING);
    EXPECT_EQ(TextOf(r), "kept");
    EXPECT_EQ(r.pString->m_Refs, 1);
    RValue_Release(&r);
}

TEST(VMFormat, DupOfTwoVariablesKeepsTheirOrderAndSwapMovesTheTop)
{
    CVMProgram p(R"(
.code order
    push.d 1
    conv.d.v
    push.d 2
    conv.d.v
    dup.v 1
    sub.v.v        ; 1 - 2 from the copies
    push.d 3
    conv.d.v
    dupswap.v 1 2  ; 1 2 -1 3 becomes 1 3 2 -1
    sub.v.v        ; 2 - (-1)
    sub.v.v        ; 3 - 3
    sub.v.v        ; 1 - 0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    EXPECT_DOUBLE_EQ(p.Run().val, 1.0);
}

TEST(VMFormat, ErrorsOfTheVariableInstructions)
{
    struct SCase
    {
        const char* body;
        const char* message;
    };
    const SCase cases[] = {
        {"push.v local.never\nret.v", "Variable <unknown_object>.<unknown variable>(100000, -2147483648) not set"},
        {"pushloc local.never\nret.v",
         "local variable <unknown variable>(100000, -2147483648) not set before reading it."},
        {"push.d 1\npop.v.d all.x", "Pop :: Execution Error - Variable references invalid object (-3)"},
        {"push.d 1\npop.v.d noone.x", "Pop :: Execution Error - Variable references invalid object (-4)"},
        {"push.v noone.x\nret.v", "Unable to find any instance for object index '-4'"},
        {"push.v 5.x\nret.v", "Unable to find any instance for object index '5'"},
        {"push.d 1\npop.b.d local.x", "Pop :: Execution Error - Instruction malformed"},
        {"push.d 1\nconv.d.v\npush.i 0\npop.v.v local.arr[]\npush.i 5\npush.v local.arr[]\nret.v",
         "Push :: Execution Error - Variable Index [0,5] out of range [1,1] - -7.<unknown variable>(100000,5)"},
        {"pushbltn 3\nret.v", "DoPushBuiltin :: variable index is out of range 3 max is 0"},
        {"call 100077 0\nret.v", "call to non-existent script\n"},
    };
    for (const SCase& c : cases)
    {
        ErrorCapture errors;
        CVMProgram p(std::string(".code errors\n") + c.body + "\n");
        ASSERT_TRUE(p.Ok()) << c.body << p.Error();
        RValue r = p.Run();
        RValue_Release(&r);
        EXPECT_TRUE(errors.Contains(c.message)) << c.body << "\n" << errors.Text();
    }
}

// The built-in push reads with no instance: a global built-in gives its value, an instance's own variable gives 0
// (a file's code may name one there).
TEST(VMFormat, BuiltinPushReadsGlobalsAndGivesZeroForInstanceVariables)
{
    Variable_BuiltIn_Init();
    const int score = Variable_BuiltIn_Find("score"), direction = Variable_BuiltIn_Find("direction");
    ASSERT_GE(score, FirstGlobalBuiltinVariable);
    ASSERT_GE(direction, 0);
    ASSERT_LT(direction, FirstGlobalBuiltinVariable);
    const int32_t oldScore = g_Score;
    g_Score = 1234;
    for (const auto& [index, expected] : {std::pair{score, 1234.0}, {direction, 0.0}})
    {
        CVMProgram p(".code builtin\npushbltn " + std::to_string(index) + "\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        EXPECT_DOUBLE_EQ(p.Run().val, expected) << index;
    }
    g_Score = oldScore;
    Variable_BuiltIn_Free();
}

TEST(VMFormat, ABranchOutsideTheCodeOrIntoAnInstructionStopsTheCode)
{
    // "b skip" lands at byte 16; a damaged offset moves it into push.d's operand (byte 20) or far past the end.
    for (const uint32_t offsetWords : {5u, 0x4004u})
    {
        ErrorCapture errors;
        CVMProgram p(".code jumps\n    b skip\n    push.d 2\nskip:\n    push.d 1\n    ret.d\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        VMBuffer& b = p.Buffer(0);
        const uint32_t branch = (22u << 24) | offsetWords;
        std::memcpy(b.m_pCode, &branch, 4);
        RValue r = p.Run();
        RValue_Release(&r);
        EXPECT_TRUE(errors.Contains("outside the code")) << offsetWords << "\n" << errors.Text();
    }
}

TEST(VMFormat, DeletingALocalTellsWhetherItWasUndefined)
{
    CVMProgram p(R"(
.code del
    push.d 4
    pop.v.d local.x
    pop.v.del local.x
    conv.v.d
    ret.d
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    EXPECT_DOUBLE_EQ(p.Run().val, 0.0);

    // The local takes the run's argument: a number is no undefined value, an undefined one is; neither delete is
    // an error.
    CVMProgram q(R"(
.code del
    push.v argument.0
    pop.v.v local.x
    pop.v.del local.x
    conv.v.d
    ret.d
)");
    ASSERT_TRUE(q.Ok()) << q.Error();
    ErrorCapture errors;
    RValue number = MakeReal(4);
    EXPECT_DOUBLE_EQ(q.Run(0, 1, &number).val, 0.0);
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    EXPECT_DOUBLE_EQ(q.Run(0, 1, &undefined).val, 1.0);
    EXPECT_EQ(errors.Text(), "");
}

TEST(VMBreakpoints, TableKeepsTheFirstEntryAndHolds255)
{
    VM_Init();
    std::vector<uint32_t> words(300, 0x0C000000u);
    VM_AddBreakpoint(&words[0], 0, nullptr);
    VM_AddBreakpoint(&words[0], 0, nullptr);
    for (int i = 1; i < 300; ++i)
        VM_AddBreakpoint(&words[static_cast<size_t>(i)], 0, nullptr);
    int held = 0;
    for (const SVMBreakpoint& e : g_VMBreakpoints)
        held += e.address != nullptr;
    EXPECT_EQ(held, 255);
    VM_RemoveBreakpoint(&words[299]); // never added: nothing changes
    VM_InstallBreakpoints();
    EXPECT_EQ(words[0], VM_BREAK_WORD);
    EXPECT_EQ(words[255], 0x0C000000u);
    VM_UninstallBreakpoints();
    EXPECT_EQ(words[0], 0x0C000000u);
    VM_ClearBreakpoints();
}

TEST(VMBreakpoints, PlantedBreakRunsTheSavedInstruction)
{
    // The break word replaces the add; without a debugger the add still runs once and the word is planted again.
    CVMProgram p(".code bp\n    push.d 2\n    push.d 3\n    add.d.d\n    conv.d.v\n    ret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    VM_Init();
    auto* add = reinterpret_cast<uint32_t*>(p.Buffer(0).m_pCode + 24);
    VM_AddBreakpoint(add, 0, nullptr);
    VM_InstallBreakpoints();
    EXPECT_DOUBLE_EQ(p.Run().val, 5.0);
    EXPECT_EQ(*add, VM_BREAK_WORD);
    VM_UninstallBreakpoints();
    VM_ClearBreakpoints();
}

TEST(VMBreakpoints, ArrayIndexCheckWord)
{
    for (const auto& [index, message] : std::vector<std::pair<int, const char*>>{
             {31999, nullptr}, {32000, "Array index must be < 32000"}, {-1, "Array index must be positive"}})
    {
        ErrorCapture errors;
        SVMFrame frame;
        VM_InitFrame(&frame);
        uint8_t stack[8];
        VM_Write(stack + 4, static_cast<int32_t>(index));
        EXPECT_EQ(DoPopNull(0xFFFFFFFFu, stack + 4, stack, &frame), stack + 4);
        if (message != nullptr)
            EXPECT_TRUE(errors.Contains(message)) << errors.Text();
        else
            EXPECT_EQ(errors.Text(), "");
    }
}

TEST(VMWithIterator, SelfOtherAndRefusedTargets)
{
    TKObjectBase* a = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* b = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* self = a;
    TKObjectBase* other = b;
    SWithIterator it;
    ASSERT_EQ(VM_WithBegin(&it, &self, &other, -2), 1);
    EXPECT_EQ(self, b);
    EXPECT_EQ(other, a);
    EXPECT_FALSE(VM_WithNext(&it, &self));
    VM_WithEnd(&it, &self, &other);
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, b);
    for (int target : {-4, -5, -7})
    {
        EXPECT_EQ(VM_WithBegin(&it, &self, &other, target), -1);
        // A refused target leaves nothing to visit, whatever the iterator held before.
        EXPECT_EQ(it.instances, nullptr);
        EXPECT_EQ(it.cursor, nullptr);
        VM_WithEnd(&it, &self, &other);
    }
    EXPECT_EQ(VM_WithBegin(&it, &self, &other, -9), 0);
    EXPECT_EQ(it.cursor, nullptr);
    VM_WithEnd(&it, &self, &other);
    EXPECT_EQ(self, a);
    TKObjectBase::Free(a);
    TKObjectBase::Free(b);
}

namespace
{
// In-place form of each instruction of the first code entry after predecoding.
std::vector<int> PredecodedForms(CVMProgram& p)
{
    VMBuffer& b = p.Buffer(0);
    b.Predecode();
    std::vector<int> forms;
    for (int i = 0; b.m_pHandlers[i] != nullptr; ++i)
        forms.push_back(b.m_pInlineOps[i]);
    return forms;
}
} // namespace

// Each instruction alone gets the in-place form of its kind, or none (its handler runs): arithmetic of the game
// language and of scripts on variables, comparisons, the variable-to-int conversion, constant pushes, branches, exits
// and returns, script and value calls by id, and the whole-variable pushes and stores of locals, self and members.
TEST(VMFormat, EachInstructionAloneGetsTheFormOfItsKind)
{
    const struct
    {
        const char* body;
        int form;
    } cases[] = {
        {"add.d.d", VMI_ADD},
        {"sub.d.d", VMI_SUB},
        {"mul.d.d", VMI_MUL},
        {"div.d.d", VMI_HANDLER},
        {"add.v.v bits=0x100", VMI_ADD},
        {"add.i.v bits=0x200", VMI_ADD},
        {"add.v.v bits=0x300", VMI_HANDLER},
        {"add.d.v bits=0x100", VMI_HANDLER},
        {"sub.v.v bits=0x100", VMI_SUB},
        {"sub.v.v bits=0x200", VMI_HANDLER},
        {"mul.i.v bits=0x100", VMI_MUL},
        {"mul.v.v bits=0x200", VMI_HANDLER},
        {"cmp.d.d lt", VMI_COMPARE},
        {"cmp.v.v gt", VMI_COMPARE},
        {"conv.v.i", VMI_CONV_TO_INT},
        {"conv.v.i bits=0x100", VMI_HANDLER},
        {"conv.v.i bits=0x200", VMI_HANDLER},
        {"conv.v.i bits=0x400", VMI_CONV_TO_INT},
        {"conv.v.d", VMI_HANDLER},
        {"conv.d.i", VMI_HANDLER},
        {"push.i 1", VMI_PUSH4},
        {"push.d 1", VMI_PUSH8},
        {"exit", VMI_EXIT},
        {"ret.v", VMI_RET_VALUE},
        {"ret.d", VMI_HANDLER},
        {"call 100000 0", VMI_CALL_SCRIPT},
        {"call 500000 0", VMI_CALL_SCRIPT},
        {"call 499999 0", VMI_HANDLER},
        {"call 500001 0", VMI_HANDLER},
        {"call 99999 0", VMI_HANDLER},
        {"callv 0", VMI_CALL_VALUE},
        {"push.v local.x", VMI_PUSH_LOCAL},
        {"push.v argument.0", VMI_PUSH_ARGUMENT},
        {"push.v self.x", VMI_PUSH_SELF},
        {"push.v -9.m", VMI_PUSH_MEMBER},
        {"push.v global.x", VMI_HANDLER},
        {"pop.v.v local.x", VMI_POP_LOCAL},
        {"pop.v.v self.x", VMI_POP_SELF},
        {"pop.v.v -9.m", VMI_POP_MEMBER},
        {"pop.v.v global.x", VMI_HANDLER},
        {"pop.v.d local.x", VMI_HANDLER},
    };
    for (const auto& c : cases)
    {
        CVMProgram p(std::string(".code form\n") + c.body + "\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        EXPECT_EQ(PredecodedForms(p), std::vector<int>{c.form}) << c.body;
    }
    const struct
    {
        const char* body;
        std::vector<int> forms;
    } branches[] = {
        {"b next\nnext:\nexit", {VMI_BRANCH, VMI_EXIT}},
        {"bt next\nnext:\nexit", {VMI_BRANCH_TRUE, VMI_EXIT}},
        {"bf next\nnext:\nexit", {VMI_BRANCH_FALSE, VMI_EXIT}},
    };
    for (const auto& c : branches)
    {
        CVMProgram p(std::string(".code form\n") + c.body + "\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        EXPECT_EQ(PredecodedForms(p), c.forms) << c.body;
    }
}

// The decoder joins an int constant with the add, subtract or compare of a variable after it, and a local, argument or
// variable of self pushed before such a group with it; a compare before a branch if false, and two locals combined
// into a local, are groups too. An 8-byte constant or an operator on two ints joins nothing.
TEST(VMFormat, PredecodeJoinsInstructionGroupsIntoTheirForms)
{
    const struct
    {
        const char* body;
        std::vector<int> forms;
    } cases[] = {
        {"push.v argument.0\npush.i 1\nadd.i.v", {VMI_ARGUMENT_ADD, VMI_PUSH4_ADD, VMI_ADD}},
        {"push.v argument.0\npush.i 1\nsub.i.v", {VMI_ARGUMENT_SUB, VMI_PUSH4_SUB, VMI_SUB}},
        {"push.v local.x\npush.i 1\nadd.i.v", {VMI_LOCAL_ADD, VMI_PUSH4_ADD, VMI_ADD}},
        {"push.v local.x\npush.i 1\nsub.i.v", {VMI_LOCAL_SUB, VMI_PUSH4_SUB, VMI_SUB}},
        {"push.v self.x\npush.i 1\nadd.i.v", {VMI_SELF_ADD, VMI_PUSH4_ADD, VMI_ADD}},
        {"push.v self.x\npush.i 1\nsub.i.v", {VMI_SELF_SUB, VMI_PUSH4_SUB, VMI_SUB}},
        {"push.v local.x\npush.i 1\ncmp.i.v lt", {VMI_PUSH_LOCAL, VMI_PUSH4_COMPARE, VMI_COMPARE}},
        {"push.v local.x\npush.i 5\ncmp.i.v lt\nbf done\ndone:\nexit",
         {VMI_LOCAL_COMPARE_BF, VMI_PUSH4_COMPARE_BF, VMI_COMPARE_BF, VMI_BRANCH_FALSE, VMI_EXIT}},
        {"push.v argument.0\npush.i 5\ncmp.i.v lt\nbf done\ndone:\nexit",
         {VMI_ARGUMENT_COMPARE_BF, VMI_PUSH4_COMPARE_BF, VMI_COMPARE_BF, VMI_BRANCH_FALSE, VMI_EXIT}},
        {"push.v local.a\npush.v local.b\nadd.v.v\npop.v.v local.c",
         {VMI_LOCALS_ADD, VMI_PUSH_LOCAL, VMI_ADD, VMI_POP_LOCAL}},
        {"push.v local.a\npush.v local.b\nsub.v.v\npop.v.v local.c",
         {VMI_LOCALS_SUB, VMI_PUSH_LOCAL, VMI_SUB, VMI_POP_LOCAL}},
        {"push.v local.a\npush.v local.b\nmul.v.v\npop.v.v local.c",
         {VMI_LOCALS_MUL, VMI_PUSH_LOCAL, VMI_MUL, VMI_POP_LOCAL}},
        {"push.v local.x\npush.d 1\nadd.d.v", {VMI_PUSH_LOCAL, VMI_PUSH8, VMI_ADD}},
        // Only a local's push joins the int conversion after it.
        {"push.v local.x\nconv.v.i", {VMI_LOCAL_TO_INT, VMI_CONV_TO_INT}},
        {"push.v argument.0\nconv.v.i", {VMI_PUSH_ARGUMENT, VMI_CONV_TO_INT}},
        {"push.v self.x\nconv.v.i", {VMI_PUSH_SELF, VMI_CONV_TO_INT}},
        // Target -8 reads an element of a local from the first local's id on (a is 100000, b 100001).
        {"push.d 1\npush.v -8.a[]\npush.v -8.b[]", {VMI_PUSH8, VMI_PUSH_LOCAL_ELEMENT, VMI_PUSH_LOCAL_ELEMENT}},
    };
    for (const auto& c : cases)
    {
        CVMProgram p(std::string(".code forms\n") + c.body + "\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        EXPECT_EQ(PredecodedForms(p), c.forms) << c.body;
    }
}
