#include "Platform/Thread.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"
#include "tests/Sound/AudioEngineFixture.h"

#include <algorithm>
#include <fstream>
#include <pthread.h>
#include <string>

namespace
{
class AudioGroups : public CAudioEngineTest
{
protected:
    // Group 1 holds sounds 1 and 2 (its file's entries 0 and 1); sound 0 stays in the game file.
    void SetUp() override
    {
        Load({WaveSound("snd_main", 0), WaveSound("snd_g1", 0, 1), WaveSound("snd_g2", 1, 1)},
             {ConstantWave(4800, 8192)}, {"audiogroup_default", "music"});
    }
    void WriteGroupFile(const std::vector<uint8_t>& bytes)
    {
        CTempSaveArea::Write(m_area.InGame("audiogroup1.dat"), std::string(bytes.begin(), bytes.end()));
    }
    // Ticks until the loader has finished (it prepares two small sounds).
    void TickUntilLoaded()
    {
        for (int i = 0; i < 2000 && !Audio_Groups().IsLoaded(1); ++i)
        {
            Audio_Tick();
            Thread_SleepMilliseconds(1);
        }
    }
    CTempSaveArea m_area;
};

TEST_F(AudioGroups, LoadsOnItsThreadAndReportsEvent72)
{
    EXPECT_EQ(Audio_Groups().Count(), 2);
    EXPECT_STREQ(Audio_Groups().GetName(1), "music");
    EXPECT_STREQ(Audio_Groups().GetName(2), "<undefined>");
    EXPECT_TRUE(Audio_Groups().IsLoaded(0));
    EXPECT_EQ(Audio_Groups().GetProgress(0), 100);
    EXPECT_FALSE(Audio_Groups().IsLoaded(1));
    CDebugConsoleCapture console;
    EXPECT_EQ(Audio_PlaySimpleSound(1, 0, 0), -1); // not loaded
    EXPECT_EQ(console.m_Text, "snd_g1: Audio Group 1 is not loaded\n");
    console.Clear();
    EXPECT_FLOAT_EQ(Audio_SoundLength(1), -1.0f);
    EXPECT_GE(Audio_PlaySimpleSound(0, 0, 0), AUDIO_VOICE_BASE);
    WriteGroupFile(GD_BuildAudioGroupFile({ConstantWave(4800, 16384), ConstantWave(9600, 4096)}));
    ASSERT_TRUE(Audio_Groups().Load(1));
    EXPECT_FALSE(Audio_Groups().Load(1)); // already loading
    EXPECT_FALSE(Audio_Groups().Load(0));
    // The loader's progress counts only the group's own sounds: it ends at 100, also before the end of the loader
    // has been seen.
    int most = 0;
    for (int i = 0, settled = 0; i < 2000 && settled < 20; ++i)
    {
        most = std::max(most, Audio_Groups().GetProgress(1));
        if (most >= 100) ++settled;
        Thread_SleepMilliseconds(1);
    }
    EXPECT_EQ(most, 100);
    TickUntilLoaded();
    ASSERT_TRUE(Audio_Groups().IsLoaded(1));
    EXPECT_EQ(console.m_Text, "Audio group 1 -> Loading...\nAudio group 1 -> Loaded\n");
    EXPECT_EQ(Audio_Groups().GetProgress(1), 100);
    const std::vector<SPostedAsync> posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].subType, 72);
    EXPECT_EQ(posted[0].type, "audiogroup_load");
    EXPECT_EQ(posted[0].group, 1.0);
    EXPECT_FLOAT_EQ(Audio_SoundLength(2), 0.2f);
    const int voice = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    m_al.Mix(256);
    EXPECT_NEAR(MixLevel(256), (0.25f + 0.5f) * std::sqrt(0.5f), 1e-3); // with sound 0, still playing
}

