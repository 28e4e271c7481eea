// Every field of a layer and of each kind of element it holds survives a save and restore, and a copy of the room's
// layers; each field gets a value of its own so that a field written, read or copied out of place shows.
#include "Room/RoomFixture.h"

#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include <vector>

namespace
{
// Gives each test the same starting values for the globals that these tests depend on, and removes
// the script instance that copying layers can leave behind.
class LayerFieldsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // This flag and the two id counters below are global and outlive a test, so they are set
        // here, before any layer is made, to keep the result independent of the order of the
        // tests.
        g_bNewFormatData = true;
        MaxLoadedLayerId = 0;
        LastLayerId = 0;
    }
    void TearDown() override
    {
        // Copying layers with scripts makes this instance, and it is global. It goes before the
        // base fixture is taken down, the reverse of the set-up order.
        Layer_DestroyScriptInstance();
        RoomTest::TearDown();
    }
};

// Walks the layer's own list and gives null when the kind is absent, so callers check the result
// before reading from it.
CLayerElementBase* FirstOfKind(const CLayer* layer, int type)
{
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        if (e->m_type == type) return e;
    return nullptr;
}

// Used beside FirstOfKind to show that a kind came back once and not twice.
int CountOfKind(const CLayer* layer, int type)
{
    int n = 0;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        n += e->m_type == type ? 1 : 0;
    return n;
}

// A layer holding one element of each saved kind, plus a background element without its record (never saved).
CLayer* FullLayer(CRoom* room)
{
    // The fractions used here are exact in binary, so the checks can compare floats for equality.
    // The expected values are repeated as literals in ExpectLayerFields and ExpectElementFields;
    // change both sides together.
    CLayer* layer = Layer_Create(room, 40, "Everything");
    layer->m_x = 1.5f;
    layer->m_y = -2.25f;
    layer->m_hspeed = 3.5f;
    layer->m_vspeed = -4.75f;
    layer->m_visible = false;
    // Not covered by ExpectLayerFields; the save and restore test checks it by itself.
    layer->m_autoCreated = true;
    layer->m_beginScript = 6;
    layer->m_endScript = 7;
    layer->m_shader = 8;

    // Its m_pBackground stays null. Saving and copying must both pass over it, so the five
    // elements added here come back as four.
    auto* empty = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
    Layer_AddElement(room, layer, empty, false);

    auto* background = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
    // Allocated with new, not taken from a pool, and handed to the element by pointer below; the
    // tests do not delete it themselves.
    auto* b = new SLayerBackground();
    // The flags differ within each pair, visible from foreground and htiled from vtiled, so a swap
    // of the two shows.
    b->visible = false;
    b->foreground = true;
    b->sprite = 11;
    b->htiled = true;
    b->vtiled = false;
    b->xscale = 2.5f;
    b->yscale = 3.5f;
    b->stretch = true;
    b->blend = 0x123456;
    b->alpha = 0.25f;
    b->imageIndex = 4.0f;
    b->imageSpeed = 0.75f;
    b->speedType = 1;
    background->m_pBackground = b;
    Layer_AddElement(room, layer, background, false);

    auto* map = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
    map->m_tileSet = 12;
    map->m_x = 13.5f;
    map->m_y = 14.5f;
    map->m_width = 3;
    map->m_height = 2;
    map->m_animationFrame = 15.0f;
    // Four bytes for each of the 3 * 2 cells, 24 in all. The sides, this size and the loop below
    // must agree.
    map->m_pCells = static_cast<uint32_t*>(TK_ALLOC(4 * 6));
    // Values 0x100 to 0x105, one per cell, so a shifted or reordered cell shows.
    for (uint32_t i = 0; i < 6; ++i)
        map->m_pCells[i] = 0x100u + i;
    // Not covered by ExpectElementFields; the tests that check it do so directly.
    map->m_mask = 0xF0F0u;
    Layer_AddElement(room, layer, map, false);

    auto* sprite = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
    sprite->m_sprite = 21;
    sprite->m_imageSpeed = 22.5f;
    sprite->m_speedType = 1;
    sprite->m_xscale = 23.5f;
    sprite->m_yscale = 24.5f;
    sprite->m_angle = 25.5f;
    // Has its top bit set, so all 32 bits have to survive.
    sprite->m_blend = 0x80FF00FFu;
    sprite->m_alpha = 0.5f;
    sprite->m_x = 26.5f;
    sprite->m_y = 27.5f;
    Layer_AddElement(room, layer, sprite, false);

    auto* tile = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
    tile->m_visible = true;
    tile->m_index = 31;
    tile->m_x = 32.5f;
    tile->m_y = 33.5f;
    tile->m_width = 34;
    tile->m_height = 35;
    tile->m_xscale = 36.5f;
    tile->m_yscale = 37.5f;
    tile->m_extra = 38.5f;
    tile->m_blend = 0x7F010203u;
    tile->m_alpha = 0.125f;
    tile->m_left = 39;
    tile->m_top = 41;
    Layer_AddElement(room, layer, tile, false);
    return layer;
}

