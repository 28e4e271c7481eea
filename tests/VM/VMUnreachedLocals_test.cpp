// A script level whose code can reach no locals object runs without one under the object model: the decoder marks
// only code that names no local, takes no target from the stack and calls nothing, and such a call answers as it did
// with a locals object, entered in place or by the general call.
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Base/ObjectTable.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Script/Script.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
struct SBodyCase
{
    const char* what;
    const char* body;
    bool leavesLocalsAlone;
};

// Argument 0 is an object whose member m is code 4 (length 1) and whose member w is code 5, the same with length 2,
// so that a call of it with one argument goes through the general call. The loop adds o.m(i), o.w(i)
// and the script call inc(i) to s for i from 0 to 4; codes 4 and 5 store their first argument into self.last.
const char* const kCallsProgram = R"(
.code calls
    push.i 0
    conv.i.v
    pop.v.v local.s
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i 5
    cmp.i.v lt
    bf done
    push.v local.i
    push.v argument.0
    push.v argument.0
    push.v -9.m
    callv 1
    push.v local.s
    add.v.v
    pop.v.v local.s
    push.v local.i
    push.v argument.0
    push.v argument.0
    push.v -9.w
    callv 1
    push.v local.s
    add.v.v
    pop.v.v local.s
    push.v local.i
    call 100004 1
    push.v local.s
    add.v.v
    pop.v.v local.s
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.s
    ret.v
.code unused1
    push.i 0
    conv.i.v
    ret.v
.code unused2
    push.i 0
    conv.i.v
    ret.v
.code unused3
    push.i 0
    conv.i.v
    ret.v
.code inc args=1
    push.v argument.0
    pop.v.v self.last
    push.v argument.0
    push.i 1
    add.i.v
    ret.v
.code inc2 args=2
    push.v argument.0
    pop.v.v self.last
    push.v argument.0
    push.i 1
    add.i.v
    ret.v
)";

class VMUnreachedLocals : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
};
} // namespace

TEST(VMUnreachedLocalsDecode, OnlyCodeThatCanReachNoLocalsIsMarked)
{
    const SBodyCase cases[] = {
        {"an argument plus a constant", "push.v argument.0\npush.i 1\nadd.i.v\nret.v", true},
        {"a member of an argument", "push.v argument.0\npush.v -9.m\nret.v", true},
        {"a store into a member", "push.v argument.1\npush.v argument.0\npop.v.v -9.m\npush.i 0\nconv.i.v\nret.v",
         true},
        {"a variable of self", "push.v self.x\npush.d 2\nconv.d.v\nmul.v.v\npop.v.v self.x\nexit", true},
        {"a text and a branch", "push.i 1\nbf skip\nskip:\npush.s \"a\"\nconv.s.v\nret.v", true},
        {"a local read", "push.v local.a\nret.v", false},
        {"a local store", "push.v argument.0\npop.v.v local.a\nexit", false},
        {"an element of a local", "push.i 0\npush.v local.a[]\nret.v", false},
        {"a global", "push.v global.g\nret.v", false},
        {"a variable of other", "push.v other.x\nret.v", false},
        {"a script call", "call 100000 0\nret.v", false},
        {"a function value call", "push.v argument.0\npush.v argument.0\npush.v -9.m\ncallv 0\nret.v", false},
    };
    std::string text;
    for (const SBodyCase& c : cases)
        text += ".code c" + std::to_string(&c - cases) + " args=2\n" + c.body + "\n";
    // The same code with a declared local is marked too: its entry makes room for one.
    text += ".code declared locals=1 args=1\npush.v argument.0\nret.v\n";
    CVMProgram p(text, 0x8000);
    ASSERT_TRUE(p.Ok()) << p.Error();
    const int count = static_cast<int>(sizeof cases / sizeof cases[0]);
    for (int i = 0; i <= count; ++i)
    {
        VMBuffer& buffer = p.Buffer(i);
        buffer.Predecode();
        const bool expected = i < count ? cases[i].leavesLocalsAlone : false;
        EXPECT_EQ(buffer.m_leavesLocalsAlone, expected) << (i < count ? cases[i].what : "a declared local");
    }
}

// The same calls with the callee marked and with the mark taken away (every level then has its locals object):
// the answers, self's variable the script sets and the object table's count after the run are the same, and under
// the debugger's flag no level goes without its locals.
TEST_F(VMUnreachedLocals, CallsAnswerAsWithALocalsObject)
{
    CVMProgram program(kCallsProgram, 0x8000);
    ASSERT_TRUE(program.Ok()) << program.Error();
    MakeRealm();
    ASSERT_TRUE(VM_ObjectModelOn());
    CScript once, twice;
    once.m_pCode = new CCode(4, 1);
    once.m_pName = String_Dup("m");
    twice.m_pCode = new CCode(5, 1);
    twice.m_pName = String_Dup("w");
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberObject(object, "m", JS_NewScriptFunction(&once), JS_ATTR_ALL);
    JS_SetMemberObject(object, "w", JS_NewScriptFunction(&twice), JS_ATTR_ALL);
    TKObjectBase* self = JS_NewPlainObject();
    JS_SetMemberReal(self, "last", -1, JS_ATTR_ALL);
    VMBuffer& callee = program.Buffer(4);
    callee.Predecode();
    ASSERT_TRUE(callee.m_leavesLocalsAlone);
    VMBuffer& general = *twice.m_pCode->m_vmCode.buffer;
    general.Predecode();
    ASSERT_TRUE(general.m_leavesLocalsAlone);

    // Each of the three calls gives i + 1.
    const double expected = 3 * (1 + 2 + 3 + 4 + 5);
    for (const bool marked : {true, false, true})
    {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        callee.m_leavesLocalsAlone = marked;
        general.m_leavesLocalsAlone = marked;
        const int before = g_ObjectTable.m_count;
        RValue args[1] = {JSObj(object)};
        RValue result = program.Run(0, 1, args, self);
        ASSERT_EQ(result.Kind(), KIND_REAL);
        EXPECT_EQ(result.val, expected);
        RValue_Release(&result);
        EXPECT_EQ(g_ObjectTable.m_count, before);
        const RValue* last = self->FindVar("last");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->Kind(), KIND_REAL);
        EXPECT_EQ(last->val, 4);
        EXPECT_FALSE(JS_ExceptionPending);
    }
    EXPECT_EQ(m_Errors.Text(), "");

    SVMFrame frame;
    VM_InitFrame(&frame);
    EXPECT_TRUE(VM_LocalsUnreached(&callee, &frame));
    frame.debugged = true;
    EXPECT_FALSE(VM_LocalsUnreached(&callee, &frame));
}

