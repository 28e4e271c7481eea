// Layers of new-format rooms: the layer data reader, depth order, the three maps, pools, copies and saved layers.
#include "Room/RoomFixture.h"

#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// A null name leaves the layer's name as SGDLayer sets it up. Fields not passed here keep their
// defaults as well, so a test sets only what its layer type needs.
SGDLayer MakeLayer(int id, int type, int depth, const char* name)
{
    SGDLayer l;
    if (name != nullptr) l.name = name;
    l.id = id;
    l.type = type;
    l.depth = depth;
    return l;
}

// A new-format room with a layer of every type, two of them at the same depth.
SGDRoom LayeredRoom()
{
    SGDRoom r;
    r.name = "rm_layers";
    // The rooms these tests build for loading all carry level 2, together with g_bNewFormatData
    // set in SetUp.
    r.formatLevel = 2;
    SGDLayer background = MakeLayer(10, 1, 500, "Background");
    background.sprite = 3;
    background.htiled = true;
    background.stretch = true;
    // The top byte is the alpha and the low 24 bits the blend: 0x80102030 is read as blend
    // 0x102030 and alpha 128/255.
    background.colour = 0x80102030u;
    background.imageSpeed = 2.0f;
    background.speedType = 1;
    SGDLayer instances = MakeLayer(7, 2, 0, "Instances");
    // The ids stand without matching records in r.instances: the reader makes an element for each
    // listed id, whether or not the room has such an instance.
    instances.instanceIds = {100001, 100002};
    SGDLayer assets = MakeLayer(3, 3, 0, "Assets");
    SGDRoomTile tile;
    tile.x = 4;
    tile.y = 5;
    tile.background = 2;
    tile.width = 16;
    tile.height = 8;
    tile.colour = 0xFF00FF00u;
    assets.tiles = std::vector<SGDRoomTile>{tile};
    SGDLayerSprite first, last;
    // Only this sprite gets a name; the second stays unnamed, so that both a name from the data
    // and a missing one are covered.
    first.name = "spr_first";
    first.sprite = 1;
    last.sprite = 2;
    last.x = 30;
    last.angle = 90.0f;
    assets.sprites = std::vector<SGDLayerSprite>{first, last};
    SGDLayer tilemap = MakeLayer(4, 4, -100, "Tiles");
    tilemap.tileSet = 6;
    tilemap.width = 3;
    tilemap.height = 2;
    // One value for each of the 3 x 2 cells, each different, so that a shifted read shows up.
    tilemap.cells = {1, 2, 3, 4, 5, 6};
    SGDLayer odd = MakeLayer(2, 9, 900, nullptr);
    // In file order the depths are 500, 0, 0, -100, 900. Sorted by depth that gives the ids 4, 7,
    // 3, 10, 2, which is neither file order nor id order.
    r.layers = {background, instances, assets, tilemap, odd};
    return r;
}

// Lists element types from head to tail. Elements read from the data are put at the head, so this
// is the reverse of the order in which they were read.
std::vector<int> Kinds(const CLayer* layer)
{
    std::vector<int> kinds;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        kinds.push_back(e->m_type);
    return kinds;
}

// The tests compare exact layer ids, and those come from global counters that outlive a test. Both
// counters start at 0 here, so the ids do not depend on which tests ran before.
class RoomLayersTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        g_bNewFormatData = true;
        MaxLoadedLayerId = 0;
        LastLayerId = 0;
    }
};
} // namespace

