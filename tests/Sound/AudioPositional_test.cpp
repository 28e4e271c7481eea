#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Sound/Audio_Engine.h"

namespace
{
using AudioPositional = CAudioEngineTest;

class AudioFalloff : public CAudioEngineTest
{
protected:
    // Left and right peaks of sound 1 (looping) played at the position under the current model.
    std::pair<float, float> PlayAt(float x, float z, float reference, float maximum, float factor)
    {
        const int voice = Audio_PlaySoundAt(1, x, 0, z, reference, maximum, factor, 1, 0);
        EXPECT_GE(voice, AUDIO_VOICE_BASE);
        MixPeak(256);
        const auto peak = MixPeak(256);
        Audio_StopAll(true);
        return peak;
    }
    float Level(float x, float reference, float maximum, float factor)
    {
        const auto [l, r] = PlayAt(x, 0, reference, maximum, factor);
        return l + r;
    }
};

TEST_F(AudioFalloff, ModelsAttenuateByTheirFormulas)
{
    struct SCase
    {
        int model;
        float distance, reference, maximum, expected;
    };
    const SCase cases[] = {
        {1, 200, 100, 400, 0.5f}, {2, 200, 100, 400, 0.5f}, {3, 200, 100, 400, 2.0f / 3}, {4, 200, 100, 400, 2.0f / 3},
        {5, 200, 100, 400, 0.5f}, {6, 200, 100, 400, 0.5f}, {1, 800, 100, 400, 0.125f},   {2, 800, 100, 400, 0.25f},
        {3, 800, 100, 400, 0.0f}, {4, 800, 100, 400, 0.0f}, {5, 800, 100, 400, 0.125f},   {6, 800, 100, 400, 0.25f},
        {3, 500, 300, 300, 1.0f}, {4, 500, 300, 300, 1.0f},
    };
    for (const SCase& c : cases)
    {
        Audio_SetFalloffModel(0); // no attenuation: the reference level at that place
        const float unattenuated = Level(c.distance, c.reference, c.maximum, 1);
        ASSERT_GT(unattenuated, 0.0f);
        Audio_SetFalloffModel(c.model);
        EXPECT_NEAR(Level(c.distance, c.reference, c.maximum, 1) / unattenuated, c.expected, 2e-3)
            << "model " << c.model << " at " << c.distance;
    }
}

TEST_F(AudioFalloff, BalanceFollowsTheListenerOrientation)
{
    Audio_SetFalloffModel(0);
    // Looking along +z with +y up, +x lies on the listener's left.
    auto [l, r] = PlayAt(300, 0, 100, 1000, 1);
    EXPECT_GT(l, 0.2f);
    EXPECT_LT(r, 0.01f);
    std::tie(l, r) = PlayAt(-300, 0, 100, 1000, 1);
    EXPECT_LT(l, 0.01f);
    EXPECT_GT(r, 0.2f);
    // The up vector turned over (the room's y grows downwards) puts it on the right; the listener is sent at the tick.
    Audio_ListenerOrientation(0, 0, 0, 1, 0, -1, 0);
    Audio_Tick();
    std::tie(l, r) = PlayAt(300, 0, 100, 1000, 1);
    EXPECT_LT(l, 0.01f);
    EXPECT_GT(r, 0.2f);
    // Moving the listener onto the source centres it.
    Audio_ListenerPosition(0, 300, 0, 0);
    Audio_Tick();
    std::tie(l, r) = PlayAt(300, 0, 100, 1000, 1);
    EXPECT_NEAR(l, r, 1e-4);
    EXPECT_NEAR(l, 0.5f * std::sqrt(0.5f), 1e-3);
}

TEST_F(AudioFalloff, UnknownModelIsStoredAndPlaysUnattenuated)
{
    Audio_SetFalloffModel(0);
    const float reference = Level(800, 100, 400, 1);
    for (int model : {-1, 7, 9})
    {
        CDebugConsoleCapture console;
        Audio_SetFalloffModel(model);
        EXPECT_EQ(console.m_Text, "Attempting to set audio falloff to unknown model\n") << model;
    }
    EXPECT_EQ(Audio_FalloffModel(), 9);
    {
        CDebugConsoleCapture console;
        EXPECT_NEAR(Level(800, 100, 400, 1), reference, 1e-4);
        EXPECT_EQ(console.m_Text, "Audio falloff is an unknown model\n"); // said when the voice takes the model
    }
    for (int model : {0, 6})
    {
        CDebugConsoleCapture console;
        Audio_SetFalloffModel(model);
        EXPECT_EQ(console.m_Text, "") << model;
    }
}

TEST_F(AudioPositional, MasterGainScalesTheMix)
{
    Audio_PlaySimpleSound(1, 1, 0);
    const float full = MixLevel(256);
    Audio_SetMasterGain(0, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(1), 0.0f);
    MixLevel(256);
    EXPECT_NEAR(MixLevel(256), full * 0.5f, 1e-4);
    Audio_SetMasterGain(0, -2.0f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.0f);
}

TEST_F(AudioPositional, EmittersStartWithDefaultsAndAreReused)
{
    const int a = Audio_CreateEmitter();
    const int b = Audio_CreateEmitter();
    EXPECT_EQ(b, a + 1);
    Audio_EmitterPosition(a, 1, 2, 3);
    Audio_EmitterGain(a, 0.5f);
    Audio_EmitterGain(a, -1.0f); // ignored
    Audio_EmitterPitch(a, 2.0f);
    Audio_EmitterFalloff(a, 5, 50, 2);
    CAudioEmitter* em = Audio_GetEmitter(a);
    ASSERT_NE(em, nullptr);
    EXPECT_FLOAT_EQ(em->gain, 0.5f);
    EXPECT_FLOAT_EQ(em->x, 1.0f);
    EXPECT_FLOAT_EQ(em->y, 2.0f);
    EXPECT_FLOAT_EQ(em->z, 3.0f);
    EXPECT_FLOAT_EQ(em->pitch, 2.0f);
    EXPECT_FLOAT_EQ(em->falloffReference, 5.0f);
    EXPECT_FLOAT_EQ(em->falloffMaximum, 50.0f);
    EXPECT_FLOAT_EQ(em->falloffFactor, 2.0f);
    Audio_FreeEmitter(a);
    EXPECT_EQ(Audio_GetEmitter(a), nullptr);
    Audio_SetDefaultListenerMask(3);
    EXPECT_EQ(Audio_CreateEmitter(), a);
    em = Audio_GetEmitter(a);
    EXPECT_FLOAT_EQ(em->x + em->y + em->z, 0.0f);
    EXPECT_FLOAT_EQ(em->gain, 1.0f);
    EXPECT_FLOAT_EQ(em->pitch, 1.0f);
    EXPECT_FLOAT_EQ(em->falloffReference, 100.0f);
    EXPECT_FLOAT_EQ(em->falloffMaximum, 100000.0f);
    EXPECT_FLOAT_EQ(em->falloffFactor, 1.0f);
    EXPECT_EQ(em->listenerMask, 3);
}

// A falloff or pitch given to an emitter reaches the sources of the voices it plays at once.
TEST_F(AudioPositional, EmitterFalloffAndPitchReachItsPlayingVoices)
{
    const int emitter = Audio_CreateEmitter();
    const int voice = Audio_PlaySound(emitter, 1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    const ALuint source = Audio_VoiceSource(Audio_FindVoice(voice));
    Audio_EmitterFalloff(emitter, 5, 50, 2);
    Audio_EmitterPitch(emitter, 1.5f);
    const struct
    {
        ALenum param;
        float value;
    } params[] = {{AL_REFERENCE_DISTANCE, 5}, {AL_MAX_DISTANCE, 50}, {AL_ROLLOFF_FACTOR, 2}, {AL_PITCH, 1.5f}};
    for (const auto& p : params)
    {
        ALfloat value = -1;
        alGetSourcef(source, p.param, &value);
        EXPECT_FLOAT_EQ(value, p.value) << p.param;
    }
}

TEST_F(AudioPositional, VoiceFollowsItsEmitterEveryTick)
{
    Audio_SetFalloffModel(0);
    const int emitter = Audio_CreateEmitter();
    Audio_EmitterPosition(emitter, 300, 0, 0);
    const int voice = Audio_PlaySound(emitter, 1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    MixPeak(256);
    auto [l, r] = MixPeak(256);
    EXPECT_GT(l, r);
    Audio_EmitterPosition(emitter, -300, 0, 0);
    Audio_Tick();
    MixPeak(256);
    std::tie(l, r) = MixPeak(256);
    EXPECT_LT(l, r);
    Audio_EmitterGain(emitter, 0.5f);
    Audio_Tick();
    MixPeak(256);
    EXPECT_NEAR(MixPeak(256).second, r * 0.5f, 1e-4);
    Audio_FreeEmitter(emitter); // its voices stop softly
    EXPECT_FALSE(Audio_IsPlaying(voice));
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio_VoiceAt(0)->m_active);
    EXPECT_EQ(Audio_VoiceAt(0)->m_pEmitter, nullptr);
}
// A voice of an emitter that plays to its end is let go: the emitter forgets it and the voice is free again.
TEST_F(AudioPositional, AnEmittersFinishedVoiceIsLetGo)
{
    const int emitter = Audio_CreateEmitter();
    const int voice = Audio_PlaySound(emitter, 0, 0, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    CAudioVoice* v = Audio_FindVoice(voice);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_pEmitter, Audio_GetEmitter(emitter));
    Audio_Tick();
    EXPECT_TRUE(v->m_active) << "still playing";
    m_al.Mix(4800 + 256); // past its 0.1 s
    Audio_Tick();
    EXPECT_FALSE(v->m_active);
    EXPECT_EQ(v->m_pEmitter, nullptr);
    for (CAudioVoice* held : Audio_GetEmitter(emitter)->voices)
        EXPECT_EQ(held, nullptr);
    Audio_FreeEmitter(emitter);
}

// A new emitter, made fresh or in the slot of a freed one, starts at rest at the origin with the default falloff,
// full gain and pitch, no voices and the default listener mask.
TEST_F(AudioPositional, ANewEmitterStartsWithTheDefaultSettings)
{
    Audio_SetDefaultListenerMask(5);
    const int first = Audio_CreateEmitter();
    ASSERT_GE(first, 0);
    const auto expectDefaults = [](int index, const char* what)
    {
        const CAudioEmitter* em = Audio_GetEmitter(index);
        ASSERT_NE(em, nullptr) << what;
        const float fields[] = {em->x, em->y, em->z, em->vx, em->vy, em->vz};
        for (float f : fields)
            EXPECT_EQ(f, 0.0f) << what;
        EXPECT_EQ(em->falloffReference, 100.0f) << what;
        EXPECT_EQ(em->falloffMaximum, 100000.0f) << what;
        EXPECT_EQ(em->falloffFactor, 1.0f) << what;
        EXPECT_EQ(em->gain, 1.0f) << what;
        EXPECT_EQ(em->pitch, 1.0f) << what;
        EXPECT_EQ(em->listenerMask, 5) << what;
        EXPECT_TRUE(em->voices.empty()) << what;
    };
    expectDefaults(first, "fresh");
    Audio_EmitterPosition(first, 1, 2, 3);
    Audio_EmitterVelocity(first, 4, 5, 6);
    Audio_EmitterFalloff(first, 7, 8, 9);
    Audio_EmitterGain(first, 0.5f);
    Audio_EmitterPitch(first, 2.0f);
    Audio_EmitterSetListenerMask(first, 3);
    ASSERT_GE(Audio_PlaySound(first, 1, 1, 0), AUDIO_VOICE_BASE);
    Audio_FreeEmitter(first);
    EXPECT_EQ(Audio_CreateEmitter(), first);
    expectDefaults(first, "reused");
    Audio_SetDefaultListenerMask(1);
    Audio_FreeEmitter(first);
}

// A play on an emitter gives its source every setting of the emitter, whatever a plain play of the same source set
// before: the place and velocity, the falloff and the model, the gain and pitch times the sound's, placed in the world
// rather than at the listener.
TEST_F(AudioPositional, AnEmittersPlayGivesItsSourceTheEmittersSettings)
{
    Audio_SetChannelCount(4);
    for (int i = 0; i < Audio_SourceCount(); ++i)
        ASSERT_GE(Audio_PlaySimpleSound(1, 1, 0), AUDIO_VOICE_BASE);
    Audio_StopAll(true);
    Audio_SetFalloffModel(4);
    const int emitter = Audio_CreateEmitter();
    Audio_EmitterPosition(emitter, 11, 12, 13);
    Audio_EmitterVelocity(emitter, 21, 22, 23);
    Audio_EmitterGain(emitter, 0.5f);
    Audio_EmitterPitch(emitter, 1.5f);
    Audio_EmitterFalloff(emitter, 30, 400, 2.5f);
    const int voice = Audio_PlaySound(emitter, 1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    const ALsource* s = AL_FindSource(AL_CurrentContext(), Audio_VoiceSource(Audio_FindVoice(voice)));
    ASSERT_NE(s, nullptr);
    const float position[3] = {11, 12, 13}, velocity[3] = {21, 22, 23};
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(s->position[axis], position[axis]) << axis;
        EXPECT_EQ(s->velocity[axis], velocity[axis]) << axis;
    }
    EXPECT_EQ(s->relative, 0);
    EXPECT_FLOAT_EQ(s->referenceDistance, 30);
    EXPECT_FLOAT_EQ(s->maxDistance, 400);
    EXPECT_FLOAT_EQ(s->rolloffFactor, 2.5f);
    EXPECT_EQ(s->distanceModel, static_cast<uint32_t>(Audio_DistanceModel(4)));
    EXPECT_FLOAT_EQ(s->gain, Audio_Asset(1)->m_gain * 0.5f);
    EXPECT_FLOAT_EQ(s->pitch, Audio_Asset(1)->m_pitch * 1.5f);
    Audio_FreeEmitter(emitter);
}

// A plain play puts back every setting a positional play of the same source changed: relative at the listener,
// the default maximum distance, the sound's gain and pitch.
TEST_F(AudioPositional, PlainPlayResetsWhatAPositionalPlayOfItsSourceSet)
{
    Audio_SetChannelCount(4);
    std::vector<int> positional;
    for (int i = 0; i < Audio_SourceCount(); ++i)
        positional.push_back(Audio_PlaySoundAt(1, 300, 40, 0, 10, 50, 2, 1, 0));
    for (int voice : positional)
        ASSERT_GE(voice, AUDIO_VOICE_BASE);
    Audio_StopAll(true);
    const int plain = Audio_PlaySimpleSound(1, 1, 0);
    ASSERT_GE(plain, AUDIO_VOICE_BASE);
    const ALuint source = Audio_VoiceSource(Audio_FindVoice(plain));
    const ALsource* s = AL_FindSource(AL_CurrentContext(), source);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->maxDistance, AUDIO_DEFAULT_MAX_DISTANCE);
    EXPECT_FLOAT_EQ(s->gain, Audio_Asset(1)->m_gain);
    EXPECT_FLOAT_EQ(s->pitch, Audio_Asset(1)->m_pitch);
    EXPECT_EQ(s->relative, 1);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(s->position[axis], 0.0f) << axis;
        EXPECT_EQ(s->velocity[axis], 0.0f) << axis;
    }
}

