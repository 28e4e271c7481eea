#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/FrameTimer.h"
#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/OggFixture.h"

#include <chrono>
#include <thread>

namespace
{
using AudioAssets = CAudioEngineTest;

TEST_F(AudioAssets, KindsNamesAndDataFromTheChunks)
{
    Quit();
    struct SKind
    {
        uint32_t kind;
        bool streamed, compressed, decompress;
    };
    const SKind kinds[] = {{0, false, false, false},   {1, true, true, false},    {100, true, true, false},
                           {101, false, false, false}, {102, false, true, false}, {103, false, false, true},
                           {104, false, false, false}};
    std::vector<SGDSound> sounds;
    for (const SKind& k : kinds)
        sounds.push_back(WaveSound("snd_" + std::to_string(k.kind), 0, 0, k.kind));
    sounds.push_back(WaveSound("snd_0", 7)); // a second sound of that name, with a wave index past the table
    SGDSound empty;
    empty.present = false;
    sounds.push_back(empty);
    sounds[3].volume = 0.25f;
    Load(sounds, {ConstantWave(480, 100)});
    ASSERT_EQ(Audio_AssetCount(), 9);
    for (size_t i = 0; i < std::size(kinds); ++i)
    {
        const CAudioSound* s = Audio_Asset(static_cast<int>(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_streamed, kinds[i].streamed) << kinds[i].kind;
        EXPECT_EQ(s->m_compressed, kinds[i].compressed) << kinds[i].kind;
        EXPECT_EQ(s->m_decompressOnLoad, kinds[i].decompress) << kinds[i].kind;
        EXPECT_EQ(Audio_GetType(static_cast<int>(i)), kinds[i].streamed ? 1 : 0);
    }
    EXPECT_EQ(Audio_FindSound("snd_0"), 7); // the last of equal names
    EXPECT_EQ(Audio_FindSound("snd_none"), -1);
    EXPECT_STREQ(Audio_GetName(3), "snd_101");
    EXPECT_STREQ(Audio_GetName(8), "<undefined>");
    EXPECT_EQ(Audio_Asset(8), nullptr);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(3), 0.25f);
    EXPECT_STREQ(Audio_Asset(3)->m_pFileName, "snd_101.wav");
    EXPECT_GT(Audio_Asset(3)->m_alBuffer, 0);              // WAVE made into a buffer
    EXPECT_EQ(Audio_Asset(2)->m_alBuffer, 0);              // streamed: found at first play
    EXPECT_NE(Audio_Asset(4)->m_pCompressedData, nullptr); // compressed bytes kept for the streaming engine
    EXPECT_EQ(Audio_Asset(7)->m_pWaveData, nullptr);
    EXPECT_FLOAT_EQ(Audio_SoundLength(3), 0.01f);
    EXPECT_EQ(Audio_PlaySimpleSound(7, 0, 0), AUDIO_VOICE_BASE + 1); // no data: the voice does not start
    EXPECT_FALSE(Audio_IsPlaying(7));
}

TEST_F(AudioAssets, GainFadeCountsTicksAtTheGameSpeed)
{
    const bool savedFormat = g_bNewFormatData;
    const double savedFPS = g_GameSpeedTimer.targetFPS;
    g_bNewFormatData = true;
    FrameTimer_SetFPS(&g_GameSpeedTimer, 60);
    EXPECT_EQ(Audio_FadeTicks(1000), 62);         // 1000 / (1000 / 60 = 16)
    FrameTimer_SetFPS(&g_GameSpeedTimer, 2.5e11); // beyond the int range (a damaged file): a tick a millisecond
    EXPECT_EQ(Audio_FadeTicks(1000), 1000);
    FrameTimer_SetFPS(&g_GameSpeedTimer, 60);
    Audio_SoundGain(0, 0.5f, 1000);
    for (int i = 0; i < 61; ++i)
        Audio_Tick();
    EXPECT_GT(Audio_SoundGetGain(0), 0.5f);
    Audio_Tick();
    EXPECT_NEAR(Audio_SoundGetGain(0), 0.5f, 1e-5);
    for (int i = 0; i < 5; ++i) // the fade is over: the gain stays
        Audio_Tick();
    EXPECT_NEAR(Audio_SoundGetGain(0), 0.5f, 1e-5);
    Audio_SoundGain(0, 2.0f, 100); // a fade stops at 1
    for (int i = 0; i < 10; ++i)
        Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 1.0f);
    Audio_SoundGain(0, 2.0f, 0); // at once it does not
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 2.0f);
    Audio_SoundGain(0, -1.0f, 0);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 0.0f);
    g_bNewFormatData = savedFormat;
    g_GameSpeedTimer.targetFPS = savedFPS;
}

