// The legacy sound layer in a running game: the device opens when the game is prepared, the game's code plays a
// sound from the game file, and frames on the test clock carry it to its end through the null device.
#include "tests/support/GameHarness.h"

#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "gamedata/SoundWriter.h"
#include "tests/Sound/SoundGameData.h"
#include "tests/Sound/WaveImage.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
int g_Slot = -1;

void UnitRoomCode(CInstance*, CInstance*)
{
    CSound* sound = Sound_Data(0);
    g_Slot = sound->GetSoundId();
    SND_Play(sound->m_pFileName, g_Slot, false);
}

// One room whose creation code plays sound 0: half a second of sound at 48000 Hz.
std::vector<uint8_t> MakeGame()
{
    return Test_SoundRoomGame(
        [](CGameDataWriter& writer)
        {
            SGDSound beep;
            beep.name = "snd_beep";
            beep.fileName = "beep.wav";
            beep.groupOrPreload = 1;
            GD_WriteSounds(writer, {beep});
            GD_WriteWaves(writer, {PcmWave(1, 48000, 16, std::string(48000, '\x11'))});
        });
}

TEST(SoundInGame, FramesOnTheTestClockPlayASoundToItsEnd)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {{"room_code", &UnitRoomCode}}));
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext())), nullptr);
    ASSERT_GE(g_Slot, 0);
    EXPECT_TRUE(SND_IsPlaying("beep.wav", g_Slot));
    // The harness's frames are not paced by sleeping: each frame moves the test clock on by a thirtieth of a second.
    auto runFrames = [&game](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            std::atomic_ref<int64_t>(game.Clock().now).fetch_add(33333);
            game.RunFrames(1);
        }
    };
    runFrames(5);
    EXPECT_TRUE(SND_IsPlaying("beep.wav", g_Slot));
    runFrames(15);
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; ++i)
    {
        ended = !SND_IsPlaying("beep.wav", g_Slot);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    game.Shutdown();
    EXPECT_EQ(alcGetCurrentContext(), nullptr); // the device closed with the game
}
} // namespace
