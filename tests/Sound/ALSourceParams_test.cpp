// The mix parameters the mixer works out for one source on a stereo device (speakers at -90 and 90 degrees): the
// listener's place and orientation, cones, the gain limits, direct sources and the Doppler shift.
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
constexpr float kHalf = 0.70710678f; // each speaker's share of a sound straight ahead, behind or without a place

struct SVector
{
    float x, y, z;
};

void Set(float* to, SVector v)
{
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}

class ALSourceParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device.format = AL_FORMAT_STEREO_FLOAT32;
        ALu_InitPanning(&m_device);
        m_source.distanceModel = AL_NONE;
    }
    SALuSourceParams Calc(float gain = 1.0f)
    {
        SALuSourceParams p;
        std::fill(std::begin(p.gains), std::end(p.gains), -7.0f);
        p.pitch = -7.0f;
        ALu_CalcSourceParams(&m_source, &m_context, &m_device, gain, &p);
        return p;
    }
    void ExpectGains(const SALuSourceParams& p, float left, float right, const std::string& what)
    {
        EXPECT_NEAR(p.gains[0], left, 1e-5f) << what;
        EXPECT_NEAR(p.gains[1], right, 1e-5f) << what;
        for (int i = 2; i < AL_MAX_CHANNELS; ++i)
            EXPECT_EQ(p.gains[size_t(i)], 0.0f) << what << ", gain " << i;
    }

    ALCdevice_struct m_device;
    ALCcontext_struct m_context;
    ALsource m_source;
};

// A source's place is seen from the listener: relative to the listener's position and turned by the listener's
// look and up vectors (of any length); a relative source's place is taken as it is. The distance counts all three
// axes, and a source nearer than its reference distance spreads to both speakers.
TEST_F(ALSourceParams, PlaceIsSeenFromTheListener)
{
    const struct
    {
        const char* what;
        SVector listener, at, up, source;
        bool relative;
        ALenum model;
        float left, right;
    } cases[] = {
        {"default orientation, right", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {3, 0, 0}, false, AL_NONE, 0, 1},
        {"looking along +x, right", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 4}, false, AL_NONE, 0, 1},
        {"looking along +x, left", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, -4}, false, AL_NONE, 1, 0},
        // Four ahead, at the inverse distance a quarter.
        {"looking along +x, ahead",
         {10, 0, 0},
         {3, 0, 0},
         {0, 2, 0},
         {14, 0, 0},
         false,
         AL_INVERSE_DISTANCE,
         0.25f * kHalf,
         0.25f * kHalf},
        // Half the reference distance to the right: half the row, half the even share.
        {"near, right",
         {10, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         {10, 0, 0.5f},
         false,
         AL_NONE,
         0.5f * kHalf,
         0.5f + 0.5f * kHalf},
        // Three above: no side, a third at the inverse distance.
        {"above", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 3, 0}, false, AL_INVERSE_DISTANCE, kHalf / 3, kHalf / 3},
        {"up along +x, below is right", {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -4, 0}, false, AL_NONE, 0, 1},
        {"up along +x, above is left", {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 4, 0}, false, AL_NONE, 1, 0},
        {"along +x, up along +z, below is right", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -4, 0}, false, AL_NONE, 0, 1},
        {"along +y, up along +x, -z is right", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -4}, false, AL_NONE, 0, 1},
        {"relative, right", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, 0, 0}, true, AL_NONE, 0, 1},
        {"the same place not relative is behind",
         {10, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         {4, 0, 0},
         false,
         AL_NONE,
         kHalf,
         kHalf},
        // The listener's own place: no direction, no distance.
        {"at the listener", {5, 6, 7}, {0, 0, -1}, {0, 1, 0}, {5, 6, 7}, false, AL_INVERSE_DISTANCE, kHalf, kHalf},
    };
    for (const auto& c : cases)
    {
        Set(m_context.listenerPosition, c.listener);
        Set(m_context.listenerAt, c.at);
        Set(m_context.listenerUp, c.up);
        Set(m_source.position, c.source);
        m_source.relative = c.relative ? 1 : 0;
        m_source.distanceModel = c.model;
        const SALuSourceParams p = Calc();
        ExpectGains(p, c.left, c.right, c.what);
        EXPECT_EQ(p.pitch, 1.0f) << c.what;
    }
}

