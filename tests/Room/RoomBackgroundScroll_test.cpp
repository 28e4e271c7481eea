// The legacy backgrounds of a room scroll each step by their own speeds.
#include "Room/RoomFixture.h"

#include "Files/Room/RoomDraw.h"

// Gives the eight background slots a position and speed that depend on the slot, steps the room
// twice and expects two speeds' worth of movement. Slot 2 goes from x 20 to 20 + 2 * 2.5 = 25. A
// null room must be accepted.
TEST_F(RoomTest, BackgroundsScrollByTheirSpeeds)
{
    CRoom room;
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
    {
        room.m_pBackgrounds[i]->x = 10.0f * i;
        room.m_pBackgrounds[i]->y = -5.0f * i;
        room.m_pBackgrounds[i]->hspeed = 0.5f + i;
        room.m_pBackgrounds[i]->vspeed = -0.25f * i;
    }
    Room_UpdateBackgrounds(&room);
    Room_UpdateBackgrounds(&room);
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(room.m_pBackgrounds[i]->x, 10.0f * i + 2 * (0.5f + i));
        EXPECT_FLOAT_EQ(room.m_pBackgrounds[i]->y, -5.0f * i + 2 * (-0.25f * i));
    }
    Room_UpdateBackgrounds(nullptr);
}
