// ROOM entries written by the data-file writer and read back into the room table.
#include "Room/RoomFixture.h"

#include "Room/SampleRoom.h"

#include "Files/Room/RoomEntry.h"
#include "Files/Support/MemoryManager.h"

// Builds small data images in memory, loads them and checks the room table that results. Most
// tests describe rooms as plain records, have the fixture's Build turn them into an image, call
// Load and then look at the rooms through Room_Data and its companions. Some patch words of the
// image between building and loading, to imitate missing or damaged lists. The room table, room
// order and game header are global, so loops that load repeatedly free the rooms first, except
// where loading over an earlier table is itself the point.
TEST_F(RoomTest, OldFormatEntryIsReadWithEveryList)
{
    // The empty second entry still takes a place in the table: the count is 2, yet room 1 does not
    // exist and its name reads as undefined.
    auto image = Build({Test_SampleRoom(), std::nullopt});
    ASSERT_TRUE(image->Load());
    ASSERT_EQ(Room_Count(), 2);
    CRoom* room = Room_Data(0);
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->m_pName, "rm_hangar");
    EXPECT_STREQ(room->m_pCaption, "Hangar");
    EXPECT_STREQ(room->m_pCreationCodeText, "");
    EXPECT_EQ(room->m_width, 1024);
    EXPECT_EQ(room->m_height, 768);
    EXPECT_EQ(room->m_speed, 60);
    EXPECT_TRUE(room->m_persistent);
    EXPECT_EQ(room->m_colour, 0x112233);
    EXPECT_FALSE(room->m_showColour);
    EXPECT_TRUE(room->m_enableViews);
    EXPECT_TRUE(room->m_clearWindow);

    const SRoomBackground* b = room->m_pBackgrounds[1];
    EXPECT_TRUE(b->visible && b->foreground);
    EXPECT_EQ(b->index, 3);
    EXPECT_EQ(b->x, -5.0f);
    EXPECT_FALSE(b->htiled);
    EXPECT_TRUE(b->vtiled);
    EXPECT_EQ(b->hspeed, 2.0f);
    EXPECT_EQ(b->blend, 0xFFFFFF);
    EXPECT_EQ(room->m_pBackgrounds[2]->index, -1); // slots without a record keep their defaults

    const SRoomView* v = room->m_pViews[0];
    EXPECT_TRUE(v->visible);
    EXPECT_EQ(v->xview, 10.0f);
    EXPECT_EQ(v->wview, 320.0f);
    EXPECT_EQ(v->hport, 400);
    EXPECT_EQ(v->hborder, 64);
    EXPECT_EQ(v->vspeed, 4);
    EXPECT_EQ(v->object, 12);
    EXPECT_EQ(v->camera, -1);
    // Every field of every slot, where each value differs from its neighbours' and from the default.
    Test_ExpectSampleRoomSettings(room);

    ASSERT_NE(room->m_pEntryInstances, nullptr);
    ASSERT_EQ(room->m_pEntryInstances->count, 2);
    // These are the records as they stand after loading, with the code indices already replaced;
    // the other fields keep what was written, such as the colour with its alpha byte.
    const auto first = RoomEntry_Read<SRoomInstanceRecord>(room->m_pEntryInstances->Records()[0]);
    const auto second = RoomEntry_Read<SRoomInstanceRecord>(room->m_pEntryInstances->Records()[1]);
    EXPECT_EQ(first.id, 100001);
    EXPECT_EQ(first.colour, 0x80FF0000u);
    // Every record gets two fresh code-list slots, -1 included, written over the indices in the image.
    EXPECT_EQ(first.preCreateCode, first.creationCode + 1);
    EXPECT_EQ(second.creationCode, first.creationCode + 2);
    EXPECT_EQ(second.preCreateCode, first.creationCode + 3);
    ASSERT_NE(room->m_pEntryTiles, nullptr);
    EXPECT_EQ(room->m_pEntryTiles->count, 2);
    EXPECT_EQ(room->m_tileCount, 2);
    EXPECT_EQ(room->m_layerCount, 0);

    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_GetName(1), "<undefined>");
    EXPECT_STREQ(Room_GetName(0), "rm_hangar");
    EXPECT_EQ(Room_Find("rm_hangar"), 0);
    // Names are matched with regard to case.
    EXPECT_EQ(Room_Find("RM_HANGAR"), -1);
    EXPECT_EQ(Room_Find("nothing"), -1);
}

