// The motion and placement built-ins that the older collision tests do not reach: move_random, move_snap halves,
// place_snapped, the distances, motion_set and motion_add.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Support/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
class MotionBuiltins : public GameBuiltinsTest
{
};
} // namespace

TEST_F(MotionBuiltins, MoveRandomWithNoFreePlaceStays)
{
    const int wall = MakeObject(MakeSprite(640, 480, 0, 0, 0), true);
    Add(wall, 0, 0);
    CInstance* self = Add(MakeObject(m_sprite), 700, 700);
    Call("move_random", self, {0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 700.0f);
    EXPECT_FLOAT_EQ(self->m_y, 700.0f);
}

// A box as wide as the room plus one pixel leaves a horizontal range of 0: x is 0 and only the vertical axis draws.
TEST_F(MotionBuiltins, MoveRandomZeroRangeTakesNoDraw)
{
    CInstance* self = Add(MakeObject(MakeSprite(641, 16, 0, 0, 0)), 30, 30);
    Random_SetSeed(1234);
    const SRandomState start = g_Random;
    const int32_t v = Random_Int(480 - 15);
    const SRandomState expected = g_Random;
    g_Random = start;
    Call("move_random", self, {0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 0.0f);
    EXPECT_FLOAT_EQ(self->m_y, static_cast<float>(v));
    EXPECT_EQ(std::memcmp(&g_Random, &expected, sizeof expected), 0);
}

TEST_F(MotionBuiltins, MoveRandomSnapsAndStaysInTheRoom)
{
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    Random_SetSeed(7);
    for (int k = 0; k < 50; ++k)
    {
        Call("move_random", self, {32, 0});
        EXPECT_EQ(static_cast<int>(self->m_x) % 32, 0);
        EXPECT_GE(self->m_x, 0.0f);
        EXPECT_LE(self->m_x + 15.0f, 640.0f);
        EXPECT_LE(self->m_y + 15.0f, 480.0f);
    }
}

// The place drawn keeps the whole box in the room: with the origin inside the sprite, x and y run from the origin's
// offset to the room's size less the rest of the box, and both ends are reached.
TEST_F(MotionBuiltins, MoveRandomKeepsTheBoxInTheRoomWithAnOffsetOrigin)
{
    CInstance* self = Add(MakeObject(MakeSprite(16, 16, 8, 4, 0)), 100, 100);
    Random_SetSeed(99);
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (int k = 0; k < 3000; ++k)
    {
        Call("move_random", self, {0, 0});
        lowX = std::min(lowX, self->m_x);
        highX = std::max(highX, self->m_x);
        lowY = std::min(lowY, self->m_y);
        highY = std::max(highY, self->m_y);
    }
    EXPECT_GE(lowX, 8.0f);
    EXPECT_LE(highX, 640.0f - 8.0f);
    EXPECT_GE(lowY, 4.0f);
    EXPECT_LE(highY, 480.0f - 12.0f);
    EXPECT_LT(lowX, 12.0f);
    EXPECT_GT(highX, 620.0f);
    EXPECT_LT(lowY, 8.0f);
    EXPECT_GT(highY, 450.0f);
}

TEST_F(MotionBuiltins, SnapAndSnapped)
{
    CInstance* self = Add(MakeObject(m_sprite), 5, 8);
    Call("move_snap", self, {0, 16});
    EXPECT_FLOAT_EQ(self->m_x, 5.0f);
    EXPECT_FLOAT_EQ(self->m_y, 0.0f);
    self->SetPosition(5, 24);
    Call("move_snap", self, {0, 16});
    EXPECT_FLOAT_EQ(self->m_y, 32.0f);

    struct SCase
    {
        float x, y;
        double hsnap, vsnap;
        double snapped;
    };
    const SCase cases[] = {
        {32, 48, 16, 16, 1}, {32.0005f, 48, 16, 16, 1}, {33, 48, 16, 16, 0}, {33, 48, 0, 16, 1},
        {33, 47, 0, 16, 0},  {33, 47, 0, 0, 1},         {-32, 0, 16, -1, 1}, {24, 0, 16, 0, 0},
    };
    for (const SCase& c : cases)
    {
        self->SetPosition(c.x, c.y);
        EXPECT_EQ(Call("place_snapped", self, {c.hsnap, c.vsnap}), c.snapped) << c.x << "," << c.y;
    }
}

TEST_F(MotionBuiltins, Distances)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Add(object, 100, 100); // box 100..115
    EXPECT_EQ(Call("distance_to_point", self, {105, 110}), 0.0);
    EXPECT_EQ(Call("distance_to_point", self, {115, 115}), 0.0);
    EXPECT_EQ(Call("distance_to_point", self, {120, 100}), 5.0);
    EXPECT_EQ(Call("distance_to_point", self, {97, 96}), 5.0);
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(object)}), 1000000.0);
    CInstance* far = Add(object, 136, 132); // gaps of 136 - 115 and 132 - 115
    EXPECT_FLOAT_EQ(static_cast<float>(Call("distance_to_object", self, {static_cast<double>(object)})),
                    std::sqrt(21.0f * 21.0f + 17.0f * 17.0f));
    Add(object, 110, 110); // overlapping
    EXPECT_EQ(Call("distance_to_object", self, {TARGET_ALL}), 0.0);
    far->m_marked = true;
    EXPECT_FLOAT_EQ(static_cast<float>(Call("distance_to_object", self, {static_cast<double>(far->m_id)})), 1000000.0f);
}

TEST_F(MotionBuiltins, MotionSetAndAdd)
{
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    Call("motion_set", self, {90, 4});
    EXPECT_FLOAT_EQ(self->m_hspeed, 0.0f);
    EXPECT_FLOAT_EQ(self->m_vspeed, -4.0f);
    Call("motion_add", self, {0, 3});
    EXPECT_FLOAT_EQ(self->m_hspeed, 3.0f);
    EXPECT_FLOAT_EQ(self->m_vspeed, -4.0f);
    EXPECT_FLOAT_EQ(self->m_speed, 5.0f);
}

// Without anything in the way the contact move stops at its limit: 1000 one-pixel steps for a maximum of 0 or less,
// else the maximum rounded half to even.
TEST_F(MotionBuiltins, ContactStepLimits)
{
    CInstance* self = Add(MakeObject(m_sprite), 0, 0);
    Call("move_contact_solid", self, {0, 0});
    EXPECT_FLOAT_EQ(self->m_x, 1000.0f);
    self->SetPosition(0, 0);
    Call("move_contact_all", self, {0, -5});
    EXPECT_FLOAT_EQ(self->m_x, 1000.0f);
    self->SetPosition(0, 0);
    Call("move_contact_solid", self, {0, 2.5});
    EXPECT_FLOAT_EQ(self->m_x, 2.0f);
    self->SetPosition(0, 0);
    Call("move_contact_solid", self, {0, 3.5});
    EXPECT_FLOAT_EQ(self->m_x, 4.0f);
}
