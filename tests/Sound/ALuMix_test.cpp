/*
 * Checks the mixer sample by sample: small buffers are played on sources, and the mixed output,
 * the source state and the sample offset are compared with figures worked out from the input. A
 * CALTestContext supplies the device, Buffer and Source build the input, and Mix(n) returns n
 * interleaved frames and moves the sources on, so a second call continues where the first ended.
 * Where that does not fit, two tests call ALu_MixData themselves and two hand a single frame
 * straight to ALu_MixSource. Buffer sizes are in bytes, mix lengths in frames.
 */
#include "tests/Sound/ALTestContext.h"
#include "support/ConsoleCapture.h"

#include <cmath>
#include <cstring>

namespace
{
// Both scales are powers of two, 1/128 and 1/32768, so scaling a sample loses no bits and the
// tests can compare floats with EXPECT_EQ. For example 16384 * k16 is exactly 0.5.
constexpr float k8 = 0.0078125f;
constexpr float k16 = 3.0517578e-05f;

float Even2()
{
    return 1.0f / std::sqrt(2.0f); // the gain of a centred source on each of two speakers
}

// Direct sources of every fetchable format play their samples unchanged on a stereo float device.
TEST(ALMixer, DirectSourcesOfEveryFormatAreBitExact)
{
    // Unsigned 8-bit data is silent at 128, so these four become 0, 127/128, -1 and 0.5. The
    // 16-bit and float arrays likewise include both signs and a value at or near full scale.
    const uint8_t mono8[4] = {128, 255, 0, 192};
    const int16_t mono16[4] = {0, 16384, -32768, 32767};
    const float monoF[4] = {0.25f, -0.5f, 0.125f, 1.0f};
    const uint8_t stereo8[8] = {128, 0, 255, 64, 1, 2, 200, 100};
    const int16_t stereo16[8] = {100, -100, 16384, -16384, 7, 9, -32768, 32767};
    const float stereoF[8] = {0.5f, -0.5f, 0.1f, 0.2f, 0.3f, 0.4f, -1.0f, 1.0f};
    struct SCase
    {
        ALenum format;
        const void* data;
        int size;
        int channels;
        // Turns sample i of the raw data into the float the mixer should give. The lambdas below
        // capture nothing, which is what lets them convert to this plain function pointer.
        float (*sample)(const void*, int);
    };
    auto u8 = [](const void* d, int i) { return (float(static_cast<const uint8_t*>(d)[i]) - 128.0f) * k8; };
    auto s16 = [](const void* d, int i) { return float(static_cast<const int16_t*>(d)[i]) * k16; };
    auto f32 = [](const void* d, int i) { return static_cast<const float*>(d)[i]; };
    const SCase cases[] = {
        {AL_FORMAT_MONO8, mono8, 4, 1, u8},          {AL_FORMAT_MONO16, mono16, 8, 1, s16},
        {AL_FORMAT_MONO_FLOAT32, monoF, 16, 1, f32}, {AL_FORMAT_STEREO8, stereo8, 8, 2, u8},
        {AL_FORMAT_STEREO16, stereo16, 16, 2, s16},  {AL_FORMAT_STEREO_FLOAT32, stereoF, 32, 2, f32},
    };
    for (const SCase& c : cases)
    {
        CALTestContext al;
        // The true makes the source direct: its samples reach the output without the panning gain
        // that Even2 stands for in the test of a source made with false.
        ALuint s = al.Source(al.Buffer(c.format, c.data, c.size), true);
        alSourcePlay(s);
        // Six frames are asked of a four-frame buffer, so the same call also shows what follows
        // the end.
        std::vector<float> out = al.Mix(6);
        // For a mono source both output channels expect sample k; for a stereo one channel ch
        // expects sample 2 * k + ch, so frame 3 on the right is sample 7.
        for (int k = 0; k < 4; ++k)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ(out[k * 2 + ch], c.sample(c.data, k * c.channels + (c.channels == 2 ? ch : 0)))
                    << std::hex << c.format << " frame " << k << " channel " << ch;
        // Indices 8 to 11 are frames 4 and 5, past the end of the data, and must be silent on both
        // channels.
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(out[i], 0.0f) << std::hex << c.format;
        EXPECT_EQ(al.State(s), AL_STOPPED) << std::hex << c.format;
    }
}

// There is no interpolation at this pitch: output frame k takes source frame floor(1.5 * k), so
// frames 0, 1, 2, 3 read 0, 1, 3, 4. A blend of neighbours would miss the exact comparison, since
// the ramp differs at each step.
TEST(ALMixer, Mono8AtPitchOneAndAHalfTakesTheFrameAtOrBeforeThePosition)
{
    CALTestContext al;
    uint8_t ramp[32];
    // The ramp runs from 128 to 128 + 3 * 31 = 221, so it fits a byte without wrapping and no two
    // frames share a value.
    for (int i = 0; i < 32; ++i)
        ramp[i] = static_cast<uint8_t>(128 + 3 * i);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO8, ramp, 32), false);
    alSourcef(s, AL_PITCH, 1.5f);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(16);
    for (int k = 0; k < 16; ++k)
    {
        // The integer division does the rounding down. The source has no position set, so it is
        // centred and both speakers get the same gain.
        const float expected = (float(ramp[(3 * k) / 2]) - 128.0f) * k8 * Even2();
        EXPECT_EQ(out[2 * k], expected) << k;
        EXPECT_EQ(out[2 * k + 1], expected) << k;
    }
    ALint position = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &position);
    // 16 output frames at pitch 1.5 use 24 source frames, short of the 32 available, so the source
    // is still inside its buffer.
    EXPECT_EQ(position, 24);
}

