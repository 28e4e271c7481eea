// Emitters, positional plays, the falloff model and the listener.
#include "Files/Sound/Audio_Emitter.h"

#include "Files/Support/Support_DS.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Support/Console.h"

#include <algorithm>

namespace
{
// The falloff model number is the index, so the order is part of the contract: model 3 gives
// AL_LINEAR_DISTANCE. The 0 to 6 range tests in Audio_DistanceModel and Audio_SetFalloffModel must
// change along with the length.
const ALenum kDistanceModels[7] = {AL_NONE,
                                   AL_INVERSE_DISTANCE,
                                   AL_INVERSE_DISTANCE_CLAMPED,
                                   AL_LINEAR_DISTANCE,
                                   AL_LINEAR_DISTANCE_CLAMPED,
                                   AL_EXPONENT_DISTANCE,
                                   AL_EXPONENT_DISTANCE_CLAMPED};

// The emitter in a valid slot (active or not), for the setters and getters.
CAudioEmitter* Slot(int index)
{
    std::vector<CAudioEmitter*>& table = Audio_State().emitters;
    // Null covers both an index outside the table and a slot that growth added but no emitter has
    // used yet. Inactive emitters are returned, so the setters still write to them; those values
    // are lost when Audio_CreateEmitter resets the record for reuse.
    return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : nullptr;
}

// The source's distance model from the stored falloff model.
void SetSourceModel(ALuint source)
{
    const int model = Audio_DistanceModel(Audio_FalloffModel());
    if (model == -1) DebugConsole->Output("Audio falloff is an unknown model\n");
    alSourcei(source, AL_SOURCE_DISTANCE_MODEL, model);
}

// A new voice's fields for a play: the next id, the sound, loop, priority, full gain and no fade.
void BeginVoice(CAudioVoice* v, int soundId, int loop, double priority)
{
    v->m_voiceId = Audio_NextVoiceId();
    v->m_soundId = soundId;
    // Zero and negative loop values both mean play once.
    v->m_loop = loop > 0;
    v->m_priority = static_cast<float>(priority);
    v->m_gain = 1.0f;
    v->m_fadeStep = 0.0f;
    v->m_fadeTicks = 0;
}

// Shared gate of the listener functions: it fails for an index other than 0, when audio is
// disabled, and while no listener exists, so a caller that passes it may dereference the listener.
bool ListenerOn(int listener)
{
    return listener == 0 && !g_bNoAudio && Audio_State().listener != nullptr;
}
} // namespace

int Audio_DistanceModel(int model)
{
    return model >= 0 && model <= 6 ? kDistanceModels[model] : -1;
}

// Hands out the lowest slot that is null or inactive and answers its index, or -1 with the engine
// off. A reused record is overwritten in place, which drops its old settings and voice list but
// keeps its address.
int Audio_CreateEmitter()
{
    if (!Audio_EngineOn()) return -1;
    std::vector<CAudioEmitter*>& table = Audio_State().emitters;
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i] == nullptr)
            table[i] = new CAudioEmitter();
        else if (table[i]->active)
            continue;
        *table[i] = CAudioEmitter();
        table[i]->listenerMask = Audio_DefaultListenerMask();
        table[i]->active = true;
        return static_cast<int>(i);
    }
    // With no free slot the table grows by eight and the first new slot is used. A full table of 8
    // answers index 8 and leaves 9 to 15 null, to be filled by later calls.
    const size_t first = table.size();
    table.resize(first + 8, nullptr);
    table[first] = new CAudioEmitter();
    table[first]->listenerMask = Audio_DefaultListenerMask();
    table[first]->active = true;
    return static_cast<int>(first);
}

// Stops the emitter's voices and marks it inactive. The record stays allocated in its slot, so
// other indices do not shift and Audio_CreateEmitter can reuse it.
void Audio_FreeEmitter(int index)
{
    if (!Audio_EngineOn()) return;
    CAudioEmitter* em = Slot(index);
    if (em == nullptr) return;
    // Voices that are already stopping, or that have no source slot, are passed over.
    for (CAudioVoice* v : em->voices)
        if (v != nullptr && v->m_active && v->m_stopping == 0 && v->m_sourceSlot >= 0) Audio_StopSound(v->m_voiceId);
    em->active = false;
}

