// The room's layer list: every field a layer and its elements take from the room data, and the list kept in depth
// order with both links through depth changes, destruction, look-ups and elements placed by depth.
#include "Room/RoomFixture.h"

#include <vector>

namespace
{
// Starts every test from the same global state: the format flag is on and both layer id counters
// are at zero, so an id seen in one test does not depend on the layers an earlier test made or
// loaded.
class LayerListTest : public RoomTest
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

// The layers' ids from first to last, after checking the back links, the last layer and the count agree.
std::vector<int> CheckedIds(CRoom* room)
{
    // One forward walk proves the whole list: each back link must name the layer just visited, and
    // the last one visited must be the room's last. In an empty room prev stays null, so the last
    // layer must be null and the count 0. The checks are EXPECTs, so the ids are returned even
    // after a failure and the caller's comparison shows the order found.
    std::vector<int> ids;
    const CLayer* prev = nullptr;
    for (const CLayer* l = room->m_pFirstLayer; l != nullptr; l = l->m_pNext)
    {
        EXPECT_EQ(l->m_pPrev, prev) << "layer " << l->m_id;
        if (prev != nullptr)
        {
            // Equal depths are allowed; only a step back to a smaller depth breaks the order.
            EXPECT_LE(prev->m_depth, l->m_depth) << "layer " << l->m_id;
        }
        ids.push_back(l->m_id);
        prev = l;
    }
    EXPECT_EQ(room->m_pLastLayer, prev);
    EXPECT_EQ(Layer_Count(room), static_cast<int>(ids.size()));
    return ids;
}

SGDLayer DataLayer(int id, int type, int depth)
{
    // Fields not set here keep the defaults of SGDLayer. The name is built from the id, so id 5
    // gives "layer5", which the field test reads back from the loaded layer and id 8's tilemap
    // element.
    SGDLayer l;
    l.name = "layer" + std::to_string(id);
    l.id = id;
    l.type = type;
    l.depth = depth;
    return l;
}
} // namespace