TEST(ALMixer, LoopWrapsAndOneShotEndsOnTime)
{
    // Ten frames are mixed from four. Looping, frame 9 is data[9 % 4] = 2000 and the offset ends
    // at 10 - 8 = 2; one-shot, frames 4 to 9 are silent and the stopped source reports offset 0.
    const int16_t data[4] = {1000, 2000, 3000, 4000};
    for (bool loop : {true, false})
    {
        CALTestContext al;
        ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO16, data, 8), true);
        alSourcei(s, AL_LOOPING, loop ? 1 : 0);
        alSourcePlay(s);
        std::vector<float> out = al.Mix(10);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(out[2 * k], (loop || k < 4) ? float(data[k % 4]) * k16 : 0.0f) << loop << " " << k;
        EXPECT_EQ(al.State(s), loop ? AL_PLAYING : AL_STOPPED);
        // Starting from -1 makes a query that writes nothing fail, where 0 would pass for the
        // one-shot case.
        ALint position = -1;
        alGetSourcei(s, AL_SAMPLE_OFFSET, &position);
        EXPECT_EQ(position, loop ? 2 : 0);
    }
}

TEST(ALMixer, QueueEndsAfterItsLastBufferWithEveryBufferProcessed)
{
    CALTestContext al;
    const int16_t a[3] = {100, 200, 300};
    const int16_t b[2] = {400, 500};
    // Sizes are in bytes: 6 bytes are three 16-bit frames and 4 bytes are two, five frames in the
    // whole queue.
    ALuint buffers[2] = {al.Buffer(AL_FORMAT_MONO16, a, 6), al.Buffer(AL_FORMAT_MONO16, b, 4)};
    // The source starts with no buffer of its own, because OpenAL refuses to queue buffers on a
    // source that already holds a static one.
    ALuint s = al.Source(0, true);
    alSourceQueueBuffers(s, 2, buffers);
    alSourcePlay(s);
    // Four frames cross from the first buffer into the second inside one block, so the join must
    // have no gap: 300 is followed directly by 400. One buffer is then processed and the source
    // still plays.
    std::vector<float> out = al.Mix(4);
    const int16_t expected[4] = {100, 200, 300, 400};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[2 * k], float(expected[k]) * k16) << k;
    ALint processed = -1;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(al.State(s), AL_PLAYING);

    // The second block holds the one remaining frame, 500, then silence. Reaching the end marks
    // both buffers processed, stops the source and leaves AL_BUFFER reading 0.
    out = al.Mix(4);
    EXPECT_EQ(out[0], 500 * k16);
    EXPECT_EQ(out[2], 0.0f);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(al.State(s), AL_STOPPED);
    ALint hasBuffer = -1;
    alGetSourcei(s, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(hasBuffer, 0);
}