TEST_F(RoomLayersTest, EveryLayerTypeIsReadInDepthOrder)
{
    // The loaded room points into the image for its names and tile cells, so image has to stay in
    // scope for as long as the room is used.
    auto image = Build({LayeredRoom()});
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    // Depth order; the two layers of depth 0 keep file order.
    EXPECT_EQ(LayerIds(room), (std::vector<int>{4, 7, 3, 10, 2}));
    EXPECT_EQ(Layer_Count(room), 5);
    // The highest id, not the id of the layer read last (2) nor the number of layers (5). New ids
    // continue from it.
    EXPECT_EQ(MaxLoadedLayerId, 10);

    CLayer* background = Layer_FindById(room, 10);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(GameData_Contains(background->m_pName));
    ASSERT_EQ(background->m_elementCount, 1);
    auto* b = static_cast<CLayerBackgroundElement*>(background->m_pFirstElement);
    // A comparison of pointers: the element shares the layer's name and holds no copy of it.
    EXPECT_EQ(b->m_pName, background->m_pName);
    EXPECT_EQ(b->m_pBackground->sprite, 3);
    EXPECT_TRUE(b->m_pBackground->htiled && b->m_pBackground->stretch);
    EXPECT_FALSE(b->m_pBackground->vtiled);
    EXPECT_EQ(b->m_pBackground->blend, 0x102030);
    EXPECT_NEAR(b->m_pBackground->alpha, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(b->m_pBackground->speedType, 1);

    CLayer* instances = Layer_FindById(room, 7);
    ASSERT_EQ(instances->m_elementCount, 2);
    // The last element read ends at the head.
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(instances->m_pFirstElement)->m_instanceId, 100002);
    EXPECT_EQ(Layer_GetInstanceLayerId(room, 100001), 7);
    // An instance id that no layer lists gives -1, not an error.
    EXPECT_EQ(Layer_GetInstanceLayerId(room, 5), -1);

    CLayer* assets = Layer_FindById(room, 3);
    // Tiles are read before sprites and each element goes to the head: the tile, then first in
    // front of it, then last in front of both. The list reads last, first, tile.
    EXPECT_EQ(Kinds(assets),
              (std::vector<int>{eLayerElementType_Sprite, eLayerElementType_Sprite, eLayerElementType_Tile}));
    auto* lastSprite = static_cast<CLayerSpriteElement*>(assets->m_pFirstElement);
    EXPECT_EQ(lastSprite->m_sprite, 2);
    // A name missing from the data becomes a null pointer, not an empty string, so code that
    // prints or compares element names has to allow for null.
    EXPECT_EQ(lastSprite->m_pName, nullptr);
    EXPECT_EQ(lastSprite->m_x, 30.0f);
    EXPECT_EQ(lastSprite->m_angle, 90.0f);
    EXPECT_STREQ(assets->m_pFirstElement->m_pNext->m_pName, "spr_first");
    auto* tile = static_cast<CLayerTileElement*>(assets->m_pLastElement);
    EXPECT_TRUE(tile->m_visible);
    EXPECT_EQ(tile->m_index, 2);
    EXPECT_EQ(tile->m_width, 16);
    // 0xFF00FF00 splits like the background colour: blend 0x00FF00 and alpha 255/255 = 1.
    EXPECT_EQ(tile->m_blend, 0x00FF00u);
    EXPECT_EQ(tile->m_alpha, 1.0f);

    CLayer* tiles = Layer_FindById(room, 4);
    auto* map = static_cast<CLayerTilemapElement*>(tiles->m_pFirstElement);
    EXPECT_EQ(map->m_tileSet, 6);
    EXPECT_EQ(map->m_width, 3);
    EXPECT_EQ(map->m_height, 2);
    EXPECT_EQ(map->m_pCells[5], 6u);
    EXPECT_TRUE(GameData_Contains(map->m_pCells)); // shared with the image, never freed
    EXPECT_EQ(map->m_mask, TILEMAP_DEFAULT_MASK);

    EXPECT_EQ(Layer_FindById(room, 2)->m_elementCount, 0); // unknown type: an empty layer
    // The name lookup ignores case; a null name matches no layer, not even the one whose data has
    // no name.
    EXPECT_EQ(Layer_FindByName(room, "tILES"), tiles);
    EXPECT_EQ(Layer_FindByName(room, nullptr), nullptr);
    // The index counts from 0 in depth order, so 1 is the layer after id 4. An index equal to the
    // count, or a negative one, gives null.
    EXPECT_EQ(Layer_GetNth(room, 1), instances);
    EXPECT_EQ(Layer_GetNth(room, 5), nullptr);
    EXPECT_EQ(Layer_GetNth(room, -1), nullptr);

    CLayer* found;
    // The out parameter receives the layer holding the element, and the room remembers the element
    // found. After the miss below only the returned null is checked, not what found holds.
    EXPECT_EQ(Layer_FindElement(room, map->m_id, &found), map);
    EXPECT_EQ(found, tiles);
    EXPECT_EQ(room->m_pLastElementLookedUp, map);
    EXPECT_EQ(Layer_FindElement(room, 99999, &found), nullptr);
}

