// Copies of a room read from the chunk: the play copy made on entering it, room_duplicate's and room_assign's rooms,
// and copies of those. Each holds every setting, background and view of its source; what it holds of the entry (the
// instance and tile records) and of the source's instances depends on the kind of copy.
#include "Room/RoomFixture.h"
#include "Room/SampleRoom.h"

#include "Files/Code/Code.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Room/RoomEntry.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Runner/CodeLink.h"

#include "Files/Graphics/Camera.h"

#include <algorithm>
#include <cstring>

namespace
{
class RoomCopyTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // Code indices become code objects, and the instances' objects exist.
        g_CodeChunk.present = true;
        while (Object_SlotCount() < 5)
            Object_Add();
        m_spatialIndex = SpatialIndexEnabled;
        SpatialIndexEnabled = true;
        SpatialIndex_Reset();
        SGDRoom other;
        other.name = "rm_other";
        other.speed = 15;
        m_image = Build({Test_SampleRoom(), other});
        ASSERT_TRUE(m_image->Load());
    }
    void TearDown() override
    {
        for (CRoom* play : m_plays)
            delete play;
        m_plays.clear();
        RoomTest::TearDown();
        Object_FreeAll();
        Code_FreeList();
        g_CodeChunk.present = false;
        SpatialIndex_Reset();
        SpatialIndexEnabled = m_spatialIndex;
    }

    // The play copy of a room as entering it makes one.
    CRoom* PlayCopy(int index)
    {
        auto* play = new CRoom();
        m_plays.push_back(play);
        play->CopyFrom(Room_Data(index), false, true);
        return play;
    }

    std::unique_ptr<CRoomImage> m_image;
    std::vector<CRoom*> m_plays;
    bool m_spatialIndex = false;
};

// How many times the instance is in its object's list of instances.
int TimesListed(const CInstance* instance)
{
    int n = 0;
    for (SInstanceNode* node = Object_FirstInstanceNode(instance->m_objectIndex); node != nullptr;
         node = InstanceNode_Next(node))
        n += InstanceNode_Instance(node) == instance ? 1 : 0;
    return n;
}

