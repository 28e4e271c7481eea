// The audio engine in a running game: the options switch it on, the first room's code plays through the built-ins,
// frames on the test clock carry the sounds through the null device, and restarting the game stops them.
#include "tests/support/GameHarness.h"

#include "Files/Command/Command.h"
#include "Files/Graphics/Overlay.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Main.h"
#include "support/BuiltinCall.h"
#include "tests/Sound/SoundGameData.h"
#include "tests/Sound/WaveImage.h"

#include <GL/gl.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
int g_Short = -1, g_Loop = -1, g_Plays = 0;

void RoomCode(CInstance*, CInstance*)
{
    ++g_Plays;
    Test_CallBuiltin("audio_channel_num", {32});
    g_Short = static_cast<int>(Test_CallBuiltin("audio_play_sound", {0, 10, 0}));
    g_Loop = static_cast<int>(Test_CallBuiltin("audio_play_sound", {1, 5, 1}));
}

std::vector<uint8_t> Samples(int frames)
{
    return PcmWave(1, 48000, 16, std::string(size_t(frames) * 2, '\x11'));
}

// OPTN with the engine's flag before the sound chunks; three WAVE sounds: 0.2 s, 0.1 s (looped), 0.1 s.
std::vector<uint8_t> MakeGame()
{
    return Test_SoundRoomGame(
        [](CGameDataWriter& writer) {
            Test_WriteEngineSounds(writer, {Samples(9600), Samples(4800), Samples(4800)});
        });
}

class AudioInGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Plays = 0;
        ASSERT_TRUE(m_game.Boot(MakeGame(), {{"room_code", &RoomCode}}));
    }
    void TearDown() override
    {
        m_game.Shutdown();
        g_bOptionNewAudio = false;
    }
    // Frames of a thirtieth of a second on the test clock.
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            std::atomic_ref<int64_t>(m_game.Clock().now).fetch_add(33333);
            m_game.RunFrames(1);
        }
    }
    // The null device mixes on its own thread: waits until it has caught up with the clock.
    bool EventuallyStops(int id)
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (Test_CallBuiltin("audio_is_playing", {double(id)}) == 0.0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    CGameHarness m_game;
};

TEST_F(AudioInGame, SoundsFollowTheTestClock)
{
    EXPECT_TRUE(Options_UseNewAudio());
    EXPECT_EQ(Audio_SourceCount(), 32);
    ASSERT_GE(g_Short, AUDIO_VOICE_BASE + 1);
    ASSERT_EQ(g_Loop, g_Short + 1);
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {double(g_Short)}), 1.0);
    RunFrames(2);
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {double(g_Short)}), 1.0); // 0.07 s of 0.2 s at most
    RunFrames(8);
    EXPECT_TRUE(EventuallyStops(g_Short));
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {double(g_Loop)}), 1.0);
    Test_CallBuiltin("audio_stop_sound", {double(g_Loop)});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {1}), 0.0);
}

// A restart ends the game (every voice hard-stopped, so the looping one too) before the first room plays again.
TEST_F(AudioInGame, RestartStopsEverySound)
{
    const int before = g_Loop;
    RunFrames(1);
    F_GameRestart_Direct();
    RunFrames(1);
    EXPECT_EQ(g_Plays, 2);
    EXPECT_EQ(Audio_FindVoice(before), nullptr);
    EXPECT_EQ(Audio_VoiceCount(), 2); // the new plays took the stopped voices
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {double(g_Loop)}), 1.0);
}

// audio_sync_group_debug switches the sync group's debug overlay on for a group and off for -1; frames draw it (and
// the voices' overlay beside it) without a GL error.
TEST_F(AudioInGame, TheDebugOverlaysDrawInAFrame)
{
    const double group = Test_CallBuiltin("audio_create_sync_group", {0});
    ASSERT_GE(group, 0);
    Test_CallBuiltin("audio_sync_group_debug", {group});
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_SYNC_AUDIO, OVERLAY_FLAG_SYNC_AUDIO);
    g_DebugDisplayFlags |= OVERLAY_FLAG_AUDIO;
    glGetError();
    RunFrames(2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Test_CallBuiltin("audio_sync_group_debug", {-1});
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_SYNC_AUDIO, 0u);
    g_DebugDisplayFlags = 0;
    Test_CallBuiltin("audio_destroy_sync_group", {group});
}

} // namespace