// A cone of 60 and 120 degrees with an outer gain of a quarter: full gain within the inner angle of the direction
// to the listener, the outer gain beyond the outer angle, and a straight line between them. The direction need not
// be of unit length; the default cone of 360 degrees leaves every direction at full gain.
TEST_F(ALSourceParams, ConeGainFollowsTheAngleToTheListener)
{
    Set(m_source.position, {0, 2, 0}); // above the listener: the gain is shared evenly
    const struct
    {
        SVector direction;
        float inner, outer, expected;
    } cases[] = {
        {{0, -1, 0}, 60, 120, 1.0f},  {{0, -5, 0}, 60, 120, 1.0f},  {{1, -1, 0}, 60, 120, 1.0f},
        {{1, 0, 0}, 60, 120, 0.625f}, {{0, 1, 0}, 60, 120, 0.25f},  {{1, 1, 0}, 60, 120, 0.25f},
        {{0, 1, 0}, 360, 360, 1.0f},  {{1, 0, 0}, 30, 150, 0.625f}, {{0, -1, 0}, 0, 360, 1.0f},
    };
    m_source.coneOuterGain = 0.25f;
    for (const auto& c : cases)
    {
        Set(m_source.direction, c.direction);
        m_source.coneInnerAngle = c.inner;
        m_source.coneOuterAngle = c.outer;
        const std::string what = std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + " " +
                                 std::to_string(c.inner) + "-" + std::to_string(c.outer);
        ExpectGains(Calc(), kHalf * c.expected, kHalf * c.expected, what);
    }
}

// The gain is the given gain times the attenuation, held between the source's minimum and maximum, then times the
// listener's gain. A direct source takes that gain on each speaker and keeps the rest of its gains and pitch one.
TEST_F(ALSourceParams, GainLimitsAndDirectSources)
{
    m_source.direct = 1;
    m_source.pitch = 2.0f;
    Set(m_source.velocity, {0, 0, 100});
    for (int i = 0; i < AL_MAX_CHANNELS; ++i)
        m_source.mixGains[i] = 0.125f * float(i + 1);
    const struct
    {
        float gain, minGain, maxGain, listenerGain, distance, expected;
    } cases[] = {
        {0.5f, 0, 1, 1, 0, 0.5f},     {0.9f, 0, 0.6f, 1, 0, 0.6f},    {0.1f, 0.3f, 1, 1, 0, 0.3f},
        {0.5f, 0, 1, 0.5f, 0, 0.25f}, {0.9f, 0, 0.6f, 0.5f, 0, 0.3f}, {0.1f, 0.3f, 1, 0.5f, 0, 0.15f},
        {0.9f, 0, 1, 1, 3, 0.3f},     {0.9f, 0.5f, 1, 1, 3, 0.5f},
    };
    for (const auto& c : cases)
    {
        m_source.minGain = c.minGain;
        m_source.maxGain = c.maxGain;
        m_context.listenerGain = c.listenerGain;
        m_source.distanceModel = c.distance > 0 ? AL_INVERSE_DISTANCE : AL_NONE;
        Set(m_source.position, {0, 0, -c.distance});
        const SALuSourceParams p = Calc(c.gain);
        const std::string what = std::to_string(c.gain) + " " + std::to_string(c.minGain) + "-" +
                                 std::to_string(c.maxGain) + " x" + std::to_string(c.listenerGain);
        EXPECT_NEAR(p.gains[0], c.expected, 1e-6f) << what;
        EXPECT_NEAR(p.gains[1], c.expected, 1e-6f) << what;
        for (int i = 2; i < AL_MAX_CHANNELS; ++i)
            EXPECT_EQ(p.gains[size_t(i)], 0.125f * float(i + 1)) << what << ", gain " << i;
        EXPECT_EQ(p.pitch, 1.0f) << what;
    }
}

