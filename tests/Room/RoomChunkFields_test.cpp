// Every field of every ROOM record, written by the data-file writer with a value of its own, comes back where it
// belongs: the entry's settings, the background and view slots (and the cameras of new-format views), the layers of
// each type with their elements, and the instance and tile records once a play copy of the room is made.
#include "Room/RoomFixture.h"

#include "Files/Code/Code.h"
#include "Files/Code/CodeList.h"
#include "Files/Graphics/Camera.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Room/RoomEntry.h"

namespace
{
// Records 0 to 8 go into the first room and 1 to 9 into the second, so the last record of each
// list has no slot to land in. The checks cover the slots alone, and a loader that let the ninth
// record replace an earlier one would show there as a wrong value.
constexpr int kFieldRecords = 9; // one more than the eight slots of backgrounds and views

// Spreads flags over the records: record 5 is 101 in binary, so bits 0 and 2 are set and bit 1 is
// clear. Bit 0 flips from one record to the next, which exposes a flag taken from the neighbouring
// record.
bool FieldBit(int record, int bit)
{
    return ((record >> bit) & 1) != 0;
}

// Record i's field k: a value no other field or record holds.
int32_t FieldValue(int k, int record)
{
    // Field 2 of record 4 is 3000 + 68 + 3 = 3071. Fields stay apart while 17 * record + 3 is
    // below 1000; the highest record used here is 9, which adds 156. Whole numbers this small
    // convert to float exactly, so the checks can compare with EXPECT_EQ.
    return 1000 * (k + 1) + 17 * record + 3;
}

// ExpectBackgrounds works out the same values again from the record number, so a field changed
// here has to change there too. The negative x and vspeed show that those words are read as
// signed.
SGDRoomBackground FieldBackground(int i)
{
    SGDRoomBackground b;
    b.visible = FieldBit(i, 0);
    b.foreground = FieldBit(i, 1);
    b.index = FieldValue(0, i);
    b.x = -FieldValue(1, i);
    b.y = FieldValue(2, i);
    b.htiled = FieldBit(i, 2);
    // The inverse of visible, so for any record the two differ and a swap of these flags is
    // caught.
    b.vtiled = !FieldBit(i, 0);
    b.hspeed = FieldValue(3, i);
    b.vspeed = -FieldValue(4, i);
    return b;
}

// Fields 0 to 12 are numbered in the order they are set. ExpectViews uses the same numbers twice,
// for the view slot and for the camera made from it.
SGDRoomView FieldView(int i)
{
    SGDRoomView v;
    v.visible = !FieldBit(i, 1);
    v.xview = FieldValue(0, i);
    v.yview = FieldValue(1, i);
    v.wview = FieldValue(2, i);
    v.hview = FieldValue(3, i);
    v.xport = FieldValue(4, i);
    v.yport = FieldValue(5, i);
    v.wport = FieldValue(6, i);
    v.hport = FieldValue(7, i);
    v.hborder = FieldValue(8, i);
    v.vborder = FieldValue(9, i);
    v.hspeed = FieldValue(10, i);
    v.vspeed = -FieldValue(11, i);
    v.object = FieldValue(12, i);
    return v;
}

// Record numbers 0 to 2 belong to the first room and 3 to 5 to the second, which keeps the
// instance ids of the two rooms apart.
SGDRoomInstance FieldInstance(int i)
{
    SGDRoomInstance r;
    r.x = FieldValue(0, i);
    r.y = -FieldValue(1, i);
    r.objectIndex = 40 + i;
    r.id = 100001 + i;
    r.xscale = 1.25f + static_cast<float>(i);
    r.yscale = -0.5f - static_cast<float>(i);
    // Alpha sits in the top byte and the colour in the low 24 bits: record 2 gives 0x80102032.
    // Record 5 reaches alpha 0xE0; a record 6 would need 0x100, which no longer fits the byte.
    r.colour = (0x40u + 0x20u * static_cast<uint32_t>(i)) << 24 | (0x102030u + static_cast<uint32_t>(i));
    r.angle = 12.5f + static_cast<float>(i);
    // The two code indices run from 30 and from 60, clear of each other and of the room's own 23,
    // so a mix-up between the three kinds of code is visible.
    r.creationCode = 30 + i;
    r.preCreateCode = 60 + i;
    return r;
}

// Used for the room's own tile list and for the tiles inside the assets layer, which is why
// ExpectLayers and ExpectPlayCopy both check against these formulas.
SGDRoomTile FieldTile(int i)
{
    SGDRoomTile t;
    t.x = FieldValue(0, i);
    t.y = -FieldValue(1, i);
    t.background = FieldValue(2, i);
    t.left = FieldValue(3, i);
    t.top = FieldValue(4, i);
    t.width = FieldValue(5, i);
    t.height = FieldValue(6, i);
    t.depth = -FieldValue(7, i);
    t.id = 10000001 + i;
    t.xscale = 0.75f + static_cast<float>(i);
    t.yscale = 3.5f + static_cast<float>(i);
    // The alpha step of 0x30 leaves room for records 0 to 3 (0x60, 0x90, 0xC0, 0xF0). One more
    // would overflow the top byte.
    t.colour = (0x60u + 0x30u * static_cast<uint32_t>(i)) << 24 | (0x405060u + static_cast<uint32_t>(i));
    return t;
}

SGDLayerSprite FieldSprite(int i)
{
    SGDLayerSprite s;
    // Sprite 1 keeps the default name, so both a named and an unnamed element are read; the
    // unnamed one must come back with a null name.
    if (i == 0) s.name = "spr_field";
    s.sprite = FieldValue(0, i);
    s.x = FieldValue(1, i);
    s.y = -FieldValue(2, i);
    s.xscale = 1.5f + static_cast<float>(i);
    s.yscale = 2.5f + static_cast<float>(i);
    s.colour = (0x20u + 0x40u * static_cast<uint32_t>(i)) << 24 | (0x708090u + static_cast<uint32_t>(i));
    s.imageSpeed = 0.25f + static_cast<float>(i);
    // Gives 1 for sprite 0 and 0 for sprite 1, covering both values of the field.
    s.speedType = 1 - i;
    s.imageIndex = 3.0f + static_cast<float>(i);
    s.angle = 45.0f + static_cast<float>(i);
    return s;
}

// Derives the common layer fields from the id: layer 11 gets x 11.5, y -12.5, hspeed 13.25 and
// vspeed -14.75. Halves and quarters are exact in float, so ExpectLayerHead can compare without a
// tolerance. Even ids are visible, odd ones hidden.
SGDLayer FieldLayer(int id, int type, int depth, const char* name)
{
    SGDLayer l;
    l.name = name;
    l.id = id;
    l.type = type;
    l.depth = depth;
    l.x = 0.5f + static_cast<float>(id);
    l.y = -1.5f - static_cast<float>(id);
    l.hspeed = 2.25f + static_cast<float>(id);
    l.vspeed = -3.75f - static_cast<float>(id);
    l.visible = id % 2 == 0;
    return l;
}

// Two background layers with opposite switches, an instance layer, an assets layer and a tile map, each at a depth
// of its own.
std::vector<SGDLayer> FieldLayers()
{
    // The depths are deliberately out of step with the order of the list, because the loaded room
    // is expected to hold its layers sorted by depth.
    SGDLayer back = FieldLayer(11, 1, 300, "lay_back");
    back.backgroundVisible = true;
    back.foreground = false;
    back.sprite = 5;
    back.htiled = true;
    back.vtiled = false;
    back.stretch = true;
    // Loaded as two values: blend 0xA1B2C3 from the low 24 bits and alpha 0x40 / 255 from the top
    // byte.
    back.colour = 0x40A1B2C3u;
    back.imageIndex = 2.25f;
    back.imageSpeed = 0.75f;
    back.speedType = 1;
    SGDLayer front = FieldLayer(12, 1, -300, "lay_front");
    front.backgroundVisible = false;
    front.foreground = true;
    front.sprite = 6;
    front.htiled = false;
    front.vtiled = true;
    front.stretch = false;
    front.colour = 0xC0112233u;
    front.imageIndex = 4.5f;
    front.imageSpeed = 1.25f;
    front.speedType = 0;
    SGDLayer instances = FieldLayer(13, 2, 100, "lay_instances");
    // These are the ids that FieldInstance gives records 0 to 2, so the layer refers to instances
    // that the same room has.
    instances.instanceIds = {100001, 100002, 100003};
    SGDLayer assets = FieldLayer(14, 3, 50, "lay_assets");
    assets.tiles = std::vector<SGDRoomTile>{FieldTile(0), FieldTile(1)};
    assets.sprites = std::vector<SGDLayerSprite>{FieldSprite(0), FieldSprite(1)};
    SGDLayer map = FieldLayer(15, 4, -50, "lay_map");
    map.tileSet = 7;
    map.width = 3;
    map.height = 2;
    // Must hold width * height = 6 cells. Cell c is 0x10001 * (c + 1), the formula used by the
    // check, so both halves of each word carry the cell's number.
    map.cells = {0x10001, 0x20002, 0x30003, 0x40004, 0x50005, 0x60006};
    return {back, front, instances, assets, map};
}

// Builds one of two rooms that differ in each setting given here, so a value carried over from the
// first entry to the second cannot pass. Flags are opposite between the rooms.
SGDRoom FieldRoom(bool first)
{
    SGDRoom r;
    r.name = first ? "rm_fields" : "rm_other";
    r.caption = first ? "Fields caption" : "Other caption";
    r.width = first ? 1031 : 1033;
    r.height = first ? 767 : 769;
    r.speed = first ? 47 : 49;
    r.persistent = first;
    r.colour = first ? 0xA1B2C3u : 0x0C0B0Au;
    r.showColour = !first;
    // The second room's -1 stands for no creation code, and the loaded room must then have a null
    // code pointer.
    r.creationCode = first ? 23 : -1;
    r.viewsEnabled = first;
    r.clearBeforeViews = !first;
    r.clearWindow = !first;
    // Level 2 is what makes the loader read the layer list; the second room stays at 0 and has no
    // layers.
    r.formatLevel = first ? 2 : 0;
    r.physics = first;
    // The fractions matter: gravity is cut to a whole number on load, towards zero for either
    // sign, so 2.9 becomes 2 and -7.2 becomes -7.
    r.gravityX = first ? 2.9f : -7.2f;
    r.gravityY = first ? -9.8f : 4.6f;
    r.pixToMeters = first ? 0.05f : 0.25f;
    for (int i = 0; i < kFieldRecords; ++i)
    {
        // The second room starts at record 1, so the same slot holds different values in the two
        // rooms. The shift arguments of the checks must match this offset.
        r.backgrounds.push_back(FieldBackground(first ? i : i + 1));
        r.views.push_back(FieldView(first ? i : i + 1));
    }
    // Three instances and two tiles per room; the offsets 3 and 2 for the second room are the
    // shifts handed to ExpectPlayCopy.
    for (int i = 0; i < 3; ++i)
        r.instances.push_back(FieldInstance(first ? i : i + 3));
    r.tiles = {FieldTile(first ? 0 : 2), FieldTile(first ? 1 : 3)};
    if (first) r.layers = FieldLayers();
    return r;
}

// Compares the room against the literals in FieldRoom, which are repeated here and must be kept in
// step with it.
void ExpectRoomSettings(const CRoom* room, bool first)
{
    EXPECT_STREQ(room->m_pName, first ? "rm_fields" : "rm_other");
    EXPECT_STREQ(room->m_pCaption, first ? "Fields caption" : "Other caption");
    EXPECT_EQ(room->m_width, first ? 1031 : 1033);
    EXPECT_EQ(room->m_height, first ? 767 : 769);
    EXPECT_EQ(room->m_speed, first ? 47 : 49);
    EXPECT_EQ(room->m_persistent, first);
    EXPECT_EQ(room->m_colour, first ? 0xA1B2C3 : 0x0C0B0A);
    EXPECT_EQ(room->m_showColour, !first);
    EXPECT_EQ(room->m_enableViews, first);
    EXPECT_EQ(room->m_clearBeforeViews, !first);
    EXPECT_EQ(room->m_clearWindow, !first);
    if (first)
    {
        // Needs code to be marked present before the load, as the test does through g_CodeChunk.
        ASSERT_NE(room->m_pCreationCode, nullptr);
        EXPECT_EQ(room->m_pCreationCode->m_index, 23);
    }
    else
        EXPECT_EQ(room->m_pCreationCode, nullptr);
    EXPECT_EQ(room->m_physicsWorld, first);
    // The whole parts of 2.9 and -7.2. Rounding to nearest would give 3 for the first, and
    // rounding down would give -8 for the second.
    EXPECT_EQ(room->m_physicsGravityX, first ? 2 : -7);
    EXPECT_EQ(room->m_physicsGravityY, first ? -9 : 4);
    EXPECT_FLOAT_EQ(room->m_physicsPixToMeters, first ? 0.05f : 0.25f);
}

// The shift turns a slot into the record that was written there: slot 0 of the second room holds
// record 1.
void ExpectBackgrounds(const CRoom* room, int shift)
{
    for (int slot = 0; slot < ROOM_BACKGROUND_COUNT; ++slot)
    {
        SCOPED_TRACE(testing::Message() << "background " << slot);
        const int i = slot + shift;
        const SRoomBackground* b = room->m_pBackgrounds[slot];
        EXPECT_EQ(b->visible, FieldBit(i, 0));
        EXPECT_EQ(b->foreground, FieldBit(i, 1));
        EXPECT_EQ(b->index, FieldValue(0, i));
        EXPECT_EQ(b->x, static_cast<float>(-FieldValue(1, i)));
        EXPECT_EQ(b->y, static_cast<float>(FieldValue(2, i)));
        EXPECT_EQ(b->htiled, FieldBit(i, 2));
        EXPECT_EQ(b->vtiled, !FieldBit(i, 0));
        EXPECT_EQ(b->hspeed, static_cast<float>(FieldValue(3, i)));
        EXPECT_EQ(b->vspeed, static_cast<float>(-FieldValue(4, i)));
        // Scale, blend and alpha are not set by FieldBackground. With no stretching asked for,
        // they must be at their neutral values.
        EXPECT_EQ(b->xscale, 1.0f);
        EXPECT_EQ(b->yscale, 1.0f);
        EXPECT_EQ(b->blend, 0xFFFFFF);
        EXPECT_EQ(b->alpha, 1.0f);
    }
}

// Checks the slot first, then, for new-format data, the camera that the view refers to. Angle and
// surface are not set by FieldView, so they must be at their defaults.
void ExpectViews(const CRoom* room, int shift, bool cameras)
{
    for (int slot = 0; slot < ROOM_VIEW_COUNT; ++slot)
    {
        SCOPED_TRACE(testing::Message() << "view " << slot);
        const int i = slot + shift;
        const SRoomView* v = room->m_pViews[slot];
        EXPECT_EQ(v->visible, !FieldBit(i, 1));
        EXPECT_EQ(v->xview, static_cast<float>(FieldValue(0, i)));
        EXPECT_EQ(v->yview, static_cast<float>(FieldValue(1, i)));
        EXPECT_EQ(v->wview, static_cast<float>(FieldValue(2, i)));
        EXPECT_EQ(v->hview, static_cast<float>(FieldValue(3, i)));
        EXPECT_EQ(v->xport, FieldValue(4, i));
        EXPECT_EQ(v->yport, FieldValue(5, i));
        EXPECT_EQ(v->wport, FieldValue(6, i));
        EXPECT_EQ(v->hport, FieldValue(7, i));
        EXPECT_EQ(v->hborder, FieldValue(8, i));
        EXPECT_EQ(v->vborder, FieldValue(9, i));
        EXPECT_EQ(v->hspeed, FieldValue(10, i));
        EXPECT_EQ(v->vspeed, -FieldValue(11, i));
        EXPECT_EQ(v->object, FieldValue(12, i));
        EXPECT_EQ(v->angle, 0.0f);
        EXPECT_EQ(v->surface, -1);
        // Old-format views get no camera, so the index remains -1 and there is nothing further to
        // look up for this slot.
        if (!cameras)
        {
            EXPECT_EQ(v->camera, -1);
            continue;
        }
        const CCamera* camera = g_CameraManager.GetCamera(v->camera);
        ASSERT_NE(camera, nullptr);
        // The camera holds the view rectangle, borders, speeds and target a second time, as floats
        // apart from the target. The port fields are checked on the slot alone.
        EXPECT_EQ(camera->GetViewX(), static_cast<float>(FieldValue(0, i)));
        EXPECT_EQ(camera->GetViewY(), static_cast<float>(FieldValue(1, i)));
        EXPECT_EQ(camera->GetViewWidth(), static_cast<float>(FieldValue(2, i)));
        EXPECT_EQ(camera->GetViewHeight(), static_cast<float>(FieldValue(3, i)));
        EXPECT_EQ(camera->GetViewBorderX(), static_cast<float>(FieldValue(8, i)));
        EXPECT_EQ(camera->GetViewBorderY(), static_cast<float>(FieldValue(9, i)));
        EXPECT_EQ(camera->GetViewSpeedX(), static_cast<float>(FieldValue(10, i)));
        EXPECT_EQ(camera->GetViewSpeedY(), static_cast<float>(-FieldValue(11, i)));
        EXPECT_EQ(camera->GetViewTarget(), FieldValue(12, i));
        EXPECT_EQ(camera->GetViewAngle(), 0.0f);
    }
}

// Checks what layers of any type share; ExpectLayers then looks at the elements. A layer read from
// the data must not be marked as created automatically.
void ExpectLayerHead(const CLayer* layer, int id, int depth, const char* name)
{
    ASSERT_NE(layer, nullptr);
    SCOPED_TRACE(name);
    EXPECT_EQ(layer->m_id, id);
    EXPECT_EQ(layer->m_depth, depth);
    EXPECT_STREQ(layer->m_pName, name);
    EXPECT_EQ(layer->m_x, 0.5f + static_cast<float>(id));
    EXPECT_EQ(layer->m_y, -1.5f - static_cast<float>(id));
    EXPECT_EQ(layer->m_hspeed, 2.25f + static_cast<float>(id));
    EXPECT_EQ(layer->m_vspeed, -3.75f - static_cast<float>(id));
    EXPECT_EQ(layer->m_visible, id % 2 == 0);
    EXPECT_FALSE(layer->m_autoCreated);
}

void ExpectLayers(CRoom* room)
{
    // Sorted by rising depth: -300, -50, 50, 100, 300. The written order was 11, 12, 13, 14, 15.
    EXPECT_EQ(LayerIds(room), (std::vector<int>{12, 15, 14, 13, 11}));
    // The highest id among the layers read. The test zeroes it before each load.
    EXPECT_EQ(MaxLoadedLayerId, 15);

    CLayer* back = Layer_FindById(room, 11);
    ExpectLayerHead(back, 11, 300, "lay_back");
    ASSERT_EQ(back->m_elementCount, 1);
    ASSERT_EQ(back->m_pFirstElement->m_type, eLayerElementType_Background);
    const SLayerBackground* b = static_cast<CLayerBackgroundElement*>(back->m_pFirstElement)->m_pBackground;
    EXPECT_TRUE(b->visible);
    EXPECT_FALSE(b->foreground);
    EXPECT_EQ(b->sprite, 5);
    EXPECT_TRUE(b->htiled);
    EXPECT_FALSE(b->vtiled);
    EXPECT_TRUE(b->stretch);
    EXPECT_EQ(b->blend, 0xA1B2C3);
    EXPECT_FLOAT_EQ(b->alpha, 0x40 / 255.0f);
    EXPECT_EQ(b->imageIndex, 2.25f);
    EXPECT_EQ(b->imageSpeed, 0.75f);
    EXPECT_EQ(b->speedType, 1);

    CLayer* front = Layer_FindById(room, 12);
    ExpectLayerHead(front, 12, -300, "lay_front");
    ASSERT_EQ(front->m_elementCount, 1);
    const SLayerBackground* f = static_cast<CLayerBackgroundElement*>(front->m_pFirstElement)->m_pBackground;
    EXPECT_FALSE(f->visible);
    EXPECT_TRUE(f->foreground);
    EXPECT_EQ(f->sprite, 6);
    EXPECT_FALSE(f->htiled);
    EXPECT_TRUE(f->vtiled);
    EXPECT_FALSE(f->stretch);
    EXPECT_EQ(f->blend, 0x112233);
    EXPECT_FLOAT_EQ(f->alpha, 0xC0 / 255.0f);
    EXPECT_EQ(f->imageIndex, 4.5f);
    EXPECT_EQ(f->imageSpeed, 1.25f);
    EXPECT_EQ(f->speedType, 0);

    CLayer* instances = Layer_FindById(room, 13);
    ExpectLayerHead(instances, 13, 100, "lay_instances");
    std::vector<int> ids;
    for (CLayerElementBase* e = instances->m_pFirstElement; e != nullptr; e = e->m_pNext)
        ids.push_back(static_cast<CLayerInstanceElement*>(e)->m_instanceId);
    EXPECT_EQ(ids, (std::vector<int>{100003, 100002, 100001})); // each element read goes in front

    CLayer* assets = Layer_FindById(room, 14);
    ExpectLayerHead(assets, 14, 50, "lay_assets");
    ASSERT_EQ(assets->m_elementCount, 4);
    // Tiles are read first, then sprites, each in front of the last.
    CLayerElementBase* e = assets->m_pFirstElement;
    // Counts down because the list runs backwards: sprite 1, sprite 0, tile 1, tile 0. The pointer
    // e is shared with the tile loop below, which goes on from where this one stops.
    for (int i = 1; i >= 0; --i, e = e->m_pNext)
    {
        SCOPED_TRACE(testing::Message() << "sprite " << i);
        ASSERT_EQ(e->m_type, eLayerElementType_Sprite);
        const auto* s = static_cast<CLayerSpriteElement*>(e);
        if (i == 0)
            EXPECT_STREQ(s->m_pName, "spr_field");
        else
            EXPECT_EQ(s->m_pName, nullptr);
        EXPECT_EQ(s->m_sprite, FieldValue(0, i));
        EXPECT_EQ(s->m_x, static_cast<float>(FieldValue(1, i)));
        EXPECT_EQ(s->m_y, static_cast<float>(-FieldValue(2, i)));
        EXPECT_EQ(s->m_xscale, 1.5f + static_cast<float>(i));
        EXPECT_EQ(s->m_yscale, 2.5f + static_cast<float>(i));
        EXPECT_EQ(s->m_blend, 0x708090u + static_cast<uint32_t>(i));
        // Sprite 0 gives 32 / 255 and sprite 1 gives 96 / 255.
        EXPECT_FLOAT_EQ(s->m_alpha, static_cast<float>(0x20 + 0x40 * i) / 255.0f);
        EXPECT_EQ(s->m_imageSpeed, 0.25f + static_cast<float>(i));
        EXPECT_EQ(s->m_speedType, 1 - i);
        EXPECT_EQ(s->m_imageIndex, 3.0f + static_cast<float>(i));
        EXPECT_EQ(s->m_angle, 45.0f + static_cast<float>(i));
    }
    // Starts at the third element, the last tile written, since e was left there by the sprite
    // loop.
    for (int i = 1; i >= 0; --i, e = e->m_pNext)
    {
        SCOPED_TRACE(testing::Message() << "tile " << i);
        ASSERT_EQ(e->m_type, eLayerElementType_Tile);
        const auto* t = static_cast<CLayerTileElement*>(e);
        EXPECT_TRUE(t->m_visible);
        EXPECT_EQ(t->m_x, static_cast<float>(FieldValue(0, i)));
        EXPECT_EQ(t->m_y, static_cast<float>(-FieldValue(1, i)));
        EXPECT_EQ(t->m_index, FieldValue(2, i));
        EXPECT_EQ(t->m_left, FieldValue(3, i));
        EXPECT_EQ(t->m_top, FieldValue(4, i));
        EXPECT_EQ(t->m_width, FieldValue(5, i));
        EXPECT_EQ(t->m_height, FieldValue(6, i));
        EXPECT_EQ(t->m_xscale, 0.75f + static_cast<float>(i));
        EXPECT_EQ(t->m_yscale, 3.5f + static_cast<float>(i));
        EXPECT_EQ(t->m_blend, 0x405060u + static_cast<uint32_t>(i));
        EXPECT_FLOAT_EQ(t->m_alpha, static_cast<float>(0x60 + 0x30 * i) / 255.0f);
        EXPECT_EQ(t->m_extra, 0.0f);
    }

    CLayer* map = Layer_FindById(room, 15);
    ExpectLayerHead(map, 15, -50, "lay_map");
    ASSERT_EQ(map->m_elementCount, 1);
    ASSERT_EQ(map->m_pFirstElement->m_type, eLayerElementType_Tilemap);
    const auto* tiles = static_cast<CLayerTilemapElement*>(map->m_pFirstElement);
    // Compares the pointers, not the text: the tile map element uses the very name string of its
    // layer.
    EXPECT_EQ(tiles->m_pName, map->m_pName);
    EXPECT_EQ(tiles->m_tileSet, 7);
    EXPECT_EQ(tiles->m_width, 3);
    EXPECT_EQ(tiles->m_height, 2);
    for (uint32_t c = 0; c < 6; ++c)
        EXPECT_EQ(tiles->m_pCells[c], 0x10001u * (c + 1)) << c;
}

// The instances and tiles of a play copy, made from the room's records.
void ExpectPlayCopy(CRoom* source, int instanceShift, int tileShift)
{
    // A local room, so whatever refers to it has to be undone before this function ends.
    CRoom play;
    // The copy is the current room while its instances are made and looked up.
    g_CurrentRoom = &play;
    play.CopyFrom(source, false, true);
    ASSERT_EQ(play.m_createdIdCount, 3);
    for (int n = 0; n < 3; ++n)
    {
        const int i = n + instanceShift;
        SCOPED_TRACE(testing::Message() << "instance " << i);
        // Instances keep the ids of their records and their written order, so n + instanceShift
        // finds the record: n 1 in the second room is record 4, id 100005.
        EXPECT_EQ(play.m_pCreatedIds[n], 100001 + i);
        const CInstance* instance = Instance_Find(100001 + i);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->m_x, static_cast<float>(FieldValue(0, i)));
        EXPECT_EQ(instance->m_y, static_cast<float>(-FieldValue(1, i)));
        EXPECT_EQ(instance->m_objectIndex, 40 + i);
        EXPECT_EQ(instance->m_imageXScale, 1.25f + static_cast<float>(i));
        EXPECT_EQ(instance->m_imageYScale, -0.5f - static_cast<float>(i));
        EXPECT_EQ(instance->m_imageAngle, 12.5f + static_cast<float>(i));
        EXPECT_EQ(instance->m_imageBlend, 0x102030 + i);
        // The alpha byte becomes a fraction: record 1 has 0x40 + 0x20 = 96, so 96 / 255, about
        // 0.376.
        EXPECT_NEAR(instance->m_imageAlpha, static_cast<float>(0x40 + 0x20 * i) / 255.0f, 1e-6);
        ASSERT_NE(instance->m_pCreationCode, nullptr);
        EXPECT_EQ(instance->m_pCreationCode->m_index, 30 + i);
        ASSERT_NE(instance->m_pPreCreationCode, nullptr);
        EXPECT_EQ(instance->m_pPreCreationCode->m_index, 60 + i);
    }
    ASSERT_EQ(play.m_tileCount, 2);
    for (int n = 0; n < 2; ++n)
    {
        const int i = n + tileShift;
        SCOPED_TRACE(testing::Message() << "tile " << i);
        const SRoomTile& t = play.m_pTiles[n];
        EXPECT_EQ(t.x, static_cast<float>(FieldValue(0, i)));
        EXPECT_EQ(t.y, static_cast<float>(-FieldValue(1, i)));
        EXPECT_EQ(t.background, FieldValue(2, i));
        EXPECT_EQ(t.left, FieldValue(3, i));
        EXPECT_EQ(t.top, FieldValue(4, i));
        EXPECT_EQ(t.width, FieldValue(5, i));
        EXPECT_EQ(t.height, FieldValue(6, i));
        // Written as a whole number in the record, held as a float in the play copy.
        EXPECT_EQ(t.depth, static_cast<float>(-FieldValue(7, i)));
        EXPECT_EQ(t.id, 10000001 + i);
        EXPECT_EQ(t.xscale, 0.75f + static_cast<float>(i));
        EXPECT_EQ(t.yscale, 3.5f + static_cast<float>(i));
        EXPECT_EQ(t.blend, 0x405060 + i);
        EXPECT_NEAR(t.alpha, static_cast<float>(0x60 + 0x30 * i) / 255.0f, 1e-6);
        EXPECT_TRUE(t.visible);
    }
    // Has to come first: the instances made for the copy are given up while the room that lists
    // them still exists and is still current.
    play.DeleteActiveInstances();
    // The copy is about to go out of scope, and the global must not keep pointing at it.
    g_CurrentRoom = nullptr;
}
} // namespace