TEST_F(LayerListTest, EveryFieldIsReadFromTheRoomData)
{
    // One room carries a layer of each of three types: 1 yields a background element, 3 holds
    // tiles and sprites, 4 a tilemap. Nearly every number differs from the others, so a value read
    // into the wrong field shows up as a mismatch.
    SGDRoom r;
    r.name = "rm_fields";
    r.formatLevel = 2;
    SGDLayer background = DataLayer(5, 1, 10);
    background.x = 1.5f;
    background.y = 2.5f;
    background.hspeed = 3.5f;
    background.vspeed = 4.5f;
    background.visible = false;
    background.backgroundVisible = false;
    background.foreground = true;
    background.sprite = 7;
    background.vtiled = true;
    // One 32-bit value feeds two fields: the low 24 bits become the blend 0xABCDEF and the top
    // byte 0x40 the alpha, 64 / 255 or about 0.251. The tile's 0x80 gives 128 / 255 and the
    // sprite's 0xC0 gives 192 / 255 in the same way.
    background.colour = 0x40ABCDEFu;
    background.imageIndex = 2.0f;
    background.imageSpeed = 0.25f;
    SGDLayer assets = DataLayer(6, 3, 20);
    SGDRoomTile tile;
    tile.x = 11;
    tile.y = 12;
    tile.background = 13;
    tile.left = 14;
    tile.top = 15;
    tile.width = 16;
    tile.height = 17;
    tile.xscale = 1.5f;
    tile.yscale = 2.5f;
    tile.colour = 0x80112233u;
    assets.tiles = std::vector<SGDRoomTile>{tile};
    SGDLayerSprite sprite;
    sprite.sprite = 21;
    sprite.x = 22;
    sprite.y = 23;
    sprite.xscale = 3.5f;
    sprite.yscale = 4.5f;
    sprite.colour = 0xC0445566u;
    sprite.imageSpeed = 5.5f;
    sprite.speedType = 1;
    sprite.imageIndex = 6.0f;
    sprite.angle = 45.0f;
    assets.sprites = std::vector<SGDLayerSprite>{sprite};
    SGDLayer tilemap = DataLayer(8, 4, 30);
    tilemap.tileSet = 9;
    tilemap.width = 2;
    tilemap.height = 3;
    // Width 2 by height 3 needs exactly six cells; cell i holds 10 * (i + 1), the formula the last
    // loop checks.
    tilemap.cells = {10, 20, 30, 40, 50, 60};
    r.layers = {background, assets, tilemap};
    auto image = Build({r});
    // The load must succeed before going on, because the lines below dereference the room and its
    // layers.
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    EXPECT_EQ(CheckedIds(room), (std::vector<int>{5, 6, 8}));
    // The highest id among the loaded layers 5, 6 and 8.
    EXPECT_EQ(MaxLoadedLayerId, 8);

    CLayer* b = Layer_FindById(room, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->m_pName, "layer5");
    EXPECT_EQ(b->m_depth, 10);
    EXPECT_EQ(b->m_x, 1.5f);
    EXPECT_EQ(b->m_y, 2.5f);
    EXPECT_EQ(b->m_hspeed, 3.5f);
    EXPECT_EQ(b->m_vspeed, 4.5f);
    EXPECT_FALSE(b->m_visible);
    EXPECT_FALSE(b->m_autoCreated);
    // Layer 6 left its visibility unset, so this shows the default, against the explicit false of
    // layer 5.
    EXPECT_TRUE(Layer_FindById(room, 6)->m_visible);
    const SLayerBackground* bg = static_cast<CLayerBackgroundElement*>(b->m_pFirstElement)->m_pBackground;
    EXPECT_FALSE(bg->visible);
    EXPECT_TRUE(bg->foreground);
    EXPECT_EQ(bg->sprite, 7);
    EXPECT_FALSE(bg->htiled);
    EXPECT_TRUE(bg->vtiled);
    EXPECT_FALSE(bg->stretch);
    EXPECT_EQ(bg->blend, 0xABCDEF);
    EXPECT_NEAR(bg->alpha, 64.0f / 255.0f, 1e-6);
    EXPECT_EQ(bg->imageIndex, 2.0f);
    EXPECT_EQ(bg->imageSpeed, 0.25f);
    EXPECT_EQ(bg->speedType, 0);

    CLayer* a = Layer_FindById(room, 6);
    const CLayerTileElement* t = nullptr;
    const CLayerSpriteElement* s = nullptr;
    // Picks the elements out by type, so the test does not depend on whether the tile or the
    // sprite is linked first. The type check also makes each static_cast valid.
    for (CLayerElementBase* e = a->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        if (e->m_type == eLayerElementType_Tile) t = static_cast<CLayerTileElement*>(e);
        if (e->m_type == eLayerElementType_Sprite) s = static_cast<CLayerSpriteElement*>(e);
        EXPECT_EQ(e->m_pLayer, a);
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_x, 11.0f);
    EXPECT_EQ(t->m_y, 12.0f);
    EXPECT_EQ(t->m_index, 13);
    EXPECT_EQ(t->m_left, 14);
    EXPECT_EQ(t->m_top, 15);
    EXPECT_EQ(t->m_width, 16);
    EXPECT_EQ(t->m_height, 17);
    EXPECT_EQ(t->m_xscale, 1.5f);
    EXPECT_EQ(t->m_yscale, 2.5f);
    EXPECT_EQ(t->m_blend, 0x112233u);
    EXPECT_NEAR(t->m_alpha, 128.0f / 255.0f, 1e-6);
    // The tile data above sets nothing for this field, so it has to come out as zero.
    EXPECT_EQ(t->m_extra, 0.0f);
    EXPECT_TRUE(t->m_visible);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_sprite, 21);
    EXPECT_EQ(s->m_x, 22.0f);
    EXPECT_EQ(s->m_y, 23.0f);
    EXPECT_EQ(s->m_xscale, 3.5f);
    EXPECT_EQ(s->m_yscale, 4.5f);
    EXPECT_EQ(s->m_blend, 0x445566u);
    EXPECT_NEAR(s->m_alpha, 192.0f / 255.0f, 1e-6);
    EXPECT_EQ(s->m_imageSpeed, 5.5f);
    EXPECT_EQ(s->m_speedType, 1);
    EXPECT_EQ(s->m_imageIndex, 6.0f);
    EXPECT_EQ(s->m_angle, 45.0f);

    auto* map = static_cast<CLayerTilemapElement*>(Layer_FindById(room, 8)->m_pFirstElement);
    ASSERT_NE(map, nullptr);
    // The tilemap element takes the name of its layer.
    EXPECT_STREQ(map->m_pName, "layer8");
    EXPECT_EQ(map->m_tileSet, 9);
    EXPECT_EQ(map->m_width, 2);
    EXPECT_EQ(map->m_height, 3);
    ASSERT_NE(map->m_pCells, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(map->m_pCells[i], 10u * (i + 1)) << i;
}

