// The sound-file player mixed into an output block: what a playing sound adds, at its volume, in stereo or mono, how
// far it moves at the output's rate, and what play, pause, resume, stop, looping and the end of the sound do.
#include "MacCompat/MCSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A second of a 440 Hz tone at half scale, left and right alike, as an MP3 file made by the test tools' encoder.
std::string ToneFile()
{
    const fs::path dir = fs::path(std::getenv("TK_BUILD_DIR")) / "MCSound";
    fs::create_directories(dir);
    const fs::path mp3 = dir / "tone.mp3";
    if (fs::exists(mp3)) return mp3.string();
    const int rate = 44100;
    std::vector<int16_t> pcm(rate);
    for (int i = 0; i < rate; ++i)
        pcm[i] = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 440 * i / rate));
    const fs::path raw = dir / "tone.raw";
    FILE* f = std::fopen(raw.c_str(), "wb");
    if (f == nullptr) return "";
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
    const std::string encode = "lame --silent -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 96 '" +
                               raw.string() + "' '" + mp3.string() + "'";
    return std::system(encode.c_str()) == 0 ? mp3.string() : "";
}

class MCSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = ToneFile();
        ASSERT_FALSE(path.empty());
        m_sound = MCSound_CreateFromFile(path.c_str());
        ASSERT_NE(m_sound, nullptr);
        // Far into the tone, where it is loud.
        MCSound_SetCurrentTime(m_sound, 0.25);
    }
    void TearDown() override { MCSound_Release(m_sound); }

    // The block the playing sounds add to silence: frames of the channel count at the rate.
    static std::vector<float> Mix(int frames, int channels, int rate = 44100)
    {
        std::vector<float> out(static_cast<size_t>(frames) * channels, 0.0f);
        MCSound_MixInto(out.data(), frames, channels, rate);
        return out;
    }
    static float Peak(const std::vector<float>& block)
    {
        float peak = 0.0f;
        for (float v : block)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }

    MCSound* m_sound = nullptr;
};

