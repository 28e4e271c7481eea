// The bytecode verifier: code whose stack items would be read as another type than they were pushed is refused
// before it runs (the loader refuses the game); every shape the compiler emits passes.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Code/VMVerify.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The verifier's verdict on the first code of an assembly: the fault's reason, or "" when it passes.
std::string Verdict(const std::string& text)
{
    CGameDataWriter writer;
    SGDAssembly assembly;
    std::string error;
    if (!GD_Assemble(writer, ".code main\n" + text, &assembly, &error)) return "assembly failed: " + error;
    const std::vector<uint8_t>& bytes = assembly.codes[0].code.Bytes();
    CVMVerifier verifier;
    SVMVerifyFault fault;
    if (verifier.Verify(bytes.data(), static_cast<int32_t>(bytes.size()), 0, &fault)) return "";
    return fault.reason;
}

std::string VerdictOfWords(const std::vector<uint32_t>& words, int32_t entry = 0)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    CVMVerifier verifier;
    SVMVerifyFault fault;
    if (verifier.Verify(bytes.data(), static_cast<int32_t>(bytes.size()), entry, &fault)) return "";
    return fault.reason;
}

struct SRefused
{
    const char* name;
    const char* code;
    const char* reason;
};

const SRefused kRefused[] = {
    {"string operator over reals", "push.d 2.5\npush.d 1.5\ndiv.s.d\npopz.d\nexit",
     "reads an item as another type than it was pushed"},
    {"branch on a real", "push.d 1\nbt end\nend:\nexit", "reads an item as another type than it was pushed"},
    {"pop of nothing", "popz.v\nexit", "pops more than the code pushed"},
    {"merge of different stacks", "push.i 1\nbf skip\npush.d 1\nskip:\nexit",
     "reaches a branch target with another stack"},
    {"return of nothing", "ret.v", "pops more than the code pushed"},
    {"call with more arguments than pushed", "push.i 1\nconv.i.v\ncall 5 2\npopz.v\nexit",
     "pops more than the code pushed"},
    {"value call without its this value", "push.v self.f\ncallv 0\npopz.v\nexit", "pops more than the code pushed"},
    {"store of a string as a variable", "push.s \"a\"\npop.v.v self.x\nexit",
     "reads an item as another type than it was pushed"},
    {"string duplicated as plain bytes", "push.s \"a\"\ndup.i 1\nexit", "duplicates a counted item as plain bytes"},
    {"string below an int duplicated as plain bytes", "push.s \"a\"\npush.i 1\ndup.i 2\nexit",
     "duplicates a counted item as plain bytes"},
    {"with body popping the with frame", "push.i -1\npushenv end\nbody:\npopz.i\nend:\npopenv body\nexit",
     "reads an item as another type than it was pushed"},
    {"with end without a with", "body:\npush.i 1\npopz.i\npopenv body\nexit",
     "ends a with block that is not on the stack"},
    {"loop that grows the stack", "top:\npush.i 1\nb top", "reaches a branch target with another stack"},
    {"variable dup of more than was pushed", "push.d 1\nconv.d.v\ndup.v 1\nexit",
     "duplicates more items than the code pushed"},
    {"variable dup of a string", "push.s \"a\"\ndup.v 0\nexit",
     "duplicates an item as another type than it was pushed"},
    {"plain dup of half a real", "push.d 1\ndup.i 0\nexit", "duplicates stack bytes that do not end on item edges"},
    {"swap that cuts a real", "push.d 1\npush.d 2\npush.i 3\ndupswap.v 1 0\nexit",
     "swaps stack bytes that do not end on item edges"},
    {"immediate int read as a variable", "pushi 5\npopz.v\nexit", "reads an item as another type than it was pushed"},
};

TEST(VMVerify, RefusesCodeThatMisreadsItsStack)
{
    for (const SRefused& c : kRefused)
        EXPECT_EQ(Verdict(c.code), c.reason) << c.name;
}