// Builds the same two rooms once for each data format, loads them and passes both through the
// checks above. What should change between the formats is the cameras of the views; the remaining
// expectations are the same.
TEST_F(RoomTest, EveryFieldOfEveryRecordIsReadBack)
{
    // A game with code: the code indices of the entry and its instances get code objects.
    g_CodeChunk.present = true;
    for (bool newFormat : {false, true})
    {
        SCOPED_TRACE(newFormat ? "new format" : "old format");
        // Rooms and cameras from the previous pass are dropped before the format flag changes, so
        // nothing checked below can be left over from it.
        Room_FreeAll();
        g_CameraManager.Clear();
        g_bNewFormatData = newFormat;
        // Without this the 15 reached in the first pass would satisfy the check in the second even
        // if that load recorded nothing.
        MaxLoadedLayerId = 0;
        auto image = Build({FieldRoom(true), FieldRoom(false)});
        ASSERT_TRUE(image->Load());
        ASSERT_EQ(Room_Count(), 2);
        for (int index = 0; index < 2; ++index)
        {
            SCOPED_TRACE(index);
            const bool first = index == 0;
            CRoom* room = Room_Data(index);
            ASSERT_NE(room, nullptr);
            ExpectRoomSettings(room, first);
            ExpectBackgrounds(room, first ? 0 : 1);
            ExpectViews(room, first ? 0 : 1, newFormat);
            if (first)
                ExpectLayers(room);
            else
                EXPECT_EQ(room->m_layerCount, 0);
            // Runs after the record checks, with shifts that mirror FieldRoom: instances 3 to 5
            // and tiles 2 and 3 for the second room.
            ExpectPlayCopy(room, first ? 0 : 3, first ? 0 : 2);
        }
        // Rooms go before the code list because they hold pointers to the code objects in it.
        Room_FreeAll();
        Code_FreeList();
    }
    // The chunk state is global; putting the default back keeps later tests from running as a game
    // with code.
    g_CodeChunk = SCodeChunk();
}
