// The active and deactivated instance lists of a room and instances on layers.
#include "Room/RoomFixture.h"

#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Support/Console.h"

#include <string>

namespace
{
class RoomInstancesTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        m_room = new CRoom();
        g_CurrentRoom = m_room;
    }
    void TearDown() override
    {
        delete m_room;
        g_CurrentRoom = nullptr;
        RoomTest::TearDown();
    }

    CInstance* At(int depth) { return m_room->AddInstanceAtDepth(depth, 0, 0.0f, 0.0f); }

    std::vector<float> Depths() const
    {
        std::vector<float> depths;
        for (CInstance* i = m_room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            depths.push_back(i->m_depth);
        return depths;
    }

    CRoom* m_room = nullptr;
};
} // namespace

TEST_F(RoomInstancesTest, InsertionKeepsAscendingDepthAndArrivalOrder)
{
    CInstance* a = At(0);
    CInstance* b = At(0);
    CInstance* c = At(0);
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, b->m_id, c->m_id}));
    EXPECT_EQ(a->m_id, 100001);
    EXPECT_EQ(g_LastInstanceId, 100003);
    // Drawing walks from the last: C, B, A.
    EXPECT_EQ(m_room->m_Active.m_pLast, c);
    EXPECT_EQ(c->m_pPrev, b);

    delete m_room;
    m_room = new CRoom();
    g_CurrentRoom = m_room;
    At(0);
    At(0);
    CInstance* five = At(5);
    CInstance* deepest = At(-10);
    CInstance* laterFive = At(5);
    EXPECT_EQ(m_room->m_Active.m_pFirst, deepest);
    EXPECT_EQ(five->m_pNext, laterFive);
    EXPECT_EQ(Depths(), (std::vector<float>{-10, 0, 0, 5, 5}));
    EXPECT_EQ(m_room->m_Active.m_count, 5);
    EXPECT_EQ(Instance_Find(five->m_id), five);
}

TEST_F(RoomInstancesTest, RemovalPassDeletesOnlyFlaggedActiveInstances)
{
    CInstance* a = At(1);
    CInstance* b = At(2);
    CInstance* c = At(3);
    CInstance* d = At(4);
    const int bId = b->m_id;
    b->m_marked = true;
    d->m_deactivated = true;
    d->m_marked = true;
    m_room->UpdateActiveLists();
    EXPECT_EQ(m_room->m_Deactivated.m_pFirst, d);
    MarkedInstanceCount = 2;
    m_room->RemoveMarked();
    EXPECT_EQ(MarkedInstanceCount, 0);
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, c->m_id}));
    EXPECT_EQ(Instance_Find(bId), nullptr);
    // Flagged while deactivated: it stays until it is activated again.
    EXPECT_EQ(m_room->m_Deactivated.m_count, 1);
    d->m_deactivated = false;
    m_room->UpdateActiveLists();
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, c->m_id, d->m_id}));
    m_room->RemoveMarked();
    EXPECT_EQ(m_room->m_Active.m_count, 2);
    EXPECT_EQ(m_room->m_Deactivated.m_count, 0);

    // Nothing changed: nothing moves.
    m_room->UpdateActiveLists();
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, c->m_id}));
}

TEST_F(RoomInstancesTest, RemovingAnInstanceLeavesAnotherOfTheSameIdFindable)
{
    // Ids read from a game file may repeat: removing one instance takes its own entry, not the first of the id.
    CInstance* a = At(1);
    CInstance* b = At(2);
    b->SetId(a->m_id, true);
    b->m_marked = true;
    MarkedInstanceCount = 1;
    m_room->RemoveMarked();
    EXPECT_EQ(Instance_Find(a->m_id), a);
}

TEST_F(RoomInstancesTest, PersistentInstanceMovesToTheNextRoom)
{
    CInstance* stays = At(0);
    CInstance* carried = At(0);
    carried->m_persistent = true;
    CRoom next;
    m_room->UnlinkInstance(carried);
    next.InsertByDepth(carried);
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{stays->m_id}));
    EXPECT_EQ(ActiveIds(&next), (std::vector<int>{carried->m_id}));
    next.DeleteInstance(carried);
    EXPECT_EQ(next.m_Active.m_count, 0);
}