// The attenuation of each distance model at a distance, with reference distance R, maximum distance M and rolloff
// factor F; the clamped models first hold the distance between R and M. A source of gain one half.
TEST_F(ALSourceParams, EachDistanceModelAttenuatesByItsRule)
{
    m_source.direct = 1;
    const struct
    {
        ALenum model;
        float r, m, f, distance, attenuation;
    } cases[] = {
        {AL_INVERSE_DISTANCE, 1, 100, 1, 3, 1.0f / 3},
        {AL_INVERSE_DISTANCE, 2, 100, 0.5f, 4, 2.0f / 3},
        {AL_INVERSE_DISTANCE, 0, 100, 1, 3, 1},      // no reference distance
        {AL_INVERSE_DISTANCE, 1, 100, 2, 0, 1},      // the divisor below zero
        {AL_INVERSE_DISTANCE, 4, 2, 1, 8, 4.0f / 8}, // the maximum does not count
        {AL_INVERSE_DISTANCE_CLAMPED, 1, 2, 1, 3, 0.5f},
        {AL_INVERSE_DISTANCE_CLAMPED, 1, 10, 1, 0.5f, 1},
        {AL_INVERSE_DISTANCE_CLAMPED, 1, 10, 1, 4, 0.25f},
        {AL_INVERSE_DISTANCE_CLAMPED, 2, 1, 1, 3, 1}, // a maximum below the reference
        {AL_INVERSE_DISTANCE_CLAMPED, 0, 10, 1, 3, 1},
        {AL_LINEAR_DISTANCE, 1, 11, 1, 6, 0.5f},
        {AL_LINEAR_DISTANCE, 1, 11, 0.5f, 6, 0.75f},
        {AL_LINEAR_DISTANCE, 1, 11, 1, 20, 0},
        {AL_LINEAR_DISTANCE, 1, 11, 1, 0, 1.1f}, // nearer than the reference: above one
        {AL_LINEAR_DISTANCE, 2, 2, 1, 6, 1},
        {AL_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 0, 1},
        {AL_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 6, 0.5f},
        {AL_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 20, 0},
        {AL_LINEAR_DISTANCE_CLAMPED, 3, 1, 1, 2, 1},
        {AL_EXPONENT_DISTANCE, 1, 100, 1, 4, 0.25f},
        {AL_EXPONENT_DISTANCE, 2, 100, 2, 4, 0.25f},
        {AL_EXPONENT_DISTANCE, 1, 100, 0.5f, 4, 0.5f},
        {AL_EXPONENT_DISTANCE, 0, 100, 1, 4, 1},
        {AL_EXPONENT_DISTANCE, 1, 100, 1, 0, 1},
        {AL_EXPONENT_DISTANCE_CLAMPED, 1, 2, 1, 4, 0.5f},
        {AL_EXPONENT_DISTANCE_CLAMPED, 2, 10, 1, 1, 1},
        {AL_EXPONENT_DISTANCE_CLAMPED, 2, 1, 1, 4, 1},
        {AL_NONE, 1, 2, 1, 4, 1},
        {0x1234, 1, 2, 1, 4, 1},
    };
    for (const auto& c : cases)
    {
        m_source.distanceModel = c.model;
        m_source.referenceDistance = c.r;
        m_source.maxDistance = c.m;
        m_source.rolloffFactor = c.f;
        Set(m_source.position, {0, 0, -c.distance});
        EXPECT_NEAR(Calc(0.5f).gains[0], 0.5f * c.attenuation, 1e-6f)
            << std::hex << c.model << std::dec << " R " << c.r << " M " << c.m << " F " << c.f << " D " << c.distance;
    }
}

