// The background and view slots of a new room start in their defaults: no background, tiled both ways at full
// size, white and opaque; views hidden at 640 x 480 with 32-pixel borders, unlimited speeds and nothing followed.
#include "Room/RoomFixture.h"
#include "Room/SampleRoom.h"

TEST_F(RoomTest, NewRoomSlotsStartInTheirDefaults)
{
    CRoom room;
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomBackground* b = room.m_pBackgrounds[i];
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->visible);
        EXPECT_FALSE(b->foreground);
        EXPECT_EQ(b->index, -1);
        EXPECT_EQ(b->x, 0.0f);
        EXPECT_EQ(b->y, 0.0f);
        EXPECT_TRUE(b->htiled);
        EXPECT_TRUE(b->vtiled);
        EXPECT_EQ(b->hspeed, 0.0f);
        EXPECT_EQ(b->vspeed, 0.0f);
        EXPECT_EQ(b->xscale, 1.0f);
        EXPECT_EQ(b->yscale, 1.0f);
        EXPECT_EQ(b->blend, 0xFFFFFF);
        EXPECT_EQ(b->alpha, 1.0f);
    }
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const SRoomView* v = room.m_pViews[i];
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->visible);
        EXPECT_EQ(v->xview, 0.0f);
        EXPECT_EQ(v->yview, 0.0f);
        EXPECT_EQ(v->wview, 640.0f);
        EXPECT_EQ(v->hview, 480.0f);
        EXPECT_EQ(v->xport, 0);
        EXPECT_EQ(v->yport, 0);
        EXPECT_EQ(v->wport, 640);
        EXPECT_EQ(v->hport, 480);
        EXPECT_EQ(v->angle, 0.0f);
        EXPECT_EQ(v->hborder, 32);
        EXPECT_EQ(v->vborder, 32);
        EXPECT_EQ(v->hspeed, -1);
        EXPECT_EQ(v->vspeed, -1);
        EXPECT_EQ(v->object, -1);
        EXPECT_EQ(v->surface, -1);
        EXPECT_EQ(v->camera, -1);
    }
}

// A room's own settings start in their defaults, and a loaded room that is reset (as before it is loaded again)
// goes back to them, its slots, tiles and layers emptied.
TEST_F(RoomTest, ResetGivesEverySettingItsDefault)
{
    const auto expectDefaults = [](const CRoom& room)
    {
        EXPECT_EQ(room.m_lastTile, -1);
        EXPECT_EQ(room.m_speed, 30);
        EXPECT_EQ(room.m_width, 640);
        EXPECT_EQ(room.m_height, 480);
        EXPECT_FALSE(room.m_persistent);
        EXPECT_EQ(room.m_colour, 0xC0C0C0);
        EXPECT_TRUE(room.m_showColour);
        EXPECT_FALSE(room.m_enableViews);
        EXPECT_FALSE(room.m_clearBeforeViews);
        EXPECT_FALSE(room.m_clearWindow);
        EXPECT_EQ(room.m_pCreationCode, nullptr);
        EXPECT_FALSE(room.m_physicsWorld);
        EXPECT_EQ(room.m_physicsGravityX, 0);
        EXPECT_EQ(room.m_physicsGravityY, 0);
        EXPECT_FLOAT_EQ(room.m_physicsPixToMeters, 0.1f);
        EXPECT_EQ(room.m_pPhysicsWorld, nullptr);
        EXPECT_EQ(room.m_pTiles, nullptr);
        EXPECT_EQ(room.m_tileCount, 0);
        EXPECT_EQ(room.m_Active.m_count, 0);
        EXPECT_EQ(room.m_pFirstLayer, nullptr);
        for (const SRoomBackground* b : room.m_pBackgrounds)
            EXPECT_EQ(b->index, -1);
        for (const SRoomView* v : room.m_pViews)
            EXPECT_FALSE(v->visible);
    };
    {
        SCOPED_TRACE("new");
        CRoom fresh;
        expectDefaults(fresh);
    }
    SGDRoom sample = Test_SampleRoom();
    sample.showColour = false;
    sample.clearWindow = true; // the flag word's "do not clear" bit is clear
    auto image = Build({sample});
    ASSERT_TRUE(image->Load());
    CRoom* room = Room_Data(0);
    ASSERT_FALSE(room->m_showColour);
    room->m_lastTile = 3;
    SCOPED_TRACE("reset");
    room->Reset();
    expectDefaults(*room);
}
