// Legacy tiles of a room and the room record of saved games.
#include "Room/RoomFixture.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/IBuffer.h"

#include <iterator>

namespace
{
// Makes a visible, unscaled tile. The scales must be set because the zeroed record would otherwise
// have a scale of 0 and cover no area; the id stays 0 until AddTileRecord gives one.
SRoomTile Tile(float x, float y, int width, int height, float depth)
{
    SRoomTile t{};
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    t.depth = depth;
    t.xscale = t.yscale = 1.0f;
    t.visible = true;
    return t;
}

// Lists the ids in array order, so one comparison checks both which tiles are left and how they
// are sorted.
std::vector<int> TileIds(const CRoom& room)
{
    std::vector<int> ids;
    for (int i = 0; i < room.m_tileCount; ++i)
        ids.push_back(room.m_pTiles[i].id);
    return ids;
}
} // namespace

TEST_F(RoomTest, LegacyTileOperations)
{
    CRoom room;
    // AddTileRecord returns the index of the new tile, not its id. The -1 makes the next check
    // fail if a new room already had a tile array.
    const int a = room.m_pTiles == nullptr ? room.AddTileRecord(Tile(0, 0, 10, 10, 100)) : -1;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(room.m_tileCapacity, 10);
    EXPECT_EQ(room.m_pTiles[0].id, 10000001);
    room.AddTileRecord(Tile(0, 0, 10, 10, 50));
    room.AddTileRecord(Tile(4, 4, 10, 10, 100));
    // Stable descending sort: [100, 50, 100] becomes [100, 100, 50] with the 100s in their order.
    room.SortTiles();
    EXPECT_EQ(TileIds(room), (std::vector<int>{10000001, 10000003, 10000002}));

    // The nearer centre wins; the right and bottom edges are outside.
    EXPECT_EQ(room.FindTileAt(100, 8, 8), 1);
    // Both tiles of depth 100 cover (8, 8), and the second wins there because its centre (9, 9) is
    // nearer than (5, 5). Only the first one reaches (2, 2).
    EXPECT_EQ(room.FindTileAt(100, 2, 2), 0);
    // The second tile spans x from 4 up to 14, so 14 is already outside, and the first tile ends
    // at 10.
    EXPECT_EQ(room.FindTileAt(100, 14, 5), -1);
    EXPECT_EQ(room.FindTileAt(50, 10, 5), -1);
    // FindTile takes an id and returns the present index, which the sort has moved from 1 to 2.
    EXPECT_EQ(room.FindTile(10000002), 2);
    EXPECT_EQ(room.FindTile(1), -1);

    room.SetTileLayerVisible(100, false);
    EXPECT_FALSE(room.m_pTiles[0].visible);
    EXPECT_TRUE(room.m_pTiles[2].visible);
    room.ShiftTileLayer(50, 3, -2);
    EXPECT_EQ(room.m_pTiles[2].x, 3.0f);
    room.SetTileLayerDepth(50, 60);
    EXPECT_EQ(room.m_pTiles[2].depth, 60.0f);
    // The first tile ends at 10 and the second covers 4 to 14, so only id 10000003 goes.
    room.DeleteTilesAt(100, 12, 12);
    EXPECT_EQ(TileIds(room), (std::vector<int>{10000001, 10000002}));
    room.DeleteTileLayer(100);
    EXPECT_EQ(TileIds(room), (std::vector<int>{10000002}));
    // DeleteTile takes an index. One tile is left, so 5 is out of range and changes nothing;
    // deleting index 0 then removes the last tile and releases the array.
    room.DeleteTile(5);
    room.DeleteTile(0);
    EXPECT_EQ(room.m_pTiles, nullptr);
    EXPECT_EQ(room.m_tileCapacity, 0);
    room.AddTileRecord(Tile(0, 0, 1, 1, 0));
    EXPECT_EQ(room.m_tileCapacity, 10);
    // Ids keep rising across rooms.
    CRoom other;
    EXPECT_EQ(other.m_pTiles == nullptr ? other.AddTileRecord(Tile(0, 0, 1, 1, 0)) : -1, 0);
    // Three tiles, one more after the array was emptied and this one make five; the ids of deleted
    // tiles are not used again.
    EXPECT_EQ(other.m_pTiles[0].id, 10000005);
    // A negative scale still covers the mirrored area.
    SRoomTile mirrored = Tile(20, 0, 10, 10, 7);
    // The width of 10 at scale -1 runs from x 20 back to 10, so x 15 is inside.
    mirrored.xscale = -1.0f;
    other.AddTileRecord(mirrored);
    EXPECT_EQ(other.FindTileAt(7, 15, 5), 1);
}