TEST_F(AudioGroups, UnloadWaitsForItsVoicesAndDropsTheData)
{
    WriteGroupFile(GD_BuildAudioGroupFile({ConstantWave(4800, 16384), ConstantWave(4800, 4096)}));
    ASSERT_TRUE(Audio_Groups().Load(1));
    TickUntilLoaded();
    TakePosted();
    const int looping = Audio_PlaySimpleSound(2, 1, 0);
    const int other = Audio_PlaySimpleSound(0, 1, 0);
    const ALuint samples = static_cast<ALuint>(Audio_Asset(2)->m_alBuffer);
    EXPECT_TRUE(alIsBuffer(samples));
    CDebugConsoleCapture console;
    EXPECT_FALSE(Audio_Groups().Unload(0));
    ASSERT_TRUE(Audio_Groups().Unload(1));
    EXPECT_FALSE(Audio_Groups().Unload(1));
    EXPECT_EQ(console.m_Text, "Audio group 1 -> Unloading...\n");
    EXPECT_FALSE(Audio_IsPlaying(looping)); // soft-stopped
    EXPECT_TRUE(Audio_IsPlaying(other));
    Audio_Tick(); // the voice is still stopping: the group waits
    EXPECT_NE(Audio_Asset(2)->m_pWaveData, nullptr);
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio_Groups().IsLoaded(1));
    EXPECT_EQ(console.m_Text, "Audio group 1 -> Unloading...\nAudio group 1 -> Unloaded\n");
    EXPECT_EQ(Audio_Groups().GetProgress(1), 0);
    const CAudioSound* s = Audio_Asset(2);
    EXPECT_EQ(s->m_pWaveData, nullptr);
    EXPECT_EQ(s->m_alBuffer, -1);
    EXPECT_FALSE(alIsBuffer(samples)); // the unloaded sound's samples went back to the device
    EXPECT_FLOAT_EQ(Audio_SoundLength(2), -1.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(looping), 0.0f);
    EXPECT_EQ(Audio_PlaySimpleSound(2, 0, 0), -1);
    EXPECT_TRUE(Audio_IsPlaying(other));
    EXPECT_TRUE(TakePosted().empty()); // no event for an unload
    // It loads again from its file.
    ASSERT_TRUE(Audio_Groups().Load(1));
    TickUntilLoaded();
    EXPECT_GE(Audio_PlaySimpleSound(2, 0, 0), AUDIO_VOICE_BASE);
    TakePosted();
}

// Ending the engine while a group's loader still prepares its sounds waits for the loader before the group goes.
TEST_F(AudioGroups, QuitWhileAGroupLoadsWaitsForItsLoader)
{
    Quit();
    std::vector<SGDSound> sounds = {WaveSound("snd_main", 0)};
    std::vector<std::vector<uint8_t>> waves;
    for (int i = 0; i < 40; ++i)
    {
        sounds.push_back(WaveSound("snd_big" + std::to_string(i), static_cast<uint32_t>(i), 1));
        waves.push_back(ConstantWave(48000, static_cast<int16_t>(100 + i)));
    }
    Load(sounds, {ConstantWave(4800, 8192)}, {"audiogroup_default", "music"});
    WriteGroupFile(GD_BuildAudioGroupFile(waves));
    ASSERT_TRUE(Audio_Groups().Load(1)); // forty one-second sounds: the loader is still at work
    Quit();
    EXPECT_EQ(Audio_Groups().Count(), 0);
}

// The process's address space in bytes.
size_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Each finished loader is waited for: loading and unloading a group again and again keeps no stack of a loader that
// has ended (an ended thread nobody waits for keeps its stack mapped).
TEST_F(AudioGroups, AFinishedLoaderIsWaitedFor)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_default_np(&attr), 0);
    size_t stack = 0;
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    WriteGroupFile(GD_BuildAudioGroupFile({ConstantWave(480, 16384), ConstantWave(480, 4096)}));
    constexpr int kLoads = 16;
    size_t before = 0;
    for (int i = 0; i < kLoads; ++i)
    {
        ASSERT_TRUE(Audio_Groups().Load(1)) << i;
        TickUntilLoaded();
        ASSERT_TRUE(Audio_Groups().IsLoaded(1)) << i;
        ASSERT_TRUE(Audio_Groups().Unload(1));
        Audio_Tick();
        ASSERT_FALSE(Audio_Groups().IsLoaded(1));
        if (i == 0) before = MappedBytes(); // after the first loader, whose stack a later one may take over
    }
    EXPECT_EQ(TakePosted().size(), size_t(kLoads));
    const auto grown = static_cast<long long>(MappedBytes()) - static_cast<long long>(before);
    EXPECT_LT(grown, static_cast<long long>(stack * kLoads / 2)) << "stacks of " << stack << " bytes";
}

