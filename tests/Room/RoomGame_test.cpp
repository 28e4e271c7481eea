// A game made by the data-file writer with three rooms, loaded through the chunk reader: the room table, the order
// from the header, play copies and what the room switch will call of rooms.
#include "Room/RoomFixture.h"

#include "Runner/GameFileFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Views.h"
#include "Files/Room/RoomEntry.h"
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"

namespace
{
SGDRoom GameRoom(const char* name, std::vector<SGDRoomInstance> instances)
{
    SGDRoom r;
    r.name = name;
    r.instances = std::move(instances);
    return r;
}

class RoomGameTest : public RoomTest
{
protected:
    void Load(bool newFormat)
    {
        ResetLoaderState();
        SGDHeader header;
        header.lastInstanceId = 100010;
        header.lastTileId = 10000020;
        header.majorVersion = newFormat ? 2 : 1;
        header.roomOrder = {2, 0, 1};
        CGameDataWriter writer;
        GD_WriteHeader(writer, header);
        SGDRoom title = GameRoom("rm_title", {});
        SGDRoom level = GameRoom("rm_level", {Test_InstanceAt(100001, 3, 10, 20), Test_InstanceAt(100002, -1, 0, 0),
                                              Test_InstanceAt(100003, 4, 30, 40)});
        level.instances[0].colour = 0x80FFFFFFu;
        level.instances[0].xscale = 2.0f;
        SGDRoomTile tile;
        tile.id = 10000005;
        tile.depth = 50;
        tile.colour = 0x400000FFu;
        level.tiles = {tile};
        level.caption = "Level";
        SGDRoom hub = GameRoom("rm_hub", {Test_InstanceAt(100004, 5, 0, 0)});
        hub.persistent = true;
        if (newFormat)
        {
            // Instances sit on layers; the deeper layer's instance comes first in the active list.
            level.formatLevel = 2;
            SGDLayer front, back;
            front.id = 1;
            front.depth = -50;
            front.instanceIds = {100001};
            back.id = 2;
            back.depth = 200;
            back.instanceIds = {100003};
            level.layers = {back, front};
        }
        GD_WriteRoom(writer, {title, level, hub});
        m_image = std::make_unique<CTestImage>(writer.Build());
        ASSERT_TRUE(LoadBothPasses(*m_image));
    }

    // What entering a room does to it: the play copy with its instances, then (new format) its layers start.
    CRoom* Enter(int index)
    {
        auto* copy = new CRoom();
        copy->CopyFrom(Room_Data(index), false, true);
        g_CurrentRoom = copy;
        g_CurrentRoomIndex = index;
        Layer_StartRoom(copy);
        return copy;
    }

    void Leave(CRoom* room, bool keep)
    {
        Layer_EndRoom(room);
        g_CurrentRoom = nullptr;
        if (!keep) delete room;
    }

    std::unique_ptr<CTestImage> m_image;
};
} // namespace

TEST_F(RoomGameTest, TableOrderAndCountersComeFromTheGameFile)
{
    Load(false);
    ASSERT_EQ(Room_Count(), 3);
    EXPECT_STREQ(Room_GetName(1), "rm_level");
    EXPECT_EQ(Room_Find("rm_hub"), 2);
    EXPECT_TRUE(Room_Data(2)->m_persistent);
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 1);
    EXPECT_EQ(Room_Next(2), 0);
    EXPECT_EQ(Room_Previous(1), 0);
    EXPECT_EQ(g_LastInstanceId, 100010);
    EXPECT_EQ(g_LastTileId, 10000020);
}

// Resetting the tables for the next game or a restart deletes every room of the last load and its names and order,
// and gives back the port scale and GUI size the game changed.
TEST_F(RoomGameTest, ResetTablesLeavesNothingOfTheLastGame)
{
    Load(false);
    ASSERT_EQ(Room_Count(), 3);
    g_CurrentRoom = Room_Data(1);
    g_CurrentRoomIndex = 1;
    GR_View_SetPortScale(2.0f, 3.0f);
    GUI_SetSize(100, 50);
    Room_ResetTables();
    EXPECT_EQ(Room_Count(), 0);
    EXPECT_EQ(Room_Find("rm_hub"), -1);
    EXPECT_EQ(Room_Data(0), nullptr);
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(g_CurrentRoom, nullptr);
    EXPECT_EQ(g_CurrentRoomIndex, -1);
    float sx = 0, sy = 0;
    GR_View_GetPortScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    int w = 0, h = 0;
    GUI_GetSize(&w, &h);
    EXPECT_EQ(w, -1) << "no GUI size of its own";
    EXPECT_EQ(h, -1);
}