// Layer operations on a tile array filled to its last slot (ten added tiles here; a room entered from its resource
// holds exactly its tiles) stay inside it.
TEST_F(RoomTest, TileLayerOperationsOnAFullArray)
{
    CRoom room;
    for (int i = 0; i < 10; ++i)
        room.AddTileRecord(Tile(static_cast<float>(20 * i), 0, 10, 10, i < 5 ? 100.0f : 50.0f));
    // The test only has a point when no spare slot follows the last tile, so it stops here if the
    // first allocation is no longer ten.
    ASSERT_EQ(room.m_tileCount, room.m_tileCapacity);
    room.SetTileLayerVisible(50, false);
    room.ShiftTileLayer(50, 1, 2);
    room.SetTileLayerDepth(50, 60);
    // The last tile starts at 180, is shifted to 181 and ends at 191, so 185 finds it at index 9
    // under its new depth.
    EXPECT_EQ(room.FindTileAt(60, 185, 5), 9);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomTile& t = room.m_pTiles[i];
        EXPECT_EQ(t.depth, i < 5 ? 100.0f : 60.0f);
        EXPECT_EQ(t.visible, i < 5);
        EXPECT_EQ(t.x, static_cast<float>(20 * i + (i < 5 ? 0 : 1)));
    }
    // The five tiles to delete fill the tail of the array, so the removal runs right up to its
    // last slot.
    room.DeleteTileLayer(60);
    EXPECT_EQ(room.m_tileCount, 5);
}

