// The room order of the game header and the neighbours found in it, the ends of the order, rooms added at run time
// with their made names, and the table's counters.
#include "Room/RoomFixture.h"

#include <cstring>
#include <vector>

namespace
{
// Lays out the header block as a 4-byte count followed by one 4-byte number per room, so {3, 5, 7}
// makes 16 bytes. The buffer dies when this function returns and the tests query the order
// afterwards, so the order must not point into it.
void SetOrder(const std::vector<uint32_t>& rooms)
{
    // The extra slot holds the count, so an empty list still gives a valid 4-byte block with a
    // count of 0.
    std::vector<uint8_t> bytes(4 * (rooms.size() + 1));
    const uint32_t count = static_cast<uint32_t>(rooms.size());
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 0; i < rooms.size(); ++i)
        std::memcpy(bytes.data() + 4 * (i + 1), &rooms[i], 4);
    Room_SetOrderFromHeader(bytes.data());
}
} // namespace

TEST_F(RoomTest, NeighboursInTheRoomOrder)
{
    SetOrder({3, 5, 7});
    EXPECT_EQ(Room_OrderCount(), 3);
    EXPECT_EQ(Room_OrderAt(0), 3);
    EXPECT_EQ(Room_OrderAt(2), 7);
    EXPECT_EQ(Room_OrderAt(3), -1);
    EXPECT_EQ(Room_OrderAt(-1), -1);
    EXPECT_EQ(Room_First(), 3);
    EXPECT_EQ(Room_Last(), 7);
    EXPECT_EQ(Room_Previous(5), 3);
    EXPECT_EQ(Room_Previous(7), 5);
    EXPECT_EQ(Room_Previous(3), 5) << "the first room: the one before the last";
    // A room that is not in the order gets the same answer as the end room: the last but one here,
    // and the second from Room_Next.
    EXPECT_EQ(Room_Previous(42), 5) << "a room outside the order";
    EXPECT_EQ(Room_Next(5), 7);
    EXPECT_EQ(Room_Next(3), 5);
    EXPECT_EQ(Room_Next(7), 5) << "the last room: the second";
    EXPECT_EQ(Room_Next(42), 5);

    // A room twice in the order: the previous of its first place, the next of its last place before the end.
    SetOrder({3, 5, 3, 7, 9});
    // Room 3 stands at positions 0 and 2. Position 0 has nothing before it, so the answer 5 comes
    // from position 2; the fallback for a first room would have given 7.
    EXPECT_EQ(Room_Previous(3), 5);
    // Position 2 decides again and gives 7, where position 0 would have given 5.
    EXPECT_EQ(Room_Next(3), 7);
    EXPECT_EQ(Room_Previous(9), 7);
    EXPECT_EQ(Room_Next(5), 3);

    SetOrder({4});
    EXPECT_EQ(Room_First(), 4);
    EXPECT_EQ(Room_Last(), 4);
    // A single room has neither a last but one nor a second to fall back on, so both directions
    // give -1.
    EXPECT_EQ(Room_Previous(4), -1);
    EXPECT_EQ(Room_Next(4), -1);
    SetOrder({});
    EXPECT_EQ(Room_OrderCount(), 0);
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Last(), -1);
}

TEST_F(RoomTest, AddedRoomsAndTheTableCounters)
{
    const int first = Room_Add();
    const int second = Room_Add();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Room_Count(), second + 1);
    EXPECT_STREQ(Room_GetName(first), ("__newroom" + std::to_string(first)).c_str());
    EXPECT_EQ(Room_Find(("__newroom" + std::to_string(second)).c_str()), second);
    // Names are matched with their case.
    EXPECT_EQ(Room_Find(("__NEWROOM" + std::to_string(second)).c_str()), -1);
    EXPECT_EQ(Room_Find(nullptr), -1);
    EXPECT_TRUE(Room_Exists(first));
    EXPECT_FALSE(Room_Exists(second + 1));
    EXPECT_FALSE(Room_Exists(-1));
    EXPECT_STREQ(Room_GetName(-1), "<undefined>");
    ASSERT_NE(Room_Data(first)->m_pEntry, nullptr);
    EXPECT_EQ(RoomEntry_I32(Room_Data(first)->m_pEntry, kRoomEntrySpeed), 30);
    const int copy = Room_Duplicate(first);
    EXPECT_EQ(copy, second + 1);
    // The copy takes the next free number and a made name from that number, not the name of its
    // source.
    EXPECT_STREQ(Room_GetName(copy), ("__newroom" + std::to_string(copy)).c_str());
    EXPECT_EQ(Room_Duplicate(-4), -1);
    // Either number without a room behind it makes the assignment fail, whichever side it is on.
    EXPECT_FALSE(Room_Assign(first, 999));
    EXPECT_FALSE(Room_Assign(999, first));

    Room_SetGameSpeed(55.5);
    EXPECT_EQ(Room_GameSpeed(), 55.5);
    Room_SetLastInstanceId(123456);
    EXPECT_EQ(g_LastInstanceId, 123456);
    Room_SetLastTileId(7654321);
    EXPECT_EQ(g_LastTileId, 7654321);
}
