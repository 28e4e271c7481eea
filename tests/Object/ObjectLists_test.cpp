// An object's instance lists (own instances, and those of its descendants on every ancestor) as nodes join and leave
// at either end or in the middle; event slots and their lookups, refused arguments, inherited slot counts and names.
#include "tests/Object/ObjectFixture.h"

#include "Files/Code/Code.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Object/ObjectAccess.h"

#include "Code/ValueFixture.h"

#include <string>
#include <vector>

namespace
{
using ObjectLists = ObjectModelTest;

// Walks the list both ways and checks that the links, the ends and the count agree; the instances in order.
std::vector<CInstance*> Members(const SObjectInstanceList& list)
{
    std::vector<CInstance*> forward;
    const SInstanceNode* previous = nullptr;
    for (const SInstanceNode* n = list.m_pFirst; n != nullptr; n = n->m_pNext)
    {
        EXPECT_EQ(n->m_pPrev, previous);
        forward.push_back(n->m_pInstance);
        previous = n;
    }
    EXPECT_EQ(list.m_pLast, previous);
    std::vector<CInstance*> backward;
    for (const SInstanceNode* n = list.m_pLast; n != nullptr; n = n->m_pPrev)
        backward.insert(backward.begin(), n->m_pInstance);
    EXPECT_EQ(backward, forward);
    EXPECT_EQ(list.m_count, static_cast<int>(forward.size()));
    return forward;
}

CInstance* Fake(uintptr_t n)
{
    return reinterpret_cast<CInstance*>(n * 16);
}

int EventCode(const CEvent* event)
{
    return event != nullptr && event->m_pCode != nullptr ? event->m_pCode->m_index : -1;
}
} // namespace

TEST_F(ObjectLists, NodesLeaveFromEitherEndOrTheMiddle)
{
    SObjectInstanceList list;
    EXPECT_TRUE(Members(list).empty());
    EXPECT_FALSE(list.Remove(Fake(1)));
    for (uintptr_t i = 1; i <= 5; i++)
        list.Append(Fake(i));
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(1), Fake(2), Fake(3), Fake(4), Fake(5)}));
    EXPECT_TRUE(list.Remove(Fake(3))); // the middle
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(1), Fake(2), Fake(4), Fake(5)}));
    EXPECT_TRUE(list.Remove(Fake(1))); // the first
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(2), Fake(4), Fake(5)}));
    EXPECT_TRUE(list.Remove(Fake(5))); // the last
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(2), Fake(4)}));
    EXPECT_FALSE(list.Remove(Fake(9)));
    EXPECT_EQ(list.m_count, 2);
    // An instance listed twice leaves once per removal, the first node first.
    list.Append(Fake(2));
    EXPECT_TRUE(list.Remove(Fake(2)));
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(4), Fake(2)}));
    EXPECT_TRUE(list.Remove(Fake(4)));
    EXPECT_TRUE(list.Remove(Fake(2)));
    EXPECT_TRUE(Members(list).empty());
    EXPECT_EQ(list.m_pFirst, nullptr);
    // Appending after emptying starts again from both ends; Free empties.
    list.Append(Fake(7));
    list.Append(Fake(8));
    EXPECT_EQ(Members(list), (std::vector<CInstance*>{Fake(7), Fake(8)}));
    list.Free();
    EXPECT_TRUE(Members(list).empty());
    EXPECT_EQ(list.m_pLast, nullptr);
}

TEST_F(ObjectLists, InstancesJoinTheListsOfEveryAncestor)
{
    CObjectImage image({MakeObject("base"), MakeObject("mid", 0), MakeObject("leaf", 1), MakeObject("other")});
    ASSERT_TRUE(image.Load());
    CObject* base = Object_Data(0);
    CObject* mid = Object_Data(1);
    CObject* leaf = Object_Data(2);
    leaf->AddInstance(Fake(1));
    mid->AddInstance(Fake(2));
    leaf->AddInstance(Fake(3));
    EXPECT_EQ(Members(leaf->m_instances), (std::vector<CInstance*>{Fake(1), Fake(3)}));
    EXPECT_EQ(Members(leaf->m_allInstances), (std::vector<CInstance*>{Fake(1), Fake(3)}));
    EXPECT_EQ(Members(mid->m_instances), (std::vector<CInstance*>{Fake(2)}));
    EXPECT_EQ(Members(mid->m_allInstances), (std::vector<CInstance*>{Fake(1), Fake(2), Fake(3)}));
    EXPECT_TRUE(Members(base->m_instances).empty());
    EXPECT_EQ(Members(base->m_allInstances), (std::vector<CInstance*>{Fake(1), Fake(2), Fake(3)}));
    EXPECT_TRUE(Members(Object_Data(3)->m_allInstances).empty());

    leaf->RemoveInstance(Fake(1));
    EXPECT_EQ(Members(leaf->m_instances), (std::vector<CInstance*>{Fake(3)}));
    EXPECT_EQ(Members(mid->m_allInstances), (std::vector<CInstance*>{Fake(2), Fake(3)}));
    EXPECT_EQ(Members(base->m_allInstances), (std::vector<CInstance*>{Fake(2), Fake(3)}));
    mid->RemoveInstance(Fake(2));
    EXPECT_TRUE(Members(mid->m_instances).empty());
    EXPECT_EQ(Members(base->m_allInstances), (std::vector<CInstance*>{Fake(3)}));
    leaf->FreeInstanceLists();
    EXPECT_TRUE(Members(leaf->m_allInstances).empty());
    mid->FreeInstanceLists();
    base->FreeInstanceLists();
}

