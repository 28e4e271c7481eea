// The move routines land exactly: contact stops one pixel short of the wall, outside stops at the first free place,
// and the bounces turn the speeds or the direction away from what they hit.
#include "Collision/CollisionFixture.h"

#include "Files/Run/MoveCommands.h"

#include <cmath>

namespace
{
class MoveCommands : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        MakeThings();
    }
    void Restart(bool spatialIndex)
    {
        EndWorld();
        StartWorld(spatialIndex);
        MakeThings();
    }
    void MakeThings()
    {
        const int sprite = MakeSprite(16, 16, 0, 0, 0);
        m_mover = MakeObject(sprite);
        m_wall = MakeObject(sprite, true);
        m_thing = MakeObject(sprite);
    }
    int m_mover = -1, m_wall = -1, m_thing = -1;
};
} // namespace

TEST_F(MoveCommands, ContactStopsNextToTheWall)
{
    for (bool spatialIndex : {false, true})
    {
        SCOPED_TRACE(spatialIndex);
        Restart(spatialIndex);
        Add(m_wall, 100, 0);
        Add(m_thing, 40, 0); // not solid: move_contact_solid passes it, move_contact_all stops at it
        CInstance* m = Add(m_mover, 0, 0);
        Command_MoveContact(m, false, 0, 0);
        EXPECT_FLOAT_EQ(m->m_x, 84.0f);
        m->SetPosition(0, 0);
        Command_MoveContact(m, true, 0, 0);
        EXPECT_FLOAT_EQ(m->m_x, 24.0f);
        m->SetPosition(0, 0);
        Command_MoveContact(m, false, 0, 10);
        EXPECT_FLOAT_EQ(m->m_x, 10.0f);
        // Already inside the wall: no move at all.
        m->SetPosition(90, 0);
        Command_MoveContact(m, false, 180, 0);
        EXPECT_FLOAT_EQ(m->m_x, 90.0f);
        // Moving up: y decreases.
        m->SetPosition(100, 60);
        Command_MoveContact(m, false, 90, 0);
        EXPECT_NEAR(m->m_y, 16.0f, 1e-3);
        EXPECT_NEAR(m->m_x, 100.0f, 1e-3);
    }
}

TEST_F(MoveCommands, OutsideStopsAtTheFirstFreePlace)
{
    Add(m_wall, 100, 0);
    CInstance* m = Add(m_mover, 110, 0);
    Command_MoveOutside(m, false, 0, 0);
    EXPECT_FLOAT_EQ(m->m_x, 116.0f);
    m->SetPosition(110, 0);
    Command_MoveOutside(m, false, 180, 3);
    EXPECT_FLOAT_EQ(m->m_x, 107.0f);
}

// A plain bounce off a floor turns only the vertical speed; off a corner both.
TEST_F(MoveCommands, BounceTurnsTheBlockedSpeeds)
{
    Add(m_wall, 0, 100);
    Add(m_wall, 16, 100);
    Add(m_wall, 32, 100);
    CInstance* m = Add(m_mover, 16, 80);
    m->SetHSpeed(3);
    m->SetVSpeed(5);
    Command_MoveBounce(m, false, false);
    EXPECT_FLOAT_EQ(m->m_hspeed, 3.0f);
    EXPECT_FLOAT_EQ(m->m_vspeed, -5.0f);

    // Off a wall at the side only the horizontal speed turns.
    Restart(false);
    Add(m_wall, 100, 0);
    Add(m_wall, 100, 16);
    Add(m_wall, 100, 32);
    CInstance* s = Add(m_mover, 80, 16);
    s->SetHSpeed(5);
    s->SetVSpeed(3);
    Command_MoveBounce(s, false, false);
    EXPECT_FLOAT_EQ(s->m_hspeed, -5.0f);
    EXPECT_FLOAT_EQ(s->m_vspeed, 3.0f);

    // A lone block met only on the diagonal turns both.
    Restart(false);
    Add(m_wall, 20, 20);
    CInstance* d = Add(m_mover, 0, 0);
    d->SetHSpeed(5);
    d->SetVSpeed(5);
    Command_MoveBounce(d, false, false);
    EXPECT_FLOAT_EQ(d->m_hspeed, -5.0f);
    EXPECT_FLOAT_EQ(d->m_vspeed, -5.0f);
}

// The advanced bounce off a floor mirrors the direction; an instance stuck in the wall goes back to where it was.
TEST_F(MoveCommands, AdvancedBounceMirrorsTheDirection)
{
    for (int x = -64; x <= 128; x += 16)
        Add(m_wall, static_cast<float>(x), 100);
    CInstance* m = Add(m_mover, 40, 80);
    m->SetDirection(300);
    m->SetSpeed(8);
    Command_MoveBounce(m, true, false);
    EXPECT_NEAR(std::fmod(m->m_direction, 360.0f), 60.0f, 1e-3);

    m->m_xprevious = 40;
    m->m_yprevious = 70;
    m->SetPosition(40, 90);
    Command_MoveBounce(m, true, false);
    EXPECT_FLOAT_EQ(m->m_y, 70.0f);
}

TEST_F(MoveCommands, SnapAndWrap)
{
    CInstance* m = Add(m_mover, 13, 8);
    Command_MoveSnap(m, 0, 16);
    EXPECT_FLOAT_EQ(m->m_x, 13.0f);
    EXPECT_FLOAT_EQ(m->m_y, 0.0f);
    m->SetPosition(13, 24);
    Command_MoveSnap(m, 10, 16);
    EXPECT_FLOAT_EQ(m->m_x, 10.0f);
    EXPECT_FLOAT_EQ(m->m_y, 32.0f);

    // The wrap action brings an instance leaving to the left back past the right edge (room 640 wide, sprite 16).
    m->SetPosition(-2, 10);
    m->SetHSpeed(-4);
    Command_Wrap(m, true, true);
    EXPECT_FLOAT_EQ(m->m_x, 654.0f);
    EXPECT_FLOAT_EQ(m->m_y, 10.0f);
    m->SetPosition(-2, 10);
    m->SetHSpeed(4);
    Command_Wrap(m, true, false);
    EXPECT_FLOAT_EQ(m->m_x, -2.0f);
}