// A new instance never joins a room's own layer of its depth, only a layer made for instances at that depth.
TEST_F(RoomInstancesTest, NewInstancesJoinOnlyAutoCreatedLayersOfTheirDepth)
{
    g_bNewFormatData = true;
    CLayer* roomLayer = Layer_Create(m_room, 100, "Instances");
    CInstance* a = At(100);
    ASSERT_TRUE(a->m_onLayer);
    EXPECT_NE(a->m_layerId, roomLayer->m_id);
    CLayer* made = Layer_FindById(m_room, a->m_layerId);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->m_autoCreated);
    EXPECT_EQ(made->m_depth, 100);
    // A second room layer of the depth, made after it, is passed over too: the next instance shares the made one.
    const int later = Layer_Create(m_room, 100, "Later")->m_id;
    CInstance* b = At(100);
    EXPECT_EQ(b->m_layerId, made->m_id);
    EXPECT_EQ(made->m_elementCount, 2);
    EXPECT_EQ(roomLayer->m_elementCount, 0);
    EXPECT_EQ(Layer_FindById(m_room, later)->m_elementCount, 0);
}

TEST_F(RoomInstancesTest, InstancesShareAutoCreatedLayersByWholeDepth)
{
    g_bNewFormatData = true;
    CInstance* a = At(100);
    CInstance* b = At(100);
    ASSERT_TRUE(a->m_onLayer);
    EXPECT_EQ(a->m_layerId, b->m_layerId);
    CLayer* layer = Layer_FindById(m_room, a->m_layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->m_autoCreated);
    EXPECT_EQ(layer->m_elementCount, 2);

    CInstance* c = m_room->AddInstance(0, 1.0f, 2.0f);
    c->m_depth = 5.0f;
    Layer_InstanceDepthChanged(m_room, c);
    ASSERT_EQ(Layer_FindById(m_room, c->m_layerId)->m_depth, 5);
    c->m_depth = -0.7f;
    Layer_InstanceDepthChanged(m_room, c);
    ASSERT_NE(Layer_FindById(m_room, c->m_layerId), nullptr);
    EXPECT_EQ(Layer_FindById(m_room, c->m_layerId)->m_depth, 0);
    const int zeroLayer = c->m_layerId;
    c->m_depth = 0.4f;
    Layer_InstanceDepthChanged(m_room, c);
    EXPECT_EQ(c->m_layerId, zeroLayer);
    c->m_depth = 7.0f;
    Layer_InstanceDepthChanged(m_room, c);
    EXPECT_EQ(Layer_FindById(m_room, c->m_layerId)->m_depth, 7);
    EXPECT_EQ(Layer_FindById(m_room, zeroLayer), nullptr); // left empty: destroyed
    // Depths beyond the int range (set by code or read from a saved game) go to layers at the range's ends.
    for (const auto& [depth, layerDepth] : {std::pair{1e20f, INT32_MAX}, std::pair{-1.7e38f, INT32_MIN}})
    {
        c->m_depth = depth;
        Layer_InstanceDepthChanged(m_room, c);
        ASSERT_NE(Layer_FindById(m_room, c->m_layerId), nullptr);
        EXPECT_EQ(Layer_FindById(m_room, c->m_layerId)->m_depth, layerDepth);
    }

    // Deactivation moves the element to the tail; activation back to the head.
    a->SetDeactivated(true);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->m_pLastElement)->m_pInstance, a);
    a->SetDeactivated(false);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(layer->m_pFirstElement)->m_pInstance, a);

    // Already on a layer: nothing happens.
    CLayer* other = Layer_Create(m_room, 3, "Other");
    Layer_AddInstanceToLayer(m_room, other, a);
    EXPECT_EQ(other->m_elementCount, 0);
    CInstance* placed = m_room->AddInstanceOnLayer(other, 0, 0.0f, 0.0f);
    EXPECT_EQ(placed->m_layerId, other->m_id);
    EXPECT_EQ(placed->m_depth, 3.0f);
    EXPECT_EQ(m_room->AddInstanceOnLayer(nullptr, 0, 0.0f, 0.0f), nullptr);

    const int layerId = layer->m_id;
    m_room->DeleteInstance(a);
    m_room->DeleteInstance(b);
    EXPECT_EQ(Layer_FindById(m_room, layerId), nullptr);
}