TEST_F(LayerListTest, DepthChangesMoveTheLayerBothWays)
{
    CRoom room;
    CLayer* a = Layer_Create(&room, 10, "a");
    CLayer* b = Layer_Create(&room, 20, "b");
    CLayer* c = Layer_Create(&room, 30, "c");
    CLayer* d = Layer_Create(&room, 40, "d");
    // The ids come from Layer_Create, so they are kept here to spell out the expected orders.
    const int A = a->m_id, B = b->m_id, C = c->m_id, D = d->m_id;
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{A, B, C, D}));

    // Depths are now A 10, C 15, B 20, D 40.
    Layer_SetDepth(&room, c, 15); // nearer, past one layer
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{A, C, B, D}));
    Layer_SetDepth(&room, d, 5); // to the front
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{D, A, C, B}));
    // D goes from 5 to 25 and so passes A at 10, C at 15 and B at 20 to become the last layer.
    Layer_SetDepth(&room, d, 25); // further, past two layers
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{A, C, B, D}));
    Layer_SetDepth(&room, a, 99); // to the back
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{C, B, D, A}));
    EXPECT_EQ(a->m_depth, 99);
    // Changes that pass no neighbour keep the order and still take the depth.
    Layer_SetDepth(&room, b, 21);
    // B sits between C at 15 and D at 25, so neither 21 nor 16 moves it.
    Layer_SetDepth(&room, b, 16);
    EXPECT_EQ(b->m_depth, 16);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{C, B, D, A}));
    // Equal depth: a layer moved further goes after the ones already there, one moved nearer before them.
    Layer_SetDepth(&room, c, 25);
    // C comes from 15 and stops behind D, which is already at 25; A at 99 stays last.
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{B, D, C, A}));
    Layer_SetDepth(&room, a, 25);
    // A comes from 99 and stops in front of both D and C, the two layers at 25.
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{B, A, D, C}));
    // A null room or a null layer changes nothing, so A keeps its 25.
    Layer_SetDepth(nullptr, a, 0);
    Layer_SetDepth(&room, nullptr, 0);
    EXPECT_EQ(a->m_depth, 25);
}

TEST_F(LayerListTest, DestroyUnlinksFromAnyPlace)
{
    CRoom room;
    std::vector<int> ids;
    // Rising depths make the creation order the list order, so ids[0] is the head and ids[4] the
    // tail.
    for (int depth : {10, 20, 30, 40, 50})
        ids.push_back(Layer_Create(&room, depth, nullptr)->m_id);
    // The order of removal covers each case of unlinking: middle, head, tail, an id no layer has,
    // the tail of two, and at last the only layer left.
    Layer_Destroy(&room, ids[2]);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{ids[0], ids[1], ids[3], ids[4]}));
    EXPECT_EQ(Layer_FindById(&room, ids[2]), nullptr);
    Layer_Destroy(&room, ids[0]);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{ids[1], ids[3], ids[4]}));
    Layer_Destroy(&room, ids[4]);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{ids[1], ids[3]}));
    Layer_Destroy(&room, 12345);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{ids[1], ids[3]}));
    Layer_Destroy(&room, ids[3]);
    Layer_Destroy(&room, ids[1]);
    EXPECT_TRUE(CheckedIds(&room).empty());
    EXPECT_EQ(room.m_pFirstLayer, nullptr);
}