TEST(VMVerify, RefusesMalformedWords)
{
    constexpr uint32_t kPushInt = 0x40020000u; // push.i with its operand
    constexpr uint32_t kExit = 29u << 24;
    // A branch back into the operand of the push before it.
    EXPECT_EQ(VerdictOfWords({kPushInt, 7, (22u << 24) | 0x7FFFFFu}), "branches outside the code's instructions");
    // A branch far past the end, and an entry inside an instruction.
    EXPECT_EQ(VerdictOfWords({(22u << 24) | 0x100u}), "branches outside the code");
    EXPECT_EQ(VerdictOfWords({kPushInt, 7, kExit}, 4), "starts inside an instruction");
    // A push whose operand would lie past the end, and a store without its operand word.
    EXPECT_EQ(VerdictOfWords({kPushInt}), "reads an operand it does not have");
    // A planted breakpoint (the array index check word is harmless).
    EXPECT_EQ(VerdictOfWords({0xFFFF0000u, kExit}), "holds a breakpoint");
    EXPECT_EQ(VerdictOfWords({kPushInt, 3, 0xFFFFFFFFu, (30u << 24) | (2u << 16), kExit}), "");
}

// The stack swap form of the store (first type 15): the top item moves below the next k words, then the stack
// pointer rises by the given words. Only moves of whole items and drops of plain ones pass.
TEST(VMVerify, StackSwapFormsMoveWholeItems)
{
    constexpr uint32_t kPushInt = 0x40020000u, kPushReal = 0x40000000u, kExit = 29u << 24;
    constexpr uint32_t kPopzInt = (30u << 24) | (2u << 16), kPopzReal = 30u << 24;
    auto swap = [](int type, int below, int rise)
    { return (5u << 24) | (static_cast<uint32_t>(type) << 20) | (15u << 16) | ((rise & 0xFF) << 8) | (below & 0xFF); };
    struct SCase
    {
        const char* name;
        std::vector<uint32_t> words;
        const char* verdict;
    };
    const SCase cases[] = {
        {"an int moved below a real, which then is on top",
         {kPushReal, 0, 0, kPushInt, 1, swap(2, 2, 0), kPopzReal, kPopzInt, kExit},
         ""},
        {"a real moved below an int, which is dropped",
         {kPushInt, 1, kPushReal, 0, 0, swap(0, 1, 1), kPopzReal, kExit},
         ""},
        {"a real read as an int",
         {kPushReal, 0, 0, kPushInt, 1, swap(2, 2, 0), kPopzInt, kExit},
         "reads an item as another type than it was pushed"},
        {"a move through the middle of a real",
         {kPushReal, 0, 0, kPushInt, 1, swap(2, 1, 0), kExit},
         "swaps stack bytes that do not end on item edges"},
        {"a top item of another type",
         {kPushReal, 0, 0, swap(2, 0, 0), kExit},
         "reads an item as another type than it was pushed"},
        {"a fall of the stack pointer", {kPushInt, 1, swap(2, 0, -1), kExit}, "moves the stack pointer past its items"},
        {"a swap with nothing pushed", {swap(2, 0, 0), kExit}, "pops more than the code pushed"},
        {"a rise through the middle of a real",
         {kPushReal, 0, 0, kPushInt, 1, swap(2, 2, 1), kExit},
         "drops stack bytes that do not end on item edges"},
        {"a drop of a counted item",
         {0x40060000u, 0, swap(6, 0, 2), kExit},
         "drops a counted item without releasing it"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(VerdictOfWords(c.words), c.verdict) << c.name;
}

TEST(VMVerify, ACatchBlockStartsWithTheThrownValue)
{
    uint32_t words[] = {(30u << 24) | (5u << 16), 29u << 24, (30u << 24) | (6u << 16), 29u << 24};
    VMBuffer buffer(reinterpret_cast<uint8_t*>(words), sizeof words, 0, 0);
    EXPECT_TRUE(VM_VerifyCatchTarget(&buffer, 0));  // popz.v: the thrown value
    EXPECT_FALSE(VM_VerifyCatchTarget(&buffer, 8)); // popz.s would read it as a string
    EXPECT_FALSE(VM_VerifyCatchTarget(&buffer, 2)); // not an instruction
    EXPECT_FALSE(VM_VerifyCatchTarget(nullptr, 0));
}

// One verifier given the same code again at another length decodes it again: a prefix verified first does not stand
// for the whole code after it, nor the whole for a prefix.
TEST(VMVerify, TheSameCodeAtAnotherLengthIsDecodedAgain)
{
    CGameDataWriter writer;
    SGDAssembly assembly;
    std::string error;
    ASSERT_TRUE(
        GD_Assemble(writer, ".code main\npush.i 1\nconv.i.v\npush.i 2\nconv.i.v\npopz.v\nret.v", &assembly, &error))
        << error;
    const std::vector<uint8_t>& bytes = assembly.codes[0].code.Bytes();
    const int32_t whole = static_cast<int32_t>(bytes.size());
    CVMVerifier verifier;
    SVMVerifyFault fault;
    EXPECT_TRUE(verifier.Verify(bytes.data(), 12, 0, &fault)) << fault.reason;
    EXPECT_TRUE(verifier.Verify(bytes.data(), whole, 0, &fault)) << fault.reason;
    EXPECT_EQ(verifier.MaxDepth(), 2 * 16);
    EXPECT_TRUE(verifier.Verify(bytes.data(), 12, 0, &fault)) << fault.reason;
    EXPECT_EQ(verifier.MaxDepth(), 16);
}

TEST(VMVerify, MeasuresTheDeepestStackOfTheCode)
{
    // Sixty arguments of a call, then the call's one result.
    std::string code;
    for (int i = 0; i < 60; ++i)
        code += "push.i 1\nconv.i.v\n";
    CGameDataWriter writer;
    SGDAssembly assembly;
    std::string error;
    ASSERT_TRUE(GD_Assemble(writer, ".code main\n" + code + "call 5 60\nret.v", &assembly, &error)) << error;
    const std::vector<uint8_t>& bytes = assembly.codes[0].code.Bytes();
    CVMVerifier verifier;
    ASSERT_TRUE(verifier.Verify(bytes.data(), static_cast<int32_t>(bytes.size()), 0, nullptr));
    EXPECT_EQ(verifier.MaxDepth(), 60 * 16);
    // A level beyond any reasonable size is refused: doubling whole values until the stack passes the bound.
    std::string doubling = "push.i 1\nconv.i.v\n";
    for (int n = 1; n < 256; n *= 2)
        doubling += "dup.v " + std::to_string(n - 1) + "\n";
    for (int i = 0; i * 256 * 16 <= VM_VERIFY_MAX_LEVEL_BYTES; ++i)
        doubling += "dup.v 255\n";
    EXPECT_EQ(Verdict(doubling + "exit"), "uses more stack than a call level may have");
}

struct SValid
{
    const char* name;
    const char* code;
};

// Shapes the compiler emits, with items kept on the stack across branches.
const SValid kValid[] = {
    {"immediate int", "pushi 5\npopz.i\nexit"},
    {"conditional expression", "push.i 1\nbf other\npush.d 1\nb join\nother:\npush.d 2\njoin:\npopz.d\nexit"},
    {"switch on a kept value", R"(push.i 3
conv.i.v
dup.v 0
push.i 1
cmp.i.v eq
bt one
dup.v 0
push.i 3
cmp.i.v eq
bt three
b done
one:
b done
three:
b done
done:
popz.v
exit)"},
    {"repeat with its counter on the stack", R"(push.i 3
loop:
dup.i 0
push.i 0
cmp.i.i gt
bf done
push.i 1
sub.i.i
b loop
done:
popz.i
exit)"},
    {"with block and its early leave", R"(push.i -1
pushenv end
body:
push.i 1
bf next
popenv.break
b after
next:
push.i 2
popz.i
end:
popenv body
after:
exit)"},
    {"script operators give whole values", "push.d 1\npush.s \"a\"\nadd.s.d bits=0x100\npopz.v\npush.i 1\nnot.i "
                                           "bits=0x100\nbf out\nout:\nexit"},
    {"typed results by operand types", R"(push.i 1
push.l 2
add.l.i
push.d 1
mul.d.l
push.s "a"
push.s "b"
add.s.s
popz.s
push.i 2
push.s "c"
mul.s.i
popz.s
push.b 1
push.b 0
and.b.b
bf out
out:
popz.d
exit)"},
    {"swap of whole values", "push.i 1\nconv.i.v\npush.i 2\nconv.i.v\ndupswap.v 1 1\npopz.v\npopz.v\nexit"},
    // Moves below nothing, or of nothing, leave the stack as it is.
    {"swap below no bytes", "push.i 1\nconv.i.v\ndupswap.v 1 0\npopz.v\nexit"},
    {"swap of no bytes", "push.i 1\nconv.i.v\ndupswap.v 0 1\npopz.v\nexit"},
    {"swap of no bytes below no bytes", "dupswap.v 0 0\nexit"},
    {"indexed store and member read", R"(push.i 5
conv.i.v
push.i -1
push.i 0
pop.v.v stack.a[]
push.v self.o
push.v -9.m
ret.v)"},
    {"delete leaves its result", "pop.v.del local.x\npopz.v\nexit"},
    {"two ints duplicated as plain bytes", "push.i 1\npush.i 2\ndup.i 1\npopz.i\npopz.i\npopz.i\npopz.i\nexit"},
    {"call of a function value", "push.i 1\nconv.i.v\npush.v self.o\npush.v self.f\ncallv 1\npopz.v\nexit"},
};

TEST(VMVerify, PassesEveryShapeTheCompilerEmits)
{
    for (const SValid& c : kValid)
        EXPECT_EQ(Verdict(c.code), "") << c.name;
}

TEST(VMVerify, RefusedCodeNeverRuns)
{
    CVMProgram p(R"(
.code main
    push.d 5
    conv.d.v
    call 100001 0
    popz.v
    ret.v
.code refused
    push.d 1
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    // A script call of refused code gives real 0 in its place; the caller goes on.
    RValue r = p.Run(0);
    EXPECT_TRUE(
        errors.Contains("Bytecode of refused refused: it reads an item as another type than it was pushed (at 12)"))
        << errors.Text();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 5);
    // Run directly it does not run at all: the result stays as it was, and the verdict is kept.
    errors.Clear();
    RValue untouched;
    untouched.kind = KIND_INT32;
    untouched.v32 = 9;
    VM_Execute(&p.Code(1), nullptr, nullptr, &untouched, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(untouched.Kind(), KIND_INT32);
    EXPECT_EQ(p.Code(1).verified, -1);
    EXPECT_EQ(p.Code(0).verified, 1);
}
} // namespace

namespace
{
struct SShapeCase
{
    const char* name;
    const char* code;
    double result;     // the real the code returns
    const char* error; // a text the run reports, or null
};

// Forms whose stack effect the verifier takes from the instruction alone: the handlers keep it whatever happens at
// run time, so a value pushed before them is still where the code expects it.
const SShapeCase kShapes[] = {
    {"a target from the stack never takes containers",
     "push.d 7\nconv.d.v\npush.d 1\nconv.d.v\npush.i -9\npop.v.v stack.x\nret.v", 7,
     "Variable references invalid object (-4)"},
    {"a call of a script without code replaces its arguments",
     "push.d 7\nconv.d.v\npush.d 1\nconv.d.v\ncall 100050 1\npopz.v\nret.v", 7, nullptr},
    {"a delete of a plain variable leaves its result", "push.d 7\nconv.d.v\npop.v.del self.x\npopz.v\nret.v", 7,
     nullptr},
    {"a with over locals skips its block with its frame", R"(push.d 7
conv.d.v
push.i -7
pushenv end
body:
push.d 1
ret.d
end:
popenv body
ret.v)",
     7, "Cannot use local in with statement"},
};

class VMHandlerShapes : public testing::TestWithParam<SShapeCase>
{
};
} // namespace

TEST_P(VMHandlerShapes, LeaveTheStackTheVerifierAssumes)
{
    const SShapeCase& c = GetParam();
    EXPECT_EQ(Verdict(c.code), "");
    CVMProgram p(std::string(".code shape\n") + c.code);
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    SVMCode withoutCode; // script 50 exists but has no bytecode
    VM_SetScriptCode(50, &withoutCode);
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    RValue r = p.Run(0, 0, nullptr, self, self);
    VM_SetScriptCode(50, nullptr);
    if (c.error != nullptr)
    {
        // The error stops the code: nothing after the instruction reads its result.
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
    }
    else
    {
        EXPECT_EQ(r.Kind(), KIND_REAL);
        EXPECT_EQ(r.val, c.result);
    }
    RValue_Release(&r);
    TKObjectBase::Free(self);
}

INSTANTIATE_TEST_SUITE_P(VMVerify, VMHandlerShapes, testing::ValuesIn(kShapes));

TEST(VMVerify, ARunGivesOnlyWholeValuesAsItsResult)
{
    // Four ints whose bytes would read as a string value holding a made-up pointer.
    CVMProgram p(R"(
.code ints
    push.i 1
    push.i 0
    push.i 4096
    push.i 16
    exit
.code real
    push.d 2.5
    ret.d
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run(0);
    EXPECT_EQ(r.kind, KIND_UNSET);
    EXPECT_EQ(p.Code(0).verified, VM_VERIFIED_TYPED_END);
    // A typed return becomes a whole value.
    r = p.Run(1);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 2.5);
}