TEST_F(MCSoundTest, AFileThatIsNoSoundGivesNone)
{
    EXPECT_EQ(MCSound_CreateFromFile(nullptr), nullptr);
    EXPECT_EQ(MCSound_CreateFromFile("/nonexistent/tone.mp3"), nullptr);
    const fs::path text = fs::path(std::getenv("TK_BUILD_DIR")) / "MCSound" / "not-a-sound.mp3";
    FILE* f = std::fopen(text.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("no sound here", f);
    std::fclose(f);
    EXPECT_EQ(MCSound_CreateFromFile(text.c_str()), nullptr);

    // A tone broken in the middle by more junk than the decoder skips to find the next frame is damaged: no sound,
    // rather than the half before the break.
    std::string tone;
    {
        FILE* in = std::fopen(ToneFile().c_str(), "rb");
        ASSERT_NE(in, nullptr);
        for (int c; (c = std::fgetc(in)) != EOF;)
            tone.push_back(static_cast<char>(c));
        std::fclose(in);
    }
    const fs::path broken = fs::path(std::getenv("TK_BUILD_DIR")) / "MCSound" / "broken.mp3";
    f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string gap(20000, '\0');
    std::fwrite(tone.data(), 1, tone.size() / 2, f);
    std::fwrite(gap.data(), 1, gap.size(), f);
    std::fwrite(tone.data() + tone.size() / 2, 1, tone.size() - tone.size() / 2, f);
    std::fclose(f);
    EXPECT_EQ(MCSound_CreateFromFile(broken.c_str()), nullptr);
}

TEST_F(MCSoundTest, OnlyAPlayingUnpausedSoundIsMixedAndItMovesAtTheOutputsRate)
{
    EXPECT_FALSE(MCSound_IsPlaying(m_sound));
    EXPECT_EQ(Peak(Mix(256, 2)), 0.0f) << "not playing";
    EXPECT_DOUBLE_EQ(MCSound_CurrentTime(m_sound), 0.25);

    MCSound_Play(m_sound);
    EXPECT_TRUE(MCSound_IsPlaying(m_sound));
    const std::vector<float> full = Mix(441, 2);
    EXPECT_GT(Peak(full), 0.3f);
    EXPECT_LT(Peak(full), 0.7f);
    EXPECT_NEAR(MCSound_CurrentTime(m_sound), 0.26, 1e-9) << "441 frames of a 44100 Hz sound at 44100 Hz";
    // Left and right of the tone are alike.
    for (size_t k = 0; k < full.size(); k += 2)
        ASSERT_NEAR(full[k], full[k + 1], 1e-6f) << k;

    // The same frames again at half volume add half as much; mono adds the mean of left and right.
    MCSound_SetCurrentTime(m_sound, 0.25);
    MCSound_SetVolume(m_sound, 0.5f);
    const std::vector<float> half = Mix(441, 2);
    for (size_t k = 0; k < full.size(); ++k)
        ASSERT_FLOAT_EQ(half[k], 0.5f * full[k]) << k;
    MCSound_SetCurrentTime(m_sound, 0.25);
    MCSound_SetVolume(m_sound, 1.0f);
    const std::vector<float> mono = Mix(441, 1);
    for (size_t k = 0; k < mono.size(); ++k)
        ASSERT_NEAR(mono[k], 0.5f * (full[2 * k] + full[2 * k + 1]), 1e-6f) << k;

    // At a 22050 Hz output each output frame takes two of the sound's.
    MCSound_SetCurrentTime(m_sound, 0.25);
    Mix(441, 2, 22050);
    EXPECT_NEAR(MCSound_CurrentTime(m_sound), 0.27, 1e-9);

    MCSound_Pause(m_sound);
    EXPECT_FALSE(MCSound_IsPlaying(m_sound));
    EXPECT_EQ(Peak(Mix(256, 2)), 0.0f) << "paused";
    EXPECT_NEAR(MCSound_CurrentTime(m_sound), 0.27, 1e-9) << "a paused sound keeps its place";
    MCSound_Resume(m_sound);
    EXPECT_TRUE(MCSound_IsPlaying(m_sound));
    EXPECT_GT(Peak(Mix(256, 2)), 0.3f);
    MCSound_Pause(m_sound);
    MCSound_Play(m_sound);
    EXPECT_TRUE(MCSound_IsPlaying(m_sound)) << "playing a paused sound plays it on";

    MCSound_Stop(m_sound);
    EXPECT_FALSE(MCSound_IsPlaying(m_sound));
    EXPECT_EQ(MCSound_CurrentTime(m_sound), 0.0) << "a stopped sound goes back to its start";
    EXPECT_EQ(Peak(Mix(256, 2)), 0.0f);
    MCSound_Resume(m_sound);
    EXPECT_FALSE(MCSound_IsPlaying(m_sound)) << "only a playing sound resumes";
    MCSound_Pause(m_sound);
    MCSound_Play(m_sound);
    EXPECT_TRUE(MCSound_IsPlaying(m_sound)) << "pausing a stopped sound does nothing";
}

TEST_F(MCSoundTest, ASoundEndsAtItsEndUnlessItLoopsAndTimesAreHeldToItsLength)
{
    MCSound_SetCurrentTime(m_sound, -1.0);
    EXPECT_EQ(MCSound_CurrentTime(m_sound), 0.0);
    MCSound_SetCurrentTime(m_sound, 1e6);
    const double length = MCSound_CurrentTime(m_sound);
    EXPECT_GE(length, 1.0);
    EXPECT_LT(length, 1.2) << "a second of tone and the encoder's padding";

    // 0.5 ms before the end: a block of 441 frames runs out after about 22 of them.
    MCSound_SetCurrentTime(m_sound, length - 0.0005);
    MCSound_Play(m_sound);
    Mix(441, 2);
    EXPECT_FALSE(MCSound_IsPlaying(m_sound));
    EXPECT_EQ(MCSound_CurrentTime(m_sound), 0.0);

    // A looping sound goes on from its start.
    MCSound_SetLoops(m_sound, true);
    MCSound_SetCurrentTime(m_sound, length - 0.0005);
    MCSound_Play(m_sound);
    Mix(441, 2);
    EXPECT_TRUE(MCSound_IsPlaying(m_sound));
    EXPECT_NEAR(MCSound_CurrentTime(m_sound), 0.01 - 0.0005, 1e-4);
}

// Calls on no sound do nothing.
TEST(MCSound, NoSoundIsIgnored)
{
    MCSound_SetVolume(nullptr, 1.0f);
    MCSound_SetCurrentTime(nullptr, 1.0);
    MCSound_SetLoops(nullptr, true);
    MCSound_Play(nullptr);
    MCSound_Pause(nullptr);
    MCSound_Resume(nullptr);
    MCSound_Stop(nullptr);
    EXPECT_EQ(MCSound_CurrentTime(nullptr), 0.0);
    EXPECT_FALSE(MCSound_IsPlaying(nullptr));
    MCSound_Release(nullptr);
}
} // namespace