TEST_F(LayerListTest, LookUpsByNameAndPlace)
{
    CRoom room;
    CLayer* near = Layer_Create(&room, -5, "Near");
    CLayer* far = Layer_Create(&room, 50, "Far");
    // Made last but placed between the other two by its depth 0, so index 2 is "Far". Having no
    // name, it also checks that a search by name gets past such a layer.
    Layer_Create(&room, 0, nullptr);
    // Names match whatever their case.
    EXPECT_EQ(Layer_FindByName(&room, "near"), near);
    EXPECT_EQ(Layer_FindByName(&room, "FAR"), far);
    EXPECT_EQ(Layer_FindByName(&room, "Middle"), nullptr);
    EXPECT_EQ(Layer_FindByName(&room, nullptr), nullptr);
    EXPECT_EQ(Layer_FindByName(nullptr, "Near"), nullptr);
    EXPECT_EQ(Layer_GetNth(&room, 0), near);
    EXPECT_EQ(Layer_GetNth(&room, 2), far);
    // Three layers give indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(Layer_GetNth(&room, 3), nullptr);
    EXPECT_EQ(Layer_GetNth(&room, -1), nullptr);
    EXPECT_EQ(Layer_GetNth(nullptr, 0), nullptr);
    EXPECT_EQ(Layer_Count(nullptr), 0);
    EXPECT_EQ(Layer_FindById(nullptr, near->m_id), nullptr);
    EXPECT_EQ(Layer_Count(&room), 3);
}

TEST_F(LayerListTest, ElementsPlacedByDepth)
{
    CRoom room;
    CLayer* named = Layer_Create(&room, 10, "Named");
    // A layer of the depth takes the element, unless only automatic layers may.
    const int first = Layer_AddElementAtDepth(&room, 10, LayerPool_TakeElement(eLayerElementType_Sprite), false, false);
    CLayer* found = nullptr;
    ASSERT_NE(Layer_FindElement(&room, first, &found), nullptr);
    EXPECT_EQ(found, named);
    CLayerElementBase* homeless = LayerPool_TakeElement(eLayerElementType_Sprite);
    // No layer has depth 20 and the last argument is false, so none is made. On -1 the element
    // still belongs to the caller, who has to return it to the pool.
    EXPECT_EQ(Layer_AddElementAtDepth(&room, 20, homeless, false, false), -1);
    LayerPool_ReturnElement(homeless);
    EXPECT_EQ(Layer_Count(&room), 1);

    // With the last argument true the named layer at depth 10 is passed over and an automatic one
    // is made beside it at the same depth.
    const int second = Layer_AddElementAtDepth(&room, 10, LayerPool_TakeElement(eLayerElementType_Sprite), false, true);
    Layer_FindElement(&room, second, &found);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, named);
    EXPECT_TRUE(found->m_autoCreated);
    EXPECT_EQ(found->m_depth, 10);
    EXPECT_EQ(Layer_Count(&room), 2);
    // The automatic layer of that depth is used again.
    const int third = Layer_AddElementAtDepth(&room, 10, LayerPool_TakeElement(eLayerElementType_Sprite), false, true);
    CLayer* again = nullptr;
    Layer_FindElement(&room, third, &again);
    EXPECT_EQ(again, found);
    EXPECT_EQ(found->m_elementCount, 2);
    EXPECT_EQ(Layer_AddElementAtDepth(&room, 10, nullptr, false, true), -1);
    EXPECT_EQ(Layer_AddElementAtDepth(nullptr, 10, nullptr, false, true), -1);

    // Removing the automatic layer's elements destroys it once empty, when asked to.
    const int autoId = found->m_id;
    // The third element is still on the layer, so this removal leaves it in place; the next one
    // empties it.
    Layer_RemoveElement(&room, second, true, false);
    EXPECT_NE(Layer_FindById(&room, autoId), nullptr);
    EXPECT_EQ(Layer_FindElement(&room, second, nullptr), nullptr);
    Layer_RemoveElement(&room, third, true, false);
    EXPECT_EQ(Layer_FindById(&room, autoId), nullptr);
    EXPECT_EQ(CheckedIds(&room), (std::vector<int>{named->m_id}));
    // A named layer stays when emptied, and so does an automatic one when not asked.
    Layer_RemoveElement(&room, first, true, false);
    EXPECT_NE(Layer_FindById(&room, named->m_id), nullptr);
    CLayer* automatic = Layer_CreateAuto(&room, 70);
    const int kept = Layer_AddElement(&room, automatic, LayerPool_TakeElement(eLayerElementType_Sprite), false);
    Layer_RemoveElement(&room, kept, false, false);
    EXPECT_NE(Layer_FindById(&room, automatic->m_id), nullptr);
    // An unknown element id removes nothing: the named layer and the automatic one at depth 70
    // remain.
    Layer_RemoveElement(&room, 999999, true, false);
    EXPECT_EQ(Layer_Count(&room), 2);
}