// Compares the name by its text, as the layer has been rebuilt and its pointer proves nothing. The
// id is left to the callers.
void ExpectLayerFields(const CLayer* back)
{
    EXPECT_STREQ(back->m_pName, "Everything");
    EXPECT_EQ(back->m_depth, 40);
    EXPECT_EQ(back->m_x, 1.5f);
    EXPECT_EQ(back->m_y, -2.25f);
    EXPECT_EQ(back->m_hspeed, 3.5f);
    EXPECT_EQ(back->m_vspeed, -4.75f);
    EXPECT_FALSE(back->m_visible);
    EXPECT_EQ(back->m_beginScript, 6);
    EXPECT_EQ(back->m_endScript, 7);
    EXPECT_EQ(back->m_shader, 8);
}

// Finds each element by kind, so it does not depend on their order in the list. A failed assert
// leaves only this function and the calling test goes on, so tests that use an element afterwards
// look it up again.
void ExpectElementFields(const CLayer* back)
{
    auto* background = static_cast<CLayerBackgroundElement*>(FirstOfKind(back, eLayerElementType_Background));
    ASSERT_NE(background, nullptr);
    const SLayerBackground* b = background->m_pBackground;
    // Null here would mean that the background without a record was kept.
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(b->foreground);
    EXPECT_EQ(b->sprite, 11);
    EXPECT_TRUE(b->htiled);
    EXPECT_FALSE(b->vtiled);
    EXPECT_EQ(b->xscale, 2.5f);
    EXPECT_EQ(b->yscale, 3.5f);
    EXPECT_TRUE(b->stretch);
    EXPECT_EQ(b->blend, 0x123456);
    EXPECT_EQ(b->alpha, 0.25f);
    EXPECT_EQ(b->imageIndex, 4.0f);
    EXPECT_EQ(b->imageSpeed, 0.75f);
    EXPECT_EQ(b->speedType, 1);

    auto* map = static_cast<CLayerTilemapElement*>(FirstOfKind(back, eLayerElementType_Tilemap));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_tileSet, 12);
    EXPECT_EQ(map->m_x, 13.5f);
    EXPECT_EQ(map->m_y, 14.5f);
    EXPECT_EQ(map->m_width, 3);
    EXPECT_EQ(map->m_height, 2);
    EXPECT_EQ(map->m_animationFrame, 15.0f);
    ASSERT_NE(map->m_pCells, nullptr);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(map->m_pCells[i], 0x100u + i) << "cell " << i;

    auto* sprite = static_cast<CLayerSpriteElement*>(FirstOfKind(back, eLayerElementType_Sprite));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_sprite, 21);
    EXPECT_EQ(sprite->m_imageSpeed, 22.5f);
    EXPECT_EQ(sprite->m_speedType, 1);
    EXPECT_EQ(sprite->m_xscale, 23.5f);
    EXPECT_EQ(sprite->m_yscale, 24.5f);
    EXPECT_EQ(sprite->m_angle, 25.5f);
    EXPECT_EQ(sprite->m_blend, 0x80FF00FFu);
    EXPECT_EQ(sprite->m_alpha, 0.5f);
    EXPECT_EQ(sprite->m_x, 26.5f);
    EXPECT_EQ(sprite->m_y, 27.5f);

    auto* tile = static_cast<CLayerTileElement*>(FirstOfKind(back, eLayerElementType_Tile));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->m_visible);
    EXPECT_EQ(tile->m_index, 31);
    EXPECT_EQ(tile->m_x, 32.5f);
    EXPECT_EQ(tile->m_y, 33.5f);
    EXPECT_EQ(tile->m_width, 34);
    EXPECT_EQ(tile->m_height, 35);
    EXPECT_EQ(tile->m_xscale, 36.5f);
    EXPECT_EQ(tile->m_yscale, 37.5f);
    EXPECT_EQ(tile->m_extra, 38.5f);
    EXPECT_EQ(tile->m_blend, 0x7F010203u);
    EXPECT_EQ(tile->m_alpha, 0.125f);
    EXPECT_EQ(tile->m_left, 39);
    EXPECT_EQ(tile->m_top, 41);
}
} // namespace