// The words beside the cases show the layout: level 2 in the upper half and views in the lowest
// bit give 0x20001. In 0x10007 all three low bits are set although clearWindow is false, so that
// flag is stored inverted.
TEST_F(RoomTest, FlagsWordAndFormatLevel)
{
    struct SCase
    {
        bool views, clearBefore, clearWindow;
        int16_t level;
        bool layersRead;
    };
    const SCase cases[] = {
        {true, false, true, 2, true},   // 0x20001
        {true, true, false, 1, false},  // 0x10007
        {false, false, true, 0, false}, // 0x00000
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        Room_FreeAll();
        SGDRoom r;
        r.name = "rm";
        r.viewsEnabled = c.views;
        r.clearBeforeViews = c.clearBefore;
        r.clearWindow = c.clearWindow;
        r.formatLevel = c.level;
        // The layer is written in all three cases, so whether it turns up depends on the level
        // alone. Level 1 is not enough.
        SGDLayer layer;
        layer.id = 5;
        r.layers = {layer};
        auto image = Build({r});
        ASSERT_TRUE(image->Load());
        CRoom* room = Room_Data(0);
        EXPECT_EQ(room->m_enableViews, c.views);
        EXPECT_EQ(room->m_clearBeforeViews, c.clearBefore);
        EXPECT_EQ(room->m_clearWindow, c.clearWindow);
        EXPECT_EQ(room->m_layerCount, c.layersRead ? 1 : 0);
    }
}

TEST_F(RoomTest, NoInstancesLeavesNoListAndClearsTheImageWord)
{
    SGDRoom r;
    r.name = "rm_empty";
    auto image = Build({r});
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    EXPECT_EQ(room->m_pEntryInstances, nullptr);
    // Loading alters the entry in the image: the instance word, read back through the room's entry
    // pointer, must now be 0.
    EXPECT_EQ(RoomEntry_I32(room->m_pEntry, kRoomEntryInstances), 0);
    // The tile list exists even when empty.
    ASSERT_NE(room->m_pEntryTiles, nullptr);
    EXPECT_EQ(room->m_pEntryTiles->count, 0);
    // A room written without a caption ends up with a null pointer, not an empty string.
    EXPECT_EQ(room->m_pCaption, nullptr);
}

// A record list at offset 0 is no list: the room loads with none of its records (the file's first word is no count).
TEST_F(RoomTest, ListsAtOffsetZeroAreEmpty)
{
    for (const uint32_t word : {kRoomEntryBackgrounds, kRoomEntryViews, kRoomEntryInstances, kRoomEntryTiles})
    {
        SCOPED_TRACE(word);
        Room_FreeAll();
        auto image = Build({Test_SampleRoom()});
        ASSERT_GT(image->U32(0), image->Image().size); // a count read from there would run past the image
        // The word 4 bytes into the chunk is the file offset of the first room's entry.
        const uint32_t entry = image->U32(image->RoomAt() + 4);
        // Makes sure the list was there to begin with; otherwise zeroing its word would prove
        // nothing.
        ASSERT_NE(image->U32(entry + word), 0u);
        image->PutU32(entry + word, 0);
        ASSERT_TRUE(image->Load());
        const CRoom* room = Room_Data(0);
        ASSERT_NE(room, nullptr);
        // Background 1 has index 3 and view 0 is 320 wide in the sample room; -1 and 640 are the
        // slot defaults. One list is removed per pass, so the other three must still load.
        EXPECT_EQ(room->m_pBackgrounds[1]->index, word == kRoomEntryBackgrounds ? -1 : 3);
        EXPECT_EQ(room->m_pViews[0]->wview, word == kRoomEntryViews ? 640 : 320);
        // Compares two truths: the list is missing or empty exactly when its own word was the one
        // zeroed. A null list and one with count 0 both pass as empty.
        EXPECT_EQ(room->m_pEntryInstances == nullptr || room->m_pEntryInstances->count == 0,
                  word == kRoomEntryInstances);
        EXPECT_EQ(room->m_pEntryTiles == nullptr || room->m_pEntryTiles->count == 0, word == kRoomEntryTiles);
    }
}