TEST(ALMixer, DirectSourcePlaysAtPitchOne)
{
    CALTestContext al;
    const int16_t data[4] = {1, 2, 3, 4};
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO16, data, 8), true);
    // The pitch is set on purpose to show that a direct source ignores it: obeying it, the second
    // frame would be 3 and not 2.
    alSourcef(s, AL_PITCH, 2.0f);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[2 * k + 1], float(data[k]) * k16);
}

TEST(ALMixer, ListenerMaskTwoIsSilentButAdvancesAndEnds)
{
    CALTestContext al;
    // 100 frames, 200 bytes. The first 60 leave the source playing at offset 60 and the next 60
    // run past the end, so it must stop although nothing was heard.
    std::vector<int16_t> data(100, 20000);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO16, data.data(), 200), true);
    alSetPlayListenerMask(2);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(60);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    ALint position = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &position);
    EXPECT_EQ(position, 60);
    al.Mix(60);
    EXPECT_EQ(al.State(s), AL_STOPPED);
}

TEST(ALMixer, SixteenBitOutputIsClampedAndFloatIsNot)
{
    const float data[6] = {1.0f, -1.0f, 0.5f, -0.5f, 1.5f, -1.5f};
    {
        CALTestContext al(AL_FORMAT_STEREO16);
        ALuint s = al.Source(al.Buffer(AL_FORMAT_STEREO_FLOAT32, data, sizeof(data)), true);
        alSourcePlay(s);
        // Mix returns floats, so a 16-bit device is mixed by a direct call into an int16_t array
        // of three stereo frames.
        int16_t out[6] = {};
        ALu_MixData(&al.Device(), out, 3);
        // Full scale is 32768, one more than a 16-bit sample can hold on the positive side: 1.0 is
        // clamped to 32767 while -1.0 fits as -32768. 1.5 would be 49152 and is clamped too, where
        // a bare conversion could wrap to the other sign.
        const int16_t expected[6] = {32767, -32768, 16384, -16384, 32767, -32768};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[i], expected[i]) << i;
    }
    // The same data on the default float device keeps its values beyond 1; frame 2, at indices 4
    // and 5, carries the 1.5 and -1.5.
    CALTestContext al;
    ALuint s = al.Source(al.Buffer(AL_FORMAT_STEREO_FLOAT32, data, sizeof(data)), true);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(3);
    EXPECT_EQ(out[4], 1.5f);
    EXPECT_EQ(out[5], -1.5f);
}

TEST(ALMixer, StereoSourceOnMonoDeviceTakesHalfOfEachChannel)
{
    CALTestContext al(AL_FORMAT_MONO_FLOAT32);
    const float data[4] = {0.5f, 0.25f, -1.0f, 0.5f};
    ALuint s = al.Source(al.Buffer(AL_FORMAT_STEREO_FLOAT32, data, sizeof(data)), true);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(2);
    // A mono device gives one float per frame, so out[1] is the second frame. The sums are 0.25 +
    // 0.125 = 0.375 and -0.5 + 0.25 = -0.25; taking half of each side keeps two full-scale
    // channels within 1.
    EXPECT_EQ(out[0], 0.5f * 0.5f + 0.25f * 0.5f);
    EXPECT_EQ(out[1], -1.0f * 0.5f + 0.5f * 0.5f);
}

