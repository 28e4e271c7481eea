// The particle types of the one-call effects at each size, at a time factor of 1: shape, sizes and increment,
// scale, speeds, directions, orientation, alphas and lives of every kind with its own type settings.
#include "Particle/ParticleFixture.h"

#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <vector>

namespace
{
// Puts a room of known size and speed in place of the current one. Room speed and frame rate are
// both 30, which gives a time factor of 1, so the table can hold plain per-step values.
class EffectTypes : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_savedRoom = g_CurrentRoom;
        m_savedFps = g_Fps;
        m_room.m_width = 200;
        // The lives of rain and snow are derived from this height.
        m_room.m_height = 100;
        m_room.m_speed = 30;
        g_Fps = 30;
        g_CurrentRoom = &m_room;
    }
    void TearDown() override
    {
        // The global must stop pointing at m_room before the fixture, and the room with it, is
        // destroyed.
        g_CurrentRoom = m_savedRoom;
        g_Fps = m_savedFps;
        ParticleTest::TearDown();
    }
    CRoom m_room;
    CRoom* m_savedRoom = nullptr;
    int32_t m_savedFps = 0;
};

// The pointer to member lets a single loop check whichever float fields a row lists, and the name
// tells a failure message which one it was.
struct SFloatField
{
    float SParticleType::*field;
    const char* name;
    float value;
};

// One row describes an effect call by kind and size, and what the type of one of its particles
// must hold. Float fields that a row does not list are not checked.
struct STypeCase
{
    int kind, size;
    int particle; // which particle of the call shows the type
    int shape;
    std::vector<SFloatField> floats;
    int lifeMin, lifeMax;
};

// Takes the member pointer and the printed name from the same word, so the two cannot drift apart.
// The braces reject narrowing, so an integer value has to be a constant, such as 360.
#define F(field, value)                                                                                                \
    SFloatField                                                                                                        \
    {                                                                                                                  \
        &SParticleType::field, #field, value                                                                           \
    }

