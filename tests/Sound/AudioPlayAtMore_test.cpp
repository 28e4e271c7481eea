// A sound played at a place: what its voice's source starts with.
#include "tests/Sound/AudioEngineFixture.h"

namespace
{
using AudioPlayAt = CAudioEngineTest;

// The source takes the sound's own gain and pitch, the place with no velocity in world coordinates, and the falloff
// of the play.
TEST_F(AudioPlayAt, ThePlaySetsEverySettingOfItsSource)
{
    CAudioSound* sound = Audio_Asset(1);
    const float savedGain = sound->m_gain, savedPitch = sound->m_pitch;
    sound->m_gain = 0.75f;
    sound->m_pitch = 1.25f;
    const int voice = Audio_PlaySoundAt(1, 30, -40, 50, 10, 200, 2.5f, 0, 0);
    sound->m_gain = savedGain;
    sound->m_pitch = savedPitch;
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    const ALsource* s = AL_FindSource(AL_CurrentContext(), Audio_VoiceSource(Audio_FindVoice(voice)));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->gain, 0.75f);
    EXPECT_FLOAT_EQ(s->pitch, 1.25f);
    EXPECT_EQ(s->relative, 0);
    EXPECT_FLOAT_EQ(s->referenceDistance, 10.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 200.0f);
    EXPECT_FLOAT_EQ(s->rolloffFactor, 2.5f);
    const float place[3] = {30, -40, 50};
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(s->position[axis], place[axis]) << axis;
        EXPECT_EQ(s->velocity[axis], 0.0f) << axis;
    }
    EXPECT_EQ(s->state, static_cast<uint32_t>(AL_PLAYING));
}

// A play at a place puts back every setting that an emitter's play of the same source changed: no velocity, the
// sound's own gain and pitch, and the play's falloff.
TEST_F(AudioPlayAt, APlayAtAPlaceResetsWhatAnEmittersPlayOfItsSourceSet)
{
    Audio_SetChannelCount(4);
    const int emitter = Audio_CreateEmitter();
    Audio_EmitterPosition(emitter, 5, 6, 7);
    Audio_EmitterVelocity(emitter, 21, 22, 23);
    Audio_EmitterGain(emitter, 0.5f);
    Audio_EmitterPitch(emitter, 1.5f);
    Audio_EmitterFalloff(emitter, 30, 400, 2.5f);
    for (int i = 0; i < Audio_SourceCount(); ++i)
        ASSERT_GE(Audio_PlaySound(emitter, 1, 1, 0), AUDIO_VOICE_BASE);
    Audio_StopAll(true);
    const int voice = Audio_PlaySoundAt(1, 30, -40, 50, 10, 200, 1.5f, 0, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    const ALsource* s = AL_FindSource(AL_CurrentContext(), Audio_VoiceSource(Audio_FindVoice(voice)));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->gain, Audio_Asset(1)->m_gain);
    EXPECT_FLOAT_EQ(s->pitch, Audio_Asset(1)->m_pitch);
    EXPECT_FLOAT_EQ(s->referenceDistance, 10.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 200.0f);
    EXPECT_FLOAT_EQ(s->rolloffFactor, 1.5f);
    const float place[3] = {30, -40, 50};
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(s->position[axis], place[axis]) << axis;
        EXPECT_EQ(s->velocity[axis], 0.0f) << axis;
    }
    Audio_FreeEmitter(emitter);
}

// With every voice taken at one priority, a play at a place or on an emitter at that priority is refused and leaves
// the voices alone; one at a higher priority takes the voice of the oldest.
TEST_F(AudioPlayAt, AFullPoolRefusesEqualPriorityAndGivesWayToHigher)
{
    const int emitter = Audio_CreateEmitter();
    for (int i = 0; i < 128; ++i)
        ASSERT_GE(Audio_PlaySimpleSound(i % 3, 1, 5), AUDIO_VOICE_BASE);
    const int first = Audio_VoiceAt(0)->m_voiceId;
    EXPECT_EQ(Audio_PlaySoundAt(1, 0, 0, 0, 10, 100, 1, 0, 5), -1);
    EXPECT_EQ(Audio_PlaySound(emitter, 1, 0, 5), -1);
    EXPECT_NE(Audio_FindVoice(first), nullptr);
    const int placed = Audio_PlaySoundAt(1, 0, 0, 0, 10, 100, 1, 0, 6);
    EXPECT_EQ(Audio_VoiceAt(0)->m_voiceId, placed);
    EXPECT_EQ(Audio_FindVoice(first), nullptr);
    const int second = Audio_VoiceAt(1)->m_voiceId;
    const int emitted = Audio_PlaySound(emitter, 1, 0, 6);
    EXPECT_EQ(Audio_VoiceAt(1)->m_voiceId, emitted);
    EXPECT_EQ(Audio_FindVoice(second), nullptr);
    Audio_FreeEmitter(emitter);
}

} // namespace