CAudioEmitter* Audio_GetEmitter(int index)
{
    CAudioEmitter* em = Slot(index);
    return em != nullptr && em->active ? em : nullptr;
}

// Counts slots, not live emitters: null and inactive ones are included, so a loop up to this
// number must test what Audio_EmitterAt returns.
int Audio_EmitterCount()
{
    return static_cast<int>(Audio_State().emitters.size());
}

CAudioEmitter* Audio_EmitterAt(int index)
{
    return Slot(index);
}

// Only stores the position; no source is touched here. Audio_PlaySound copies it to the source of
// each new play.
void Audio_EmitterPosition(int index, float x, float y, float z)
{
    if (CAudioEmitter* em = Slot(index))
    {
        em->x = x;
        em->y = y;
        em->z = z;
    }
}

void Audio_EmitterVelocity(int index, float vx, float vy, float vz)
{
    if (CAudioEmitter* em = Slot(index))
    {
        em->vx = vx;
        em->vy = vy;
        em->vz = vz;
    }
}

void Audio_EmitterGain(int index, float gain)
{
    CAudioEmitter* em = Slot(index);
    // The test drops negative gains and NaN, leaving the old gain in place; zero is accepted as
    // silence.
    if (em != nullptr && gain >= 0) em->gain = gain;
}

// Stores the pitch for later plays and also applies it at once to the voices that are sounding.
// The source gets the product with the sound's own pitch, as in Audio_PlaySound: emitter 2 and
// sound 0.5 give 1.
void Audio_EmitterPitch(int index, float pitch)
{
    CAudioEmitter* em = Slot(index);
    if (em == nullptr || pitch < 0 || !Audio_EngineOn()) return;
    em->pitch = pitch;
    for (CAudioVoice* v : em->voices)
    {
        if (v == nullptr || !v->m_active || v->m_stopping != 0 || v->m_sourceSlot < 0) continue;
        if (const CAudioSound* s = Audio_GetSound(v->m_soundId))
            alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch * s->m_pitch);
    }
}

// Keeps the three distances for later plays and pushes them to the sources of voices that are
// playing now.
void Audio_EmitterFalloff(int index, float reference, float maximum, float factor)
{
    CAudioEmitter* em = Slot(index);
    if (em == nullptr || !Audio_EngineOn()) return;
    em->falloffReference = reference;
    em->falloffMaximum = maximum;
    em->falloffFactor = factor;
    for (CAudioVoice* v : em->voices)
    {
        if (!Audio_VoiceIsPlaying(v)) continue;
        const ALuint source = Audio_VoiceSource(v);
        alSourcef(source, AL_MAX_DISTANCE, maximum);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        // alGetError clears the error it returns, so a failure on one voice is not reported again
        // for the next.
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
    }
}

// Affects voices attached from now on; those already attached keep the mask that
// Audio_EmitterAddVoice copied into them.
void Audio_EmitterSetListenerMask(int index, int mask)
{
    if (CAudioEmitter* em = Slot(index)) em->listenerMask = mask;
}

// Links both ways: the voice points to its emitter and the emitter lists the voice. The first null
// or inactive entry is overwritten before the list is allowed to grow, so finished voices do not
// pile up.
void Audio_EmitterAddVoice(CAudioEmitter* emitter, CAudioVoice* voice)
{
    voice->m_pEmitter = emitter;
    voice->m_listenerMask = emitter->listenerMask;
    for (CAudioVoice*& slot : emitter->voices)
        if (slot == nullptr || !slot->m_active)
        {
            slot = voice;
            return;
        }
    emitter->voices.push_back(voice);
}

// Entries are set to null rather than erased, so the list keeps its length and a loop running over
// it stays valid. Every entry equal to the voice is cleared, should it be listed twice.
void Audio_EmitterRemoveVoice(CAudioVoice* voice)
{
    CAudioEmitter* em = voice->m_pEmitter;
    voice->m_pEmitter = nullptr;
    if (em == nullptr) return;
    std::replace(em->voices.begin(), em->voices.end(), voice, static_cast<CAudioVoice*>(nullptr));
}

// Clears both sides of the link, so no voice is left pointing at an emitter that no longer lists
// it. The emitters themselves are kept.
void Audio_ClearEmitterVoices()
{
    for (CAudioEmitter* em : Audio_State().emitters)
        if (em != nullptr) em->voices.clear();
    for (CAudioVoice* v : Audio_State().voices)
        v->m_pEmitter = nullptr;
}

