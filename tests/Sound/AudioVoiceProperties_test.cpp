#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/VUZoviVA/ALInternal.h"

namespace
{
using AudioVoiceProperties = CAudioEngineTest;

float SourcePitch(int voice)
{
    ALfloat pitch = -1;
    alGetSourcef(Audio_VoiceSource(Audio_FindVoice(voice)), AL_PITCH, &pitch);
    return pitch;
}

// A sound's pitch reaches the sources of all its playing voices at once (times an emitter's pitch) and no other
// sound's; a voice's pitch reaches its own source only and is what the voice answers.
TEST_F(AudioVoiceProperties, PitchOfASoundOrOfOneVoiceReachesTheirSources)
{
    const int emitter = Audio_CreateEmitter();
    Audio_EmitterPitch(emitter, 2.0f);
    const int plain = Audio_PlaySimpleSound(0, 1, 0);
    const int placed = Audio_PlaySound(emitter, 0, 1, 0);
    const int other = Audio_PlaySimpleSound(1, 1, 0);
    for (int voice : {plain, placed, other})
        ASSERT_GE(voice, AUDIO_VOICE_BASE);

    Audio_SoundPitch(0, 1.5f);
    EXPECT_FLOAT_EQ(SourcePitch(plain), 1.5f);
    EXPECT_FLOAT_EQ(SourcePitch(placed), 3.0f);
    EXPECT_FLOAT_EQ(SourcePitch(other), 1.0f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(0), 1.5f);

    Audio_SoundPitch(plain, 0.5f);
    EXPECT_FLOAT_EQ(SourcePitch(plain), 0.5f);
    EXPECT_FLOAT_EQ(SourcePitch(placed), 3.0f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(plain), 0.5f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(0), 1.5f); // the sound keeps its own
    Audio_SoundPitch(plain, 1000.0f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(plain), 256.0f);

    // A stopped voice is no longer reached, and a voice id nothing plays answers the default.
    Audio_StopVoice(Audio_FindVoice(other), true);
    Audio_SoundPitch(1, 1.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(other), 1.0f);
    Audio_SoundPitch(AUDIO_VOICE_BASE + 999, 3.0f);
    EXPECT_FLOAT_EQ(Audio_SoundGetPitch(AUDIO_VOICE_BASE + 999), 1.0f);
}

// A voice id names its sound; a voice that has gone names nothing.
TEST_F(AudioVoiceProperties, AVoiceIsNamedAfterItsSound)
{
    const int voice = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    EXPECT_STREQ(Audio_GetName(voice), "snd_b");
    EXPECT_STREQ(Audio_GetName(2), "snd_c");
    Audio_StopVoice(Audio_FindVoice(voice), true);
    EXPECT_STREQ(Audio_GetName(voice), "<undefined>");
    EXPECT_STREQ(Audio_GetName(3), "<undefined>");
    EXPECT_STREQ(Audio_GetName(-1), "<undefined>");
}

// A voice's listener mask is kept with the voice and given to its source; a sound id has no mask of its own.
TEST_F(AudioVoiceProperties, ListenerMaskOfAVoiceReachesItsSource)
{
    const int voice = Audio_PlaySimpleSound(0, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_SoundGetListenerMask(voice), Audio_DefaultListenerMask());
    Audio_SoundSetListenerMask(voice, 6);
    EXPECT_EQ(Audio_SoundGetListenerMask(voice), 6);
    const ALsource* source = AL_FindSource(m_al.Context(), Audio_VoiceSource(Audio_FindVoice(voice)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->listenerMask, 6u);
    Audio_SoundSetListenerMask(0, 2); // a sound, not a voice: nothing changes
    EXPECT_EQ(Audio_SoundGetListenerMask(voice), 6);
    EXPECT_EQ(source->listenerMask, 6u);
    EXPECT_EQ(Audio_SoundGetListenerMask(0), 1);
    EXPECT_EQ(Audio_SoundGetListenerMask(AUDIO_VOICE_BASE + 999), 1);
}
} // namespace

namespace
{
// A voice played on an emitter takes the place of one of its voices that has ended, so the emitter's list does not
// grow and the new voice follows the emitter.
TEST_F(AudioVoiceProperties, AnEmittersNewVoiceTakesTheSlotOfAnEndedOne)
{
    const int emitter = Audio_CreateEmitter();
    const int first = Audio_PlaySound(emitter, 0, 1, 0);
    const int second = Audio_PlaySound(emitter, 1, 1, 0);
    ASSERT_GE(first, AUDIO_VOICE_BASE);
    ASSERT_GE(second, AUDIO_VOICE_BASE);
    Audio_StopVoice(Audio_FindVoice(first), true);
    const int third = Audio_PlaySound(emitter, 2, 1, 0);
    ASSERT_GE(third, AUDIO_VOICE_BASE);
    const CAudioEmitter* em = Audio_GetEmitter(emitter);
    ASSERT_EQ(em->voices.size(), 2u);
    EXPECT_EQ(em->voices[0], Audio_FindVoice(third));
    EXPECT_EQ(em->voices[1], Audio_FindVoice(second));
    Audio_EmitterPosition(emitter, 40, 50, 60);
    Audio_Tick();
    const ALsource* source = AL_FindSource(m_al.Context(), Audio_VoiceSource(Audio_FindVoice(third)));
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->position[0], 40.0f);
    EXPECT_FLOAT_EQ(source->position[1], 50.0f);
    EXPECT_FLOAT_EQ(source->position[2], 60.0f);
}

// A voice whose source has played to its end is reset before another sound takes it: it leaves its old emitter, so
// the new sound does not follow that emitter.
TEST_F(AudioVoiceProperties, AVoiceThatEndedLeavesItsEmitterBeforeItIsReused)
{
    const int emitter = Audio_CreateEmitter();
    const int placed = Audio_PlaySound(emitter, 0, 1, 0);
    ASSERT_GE(placed, AUDIO_VOICE_BASE);
    CAudioVoice* voice = Audio_FindVoice(placed);
    ASSERT_NE(voice, nullptr);
    alSourceStop(Audio_VoiceSource(voice)); // played to its end
    const int plain = Audio_PlaySimpleSound(1, 0, 0);
    ASSERT_GE(plain, AUDIO_VOICE_BASE);
    ASSERT_EQ(Audio_FindVoice(plain), voice); // the ended voice is taken again
    for (const CAudioVoice* held : Audio_GetEmitter(emitter)->voices)
        EXPECT_EQ(held, nullptr); // its slot is given up
    EXPECT_EQ(voice->m_pEmitter, nullptr);
    Audio_EmitterPosition(emitter, 40, 50, 60);
    Audio_Tick();
    const ALsource* source = AL_FindSource(m_al.Context(), Audio_VoiceSource(voice));
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->position[0], 40.0f);
}

// The one listener describes itself; any other listener, or none with the engine off, gives no map.
TEST_F(AudioVoiceProperties, TheListenerDescribesItself)
{
    const int map = Audio_ListenerInfo(0);
    ASSERT_GE(map, 0);
    const RValue* name = DS_MapFind(map, "name");
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->Kind(), KIND_STRING);
    EXPECT_STREQ(name->pString->m_pText, "default");
    for (const auto& [key, value] : {std::pair<const char*, double>{"mask", 1.0}, {"index", 0.0}})
    {
        const RValue* v = DS_MapFind(map, key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(v->val, value) << key;
    }
    DS_MapDestroy(map);
    EXPECT_EQ(Audio_ListenerInfo(1), -1);
    g_bNoAudio = true;
    EXPECT_EQ(Audio_ListenerInfo(0), -1);
    g_bNoAudio = false;
}
} // namespace