TEST_F(RoomLayersTest, AssetsLayerWithOnlySprites)
{
    SGDRoom r;
    r.name = "rm";
    r.formatLevel = 2;
    SGDLayer assets = MakeLayer(1, 3, 0, "Assets");
    SGDLayerSprite a, b;
    a.sprite = 1;
    b.sprite = 2;
    // The tile list is left unset, unlike in LayeredRoom. The reader has to get past the missing
    // list and still find both sprites.
    assets.sprites = std::vector<SGDLayerSprite>{a, b};
    r.layers = {assets};
    auto image = Build({r});
    ASSERT_TRUE(image->Load());
    CLayer* layer = Layer_FindById(Room_Data(0), 1);
    EXPECT_EQ(Kinds(layer), (std::vector<int>{eLayerElementType_Sprite, eLayerElementType_Sprite}));
    EXPECT_EQ(static_cast<CLayerSpriteElement*>(layer->m_pFirstElement)->m_sprite, 2);
}

TEST_F(RoomLayersTest, CreatedLayersFollowTheLoadedIdsAndDepthTies)
{
    auto image = Build({LayeredRoom()});
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    CLayer* made = Layer_Create(room, 0, "Made");
    // One above the highest loaded id, 10, so a created layer cannot clash with one from the data.
    EXPECT_EQ(made->m_id, 11);
    EXPECT_EQ(LastLayerId, 11);
    EXPECT_FALSE(made->m_autoCreated);
    // After both layers of depth 0 that came from the data.
    EXPECT_EQ(LayerIds(room), (std::vector<int>{4, 7, 3, 11, 10, 2}));
    CLayer* automatic = Layer_CreateAuto(room, -100);
    EXPECT_EQ(automatic->m_id, 12);
    EXPECT_TRUE(automatic->m_autoCreated);
    // The new layer goes behind layer 4, which has the same depth: among equal depths, creation
    // adds at the end.
    EXPECT_EQ(LayerIds(room), (std::vector<int>{4, 12, 7, 3, 11, 10, 2}));

    // Moving to a smaller equal depth goes in front of the equal layer, to a greater one behind it.
    Layer_SetDepth(room, made, -100);
    EXPECT_EQ(LayerIds(room), (std::vector<int>{11, 4, 12, 7, 3, 10, 2}));
    Layer_SetDepth(room, made, 500);
    EXPECT_EQ(LayerIds(room), (std::vector<int>{4, 12, 7, 3, 10, 11, 2}));
    Layer_SetDepth(room, made, 1000);
    // 1000 is greater than the last depth, 900, so the layer becomes the tail.
    EXPECT_EQ(LayerIds(room), (std::vector<int>{4, 12, 7, 3, 10, 2, 11}));
    // Five loaded layers and two created ones; changing a depth relinks a layer and does not alter
    // the count.
    EXPECT_EQ(Layer_Count(room), 7);

    Layer_Destroy(room, 11);
    // Destroying an id that is already gone does nothing: the count below drops by one, not two.
    Layer_Destroy(room, 11);
    EXPECT_EQ(Layer_FindById(room, 11), nullptr);
    EXPECT_EQ(Layer_Count(room), 6);
}

TEST_F(RoomLayersTest, ElementIdsAreNeverReused)
{
    auto image = Build({LayeredRoom()});
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    CLayer* layer = Layer_FindById(room, 2);
    // Layer 2 has a type the reader does not know and so starts empty, but it takes elements like
    // any other layer.
    const int first = Layer_AddElement(room, layer, LayerPool_TakeElement(eLayerElementType_Sprite), true);
    Layer_RemoveElement(room, first, false, false);
    EXPECT_EQ(Layer_FindElement(room, first, nullptr), nullptr);
    const int second = Layer_AddElement(room, layer, LayerPool_TakeElement(eLayerElementType_Sprite), true);
    // The id belongs to the act of adding, not to the element's memory: even when the pool hands
    // out the same object again, its id is a new one. A script that kept the old id therefore
    // cannot reach the new element.
    EXPECT_GT(second, first);
    EXPECT_EQ(Layer_AddElement(room, nullptr, nullptr, true), -1);
    // With autoOnly, a missing auto layer of the depth is made; without, nothing is added.
    CLayerElementBase* particles = Layer_NewParticleElement();
    // The refused call leaves the element with the caller, which is why the same particles pointer
    // can be passed again in the next call.
    EXPECT_EQ(Layer_AddElementAtDepth(room, 321, particles, true, false), -1);
    const int id = Layer_AddElementAtDepth(room, 321, particles, true, true);
    CLayer* holder;
    ASSERT_EQ(Layer_FindElement(room, id, &holder), particles);
    EXPECT_TRUE(holder->m_autoCreated);
    EXPECT_EQ(holder->m_depth, 321);
    // Removing the last element of an auto-created layer with destroyEmptyAuto destroys the layer.
    const int holderId = holder->m_id;
    // This call destroys the layer, so holder must not be read after it; the check below uses the
    // id saved beforehand.
    Layer_RemoveElement(room, id, true, false);
    EXPECT_EQ(Layer_FindById(room, holderId), nullptr);
}