// The same room is loaded under both versions. Under 5 the physics fields stay at false and 0;
// under 6 gravity is cut towards zero, 2.9 to 2 and -9.8 to -9.
TEST_F(RoomTest, PhysicsWordsOnlyFromVersionSix)
{
    SGDRoom r;
    r.name = "rm";
    r.physics = true;
    r.gravityX = 2.9f;
    r.gravityY = -9.8f;
    r.pixToMeters = 0.05f;
    for (int version : {5, 6})
    {
        SCOPED_TRACE(version);
        Room_FreeAll();
        // Set before Build, so the image is both made and loaded under this version.
        g_GameHeader.version = version;
        auto image = Build({r});
        ASSERT_TRUE(image->Load());
        CRoom* room = Room_Data(0);
        EXPECT_EQ(room->m_physicsWorld, version == 6);
        EXPECT_EQ(room->m_physicsGravityX, version == 6 ? 2 : 0);
        EXPECT_EQ(room->m_physicsGravityY, version == 6 ? -9 : 0);
    }
}

// Uses its own writer because the scale depends on background sizes, which need page entries and a
// background chunk beside the room chunk.
TEST_F(RoomTest, StretchedBackgroundsScaleToTheRoom)
{
    SGDRoom r;
    r.name = "rm";
    r.width = 100;
    r.height = 60;
    SGDRoomBackground stretched;
    stretched.index = 0;
    // The copies below inherit this flag, so all three slots ask for stretching and differ in the
    // background they name.
    stretched.stretch = true;
    SGDRoomBackground flat = stretched;
    flat.index = 1;
    SGDRoomBackground line = stretched;
    line.index = 2;
    r.backgrounds = {stretched, flat, line};
    SGDBackground sized;
    sized.name = "bg_sized";
    SGDBackground empty;
    empty.name = "bg_empty";
    SGDBackground thin;
    thin.name = "bg_line";
    CGameDataWriter writer;
    CGDChunk& tpag = writer.AddChunk("TPAG");
    // Taken before the values are written, so it is the position of the first of them. The
    // background stays without a size if this is not set, as with bg_empty.
    sized.pageEntry = tpag.Here();
    for (int16_t v : {0, 0, 40, 30, 0, 0, 40, 30, 40, 30, 0})
        tpag.U16(static_cast<uint16_t>(v));
    thin.pageEntry = tpag.Here();
    for (int16_t v : {0, 0, 8, 1, 0, 0, 8, 1, 8, 1, 0})
        tpag.U16(static_cast<uint16_t>(v));
    // The order here gives the indices 0, 1 and 2 that the room's slots refer to.
    GD_WriteBgnd(writer, {sized, empty, thin}, false);
    GD_WriteRoom(writer, {r});
    auto bytes = writer.Build();
    CRoomImage image(writer, std::move(bytes));
    ASSERT_TRUE(image.Load());
    CRoom* room = Room_Data(0);
    // Room size over background size: 100 / 40 = 2.5 across and 60 / 30 = 2 down.
    EXPECT_FLOAT_EQ(room->m_pBackgrounds[0]->xscale, 2.5f);
    EXPECT_FLOAT_EQ(room->m_pBackgrounds[0]->yscale, 2.0f);
    // A background of width and height 0 keeps the scale 1.
    EXPECT_EQ(room->m_pBackgrounds[1]->xscale, 1.0f);
    EXPECT_EQ(room->m_pBackgrounds[1]->yscale, 1.0f);
    // One pixel is a size like any other.
    EXPECT_FLOAT_EQ(room->m_pBackgrounds[2]->xscale, 12.5f);
    EXPECT_FLOAT_EQ(room->m_pBackgrounds[2]->yscale, 60.0f);
    // This image carries backgrounds as well as rooms, and they are given up here so that they do
    // not stay for later tests.
    Background_FreeAll();
}

