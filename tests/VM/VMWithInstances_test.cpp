// With-blocks over instances: the room (-3), an object with its descendants and this step's pending instances, and
// an instance id, in the order compiled code and the interpreter visit them.
#include "VM/VMProgram.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/VMWith.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

namespace
{
std::vector<TKObjectBase*> g_Visits;
std::vector<TKObjectBase*> g_Others;
int g_SpawnId = 0;

TK_BUILTIN(RecordSelf)
{
    g_Visits.push_back(reinterpret_cast<TKObjectBase*>(self));
    g_Others.push_back(reinterpret_cast<TKObjectBase*>(other));
    result.kind = KIND_REAL;
    result.val = 0;
}

// Makes a new instance of object 0 while a body runs.
TK_BUILTIN(SpawnOne)
{
    auto* instance = new CInstance(0, 0, g_SpawnId, 0, true);
    InstanceIdHash->Insert(g_SpawnId, instance);
    Room_CurrentActiveList()->Append(instance);
    ++g_SpawnId;
    result.kind = KIND_REAL;
    result.val = 0;
}

void EnsureBuiltin(const char* name, BuiltinFunc f)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) Builtin_Register(name, f, -1, false);
}

// with (argument0) { record; spawn } as bytecode, and a with over object 2 left early with a break.
const char* const kWithPrograms = R"(
.code with
    push.v argument.0
    conv.v.i
    pushenv done
body:
    call vm_test_with_record 0
    popz.v
done:
    popenv body
    push.d 0
    ret.d
.code with_spawn
    push.v argument.0
    conv.v.i
    pushenv done
body:
    call vm_test_with_record 0
    popz.v
    call vm_test_with_spawn 0
    popz.v
done:
    popenv body
    push.d 0
    ret.d
.code early
    push.i 2
    pushenv done
body:
    call vm_test_with_record 0
    popz.v
    popenv.break
    b after
done:
    popenv body
after:
    call vm_test_with_record 0
    ret.v
.code return_inside
    push.i 2
    pushenv done
body:
    call vm_test_with_record 0
    ret.v
done:
    popenv body
    push.d 0
    ret.d
.code calls_return_inside
    call 100003 0
    popz.v
    call vm_test_with_record 0
    ret.v
)";

class VMWithInstances : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        EnsureBuiltin("vm_test_with_record", RecordSelf);
        EnsureBuiltin("vm_test_with_spawn", SpawnOne);
        g_Visits.clear();
        g_Others.clear();
        // Loading the program resets the loader's tables, so it comes before the objects and the room.
        m_program.reset(new CVMProgram(kWithPrograms));
        ASSERT_TRUE(m_program->Ok()) << m_program->Error();
        ObjectModelTest::SetUp();
    }
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        m_program.reset();
    }

    // Loads a parent (0), its child (1) and an unrelated object (2).
    void LoadObjects()
    {
        m_objects.reset(
            new CObjectImage({MakeObject("obj_parent"), MakeObject("obj_child", 0), MakeObject("obj_other")}));
        ASSERT_TRUE(m_objects->Load());
    }

    // Visits of the compiled-code protocol: begin, body, next... end. Self and other are restored afterwards.
    std::vector<TKObjectBase*> CompiledVisits(int target, TKObjectBase* self, int* count)
    {
        std::vector<TKObjectBase*> visits;
        TKObjectBase* other = nullptr;
        TKObjectBase* s = self;
        SWithIterator it;
        *count = VM_WithBegin(&it, &s, &other, target);
        if (*count > 0)
        {
            do
            {
                visits.push_back(s);
                EXPECT_EQ(other, self);
            } while (VM_WithNext(&it, &s));
        }
        VM_WithEnd(&it, &s, &other);
        EXPECT_EQ(s, self);
        EXPECT_EQ(other, nullptr);
        return visits;
    }

    std::vector<TKObjectBase*> InterpretedVisits(int target, TKObjectBase* self, bool spawn = false)
    {
        g_Visits.clear();
        g_Others.clear();
        RValue argument;
        argument.kind = KIND_REAL;
        argument.val = target;
        m_program->Run(spawn ? 1 : 0, 1, &argument, self, nullptr);
        for (TKObjectBase* o : g_Others)
            EXPECT_EQ(o, self);
        return g_Visits;
    }

    std::unique_ptr<CVMProgram> m_program;
    std::unique_ptr<CObjectImage> m_objects;
};

using Visits = std::vector<TKObjectBase*>;
} // namespace

