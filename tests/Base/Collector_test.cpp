#include "ObjectTestSupport.h"
#include "ValueTestSupport.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/GCGenerations.h"
#include "Files/Instance/Instance.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Stands in for the ds containers: the values they hold are the collection's only roots in these tests.
std::vector<RValue>* g_pRootValues = nullptr;

void MarkRootValues(uint32_t* bitmap, int capacity)
{
    for (const RValue& value : *g_pRootValues)
        GC_MarkValue(&value, bitmap, capacity);
}

class CollectorTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        g_pRootValues = &m_roots;
        const SGCContainerWalks walks{MarkRootValues, nullptr, nullptr};
        GCRoots_SetDsContainerWalks(&walks);
    }
    void TearDown() override
    {
        for (RValue& value : m_roots)
            RValue_Release(&value);
        m_roots.clear();
        GCRoots_SetDsContainerWalks(nullptr);
        g_pRootValues = nullptr;
        ObjectTest::TearDown();
    }

    TKObjectBase* NewObject() { return TKObjectBase::Allocate(0, KIND_UNSET, false); }
    static bool IsLive(TKObjectBase* object) { return object->m_objectTableIndex >= 0; }

    std::vector<RValue> m_roots;
};
} // namespace

TEST_F(CollectorTest, DoesNothingWithTheObjectModelOff)
{
    TKObjectBase* loose = NewObject();
    g_GameHeader.ecmaScript = false;
    EXPECT_FALSE(GC_Collect(nullptr));
    EXPECT_FALSE(GC_Collect(loose));
    g_GameHeader.ecmaScript = true;
    EXPECT_TRUE(IsLive(loose));
}

TEST_F(CollectorTest, FreesAnUnreachableCycleAndKeepsWhatRootsReach)
{
    TKObjectBase* a = NewObject();
    TKObjectBase* b = NewObject();
    a->AddObject("peer", b, RVALUE_FLAGS_ALL);
    b->AddObject("peer", a, RVALUE_FLAGS_ALL);

    TKObjectBase* root = NewObject();
    TKObjectBase* child = NewObject();
    TKObjectBase* proto = NewObject();
    root->AddObject("child", child, RVALUE_FLAGS_ALL);
    child->m_pPrototype = proto;
    m_roots.push_back(ObjectValue(root));

    EXPECT_FALSE(GC_Collect(nullptr));
    EXPECT_FALSE(IsLive(a));
    EXPECT_FALSE(IsLive(b));
    EXPECT_TRUE(IsLive(root));
    EXPECT_TRUE(IsLive(child));
    EXPECT_TRUE(IsLive(proto));
    EXPECT_EQ(TKObjectBase::FreeListLength(), 2);
    EXPECT_EQ(root->m_markStamp, g_GCMarkStamp);
}

TEST_F(CollectorTest, ObjectsHeldOnlyByArraysSurvive)
{
    TKObjectBase* inArray = NewObject();
    TKObjectBase* inNested = NewObject();
    TKObjectBase* inMember = NewObject();

    RValue nested;
    SetElement(&nested, 0, 3, ObjectValue(inNested));
    RValue outer;
    SetElement(&outer, 0, 0, ObjectValue(inArray));
    SetElement(&outer, 1, 2, nested);
    SetElement(&outer, 1, 3, outer); // an array holding itself must not hang the marking
    RValue_Release(&nested);
    m_roots.push_back(outer);

    // An array stored in an object's member.
    TKObjectBase* holder = NewObject();
    RValue memberArray;
    SetElement(&memberArray, 0, 0, ObjectValue(inMember));
    holder->AddValue("list", &memberArray, RVALUE_FLAGS_ALL);
    RValue_Release(&memberArray);
    m_roots.push_back(ObjectValue(holder));

    GC_Collect(nullptr);
    EXPECT_TRUE(IsLive(inArray));
    EXPECT_TRUE(IsLive(inNested));
    EXPECT_TRUE(IsLive(inMember));

    // Once the arrays are gone their objects go too.
    for (RValue& value : m_roots)
        RValue_Release(&value);
    m_roots.clear();
    GC_Collect(nullptr);
    EXPECT_FALSE(IsLive(inArray));
    EXPECT_FALSE(IsLive(inNested));
    EXPECT_FALSE(IsLive(holder));
}