TEST_F(RoomTest, DamagedEntriesFailTheChunk)
{
    SGDRoom r = Test_SampleRoom();
    // Level 2 makes the loader read the layer list; at a lower level the damaged layer offset
    // would go unnoticed.
    r.formatLevel = 2;
    SGDLayer layer;
    layer.type = 4;
    layer.width = 2;
    layer.height = 2;
    layer.cells = {1, 2, 3, 4};
    r.layers = {layer};
    // Where each damaging value goes: an offset from the start of the room entry, or of the chunk.
    struct SCase
    {
        const char* what;
        bool inChunk;
        uint32_t at;
        uint32_t value;
    };
    const SCase cases[] = {
        {"entry offset past the end", true, 4, 0x7FFFFFF0u},
        {"name offset past the end", false, kRoomEntryName, 0x7FFFFFF0u},
        {"instance count too large", false, kRoomEntryInstances, 0},
        {"layer list past the end", false, kRoomEntryLayers, 0x7FFFFFF0u},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room_FreeAll();
        auto image = Build({r});
        const uint32_t entry = image->U32(image->RoomAt() + 4);
        if (c.inChunk)
            image->PutU32(image->RoomAt() + c.at, c.value);
        else if (c.at == kRoomEntryInstances)
            image->PutU32(image->U32(entry + c.at), 0x10000000u);
        else
            image->PutU32(entry + c.at, c.value);
        // A single bad offset or count makes the whole load report failure, though the rest of the
        // image is intact.
        EXPECT_FALSE(image->Load());
    }
}

TEST_F(RoomTest, RoomOrderNeighbours)
{
    // The first word is the count, followed by that many room indices: three rooms, 3, 5 and 7.
    const uint32_t order[] = {3, 3, 5, 7};
    Room_SetOrderFromHeader(reinterpret_cast<const uint8_t*>(order));
    EXPECT_EQ(Room_First(), 3);
    EXPECT_EQ(Room_Last(), 7);
    struct SCase
    {
        int room, previous, next;
    };
    // The ends wrap to the second entries from the other end; a room not in the order answers the same.
    for (const SCase& c : {SCase{5, 3, 7}, SCase{3, 5, 5}, SCase{7, 5, 5}, SCase{9, 5, 5}})
    {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(Room_Previous(c.room), c.previous);
        EXPECT_EQ(Room_Next(c.room), c.next);
    }
    const uint32_t one[] = {1, 4};
    Room_SetOrderFromHeader(reinterpret_cast<const uint8_t*>(one));
    // With one room there is no second entry to wrap to, so both directions answer -1.
    EXPECT_EQ(Room_Previous(4), -1);
    EXPECT_EQ(Room_Next(4), -1);
    const uint32_t none[] = {0};
    Room_SetOrderFromHeader(reinterpret_cast<const uint8_t*>(none));
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Last(), -1);
}