TEST(ALMixer, StereoSourceOnSixChannelsReachesItsSidesAndHalfTheCentre)
{
    const float scratch[2] = {1.0f, 2.0f}; // one frame: left 1, right 2
    float gains[AL_MAX_CHANNELS];
    for (float& g : gains)
        g = 1.0f;
    float out[6] = {};
    // Mixes one frame with no device or source involved. With gains of 1 the result shows the
    // channel routing alone: the third and fourth outputs get 0.5 * 1 + 0.5 * 2 = 1.5.
    ALu_MixSource(2, scratch, 6, out, gains, gains, 0, 1);
    const float expected[6] = {1.0f, 2.0f, 1.5f, 1.5f, 1.0f, 2.0f};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(out[j], expected[j]) << j;
}

TEST(ALMixer, GainChangeRampsOverTheNextBlock)
{
    CALTestContext al;
    std::vector<float> data(64, 0.5f);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 256), true);
    alSourcePlay(s);
    // This block plays at gain 1, which makes 1 the gain the ramp below starts from.
    al.Mix(8);
    alSourcef(s, AL_GAIN, 0.25f);
    std::vector<float> out = al.Mix(8);
    // The change is spread evenly over the block's 8 frames, -0.09375 a frame. Frame 0 still has
    // the old gain and frame 7 has 0.34375, so the new gain of 0.25 is first reached at the start
    // of the following block. A jump in one frame would be heard as a click.
    const float step = (0.25f - 1.0f) / 8.0f;
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out[2 * k], 0.5f * (1.0f + float(k) * step)) << k;
    out = al.Mix(4);
    EXPECT_EQ(out[0], 0.5f * 0.25f);
    float applied = 0;
    alGetSourcef(s, AL_GAIN, &applied);
    EXPECT_EQ(applied, 0.25f);
}

TEST(ALMixer, StartInsideABlockIsDelayedByTheTimeAfterTheLastMix)
{
    CALTestContext al;
    std::vector<float> data(2000, 0.5f);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 8000), true);
    AL_SetPlayTimeStamp(1010000); // 10 ms after the last mix: 480 frames at 48000 Hz
    alSourcePlay(s);
    // The times are in microseconds, and the delay is the play time stamp less the last mix time:
    // 1010000 - 1000000 = 10000, or 480 frames. The last mix time is set just before the block is
    // mixed by hand, and the sources are then advanced by the same 1024 frames.
    AL_SetLastMixTime(1000000);
    std::vector<float> out(2048);
    ALu_MixData(&al.Device(), out.data(), 1024);
    ALu_AdvanceSources(&al.Device(), 1024);
    // Frame 479 is the last silent one and frame 480 the first heard. The offset counts just the
    // frames played, 1024 - 480 = 544, not the whole block.
    EXPECT_EQ(out[2 * 479], 0.0f);
    EXPECT_EQ(out[2 * 480], 0.5f);
    ALint position = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &position);
    EXPECT_EQ(position, 1024 - 480);

    // A delay of a whole block or more is dropped.
    ALuint late = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 8000), true);
    // 100 ms is 4800 frames, more than the 1024 of the block, so the sound starts at frame 0. The
    // first source is stopped so that out[0] comes from the late one alone.
    AL_SetPlayTimeStamp(1100000);
    alSourcePlay(late);
    alSourceStop(s);
    AL_SetLastMixTime(1000000);
    ALu_MixData(&al.Device(), out.data(), 1024);
    EXPECT_EQ(out[0], 0.5f);
}