// Eleven rows for each of the three sizes, plus one each for rain and snow, make 35 rows.
std::vector<STypeCase> Cases()
{
    std::vector<STypeCase> cases;
    // The arrays of three are indexed by the effect size, 0 to 2.
    const float s[3] = {0.1f, 0.3f, 0.4f};
    const float burstIncr[3] = {0.05f, 0.1f, 0.2f}, centreIncr[3] = {0.1f, 0.2f, 0.4f};
    const float v[3] = {2, 4, 7}, k[3] = {0.1f, 0.18f, 0.2f};
    const int burstLife[3][2] = {{10, 15}, {12, 17}, {15, 20}}, centreLife[3] = {15, 17, 20};
    const float ringIncr[3] = {0.15f, 0.25f, 0.4f}, ellipseIncr[3] = {0.2f, 0.35f, 0.6f};
    const int ringLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
    const float smokeMin[3] = {0.2f, 0.4f, 0.4f}, smokeMax[3] = {0.4f, 0.7f, 1.0f};
    const int smokeLife[3] = {25, 30, 50};
    const float upMin[3] = {3, 5, 6}, upMax[3] = {4, 6, 7};
    const float starSize[3] = {0.4f, 0.75f, 1.2f}, starK[3] = {0.02f, 0.03f, 0.04f};
    const int starLife[3] = {20, 25, 30};
    const float cloud[3] = {2, 4, 8};
    for (int z = 0; z < 3; ++z)
    {
        // The burst of the explosion: particles fly off in all directions, growing while they slow
        // down. At size 0 one starts at 0.1 and gains 0.05 a step, which makes 0.6 after 10 steps.
        cases.push_back({0,
                         z,
                         0,
                         10,
                         {F(size_min, s[z]), F(size_max, s[z]), F(size_incr, burstIncr[z]), F(ang_min, 0),
                          F(ang_max, 360), F(dir_min, 0), F(dir_max, 360), F(speed_min, v[z]), F(speed_max, v[z]),
                          F(speed_incr, -k[z]), F(alpha1, 0.6f), F(alpha3, 0.0f)},
                         burstLife[z][0],
                         burstLife[z][1]});
        // An explosion uses two types. Particle 20, after the burst particles, is the centre one,
        // which has its own growth, alpha and a fixed life.
        cases.push_back({0,
                         z,
                         20,
                         10,
                         {F(size_min, s[z]), F(size_max, s[z]), F(size_incr, centreIncr[z]), F(ang_min, 0),
                          F(ang_max, 360), F(alpha1, 0.8f), F(alpha3, 0.0f)},
                         centreLife[z],
                         centreLife[z]});
        // The ring starts at nothing and only grows: at size 0 it gains 0.15 a step, so 10 steps
        // bring it to 1.5.
        cases.push_back({1,
                         z,
                         0,
                         6,
                         {F(size_min, 0), F(size_max, 0), F(size_incr, ringIncr[z]), F(alpha1, 1), F(alpha3, 0)},
                         ringLife[z][0],
                         ringLife[z][1]});
        // Uses the same shape and lives as the ring, but is squashed to half its height and grows
        // faster.
        cases.push_back({2,
                         z,
                         0,
                         6,
                         {F(size_min, 0), F(size_max, 0), F(size_incr, ellipseIncr[z]), F(xscale, 1), F(yscale, 0.5f),
                          F(alpha1, 1), F(alpha3, 0)},
                         ringLife[z][0],
                         ringLife[z][1]});
        cases.push_back(
            {4,
             z,
             0,
             10,
             {F(size_min, smokeMin[z]), F(size_max, smokeMax[z]), F(size_incr, -0.01f), F(alpha1, 0.4f), F(alpha3, 0)},
             smokeLife[z],
             smokeLife[z]});
        // Shares its sizes, fading and lives with kind 4, and adds a speed range in the fixed
        // direction 90, straight up.
        cases.push_back({5,
                         z,
                         0,
                         10,
                         {F(size_min, smokeMin[z]), F(size_max, smokeMax[z]), F(size_incr, -0.01f), F(alpha1, 0.4f),
                          F(alpha3, 0), F(speed_min, upMin[z]), F(speed_max, upMax[z]), F(dir_min, 90), F(dir_max, 90)},
                         smokeLife[z],
                         smokeLife[z]});
        // These three kinds differ only in shape. The shrinking is matched to the life: 0.4 / 0.02
        // = 20 steps at size 0, 0.75 / 0.03 = 25 at size 1 and 1.2 / 0.04 = 30 at size 2, so a
        // particle reaches size zero as its life ends.
        for (const auto& [kind, shape] : {std::pair{6, 4}, std::pair{7, 9}, std::pair{8, 8}})
            cases.push_back({kind,
                             z,
                             0,
                             shape,
                             {F(size_min, starSize[z]), F(size_max, starSize[z]), F(size_incr, -starK[z]),
                              F(ang_min, 0), F(ang_max, 360)},
                             starLife[z],
                             starLife[z]});
        const float fireworkSpeed[3] = {3, 6, 8}, fireworkGravity[3] = {0.1f, 0.15f, 0.17f};
        const int fireworkLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
        // The size stays constant here and the speed varies from 0.5 up to a limit set by the
        // effect size. Gravity pulls towards 270, straight down, and the particles fade to 0.4
        // instead of to nothing.
        cases.push_back({3,
                         z,
                         0,
                         8,
                         {F(size_min, 0.1f), F(size_max, 0.2f), F(size_incr, 0), F(speed_min, 0.5f),
                          F(speed_max, fireworkSpeed[z]), F(dir_min, 0), F(dir_max, 360), F(alpha1, 1), F(alpha3, 0.4f),
                          F(grav_amount, fireworkGravity[z]), F(grav_dir, 270)},
                         fireworkLife[z][0],
                         fireworkLife[z][1]});
        // The alpha goes from 0 to 0.3 and back to 0, so a cloud fades in and out over its 100
        // steps.
        cases.push_back({9,
                         z,
                         0,
                         10,
                         {F(size_min, cloud[z]), F(size_max, cloud[z]), F(xscale, 1), F(yscale, 0.5f), F(alpha1, 0),
                          F(alpha2, 0.3f), F(alpha3, 0)},
                         100,
                         100});
    }
    // Rain and snow: one type each, whatever the size; they live while they fall a part of the room's height (100).
    cases.push_back({10,
                     1,
                     0,
                     3,
                     {F(size_min, 0.2f), F(size_max, 0.3f), F(speed_min, 7), F(speed_max, 7), F(dir_min, 260),
                      F(dir_max, 260), F(alpha1, 0.4f)},
                     20,
                     20});
    // Snow lives for half the room height, 100 * 0.5 = 50 steps, against 100 * 0.2 = 20 for rain.
    // Its directions spread 30 degrees to either side of 270.
    cases.push_back({11,
                     1,
                     0,
                     13,
                     {F(size_min, 0.1f), F(size_max, 0.25f), F(speed_min, 2.5f), F(speed_max, 3), F(dir_min, 240),
                      F(dir_max, 300), F(dir_wiggle, 20), F(ang_min, 0), F(ang_max, 360), F(alpha1, 0.6f)},
                     50,
                     50});
    return cases;
}
#undef F
} // namespace

TEST_F(EffectTypes, EachKindAndSizeSetsItsType)
{
    // Indexed by the kind number, so the order has to follow the kinds from 0 to 11.
    const char* const names[] = {"explosion", "ring",  "ellipse", "firework", "smoke", "smokeup",
                                 "star",      "spark", "flare",   "cloud",    "rain",  "snow"};
    for (const STypeCase& c : Cases())
    {
        SCOPED_TRACE(std::string(names[c.kind]) + " size " + std::to_string(c.size) + " particle " +
                     std::to_string(c.particle));
        // Before the first effect there may be no system yet, hence the test for a negative index.
        // Clearing makes the particle numbers in the table count from this call alone.
        if (Effect_BelowSystem() >= 0) ParticleSystem_ClearParticles(Effect_BelowSystem());
        Effect_Create(true, c.kind, 100, 50, c.size, 0xFF);
        // Asked for after the call, because the first effect is what creates the systems.
        const int system = Effect_BelowSystem();
        // Stops the test before At is given an index that does not exist.
        ASSERT_GT(ParticleSystem_ParticleCount(system), c.particle);
        // The type is reached through the particle itself, so the check covers which type the
        // effect chose as well as how that type was set up.
        const SParticleType* t = ParticleType_Get(At(system, c.particle).type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->shape, c.shape);
        for (const SFloatField& f : c.floats)
            EXPECT_FLOAT_EQ(t->*(f.field), f.value) << f.name;
        EXPECT_EQ(t->life_min, c.lifeMin);
        EXPECT_EQ(t->life_max, c.lifeMax);
    }
}
