// The mixer's listener masks, the time it records for sources that start between two mixes, its position between
// blocks, a queue given back its played buffers and the speaker layouts of the device formats.
#include "tests/Sound/ALTestContext.h"

#include "Files/Support/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// A source is heard by the device's listeners that share a bit with the play mask in force when it started; a later
// change of the play mask leaves a started source alone, while a mask given to the source itself takes over.
TEST(ALMixerMasks, ASourceIsHeardByTheListenersOfItsPlayMask)
{
    const struct
    {
        uint32_t playMask, deviceMask;
        bool heard;
    } cases[] = {{1, 1, true}, {2, 2, true}, {2, 1, false}, {1, 2, false}, {6, 4, true}, {6, 9, false}};
    for (const auto& c : cases)
    {
        CALTestContext al;
        al.Device().listenerMask = c.deviceMask;
        std::vector<float> data(64, 0.5f);
        const ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 256), true);
        alSetPlayListenerMask(c.playMask);
        alSourcePlay(s);
        alSetPlayListenerMask(c.heard ? ~c.deviceMask : c.deviceMask);
        std::vector<float> out = al.Mix(4);
        EXPECT_EQ(out[0], c.heard ? 0.5f : 0.0f) << c.playMask << " to " << c.deviceMask;
        EXPECT_EQ(out[7], c.heard ? 0.5f : 0.0f) << c.playMask << " to " << c.deviceMask;

        alSourceListenerMask(s, c.heard ? 0u : c.deviceMask);
        out = al.Mix(4);
        EXPECT_EQ(out[0], c.heard ? 0.0f : 0.5f) << "the source's own mask, " << c.playMask << " to " << c.deviceMask;
    }
}

// Each mix records when it happened: a source started 10 ms after one mix begins 10 ms into the next block.
TEST(ALMixerStarts, EachMixRecordsItsTimeForTheStartsThatFollow)
{
    CALTestContext al;
    STimeTestClock clock{Time_GetBase() + 5000000, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    std::vector<float> data(4000, 0.5f);
    const ALuint first = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 16000), true);
    const ALuint second = al.Source(al.Buffer(AL_FORMAT_MONO_FLOAT32, data.data(), 16000), true);
    std::vector<float> out(2048);
    ALu_MixData(&al.Device(), out.data(), 1024); // nothing plays yet
    EXPECT_EQ(AL_GetLastMixTime(), 5000000);

    AL_SetPlayTimeStamp(5010000); // 480 frames at 48000 Hz
    alSourcePlay(first);
    clock.now += 21333;
    ALu_MixData(&al.Device(), out.data(), 1024);
    ALu_AdvanceSources(&al.Device(), 1024);
    EXPECT_EQ(out[2 * 479], 0.0f);
    EXPECT_EQ(out[2 * 480], 0.5f);
    EXPECT_EQ(AL_GetLastMixTime(), 5021333);

    // The next start is measured from the mix just made, not from the first.
    alSourceStop(first);
    AL_SetPlayTimeStamp(5021333 + 5000); // 240 frames
    alSourcePlay(second);
    ALu_MixData(&al.Device(), out.data(), 1024);
    EXPECT_EQ(out[2 * 239], 0.0f);
    EXPECT_EQ(out[2 * 240], 0.5f);
    Time_SetTestClock(nullptr);
}

// The part of a frame a block ends on carries into the next block: at pitch 1.5, four blocks of one frame each play
// frames 0, 1, 3 and 4 and leave the source at frame 6.
TEST(ALMixerPitch, TheFractionOfAFrameCarriesFromBlockToBlock)
{
    CALTestContext al;
    uint8_t ramp[32];
    for (int i = 0; i < 32; ++i)
        ramp[i] = static_cast<uint8_t>(128 + 3 * i);
    const ALuint s = al.Source(al.Buffer(AL_FORMAT_MONO8, ramp, 32), false);
    alSourcef(s, AL_PITCH, 1.5f);
    alSourcePlay(s);
    const float centred = 1.0f / std::sqrt(2.0f);
    const int frames[4] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k)
    {
        const std::vector<float> out = al.Mix(1);
        EXPECT_FLOAT_EQ(out[0], (float(ramp[frames[k]]) - 128.0f) * 0.0078125f * centred) << k;
    }
    ALint position = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &position);
    EXPECT_EQ(position, 6);
}