TEST_F(RoomInstancesTest, DestroyingALayerDestroysItsInstancesFreeingAllDoesNot)
{
    g_bNewFormatData = true;
    CLayer* layer = Layer_Create(m_room, 10, "Doomed");
    CInstance* a = m_room->AddInstanceOnLayer(layer, 0, 0.0f, 0.0f);
    Layer_Destroy(m_room, layer->m_id);
    EXPECT_TRUE(a->m_marked);
    EXPECT_FALSE(a->m_onLayer);
    EXPECT_EQ(a->m_layerId, -1);

    CLayer* kept = Layer_Create(m_room, 10, "Kept");
    CInstance* b = m_room->AddInstanceOnLayer(kept, 0, 0.0f, 0.0f);
    Layer_FreeAll(m_room);
    EXPECT_FALSE(b->m_marked);
    EXPECT_FALSE(b->m_onLayer);
}

TEST_F(RoomInstancesTest, RoomStartLinksDataElementsOnce)
{
    g_bNewFormatData = true;
    SGDRoom r;
    r.name = "rm";
    r.formatLevel = 2;
    SGDLayer first, second;
    first.id = 1;
    first.depth = 10;
    first.instanceIds = {100001};
    second.id = 2;
    second.depth = 20;
    second.instanceIds = {100001, 100002};
    r.layers = {first, second};
    SGDRoomInstance a, b;
    a.id = 100001;
    b.id = 100002;
    b.objectIndex = 1;
    r.instances = {a, b};
    auto image = Build({r});
    ASSERT_TRUE(image->Load());
    m_room->CopyFrom(Room_Data(0), false, true);
    Layer_StartRoom(m_room);
    CInstance* ia = Instance_Find(100001);
    CInstance* ib = Instance_Find(100002);
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(ib, nullptr);
    // Exactly one element holds the instance listed on two layers.
    int holders = 0;
    for (CLayer* l = m_room->m_pFirstLayer; l != nullptr; l = l->m_pNext)
        for (CLayerElementBase* e = l->m_pFirstElement; e != nullptr; e = e->m_pNext)
            if (static_cast<CLayerInstanceElement*>(e)->m_pInstance == ia) ++holders;
    EXPECT_EQ(holders, 1);
    EXPECT_TRUE(ia->m_onLayer);
    EXPECT_EQ(ib->m_layerId, 2);
    EXPECT_EQ(ib->m_depth, 20.0f);

    Layer_EndRoom(m_room);
    EXPECT_FALSE(ia->m_onLayer);
    EXPECT_EQ(ib->m_layerId, -1);
}

// An instance removed while it waits for a depth change leaves that list too; the others stay queued.
TEST_F(RoomInstancesTest, ARemovedInstanceLeavesThePendingDepthChanges)
{
    Run_ClearPendingLists();
    CInstance* a = At(1);
    CInstance* b = At(2);
    CInstance* c = At(3);
    for (CInstance* i : {a, b, c})
        Run_AddToDepthList(i);
    ASSERT_EQ(Run_DepthListCount(), 3);
    b->m_marked = true;
    MarkedInstanceCount = 1;
    m_room->RemoveMarked();
    EXPECT_EQ(Run_DepthListCount(), 2);
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, c->m_id}));
    Run_ClearPendingLists();
}

// Instances deactivated in one pass join the end of the deactivated list in their active order, across passes too,
// and come back by depth.
TEST_F(RoomInstancesTest, DeactivatedInstancesQueueInTheirOrder)
{
    CInstance* a = At(1);
    CInstance* b = At(2);
    CInstance* c = At(3);
    CInstance* d = At(4);
    auto deactivatedIds = [this]
    {
        std::vector<int> ids;
        for (CInstance* i = m_room->m_Deactivated.m_pFirst; i != nullptr; i = i->m_pNext)
            ids.push_back(i->m_id);
        return ids;
    };
    a->m_deactivated = c->m_deactivated = true;
    m_room->UpdateActiveLists();
    d->m_deactivated = true;
    m_room->UpdateActiveLists();
    EXPECT_EQ(deactivatedIds(), (std::vector<int>{a->m_id, c->m_id, d->m_id}));
    EXPECT_EQ(m_room->m_Deactivated.m_pLast, d);
    EXPECT_EQ(d->m_pPrev, c);
    EXPECT_EQ(m_room->m_Deactivated.m_count, 3);
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{b->m_id}));
    a->m_deactivated = c->m_deactivated = d->m_deactivated = false;
    m_room->UpdateActiveLists();
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, b->m_id, c->m_id, d->m_id}));
    EXPECT_EQ(m_room->m_Deactivated.m_pFirst, nullptr);
    EXPECT_EQ(m_room->m_Deactivated.m_pLast, nullptr);
}

