/*
 * Plays short waves through the sound engine and judges it by voice ids, by the voice slots' state
 * and by the peak of the mixed output. The fixture starts a fresh engine for each test with three
 * sounds of constant value, 8192, 16384 and 4096, so the level tells which of them are sounding.
 * Time moves only by the test's own calls: mixing advances the sources, while Audio_Tick advances
 * the engine's handling of voices being stopped. The later tests cover the size of the source
 * pool, the streaming workers and the ranges of ids.
 */
#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/Audio_Ogg.h"

namespace
{
using AudioEngine = CAudioEngineTest;

// A pending device error is told with the step's name when one is given, and taken once; with none pending nothing
// is told.
TEST_F(AudioEngine, DeviceErrorsAreToldWithTheStep)
{
    CDebugConsoleCapture console;
    Audio_CheckError("alSourcePlay");
    EXPECT_EQ(console.m_Text, "");
    ALint state = 0;
    alGetSourcei(999, AL_SOURCE_STATE, &state); // no such source
    Audio_CheckError("alSourcePlay");
    EXPECT_EQ(console.m_Text, "OpenAL error: " + std::to_string(AL_INVALID_NAME) + " (alSourcePlay)\n");
    // The text is emptied so that the next check would show the same error if it were still
    // pending.
    console.Clear();
    Audio_CheckError("again");
    EXPECT_EQ(console.m_Text, "");
    alGetSourcei(999, AL_SOURCE_STATE, &state);
    Audio_CheckError(nullptr);
    EXPECT_EQ(console.m_Text, "OpenAL error: " + std::to_string(AL_INVALID_NAME) + "\n");
}

TEST_F(AudioEngine, PlaysLoopsAndEndsSoundsInTheMix)
{
    const int once = Audio_PlaySimpleSound(0, 0, 10);
    EXPECT_GE(once, AUDIO_VOICE_BASE + 1);
    const float level = MixLevel(480);
    // A centred mono sound reaches each side at sqrt(0.5): 8192 / 32768 is 0.25, so the peak is
    // about 0.177.
    EXPECT_NEAR(level, 8192.0f / 32768.0f * std::sqrt(0.5f), 1e-3);
    EXPECT_TRUE(Audio_IsPlaying(once));
    EXPECT_TRUE(Audio_IsPlaying(0)); // by sound id
    const int looped = Audio_PlaySimpleSound(1, 1, 10);
    EXPECT_EQ(looped, once + 1);
    // The first sound has 4320 of its 4800 frames left and the loop starts with this block, so one
    // ends and the other completes a whole pass.
    MixLevel(4800); // past the end of both
    EXPECT_FALSE(Audio_IsPlaying(once));
    EXPECT_TRUE(Audio_IsPlaying(looped));
    EXPECT_NEAR(MixLevel(480), 16384.0f / 32768.0f * std::sqrt(0.5f), 1e-3);
}

TEST_F(AudioEngine, SoftStopIsSilentAtOnceAndReleasesOnTheSecondTick)
{
    const int voice = Audio_PlaySimpleSound(2, 1, 0);
    EXPECT_GT(MixLevel(256), 0.0f);
    Audio_StopSound(voice);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_SoundGetGain(voice), 0.0f); // a stopping voice's gain is 0
    MixLevel(256);                              // the mixer ramps a gain change over one block
    EXPECT_EQ(MixLevel(256), 0.0f);
    // Slot 0 holds the test's only voice. It is read directly because the queries by id already
    // deny a voice that is stopping, while its slot is still taken.
    CAudioVoice* v = Audio_VoiceAt(0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->m_active);
    Audio_Tick();
    EXPECT_EQ(v->m_stopping, 2);
    EXPECT_TRUE(v->m_active);
    Audio_Tick();
    EXPECT_FALSE(v->m_active);
    EXPECT_EQ(m_al.State(Audio_VoiceSource(v)), AL_STOPPED);
}