TEST_F(LayerFieldsTest, SaveAndRestoreKeepsEveryField)
{
    CRoom room;
    CLayer* layer = FullLayer(&room);
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    Room_SerialiseLayer(layer, &buffer);
    // The length of the saved layer, noted before the rewind below resets the position.
    const int written = buffer.m_Position;
    buffer.Seek(0, 0);

    CRoom restored;
    CLayer* back = Layer_RestoreSaved(&restored, &buffer, false);
    // The reader must stop exactly where the writer did; one field too many or too few would put
    // anything stored after the layer out of place.
    EXPECT_EQ(buffer.m_Position, written);
    EXPECT_EQ(back->m_id, layer->m_id);
    ExpectLayerFields(back);
    EXPECT_TRUE(back->m_autoCreated);
    auto* map = static_cast<CLayerTilemapElement*>(FirstOfKind(back, eLayerElementType_Tilemap));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_mask, 0xF0F0u);
    ExpectElementFields(back);
    // The background without a record is left out; each other kind comes back once.
    EXPECT_EQ(back->m_elementCount, 4);
    // A count of 2 would mean that the background without a record had been saved too.
    EXPECT_EQ(CountOfKind(back, eLayerElementType_Background), 1);
    EXPECT_EQ(CountOfKind(back, eLayerElementType_Tilemap), 1);
    EXPECT_EQ(CountOfKind(back, eLayerElementType_Sprite), 1);
    EXPECT_EQ(CountOfKind(back, eLayerElementType_Tile), 1);
}

// Without a room there is nothing to register the elements in, so they are reached through the
// layer's own list and take new ids from the global counter.
TEST_F(LayerFieldsTest, RestoredWithoutARoomTheElementsAreReadAndKeptOnTheLayer)
{
    CRoom room;
    CLayer* layer = FullLayer(&room);
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    Room_SerialiseLayer(layer, &buffer);
    const int written = buffer.m_Position;
    buffer.Seek(0, 0);

    // The four restored elements must take their ids from here on. If the counter stood at 20,
    // each id would be at least 20 and the counter would end at 24.
    const int before = NextLayerElementId;
    CLayer* back = Layer_RestoreSaved(nullptr, &buffer, false);
    EXPECT_EQ(buffer.m_Position, written);
    ExpectLayerFields(back);
    ExpectElementFields(back);
    EXPECT_EQ(back->m_elementCount, 4);
    std::vector<int> ids;
    for (CLayerElementBase* e = back->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        EXPECT_GE(e->m_id, before);
        ids.push_back(e->m_id);
    }
    EXPECT_EQ(NextLayerElementId, before + 4);
    // No room owns this layer, so the test releases it. The teardown comes first, because
    // returning the record resets it to its defaults; a record left out would also keep later
    // tests from shutting the pools down.
    Layer_Teardown(back);
    LayerPool_ReturnLayer(back);
}

// Adds a particle and an instance element, the kinds that the save tests leave out, and a second
// layer so that order and links can be checked.
TEST_F(LayerFieldsTest, CopiedLayersKeepEveryField)
{
    CRoom room;
    CLayer* layer = FullLayer(&room);
    auto* particles = static_cast<CLayerParticleElement*>(LayerPool_TakeElement(eLayerElementType_ParticleSystem));
    particles->m_systemId = 51;
    Layer_AddElement(&room, layer, particles, false);
    auto* instance = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
    instance->m_instanceId = 100077;
    Layer_AddElement(&room, layer, instance, false);
    CLayer* second = Layer_Create(&room, 90, "Second");
    second->m_endScript = 3;

    CRoom copy;
    Layer_CopyRoomLayers(&copy, &room);
    EXPECT_EQ(Layer_Count(&copy), 2);
    // The copy keeps the layer ids, so the source's id finds the copied layer, which must be a
    // record of its own.
    CLayer* back = Layer_FindById(&copy, layer->m_id);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, layer);
    ExpectLayerFields(back);
    ExpectElementFields(back);
    // The source layer holds seven elements, five from FullLayer and two added here; the
    // background without a record is left out.
    EXPECT_EQ(back->m_elementCount, 6);
    auto* p = static_cast<CLayerParticleElement*>(FirstOfKind(back, eLayerElementType_ParticleSystem));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_systemId, 51);
    EXPECT_EQ(p->m_id, particles->m_id);
    // The copied element keeps its id and can also be found by it through the destination room.
    EXPECT_EQ(Layer_FindElement(&copy, p->m_id, nullptr), p);
    EXPECT_EQ(Layer_GetInstanceLayerId(&copy, 100077), layer->m_id);
    auto* map = static_cast<CLayerTilemapElement*>(FirstOfKind(back, eLayerElementType_Tilemap));
    // The cells must be duplicated: with a shared array, a tile changed in one room would change
    // in the other.
    EXPECT_NE(map->m_pCells,
              static_cast<CLayerTilemapElement*>(FirstOfKind(layer, eLayerElementType_Tilemap))->m_pCells);
    for (CLayerElementBase* e = back->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        // The back pointer must lead to the copied layer and not to the source, and the copy must
        // start out as not set up.
        EXPECT_EQ(e->m_pLayer, back);
        EXPECT_FALSE(e->m_setUp);
    }

    // The layers keep their order, links and depth.
    CLayer* copiedSecond = Layer_FindById(&copy, second->m_id);
    ASSERT_NE(copiedSecond, nullptr);
    // The layer of depth 40 stays ahead of the one of depth 90, with the links right in both
    // directions.
    EXPECT_EQ(copy.m_pFirstLayer, back);
    EXPECT_EQ(copy.m_pLastLayer, copiedSecond);
    EXPECT_EQ(back->m_pNext, copiedSecond);
    EXPECT_EQ(copiedSecond->m_pPrev, back);
    EXPECT_EQ(copiedSecond->m_depth, 90);
    EXPECT_EQ(copiedSecond->m_endScript, 3);
    // The copied layers carry begin and end scripts, and copying them makes the instance those run
    // as.
    EXPECT_NE(LayerScriptInstance, nullptr);

    // Copying again replaces what the destination held.
    Layer_CopyRoomLayers(&copy, &room);
    EXPECT_EQ(Layer_Count(&copy), 2);
}