// Taking an instance off a layer it is not on leaves it where it is, with the reason on the debug console.
TEST_F(RoomInstancesTest, RemovalFromAnotherLayerLeavesTheInstanceOnItsOwn)
{
    g_bNewFormatData = true;
    CLayer* own = Layer_Create(m_room, 10, "Own");
    CLayer* other = Layer_Create(m_room, 20, "Other");
    CInstance* placed = m_room->AddInstanceOnLayer(own, 0, 0.0f, 0.0f);
    ASSERT_NE(placed, nullptr);
    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    Layer_RemoveInstanceFromLayer(m_room, other, placed);
    DebugConsole = saved;
    EXPECT_NE(std::string(console.Text()).find("not on layer"), std::string::npos) << console.Text();
    EXPECT_TRUE(placed->m_onLayer);
    EXPECT_EQ(placed->m_layerId, own->m_id);
    EXPECT_EQ(Layer_GetInstanceLayerId(m_room, placed->m_id), own->m_id);
    EXPECT_EQ(own->m_elementCount, 1);
    Layer_RemoveInstanceFromLayer(m_room, own, placed);
    EXPECT_FALSE(placed->m_onLayer);
    EXPECT_EQ(placed->m_layerId, -1);
    EXPECT_EQ(own->m_elementCount, 0);
}

// An instance whose layer the room no longer has is taken off it all the same: it belongs to no layer afterwards.
// Taken off the layer it is on, it leaves that layer's elements.
TEST_F(RoomInstancesTest, RemovalFromALayerThatIsGoneLeavesTheInstanceOnNone)
{
    g_bNewFormatData = true;
    CLayer* own = Layer_Create(m_room, 10, "Own");
    CInstance* i = m_room->AddInstanceOnLayer(own, 0, 0.0f, 0.0f);
    ASSERT_NE(i, nullptr);
    ASSERT_TRUE(i->m_onLayer);
    i->m_layerId = own->m_id + 1000; // a layer id the room does not have
    Layer_RemoveInstance(m_room, i);
    EXPECT_FALSE(i->m_onLayer);
    EXPECT_EQ(i->m_layerId, -1);

    CInstance* j = m_room->AddInstanceOnLayer(own, 0, 0.0f, 0.0f);
    ASSERT_TRUE(j->m_onLayer);
    const int before = own->m_elementCount;
    Layer_RemoveInstance(m_room, j);
    EXPECT_FALSE(j->m_onLayer);
    EXPECT_EQ(j->m_layerId, -1);
    EXPECT_EQ(own->m_elementCount, before - 1);
    EXPECT_EQ(Layer_GetInstanceLayerId(m_room, j->m_id), -1);
}

// An instance deactivated and destroyed in one stage (a creation event that deactivates its own object and then
// destroys itself, before the lists are updated) is still on the active list when the marked instances go: it leaves
// that list, and the deactivated list keeps what it had.
TEST_F(RoomInstancesTest, AnInstanceDeactivatedAndDestroyedInOneStageLeavesTheActiveList)
{
    CInstance* a = At(1);
    CInstance* b = At(2);
    CInstance* c = At(3);
    CInstance* resting = At(4);
    resting->m_deactivated = true;
    m_room->UpdateActiveLists();
    ASSERT_EQ(m_room->m_Deactivated.m_pFirst, resting);
    c->m_deactivated = true;
    c->m_marked = true;
    MarkedInstanceCount = 1;
    m_room->RemoveMarked();
    EXPECT_EQ(ActiveIds(m_room), (std::vector<int>{a->m_id, b->m_id}));
    EXPECT_EQ(m_room->m_Active.m_count, 2);
    EXPECT_EQ(m_room->m_Active.m_pLast, b);
    EXPECT_EQ(m_room->m_Deactivated.m_count, 1);
    EXPECT_EQ(m_room->m_Deactivated.m_pFirst, resting);
    EXPECT_EQ(m_room->m_Deactivated.m_pLast, resting);
    // The first of the active list goes the same way.
    a->m_deactivated = true;
    a->m_marked = true;
    MarkedInstanceCount = 1;
    m_room->RemoveMarked();
    EXPECT_EQ(m_room->m_Active.m_pFirst, b);
    EXPECT_EQ(m_room->m_Active.m_count, 1);
    EXPECT_EQ(m_room->m_Deactivated.m_pFirst, resting);
    EXPECT_EQ(m_room->m_Deactivated.m_count, 1);
}
