#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Runtime.h"

#include <cstring>

namespace
{
using AudioAssetReload = CAudioEngineTest;

// A sound chunk read again with fewer sounds gives up the sounds past its end, and its own replace those in place.
TEST_F(AudioAssetReload, AShorterSoundChunkDropsTheSoundsPastItsEnd)
{
    ASSERT_EQ(Audio_AssetCount(), 3);
    CGameDataWriter writer;
    GD_WriteSounds(writer, {WaveSound("snd_only", 0)});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("SOND");
    uint32_t size = 0;
    std::memcpy(&size, image.data() + at - 4, 4);
    ASSERT_TRUE(Audio_Load(image.data() + at, size, image.data(), image.size()));
    EXPECT_EQ(Audio_AssetCount(), 1);
    EXPECT_STREQ(Audio_GetName(0), "snd_only");
    EXPECT_STREQ(Audio_GetName(1), "<undefined>");
    EXPECT_EQ(Audio_FindSound("snd_b"), -1);
    EXPECT_EQ(Audio_Asset(1), nullptr);
}

// A play queue's track position is that of the voice playing it.
TEST_F(AudioAssetReload, APlayQueuesTrackPositionIsItsVoices)
{
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int buffer = Buffer_Create(96000, BUFFER_FIXED, 1);
    Buffer_Get(buffer)->m_UsedSize = 96000;
    ASSERT_GE(Audio_QueueSound(queue, buffer, 0, 96000), AUDIO_VOICE_BASE);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(queue), 0.0f);
    Audio_PlaySimpleSound(queue, 0, 0);
    m_al.Mix(4800);
    EXPECT_NEAR(Audio_GetTrackPos(queue), 0.1f, 0.001f);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    TakePosted();
    Quit();
    Buffer_Free(buffer);
}
} // namespace