TEST(ALMixer, LinearDistanceAttenuatesAndPansAhead)
{
    CALTestContext al;
    // The test mixes 2 + 8 + 2 = 12 of these 16 frames, so the silence at its end comes from the
    // distance and not from the data running out.
    std::vector<float> data(16, 1.0f);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 64), false);
    alSourcei(s, AL_SOURCE_DISTANCE_MODEL, AL_LINEAR_DISTANCE);
    alSourcef(s, AL_MAX_DISTANCE, 11.0f);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, -5.0f); // ahead of the listener, who looks along -z
    alSourcePlay(s);
    std::vector<float> out = al.Mix(2);
    // With the default reference distance and rolloff of 1, the linear model gives 1 - (5 - 1) /
    // (11 - 1) = 0.6. A source straight ahead is then shared equally, cos(45 degrees) = 0.7071 a
    // side, about 0.424.
    EXPECT_NEAR(out[0], 0.6f * std::cos(3.14159265f / 4), 1e-5);
    EXPECT_NEAR(out[1], 0.6f * std::cos(3.14159265f / 4), 1e-5);

    alSource3f(s, AL_POSITION, 20.0f, 0.0f, 0.0f); // far right: beyond the maximum distance, silent
    // The clamped model treats distance 20 as the maximum of 11, so the gain is 1 - 10 / 10 = 0.
    alSourcei(s, AL_SOURCE_DISTANCE_MODEL, AL_LINEAR_DISTANCE_CLAMPED);
    al.Mix(8); // the gains ramp down over this block
    out = al.Mix(2);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[1], 0.0f, 1e-6);
}

TEST(ALMixer, PositionedSourcePansToItsSide)
{
    CALTestContext al;
    std::vector<float> data(16, 1.0f);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 64), false);
    // With no distance model the 3 units of distance cost no level, so the figures show the
    // panning alone: nothing on the left, full gain on the right. The first frame already has that
    // gain; a new source does not ramp up from silence.
    alSourcei(s, AL_SOURCE_DISTANCE_MODEL, AL_NONE);
    alSource3f(s, AL_POSITION, 3.0f, 0.0f, 0.0f);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(2);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[1], 1.0f, 1e-6);
}

// On a 7.1 device a source straight in the direction of one of its seven speakers (back left -150 degrees to back
// right 150) plays on that speaker alone, each on its own channel.
TEST(ALMixer, SevenOneSpeakersEachTakeTheSourceInTheirDirection)
{
    CALTestContext al(AL_FORMAT_71CHN32);
    const int channels = AL_FormatChannels(AL_FORMAT_71CHN32);
    ASSERT_GE(channels, 7);
    std::vector<float> data(64, 1.0f);
    const ALuint buffer = al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 256);
    std::vector<int> taken;
    for (int degrees : {-150, -90, -30, 0, 30, 90, 150})
    {
        const ALuint s = al.Source(buffer, false);
        alSourcei(s, AL_SOURCE_DISTANCE_MODEL, AL_NONE);
        const double theta = degrees * 3.14159265358979323846 / 180.0;
        // Angle 0 is straight ahead along -z and positive angles turn right: 90 gives about (3, 0,
        // 0) and -150 about (-1.5, 0, 2.6), behind on the left.
        alSource3f(s, AL_POSITION, float(3 * std::sin(theta)), 0.0f, float(-3 * std::cos(theta)));
        alSourcePlay(s);
        const std::vector<float> out = al.Mix(2);
        int loud = -1;
        // Looks at the first frame, one float per channel. One channel must be above 0.999 and the
        // rest within 0.01 of zero.
        for (int c = 0; c < channels; ++c)
        {
            if (out[size_t(c)] > 0.999f)
            {
                EXPECT_EQ(loud, -1) << degrees << ": a second loud channel " << c;
                loud = c;
            }
            else // the pan grid's steps leak a little to the neighbours
                EXPECT_NEAR(out[size_t(c)], 0.0f, 0.01f) << degrees << ": channel " << c;
        }
        ASSERT_GE(loud, 0) << degrees;
        // The channel order is not spelled out here; it is enough that no speaker is taken by two
        // directions.
        for (int other : taken)
            EXPECT_NE(loud, other) << degrees;
        taken.push_back(loud);
        // The source has data left after two frames, so it must go before the next direction is
        // tried or both would sound in the same mix.
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
}

