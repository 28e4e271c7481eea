// The locals objects of script calls (registered while their call runs, released at its return, taken again from the
// free list) and element stores into arrays held by locals.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Runner/HeaderChunk.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SProbe
{
    TKObjectBase* locals;
    bool registered;
    const char* className;
    int tableCount;
    uint32_t slotCount;
};
std::vector<SProbe> g_Probes;

TK_BUILTIN(ProbeLocals)
{
    TKObjectBase* locals = CurrentFrame->locals;
    g_Probes.push_back({locals, locals != nullptr && ObjectTable_Get(locals->m_objectTableIndex) == locals,
                        locals != nullptr ? locals->m_pClassName : nullptr, g_ObjectTable.m_count,
                        locals != nullptr ? locals->m_slotCount : 0u});
    result.val = 0.0;
    result.kind = KIND_REAL;
}

void RegisterProbe()
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_probe_locals", &id))
        Builtin_Register("vm_test_probe_locals", ProbeLocals, -1, false);
    g_Probes.clear();
}
} // namespace

TEST(VMCallLocals, EachCallHasItsOwnRegisteredLocalsUntilItReturns)
{
    RegisterProbe();
    // Each level keeps a string in a local, calls the next level and then probes its own locals.
    CVMProgram p(R"(
.code main
    push.i 6
    conv.i.v
    call 100001 1
    ret.v
.code level
    push.s "kept"
    pop.v.s local.text
    push.v argument.0
    push.i 0
    cmp.i.v le
    bt probe
    push.v argument.0
    push.i 1
    sub.i.v
    call 100001 1
    popz.v
probe:
    call vm_test_probe_locals 0
    popz.v
    push.v local.text
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    for (int run = 0; run < 2; ++run)
    {
        g_Probes.clear();
        const int before = g_ObjectTable.m_count;
        RValue r = p.Run();
        ASSERT_EQ(r.Kind(), KIND_STRING);
        EXPECT_EQ(TextOf(r), "kept");
        RValue_Release(&r);
        EXPECT_EQ(g_ObjectTable.m_count, before);
        // Seven levels of the script, probed deepest first, each with locals of its own; the run's own code names
        // no local and runs without a locals object.
        ASSERT_EQ(g_Probes.size(), 7u);
        for (size_t i = 0; i < g_Probes.size(); ++i)
        {
            EXPECT_TRUE(g_Probes[i].registered) << i;
            EXPECT_STREQ(g_Probes[i].className, "Locals") << i;
            EXPECT_EQ(g_Probes[i].tableCount, before + 7 - static_cast<int>(i)) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(g_Probes[i].locals, g_Probes[j].locals) << i << " " << j;
        }
    }
}

// Code that names no local: with the object model on, the run and a script call it makes each have a locals object
// of their own; without it neither has one. A second run of each
// program gives the same, and a game-language run after an object-model one is not taken for one.
TEST(VMCallLocals, LevelsWithoutLocalsHaveTheArgumentsSlotOnlyUnderTheObjectModel)
{
    const std::string text = R"(
.code main
    call vm_test_probe_locals 0
    popz.v
    call 100001 0
    ret.v
.code callee
    call vm_test_probe_locals 0
    ret.v
)";
    for (const uint32_t flags : {0x8000u, 0u, 0x8000u})
    {
        RegisterProbe();
        CVMProgram p(text, flags);
        ASSERT_TRUE(p.Ok()) << p.Error();
        for (int run = 0; run < 2; ++run)
        {
            g_Probes.clear();
            RValue r = p.Run();
            RValue_Release(&r);
            ASSERT_EQ(g_Probes.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
            {
                SCOPED_TRACE(testing::Message() << "flags " << flags << ", run " << run << ", level " << i);
                if (flags == 0)
                {
                    EXPECT_EQ(g_Probes[i].locals, nullptr);
                    continue;
                }
                EXPECT_NE(g_Probes[i].locals, nullptr);
                EXPECT_TRUE(g_Probes[i].registered);
                EXPECT_STREQ(g_Probes[i].className, "Locals");
            }
        }
    }
}

TEST(VMCallLocals, ElementStoresIntoALocalArrayKeepTheArrayRules)
{
    // In order: a[0..3] appended, a[1] overwritten, a[2] a string then a number, a[6] past the end (a[4], a[5] real
    // 0), a[5] overwritten, b = a, b[0] = 99 (b takes a private copy), a[3] = 40 in a's own record.
    struct SStore
    {
        const char* value; // instructions that push the value
        const char* target;
        int index;
    };
    const SStore stores[] = {
        {"push.d 1\nconv.d.v", "a", 0},  {"push.d 2\nconv.d.v", "a", 1},  {"push.d 3\nconv.d.v", "a", 2},
        {"push.d 4\nconv.d.v", "a", 3},  {"push.d 20\nconv.d.v", "a", 1}, {"push.s \"text\"\nconv.s.v", "a", 2},
        {"push.d 30\nconv.d.v", "a", 2}, {"push.d 7\nconv.d.v", "a", 6},  {"push.d 50\nconv.d.v", "a", 5},
        {"push.v local.a", "b", -1},     {"push.d 99\nconv.d.v", "b", 0}, {"push.d 40\nconv.d.v", "a", 3},
    };
    std::string text = ".code arrays\n";
    for (const SStore& store : stores)
    {
        text += std::string(store.value) + "\n";
        if (store.index >= 0) text += "push.i " + std::to_string(store.index) + "\n";
        text += std::string("pop.v.v local.") + store.target + (store.index >= 0 ? "[]\n" : "\n");
    }
    text += "push.v local.a\nret.v\n";
    CVMProgram p(text);
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run();
    ASSERT_EQ(r.Kind(), KIND_ARRAY);
    ASSERT_EQ(r.pArray->m_RowCount, 1);
    const SValueArrayRow& row = r.pArray->m_pRows[0];
    const double expected[] = {1, 20, 30, 40, 0, 50, 7};
    ASSERT_EQ(row.m_Length, 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(row.m_pCells[i].Kind(), KIND_REAL) << i;
        EXPECT_DOUBLE_EQ(row.m_pCells[i].val, expected[i]) << i;
    }
    RValue_Release(&r);
}

// An element store into a local of a level that has no slots for its locals (a call without a locals object, or a
// run given locals that keep their variables in a map) takes the general store: the value and the index leave the
// stack, so the items below the store are where the code left them.
TEST(VMCallLocals, ElementStoresWithoutLocalSlotsKeepTheStackBalanced)
{
    const std::string store = R"(
    push.d 100
    conv.d.v
    push.d 5
    conv.d.v
    push.i 0
    pop.v.v local.a[]
    push.d 1
    conv.d.v
    add.v.v
    ret.v
)";
    CVMProgram p(".code main\n    call 100001 0\n    ret.v\n.code nolocals" + store + ".code maplocals" + store);
    ASSERT_TRUE(p.Ok()) << p.Error();
    p.SetCodeFlags(1, 4u);
    ErrorCapture errors;

    // No locals object at all: nothing is stored.
    RValue r = p.Run(0);
    ASSERT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 101);

    // Locals without a slot array: the element goes into the local in the object's map.
    TKObjectBase* locals = TKObjectBase::Allocate(4, KIND_UNSET, false);
    ASSERT_EQ(locals->m_slots, nullptr);
    RValue mapped;
    mapped.kind = KIND_UNSET;
    VM_Execute(&p.Code(2), nullptr, nullptr, &mapped, locals, 0, nullptr, nullptr);
    ASSERT_EQ(mapped.Kind(), KIND_REAL);
    EXPECT_EQ(mapped.val, 101);
    const RValue* a = locals->FindOwnVar(0);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Kind(), KIND_ARRAY);
    ASSERT_EQ(a->pArray->m_pRows[0].m_Length, 1);
    EXPECT_EQ(a->pArray->m_pRows[0].m_pCells[0].val, 5);
    TKObjectBase::Free(locals);
    EXPECT_EQ(errors.Text(), "");
}