// A device error left pending before a play, or one that a play's own settings cause, is reported with the step it
// came at; the play goes on. A play that sets nothing wrong says nothing.
TEST_F(AudioPositional, DeviceErrorsAroundAPlayAreReported)
{
    auto leavePendingError = []
    {
        float unused = 0;
        alGetSourcef(99999, AL_GAIN, &unused); // no such source
    };
    const struct
    {
        const char* what;
        bool pending;
        float gain, reference, maximum, factor;
        const char* line;
    } cases[] = {
        {"clean", false, 0.5f, 10, 50, 1, ""},
        {"pending", true, 0.5f, 10, 50, 1, "Error prior to playing sample\n"},
        {"negative gain", false, -1.0f, 10, 50, 1, "Error setting sample buffer\n"},
        {"negative maximum", false, 0.5f, 10, -5, 1, "Error playing sample\n"},
        {"negative reference", false, 0.5f, -1, 50, 1, "Error updating sample position\n"},
        {"negative rolloff", false, 0.5f, 10, 50, -2, "Error updating sample position\n"},
    };
    const float savedGain = Audio_Asset(1)->m_gain;
    for (const auto& c : cases)
    {
        Audio_StopAll(true);
        alGetError();
        Audio_Asset(1)->m_gain = c.gain; // a damaged record's gain reaches the device as it is
        if (c.pending) leavePendingError();
        CDebugConsoleCapture console;
        EXPECT_GE(Audio_PlaySoundAt(1, 100, 0, 0, c.reference, c.maximum, c.factor, 0, 0), AUDIO_VOICE_BASE) << c.what;
        EXPECT_EQ(console.m_Text, c.line) << c.what;
    }
    Audio_Asset(1)->m_gain = savedGain;

    // The plain play and the emitter's play give the pending error's code.
    const int emitter = Audio_CreateEmitter();
    const std::string code = std::to_string(AL_INVALID_NAME);
    {
        leavePendingError();
        CDebugConsoleCapture console;
        EXPECT_GE(Audio_PlaySimpleSound(0, 0, 0), AUDIO_VOICE_BASE);
        EXPECT_EQ(console.m_Text, "Error before playing sample " + code + "\n");
    }
    {
        leavePendingError();
        CDebugConsoleCapture console;
        EXPECT_GE(Audio_PlaySound(emitter, 0, 0, 0), AUDIO_VOICE_BASE);
        EXPECT_EQ(console.m_Text, "Error prior to playing sample 2 " + code + "\n");
    }
    {
        CDebugConsoleCapture console;
        EXPECT_GE(Audio_PlaySimpleSound(0, 0, 0), AUDIO_VOICE_BASE);
        EXPECT_GE(Audio_PlaySound(emitter, 0, 0, 0), AUDIO_VOICE_BASE);
        EXPECT_EQ(console.m_Text, "");
    }
    Audio_FreeEmitter(emitter);

    // Pausing, resuming and stopping a voice report an error the device gives with the voice's sound.
    Audio_StopAll(true);
    alGetError();
    const int voice = Audio_PlaySimpleSound(2, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    CAudioVoice* v = Audio_FindVoice(voice);
    ASSERT_NE(v, nullptr);
    const struct
    {
        const char* line;
        void (*act)(CAudioVoice*);
    } steps[] = {{"Error pausing sound 2 error code ", &Audio_PauseVoice},
                 {"Error resuming sound 2 error code ", &Audio_ResumeVoice},
                 {"Error stopping sound 2 error code ", [](CAudioVoice* held) { Audio_StopVoice(held, true); }}};
    for (const auto& step : steps)
    {
        leavePendingError();
        CDebugConsoleCapture console;
        step.act(v);
        EXPECT_EQ(console.m_Text, step.line + code + "\n");
    }
}

// A play on an emitter slot that was freed is refused and told; one outside the table is refused silently.
TEST_F(AudioPositional, PlayOnAFreedEmitterIsRefused)
{
    const int kept = Audio_CreateEmitter();
    const int freed = Audio_CreateEmitter();
    Audio_FreeEmitter(freed);
    CDebugConsoleCapture console;
    EXPECT_EQ(Audio_PlaySound(freed, 0, 0, 0), -1);
    EXPECT_EQ(console.m_Text,
              "Audio_PlaySound Attempting to play sound on inactive emitter " + std::to_string(freed) + "\n");
    console.Clear();
    EXPECT_EQ(Audio_PlaySound(Audio_EmitterCount(), 0, 0, 0), -1);
    EXPECT_EQ(Audio_PlaySound(-1, 0, 0, 0), -1);
    EXPECT_EQ(console.m_Text, "");
    EXPECT_GE(Audio_PlaySound(kept, 0, 0, 0), AUDIO_VOICE_BASE);
    Audio_FreeEmitter(kept);
}

// A new channel count rebuilds the voices: an emitter forgets the voices it played and plays again on the new ones,
// and the change is told on the debug console.
TEST_F(AudioPositional, ChannelCountChangeEmptiesTheEmitters)
{
    const int emitter = Audio_CreateEmitter();
    ASSERT_GE(Audio_PlaySound(emitter, 1, 1, 0), AUDIO_VOICE_BASE);
    ASSERT_EQ(Audio_GetEmitter(emitter)->voices.size(), 1u);
    {
        CDebugConsoleCapture console;
        Audio_SetChannelCount(10);
        EXPECT_EQ(console.m_Text, "Audio setting channel count to 12\n");
    }
    EXPECT_TRUE(Audio_GetEmitter(emitter)->voices.empty());
    Audio_EmitterPosition(emitter, 300, 0, 0);
    Audio_Tick(); // updates only voices that exist
    const int voice = Audio_PlaySound(emitter, 1, 1, 0);
    ASSERT_GE(voice, AUDIO_VOICE_BASE);
    ASSERT_EQ(Audio_GetEmitter(emitter)->voices.size(), 1u);
    EXPECT_EQ(Audio_GetEmitter(emitter)->voices[0], Audio_FindVoice(voice));
    MixPeak(256);
    const auto [l, r] = MixPeak(256);
    EXPECT_GT(l, r);
    Audio_FreeEmitter(emitter);
}

// The listener keeps each vector it is given in its own place; listeners other than 0 do not exist.
TEST_F(AudioPositional, ListenerKeepsEachVectorInPlace)
{
    Audio_ListenerPosition(0, 1, 2, 3);
    Audio_ListenerVelocity(0, 4, 5, 6);
    Audio_ListenerOrientation(0, 7, 8, 9, 10, 11, 12);
    const CAudioListener* l = Audio_Listener();
    ASSERT_NE(l, nullptr);
    const float expected[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    const float* held[4] = {l->position, l->velocity, l->lookAt, l->up};
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(held[v][k], expected[v][k]) << "vector " << v << " component " << k;
    Audio_ListenerPosition(1, 9, 9, 9);
    EXPECT_EQ(l->position[0], 1.0f);
}

} // namespace