// Three instances: both forms visit from the last to the first; two: compiled code last first, the interpreter in
// list order; one: once.
TEST_F(VMWithInstances, ObjectOrderByCountForBothForms)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    CInstance* a = Spawn(2, 100001);
    int count = 0;
    EXPECT_EQ(CompiledVisits(2, self, &count), (Visits{a}));
    EXPECT_EQ(InterpretedVisits(2, self), (Visits{a}));
    CInstance* b = Spawn(2, 100002);
    EXPECT_EQ(CompiledVisits(2, self, &count), (Visits{b, a}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(InterpretedVisits(2, self), (Visits{a, b}));
    CInstance* c = Spawn(2, 100003);
    EXPECT_EQ(CompiledVisits(2, self, &count), (Visits{c, b, a}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(InterpretedVisits(2, self), (Visits{c, b, a}));
    TKObjectBase::Free(self);
}

// A parent's with covers its children's instances; all (-3) covers the room's active list in order; an id names one
// instance; deactivated and destroyed instances are skipped, also by id; an object nobody has gives 0.
TEST_F(VMWithInstances, TargetsAndEligibility)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    CInstance* p = Spawn(0, 100001);
    CInstance* c = Spawn(1, 100002);
    CInstance* o = Spawn(2, 100003);
    CInstance* off = Spawn(1, 100004);
    CInstance* dead = Spawn(0, 100005);
    off->m_deactivated = true;
    dead->m_marked = true;
    int count = 0;
    EXPECT_EQ(CompiledVisits(0, self, &count), (Visits{c, p}));
    EXPECT_EQ(CompiledVisits(1, self, &count), (Visits{c}));
    EXPECT_EQ(CompiledVisits(-3, self, &count), (Visits{o, c, p}));
    EXPECT_EQ(InterpretedVisits(-3, self), (Visits{o, c, p}));
    EXPECT_EQ(CompiledVisits(100003, self, &count), (Visits{o}));
    EXPECT_EQ(InterpretedVisits(100003, self), (Visits{o}));
    for (int target : {100004, 100005, 100099, 57})
    {
        EXPECT_TRUE(CompiledVisits(target, self, &count).empty()) << target;
        EXPECT_EQ(count, 0) << target;
        EXPECT_TRUE(InterpretedVisits(target, self).empty()) << target;
    }
    TKObjectBase::Free(self);
}

// An instance changed to the object during this step is taken from the object-change list (only for the object
// itself, not its parent), and once even when it is also in the object's own list.
TEST_F(VMWithInstances, ChangedInstancesAreVisitedOnce)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    CInstance* a = Spawn(1, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* moved = Spawn(2, 100003);
    moved->ChangeObject(1);
    a->ChangeObject(1);
    int count = 0;
    EXPECT_EQ(CompiledVisits(1, self, &count), (Visits{a, moved, b}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(CompiledVisits(0, self, &count), (Visits{b, a}));
    // The collection list is empty again after every collection.
    EXPECT_EQ(g_WithList.Count(), 0);
    EXPECT_EQ(a->m_withLink.list, nullptr);
    TKObjectBase::Free(self);
}

// Instances made inside the body are not visited by that with; instances destroyed inside it still are.
TEST_F(VMWithInstances, InstancesCreatedOrDestroyedInTheBody)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    CInstance* a = Spawn(0, 100001);
    CInstance* b = Spawn(0, 100002);
    CInstance* c = Spawn(0, 100003);
    g_SpawnId = 200000;
    EXPECT_EQ(InterpretedVisits(0, self, true), (Visits{c, b, a}));
    EXPECT_EQ(Object_Data(0)->m_allInstances.m_count, 6);

    // Compiled code: the body destroys the instances still to come; they are visited all the same.
    SWithIterator it;
    TKObjectBase* s = self;
    TKObjectBase* other = nullptr;
    ASSERT_EQ(VM_WithBegin(&it, &s, &other, 0), 6);
    Visits visits;
    do
    {
        visits.push_back(s);
        for (SInstanceNode* n = Object_Data(0)->m_allInstances.m_pFirst; n != nullptr; n = n->m_pNext)
            n->m_pInstance->m_marked = true;
        Spawn(0, g_SpawnId++);
    } while (VM_WithNext(&it, &s));
    VM_WithEnd(&it, &s, &other);
    EXPECT_EQ(visits.size(), 6u);
    EXPECT_EQ(visits.back(), a);
    EXPECT_EQ(Object_Data(0)->m_allInstances.m_count, 12);
    TKObjectBase::Free(self);
}

// Leaving a three-instance body early frees the array and restores self and other.
TEST_F(VMWithInstances, BreakOutRestoresSelfAndOther)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    Spawn(2, 100001);
    Spawn(2, 100002);
    CInstance* c = Spawn(2, 100003);
    TKObjectBase* other = TKObjectBase::Allocate(0, KIND_UNSET, false);
    m_program->Run(2, 0, nullptr, self, other);
    EXPECT_EQ(g_Visits, (Visits{c, self}));
    EXPECT_EQ(g_Others, (Visits{self, other}));
    TKObjectBase::Free(self);
    TKObjectBase::Free(other);
}

// A return from inside a three-instance body, at the base of a run and in a called script: the visiting array is
// freed with the level, and the caller's self and other are its own again.
TEST_F(VMWithInstances, AReturnFromTheBodyFreesTheArray)
{
    LoadObjects();
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* other = TKObjectBase::Allocate(0, KIND_UNSET, false);
    Spawn(2, 100001);
    Spawn(2, 100002);
    CInstance* last = Spawn(2, 100003);
    for (int code : {3, 4})
    {
        // The first run decodes the code once for good.
        RValue r = m_program->Run(code, 0, nullptr, self, other);
        RValue_Release(&r);
        g_Visits.clear();
        g_Others.clear();
        const int blocks = MemoryManager::HeapBlockCount();
        r = m_program->Run(code, 0, nullptr, self, other);
        RValue_Release(&r);
        EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks) << code;
        if (code == 3)
        {
            EXPECT_EQ(g_Visits, (Visits{last}));
        }
        if (code == 4)
        {
            EXPECT_EQ(g_Visits, (Visits{last, self}));
            EXPECT_EQ(g_Others, (Visits{self, other}));
        }
    }
    TKObjectBase::Free(self);
    TKObjectBase::Free(other);
}
