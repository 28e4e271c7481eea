#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/OggFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/Audio_Runtime.h"
#include "Files/Sound/Audio_Sound.h"

#include <chrono>
#include <thread>

namespace
{
using AudioSyncGroup = CAudioEngineTest;

ALint GroupSourceState(int group)
{
    return Ogg_SourceInt(Audio_State().ogg->SyncGroup(group)->m_source, AL_SOURCE_STATE);
}

// Streamed sounds of the game file, played in a group through the engine: each finds its file in the game folder
// (a path past a thousand characters included), and the group starts, pauses, resumes and stops as one.
TEST_F(AudioSyncGroup, StreamedSoundsPlayInAGroupThroughTheEngine)
{
    Quit();
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioSyncGroup_theme", 1, 48000, 96000);
    std::string deep;
    for (int i = 0; i < 5; ++i)
        deep += std::string(230, char('a' + i)) + "/";
    deep += "theme.ogg";
    for (const std::string& name : {std::string("theme.ogg"), deep})
        CTempSaveArea::Write(area.InGame(name), std::string(ogg.begin(), ogg.end()));
    SGDSound theme = WaveSound("snd_theme", 0, 0, 1), far = WaveSound("snd_far", 0, 0, 1);
    theme.fileName = "theme.ogg";
    far.fileName = deep;
    Load({theme, far}, {{}});

    const int group = Audio_CreateSyncGroup(true);
    ASSERT_GE(group, 0);
    ASSERT_NE(Audio_State().ogg->SyncGroup(group), nullptr);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    const std::string paths[] = {area.InGame("theme.ogg"), area.InGame(deep)};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(Audio_Asset(i)->m_pResolvedPath, nullptr) << i;
        EXPECT_EQ(std::string(Audio_Asset(i)->m_pResolvedPath), paths[i]);
    }
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group)); // added, not started

    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    ASSERT_TRUE(Test_WaitUntil([group] { return GroupSourceState(group) == AL_PLAYING; }));
    m_al.Mix(4800);
    EXPECT_GT(Audio_SyncGroupTrackPos(group), 0.0);

    Audio_PauseSyncGroup(group);
    EXPECT_TRUE(Test_WaitUntil([group] { return GroupSourceState(group) == AL_PAUSED; }));
    Audio_ResumeSyncGroup(group);
    EXPECT_TRUE(Test_WaitUntil([group] { return GroupSourceState(group) == AL_PLAYING; }));

    Audio_StopSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    EXPECT_TRUE(Test_WaitUntil([group] { return GroupSourceState(group) == AL_STOPPED; }));
    Audio_DestroySyncGroup(group);
    EXPECT_EQ(Audio_State().ogg->SyncGroup(group), nullptr);
    EXPECT_EQ(Audio_SyncGroupTrackPos(group), -1.0); // no such group
}

// With the engine switched off no group is made and the queries answer without it.
TEST_F(AudioSyncGroup, NothingIsAskedOfTheEngineWhenAudioIsOff)
{
    const int group = Audio_CreateSyncGroup(false);
    ASSERT_GE(group, 0);
    g_bNoAudio = true;
    EXPECT_EQ(Audio_CreateSyncGroup(false), -1);
    EXPECT_EQ(Audio_SyncGroupTrackPos(group + 1), 0.0); // the engine would answer -1 for no such group
    Audio_DestroySyncGroup(group);                      // left alone
    g_bNoAudio = false;
    EXPECT_NE(Audio_State().ogg->SyncGroup(group), nullptr);
    EXPECT_EQ(Audio_SyncGroupTrackPos(group + 1), -1.0);
    Audio_DestroySyncGroup(group);
    EXPECT_EQ(Audio_State().ogg->SyncGroup(group), nullptr);
}

// With many channels a group has more than 64 slots: one filled to the last of them starts the sound of every slot.
TEST_F(AudioSyncGroup, AGroupOfMoreThanSixtyFourSlotsStartsThemAll)
{
    Quit();
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioSyncGroup_many", 1, 48000, 4800);
    CTempSaveArea::Write(area.InGame("many.ogg"), std::string(ogg.begin(), ogg.end()));
    constexpr int kSlots = 65;
    std::vector<SGDSound> sounds;
    for (int i = 0; i < kSlots; ++i)
    {
        SGDSound sound = WaveSound("snd_many" + std::to_string(i), 0, 0, 1);
        sound.fileName = "many.ogg";
        sounds.push_back(sound);
    }
    Load(sounds, {{}});
    Audio_SetChannelCount(4 * kSlots);
    const int group = Audio_CreateSyncGroup(false);
    ASSERT_GE(group, 0);
    ASSERT_EQ(Audio_State().ogg->SyncGroup(group)->m_capacity, kSlots);
    for (int i = 0; i < kSlots; ++i)
        ASSERT_EQ(Audio_PlayInSyncGroup(group, i), i);
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    EXPECT_TRUE(Test_WaitUntil([group] { return GroupSourceState(group) == AL_PLAYING; }));
    EXPECT_EQ(Audio_State().ogg->SyncGroup(group)->m_channelsInUse, kSlots);
    Audio_StopSyncGroup(group);
    Audio_DestroySyncGroup(group);
}
} // namespace