// The Doppler shift of a source of pitch 1.5 ten units from the listener: a source coming closer at a tenth of the
// speed of sound plays at ten ninths of its pitch, a listener going away at nine tenths; speeds at or beyond the
// speed of sound are held just below it; the factor is the source's scale times the context's; a relative
// source ignores the listener's velocity.
TEST_F(ALSourceParams, DopplerShiftFollowsTheVelocitiesAlongTheLine)
{
    m_source.pitch = 1.5f;
    const float tenth = 34.33f;
    const struct
    {
        const char* what;
        SVector at, source, velocity, listenerVelocity;
        float scale, factor, dopplerVelocity;
        bool relative;
        float expected;
    } cases[] = {
        {"at rest", {0, 0, -1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, 1, 1, 1, false, 1.5f},
        {"source closer", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, 0}, 1, 1, 1, false, 1.5f * 10 / 9},
        {"source away", {0, 0, -1}, {0, 0, -10}, {0, 0, -tenth}, {0, 0, 0}, 1, 1, 1, false, 1.5f * 10 / 11},
        {"listener away", {0, 0, -1}, {0, 0, -10}, {0, 0, 0}, {0, 0, tenth}, 1, 1, 1, false, 1.5f * 0.9f},
        {"source closer from above", {0, 0, -1}, {0, 10, 0}, {0, -tenth, 0}, {0, 0, 0}, 1, 1, 1, false, 1.5f * 10 / 9},
        {"listener along +x, source closer",
         {1, 0, 0},
         {10, 0, 0},
         {-tenth, 0, 0},
         {0, 0, 0},
         1,
         1,
         1,
         false,
         1.5f * 10 / 9},
        {"across the line", {0, 0, -1}, {0, 0, -10}, {tenth, tenth, 0}, {0, tenth, 0}, 1, 1, 1, false, 1.5f},
        {"scale half, factor two", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, 0}, 0.5f, 2, 1, false, 1.5f * 10 / 9},
        {"scale half", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, 0}, 0.5f, 1, 1, false, 1.5f * 20 / 19},
        {"scale zero", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, tenth}, 0, 1, 1, false, 1.5f},
        {"factor zero", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, 0}, 1, 0, 1, false, 1.5f},
        {"doppler velocity two", {0, 0, -1}, {0, 0, -10}, {0, 0, tenth}, {0, 0, 0}, 1, 1, 2, false, 1.5f * 20 / 19},
        {"source beyond the speed", {0, 0, -1}, {0, 0, -10}, {0, 0, 400}, {0, 0, 0}, 1, 1, 1, false, 1.5f * 343.3f},
        // Twice the factor: held below half the speed of sound.
        {"factor two beyond half the speed",
         {0, 0, -1},
         {0, 0, -10},
         {0, 0, 200},
         {0, 0, 0},
         1,
         2,
         1,
         false,
         1.5f * 343.3f / 2},
        {"source away beyond the speed",
         {0, 0, -1},
         {0, 0, -10},
         {0, 0, -400},
         {0, 0, 0},
         1,
         1,
         1,
         false,
         1.5f * 343.3f / 685.6f},
        {"listener beyond the speed", {0, 0, -1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 400}, 1, 1, 1, false, 1.5f / 343.3f},
        {"listener towards beyond the speed",
         {0, 0, -1},
         {0, 0, -10},
         {0, 0, 0},
         {0, 0, -400},
         1,
         1,
         1,
         false,
         1.5f * 685.6f / 343.3f},
        {"relative ignores the listener",
         {0, 0, -1},
         {0, 0, -10},
         {0, 0, tenth},
         {0, 0, tenth},
         1,
         1,
         1,
         true,
         1.5f * 10 / 9},
        {"at the listener", {0, 0, -1}, {0, 0, 0}, {0, 0, tenth}, {0, 0, tenth}, 1, 1, 1, false, 1.5f},
    };
    for (const auto& c : cases)
    {
        Set(m_context.listenerAt, c.at);
        Set(m_source.position, c.source);
        Set(m_source.velocity, c.velocity);
        Set(m_context.listenerVelocity, c.listenerVelocity);
        m_source.dopplerScale = c.scale;
        m_context.dopplerFactor = c.factor;
        m_context.dopplerVelocity = c.dopplerVelocity;
        m_source.relative = c.relative ? 1 : 0;
        EXPECT_NEAR(Calc().pitch, c.expected, c.expected * 1e-5f) << c.what;
    }
}
} // namespace