TEST(ALMixer, UnmixableFormatIsSilentButEndsOnTime)
{
    CALTestContext al;
    // 20 frames of 8 bytes, 160 in all. After 10 frames the source must still play, and after 20
    // it must have stopped, so time runs for a format that cannot be heard.
    std::vector<double> data(20, 0.5);
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_DOUBLE_EXT, data.data(), 160), true);
    alSourcePlay(s);
    std::vector<float> out = al.Mix(10);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(al.State(s), AL_PLAYING);
    al.Mix(10);
    EXPECT_EQ(al.State(s), AL_STOPPED);
}
} // namespace

namespace
{
// FNV-1a over the bits of the floats.
uint64_t BitsHash(const std::vector<float>& values, uint64_t hash)
{
    for (float v : values)
    {
        // Hashing the bits rather than the values tells 0.0 from -0.0 and notices a change in the
        // last place.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        // Bytes are taken lowest first by shifting, so the hash does not depend on the machine's
        // byte order: 1.0f, 0x3F800000, feeds 00, 00, 80, 3F.
        for (int b = 0; b < 4; ++b)
            hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
    }
    return hash;
}
} // namespace

// A scene of resampled positional voices of every source layout, looping and one-shot, with a gain ramp and a voice
// ending mid-block, mixed in odd-sized blocks on stereo and six-channel devices: the output keeps every bit of the
// mixer's fixed figures (any change to the fetch, the resampling or the mix shows here).
TEST(ALMixer, ResampledPositionalScenesKeepTheirOutputBitForBit)
{
    std::vector<int16_t> mono16(3000), stereo16(2 * 1500);
    std::vector<uint8_t> mono8(2000);
    std::vector<float> monoF(2500), stereoF(2 * 700);
    for (size_t i = 0; i < mono16.size(); ++i)
        mono16[i] = static_cast<int16_t>(12000 * std::sin(0.031 * double(i)));
    // The data is interleaved, so i % 2 is the channel. The 500 added on the right, and the
    // flipped sign in the float stereo data below, make swapped channels change the hash.
    for (size_t i = 0; i < stereo16.size(); ++i)
        stereo16[i] = static_cast<int16_t>(9000 * std::sin(0.017 * double(i)) + (i % 2) * 500);
    for (size_t i = 0; i < mono8.size(); ++i)
        mono8[i] = static_cast<uint8_t>(128 + 100 * std::sin(0.05 * double(i)));
    for (size_t i = 0; i < monoF.size(); ++i)
        monoF[i] = 0.6f * std::sin(0.023f * float(i));
    for (size_t i = 0; i < stereoF.size(); ++i)
        stereoF[i] = 0.4f * std::cos(0.011f * float(i)) * ((i % 2) != 0 ? -1.0f : 1.0f);
    const struct
    {
        uint32_t format;
        uint64_t hash;
    } devices[] = {{AL_FORMAT_STEREO_FLOAT32, 12788072559688444938ull}, {AL_FORMAT_51CHN32, 17359174160637221324ull}};
    for (const auto& device : devices)
    {
        CALTestContext al(device.format);
        const struct
        {
            ALenum format;
            const void* data;
            int size, frequency;
            float pitch, x, z;
            bool loop;
        } voices[] = {
            {AL_FORMAT_MONO16, mono16.data(), 6000, 44100, 0.75f, 3.0f, -2.0f, true},
            {AL_FORMAT_MONO16, mono16.data(), 6000, 22050, 1.37f, -5.0f, 1.0f, true},
            {AL_FORMAT_MONO8, mono8.data(), 2000, 44100, 2.3f, 0.5f, 4.0f, true},
            {AL_FORMAT_MONO_FLOAT32, monoF.data(), 10000, 32000, 1.0f, -1.0f, -1.0f, true},
            {AL_FORMAT_STEREO16, stereo16.data(), 6000, 44100, 0.9f, 0.0f, 0.0f, true},
            {AL_FORMAT_STEREO_FLOAT32, stereoF.data(), 5600, 48000, 1.21f, 2.0f, 2.0f, false},
        };
        std::vector<ALuint> sources;
        for (const auto& v : voices)
        {
            ALuint s = al.Source(al.Buffer(v.format, v.data, v.size, v.frequency), false);
            alSourcei(s, AL_LOOPING, v.loop ? 1 : 0);
            alSourcef(s, AL_PITCH, v.pitch);
            alSource3f(s, AL_POSITION, v.x, 0.0f, v.z);
            alSourcePlay(s);
            sources.push_back(s);
        }
        uint64_t hash = 14695981039346656037ull;
        // Block lengths go round 333, 430 and 527 frames. They are part of the expected result,
        // since gain changes ramp over a block: other lengths give another hash.
        for (int block = 0; block < 14; ++block)
        {
            // Both changes come while the voices play, so the hash also covers a gain ramp and the
            // move of a source from left to right.
            if (block == 5) alSourcef(sources[0], AL_GAIN, 0.3f);
            if (block == 7) alSource3f(sources[3], AL_POSITION, 4.0f, 0.0f, -3.0f);
            hash = BitsHash(al.Mix(333 + 97 * (block % 3)), hash);
        }
        // The one-shot voice has 700 frames at pitch 1.21, about 579 output frames at 48000 Hz, so
        // it ends inside the second block.
        EXPECT_EQ(al.State(sources[5]), AL_STOPPED);
        EXPECT_EQ(hash, device.hash) << std::hex << device.format;
    }
}