// Twelve rooms are loaded, so the next free index is 12. New rooms are appended, and the index is
// what the calls return.
TEST_F(RoomTest, RoomsMadeAtRunTimeAreNamedByTheirIndex)
{
    std::vector<std::optional<SGDRoom>> rooms;
    for (int i = 0; i < 12; ++i)
    {
        SGDRoom r;
        r.name = "rm_" + std::to_string(i);
        rooms.push_back(r);
    }
    auto image = Build(rooms);
    ASSERT_TRUE(image->Load());
    EXPECT_EQ(Room_Add(), 12);
    EXPECT_STREQ(Room_GetName(12), "__newroom12");
    // The name is put together on request from the index; the room itself stores none. A duplicate
    // is named the same way and does not take over the name rm_0.
    EXPECT_EQ(Room_Data(12)->m_pName, nullptr);
    EXPECT_EQ(Room_Data(12)->m_speed, 30);
    EXPECT_EQ(Room_Duplicate(0), 13);
    EXPECT_STREQ(Room_GetName(13), "__newroom13");
    EXPECT_EQ(Room_Duplicate(99), -1);
    EXPECT_EQ(Room_Duplicate(-1), -1);
    EXPECT_FALSE(Room_Assign(0, 99));
    EXPECT_EQ(Room_OrderCount(), 0); // run-time rooms are not in the order
}

// The room has eight background and eight view slots: records past the eighth are not read. Each room's persistent
// and show-colour words are its own.
TEST_F(RoomTest, EightSlotsOfEachAndEveryRoomsOwnFlags)
{
    SGDRoom many;
    many.name = "rm_many";
    for (int i = 0; i < 10; ++i)
    {
        // Ten records of each kind are written, numbered from 20 and from 40, so the slots must
        // end at 27 and 47.
        SGDRoomBackground b;
        b.index = 20 + i;
        many.backgrounds.push_back(b);
        SGDRoomView v;
        v.object = 40 + i;
        many.views.push_back(v);
    }
    many.persistent = false;
    many.showColour = true;
    SGDRoom kept;
    kept.name = "rm_kept";
    kept.persistent = true;
    kept.showColour = false;
    // The two kinds of room alternate, so a flag carried over from the room before would be wrong
    // in the next one.
    auto image = Build({many, kept, many, kept});
    ASSERT_TRUE(image->Load());
    for (int r = 0; r < 4; ++r)
    {
        SCOPED_TRACE(r);
        const CRoom* room = Room_Data(r);
        EXPECT_EQ(room->m_persistent, r % 2 == 1);
        EXPECT_EQ(room->m_showColour, r % 2 == 0);
        // Odd rooms were written without background or view records, so there are no slot values
        // to compare.
        if (r % 2 == 1) continue;
        for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
            EXPECT_EQ(room->m_pBackgrounds[i]->index, 20 + i);
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
            EXPECT_EQ(room->m_pViews[i]->object, 40 + i);
    }
}

// A load of fewer rooms over an earlier one gives up the rooms past its count, with their names.
TEST_F(RoomTest, ALoadOfFewerRoomsGivesUpTheRest)
{
    SGDRoom a, b, c, d;
    a.name = "rm_a";
    b.name = "rm_b";
    c.name = "rm_c";
    d.name = "rm_d";
    // Both images are built up front, so the block count taken later is not disturbed by building.
    auto first = Build({a, b, c});
    auto second = Build({d});
    ASSERT_TRUE(first->Load());
    ASSERT_EQ(Room_Count(), 3);
    // Loads straight over the three rooms, without freeing them first; the load itself has to
    // shrink the table to one.
    ASSERT_TRUE(second->Load());
    EXPECT_EQ(Room_Count(), 1);
    EXPECT_STREQ(Room_GetName(0), "rm_d");
    EXPECT_EQ(Room_Find("rm_b"), -1);
    EXPECT_EQ(Room_Find("rm_c"), -1);
    EXPECT_EQ(Room_Data(1), nullptr);
    EXPECT_STREQ(Room_GetName(2), "<undefined>");
    // Loading both again holds no more blocks: the rooms given up took their records and names with them.
    const int blocks = MemoryManager::HeapBlockCount();
    // Repeats the same pair of loads, ending again with rm_d alone. If the second load kept the
    // records or names of rm_b and rm_c, the count would have grown.
    ASSERT_TRUE(first->Load());
    ASSERT_TRUE(second->Load());
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}
