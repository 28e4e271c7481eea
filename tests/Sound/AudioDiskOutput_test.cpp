// The audio engine through the output device and the disk driver: the mixed output read back from the file.
#include "Files/Sound/VUZoviVA/ALC.h"
#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/DiskAudio.h"

#include <chrono>
#include <thread>

namespace
{
template <typename F> bool WaitFor(F condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Left-channel samples from the first that is not silent.
std::vector<float> FromFirstSound(const CDiskAudio& disk)
{
    const std::vector<float> out = disk.Read();
    std::vector<float> left;
    bool started = false;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
    {
        started = started || out[i] != 0.0f;
        if (started) left.push_back(out[i]);
    }
    return left;
}

class AudioDiskOutput : public CAudioEngineImage
{
protected:
    void SetUp() override
    {
        // Paced (a few milliseconds a block) so that the file stays small and the engine can follow the mix.
        setenv("SDL_DISKAUDIODELAY", "4", 1);
        ASSERT_TRUE(OpenALDevice_Open());
        LoadThree();
    }
    void TearDown() override
    {
        Quit();
        OpenALDevice_Close();
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    CDiskAudio m_disk{"AudioDiskOutput.raw"};
};

TEST_F(AudioDiskOutput, LoopsAndSoftStopsInTheWrittenMix)
{
    const int looped = Audio_PlaySimpleSound(2, 1, 0);
    ASSERT_GE(looped, AUDIO_VOICE_BASE);
    // Two wraps of the loop's play position.
    int wraps = 0;
    float last = 0.0f;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const float now = Audio_GetTrackPos(looped);
            if (now < last) ++wraps;
            last = now;
            return wraps >= 2;
        }));
    EXPECT_TRUE(Audio_IsPlaying(looped));
    Audio_StopSound(looped);
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio_VoiceAt(0)->m_active);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    OpenALDevice_Close();

    const std::vector<float> left = FromFirstSound(m_disk);
    ASSERT_GT(left.size(), 2u * 4800);
    const float level = 4096.0f / 32768.0f * std::sqrt(0.5f);
    for (size_t i = 0; i < 2 * 4800; ++i)
        ASSERT_NEAR(left[i], level, 1e-6) << i;
    // The soft stop silenced it (a gain change ramps over one block) and nothing played after.
    size_t end = left.size();
    while (end > 0 && left[end - 1] == 0.0f)
        --end;
    EXPECT_LT(end, left.size());
    EXPECT_GT(end, 2u * 4800);
    for (size_t i = 0; i < end; ++i)
        ASSERT_LE(left[i], level + 1e-6) << i;
}
} // namespace