TEST_F(RoomTest, RoomRecordRoundTrip)
{
    g_bNewFormatData = true;
    CRoom room;
    room.m_pCaption = String_Dup("Saved room");
    room.m_width = 800;
    room.m_speed = 45;
    room.m_persistent = true;
    room.m_colour = 0x123456;
    room.m_showColour = false;
    room.m_pBackgrounds[3]->index = 4;
    room.m_pBackgrounds[3]->hspeed = 1.5f;
    room.m_enableViews = true;
    room.m_pViews[2]->visible = true;
    room.m_pViews[2]->xview = 10.75f;
    room.m_pViews[2]->angle = 12.5f;
    room.m_pViews[2]->object = 9;
    SRoomTile tile = Tile(1, 2, 3, 4, 5);
    room.AddTileRecord(tile);
    // An id far from the counter's range shows that reading keeps the saved id.
    room.m_pTiles[0].id = 57;
    CLayer* layer = Layer_Create(&room, 10, "Main");
    auto* sprite = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
    sprite->m_imageIndex = 4.0f;
    Layer_AddElement(&room, layer, sprite, false);
    g_CurrentRoom = &room;
    CInstance* onLayer = room.AddInstanceOnLayer(layer, 2, 5.0f, 6.0f);
    CInstance* sleeping = room.AddInstanceAtDepth(30, 3, 0.0f, 0.0f);
    sleeping->SetDeactivated(true);
    room.UpdateActiveLists();
    // The ids are copied now because the instances are deleted before the checks use them.
    const int onLayerId = onLayer->m_id;
    const int sleepingId = sleeping->m_id;

    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    room.Serialise(&buffer);
    const int written = buffer.m_Position;
    g_CurrentRoom = nullptr;
    // The originals must be gone before the record is read, or Instance_Find could find them and
    // the check that a room which is not current registers nothing would fail.
    room.DeleteActiveInstances();
    room.DeleteDeactivatedInstances();

    for (bool current : {false, true})
    {
        SCOPED_TRACE(current);
        // The same record is read twice, first into a room that is not the current one and then
        // into the current one.
        buffer.Seek(0, 0);
        const int tileCounter = g_LastTileId;
        CRoom back;
        if (current) g_CurrentRoom = &back;
        back.Deserialise(&buffer, current);
        EXPECT_EQ(buffer.m_Position, written);
        EXPECT_STREQ(back.m_pCaption, "Saved room");
        EXPECT_EQ(back.m_width, 800);
        EXPECT_EQ(back.m_speed, 45);
        EXPECT_TRUE(back.m_persistent);
        EXPECT_EQ(back.m_colour, 0x123456);
        EXPECT_FALSE(back.m_showColour);
        EXPECT_EQ(back.m_pBackgrounds[3]->index, 4);
        EXPECT_EQ(back.m_pBackgrounds[3]->hspeed, 1.5f);
        EXPECT_TRUE(back.m_enableViews);
        EXPECT_EQ(back.m_pViews[2]->xview, 10.0f); // views are stored as whole numbers
        EXPECT_EQ(back.m_pViews[2]->angle, 12.5f);
        EXPECT_EQ(back.m_pViews[2]->object, 9);
        ASSERT_EQ(back.m_tileCount, 1);
        EXPECT_EQ(back.m_pTiles[0].id, 57);
        EXPECT_EQ(back.m_pTiles[0].depth, 5.0f);
        // Restoring a tile with its saved id must not use up a new one.
        EXPECT_EQ(g_LastTileId, tileCounter);
        EXPECT_EQ(back.FindTile(57), 0);
        CLayer* restored = Layer_FindById(&back, layer->m_id);
        ASSERT_NE(restored, nullptr);
        EXPECT_STREQ(restored->m_pName, "Main");
        // The sprite is the last element in both passes, also when the instance has an element on
        // this layer.
        CLayerElementBase* restoredSprite = restored->m_pLastElement;
        ASSERT_EQ(restoredSprite->m_type, eLayerElementType_Sprite);
        // The sprite was saved with image index 4 but comes back at 0.
        EXPECT_EQ(static_cast<CLayerSpriteElement*>(restoredSprite)->m_imageIndex, 0.0f);
        // The current room has the sprite and the instance on the layer, the other room the sprite
        // alone.
        EXPECT_EQ(restored->m_elementCount, current ? 2 : 1);
        EXPECT_EQ(ActiveIds(&back), (std::vector<int>{onLayerId}));
        ASSERT_EQ(back.m_Deactivated.m_count, 1);
        EXPECT_EQ(back.m_Deactivated.m_pFirst->m_id, sleepingId);
        // Only the current room enters its instances in the id table and on layers.
        EXPECT_EQ(Instance_Find(onLayerId) != nullptr, current);
        EXPECT_EQ(back.m_Active.m_pFirst->m_onLayer, current);
        EXPECT_EQ(Layer_GetInstanceLayerId(&back, onLayerId), current ? layer->m_id : -1);
        // The restored room is destroyed at the end of this pass, so the global must not keep
        // pointing to it.
        g_CurrentRoom = nullptr;
    }
}

// A tile covers its left and top edges and stops short of its right and bottom ones, at any scale.
TEST_F(RoomTest, TilesCoverTheirLeftAndTopEdgesOnly)
{
    // The tile spans x 10 to 18 and y 20 to 26. The points are its corner, one just inside, one on
    // the right edge, one on the bottom edge, one left of it and one above it.
    const struct
    {
        float px, py;
    } points[] = {{10, 20}, {17.5f, 25.5f}, {18, 22}, {12, 26}, {9.5f, 22}, {12, 19.5f}};
    const bool expected[] = {true, true, false, false, false, false};
    for (const float xscale : {1.0f, 2.0f})
    {
        CRoom room;
        SRoomTile t = Tile(10, 20, 8, 6, 3);
        t.xscale = xscale;
        room.AddTileRecord(t);
        for (size_t k = 0; k < std::size(points); ++k)
        {
            // A doubled width moves only the right edge.
            const bool inside = xscale == 2.0f && points[k].px == 18 ? true : expected[k];
            SCOPED_TRACE(testing::Message() << points[k].px << "," << points[k].py << " scale " << xscale);
            EXPECT_EQ(room.FindTileAt(3, points[k].px, points[k].py), inside ? 0 : -1);
        }
        // At scale 1 the point lies on the right edge and nothing is deleted; at scale 2 the tile
        // reaches x 26 and goes. Deleting thus follows the same edges as finding.
        room.DeleteTilesAt(3, 18, 22);
        EXPECT_EQ(room.m_tileCount, xscale == 2.0f ? 0 : 1);
    }
}