TEST_F(RoomLayersTest, PoolsGrowInDoublingBlocks)
{
    LayerPools_Init();
    std::vector<CLayer*> taken;
    // Emptying the free list first makes the next take the one that has to grow the pool. The
    // layers are kept so that they can all be returned at the end.
    while (LayerPool_FreeCount(0) > 0)
        taken.push_back(LayerPool_TakeLayer());
    const int block = LayerPool_BlockCount(0);
    taken.push_back(LayerPool_TakeLayer());
    // Growth adds as many layers as the count read before it, and one is handed out at once. With
    // a count of 32, 31 would stay free and the count would then read 64.
    EXPECT_EQ(LayerPool_FreeCount(0), block - 1);
    EXPECT_EQ(LayerPool_BlockCount(0), 2 * block);
    // Last in, first out.
    CLayer* last = taken.back();
    LayerPool_ReturnLayer(last);
    // Taking the layer again also keeps the list of taken layers true: the loop below returns each
    // of them exactly once.
    EXPECT_EQ(LayerPool_TakeLayer(), last);
    for (CLayer* layer : taken)
        LayerPool_ReturnLayer(layer);
}

TEST_F(RoomLayersTest, TileBatchOf33TilesUsesTwoBlocks)
{
    auto* batch = static_cast<CLayerTileBatchElement*>(LayerPool_TakeElement(eLayerElementType_TileBatch));
    // A block holds 32 tiles, so 33 is the smallest number that needs a second one.
    batch->m_pTiles = RoomEntryList_CreateWithRecords(33, sizeof(SRoomTileRecord));
    for (int i = 0; i < 33; ++i)
    {
        SRoomTileRecord r{};
        r.x = i;
        r.depth = 7;
        r.colour = 0x7F123456u;
        RoomEntry_Write(batch->m_pTiles->Records()[i], r);
    }
    Layer_BuildTileBatch(batch);
    ASSERT_EQ(batch->m_blockCount, 2);
    EXPECT_EQ(batch->m_pFirstBlock->count, 32);
    EXPECT_EQ(batch->m_pLastBlock->count, 1);
    // Tile 32, counted from 0, is the first to overflow and lands in slot 0 of the second block.
    // Its x equals its index, which shows that no tile was skipped or repeated.
    EXPECT_EQ(batch->m_pLastBlock->slots[0].x, 32.0f);
    EXPECT_EQ(batch->m_pFirstBlock->slots[0].blend, 0x123456);
    // 0x7F123456 gives blend 0x123456 and alpha 0x7F = 127, over 255.
    EXPECT_NEAR(batch->m_pFirstBlock->slots[0].alpha, 127.0f / 255.0f, 1e-6);
    EXPECT_TRUE(batch->m_setUp);
    CRoom room;
    CLayer* layer = Layer_Create(&room, 0, nullptr);
    // The batch was taken straight from the pool. Putting it on a layer hands it to the room, so
    // that Layer_FreeAll disposes of it.
    Layer_AddElement(&room, layer, batch, false);
    Layer_FreeAll(&room);
}