// A call's locals hold the slots its own code names, not every local of the program: the script names the first of
// the four locals main uses and keeps it through the call; a script that names none runs without a locals object.
TEST(VMCallLocals, ACallsLocalsHoldTheSlotsItsCodeNames)
{
    RegisterProbe();
    CVMProgram p(R"(
.code main
    push.d 1
    pop.v.d local.a
    push.d 2
    pop.v.d local.b
    push.d 3
    pop.v.d local.c
    push.d 4
    pop.v.d local.d
    call 100001 0
    popz.v
    call 100002 0
    popz.v
    call vm_test_probe_locals 0
    popz.v
    push.v local.d
    ret.v
.code first
    push.d 10
    pop.v.d local.a
    call vm_test_probe_locals 0
    popz.v
    push.v local.a
    ret.v
.code none
    call vm_test_probe_locals 0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    RValue r = p.Run();
    ASSERT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 4);
    ASSERT_EQ(g_Probes.size(), 3u);
    EXPECT_EQ(g_Probes[0].slotCount, 1u);
    EXPECT_EQ(g_Probes[1].locals, nullptr);
    EXPECT_EQ(g_Probes[2].slotCount, 4u);
    EXPECT_EQ(errors.Text(), "");
}

// With the object model on, slot 0 of a run's own locals holds the arguments object it was given, over whatever the
// slot held, as an object value.
TEST(VMCallLocals, TheFirstLocalSlotHoldsTheArgumentsObject)
{
    CVMProgram p(".code main\n push.v local.arguments\n ret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // After the load, which reads the program's own header.
    const bool savedModel = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    ErrorCapture errors;
    TKObjectBase* arguments = TKObjectBase::Allocate(0, KIND_UNSET, false);
    RValue r;
    VM_Execute(&p.Code(0), nullptr, nullptr, &r, nullptr, 0, nullptr, arguments);
    EXPECT_EQ(r.Kind(), KIND_OBJECT);
    EXPECT_EQ(r.pObj, arguments);
    EXPECT_EQ(errors.Text(), "");
    RValue_Release(&r);
    TKObjectBase::Free(arguments);
    g_GameHeader.ecmaScript = savedModel;
}

namespace
{
// The running level of the frame as a built-in sees it.
struct SLevelProbe
{
    const char* name;
    TKObjectBase* self;
    TKObjectBase* other;
    TKObjectBase* locals;
    const SVMCallRecord* record;
    int32_t depth;
    int32_t entry;
    int argCount;
};
std::vector<SLevelProbe> g_LevelProbes;

TK_BUILTIN(ProbeLevel)
{
    const SVMFrame* frame = CurrentFrame;
    g_LevelProbes.push_back({frame->name, frame->self, frame->other, frame->locals, frame->callRecord, frame->callDepth,
                             frame->entry, CurrentArgCount});
    result.val = 0.0;
    result.kind = KIND_REAL;
}
} // namespace

// A return gives the caller back its whole level: name, self, other, locals, call record, depth, entry and
// arguments are what they were before the call, whether the callee had locals of its own or none, and the caller
// goes on after the call (its local still read).
TEST(VMCallLocals, AReturnRestoresTheCallersWholeLevel)
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_probe_level", &id)) Builtin_Register("vm_test_probe_level", ProbeLevel, -1, false);
    const std::string text = R"(
.code main
    push.d 5
    pop.v.d local.kept
    call vm_test_probe_level 0
    popz.v
    push.d 1
    conv.d.v
    push.d 2
    conv.d.v
    call 100001 2
    popz.v
    call vm_test_probe_level 0
    popz.v
    push.d 3
    conv.d.v
    call 100002 1
    popz.v
    call vm_test_probe_level 0
    popz.v
    push.v local.kept
    ret.v
.code withlocals args=2
    push.v argument.1
    pop.v.v local.x
    call vm_test_probe_level 0
    popz.v
    push.v local.x
    ret.v
.code nolocals args=1
    push.v argument.0
    push.i 1
    add.i.v
    ret.v
)";
    TKObjectBase* self = TKObjectBase::Allocate(2, KIND_UNSET, false);
    TKObjectBase* other = TKObjectBase::Allocate(2, KIND_UNSET, false);
    for (const uint32_t flags : {0u, 0x8000u})
    {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        CVMProgram p(text, flags);
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        g_LevelProbes.clear();
        RValue argument;
        argument.kind = KIND_REAL;
        argument.val = 9;
        RValue r = p.Run(0, 1, &argument, self, other);
        ASSERT_EQ(r.Kind(), KIND_REAL);
        EXPECT_EQ(r.val, 5);
        ASSERT_EQ(g_LevelProbes.size(), 4u);
        const SLevelProbe& before = g_LevelProbes[0];
        const SLevelProbe& inside = g_LevelProbes[1];
        EXPECT_STREQ(before.name, "main");
        EXPECT_EQ(before.depth, 0);
        EXPECT_EQ(before.argCount, 1);
        EXPECT_STREQ(inside.name, "withlocals");
        EXPECT_EQ(inside.depth, 1);
        EXPECT_EQ(inside.argCount, 2);
        EXPECT_NE(inside.locals, before.locals);
        EXPECT_NE(inside.record, before.record);
        for (const size_t after : {size_t{2}, size_t{3}})
        {
            const SLevelProbe& probe = g_LevelProbes[after];
            SCOPED_TRACE(testing::Message() << "after call " << after - 1);
            EXPECT_STREQ(probe.name, before.name);
            EXPECT_EQ(probe.self, self);
            EXPECT_EQ(probe.other, other);
            EXPECT_EQ(probe.locals, before.locals);
            EXPECT_EQ(probe.record, before.record);
            EXPECT_EQ(probe.depth, before.depth);
            EXPECT_EQ(probe.entry, before.entry);
            EXPECT_EQ(probe.argCount, before.argCount);
        }
        RValue_Release(&r);
        EXPECT_EQ(errors.Text(), "");
    }
    TKObjectBase::Free(self);
    TKObjectBase::Free(other);
}