TEST_F(ObjectLists, EventSlotsAndTheirLookups)
{
    CObjectImage image({
        MakeObject("base", -1, {{EV_ALARM, 1, 30}, {EV_STEP, 2, 31}}),
        MakeObject("leaf", 0, {{EV_ALARM, 4, 32}, {EV_STEP, 2, 33}}),
        MakeObject("target"),
        MakeObject("target_child", 2),
        MakeObject("target_grandchild", 3),
        MakeObject("collider", -1, {{EV_COLLISION, 2, 34}}),
    });
    ASSERT_TRUE(image.Load());
    const CObject* base = Object_Data(0);
    const CObject* leaf = Object_Data(1);
    // Own events only from GetEvent; FindEvent goes up the chain and the own event hides the inherited one.
    EXPECT_EQ(EventCode(leaf->GetEvent(EV_ALARM, 4)), 32);
    EXPECT_EQ(leaf->GetEvent(EV_ALARM, 1), nullptr);
    EXPECT_EQ(leaf->GetEvent(EV_ALARM, 5), nullptr); // past the slots
    EXPECT_EQ(EventCode(leaf->FindEvent(EV_ALARM, 1)), 30);
    EXPECT_EQ(EventCode(leaf->FindEvent(EV_STEP, 2)), 33);
    EXPECT_EQ(EventCode(base->FindEvent(EV_STEP, 2)), 31);
    EXPECT_EQ(leaf->FindEvent(EV_ALARM, 3), nullptr); // an empty slot below a used one
    EXPECT_EQ(leaf->FindEvent(EV_ALARM, 9), nullptr);
    EXPECT_EQ(leaf->FindEvent(EV_DRAW, 0), nullptr);
    // The slot count takes the largest of the chain.
    EXPECT_EQ(leaf->InheritedSlotCount(EV_ALARM), 5);
    EXPECT_EQ(base->InheritedSlotCount(EV_ALARM), 2);
    EXPECT_EQ(leaf->InheritedSlotCount(EV_STEP), 3);
    EXPECT_EQ(leaf->InheritedSlotCount(EV_DRAW), 0);
    EXPECT_EQ(leaf->InheritedSlotCount(-1), 0);
    EXPECT_EQ(leaf->InheritedSlotCount(OBJECT_EVENT_TYPES), 0);
    // A collision event with an object applies to every descendant of it, however deep.
    const CObject* collider = Object_Data(5);
    EXPECT_EQ(EventCode(collider->FindEvent(EV_COLLISION, 2)), 34);
    EXPECT_EQ(EventCode(collider->FindEvent(EV_COLLISION, 3)), 34);
    EXPECT_EQ(EventCode(collider->FindEvent(EV_COLLISION, 4)), 34);
    EXPECT_EQ(collider->FindEvent(EV_COLLISION, 1), nullptr);
    EXPECT_EQ(collider->FindEvent(EV_COLLISION, 77), nullptr); // no such object
    EXPECT_EQ(collider->FindEvent(EV_STEP, 3), nullptr);       // only collisions look at the other's ancestors
    // Ancestry.
    EXPECT_TRUE(Object_Data(4)->IsChildOf(2));
    EXPECT_TRUE(Object_Data(4)->IsChildOf(3));
    EXPECT_FALSE(Object_Data(4)->IsChildOf(4));
    EXPECT_FALSE(Object_Data(2)->IsChildOf(3));
    EXPECT_FALSE(leaf->IsChildOf(2));
}