// Starts a sound on an emitter and answers the new voice id, or -1. The emitter and the sound are
// checked before a voice is allocated, so a play refused for either of them takes no voice.
int Audio_PlaySound(int emitter, int soundId, int loop, double priority)
{
    if (!Audio_EngineOn()) return -1;
    // Reports errors left by earlier calls first, so they are not blamed on this play.
    Audio_ReportError("Error prior to playing sample 2 %d\n");
    if (emitter < 0 || emitter >= Audio_EmitterCount()) return -1;
    CAudioEmitter* em = Audio_GetEmitter(emitter);
    if (em == nullptr)
    {
        DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
        return -1;
    }
    CAudioSound* sound = Audio_SoundForPlay(soundId);
    if (sound == nullptr) return -1;
    CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (v == nullptr) return -1;
    BeginVoice(v, soundId, loop, priority);
    // Also gives the voice the emitter's listener mask.
    Audio_EmitterAddVoice(em, v);
    Audio_ReportError("Error prior to playing sample %d\n");
    const ALuint source = Audio_VoiceSource(v);
    // Positions are in world space, not relative to the listener. A source is reused from play to
    // play, so each property is set again here rather than trusted to hold its default.
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_MAX_DISTANCE, em->falloffMaximum);
    SetSourceModel(source);
    // Gains multiply: a sound at 0.5 on an emitter at 0.5 plays at 0.25.
    alSourcef(source, AL_GAIN, sound->m_gain * em->gain);
    alSourcef(source, AL_PITCH, em->pitch * sound->m_pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, em->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, em->falloffFactor);
    alSource3f(source, AL_POSITION, em->x, em->y, em->z);
    alSource3f(source, AL_VELOCITY, em->vx, em->vy, em->vz);
    // Started last, so the first audible samples already have the right gain, pitch and position.
    Audio_StartVoice(sound, v);
    Audio_ReportError("Error playing sample %d\n");
    return v->m_voiceId;
}

// Plays at a fixed point without an emitter: the falloff comes from the arguments, the mask from
// the engine default, and later emitter changes do not reach this voice.
int Audio_PlaySoundAt(int soundId, float x, float y, float z, float reference, float maximum, float factor, int loop,
                      double priority)
{
    if (!Audio_EngineOn()) return -1;
    CAudioSound* sound = Audio_SoundForPlay(soundId);
    if (sound == nullptr) return -1;
    CAudioVoice* v = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (v == nullptr) return -1;
    BeginVoice(v, soundId, loop, priority);
    v->m_listenerMask = Audio_DefaultListenerMask();
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error prior to playing sample\n");
    const ALuint source = Audio_VoiceSource(v);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_GAIN, sound->m_gain);
    alSourcef(source, AL_PITCH, sound->m_pitch);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
    alSourcef(source, AL_MAX_DISTANCE, maximum);
    SetSourceModel(source);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error playing sample\n");
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
    alSource3f(source, AL_POSITION, x, y, z);
    // Clears any velocity that an earlier play left on the source, which would otherwise cause a
    // Doppler shift.
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating sample position\n");
    Audio_StartVoice(sound, v);
    return v->m_voiceId;
}

// Sets the model of the current context and stores it for SetSourceModel, which reads it at each
// play. Sources that are already playing are not updated here.
void Audio_SetFalloffModel(int model)
{
    if (!Audio_EngineOn()) return;
    Audio_StoreFalloffModel(model);
    if (model >= 0 && model <= 6)
        alDistanceModel(kDistanceModels[model]);
    else
        DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
}

CAudioListener* Audio_Listener()
{
    return Audio_State().listener;
}