// A saved tile map with a side of zero or less holds no cells: it comes back with its sizes and no cells, and the
// mask and the records after it are read as saved.
TEST_F(LayerFieldsTest, ATileMapWithoutCellsKeepsTheRecordsAfterIt)
{
    // One negative height, one negative width and one zero width; their products are -10, -12 and
    // 0.
    const int sizes[][2] = {{5, -2}, {-3, 4}, {0, 7}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
        CRoom room;
        CLayer* layer = FullLayer(&room);
        auto* saved = static_cast<CLayerTilemapElement*>(FirstOfKind(layer, eLayerElementType_Tilemap));
        // Only the sides change; the six cells from FullLayer are still attached. The writer must
        // therefore go by the sides and not by the pointer being set.
        saved->m_width = size[0];
        saved->m_height = size[1];
        Buffer_Standard buffer(0, BUFFER_GROW, 1);
        Room_SerialiseLayer(layer, &buffer);
        const int written = buffer.m_Position;
        buffer.Seek(0, 0);

        CRoom restored;
        CLayer* back = Layer_RestoreSaved(&restored, &buffer, false);
        EXPECT_EQ(buffer.m_Position, written);
        auto* map = static_cast<CLayerTilemapElement*>(FirstOfKind(back, eLayerElementType_Tilemap));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_width, size[0]);
        EXPECT_EQ(map->m_height, size[1]);
        EXPECT_EQ(map->m_pCells, nullptr);
        EXPECT_EQ(map->m_mask, 0xF0F0u);
        EXPECT_EQ(back->m_elementCount, 4);
        // The sprite and tile are checked because a reader that took cells nobody wrote would
        // consume bytes belonging to the mask and to these records.
        auto* sprite = static_cast<CLayerSpriteElement*>(FirstOfKind(back, eLayerElementType_Sprite));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_sprite, 21);
        EXPECT_EQ(sprite->m_y, 27.5f);
        auto* tile = static_cast<CLayerTileElement*>(FirstOfKind(back, eLayerElementType_Tile));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_top, 41);
    }
}

// A copied layer with a begin or an end script makes the instance layer scripts run as; layers without either make
// none.
TEST_F(LayerFieldsTest, CopiedLayerScriptsMakeTheScriptInstance)
{
    // A script of -1 means none. The four rows cover neither, begin alone, end alone and both.
    const struct
    {
        int begin, end;
        bool made;
    } cases[] = {{-1, -1, false}, {3, -1, true}, {-1, 4, true}, {3, 4, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.begin << " " << c.end);
        CRoom room;
        CLayer* layer = Layer_Create(&room, 5, "Scripts");
        layer->m_beginScript = c.begin;
        layer->m_endScript = c.end;
        // Clears what the previous case made; otherwise a leftover instance would be taken for one
        // made by this copy.
        Layer_DestroyScriptInstance();
        CRoom copy;
        Layer_CopyRoomLayers(&copy, &room);
        EXPECT_EQ(LayerScriptInstance != nullptr, c.made);
        EXPECT_EQ(Layer_FindById(&copy, layer->m_id)->m_endScript, c.end);
    }
    Layer_DestroyScriptInstance();
}