// Each device format has its speaker layout (an unknown format is mixed as stereo): a source in the direction of
// each of its speakers is heard on one output channel alone, a different one for each speaker.
TEST(ALPanning, EachDeviceFormatHasItsSpeakerLayout)
{
    const struct
    {
        uint32_t format;
        uint32_t speakers;
        std::vector<int> degrees;
    } layouts[] = {
        {AL_FORMAT_MONO16, 1, {0}},
        {AL_FORMAT_STEREO16, 2, {-90, 90}},
        {0x7777, 2, {-90, 90}},
        {AL_FORMAT_QUAD16, 4, {-135, -45, 45, 135}},
        {AL_FORMAT_51CHN16, 5, {-110, -30, 0, 30, 110}},
        {AL_FORMAT_61CHN16, 6, {-90, -30, 0, 30, 90, 180}},
        {AL_FORMAT_71CHN16, 7, {-150, -90, -30, 0, 30, 90, 150}},
    };
    for (const auto& l : layouts)
    {
        ALCdevice_struct device;
        device.format = l.format;
        ALu_InitPanning(&device);
        EXPECT_EQ(device.panningChannels, l.speakers) << std::hex << l.format;
        if (l.speakers == 1)
        {
            for (int p = 0; p < AL_PANNING_ROWS; p += 37)
                EXPECT_EQ(device.panningTable[p][device.speakerOrder[0]], 1.0f) << p;
            continue;
        }
        if (l.format == 0x7777) continue; // no mixing into a format without channels
        CALTestContext al(l.format);
        const int channels = AL_FormatChannels(l.format);
        std::vector<int16_t> data(64, 32767);
        const ALuint buffer = al.Buffer(AL_FORMAT_MONO16, data.data(), 128);
        std::vector<int> taken;
        for (int degrees : l.degrees)
        {
            const ALuint s = al.Source(buffer, false);
            alSourcei(s, AL_SOURCE_DISTANCE_MODEL, AL_NONE);
            const double theta = degrees * 3.14159265358979323846 / 180.0;
            alSource3f(s, AL_POSITION, float(3 * std::sin(theta)), 0.0f, float(-3 * std::cos(theta)));
            alSourcePlay(s);
            std::vector<int16_t> out(size_t(channels) * 2);
            ALu_MixData(&al.Device(), out.data(), 2);
            alSourceStop(s);
            int loud = -1;
            for (int c = 0; c < channels; ++c)
                if (out[size_t(c)] > 32000)
                {
                    EXPECT_EQ(loud, -1) << std::hex << l.format << std::dec << " " << degrees << ": also " << c;
                    loud = c;
                }
                else
                    EXPECT_LT(std::abs(out[size_t(c)]), 400) << std::hex << l.format << std::dec << " " << degrees;
            ASSERT_GE(loud, 0) << std::hex << l.format << std::dec << " " << degrees;
            EXPECT_EQ(std::count(taken.begin(), taken.end(), loud), 0) << std::hex << l.format << " " << degrees;
            taken.push_back(loud);
        }
    }
}

// Taking back the played buffer of a queue leaves the one that plays: the queue goes on with it.
TEST(ALMixerQueue, TakingBackAPlayedBufferLeavesTheOneThatPlays)
{
    CALTestContext al;
    const int16_t a[3] = {100, 200, 300};
    const int16_t b[4] = {400, 500, 600, 700};
    ALuint buffers[2] = {al.Buffer(AL_FORMAT_MONO16, a, 6), al.Buffer(AL_FORMAT_MONO16, b, 8)};
    const ALuint s = al.Source(0, true);
    alSourceQueueBuffers(s, 2, buffers);
    alSourcePlay(s);
    al.Mix(4);
    ALint processed = -1;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    ASSERT_EQ(processed, 1);
    ALuint back = 0;
    alSourceUnqueueBuffers(s, 1, &back);
    EXPECT_EQ(back, buffers[0]);
    ALint hasBuffer = -1;
    alGetSourcei(s, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(hasBuffer, 1);
    const std::vector<float> out = al.Mix(2);
    EXPECT_EQ(out[0], 500 / 32768.0f);
    EXPECT_EQ(out[2], 600 / 32768.0f);
    EXPECT_EQ(al.State(s), AL_PLAYING);
}

} // namespace