namespace
{
// A format the mixer has no fetch for (samples of doubles) is accepted as data but plays nothing, with a report.
TEST(ALMixer, DoubleSamplesAreReportedAndMixNothing)
{
    // The capture must exist before the mix, which is when the report is written.
    CDebugConsoleCapture console;
    CALTestContext al;
    const double samples[4] = {0.5, -0.5, 0.25, 1.0};
    ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_DOUBLE_EXT, samples, sizeof samples), true);
    alSourcePlay(s);
    const std::vector<float> out = al.Mix(4);
    for (float sample : out)
        EXPECT_EQ(sample, 0.0f);
    EXPECT_NE(console.m_Text.find("no mixing function for 1 source channels 8 source bytes\n"), std::string::npos)
        << console.m_Text;
}
} // namespace

namespace
{
// A stereo frame on each speaker layout: the left channel reaches the even speakers, the right the odd ones, the
// centre and low-frequency pair of a surround layout half of each; a mono frame reaches every speaker whole.
TEST(ALMixer, StereoAndMonoFramesOnEverySpeakerLayout)
{
    const float scratch[2] = {1.0f, 2.0f}; // one frame: left 1, right 2 (a mono frame is the 1)
    float gains[AL_MAX_CHANNELS];
    for (float& g : gains)
        g = 1.0f;
    const struct
    {
        int sourceChannels, outputChannels;
        std::vector<float> expected;
    } layouts[] = {
        {2, 1, {1.5f}},
        {2, 2, {1, 2}},
        {2, 4, {1, 2, 1, 2}},
        {2, 6, {1, 2, 1.5f, 1.5f, 1, 2}},
        {2, 8, {1, 2, 1.5f, 1.5f, 1, 2, 1, 2}},
        {2, 3, {0, 0, 0}}, // no such layout: nothing is heard
        {1, 4, {1, 1, 1, 1}},
        {1, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& l : layouts)
    {
        // The output starts at zero, so the unsupported three-speaker layout shows that nothing
        // was written to it or that silence was mixed in.
        float out[8] = {};
        ALu_MixSource(l.sourceChannels, scratch, l.outputChannels, out, gains, gains, 0, 1);
        for (int j = 0; j < l.outputChannels; ++j)
            EXPECT_EQ(out[j], l.expected[size_t(j)]) << l.sourceChannels << " to " << l.outputChannels << ", " << j;
    }
}
} // namespace