TEST_F(RoomLayersTest, TileBatchWithoutTilesHasNoBlocks)
{
    CRoom room;
    CLayer* layer = Layer_Create(&room, 0, nullptr);
    for (bool emptyList : {false, true})
    {
        SCOPED_TRACE(emptyList ? "an empty list" : "no list");
        auto* batch = static_cast<CLayerTileBatchElement*>(LayerPool_TakeElement(eLayerElementType_TileBatch));
        batch->m_pTiles = emptyList ? RoomEntryList_CreateWithRecords(0, sizeof(SRoomTileRecord)) : nullptr;
        Layer_BuildTileBatch(batch);
        EXPECT_EQ(batch->m_blockCount, 0);
        EXPECT_EQ(batch->m_pFirstBlock, nullptr);
        EXPECT_EQ(batch->m_pLastBlock, nullptr);
        // The batch counts as set up even with nothing to build, so m_setUp says that the build
        // has run, not that blocks exist. Code walking the blocks has to accept a null first
        // block.
        EXPECT_TRUE(batch->m_setUp);
        Layer_AddElement(&room, layer, batch, false);
    }
    Layer_FreeAll(&room);
}

TEST_F(RoomLayersTest, CopiesReverseElementsAndOwnTheirCells)
{
    auto image = Build({LayeredRoom()});
    ASSERT_TRUE(image->Load());
    CRoom* source = Room_Data(0);
    CLayer* automatic = Layer_CreateAuto(source, 50);
    // The element keeps the auto-created layer from being empty, so that there is something to
    // remove from its copy at the end of the test.
    Layer_AddElement(source, automatic, LayerPool_TakeElement(eLayerElementType_Sprite), true);

    CRoom copy;
    // Layer ids, depth order and element ids carry over. Elements within a layer come out
    // reversed, so for layer 3 the order last, first, tile becomes tile, first, last.
    Layer_CopyRoomLayers(&copy, source);
    EXPECT_EQ(LayerIds(&copy), LayerIds(source));
    CLayer* assets = Layer_FindById(source, 3);
    std::vector<int> reversed = ElementIds(assets);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(ElementIds(Layer_FindById(&copy, 3)), reversed);
    // The copy is an ordinary layer: the mark that lets an emptied layer be destroyed is not
    // carried over.
    EXPECT_FALSE(Layer_FindById(&copy, automatic->m_id)->m_autoCreated);
    EXPECT_EQ(Layer_GetInstanceLayerId(&copy, 100001), 7);
    auto* map = static_cast<CLayerTilemapElement*>(Layer_FindById(&copy, 4)->m_pFirstElement);
    // The source's cells lie in the image and are shared; the copy has cells of its own, so
    // changing them leaves the loaded room as it was.
    EXPECT_FALSE(GameData_Contains(map->m_pCells));
    EXPECT_EQ(map->m_pCells[4], 5u);
    EXPECT_EQ(Layer_FindById(&copy, 4)->m_pName, Layer_FindById(source, 4)->m_pName); // image names are shared

    CRoom again;
    Layer_CopyRoomLayers(&again, &copy);
    // A second copy reverses the elements again, which brings back the source's order.
    EXPECT_EQ(ElementIds(Layer_FindById(&again, 3)), ElementIds(assets));
    // An emptied copy of an auto-created layer stays.
    CLayer* copied = Layer_FindById(&again, automatic->m_id);
    Layer_RemoveElement(&again, copied->m_pFirstElement->m_id, true, false);
    EXPECT_NE(Layer_FindById(&again, automatic->m_id), nullptr);
}