TEST_F(AudioAssets, VoiceGainAndSoundGainMultiplyInTheMix)
{
    const int voice = Audio_PlaySimpleSound(1, 1, 0);
    Audio_SoundGain(voice, 0.5f, 0);
    Audio_SoundGain(1, 0.5f, 0);
    MixLevel(256);
    EXPECT_NEAR(MixLevel(256), 0.25f * 0.5f * std::sqrt(0.5f), 1e-3);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(voice), 0.5f);
}

// A voice's gain set at once reaches its source before the next tick, times its sound's gain and its emitter's.
TEST_F(AudioAssets, AVoicesGainSetAtOnceReachesItsSourceAtOnce)
{
    Audio_SoundGain(1, 0.5f, 0);
    const int emitter = Audio_CreateEmitter();
    Audio_EmitterGain(emitter, 0.8f);
    const int placed = Audio_PlaySound(emitter, 1, 1, 0);
    const int plain = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(placed, AUDIO_VOICE_BASE);
    ASSERT_GE(plain, AUDIO_VOICE_BASE);
    for (const auto& [voice, expected] : {std::pair{placed, 0.25f * 0.5f * 0.8f}, std::pair{plain, 0.25f * 0.5f}})
    {
        Audio_SoundGain(voice, 0.25f, 0);
        const ALsource* source = AL_FindSource(m_al.Context(), Audio_VoiceSource(Audio_FindVoice(voice)));
        ASSERT_NE(source, nullptr);
        EXPECT_FLOAT_EQ(source->gain, expected) << voice;
    }
}

// A gain set at once ends a fade still running: later ticks leave the new gain where it was put.
TEST_F(AudioAssets, GainSetAtOnceEndsARunningFade)
{
    Audio_SoundGain(1, 0.2f, 1000);
    Audio_Tick();
    ASSERT_LT(Audio_SoundGetGain(1), 1.0f);
    Audio_SoundGain(1, 0.8f, 0);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), 0.8f);
    for (int i = 0; i < 3; ++i)
        Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), 0.8f);
    // The same gain again still ends the fade.
    Audio_SoundGain(1, 0.2f, 1000);
    Audio_Tick();
    const float moving = Audio_SoundGetGain(1);
    Audio_SoundGain(1, moving, 0);
    Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), moving);
}

TEST_F(AudioAssets, PitchIsClamped)
{
    const float table[][2] = {{1000, 256}, {0, 0.0039f}, {-3, 0.0039f}, {NAN, 0.0039f}, {2, 2}};
    for (const auto& [asked, stored] : table)
    {
        Audio_SoundPitch(0, asked);
        EXPECT_FLOAT_EQ(Audio_SoundGetPitch(0), stored) << asked;
    }
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(55), 1.0f);
}

TEST_F(AudioAssets, TrackPositionBelowTheLengthOnly)
{
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), 0.1f);
    Audio_SetTrackPosition(0, 0.05f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.05f);
    Audio_SetTrackPosition(0, 0.1f); // at the length: unchanged
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.05f);
    const int voice = Audio_PlaySimpleSound(0, 0, 0);
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.05f, 1e-4); // the next voice starts there
    m_al.Mix(480);
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.06f, 1e-4);
    EXPECT_NEAR(Audio_SoundLength(voice), 0.1f, 1e-6);
    // A play queue has no track position to set: said, nothing changes.
    for (int id : {AUDIO_QUEUE_BASE, AUDIO_STREAM_BASE - 1})
    {
        CDebugConsoleCapture console;
        Audio_SetTrackPosition(id, 0.01f);
        EXPECT_EQ(console.m_Text, "Error: audio_sound_set_track_position not supported on sound queues.\n") << id;
    }
    CDebugConsoleCapture console;
    Audio_SetTrackPosition(AUDIO_STREAM_BASE, 0.01f); // no stream there: nothing to say
    Audio_SetTrackPosition(voice, 0.02f);
    EXPECT_EQ(console.m_Text, "");
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.02f, 1e-4);
}