TEST_F(RoomGameTest, PlayCopyIsIndependentOfItsResource)
{
    Load(false);
    CRoom* resource = Room_Data(1);
    CRoom* play = Enter(1);
    // Records with a negative object are skipped; the others are made in list order and listed for creation.
    EXPECT_EQ(ActiveIds(play), (std::vector<int>{100001, 100003}));
    ASSERT_EQ(play->m_createdIdCount, 2);
    EXPECT_EQ(play->m_pCreatedIds[1], 100003);
    CInstance* first = Instance_Find(100001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_x, 10.0f);
    EXPECT_EQ(first->m_imageXScale, 2.0f);
    EXPECT_NEAR(first->m_imageAlpha, 128 * 0.003921569f, 1e-6);
    EXPECT_EQ(first->m_imageBlend, 0xFFFFFF);
    ASSERT_EQ(play->m_tileCount, 1);
    EXPECT_EQ(play->m_pTiles[0].id, 10000005);
    EXPECT_EQ(play->m_pTiles[0].depth, 50.0f);
    EXPECT_EQ(play->m_pTiles[0].blend, 0xFF);

    // Changes to the play copy leave the resource alone.
    play->m_width = 4000;
    play->m_pBackgrounds[0]->visible = true;
    play->AddTileRecord(play->m_pTiles[0]);
    play->AddInstance(7, 0.0f, 0.0f);
    EXPECT_EQ(resource->m_width, 640);
    EXPECT_FALSE(resource->m_pBackgrounds[0]->visible);
    EXPECT_STREQ(resource->m_pCaption, "Level");
    EXPECT_NE(play->m_pCaption, resource->m_pCaption);
    EXPECT_EQ(resource->m_Active.m_count, 0);

    // A non-persistent room is destroyed when left; the next visit starts again from the resource.
    Leave(play, false);
    EXPECT_EQ(Instance_Find(100001), nullptr);
    CRoom* again = Enter(1);
    EXPECT_EQ(again->m_width, 640);
    EXPECT_EQ(again->m_tileCount, 1);
    EXPECT_EQ(ActiveIds(again), (std::vector<int>{100001, 100003}));
    Leave(again, false);
}

TEST_F(RoomGameTest, PersistentRoomKeepsItsPlayCopy)
{
    Load(false);
    CRoom* hub = Enter(2);
    CInstance* added = hub->AddInstance(9, 5.0f, 5.0f);
    Leave(hub, hub->m_persistent);
    ASSERT_TRUE(hub->m_persistent);
    // Revisited: the same copy with what was added at run time.
    g_CurrentRoom = hub;
    EXPECT_EQ(ActiveIds(hub), (std::vector<int>{100004, added->m_id}));
    g_CurrentRoom = nullptr;
    delete hub;
}

TEST_F(RoomGameTest, NewFormatInstancesFollowTheirLayersDepth)
{
    Load(true);
    ASSERT_TRUE(g_bNewFormatData);
    CRoom* resource = Room_Data(1);
    EXPECT_EQ(LayerIds(resource), (std::vector<int>{1, 2}));
    CRoom* play = Enter(1);
    EXPECT_EQ(ActiveIds(play), (std::vector<int>{100001, 100003}));
    EXPECT_EQ(Instance_Find(100001)->m_depth, -50.0f);
    EXPECT_EQ(Instance_Find(100003)->m_layerId, 2);
    // The play copy's layers are its own.
    EXPECT_NE(Layer_FindById(play, 1), Layer_FindById(resource, 1));
    EXPECT_EQ(Layer_FindById(resource, 1)->m_pFirstElement->m_setUp, false);
    Leave(play, false);
}