TEST_F(RoomLayersTest, SavedLayersRestoreWithFreshElementIds)
{
    CRoom room;
    CLayer* layer = Layer_Create(&room, 40, "Saved");
    layer->m_x = 1.5f;
    layer->m_hspeed = -2.0f;
    layer->m_visible = false;
    layer->m_beginScript = 3;
    auto* background = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
    background->m_pBackground = new SLayerBackground();
    background->m_pBackground->sprite = 9;
    background->m_pBackground->imageSpeed = 0.5f;
    Layer_AddElement(&room, layer, background, false);
    auto* sprite = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
    sprite->m_sprite = 4;
    sprite->m_imageIndex = 3.0f;
    sprite->m_angle = 30.0f;
    Layer_AddElement(&room, layer, sprite, false);
    auto* map = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
    map->m_width = 2;
    map->m_height = 1;
    // 2 x 1 cells of 4 bytes each. These cells are not part of an image, so the element needs an
    // allocation of its own.
    map->m_pCells = static_cast<uint32_t*>(TK_ALLOC(8));
    map->m_pCells[0] = 11;
    // The top bit is set to show that a cell comes back as a full unsigned 32-bit value.
    map->m_pCells[1] = 0x80000012u;
    map->m_mask = 0xFF;
    Layer_AddElement(&room, layer, map, false);
    // Two tiles that differ only in index, so that the test can check that each gets its own id on
    // restoring.
    for (int i = 0; i < 2; ++i)
    {
        auto* tile = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
        tile->m_visible = true;
        tile->m_index = 5 + i;
        tile->m_left = 8;
        Layer_AddElement(&room, layer, tile, false);
    }
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    Room_SerialiseLayer(layer, &buffer);
    // The end of the record is noted before rewinding. The restore has to stop exactly there;
    // otherwise whatever follows in a saved game would be read from the wrong place.
    const int written = buffer.m_Position;
    buffer.Seek(0, 0);

    // The script instance is global. It is removed here so that the later check proves that
    // restoring a layer with a script, 3 in this case, makes it.
    Layer_DestroyScriptInstance();
    CRoom restored;
    // Restored elements take new ids from this counter, while the layer keeps its saved id. Each
    // element below has to have an id of at least this value.
    const int before = NextLayerElementId;
    CLayer* back = Layer_RestoreSaved(&restored, &buffer, true);
    EXPECT_EQ(buffer.m_Position, written);
    EXPECT_EQ(back->m_id, layer->m_id);
    EXPECT_STREQ(back->m_pName, "Saved");
    EXPECT_EQ(back->m_depth, 40);
    EXPECT_EQ(back->m_x, 1.5f);
    EXPECT_EQ(back->m_hspeed, -2.0f);
    EXPECT_FALSE(back->m_visible);
    EXPECT_EQ(back->m_beginScript, 3);
    EXPECT_NE(LayerScriptInstance, nullptr);
    EXPECT_EQ(Layer_FindById(&restored, layer->m_id), back);
    // One background, one sprite, one tilemap and two tiles.
    EXPECT_EQ(back->m_elementCount, 5);
    std::vector<int> tileIds;
    for (CLayerElementBase* e = back->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        EXPECT_GE(e->m_id, before);
        // Being linked into the layer is not enough: the element also has to be found through the
        // room's lookup by id.
        EXPECT_EQ(Layer_FindElement(&restored, e->m_id, nullptr), e);
        if (e->m_type == eLayerElementType_Tile)
        {
            tileIds.push_back(e->m_id);
            EXPECT_FALSE(e->m_setUp);
            EXPECT_EQ(static_cast<CLayerTileElement*>(e)->m_left, 8);
        }
        if (e->m_type == eLayerElementType_Sprite)
        {
            const auto* s = static_cast<CLayerSpriteElement*>(e);
            EXPECT_EQ(s->m_sprite, 4);
            EXPECT_EQ(s->m_angle, 30.0f);
            EXPECT_EQ(s->m_imageIndex, 0.0f); // not stored
        }
        if (e->m_type == eLayerElementType_Tilemap)
        {
            const auto* m = static_cast<CLayerTilemapElement*>(e);
            EXPECT_EQ(m->m_pCells[1], 0x80000012u);
            EXPECT_EQ(m->m_mask, 0xFFu);
        }
        if (e->m_type == eLayerElementType_Background)
        {
            EXPECT_EQ(static_cast<CLayerBackgroundElement*>(e)->m_pBackground->imageSpeed, 0.5f);
        }
    }
    ASSERT_EQ(tileIds.size(), 2u);
    EXPECT_NE(tileIds[0], tileIds[1]);
    // A later layer cannot take the restored id.
    EXPECT_GT(Layer_Create(&restored, 0, nullptr)->m_id, back->m_id);
    // The script instance does not belong to the room, so it is removed here and does not reach
    // later tests.
    Layer_DestroyScriptInstance();
}