// A voice's own gain fades over the ticks its time takes at the game speed, and stays where the fade ends.
TEST_F(AudioAssets, VoiceGainFadesOverItsTicks)
{
    const bool savedFormat = g_bNewFormatData;
    const double savedFPS = g_GameSpeedTimer.targetFPS;
    g_bNewFormatData = true;
    FrameTimer_SetFPS(&g_GameSpeedTimer, 60);
    const int voice = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    Audio_SoundGain(voice, 0.5f, 1000); // 62 ticks
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(voice), 1.0f);
    for (int i = 0; i < 61; ++i)
        Audio_Tick();
    EXPECT_GT(Audio_SoundGetGain(voice), 0.5f);
    Audio_Tick();
    EXPECT_NEAR(Audio_SoundGetGain(voice), 0.5f, 1e-5);
    for (int i = 0; i < 5; ++i)
        Audio_Tick();
    EXPECT_NEAR(Audio_SoundGetGain(voice), 0.5f, 1e-5);
    g_bNewFormatData = savedFormat;
    g_GameSpeedTimer.targetFPS = savedFPS;
}

} // namespace

namespace
{
// The game's layout: forty WAVE sounds of kind 101 in group 0 at volume 1, every one prepared and playable.
TEST_F(AudioAssets, FortyWaveSoundsOfTheGameLayout)
{
    Quit();
    std::vector<SGDSound> sounds;
    std::vector<std::vector<uint8_t>> waves;
    for (int i = 0; i < 40; ++i)
    {
        sounds.push_back(WaveSound("snd_" + std::to_string(i), static_cast<uint32_t>(i)));
        waves.push_back(ConstantWave(480 + i, static_cast<int16_t>(100 * (i + 1))));
    }
    Load(sounds, waves);
    ASSERT_EQ(Audio_AssetCount(), 40);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(Audio_FindSound(("snd_" + std::to_string(i)).c_str()), i);
        EXPECT_GT(Audio_Asset(i)->m_alBuffer, 0) << i;
        EXPECT_NEAR(Audio_SoundLength(i), (480 + i) / 48000.0f, 1e-6) << i;
        EXPECT_GE(Audio_PlaySimpleSound(i, 0, 0), AUDIO_VOICE_BASE) << i;
    }
    EXPECT_EQ(Audio_VoiceCount(), 40);
}

// Ending the engine gives every sound's samples back to the device, the first buffer made (id 1) too.
TEST_F(AudioAssets, QuittingDeletesEverySoundsBuffer)
{
    std::vector<ALuint> buffers;
    for (int i = 0; i < Audio_AssetCount(); ++i)
    {
        ASSERT_GT(Audio_Asset(i)->m_alBuffer, 0) << i;
        buffers.push_back(static_cast<ALuint>(Audio_Asset(i)->m_alBuffer));
        EXPECT_TRUE(alIsBuffer(buffers.back())) << i;
    }
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0], 1u);
    Quit();
    for (ALuint buffer : buffers)
        EXPECT_FALSE(alIsBuffer(buffer)) << buffer;
}

TEST_F(AudioAssets, OggSoundsDecodedOnLoadOrStreamedFromMemory)
{
    Quit();
    std::vector<uint8_t> ogg = EncodeOgg("AudioAssets_tone", 1, 48000, 24000);
    ASSERT_FALSE(ogg.empty());
    Load({WaveSound("snd_decoded", 0, 0, 103), WaveSound("snd_compressed", 0, 0, 102)}, {ogg});
    const CAudioSound* decoded = Audio_Asset(0);
    EXPECT_GT(decoded->m_alBuffer, 0);
    EXPECT_NEAR(Audio_SoundLength(0), 0.5f, 1e-3);
    const int voice = Audio_PlaySimpleSound(0, 0, 0);
    MixLevel(256);
    EXPECT_GT(MixLevel(256), 0.1f);
    Audio_StopSound(voice);
    EXPECT_EQ(Audio_Asset(1)->m_alBuffer, 0);
    EXPECT_NEAR(Audio_SoundLength(1), 0.5f, 1e-3); // read from the Ogg header
    const int streamed = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(streamed, AUDIO_VOICE_BASE);
    CAudioVoice* v = Audio_FindVoice(streamed);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->m_streamed);
    EXPECT_TRUE(Audio_IsPlaying(streamed));
    // A streamed voice is moved by its streaming engine: the position reads from the seek point on.
    Audio_SetTrackPosition(streamed, 0.3f);
    const float position = Audio_GetTrackPos(streamed);
    EXPECT_GE(position, 0.3f);
    EXPECT_LE(position, 0.5f);
    // A hard stop of a streamed voice waits for the streaming engine to let it go.
    Audio_StopVoice(v, true);
    EXPECT_TRUE(v->m_stopRequested);
    for (int i = 0; i < 2000 && v->m_active; ++i)
    {
        Audio_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(v->m_active);
}
} // namespace