TEST_F(RoomGameTest, RunTimeRoomChangesReachTheNextEntry)
{
    Load(false);
    CRoom* title = Room_Data(0);
    const int added = title->AddInstanceEntry(6, 12.7f, -3.2f);
    EXPECT_EQ(added, 100011);
    const int tile = title->AddTile(1, 0, 0, 8, 8, 1.0f, 1.0f, 4.0f, 4.0f, 100, 0xFFFFFFFFu);
    EXPECT_EQ(tile, 10000021);
    const auto record = RoomEntry_Read<SRoomInstanceRecord>(title->m_pEntryInstances->Records()[0]);
    EXPECT_EQ(record.x, 12);
    EXPECT_EQ(record.y, -3);
    EXPECT_EQ(record.colour, 0xFFFFFFFFu);
    // The added record names fresh code-list slots (holding no code), not slot 0.
    EXPECT_NE(record.creationCode, 0);
    EXPECT_NE(record.preCreateCode, record.creationCode);
    CRoom* play = Enter(0);
    EXPECT_EQ(ActiveIds(play), (std::vector<int>{added}));
    EXPECT_EQ(Instance_Find(added)->m_objectIndex, 6);
    ASSERT_EQ(play->m_tileCount, 1);
    EXPECT_EQ(play->m_pTiles[0].id, tile);
    Leave(play, false);

    title->ClearTileEntries();
    EXPECT_EQ(title->m_pEntryTiles->count, 0);

    // room_assign makes the source's instances at once; room_duplicate copies the entry for later.
    const int before = g_LastInstanceId;
    ASSERT_TRUE(Room_Assign(0, 1));
    EXPECT_EQ(ActiveIds(Room_Data(0)), (std::vector<int>{100001, 100003}));
    EXPECT_EQ(g_LastInstanceId, before);
    Room_Data(0)->DeleteActiveInstances();
    const int copy = Room_Duplicate(1);
    ASSERT_EQ(copy, 3);
    CRoom* duplicate = Room_Data(copy);
    EXPECT_TRUE(duplicate->m_ownsEntry);
    ASSERT_NE(duplicate->m_pEntryInstances, nullptr);
    EXPECT_EQ(duplicate->m_pEntryInstances->count, 3);
    EXPECT_NE(duplicate->m_pEntryInstances, Room_Data(1)->m_pEntryInstances);
    EXPECT_EQ(duplicate->m_Active.m_count, 0);
    CRoom* playDuplicate = Enter(copy);
    EXPECT_EQ(ActiveIds(playDuplicate), (std::vector<int>{100001, 100003}));
    Leave(playDuplicate, false);
}

// A room made by room_assign holds the source's entry as it was at the assignment: a later change or the end of either
// room (room_instance_add, room_instance_clear, room_tile_clear, a room_assign over it) leaves the other room whole.
TEST_F(RoomGameTest, AnAssignedRoomAndItsSourceChangeApart)
{
    struct SCase
    {
        const char* what;
        int change;  // 0 room_instance_add, 1 room_instance_clear, 2 room_tile_clear, 3 room_assign over it
        int changed; // the room changed: 0 the assigned one, 1 the source, 3 a source made by room_add
        int entered;
        std::vector<int> ids;
        int tiles;
    };
    const SCase cases[] = {
        {"an instance added to the source", 0, 1, 0, {100001, 100003}, 1},
        {"the source's instances cleared", 1, 1, 0, {100001, 100003}, 1},
        {"the source's tiles cleared", 2, 1, 0, {100001, 100003}, 1},
        {"the source replaced", 3, 1, 0, {100001, 100003}, 1},
        {"an instance added to the assigned room", 0, 0, 1, {100001, 100003}, 1},
        {"the assigned room replaced", 3, 0, 1, {100001, 100003}, 1},
        {"a run-time source's instances cleared", 1, 3, 0, {100011}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room_FreeAll();
        Load(false);
        Builtin_Free();
        InitResourceFunctions();
        int source = 1;
        if (c.changed == 3)
        {
            source = static_cast<int>(Test_CallBuiltin("room_add"));
            ASSERT_EQ(Test_CallBuiltin("room_instance_add", {static_cast<double>(source), 4, 5, 6}), 100011);
        }
        Test_CallBuiltin("room_assign", {0, static_cast<double>(source)});
        ASSERT_EQ(ActiveIds(Room_Data(0)).size(), c.changed == 3 ? 1u : 2u);
        // room_assign made the instances in the room itself; only the entry's records matter here.
        Room_Data(0)->DeleteActiveInstances();
        const double changed = c.changed == 3 ? source : c.changed;
        switch (c.change)
        {
            case 0:
                Test_CallBuiltin("room_instance_add", {changed, 1, 2, 6});
                break;
            case 1:
                Test_CallBuiltin("room_instance_clear", {changed});
                break;
            case 2:
                Test_CallBuiltin("room_tile_clear", {changed});
                break;
            default:
                Test_CallBuiltin("room_assign", {changed, 2});
                break;
        }
        CRoom* play = Enter(c.entered);
        EXPECT_EQ(ActiveIds(play), c.ids);
        EXPECT_EQ(play->m_tileCount, c.tiles);
        if (c.tiles > 0)
        {
            EXPECT_EQ(play->m_pTiles[0].id, 10000005);
        }
        Leave(play, false);
        Builtin_Free();
    }
}