namespace
{
// The callee's level as a built-in it calls sees it.
struct SFunctionLevel
{
    bool hasLocals;
    int32_t localsGiven;
    uint32_t argumentsKind;
    TKObjectBase* argumentsObject;
    TKObjectBase* self;
    int argCount;
};
std::vector<SFunctionLevel> g_FunctionLevels;

TK_BUILTIN(ProbeFunctionLevel)
{
    const SVMFrame* frame = CurrentFrame;
    const TKObjectBase* locals = frame->locals;
    const bool slot = locals != nullptr && locals->m_slots != nullptr && locals->m_slotCount > 0;
    g_FunctionLevels.push_back({locals != nullptr, frame->localsGiven, slot ? locals->m_slots[0].Kind() : 0u,
                                slot ? locals->m_slots[0].pObj : nullptr, frame->self, CurrentArgCount});
    result.val = 0.0;
    result.kind = KIND_REAL;
}
} // namespace

// A function value called with at least its length of arguments is entered in place, one with fewer by the general
// call: its level has the same locals either way (its own, the arguments slot holding no object, given back at the
// return unless its code lets functions made inside capture them), self is the this object, and the count of
// arguments is the one given or the length.
TEST_F(VMUnreachedLocals, FunctionLevelsHaveTheSameLocalsInPlaceAndByTheGeneralCall)
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_probe_function_level", &id))
        Builtin_Register("vm_test_probe_function_level", ProbeFunctionLevel, -1, false);
    CVMProgram program(R"(
.code call
    push.d 4
    conv.d.v
    pop.v.v local.t
    push.v local.t
    push.v argument.0
    push.v argument.1
    callv 1
    ret.v
.code probe args=1
    call vm_test_probe_function_level 0
    popz.v
    push.v argument.0
    ret.v
.code probe2 args=2
    call vm_test_probe_function_level 0
    popz.v
    push.v argument.0
    ret.v
)",
                       0x8000);
    ASSERT_TRUE(program.Ok()) << program.Error();
    MakeRealm();
    ASSERT_TRUE(VM_ObjectModelOn());
    TKObjectBase* receiver = JS_NewPlainObject();
    // Lengths 1 and 2, called with one argument.
    CScript scripts[2];
    for (int i = 0; i < 2; ++i)
    {
        scripts[i].m_pCode = new CCode(1 + i, 1);
        scripts[i].m_pName = String_Dup("probe");
    }
    for (const uint32_t flags : {0u, 2u})
    {
        SCOPED_TRACE(testing::Message() << "code flags " << flags);
        std::vector<SFunctionLevel> levels[2];
        for (const int length : {1, 2})
        {
            CScript& script = scripts[length - 1];
            script.m_pCode->m_vmCode.codeFlags = flags;
            RValue args[2] = {JSObj(receiver), JSObj(JS_NewScriptFunction(&script))};
            g_FunctionLevels.clear();
            const int before = g_ObjectTable.m_count;
            for (int run = 0; run < 2; ++run)
            {
                RValue result = program.Run(0, 2, args);
                ASSERT_EQ(result.Kind(), KIND_REAL);
                EXPECT_EQ(result.val, 4);
                RValue_Release(&result);
            }
            if (flags == 0)
            {
                EXPECT_EQ(g_ObjectTable.m_count, before);
            }
            ASSERT_EQ(g_FunctionLevels.size(), 2u);
            levels[length - 1] = g_FunctionLevels;
        }
        for (int run = 0; run < 2; ++run)
        {
            const SFunctionLevel& inPlace = levels[0][static_cast<size_t>(run)];
            const SFunctionLevel& general = levels[1][static_cast<size_t>(run)];
            EXPECT_TRUE(inPlace.hasLocals);
            EXPECT_EQ(inPlace.hasLocals, general.hasLocals);
            EXPECT_EQ(inPlace.localsGiven, flags == 0 ? 0 : 1);
            EXPECT_EQ(inPlace.localsGiven, general.localsGiven);
            EXPECT_EQ(inPlace.argumentsKind, static_cast<uint32_t>(KIND_OBJECT));
            EXPECT_EQ(inPlace.argumentsKind, general.argumentsKind);
            EXPECT_EQ(inPlace.argumentsObject, nullptr);
            EXPECT_EQ(general.argumentsObject, nullptr);
            EXPECT_EQ(inPlace.self, receiver);
            EXPECT_EQ(general.self, receiver);
            EXPECT_EQ(inPlace.argCount, 1);
            EXPECT_EQ(general.argCount, 2);
        }
    }
    EXPECT_EQ(m_Errors.Text(), "");
}