TEST_F(AudioGroups, MissingOrMalformedFilesAreRefused)
{
    {
        CDebugConsoleCapture console;
        EXPECT_FALSE(Audio_Groups().Load(1)); // no file
        const std::string told = "Failed to load audiogroup1.dat\n";
        ASSERT_GE(console.m_Text.size(), told.size());
        EXPECT_EQ(console.m_Text.substr(console.m_Text.size() - told.size()), told); // after the path looked for
        EXPECT_EQ(console.Count(told), 1u);
    }
    std::vector<uint8_t> file = GD_BuildAudioGroupFile({ConstantWave(480, 1)});
    std::vector<uint8_t> wrongTag = file;
    std::memcpy(wrongTag.data() + 8, "SOND", 4);
    std::vector<uint8_t> emptyChunk = file;
    std::memset(emptyChunk.data() + 12, 0, 4);
    std::vector<uint8_t> truncated(file.begin(), file.begin() + 20);
    for (const auto& bad : {wrongTag, emptyChunk, truncated, std::vector<uint8_t>(6, 'x')})
    {
        WriteGroupFile(bad);
        CDebugConsoleCapture console;
        EXPECT_FALSE(Audio_Groups().Load(1));
        EXPECT_FALSE(Audio_Groups().IsLoaded(1));
        EXPECT_EQ(console.m_Text, "Format error loading audiogroup1.dat\n");
    }
    for (int i = 0; i < 3; ++i)
        Audio_Tick();
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_FALSE(Audio_Groups().Load(2)); // outside the table
}

TEST_F(AudioGroups, GroupGainAndStopTouchOnlyItsSounds)
{
    WriteGroupFile(GD_BuildAudioGroupFile({ConstantWave(4800, 16384), ConstantWave(4800, 4096)}));
    ASSERT_TRUE(Audio_Groups().Load(1));
    TickUntilLoaded();
    TakePosted();
    Audio_SetGroupGain(1, 0.25f, 0);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), 0.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(2), 0.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 1.0f);
    Audio_SetGroupGain(0, 0.5f, 0); // the first sound of the table is the default group's
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), 0.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(2), 0.25f);
    const int a = Audio_PlaySimpleSound(0, 1, 0), b = Audio_PlaySimpleSound(1, 1, 0);
    Audio_StopGroup(1);
    EXPECT_TRUE(Audio_IsPlaying(a));
    EXPECT_FALSE(Audio_IsPlaying(b));
}

// The group chunk may end with its offset table (the entries lie elsewhere in the image): a group whose offset is the
// chunk's last word is read like the others, and an offset the chunk does not hold whole is not read.
TEST(AudioGroupTable, TheLastOffsetTheChunkHoldsIsRead)
{
    CGameDataWriter writer;
    GD_WriteAgrp(writer, {"audiogroup_default", "music", "voices"});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("AGRP");
    const struct
    {
        uint32_t size;
        int count;
    } cases[] = {{16, 3}, {15, 2}, {12, 2}, {11, 1}, {8, 1}, {7, 0}, {4, 0}, {3, 0}};
    const char* names[3] = {"audiogroup_default", "music", "voices"};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(AudioGroup_Load(image.data() + at, c.size, image.data(), image.size())) << c.size;
        EXPECT_EQ(Audio_Groups().Count(), c.count) << c.size;
        for (int i = 0; i < c.count; ++i)
            EXPECT_STREQ(Audio_Groups().GetName(i), names[i]) << c.size;
        Audio_Groups().Free();
    }
}

} // namespace