TEST_F(AudioEngine, PauseAndResumeByVoiceAndAll)
{
    const int a = Audio_PlaySimpleSound(0, 1, 0);
    const int b = Audio_PlaySimpleSound(1, 1, 0);
    Audio_PauseSound(a);
    EXPECT_TRUE(Audio_IsPaused(a));
    EXPECT_FALSE(Audio_IsPaused(b));
    EXPECT_NEAR(MixLevel(256), 16384.0f / 32768.0f * std::sqrt(0.5f), 1e-3); // only b sounds
    Audio_PauseAll();
    EXPECT_TRUE(Audio_IsPaused(1));
    EXPECT_TRUE(Audio_IsPlaying(a)); // a paused voice still counts as playing
    EXPECT_EQ(MixLevel(256), 0.0f);
    // This resumes by sound id, which reaches voice a alone; b stays paused, so the level is 0.177
    // and not the 0.530 of both together.
    Audio_ResumeSound(0);
    EXPECT_FALSE(Audio_IsPaused(a));
    EXPECT_NEAR(MixLevel(256), 8192.0f / 32768.0f * std::sqrt(0.5f), 1e-3);
    Audio_ResumeAll();
    EXPECT_NEAR(MixLevel(256), 24576.0f / 32768.0f * std::sqrt(0.5f), 1e-3);
}

TEST_F(AudioEngine, StealsOnlyFromStrictlyLowerPriority)
{
    // All 128 voices get priority 5, which fills the pool and leaves nothing lower to steal from
    // at that priority.
    for (int i = 0; i < 128; ++i)
        ASSERT_GE(Audio_PlaySimpleSound(i % 3, 1, 5), AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_VoiceCount(), 128);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 5), -1);
    // The id has to be read before the steal, which reuses the slot under a new, higher id; the
    // old id then finds no voice.
    const int first = Audio_VoiceAt(0)->m_voiceId;
    const int stolen = Audio_PlaySimpleSound(2, 0, 6);
    EXPECT_GT(stolen, first);
    EXPECT_EQ(Audio_VoiceAt(0)->m_voiceId, stolen);
    EXPECT_EQ(Audio_FindVoice(first), nullptr);
    EXPECT_FALSE(Audio_IsPlaying(first));
}

TEST_F(AudioEngine, ChannelCountTable)
{
    // The source count does not simply rise with the number asked for: 3 gives 6 but 4 gives 4,
    // and 0 gives the same 4 as 1 and 2.
    const int table[][2] = {{1, 4}, {2, 4}, {3, 6}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {0, 4}};
    for (const auto& [asked, sources] : table)
    {
        Audio_SetChannelCount(asked);
        EXPECT_EQ(Audio_SourceCount(), sources) << asked;
    }
    Audio_SetChannelCount(5);
    const int a = Audio_PlaySimpleSound(0, 1, 0);
    Audio_SetChannelCount(6); // 6 stays 6 + 2 = 8: the pool is rebuilt and the voices go
    EXPECT_EQ(Audio_VoiceCount(), 0);
    EXPECT_FALSE(Audio_IsPlaying(a));
    // Equal priorities rule out stealing, so eight plays succeed and the ninth is refused exactly
    // when the pool has eight sources.
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(Audio_PlaySimpleSound(0, 1, 1), AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 1), -1);
}

// The streaming engine's four workers share the sources in whole rounds: the sources past the last full round of
// four never stream.
TEST_F(AudioEngine, StreamingChannelsAreTheSourcesInWholeRoundsOfFour)
{
    const int table[][3] = {{5, 6, 4}, {6, 8, 8}, {9, 10, 8}, {10, 12, 12}}; // asked, sources, streaming channels
    for (const auto& [asked, sources, streaming] : table)
    {
        Audio_SetChannelCount(asked);
        ASSERT_EQ(Audio_SourceCount(), sources);
        COggAudio* ogg = Audio_State().ogg;
        ASSERT_NE(ogg, nullptr);
        for (int channel = 0; channel < sources; ++channel)
        {
            ogg->StopSound(channel); // starts the channel's worker when the channel streams
            // With 10 sources there are two full rounds, so channels 0 to 7 get a worker and
            // channels 8 and 9 have none.
            EXPECT_EQ(ogg->Worker(channel) != nullptr, channel < streaming) << asked << ": channel " << channel;
        }
    }
}