TEST_F(ObjectLists, RefusedEventArgumentsAndNames)
{
    const int index = Object_Add();
    CObject* o = Object_Data(index);
    for (const auto& [type, sub] :
         {std::pair{-1, 0}, std::pair{OBJECT_EVENT_TYPES, 0}, std::pair{static_cast<int>(EV_STEP), -1}})
    {
        ErrorCapture errors;
        EXPECT_EQ(o->GetEvent(type, sub), nullptr);
        EXPECT_EQ(o->FindEvent(type, sub), nullptr);
        EXPECT_EQ(o->GetOrCreateEvent(type, sub), nullptr);
        EXPECT_TRUE(errors.Contains("Invalid event argument")) << type << " " << sub;
    }
    // The last valid type and sub-type 0 are accepted.
    {
        ErrorCapture errors;
        EXPECT_NE(o->GetOrCreateEvent(OBJECT_EVENT_TYPES - 1, 0), nullptr);
        EXPECT_EQ(o->m_events[OBJECT_EVENT_TYPES - 1].m_count, 1);
        EXPECT_FALSE(errors.Contains("Invalid event argument"));
    }
    // A second request gives the same event and does not grow the slots.
    CEvent* first = o->GetOrCreateEvent(EV_ALARM, 2);
    EXPECT_EQ(o->GetOrCreateEvent(EV_ALARM, 2), first);
    EXPECT_EQ(o->GetOrCreateEvent(EV_ALARM, 1), o->m_events[EV_ALARM].m_pEvents[1]);
    EXPECT_EQ(o->m_events[EV_ALARM].m_count, 3);

    o->SetName("obj_named");
    EXPECT_STREQ(o->GetName(), "obj_named");
    o->SetName("");
    EXPECT_EQ(o->GetName(), nullptr);
    o->SetName("again");
    o->SetName(nullptr);
    EXPECT_EQ(o->GetName(), nullptr);
}

// The accessors answer for what they are given and the neutral value for null; the walk over an object's instances
// takes its descendants' too, stops when the visitor says so and survives the visitor taking the instance out.
TEST_F(ObjectLists, AccessorsAndTheInstanceWalk)
{
    CObjectImage image({MakeObject("base", -1, {{EV_STEP, 0, 40}}), MakeObject("child", 0)});
    ASSERT_TRUE(image.Load());
    CObject* base = Object_Data(0);
    CObject* child = Object_Data(1);
    EXPECT_EQ(Object_GetParentIndex(child), 0);
    EXPECT_EQ(Object_GetParentIndex(base), -1);
    EXPECT_EQ(Object_GetParentIndex(nullptr), -1);
    EXPECT_EQ(EventCode(Object_GetOwnEvent(base, EV_STEP, 0)), 40);
    EXPECT_EQ(Object_GetOwnEvent(child, EV_STEP, 0), nullptr); // own events only
    EXPECT_EQ(Object_GetOwnEvent(nullptr, EV_STEP, 0), nullptr);

    CInstance* a = Spawn(0, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* c = Spawn(1, 100003);
    EXPECT_EQ(Instance_FindById(100002), b);
    EXPECT_EQ(Instance_FindById(100009), nullptr);
    EXPECT_EQ(Instance_FromObject(Instance_AsObject(c)), c);
    EXPECT_EQ(Instance_FromObject(nullptr), nullptr);
    EXPECT_EQ(Instance_GetObjectIndex(b), 1);
    EXPECT_EQ(Instance_GetObjectIndex(nullptr), -1);
    b->m_persistent = true;
    EXPECT_TRUE(Instance_IsPersistent(b));
    EXPECT_FALSE(Instance_IsPersistent(a));
    EXPECT_FALSE(Instance_IsPersistent(nullptr));

    struct SWalk
    {
        std::vector<CInstance*> seen;
        size_t stopAfter;
        CObject* removeFrom;
    };
    auto visit = [](CInstance* instance, void* context)
    {
        auto* walk = static_cast<SWalk*>(context);
        walk->seen.push_back(instance);
        if (walk->removeFrom != nullptr) walk->removeFrom->m_allInstances.Remove(instance);
        return walk->seen.size() < walk->stopAfter;
    };
    SWalk all{{}, 99, nullptr};
    Object_ForEachInstance(base, visit, &all);
    EXPECT_EQ(all.seen, (std::vector<CInstance*>{a, b, c}));
    SWalk two{{}, 2, nullptr};
    Object_ForEachInstance(base, visit, &two);
    EXPECT_EQ(two.seen, (std::vector<CInstance*>{a, b}));
    SWalk own{{}, 99, nullptr};
    Object_ForEachInstance(child, visit, &own);
    EXPECT_EQ(own.seen, (std::vector<CInstance*>{b, c}));
    SWalk none{{}, 99, nullptr};
    Object_ForEachInstance(nullptr, visit, &none);
    EXPECT_TRUE(none.seen.empty());
    SWalk taking{{}, 99, child};
    Object_ForEachInstance(child, visit, &taking);
    EXPECT_EQ(taking.seen, (std::vector<CInstance*>{b, c}));
    EXPECT_TRUE(Members(child->m_allInstances).empty());

    // The iterator over an object's instances: those of the object and its children in its list, and none for an
    // object whose list is empty.
    std::vector<CInstance*> iterated;
    for (CInstanceIterator it(0, nullptr, nullptr, false); it.Get() != nullptr; it.Next())
        iterated.push_back(it.Get());
    EXPECT_EQ(iterated, (std::vector<CInstance*>{a, b, c}));
    EXPECT_EQ(CInstanceIterator(1, nullptr, nullptr, false).Get(), nullptr);
    b->m_persistent = false;
}