TEST_F(LayerListTest, FindElementAnswersFromTheLastLookUpOnlyForItsId)
{
    CRoom room;
    CLayer* one = Layer_Create(&room, 1, "one");
    CLayer* two = Layer_Create(&room, 2, "two");
    const int a = Layer_AddElement(&room, one, LayerPool_TakeElement(eLayerElementType_Sprite), false);
    const int b = Layer_AddElement(&room, two, LayerPool_TakeElement(eLayerElementType_Tile), false);
    CLayer* where = nullptr;
    CLayerElementBase* ea = Layer_FindElement(&room, a, &where);
    ASSERT_NE(ea, nullptr);
    EXPECT_EQ(ea->m_id, a);
    EXPECT_EQ(where, one);
    // The room remembers the last element looked up, here a, so asking for b must not be answered
    // with it, and the layer handed back must change from one to two as well.
    CLayerElementBase* eb = Layer_FindElement(&room, b, &where);
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->m_id, b);
    EXPECT_EQ(eb->m_type, eLayerElementType_Tile);
    EXPECT_EQ(where, two);
    // Asks for the remembered element again, then for the other one, this time without wanting the
    // layer.
    EXPECT_EQ(Layer_FindElement(&room, b, nullptr), eb);
    EXPECT_EQ(Layer_FindElement(&room, a, nullptr), ea);
    where = one;
    // A miss also clears the layer pointer, which was set beforehand so that a value left
    // untouched would be noticed.
    EXPECT_EQ(Layer_FindElement(&room, -7, &where), nullptr);
    EXPECT_EQ(where, nullptr);
    EXPECT_EQ(Layer_FindElement(nullptr, a, &where), nullptr);
}

TEST_F(LayerListTest, FreeAllEmptiesTheRoomAndItsMaps)
{
    CRoom room;
    CLayer* l = Layer_Create(&room, 1, "x");
    const int e = Layer_AddElement(&room, l, LayerPool_TakeElement(eLayerElementType_Sprite), false);
    Layer_Create(&room, 2, nullptr);
    // Besides proving the element is there, this look-up makes it the remembered one, so the later
    // null check on m_pLastElementLookedUp has something to detect.
    ASSERT_NE(Layer_FindElement(&room, e, nullptr), nullptr);
    Layer_FreeAll(&room);
    EXPECT_TRUE(CheckedIds(&room).empty());
    EXPECT_EQ(Layer_FindById(&room, l->m_id), nullptr);
    EXPECT_EQ(Layer_FindElement(&room, e, nullptr), nullptr);
    EXPECT_EQ(room.m_pLastElementLookedUp, nullptr);
    // A null room is accepted and does nothing.
    Layer_FreeAll(nullptr);
}