// Suspending holds the streaming engine's workers and says so; resuming lets them go, once.
TEST_F(AudioEngine, SuspendHoldsTheStreamingWorkersUntilResumed)
{
    ASSERT_NE(Audio_State().ogg, nullptr);
    EXPECT_FALSE(Audio_IsSuspended());
    {
        CDebugConsoleCapture console;
        Audio_Suspend();
        // Only the start and the end of the text are fixed; whatever is told between them is left
        // open.
        EXPECT_EQ(console.m_Text.rfind("Suspending Audio...\n", 0), 0u) << console.m_Text;
        const std::string last = "Audio Suspended\n";
        // Without this check a shorter text would make the unsigned subtraction below wrap round.
        ASSERT_GE(console.m_Text.size(), last.size());
        EXPECT_EQ(console.m_Text.substr(console.m_Text.size() - last.size()), last);
    }
    EXPECT_TRUE(Audio_IsSuspended());
    EXPECT_TRUE(COggAudio::IsSuspended());
    Audio_Resume();
    EXPECT_FALSE(Audio_IsSuspended());
    EXPECT_FALSE(COggAudio::IsSuspended());
    // A second resume with nothing suspended leaves the engine running.
    Audio_Resume();
    EXPECT_FALSE(Audio_IsSuspended());
}

TEST_F(AudioEngine, StopAllSoftOrHard)
{
    const int a = Audio_PlaySimpleSound(0, 1, 0), b = Audio_PlaySimpleSound(1, 1, 0);
    Audio_StopAll(false);
    EXPECT_FALSE(Audio_IsPlaying(a) || Audio_IsPlaying(b));
    EXPECT_TRUE(Audio_VoiceAt(0)->m_active); // released two ticks later
    Audio_PlaySimpleSound(2, 1, 0);
    // No tick has passed since the soft stop, so the hard stop meets two stopping voices and a
    // playing one, and must free all three slots at once.
    Audio_StopAll(true);
    for (int i = 0; i < Audio_VoiceCount(); ++i)
        EXPECT_FALSE(Audio_VoiceAt(i)->m_active) << i;
    EXPECT_EQ(MixLevel(256), 0.0f);
}

TEST_F(AudioEngine, PlaysOfNothingAnswerMinusOne)
{
    EXPECT_EQ(Audio_PlaySimpleSound(3, 0, 0), -1); // one past the table
    EXPECT_EQ(Audio_PlaySimpleSound(-5, 0, 0), -1);
    EXPECT_EQ(Audio_PlaySimpleSound(150000, 0, 0), -1);
    EXPECT_EQ(Audio_PlaySoundAt(7, 0, 0, 0, 1, 1, 1, 0, 0), -1);
    // The emitter is valid here, so the first refusal below comes from the sound id and the second
    // from the emitter.
    const int emitter = Audio_CreateEmitter();
    EXPECT_EQ(Audio_PlaySound(emitter, 9, 0, 0), -1);
    EXPECT_EQ(Audio_PlaySound(emitter + 1, 0, 0, 0), -1); // inactive emitter
    // The count includes the slots made by earlier plays, so 0 shows that a refused play takes
    // none.
    EXPECT_EQ(Audio_VoiceCount(), 0);
}

TEST_F(AudioEngine, ExistsFollowsTheIdSpaces)
{
    EXPECT_TRUE(Audio_Exists(0));
    EXPECT_FALSE(Audio_Exists(3));
    EXPECT_FALSE(Audio_Exists(100000));
    // No sound was loaded under these two ids, so a true answer here does not mean that there is
    // something to play.
    EXPECT_TRUE(Audio_Exists(250000));
    EXPECT_TRUE(Audio_Exists(399999));
    const int voice = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_TRUE(Audio_Exists(voice));
    Audio_StopSound(voice);
    // A stopped voice's id ceases to exist at once, before the ticks that release its slot.
    EXPECT_FALSE(Audio_Exists(voice));
}
} // namespace
