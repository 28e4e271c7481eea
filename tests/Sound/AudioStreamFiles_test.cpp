#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/OggFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Runtime.h"

#include <cstdio>

namespace
{
using AudioStreamFiles = CAudioEngineTest;

// A stream's file is looked for in the save area first, then in the game folder.
TEST_F(AudioStreamFiles, AStreamTakesTheSaveAreasFileBeforeTheGameFolders)
{
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioStreamFiles_both", 1, 48000, 4800);
    for (const std::string& path : {area.InSave("both.ogg"), area.InGame("both.ogg"), area.InGame("game.ogg")})
        CTempSaveArea::Write(path, std::string(ogg.begin(), ogg.end()));
    const int saved = Audio_CreateStream("both.ogg");
    ASSERT_GE(saved, AUDIO_STREAM_BASE);
    EXPECT_STREQ(Audio_GetSound(saved)->m_pResolvedPath, area.InSave("both.ogg").c_str());
    const int game = Audio_CreateStream("game.ogg");
    ASSERT_GE(game, AUDIO_STREAM_BASE);
    EXPECT_STREQ(Audio_GetSound(game)->m_pResolvedPath, area.InGame("game.ogg").c_str());
    EXPECT_EQ(Audio_DestroyStream(saved), 1);
    EXPECT_EQ(Audio_DestroyStream(game), 1);
}

// A stream whose file has gone by the time it plays ends its voice at the next tick, and the tick tells why.
TEST_F(AudioStreamFiles, AStreamWhoseFileHasGoneEndsItsVoice)
{
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioStreamFiles_gone", 1, 48000, 4800);
    CTempSaveArea::Write(area.InGame("gone.ogg"), std::string(ogg.begin(), ogg.end()));
    const int stream = Audio_CreateStream("gone.ogg");
    ASSERT_GE(stream, AUDIO_STREAM_BASE);
    ASSERT_EQ(std::remove(area.InGame("gone.ogg").c_str()), 0);
    const int voice = Audio_PlaySimpleSound(stream, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    CAudioVoice* v = Audio_FindVoice(voice);
    ASSERT_NE(v, nullptr);
    CDebugConsoleCapture console;
    EXPECT_TRUE(Test_WaitUntil(
        [v]
        {
            Audio_Tick();
            return !v->m_active;
        }));
    EXPECT_NE(console.m_Text.find("Could not open Ogg file " + area.InGame("gone.ogg") + "\n"), std::string::npos)
        << console.m_Text;
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
}

// A streamed sound of the game file whose file is not in the game folder does not play, and says so; asked for its
// length, it says where it looked. One whose file is there resolves it at the question.
TEST_F(AudioStreamFiles, AStreamedSoundWithoutItsFileNeitherPlaysNorMeasures)
{
    Quit();
    CTempSaveArea area;
    const std::vector<uint8_t> ogg = EncodeOgg("AudioStreamFiles_measured", 1, 48000, 24000);
    CTempSaveArea::Write(area.InGame("here.ogg"), std::string(ogg.begin(), ogg.end()));
    SGDSound absent = WaveSound("snd_absent", 0, 0, 1), here = WaveSound("snd_here", 0, 0, 1);
    absent.fileName = "absent.ogg";
    here.fileName = "here.ogg";
    Load({absent, here}, {{}});
    CDebugConsoleCapture console;
    const int voice = Audio_PlaySimpleSound(0, 0, 0);
    EXPECT_EQ(console.m_Text, "COggAudio::PlaySound- could not find audio file for sound snd_absent\n");
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_FALSE(Audio_IsPlaying(0));
    console.Clear();
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), -1.0f); // no length to give
    EXPECT_EQ(console.m_Text, "can't find file for absent.ogg at " + area.InGame("absent.ogg") + "\n");
    EXPECT_FLOAT_EQ(Audio_SoundLength(1), 0.5f);
    ASSERT_NE(Audio_Asset(1)->m_pResolvedPath, nullptr);
    EXPECT_STREQ(Audio_Asset(1)->m_pResolvedPath, area.InGame("here.ogg").c_str());
}
} // namespace