// The records of two entry lists hold the same bytes.
::testing::AssertionResult SameRecords(SRoomEntryList* a, SRoomEntryList* b, size_t size)
{
    if (a == nullptr || b == nullptr) return ::testing::AssertionFailure() << "a list is missing";
    if (a->count != b->count) return ::testing::AssertionFailure() << a->count << " records, not " << b->count;
    for (int32_t i = 0; i < a->count; ++i)
        if (std::memcmp(a->Records()[i], b->Records()[i], size) != 0)
            return ::testing::AssertionFailure() << "record " << i << " differs";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(RoomCopyTest, EveryKindOfCopyHoldsTheSourcesSettings)
{
    ASSERT_TRUE(Room_Assign(1, 0));
    const int duplicate = Room_Duplicate(0);
    ASSERT_EQ(duplicate, 2);
    const int second = Room_Duplicate(duplicate);
    ASSERT_EQ(second, 3);
    const int added = Room_Add();
    ASSERT_TRUE(Room_Assign(added, second));
    struct SCase
    {
        const char* what;
        CRoom* room;
    };
    const SCase cases[] = {
        {"the resource", Room_Data(0)},
        {"room_assign", Room_Data(1)},
        {"room_duplicate", Room_Data(duplicate)},
        {"room_duplicate of a duplicate", Room_Data(second)},
        {"room_assign of that over a room_add room", Room_Data(added)},
        {"play copy of the resource", PlayCopy(0)},
        {"play copy of the assigned room", PlayCopy(1)},
        {"play copy of the duplicate", PlayCopy(duplicate)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.room, nullptr);
        Test_ExpectSampleRoomSettings(c.room);
        EXPECT_STREQ(c.room->m_pCreationCodeText, "");
        // The creation code is the resource's own code object; the physics world a new one made from its source's.
        ASSERT_NE(c.room->m_pCreationCode, nullptr);
        EXPECT_EQ(c.room->m_pCreationCode, Room_Data(0)->m_pCreationCode);
        EXPECT_EQ(c.room->m_pCreationCode->m_index, 5);
        // Texts are duplicated, never shared with the source.
        if (c.room != Room_Data(0))
        {
            EXPECT_NE(c.room->m_pCaption, Room_Data(0)->m_pCaption);
            EXPECT_NE(c.room->m_pCreationCodeText, Room_Data(0)->m_pCreationCodeText);
            EXPECT_NE(c.room->m_pPhysicsWorld, Room_Data(0)->m_pPhysicsWorld);
        }
    }
    EXPECT_NE(Room_Data(second)->m_pCaption, Room_Data(duplicate)->m_pCaption);
    EXPECT_NE(m_plays[1]->m_pCaption, Room_Data(1)->m_pCaption);
}

// Entering a room or room_assign makes the instances and tiles of the entry's records; room_duplicate copies the
// records for a later entry. A copy that owns its entry has a record of its own with the source's speed.
TEST_F(RoomCopyTest, EntryRecordsInstancesAndTilesOfEachCopy)
{
    CRoom* resource = Room_Data(0);
    g_CurrentEventObject = -7;
    CRoom* play = PlayCopy(0);
    // The current event object is that of the last instance made (for its physics fixture).
    EXPECT_EQ(g_CurrentEventObject, 3);
    // The play copy shares the resource's entry.
    EXPECT_EQ(play->m_pEntry, resource->m_pEntry);
    EXPECT_EQ(play->m_pEntryInstances, resource->m_pEntryInstances);
    EXPECT_EQ(play->m_pEntryTiles, resource->m_pEntryTiles);
    ASSERT_TRUE(Room_Assign(1, 0));
    const int duplicate = Room_Duplicate(0);
    const int second = Room_Duplicate(duplicate);
    struct SCase
    {
        const char* what;
        CRoom* room;
        bool ownsEntry;
        bool instancesMade;
    };
    const SCase cases[] = {
        {"play copy of the resource", play, false, true},
        {"room_assign", Room_Data(1), true, true},
        {"room_duplicate", Room_Data(duplicate), true, false},
        {"room_duplicate of a duplicate", Room_Data(second), true, false},
        {"play copy of the duplicate", PlayCopy(duplicate), false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRoom* room = c.room;
        EXPECT_TRUE(SameRecords(room->m_pEntryInstances, resource->m_pEntryInstances, sizeof(SRoomInstanceRecord)));
        EXPECT_TRUE(SameRecords(room->m_pEntryTiles, resource->m_pEntryTiles, sizeof(SRoomTileRecord)));
        if (c.ownsEntry)
        {
            ASSERT_NE(room->m_pEntry, nullptr);
            EXPECT_NE(room->m_pEntry, resource->m_pEntry);
            EXPECT_NE(room->m_pEntryInstances, resource->m_pEntryInstances);
            EXPECT_NE(room->m_pEntryTiles, resource->m_pEntryTiles);
            EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntrySpeed), 60);
            EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntryInstances), 88);
            EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntryTiles), 96);
            EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntryWidth), 0);
        }
        EXPECT_EQ(room->m_tileCount, 2);
        if (!c.instancesMade)
        {
            EXPECT_EQ(room->m_Active.m_count, 0);
            EXPECT_EQ(room->m_pTiles, nullptr);
            continue;
        }
        EXPECT_EQ(ActiveIds(room), (std::vector<int>{100001, 100002}));
        ASSERT_EQ(room->m_createdIdCount, 2);
        EXPECT_EQ(room->m_pCreatedIds[0], 100001);
        EXPECT_EQ(room->m_pCreatedIds[1], 100002);
        for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        {
            SCOPED_TRACE(i->m_id);
            const bool first = i->m_id == 100001;
            const auto record =
                RoomEntry_Read<SRoomInstanceRecord>(resource->m_pEntryInstances->Records()[first ? 0 : 1]);
            EXPECT_EQ(i->m_x, 16.0f);
            EXPECT_EQ(i->m_y, 32.0f);
            EXPECT_EQ(i->m_objectIndex, first ? 4 : 3);
            EXPECT_EQ(TimesListed(i), 1);
            // Entered into the spatial index: its box computed (a point: it has no sprite) and listed as moved.
            EXPECT_TRUE(SpatialIndex_IsMoved(i));
            EXPECT_FALSE(i->m_bboxDirty);
            EXPECT_EQ(i->m_bbox.left, 16);
            EXPECT_EQ(i->m_bbox.bottom, 32);
            // The code objects of the record's code-list slots: creation code 7 and pre-create code 8 for the first.
            EXPECT_EQ(i->m_pCreationCode, Code_GetByIndex(record.creationCode));
            EXPECT_EQ(i->m_pPreCreationCode, Code_GetByIndex(record.preCreateCode));
            if (first)
            {
                ASSERT_NE(i->m_pCreationCode, nullptr);
                ASSERT_NE(i->m_pPreCreationCode, nullptr);
                EXPECT_EQ(i->m_pCreationCode->m_index, 7);
                EXPECT_EQ(i->m_pPreCreationCode->m_index, 8);
            }
            else
            {
                EXPECT_EQ(i->m_pCreationCode, nullptr);
                EXPECT_EQ(i->m_pPreCreationCode, nullptr);
            }
            EXPECT_EQ(i->m_imageXScale, 2.0f);
            EXPECT_EQ(i->m_imageYScale, 3.0f);
            EXPECT_EQ(i->m_imageAngle, 45.0f);
            EXPECT_EQ(i->m_imageBlend, 0xFF0000);
            EXPECT_NEAR(i->m_imageAlpha, 128 * 0.003921569f, 1e-6);
        }
        ASSERT_NE(room->m_pTiles, nullptr);
        for (int t = 0; t < 2; ++t)
        {
            const SRoomTile& tile = room->m_pTiles[t];
            EXPECT_EQ(tile.x, t == 0 ? 8.0f : 24.0f);
            EXPECT_EQ(tile.y, 9.0f);
            EXPECT_EQ(tile.depth, 1000.0f);
            EXPECT_EQ(tile.background, 2);
            EXPECT_EQ(tile.width, 16);
            EXPECT_EQ(tile.height, 16);
            EXPECT_EQ(tile.left, 4);
            EXPECT_EQ(tile.top, 5);
            EXPECT_EQ(tile.id, 10000001 + t);
            EXPECT_EQ(tile.xscale, 2.0f);
            EXPECT_EQ(tile.yscale, 0.5f);
            EXPECT_EQ(tile.blend, 0x123456);
            EXPECT_NEAR(tile.alpha, 64 * 0.003921569f, 1e-6);
            EXPECT_TRUE(tile.visible);
        }
    }
}

