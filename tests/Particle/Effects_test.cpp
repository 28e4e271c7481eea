// The one-call effects: their two systems, the time factor, the particle counts and settings of a few kinds.
#include "Particle/ParticleFixture.h"

#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <algorithm>
#include <utility>

namespace
{
class Effects : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_savedRoom = g_CurrentRoom;
        m_savedFps = g_Fps;
        m_room.m_width = 200;
        m_room.m_height = 100;
        g_CurrentRoom = &m_room;
    }
    void TearDown() override
    {
        g_CurrentRoom = m_savedRoom;
        g_Fps = m_savedFps;
        ParticleTest::TearDown();
    }
    void SetSpeeds(int roomSpeed, int fps)
    {
        m_room.m_speed = roomSpeed;
        g_Fps = fps;
    }

    CRoom m_room;
    CRoom* m_savedRoom = nullptr;
    int32_t m_savedFps = 0;
};
} // namespace

TEST_F(Effects, TimeFactor)
{
    struct SCase
    {
        int speed, fps;
        float f;
    };
    for (const SCase c : {SCase{30, 30, 1.0f}, SCase{60, 60, 0.5f}, SCase{60, 30, 1.0f}, SCase{60, 40, 0.75f},
                          SCase{60, 55, 0.5f}, SCase{120, 31, 30.0f / 31.0f},
                          SCase{60, 50, 0.6f}}) // a speed exactly 1.2 times the frame rate goes by the frame rate
    {
        SetSpeeds(c.speed, c.fps);
        EXPECT_FLOAT_EQ(Effect_TimeFactor(), c.f) << c.speed << "/" << c.fps;
    }
}

// ef_firework of size 2 at 60 steps per second and fps 60: f = 0.5, speeds up to 4, lifetimes 60 to 80 steps,
// 250 particles in the above system, drawn in the given colour.
TEST_F(Effects, FireworkAtSixtyFramesPerSecond)
{
    SetSpeeds(60, 60);
    Call("effect_create_above", {3, 40, 50, 2, 0x00FF00});
    const int above = Effect_AboveSystem();
    ASSERT_TRUE(ParticleSystem_Exists(above));
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    EXPECT_FLOAT_EQ(ParticleSystem_Get(above)->depth, -100000.0f);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000.0f);
    ASSERT_EQ(ParticleSystem_ParticleCount(above), 250);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
    const SParticleType* t = ParticleType_Get(At(above, 0).type);
    EXPECT_FLOAT_EQ(t->speed_min, 0.25f);
    EXPECT_FLOAT_EQ(t->speed_max, 4.0f);
    EXPECT_EQ(t->life_min, 60);
    EXPECT_EQ(t->life_max, 80);
    EXPECT_FLOAT_EQ(t->grav_amount, 0.17f * 0.5f);
    EXPECT_EQ(t->shape, 8);
    for (int i = 0; i < 250; ++i)
    {
        EXPECT_EQ(At(above, i).colour, 0x00FF00);
        EXPECT_GE(At(above, i).lifetime, 60);
        EXPECT_LT(At(above, i).lifetime, 80);
        EXPECT_LE(At(above, i).speed, 4.0f);
    }
    // 35 types made in one go on first use.
    EXPECT_EQ(ParticleType_Count(), 35);
    Call("effect_clear");
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 0);
}

TEST_F(Effects, KindsSizesAndCounts)
{
    SetSpeeds(30, 30);
    // A kind outside 0..11 does nothing but still makes the systems.
    Call("effect_create_below", {12, 0, 0, 1, 0});
    const int below = Effect_BelowSystem();
    ASSERT_TRUE(ParticleSystem_Exists(below));
    EXPECT_EQ(ParticleSystem_ParticleCount(below), 0);

    struct SCase
    {
        int kind, size, count;
    };
    for (const SCase c : {SCase{0, 0, 21}, SCase{1, 1, 1}, SCase{3, 0, 75}, SCase{3, 7, 150}, SCase{4, 2, 16},
                          SCase{5, 1, 11}, SCase{9, 2, 1}, SCase{10, 2, 9}, SCase{11, 0, 1}})
    {
        ParticleSystem_ClearParticles(below);
        Effect_Create(true, c.kind, 100, 50, c.size, 0xFF);
        EXPECT_EQ(ParticleSystem_ParticleCount(below), c.count) << c.kind << "/" << c.size;
    }

    // The explosion's centre particle is black; its burst particles take the colour.
    ParticleSystem_ClearParticles(below);
    Effect_Create(true, 0, 10, 10, 1, 0xFF);
    EXPECT_EQ(At(below, 0).colour, 0xFF);
    EXPECT_EQ(At(below, 20).colour, 0);

    // Rain ignores the position: it starts above the top of the room, anywhere across 1.2 room widths.
    ParticleSystem_ClearParticles(below);
    Effect_Create(true, 10, 500, 500, 2, 0xFF);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_LT(At(below, i).y, -10.0f);
        EXPECT_GE(At(below, i).x, 0.0f);
        EXPECT_LT(At(below, i).x, 240.0f);
        EXPECT_EQ(At(below, i).lifetime, 20); // room height 100 * 0.2
    }
}

// Smoke scatters its puffs over a square around the position whose half side grows with the size: 5, 15 and 30;
// many puffs reach near each edge of it and none past it.
TEST_F(Effects, SmokeScattersOverASquareOfItsSize)
{
    SetSpeeds(30, 30);
    for (const auto& [size, half] : {std::pair{0, 5}, std::pair{1, 15}, std::pair{2, 30}})
    {
        Effect_Create(true, 4, 100, 50, size, 0xFF);
        const int below = Effect_BelowSystem();
        ParticleSystem_ClearParticles(below);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (int k = 0; k < 40; ++k)
            Effect_Create(true, 4, 100, 50, size, 0xFF);
        const int n = ParticleSystem_ParticleCount(below);
        ASSERT_GT(n, 200);
        for (int i = 0; i < n; ++i)
        {
            const SParticle& p = At(below, i);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        SCOPED_TRACE(testing::Message() << "size " << size);
        EXPECT_EQ(left, 100.0f - half);
        EXPECT_EQ(right, 100.0f + half - 1);
        EXPECT_EQ(top, 50.0f - half);
        EXPECT_EQ(bottom, 50.0f + half - 1);
    }
}