TEST_F(RoomLayersTest, ShortSavedLayerStopsAtTheEnd)
{
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    // The record is written by hand so that it can be cut at a chosen place. The order and width
    // of the values have to match what Layer_RestoreSaved reads, or the cut falls in another
    // field.
    Buffer_WriteS32(&buffer, 77);
    buffer.WriteString("Cut");
    Buffer_WriteS32(&buffer, 0);
    for (int i = 0; i < 4; ++i)
        Buffer_WriteF32(&buffer, 0.0f);
    Buffer_WriteBool(&buffer, true);
    Buffer_WriteBool(&buffer, false);
    for (int i = 0; i < 3; ++i)
        Buffer_WriteS32(&buffer, -1);
    Buffer_WriteS32(&buffer, 0x7FFFFFFF); // a background count far beyond the bytes that follow
    // Resizing to the write position drops any spare space left by growth, so reading really does
    // run out here and does not go on into unused bytes.
    buffer.Resize(buffer.m_Position);     // the buffer ends where the record was cut
    CRoom room;
    CLayer* layer = Layer_RestoreSaved(&room, &buffer, false);
    EXPECT_EQ(layer->m_id, 77);
    // Either no background or a single one is accepted. What matters is that the reader does not
    // loop 2147483647 times.
    EXPECT_LE(layer->m_elementCount, 1);

    // Bytes too few for one more value: the counts of records stop where the records no longer fit.
    Buffer_Standard cut(0, BUFFER_GROW, 1);
    Buffer_WriteS32(&cut, 78);
    cut.WriteString("Short");
    // Five zero integers fill the 20 bytes that the first record fills with a depth and four
    // floats; zero has the same bytes in both forms.
    for (int i = 0; i < 5; ++i)
        Buffer_WriteS32(&cut, 0);
    for (int i = 0; i < 2; ++i)
        Buffer_WriteBool(&cut, true);
    for (int i = 0; i < 3; ++i)
        Buffer_WriteS32(&cut, -1);
    Buffer_WriteS32(&cut, 0);
    Buffer_WriteS32(&cut, 0);
    Buffer_WriteS32(&cut, 5); // five sprites, then three bytes
    Buffer_WriteS32(&cut, 0);
    // The last integer takes 4 bytes, and cutting one leaves 3. That is too little for any 4-byte
    // value, so none of the five announced sprites is made.
    cut.Resize(cut.m_Position - 1);
    CLayer* shortLayer = Layer_RestoreSaved(&room, &cut, false);
    EXPECT_EQ(shortLayer->m_id, 78);
    EXPECT_EQ(shortLayer->m_elementCount, 0);
}