// A room with no entry (room_assign of a room onto itself leaves the new, empty room) copies as an empty room: an
// owned entry record is a blank one of speed 30.
TEST_F(RoomCopyTest, ARoomWithoutAnEntryCopiesAsAnEmptyRoom)
{
    ASSERT_TRUE(Room_Assign(0, 0));
    CRoom* empty = Room_Data(0);
    EXPECT_EQ(empty->m_pEntry, nullptr);
    EXPECT_EQ(empty->m_Active.m_count, 0);
    CRoom* entered = PlayCopy(0);
    EXPECT_EQ(entered->m_pEntry, nullptr);
    EXPECT_EQ(entered->m_Active.m_count, 0);
    EXPECT_EQ(entered->m_tileCount, 0);
    EXPECT_EQ(entered->m_pTiles, nullptr);
    const int duplicate = Room_Duplicate(0);
    ASSERT_EQ(duplicate, 2);
    ASSERT_TRUE(Room_Assign(1, 0));
    // A copy of such a copy: its blank entry has no lists to copy.
    const int again = Room_Duplicate(duplicate);
    ASSERT_EQ(again, 3);
    for (CRoom* room : {Room_Data(duplicate), Room_Data(1), Room_Data(again)})
    {
        ASSERT_NE(room->m_pEntry, nullptr);
        EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntrySpeed), 30);
        EXPECT_EQ(room->m_pEntryInstances, nullptr);
        EXPECT_EQ(room->m_tileCount, 0);
        EXPECT_EQ(room->m_width, empty->m_width);
        CRoom* play = PlayCopy(room == Room_Data(1) ? 1 : room == Room_Data(again) ? again : duplicate);
        EXPECT_EQ(play->m_Active.m_count, 0);
        EXPECT_EQ(play->m_tileCount, 0);
    }
}

