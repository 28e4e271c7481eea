// The sound tables' offset tables read to the end of their chunks.
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/Sound_Main.h"
#include "gamedata/SoundWriter.h"
#include "support/ConsoleCapture.h"
#include "tests/Sound/SoundGameData.h"
#include "tests/Sound/WaveImage.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// The chunk may end with its offset table (the entries lie elsewhere in the image): a sound whose offset is the
// chunk's last word is read like the others, and an offset the chunk does not hold whole is not read.
TEST(LegacySoundTable, TheLastOffsetTheChunkHoldsIsRead)
{
    CGameDataWriter writer;
    GD_WriteSounds(writer, {SGDSound{true, "snd_a", 0, ".wav", "a.wav", 0, 1.0f, 0.0f, 0, 1},
                            SGDSound{true, "snd_b", 0, ".wav", "b.wav", 0, 1.0f, 0.0f, 0, 1},
                            SGDSound{true, "snd_c", 0, ".wav", "c.wav", 0, 1.0f, 0.0f, 0, 1}});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("SOND");
    const struct
    {
        uint32_t size;
        int count;
    } cases[] = {{16, 3}, {15, 2}, {12, 2}, {11, 1}, {8, 1}, {7, 0}, {4, 0}, {3, 0}};
    CDebugConsoleCapture console;
    for (const auto& c : cases)
    {
        Sound_ResetTable();
        EXPECT_TRUE(Sound_Init(image.data() + at, c.size, image.data(), image.size())) << c.size;
        EXPECT_EQ(Sound_Count(), c.count) << c.size;
        const char* names[3] = {"snd_a", "snd_b", "snd_c"};
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(Sound_Find(names[i]), i) << c.size;
        Sound_FreeAll();
    }
}

// The engine's sound chunk and both wave chunks read to the end of their chunk the same way: the last offset the
// chunk holds whole is read, one it does not hold is not.
TEST(AudioSoundTable, TheLastOffsetTheChunkHoldsIsRead)
{
    CGameDataWriter writer;
    GD_WriteSounds(writer, {WaveSound("snd_a", 0), WaveSound("snd_b", 1), WaveSound("snd_c", 2)});
    const std::vector<uint8_t> wave = PcmWave(1, 48000, 16, std::string(200, '\x10'));
    GD_WriteWaves(writer, {wave, wave, wave});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t sounds = writer.ChunkDataOffset("SOND"), waves = writer.ChunkDataOffset("AUDO");
    const struct
    {
        uint32_t size;
        int count;
    } cases[] = {{16, 3}, {15, 2}, {12, 2}, {11, 1}, {8, 1}, {7, 0}, {4, 0}, {3, 0}};
    const char* names[3] = {"snd_a", "snd_b", "snd_c"};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Audio_Load(image.data() + sounds, c.size, image.data(), image.size())) << c.size;
        ASSERT_EQ(Audio_AssetCount(), c.count) << c.size;
        for (int i = 0; i < c.count; ++i)
            EXPECT_STREQ(Audio_Asset(i)->m_pName, names[i]) << c.size;
        Audio_FreeAssets();

        // Every sound of the full chunk, with the data of only the wave entries the chunk holds.
        EXPECT_TRUE(Audio_Load(image.data() + sounds, 16, image.data(), image.size()));
        EXPECT_TRUE(Audio_WAVs(image.data() + waves, c.size, image.data(), 0, image.size())) << c.size;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Audio_Asset(i)->m_pWaveData != nullptr, i < c.count) << c.size << " " << i;
        Audio_FreeAssets();

        Sound_ResetTable();
        EXPECT_TRUE(Sound_Init(image.data() + sounds, 16, image.data(), image.size()));
        EXPECT_TRUE(Wave_Init(image.data() + waves, c.size, image.data(), image.size())) << c.size;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Sound_Data(i)->m_pWaveData != nullptr, i < c.count) << c.size << " " << i;
        Sound_FreeAll();
    }
}

} // namespace