// The listener must exist. Velocity and gain keep their values, and the axes set here differ from
// the initial ones in CAudioListener. OpenAL sees the change at the next Audio_UpdateListener.
void Audio_ResetListener()
{
    CAudioListener* l = Audio_State().listener;
    std::fill(std::begin(l->position), std::end(l->position), 0.0f);
    const float lookAt[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    std::copy(lookAt, lookAt + 3, l->lookAt);
    std::copy(up, up + 3, l->up);
}

// Sends the stored position, velocity and orientation to OpenAL; the setters below only fill the
// record. Without a current context there is nothing to send to.
void Audio_UpdateListener()
{
    const CAudioListener* l = Audio_State().listener;
    if (l == nullptr || alcGetCurrentContext() == nullptr) return;
    alListener3f(AL_POSITION, l->position[0], l->position[1], l->position[2]);
    Audio_ReportError("Error setting listener position %d\n");
    alListener3f(AL_VELOCITY, l->velocity[0], l->velocity[1], l->velocity[2]);
    Audio_ReportError("Error setting listener velocity %d\n");
    // AL_ORIENTATION takes six floats, the look-at vector and then the up vector; after a reset
    // they are 0, 0, 1, 0, 1, 0.
    const float orientation[6] = {l->lookAt[0], l->lookAt[1], l->lookAt[2], l->up[0], l->up[1], l->up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    Audio_ReportError("Error setting listener orientation %d\n");
}

void Audio_ListenerPosition(int listener, float x, float y, float z)
{
    if (!ListenerOn(listener)) return;
    float* p = Audio_State().listener->position;
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

void Audio_ListenerVelocity(int listener, float vx, float vy, float vz)
{
    if (!ListenerOn(listener)) return;
    float* v = Audio_State().listener->velocity;
    v[0] = vx;
    v[1] = vy;
    v[2] = vz;
}

// The vectors are stored as given, without being normalised.
void Audio_ListenerOrientation(int listener, float lx, float ly, float lz, float ux, float uy, float uz)
{
    if (!ListenerOn(listener)) return;
    CAudioListener* l = Audio_State().listener;
    l->lookAt[0] = lx;
    l->lookAt[1] = ly;
    l->lookAt[2] = lz;
    l->up[0] = ux;
    l->up[1] = uy;
    l->up[2] = uz;
}

int Audio_ListenerData(int listener)
{
    if (!ListenerOn(listener)) return -1;
    const CAudioListener* l = Audio_State().listener;
    // Each entry is a key, a number and a string, with a null string for a numeric entry. The
    // leading count must match the number of triples.
    return DS_MapCreateFromPairs(12, "x", double(l->position[0]), nullptr, "y", double(l->position[1]), nullptr, "z",
                                 double(l->position[2]), nullptr, "vx", double(l->velocity[0]), nullptr, "vy",
                                 double(l->velocity[1]), nullptr, "vz", double(l->velocity[2]), nullptr, "lookat_x",
                                 double(l->lookAt[0]), nullptr, "lookat_y", double(l->lookAt[1]), nullptr, "lookat_z",
                                 double(l->lookAt[2]), nullptr, "up_x", double(l->up[0]), nullptr, "up_y",
                                 double(l->up[1]), nullptr, "up_z", double(l->up[2]), nullptr);
}

int Audio_ListenerInfo(int listener)
{
    if (listener != 0 || g_bNoAudio) return -1;
    return DS_MapCreateFromPairs(3, "name", 0.0, "default", "mask", 1.0, nullptr, "index", 0.0, nullptr);
}

// Unlike the position, the gain goes to OpenAL at once. Negative values become 0, so -0.5 mutes,
// and the clamped value is what Audio_GetMasterGain answers.
void Audio_SetMasterGain(int listener, float gain)
{
    if (!ListenerOn(listener) || !Audio_EngineOn()) return;
    gain = std::max(gain, 0.0f);
    Audio_State().listener->gain = gain;
    alListenerf(AL_GAIN, gain);
}

float Audio_GetMasterGain(int listener)
{
    return ListenerOn(listener) ? Audio_State().listener->gain : 0.0f;
}

// Ids below AUDIO_VOICE_BASE are not looked up; they and unknown voices answer mask 1.
int Audio_SoundGetListenerMask(int voiceId)
{
    const CAudioVoice* v = voiceId >= AUDIO_VOICE_BASE ? Audio_FindVoice(voiceId) : nullptr;
    return v != nullptr ? v->m_listenerMask : 1;
}

// Changes this voice alone, in its record and on its source; the emitter's mask stays as it was.
void Audio_SoundSetListenerMask(int voiceId, int mask)
{
    CAudioVoice* v = voiceId >= AUDIO_VOICE_BASE ? Audio_FindVoice(voiceId) : nullptr;
    if (v == nullptr || !Audio_EngineOn()) return;
    v->m_listenerMask = mask;
    alSourceListenerMask(Audio_VoiceSource(v), static_cast<ALuint>(mask));
}