// The source's instances themselves (a room_assign room holds some) are copied too, the active ones into the active
// list and the deactivated ones into the deactivated list, each a new instance with the same id and state.
TEST_F(RoomCopyTest, TheSourcesActiveAndDeactivatedInstancesAreCopied)
{
    ASSERT_TRUE(Room_Assign(1, 0));
    CRoom* assigned = Room_Data(1);
    CInstance* resting = Instance_Find(100002);
    ASSERT_NE(resting, nullptr);
    assigned->UnlinkInstance(resting);
    resting->m_deactivated = true;
    resting->m_x = 99.0f;
    assigned->AppendDeactivated(resting);
    CInstance* moved = assigned->m_Active.m_pFirst;
    moved->m_y = -40.0f;
    const int duplicate = Room_Duplicate(1);
    CRoom* copy = Room_Data(duplicate);
    EXPECT_EQ(ActiveIds(copy), (std::vector<int>{100001}));
    ASSERT_EQ(copy->m_Deactivated.m_count, 1);
    CInstance* active = copy->m_Active.m_pFirst;
    CInstance* deactivated = copy->m_Deactivated.m_pFirst;
    EXPECT_NE(active, moved);
    EXPECT_NE(deactivated, resting);
    // The active copy joins its object's instances, the deactivated one does not; both answer to their ids once the
    // source's instances are gone.
    EXPECT_EQ(TimesListed(active), 1);
    EXPECT_EQ(TimesListed(deactivated), 0);
    EXPECT_EQ(active->m_y, -40.0f);
    EXPECT_EQ(deactivated->m_id, 100002);
    EXPECT_EQ(deactivated->m_x, 99.0f);
    EXPECT_TRUE(deactivated->m_deactivated);
    assigned->DeleteActiveInstances();
    assigned->DeleteDeactivatedInstances();
    EXPECT_EQ(Instance_Find(100001), active);
    EXPECT_EQ(Instance_Find(100002), deactivated);
}

// In new-format data each view of a copy gets a camera of its own, cloned from the source view's camera; a view
// without a camera keeps none.
TEST_F(RoomCopyTest, NewFormatViewsGetClonesOfTheSourcesCameras)
{
    Room_FreeAll();
    g_CameraManager.Clear();
    g_bNewFormatData = true;
    SGDRoom other;
    other.name = "rm_other";
    m_image = Build({Test_SampleRoom(), other});
    ASSERT_TRUE(m_image->Load());
    CRoom* resource = Room_Data(0);
    // The view records (0 to 2) have cameras; the first made has id 0.
    EXPECT_EQ(resource->m_pViews[0]->camera, 0);
    ASSERT_TRUE(Room_Assign(1, 0));
    const int duplicate = Room_Duplicate(0);
    struct SCase
    {
        const char* what;
        CRoom* room;
    };
    const SCase cases[] = {
        {"play copy", PlayCopy(0)},
        {"room_assign", Room_Data(1)},
        {"room_duplicate", Room_Data(duplicate)},
        {"play copy of the duplicate", PlayCopy(duplicate)},
    };
    std::vector<int> ids;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int v = 0; v < ROOM_VIEW_COUNT; ++v)
        {
            SCOPED_TRACE(v);
            const int source = resource->m_pViews[v]->camera;
            const int id = c.room->m_pViews[v]->camera;
            if (v > 2)
            {
                EXPECT_EQ(source, -1);
                EXPECT_EQ(id, -1);
                continue;
            }
            ASSERT_NE(source, -1);
            ASSERT_NE(id, -1);
            EXPECT_NE(id, source);
            ids.push_back(id);
            CCamera* mine = g_CameraManager.GetCamera(id);
            CCamera* theirs = g_CameraManager.GetCamera(source);
            ASSERT_NE(mine, nullptr);
            ASSERT_NE(theirs, nullptr);
            EXPECT_EQ(mine->GetViewX(), theirs->GetViewX());
            EXPECT_EQ(mine->GetViewY(), theirs->GetViewY());
            EXPECT_EQ(mine->GetViewWidth(), theirs->GetViewWidth());
            EXPECT_EQ(mine->GetViewHeight(), theirs->GetViewHeight());
            EXPECT_EQ(mine->GetViewBorderX(), theirs->GetViewBorderX());
            EXPECT_EQ(mine->GetViewSpeedY(), theirs->GetViewSpeedY());
            EXPECT_EQ(mine->GetViewTarget(), theirs->GetViewTarget());
        }
    }
    EXPECT_EQ(g_CameraManager.GetCamera(resource->m_pViews[0]->camera)->GetViewWidth(), 320.0f);
    EXPECT_EQ(g_CameraManager.GetCamera(resource->m_pViews[2]->camera)->GetViewTarget(), 17);
    // Every copy's cameras are distinct.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    for (CRoom* play : m_plays)
        delete play;
    m_plays.clear();
    Room_FreeAll();
    g_CameraManager.Clear();
}

// Resetting a room gives up its physics world: none is left for the room to use or free again.
TEST_F(RoomCopyTest, ResetGivesUpThePhysicsWorld)
{
    CRoom* play = PlayCopy(0);
    ASSERT_NE(play->m_pPhysicsWorld, nullptr);
    play->Reset();
    EXPECT_EQ(play->m_pPhysicsWorld, nullptr);
    EXPECT_FALSE(play->m_physicsWorld);
    play->Reset();
    EXPECT_EQ(play->m_pPhysicsWorld, nullptr);
}