// A copied tile batch owns copies of its tile records and of its blocks, linked in the same order; a batch without
// records or blocks is not copied.
TEST_F(RoomLayersTest, CopiesOfTileBatchesOwnTheirRecordsAndBlocks)
{
    // Makes a batch with records but no blocks; the caller decides whether to build it.
    // Coordinates and colour depend on i, so that a swapped or repeated record would fail the byte
    // comparison.
    auto batchOf = [](int tiles)
    {
        auto* batch = static_cast<CLayerTileBatchElement*>(LayerPool_TakeElement(eLayerElementType_TileBatch));
        batch->m_pTiles = RoomEntryList_CreateWithRecords(tiles, sizeof(SRoomTileRecord));
        for (int i = 0; i < tiles; ++i)
        {
            SRoomTileRecord r{};
            r.x = i;
            r.y = 2 * i;
            r.depth = 9;
            r.colour = 0xFF000000u | static_cast<uint32_t>(i);
            RoomEntry_Write(batch->m_pTiles->Records()[i], r);
        }
        batch->m_tileCount = tiles;
        return batch;
    };
    CRoom source;
    CLayer* layer = Layer_Create(&source, 0, nullptr);
    // The three batches cover the cases of copying: records with blocks, records alone, and
    // neither. The copied layer therefore holds 2 of the 3 elements.
    CLayerTileBatchElement* built = batchOf(33);
    Layer_BuildTileBatch(built);
    Layer_AddElement(&source, layer, built, false);
    CLayerTileBatchElement* unbuilt = batchOf(3);
    Layer_AddElement(&source, layer, unbuilt, false);
    auto* empty = static_cast<CLayerTileBatchElement*>(LayerPool_TakeElement(eLayerElementType_TileBatch));
    Layer_AddElement(&source, layer, empty, false);

    CRoom copy;
    Layer_CopyRoomLayers(&copy, &source);
    CLayer* copied = Layer_FindById(&copy, layer->m_id);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_elementCount, 2);
    EXPECT_EQ(Layer_FindElement(&copy, empty->m_id, nullptr), nullptr);

    // Copied elements keep their ids, so the source's id finds the counterpart in the copy.
    auto* a = static_cast<CLayerTileBatchElement*>(Layer_FindElement(&copy, built->m_id, nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->m_pTiles, nullptr);
    EXPECT_NE(a->m_pTiles, built->m_pTiles);
    ASSERT_EQ(a->m_pTiles->count, 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(std::memcmp(a->m_pTiles->Records()[i], built->m_pTiles->Records()[i], sizeof(SRoomTileRecord)), 0)
            << i;
    EXPECT_EQ(a->m_tileCount, 33);
    EXPECT_TRUE(a->m_setUp);
    ASSERT_EQ(a->m_blockCount, 2);
    ASSERT_NE(a->m_pFirstBlock, nullptr);
    EXPECT_NE(a->m_pFirstBlock, built->m_pFirstBlock);
    EXPECT_NE(a->m_pLastBlock, built->m_pLastBlock);
    // The links have to run between the copy's own blocks. A link left pointing at a source block
    // would dangle once the source room is freed.
    EXPECT_EQ(a->m_pFirstBlock->m_pPrev, nullptr);
    EXPECT_EQ(a->m_pFirstBlock->m_pNext, a->m_pLastBlock);
    EXPECT_EQ(a->m_pLastBlock->m_pPrev, a->m_pFirstBlock);
    EXPECT_EQ(a->m_pLastBlock->m_pNext, nullptr);
    EXPECT_EQ(a->m_pFirstBlock->count, 32);
    EXPECT_EQ(a->m_pLastBlock->count, 1);
    EXPECT_EQ(std::memcmp(a->m_pFirstBlock->slots, built->m_pFirstBlock->slots, sizeof(a->m_pFirstBlock->slots)), 0);
    EXPECT_EQ(a->m_pLastBlock->slots[0].x, 32.0f);
    // Tile 32 was given y = 2 * 32 = 64.
    EXPECT_EQ(a->m_pLastBlock->slots[0].y, 64.0f);

    auto* b = static_cast<CLayerTileBatchElement*>(Layer_FindElement(&copy, unbuilt->m_id, nullptr));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->m_pTiles, nullptr);
    EXPECT_NE(b->m_pTiles, unbuilt->m_pTiles);
    ASSERT_EQ(b->m_pTiles->count, 3);
    EXPECT_EQ(std::memcmp(b->m_pTiles->Records()[2], unbuilt->m_pTiles->Records()[2], sizeof(SRoomTileRecord)), 0);
    EXPECT_EQ(b->m_tileCount, 3);
    EXPECT_EQ(b->m_blockCount, 0);
    EXPECT_EQ(b->m_pFirstBlock, nullptr);
    // A batch copied before it was built stays unbuilt, with its records ready for a later
    // Layer_BuildTileBatch.
    EXPECT_FALSE(b->m_setUp);

    // Both rooms are freed, the copy first. This works only because they share no records or
    // blocks; a shared one would be released twice.
    Layer_FreeAll(&copy);
    Layer_FreeAll(&source);
}

// A tilemap layer without cells loads with an element holding none; a negative size fails the load.
TEST_F(RoomLayersTest, TilemapsWithoutCellsHoldNone)
{
    SGDRoom r;
    r.name = "rm_no_cells";
    r.formatLevel = 2;
    SGDLayer empty = MakeLayer(4, 4, 0, "Tiles");
    empty.tileSet = 6;
    empty.width = 5;
    // 5 x 0 gives no cells, so the data holds none for this layer.
    empty.height = 0;
    r.layers = {empty};
    auto image = Build({r});
    ASSERT_TRUE(image->Load());
    const CLayer* layer = Layer_FindById(Room_Data(0), 4);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->m_elementCount, 1);
    const auto* map = static_cast<const CLayerTilemapElement*>(layer->m_pFirstElement);
    EXPECT_EQ(map->m_type, eLayerElementType_Tilemap);
    EXPECT_EQ(map->m_tileSet, 6);
    EXPECT_EQ(map->m_width, 5);
    EXPECT_EQ(map->m_height, 0);
    // The width of 5 is kept although there are no cells. A width above zero is thus no sign that
    // m_pCells can be read; the pointer itself has to be checked.
    EXPECT_EQ(map->m_pCells, nullptr);
}