TEST_F(CollectorTest, ShallowMarksAndRootCollectionTakeOnlyTheObjectsAValueHolds)
{
    TKObjectBase* held = NewObject();
    TKObjectBase* child = NewObject();
    held->AddObject("child", child, RVALUE_FLAGS_ALL);
    held->m_flags |= OBJECT_FLAG_FINALISED;
    TKObjectBase* inArray = NewObject();
    TKObjectBase* inNested = NewObject();
    const int blocks = MemoryManager::HeapBlockCount();
    RValue nested;
    nested.kind = KIND_UNDEFINED;
    const RValue nestedObject = ObjectValue(inNested);
    Array_SetValue(&nested, &nestedObject, 0);
    RValue array;
    array.kind = KIND_UNDEFINED;
    const RValue arrayObject = ObjectValue(inArray);
    Array_SetValue(&array, &arrayObject, 0);
    Array_SetValue(&array, &nested, ARRAY_ROW_STRIDE + 1);
    RValue_Release(&nested);
    // An array holding itself (uncounted, undone before the release) ends the walk.
    SetElement(&array, 1, 2, array);
    RValue values[] = {ObjectValue(held), array, Real(3), ObjectValue(nullptr)};

    g_GCMarkStamp++;
    const int capacity = g_ObjectTable.m_capacity;
    std::vector<uint32_t> bitmap(static_cast<size_t>((capacity + 31) / 32), 0u);
    const int before = g_GCMarkedCount;
    for (const RValue& value : values)
        GC_MarkValueShallow(&value, bitmap.data(), capacity);
    GC_MarkValueShallow(&values[0], bitmap.data(), capacity); // marked once only
    auto marked = [&](TKObjectBase* o)
    {
        const int i = o->m_objectTableIndex;
        return o->m_markStamp == g_GCMarkStamp && ((bitmap[static_cast<size_t>(i >> 5)] >> (i & 31)) & 1u) != 0;
    };
    EXPECT_TRUE(marked(held));
    EXPECT_EQ(held->m_flags & OBJECT_FLAG_FINALISED, 0u);
    EXPECT_TRUE(marked(inArray));
    EXPECT_TRUE(marked(inNested));
    EXPECT_FALSE(marked(child));
    EXPECT_EQ(g_GCMarkedCount - before, 3);
    GC_MarkRoot(child, bitmap.data(), capacity);
    EXPECT_TRUE(marked(child));

    GC_NumberGenerations();
    SGCGeneration& generation = g_GCGenerations[1];
    for (const RValue& value : values)
        GC_CollectValueObject(&value, &generation);
    GC_CollectValueObject(&values[0], &generation);
    ASSERT_EQ(generation.m_rootCount, 4);
    EXPECT_EQ(generation.m_rootCapacity, 4);
    const std::vector<TKObjectBase*> roots(generation.m_pRoots, generation.m_pRoots + 4);
    EXPECT_EQ(roots, (std::vector<TKObjectBase*>{held, inArray, inNested, held}));
    GC_Reset();
    GC_FreeGenerations();
    *Element(array, 1, 2) = Real(0);
    for (RValue& value : values)
        RValue_Release(&value);
    RValue_Release(&array);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

TEST_F(CollectorTest, QueryMarksOnly)
{
    TKObjectBase* kept = NewObject();
    TKObjectBase* loose = NewObject();
    m_roots.push_back(ObjectValue(kept));
    EXPECT_FALSE(GC_Collect(kept));
    EXPECT_TRUE(GC_Collect(loose));
    EXPECT_TRUE(IsLive(loose));
    EXPECT_EQ(TKObjectBase::FreeListLength(), 0);
}

TEST_F(CollectorTest, ScriptRefMarksItsScopeAndThis)
{
    RValue ref;
    RValue_NewScriptRef(&ref);
    auto* scriptRef = static_cast<CScriptRef*>(ref.pObj);
    TKObjectBase* scope = NewObject();
    TKObjectBase* self = NewObject();
    scriptRef->m_scope = ObjectValue(scope);
    scriptRef->m_boundThis = ObjectValue(self);
    m_roots.push_back(ref);

    GC_Collect(nullptr);
    EXPECT_TRUE(IsLive(scope));
    EXPECT_TRUE(IsLive(self));

    // Unreachable script references are deleted, not kept for reuse.
    m_roots.clear();
    GC_Collect(nullptr);
    EXPECT_FALSE(IsLive(scope));
    EXPECT_EQ(TKObjectBase::FreeListLength(), 2);
}

TEST_F(CollectorTest, LongChainsAndSlotsAreMarkedWithoutRecursionLimits)
{
    TKObjectBase* head = TKObjectBase::Allocate(1, KIND_UNDEFINED, true);
    TKObjectBase* tail = head;
    for (int i = 0; i < 100000; i++)
    {
        TKObjectBase* next = TKObjectBase::Allocate(1, KIND_UNDEFINED, true);
        tail->m_slots[0] = ObjectValue(next);
        tail = next;
    }
    tail->m_flags |= OBJECT_FLAG_FINALISED;
    m_roots.push_back(ObjectValue(head));
    GC_Collect(nullptr);
    EXPECT_TRUE(IsLive(tail));
    EXPECT_EQ(tail->m_flags & OBJECT_FLAG_FINALISED, 0u);
    EXPECT_EQ(g_ObjectTable.m_count, 100001);
}

TEST_F(CollectorTest, AWideTreeIsMarkedWholeAndWhatItDropsIsFreed)
{
    // Many objects met at once, more than the marking holds back while their memory is fetched: a root with 60
    // members, each a map object holding a grandchild (with its own prototype) and one object they all share, or a
    // slot object holding a grandchild. Every fifth member is removed before the collection (the map keeps a gap).
    TKObjectBase* root = NewObject();
    TKObjectBase* shared = NewObject();
    std::vector<TKObjectBase*> kept{root, shared};
    std::vector<TKObjectBase*> dropped;
    for (int i = 0; i < 60; i++)
    {
        const bool removed = i % 5 == 0;
        std::vector<TKObjectBase*>& fate = removed ? dropped : kept;
        TKObjectBase* grandchild = NewObject();
        TKObjectBase* child;
        if (i % 2 == 0)
        {
            child = NewObject();
            child->AddObject("grandchild", grandchild, RVALUE_FLAGS_ALL);
            child->AddObject("shared", shared, RVALUE_FLAGS_ALL);
            grandchild->m_pPrototype = NewObject();
            fate.push_back(grandchild->m_pPrototype);
        }
        else
        {
            child = TKObjectBase::Allocate(2, KIND_UNDEFINED, true);
            child->m_slots[1] = ObjectValue(grandchild);
        }
        fate.push_back(child);
        fate.push_back(grandchild);
        const std::string name = "m" + std::to_string(i);
        root->AddObject(name.c_str(), child, RVALUE_FLAGS_ALL);
    }
    for (int i = 0; i < 60; i += 5)
        root->RemoveVar(Code_Variable_FindSlot(root, ("m" + std::to_string(i)).c_str()));
    m_roots.push_back(ObjectValue(root));

    GC_Collect(nullptr);
    for (TKObjectBase* object : kept)
        EXPECT_TRUE(IsLive(object));
    for (TKObjectBase* object : dropped)
        EXPECT_FALSE(IsLive(object));
    EXPECT_EQ(g_ObjectTable.m_count, static_cast<int>(kept.size()));
}

TEST_F(CollectorTest, CollectionsOneAfterAnotherMarkWithTheStackTheLastOneLeft)
{
    // A root whose slots hold many objects pushes them all at once: 1,000 keep the grown stack for the next marking,
    // 70,000 grow it past what is kept. Each size is collected three times, dropping every other object before the
    // second: the collections after the first mark and free exactly as the first did.
    for (const int count : {1000, 70000, 1000})
    {
        TKObjectBase* root = TKObjectBase::Allocate(static_cast<uint32_t>(count), KIND_UNDEFINED, true);
        std::vector<TKObjectBase*> members;
        for (int i = 0; i < count; i++)
        {
            members.push_back(NewObject());
            root->m_slots[i] = ObjectValue(members.back());
        }
        m_roots.push_back(ObjectValue(root));
        GC_Collect(nullptr);
        EXPECT_EQ(g_ObjectTable.m_count, count + 1);
        for (int i = 0; i < count; i += 2)
            root->m_slots[i].kind = KIND_UNDEFINED;
        GC_Collect(nullptr);
        EXPECT_EQ(g_ObjectTable.m_count, count / 2 + 1);
        GC_Collect(nullptr);
        EXPECT_EQ(g_ObjectTable.m_count, count / 2 + 1);
        for (int i = 1; i < count; i += 2)
            EXPECT_TRUE(IsLive(members[i])) << count << " objects, member " << i;
        RValue_Release(&m_roots.back());
        m_roots.pop_back();
        GC_Collect(nullptr);
        EXPECT_EQ(g_ObjectTable.m_count, 0);
    }
}

TEST_F(CollectorTest, FreeAllEmptiesTheTable)
{
    for (int i = 0; i < 300; i++)
        NewObject();
    RValue ref;
    RValue_NewScriptRef(&ref);
    GC_FreeAll();
    EXPECT_EQ(g_ObjectTable.m_count, 0);
    for (int i = 0; i < g_ObjectTable.m_capacity; i++)
        ASSERT_EQ(g_ObjectTable.m_pObjects[i], nullptr);
    EXPECT_EQ(TKObjectBase::FreeListLength(), 300);
}

TEST_F(CollectorTest, FreeAllLeavesAnInstanceToItsOwner)
{
    // An instance still alive at the end of a game leaves the table but not for the free list: the instance lists
    // delete it afterwards, and the next game's objects must not be made from its memory.
    auto* instance = new CInstance(0.0f, 0.0f, 100001, -1, false);
    NewObject();
    GC_FreeAll();
    EXPECT_EQ(g_ObjectTable.m_count, 0);
    EXPECT_EQ(instance->m_objectTableIndex, -1);
    EXPECT_EQ(TKObjectBase::FreeListLength(), 1);
    delete instance;
    EXPECT_EQ(TKObjectBase::FreeListLength(), 1);
    EXPECT_NE(NewObject(), static_cast<TKObjectBase*>(instance));
}

TEST_F(CollectorTest, FreeAllForgetsTheGlobalObjectSoTheNextGameMakesItsOwn)
{
    Variable_CreateGlobalObject(4);
    GC_FreeAll();
    EXPECT_EQ(g_pGlobalObject, nullptr);
    // Making the next game's global object frees nothing twice: it and the next object are two objects.
    TKObjectBase* global = Variable_CreateGlobalObject(4);
    TKObjectBase* other = NewObject();
    EXPECT_NE(global, other);
    EXPECT_EQ(global->m_slotCapacity, 4u);
}

// Marking an object compacts its variable map: the gaps removed variables left are squeezed out, and every variable
// it still has keeps its value (and what it holds is marked).
TEST_F(CollectorTest, MarkingSqueezesTheGapsOutOfAVariableMap)
{
    TKObjectBase* object = NewObject();
    TKObjectBase* child = NewObject();
    const char* names[] = {"squeeze_a", "squeeze_b", "squeeze_c", "squeeze_d", "squeeze_e"};
    for (int i = 0; i < 5; ++i)
        object->AddReal(names[i], 10 + i, RVALUE_FLAGS_ALL);
    object->AddObject("squeeze_child", child, RVALUE_FLAGS_ALL);
    for (int i : {0, 2})
        object->RemoveVar(Code_Variable_FindSlot(object, names[i]));
    ASSERT_NE(object->m_pVars, nullptr);
    ASSERT_EQ(object->m_pVars->GetCount(), 4);
    ASSERT_GT(object->m_pVars->GetCapacity(), 4) << "the removed variables left gaps";

    g_GCMarkStamp++;
    const int capacity = g_ObjectTable.m_capacity;
    std::vector<uint32_t> bitmap(static_cast<size_t>((capacity + 31) / 32), 0u);
    for (bool deep : {false, true})
    {
        SCOPED_TRACE(deep);
        if (deep)
        {
            object->AddReal(names[0], 10, RVALUE_FLAGS_ALL);
            object->RemoveVar(Code_Variable_FindSlot(object, names[0]));
            object->RemoveVar(Code_Variable_FindSlot(object, names[3]));
            ASSERT_GT(object->m_pVars->GetCapacity(), object->m_pVars->GetCount());
            g_GCMarkStamp++;
            std::fill(bitmap.begin(), bitmap.end(), 0u);
            GC_MarkObject(object, bitmap.data(), capacity);
        }
        else
        {
            GC_MarkChildren(object, bitmap.data(), capacity);
        }
        EXPECT_EQ(object->m_pVars->GetCapacity(), object->m_pVars->GetCount());
        EXPECT_EQ(child->m_markStamp, g_GCMarkStamp);
    }
    EXPECT_EQ(object->m_pVars->GetCapacity(), 3);
    EXPECT_EQ(object->m_pVars->GetCount(), 3);
    for (int i : {1, 4})
    {
        const RValue* cell = object->FindVar(names[i]);
        ASSERT_NE(cell, nullptr) << names[i];
        EXPECT_EQ(cell->val, 10 + i);
    }
}

// A children mark takes what the object's slots hold, an array's objects too, and leaves their own children
// for a later round; a root outside the table (no bit to find it by later) has its children marked at once.
TEST_F(CollectorTest, ChildMarksTakeSlotsAndArraysAndARootOutsideTheTableTakesAll)
{
    TKObjectBase* parent = TKObjectBase::Allocate(2, KIND_UNDEFINED, true);
    TKObjectBase* inSlot = NewObject();
    TKObjectBase* inArray = NewObject();
    TKObjectBase* grand = NewObject();
    parent->m_slots[0] = ObjectValue(inSlot);
    // The array is the slot's own: it goes with the object.
    parent->m_slots[1].kind = KIND_UNDEFINED;
    SetElement(&parent->m_slots[1], 0, 1, ObjectValue(inArray));
    inSlot->AddObject("grand", grand, RVALUE_FLAGS_ALL);

    // A full marking: no generation limit left by an earlier step.
    const int savedLimit = g_GCGenerationLimit;
    g_GCGenerationLimit = GC_NO_GENERATION_LIMIT;
    const int capacity = g_ObjectTable.m_capacity;
    std::vector<uint32_t> bitmap(static_cast<size_t>((capacity + 31) / 32), 0u);
    g_GCMarkStamp++;
    GC_MarkChildren(parent, bitmap.data(), capacity);
    EXPECT_EQ(inSlot->m_markStamp, g_GCMarkStamp);
    EXPECT_EQ(inArray->m_markStamp, g_GCMarkStamp);
    EXPECT_NE(grand->m_markStamp, g_GCMarkStamp);

    g_GCMarkStamp++;
    GC_MarkRoot(inSlot, bitmap.data(), capacity);
    EXPECT_EQ(inSlot->m_markStamp, g_GCMarkStamp);
    EXPECT_NE(grand->m_markStamp, g_GCMarkStamp) << "a root in the table is found again by its bit";
    g_GCMarkStamp++;
    std::fill(bitmap.begin(), bitmap.end(), 0u);
    GC_MarkRoot(inSlot, bitmap.data(), 0);
    EXPECT_EQ(inSlot->m_markStamp, g_GCMarkStamp);
    EXPECT_EQ(grand->m_markStamp, g_GCMarkStamp);
    EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0u), static_cast<long>(bitmap.size()));
    GC_EndMarking();
    g_GCGenerationLimit = savedLimit;
}
