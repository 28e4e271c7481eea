// The saved room record keeps every field of the room, of each background and view slot, and of each legacy tile;
// each field gets a value of its own so that one written or read out of place shows.
#include "Room/RoomFixture.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"

// Fills one room, writes it to a buffer, reads the record into a second room and compares the two
// field by field. Values are computed from the slot number, and the checks repeat the same
// expressions, so a changed formula must be changed in both halves. The buffer position is
// compared as well, which catches a record that is read shorter or longer than it was written.
TEST_F(RoomTest, SavedRoomKeepsEveryBackgroundViewAndTileField)
{
    CRoom room;
    room.m_pCaption = String_Dup("Fields");
    room.m_width = 321;
    room.m_height = 234;
    room.m_speed = 50;
    room.m_persistent = false;
    room.m_colour = 0x00ABCDEF;
    room.m_showColour = true;
    room.m_pCreationCodeText = String_Dup("creation text");
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
    {
        SRoomBackground* b = room.m_pBackgrounds[i];
        // A flag has only two values, so the four flags follow different patterns over the slots.
        // Visible and foreground agree in slots 0 and 1 but differ in slot 2, and foreground and
        // vtiled differ in slot 3, so a swapped pair shows in at least one slot.
        b->visible = i % 2 == 0;
        b->foreground = i % 3 == 0;
        b->index = 100 + i;
        // Halves are exact in binary floating point, so the checks can compare with EXPECT_EQ and
        // need no tolerance.
        b->x = 1.5f + i;
        b->y = 2.5f + i;
        b->htiled = i % 2 == 1;
        b->vtiled = i % 4 == 0;
        b->hspeed = 3.5f + i;
        b->vspeed = 4.5f + i;
        b->xscale = 5.5f + i;
        b->yscale = 6.5f + i;
        // The three colour bytes differ, as in 0x010203 for slot 0 and 0x020406 for slot 1, so a
        // changed byte order would show.
        b->blend = 0x010203 * (i + 1);
        // Slot 0 gets 0.015625 and slot 1 gets 0.03125, which are exact floats too.
        b->alpha = 0.125f * (i + 1) / 8;
    }
    room.m_enableViews = true;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        SRoomView* v = room.m_pViews[i];
        v->visible = i % 2 == 1;
        // The view rectangle gets whole numbers because the record drops its fractions; the angle
        // below keeps its half.
        v->xview = 10.0f + i;
        v->yview = 20.0f + i;
        v->wview = 30.0f + i;
        v->hview = 40.0f + i;
        v->xport = 50 + i;
        v->yport = 60 + i;
        v->wport = 70 + i;
        v->hport = 80 + i;
        v->angle = 90.5f + i;
        // Slot 1's hborder equals slot 0's vborder, 12, but within one slot these fields all
        // differ, and each field changes from slot to slot. A swap of fields or a shift of slots
        // therefore still shows.
        v->hborder = 11 + i;
        v->vborder = 12 + i;
        v->hspeed = 13 + i;
        v->vspeed = 14 + i;
        v->object = 15 + i;
        v->surface = 16 + i;
        v->camera = 17 + i;
    }
    for (int i = 0; i < 2; ++i)
    {
        SRoomTile t{};
        t.x = 1.25f + i;
        t.y = 2.25f + i;
        t.background = 3 + i;
        t.left = 4 + i;
        t.top = 5 + i;
        t.width = 6 + i;
        t.height = 7 + i;
        t.depth = 8.5f + i;
        t.xscale = 9.5f + i;
        t.yscale = 10.5f + i;
        t.blend = 0x0A0B0C + i;
        t.alpha = 0.25f * (i + 1);
        t.visible = i == 0;
        room.AddTileRecord(t);
    }
    // The ids are given by AddTileRecord from a counter shared by all rooms, so they are read back
    // here instead of being written as fixed numbers.
    const int firstTileId = room.m_pTiles[0].id, secondTileId = room.m_pTiles[1].id;

    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    room.Serialise(&buffer);
    // The buffer began empty, so the position after writing is the length of the record.
    const int written = buffer.m_Position;
    // Without the rewind, reading would start behind the record.
    buffer.Seek(0, 0);
    CRoom back;
    back.Deserialise(&buffer, false);
    // A field that is written but not read at the very end would leave all values right and show
    // only here.
    EXPECT_EQ(buffer.m_Position, written);

    EXPECT_STREQ(back.m_pCaption, "Fields");
    EXPECT_EQ(back.m_width, 321);
    EXPECT_EQ(back.m_height, 234);
    EXPECT_EQ(back.m_speed, 50);
    EXPECT_FALSE(back.m_persistent);
    EXPECT_EQ(back.m_colour, 0x00ABCDEF);
    EXPECT_TRUE(back.m_showColour);
    EXPECT_STREQ(back.m_pCreationCodeText, "creation text");
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomBackground* b = back.m_pBackgrounds[i];
        EXPECT_EQ(b->visible, i % 2 == 0);
        EXPECT_EQ(b->foreground, i % 3 == 0);
        EXPECT_EQ(b->index, 100 + i);
        EXPECT_EQ(b->x, 1.5f + i);
        EXPECT_EQ(b->y, 2.5f + i);
        EXPECT_EQ(b->htiled, i % 2 == 1);
        EXPECT_EQ(b->vtiled, i % 4 == 0);
        EXPECT_EQ(b->hspeed, 3.5f + i);
        EXPECT_EQ(b->vspeed, 4.5f + i);
        EXPECT_EQ(b->xscale, 5.5f + i);
        EXPECT_EQ(b->yscale, 6.5f + i);
        EXPECT_EQ(b->blend, 0x010203 * (i + 1));
        EXPECT_EQ(b->alpha, 0.125f * (i + 1) / 8);
    }
    EXPECT_TRUE(back.m_enableViews);
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomView* v = back.m_pViews[i];
        EXPECT_EQ(v->visible, i % 2 == 1);
        EXPECT_EQ(v->xview, 10.0f + i);
        EXPECT_EQ(v->yview, 20.0f + i);
        EXPECT_EQ(v->wview, 30.0f + i);
        EXPECT_EQ(v->hview, 40.0f + i);
        EXPECT_EQ(v->xport, 50 + i);
        EXPECT_EQ(v->yport, 60 + i);
        EXPECT_EQ(v->wport, 70 + i);
        EXPECT_EQ(v->hport, 80 + i);
        EXPECT_EQ(v->angle, 90.5f + i);
        EXPECT_EQ(v->hborder, 11 + i);
        EXPECT_EQ(v->vborder, 12 + i);
        EXPECT_EQ(v->hspeed, 13 + i);
        EXPECT_EQ(v->vspeed, 14 + i);
        EXPECT_EQ(v->object, 15 + i);
        EXPECT_EQ(v->surface, 16 + i);
        EXPECT_EQ(v->camera, 17 + i);
    }
    ASSERT_EQ(back.m_tileCount, 2);
    // Reading sizes the array to exactly the saved tiles, whereas adding the first tile to an
    // empty room makes space for 10.
    EXPECT_EQ(back.m_tileCapacity, 2);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomTile& t = back.m_pTiles[i];
        EXPECT_EQ(t.x, 1.25f + i);
        EXPECT_EQ(t.y, 2.25f + i);
        EXPECT_EQ(t.background, 3 + i);
        EXPECT_EQ(t.left, 4 + i);
        EXPECT_EQ(t.top, 5 + i);
        EXPECT_EQ(t.width, 6 + i);
        EXPECT_EQ(t.height, 7 + i);
        EXPECT_EQ(t.depth, 8.5f + i);
        // The saved ids come back unchanged; the tiles are not numbered anew.
        EXPECT_EQ(t.id, i == 0 ? firstTileId : secondTileId);
        EXPECT_EQ(t.xscale, 9.5f + i);
        EXPECT_EQ(t.yscale, 10.5f + i);
        EXPECT_EQ(t.blend, 0x0A0B0C + i);
        EXPECT_EQ(t.alpha, 0.25f * (i + 1));
        EXPECT_EQ(t.visible, i == 0);
    }
}
