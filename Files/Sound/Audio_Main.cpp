/*
 * Keeps a pool of OpenAL sources and lends them to voices, which play sounds looked up by id. The
 * voice at index n uses source n and, for a streamed or compressed sound, channel n of the
 * streaming engine, so one number links the three. A play looks up the sound, takes a voice from
 * Audio_AllocVoice, sets up its source and calls Audio_StartVoice; later calls find the voice
 * again by voice id or sound id. Audio_Tick moves fades, soft stops and emitters on and takes back
 * voices whose stream has ended. The shared state is s_Engine, which Audio_Init fills and
 * Audio_Quit tears down.
 */
#include "Files/Sound/Audio_Engine.h"

#include "Files/Base/StringValue.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Runtime.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <string>

namespace
{
SAudioEngine s_Engine;

// Goes by the id range alone, 200000 to 299999, so it also answers for a queue whose table entry
// is gone.
bool IsQueueId(int id)
{
    return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE;
}

ALint SourceState(ALuint source)
{
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Makes a voice free for reuse. The source must have stopped by now, because OpenAL refuses to
// change AL_BUFFER on a source that plays or is paused. m_soundId and m_voiceId keep their old
// values, so a lookup by id has to test m_active as well.
void ResetVoice(CAudioVoice* v)
{
    v->m_active = false;
    v->m_stopping = 0;
    v->m_stopRequested = false;
    Audio_EmitterRemoveVoice(v);
    Audio_UnqueueProcessed(v, v->m_soundId, true);
    alSourcei(Audio_VoiceSource(v), AL_BUFFER, 0);
}

// An id from 400000 up names one voice; a lower one names a sound that several voices may play.
// Those are matched by m_soundId alone, so f also receives voices that have ended and must test
// m_active itself where that matters.
template <typename F> void ForVoicesOf(int id, F f)
{
    if (id >= AUDIO_VOICE_BASE)
    {
        if (CAudioVoice* v = Audio_FindVoice(id)) f(v);
        return;
    }
    for (CAudioVoice* v : s_Engine.voices)
        if (v->m_soundId == id) f(v);
}

// The streaming engine holds a pointer into e.sources, so it has to go before the vector is
// emptied. After Audio_Quit has deleted it already, the delete here meets null and does nothing.
void DeleteSources()
{
    SAudioEngine& e = s_Engine;
    delete e.ogg;
    e.ogg = nullptr;
    for (ALuint source : e.sources)
        alSourcei(source, AL_BUFFER, 0);
    if (!e.sources.empty()) alDeleteSources(static_cast<ALsizei>(e.sources.size()), e.sources.data());
    e.sources.clear();
}

void DeleteVoices()
{
    for (CAudioVoice* v : s_Engine.voices)
        delete v;
    s_Engine.voices.clear();
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// From gain 1.0 with a step of -0.25 and 4 ticks, the gain goes 0.75, 0.5, 0.25, 0. Only the
// stored gain changes here; TickVoices sends it to the sources, so Audio_Tick must run the sound
// fades first for a change to be heard on the same tick.
void TickSoundFades(std::vector<CAudioSound*>& table)
{
    for (CAudioSound* s : table)
        if (s != nullptr && s->m_fadeTicks > 0)
        {
            s->m_gain = Clamp01(s->m_gain + s->m_fadeStep);
            --s->m_fadeTicks;
        }
}

void TickVoices()
{
    for (CAudioVoice* v : s_Engine.voices)
    {
        if (!v->m_active) continue;
        // A soft stop begins at 1, becomes 2 on the first tick and 3 on the second, where the hard
        // stop follows. For a plain sound that stop sets the count back to 0. A stream's stop is
        // only posted to its worker, so the count stays at 3 and is cleared a tick later, unless
        // the voice has been released first. The gain update is skipped throughout, which keeps
        // the source muted.
        if (v->m_stopping != 0)
        {
            const int old = v->m_stopping++;
            if (old >= 3)
                v->m_stopping = 0;
            else if (v->m_stopping == 3)
                Audio_StopVoice(v, true);
            continue;
        }
        if (v->m_fadeTicks > 0)
        {
            v->m_gain = Clamp01(v->m_gain + v->m_fadeStep);
            --v->m_fadeTicks;
        }
        if (v->m_sourceSlot < 0 || v->m_sourceSlot >= static_cast<int>(s_Engine.sources.size())) continue;
        const CAudioSound* sound = Audio_GetSound(v->m_soundId);
        // The gains multiply: sound 0.5, voice 0.5 and emitter 0.8 give 0.2. A sound that can't be
        // found any more counts as 1.
        float gain = (sound != nullptr ? sound->m_gain : 1.0f) * v->m_gain;
        if (v->m_pEmitter != nullptr) gain *= v->m_pEmitter->gain;
        alSourcef(Audio_VoiceSource(v), AL_GAIN, gain);
    }
}

void TickEmitters()
{
    for (CAudioEmitter* em : s_Engine.emitters)
    {
        if (em == nullptr || !em->active) continue;
        // A reference to the emitter's own slot, so that writing null to it below empties the
        // slot.
        for (CAudioVoice*& v : em->voices)
        {
            if (v == nullptr) continue;
            if (Audio_VoiceIsPlaying(v))
            {
                const ALuint source = Audio_VoiceSource(v);
                alSource3f(source, AL_POSITION, em->x, em->y, em->z);
                alSource3f(source, AL_VELOCITY, em->vx, em->vy, em->vz);
                if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
            }
            else if (v->m_stopping == 0)
            {
                // The voice has ended by itself, so both ends of the link are cut. A voice in a
                // soft stop also fails the playing test, but it stays linked until its stop is
                // through and ResetVoice removes it.
                v->m_active = false;
                v->m_stopRequested = false;
                v->m_pEmitter = nullptr;
                v = nullptr;
            }
        }
    }
}

bool ViewVoiceIsActiveStream(int index)
{
    const CAudioVoice* v = s_Engine.voices[index];
    return v->m_active && v->m_streamed;
}

void ViewReleaseVoice(int index)
{
    Audio_ReleaseVoice(s_Engine.voices[index]);
}

CAudioSound* ViewStream(int slot)
{
    return s_Engine.streams[slot];
}

// The slot is set to null and not erased: a stream's id is 300000 plus its slot, and the other
// streams must keep theirs.
void ViewFreeStream(int slot)
{
    CAudioSound*& s = s_Engine.streams[slot];
    Audio_FreeSoundData(s);
    delete s;
    s = nullptr;
}

void FreeTable(std::vector<CAudioSound*>& table)
{
    for (CAudioSound*& s : table)
    {
        if (s == nullptr) continue;
        Audio_FreeSoundData(s);
        delete s;
    }
    table.clear();
}
} // namespace

// Expects the old pool to be gone, as DeleteSources leaves it, because the source names and the
// streaming engine's pointer are overwritten here.
void Audio_CreateSources(int n)
{
    SAudioEngine& e = s_Engine;
    e.sourceCount = n;
    e.voiceLimit = n - 1;
    e.sources.assign(n, 0);
    alGenSources(n, e.sources.data());
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error creating audio sources %d\n", error);
    e.ogg = new COggAudio();
    // The streaming engine keeps this pointer, so e.sources must not be resized while the engine
    // lives.
    e.ogg->Init(4, n, e.sources.data(), n);
    e.voiceLimit = n;
    Audio_CheckError("Audio_CreateSources");
}

SAudioEngine& Audio_State()
{
    return s_Engine;
}

bool Audio_EngineOn()
{
    return !g_bNoAudio && Options_UseNewAudio();
}

// Reading an error also clears it in OpenAL, so a call made before a step keeps an older error
// from being blamed on that step. The format receives the error code as its one argument.
void Audio_ReportError(const char* format)
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output(format, error);
}

void Audio_CheckError(const char* text)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    if (text != nullptr)
        DebugConsole->Output("OpenAL error: %d (%s)\n", error, text);
    else
        DebugConsole->Output("OpenAL error: %d\n", error);
}

// Does nothing when the engine is off or already running. The voiceLimit held at this point serves
// as the size of the pool to create.
void Audio_Init()
{
    if (!Audio_EngineOn() || s_Engine.initialised) return;
    if (s_Engine.listener == nullptr) s_Engine.listener = new CAudioListener();
    Audio_CreateSources(s_Engine.voiceLimit);
    alDistanceModel(AL_INVERSE_DISTANCE);
    // Sounds started before the first tick (by the first room's code) carry the start-up time as their stamp.
    AL_SetPlayTimeStamp(Time_GetMicroseconds());
    Audio_ResetListener();
    Audio_UpdateListener();
    s_Engine.initialised = true;
    Audio_CheckError("Audio_Init");
}

void Audio_Quit()
{
    if (!s_Engine.initialised) return;
    Audio_FreeRecorders();
    // For a stream this only posts a stop to its worker; the thread itself ends with the delete
    // below.
    for (CAudioVoice* v : s_Engine.voices)
        Audio_StopVoice(v, true);
    // The streaming engine's threads stop before the group files they may read from go.
    delete s_Engine.ogg;
    s_Engine.ogg = nullptr;
    Audio_Groups().Free();
    Audio_ClearEmitterVoices();
    // The sources let go of their buffers before the sounds are freed, since OpenAL won't delete a
    // buffer that is still attached to a source.
    DeleteSources();
    Audio_FreeAssets();
    DeleteVoices();
    // Buffer sounds give their buffers back.
    for (size_t slot = 0; slot < s_Engine.bufferSounds.size(); ++slot)
        Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + static_cast<int>(slot));
    FreeTable(s_Engine.bufferSounds);
    FreeTable(s_Engine.queues);
    FreeTable(s_Engine.streams);
    for (CAudioEmitter* em : s_Engine.emitters)
        delete em;
    s_Engine.emitters.clear();
    delete s_Engine.listener;
    // Puts the default values back, which also drops the pointers to the objects just deleted.
    s_Engine = SAudioEngine();
}

bool Audio_IsSuspended()
{
    return s_Engine.suspended;
}

// From here on Audio_Tick returns early, so fades, soft stops and the release of ended streams
// stand still until Audio_Resume. Sources playing plain buffers are not paused by this.
void Audio_Suspend()
{
    DebugConsole->Output("Suspending Audio...\n");
    s_Engine.suspended = true;
    if (s_Engine.ogg != nullptr) s_Engine.ogg->Suspend();
    DebugConsole->Output("Audio Suspended\n");
}

void Audio_Resume()
{
    if (!s_Engine.suspended) return;
    s_Engine.suspended = false;
    if (s_Engine.ogg != nullptr) s_Engine.ogg->Unsuspend();
}

uint32_t Audio_VoiceSource(const CAudioVoice* voice)
{
    const int slot = voice->m_sourceSlot;
    return slot >= 0 && slot < static_cast<int>(s_Engine.sources.size()) ? s_Engine.sources[slot] : 0;
}

int Audio_NextVoiceId()
{
    return s_Engine.nextVoiceId++;
}

// The tables are tried from the lowest base up. For 200003 the offset into the buffer sounds is
// 100003, past the end of a table of ordinary size, and the next try finds slot 3 of the queues.
// An empty slot gives null, so callers have to check.
CAudioSound* Audio_GetSound(int id)
{
    SAudioEngine& e = s_Engine;
    const int assets = static_cast<int>(e.assets.size());
    if (id >= 0 && id <= assets) return id < assets ? e.assets[id] : nullptr;
    auto slot = [id](std::vector<CAudioSound*>& table, int base) -> CAudioSound**
    {
        // Done in 64 bits, as subtracting the base from an id near INT_MIN would overflow an int.
        const int64_t s = static_cast<int64_t>(id) - base;
        return s >= 0 && s < static_cast<int64_t>(table.size()) ? &table[s] : nullptr;
    };
    if (CAudioSound** s = slot(e.bufferSounds, AUDIO_BUFFER_SOUND_BASE)) return *s;
    if (CAudioSound** s = slot(e.queues, AUDIO_QUEUE_BASE)) return *s;
    // A stream marked as destroyed counts as gone at once, although its object lives on until no
    // worker channel uses it.
    if (CAudioSound** s = slot(e.streams, AUDIO_STREAM_BASE)) return *s != nullptr && !(*s)->m_destroyed ? *s : nullptr;
    return nullptr;
}

// Voices in a soft stop are passed over, so a voice id counts as finished from the moment the stop
// is asked for.
CAudioVoice* Audio_FindVoice(int voiceId)
{
    for (CAudioVoice* v : s_Engine.voices)
        if (v->m_active && v->m_stopping == 0 && v->m_voiceId == voiceId) return v;
    return nullptr;
}

// Tries in turn the voice already tied to the queue, a voice that is idle or has run out, a new
// voice while the limit allows one, and last the lowest-priority voice below the given priority.
// Null means that none could be had. A reused voice still carries the ids, gain and priority of
// its last play, so the caller must set them.
CAudioVoice* Audio_AllocVoice(int soundId, float priority)
{
    if (g_bNoAudio) return nullptr;
    SAudioEngine& e = s_Engine;
    const CAudioSound* s = Audio_GetSound(soundId);
    const bool streamLike = s != nullptr && s->IsStreamLike();
    if (s != nullptr && s->m_isQueue)
        for (CAudioVoice* v : e.voices)
            if (v->m_stopping == 0 && v->m_soundId == soundId) return v;
    for (CAudioVoice* v : e.voices)
    {
        const ALuint source = Audio_VoiceSource(v);
        if (IsQueueId(v->m_soundId))
        {
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            // Buffers still on the source belong to the queue, even while its voice is inactive.
            if (queued > 0) continue;
        }
        if (!v->m_active) return v;
        if (v->m_streamed)
        {
            // A streamed voice passes only to another stream, and only once a hard stop was
            // requested and no soft stop is counting. The worker may still be using the source,
            // and the new play reaches that same worker as its next command.
            if (!streamLike || !v->m_stopRequested || v->m_stopping != 0) continue;
            Audio_EmitterRemoveVoice(v);
            return v;
        }
        const ALint state = SourceState(source);
        if (state == AL_INITIAL || state == AL_STOPPED)
        {
            // Still marked active, but its source has played to the end; such voices are cleaned
            // up here when one is needed.
            ResetVoice(v);
            return v;
        }
    }
    const int n = static_cast<int>(e.voices.size());
    if (n < e.voiceLimit)
    {
        CAudioVoice* v = new CAudioVoice();
        // The index in the vector is also the source slot and the streaming channel, so a voice
        // must keep its place.
        v->m_sourceSlot = n;
        v->m_listenerMask = e.defaultListenerMask;
        e.voices.push_back(v);
        return v;
    }
    CAudioVoice* candidate = nullptr;
    float lowest = priority;
    // With priority 10 and voices at 12, 7 and 3, the 7 is chosen first and then replaced by the
    // 3. The comparison is strict, so a voice of equal priority keeps its source. A plain sound
    // can't take a stream's voice, because a stream's stop is only posted and the source isn't
    // free at once.
    for (CAudioVoice* v : e.voices)
    {
        if (!streamLike && v->m_streamed) continue;
        if (v->m_priority < lowest)
        {
            candidate = v;
            lowest = v->m_priority;
        }
    }
    if (candidate != nullptr) Audio_StopVoice(candidate, true);
    return candidate;
}

// The path is stored only if the file exists, and COggAudio::PlaySound turns down a streamed sound
// that has none. Once it is stored, later calls return early with an empty text.
std::string Audio_ResolveStreamedPath(CAudioSound* sound)
{
    if (!sound->m_streamed || sound->m_pResolvedPath != nullptr || sound->m_pFileName == nullptr) return {};
    std::string mapped = LoadSave_BundlePathOf(sound->m_pFileName);
    if (LoadSave_BundleFileExists(mapped.c_str())) sound->m_pResolvedPath = String_Dup(mapped.c_str());
    return mapped;
}

// A queue plays the buffers already on its source, a streamed or compressed sound goes to its
// worker, and a plain sound has its buffer attached first. The voice's flags are set only at the
// end, so a failed start leaves an idle voice idle.
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice)
{
    if (g_bNoAudio) return false;
    const ALuint source = Audio_VoiceSource(voice);
    if (sound->m_isQueue)
        alSourcePlay(source);
    else if (sound->IsStreamLike())
    {
        Audio_ResolveStreamedPath(sound);
        if (s_Engine.ogg == nullptr || s_Engine.ogg->PlaySound(voice->m_sourceSlot, sound, voice->m_loop,
                                                               voice->m_listenerMask, -1, sound->m_trackStart) == -1)
            return false;
    }
    else
    {
        if (sound->m_alBuffer <= 0) return false;
        alSourcei(source, AL_BUFFER, sound->m_alBuffer);
        alBufferName(sound->m_alBuffer, sound->m_pFileName);
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, voice->m_loop ? 1 : 0);
        alSetPlayListenerMask(voice->m_listenerMask);
        alSourcePlay(source);
        // A play starts from the beginning, so the track start is applied once the source plays.
        if (sound->m_trackStart > 0)
        {
            alSourcef(source, AL_SEC_OFFSET, sound->m_trackStart);
            Audio_CheckError("set track position offset failed");
        }
    }
    voice->m_stopRequested = false;
    voice->m_streamed = sound->IsStreamLike();
    voice->m_active = true;
    return true;
}

// A soft stop mutes the voice and starts the count that TickVoices finishes with a hard stop;
// asking again doesn't restart the count. A hard stop resets a plain voice at once. For a stream
// it posts a command and leaves m_active set until the streaming engine's Update releases the
// voice.
void Audio_StopVoice(CAudioVoice* voice, bool hard)
{
    if (voice == nullptr || g_bNoAudio) return;
    // Queue voices get through even when inactive, since their source may still hold buffers.
    if (!voice->m_active && !IsQueueId(voice->m_soundId)) return;
    if (!hard)
    {
        if (voice->m_stopping != 0) return;
        voice->m_stopping = 1;
        voice->m_gain = 0.0f;
        voice->m_priority = AUDIO_STOPPING_PRIORITY;
        alSourcef(Audio_VoiceSource(voice), AL_GAIN, 0.0f);
        return;
    }
    voice->m_stopRequested = true;
    const CAudioSound* sound = Audio_GetSound(voice->m_soundId);
    if (sound != nullptr && sound->IsStreamLike() && s_Engine.ogg != nullptr)
    {
        s_Engine.ogg->StopSound(voice->m_sourceSlot);
        return;
    }
    alSourceStop(Audio_VoiceSource(voice));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error stopping sound %d error code %d\n", voice->m_soundId, error);
    ResetVoice(voice);
}

// The streaming engine gets here through ViewReleaseVoice once a channel is no longer busy, so the
// source isn't stopped first.
void Audio_ReleaseVoice(CAudioVoice* voice)
{
    ResetVoice(voice);
}

// A stream counts as playing for as long as its voice is active, because its source may not have
// started while the play is still pending with the worker. For other sounds a paused source counts
// as playing too.
bool Audio_VoiceIsPlaying(const CAudioVoice* voice)
{
    if (voice == nullptr || !voice->m_active || voice->m_stopping != 0) return false;
    const CAudioSound* sound = Audio_GetSound(voice->m_soundId);
    if (sound != nullptr && sound->IsStreamLike()) return true;
    const ALint state = SourceState(Audio_VoiceSource(voice));
    return state == AL_PLAYING || state == AL_PAUSED;
}

CAudioSound* Audio_SoundForPlay(int id)
{
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr)
    {
        DebugConsole->Output("Error: no sound exists for soundid %d\n", id);
        return nullptr;
    }
    if (!Audio_Groups().IsLoaded(sound->m_group))
    {
        DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(id), sound->m_group);
        return nullptr;
    }
    return sound;
}

int Audio_PlaySimpleSound(int id, int loop, double priority)
{
    if (!Audio_EngineOn()) return -1;
    CAudioSound* sound = Audio_SoundForPlay(id);
    if (sound == nullptr) return -1;
    CAudioVoice* v = Audio_AllocVoice(id, static_cast<float>(priority));
    if (v == nullptr) return -1;
    const ALuint source = Audio_VoiceSource(v);
    // A queue is given the voice it already has, so playing it again while it runs is refused
    // instead of starting it over.
    if (sound->m_isQueue && SourceState(source) == AL_PLAYING) return -1;
    Audio_ReportError("Error before playing sample %d\n");
    v->m_voiceId = Audio_NextVoiceId();
    v->m_soundId = id;
    v->m_gain = 1.0f;
    v->m_fadeTicks = 0;
    v->m_fadeStep = 0.0f;
    v->m_listenerMask = s_Engine.defaultListenerMask;
    v->m_loop = loop > 0;
    v->m_priority = static_cast<float>(priority);
    alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
    alSourcef(source, AL_GAIN, sound->m_gain);
    alSourcef(source, AL_PITCH, sound->m_pitch);
    // Placed relative to the listener with zero position and velocity, the sound moves along with
    // the listener. The values are set on each play, as the source may still have those of an
    // earlier one.
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    Audio_StartVoice(sound, v);
    Audio_ReportError("Error playing simple sound %d\n");
    return v->m_voiceId;
}

void Audio_StopSound(int id)
{
    if (!Audio_EngineOn()) return;
    if (id >= AUDIO_VOICE_BASE)
    {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    // Voices whose hard stop is pending or whose soft stop is running are left alone.
    for (CAudioVoice* v : s_Engine.voices)
        if (v->m_soundId == id && !v->m_stopRequested && (IsQueueId(id) || v->m_active) && v->m_stopping == 0)
            Audio_StopVoice(v, false);
}

void Audio_StopAll(bool hard)
{
    if (!Audio_EngineOn()) return;
    for (CAudioVoice* v : s_Engine.voices)
        Audio_StopVoice(v, hard);
}

void Audio_PauseVoice(CAudioVoice* v)
{
    if (!v->m_active || g_bNoAudio) return;
    const CAudioSound* sound = Audio_GetSound(v->m_soundId);
    if (sound == nullptr) return;
    if (sound->IsStreamLike())
    {
        if (s_Engine.ogg != nullptr) s_Engine.ogg->PauseSound(v->m_sourceSlot);
        return;
    }
    const ALuint source = Audio_VoiceSource(v);
    if (SourceState(source) != AL_PLAYING) return;
    alSourcePause(source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error pausing sound %d error code %d\n", v->m_soundId, error);
}

void Audio_ResumeVoice(CAudioVoice* v)
{
    if (!v->m_active || g_bNoAudio) return;
    const CAudioSound* sound = Audio_GetSound(v->m_soundId);
    if (sound == nullptr) return;
    if (sound->IsStreamLike())
    {
        if (s_Engine.ogg != nullptr) s_Engine.ogg->ResumeSound(v->m_sourceSlot);
        return;
    }
    const ALuint source = Audio_VoiceSource(v);
    // alSourcePlay on a source that already plays would start it from the beginning, so only a
    // paused one is resumed.
    if (SourceState(source) != AL_PAUSED) return;
    alSetPlayListenerMask(v->m_listenerMask);
    alSourcePlay(source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error resuming sound %d error code %d\n", v->m_soundId, error);
}

void Audio_PauseSound(int id)
{
    if (Audio_EngineOn()) ForVoicesOf(id, Audio_PauseVoice);
}

void Audio_ResumeSound(int id)
{
    if (Audio_EngineOn()) ForVoicesOf(id, Audio_ResumeVoice);
}

void Audio_PauseAll()
{
    if (!Audio_EngineOn()) return;
    for (CAudioVoice* v : s_Engine.voices)
        Audio_PauseVoice(v);
}

void Audio_ResumeAll()
{
    if (!Audio_EngineOn()) return;
    for (CAudioVoice* v : s_Engine.voices)
        Audio_ResumeVoice(v);
}

bool Audio_IsPlaying(int id)
{
    if (!Audio_EngineOn()) return false;
    bool playing = false;
    ForVoicesOf(id, [&playing](CAudioVoice* v) { playing = playing || Audio_VoiceIsPlaying(v); });
    return playing;
}

bool Audio_IsPaused(int id)
{
    if (!Audio_EngineOn()) return false;
    bool paused = false;
    ForVoicesOf(id,
                [&paused, id](CAudioVoice* v)
                {
                    // An inactive voice still carries the sound id, but its source's state says
                    // nothing about this sound. A voice id needs no such test, since
                    // Audio_FindVoice returns active voices only.
                    if (id < AUDIO_VOICE_BASE && !v->m_active) return;
                    paused = paused || SourceState(Audio_VoiceSource(v)) == AL_PAUSED;
                });
    return paused;
}

bool Audio_Exists(int id)
{
    if (g_bNoAudio) return false;
    // A voice id exists only while its voice plays or is paused.
    if (id >= AUDIO_VOICE_BASE) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    if (id >= AUDIO_QUEUE_BASE) return true;
    return id >= 0 && id < static_cast<int>(s_Engine.assets.size()) && s_Engine.assets[id] != nullptr;
}

void Audio_SetChannelCount(int count)
{
    if (!Audio_EngineOn()) return;
    int c = std::max(count, 2);
    c += c % 4;
    // With the size unchanged, sounds play on undisturbed; a real change stops the voices and
    // builds the pool and the streaming engine anew.
    if (c == s_Engine.sourceCount) return;
    DebugConsole->Output("Audio setting channel count to %d\n", c);
    for (CAudioVoice* v : s_Engine.voices)
        Audio_StopVoice(v, true);
    // The voices go: nothing may keep pointing at them.
    Audio_ClearEmitterVoices();
    for (CAudioSound* q : s_Engine.queues)
        if (q != nullptr) q->m_pQueueVoice = nullptr;
    DeleteSources();
    DeleteVoices();
    Audio_CreateSources(c);
}

int Audio_SourceCount()
{
    return s_Engine.sourceCount;
}

int Audio_VoiceCount()
{
    return static_cast<int>(s_Engine.voices.size());
}

CAudioVoice* Audio_VoiceAt(int index)
{
    return index >= 0 && index < Audio_VoiceCount() ? s_Engine.voices[index] : nullptr;
}

int Audio_DefaultListenerMask()
{
    return s_Engine.defaultListenerMask;
}

void Audio_SetDefaultListenerMask(int mask)
{
    s_Engine.defaultListenerMask = mask;
}

int Audio_FalloffModel()
{
    return s_Engine.falloffModel;
}

void Audio_StoreFalloffModel(int model)
{
    s_Engine.falloffModel = model;
}

void Audio_Tick()
{
    if (!Audio_EngineOn() || !s_Engine.initialised || s_Engine.suspended) return;
    const int64_t now = Time_GetMicroseconds();
    if (AL_GetLastMixTime() == 0) AL_SetLastMixTime(now);
    AL_SetPlayTimeStamp(now);
    Audio_Groups().Update();
    Audio_UpdateListener();
    Audio_CheckError("Audio_Tick Start");
    // Lends the streaming engine access to the voices and streams for one Update. The stream count
    // taken here stays right during that call, as ViewFreeStream empties slots without shrinking
    // the table.
    SOggEngineView view;
    view.voiceCount = Audio_VoiceCount();
    view.voiceIsActiveStream = ViewVoiceIsActiveStream;
    view.releaseVoice = ViewReleaseVoice;
    view.streamCount = static_cast<int>(s_Engine.streams.size());
    view.stream = ViewStream;
    view.freeStream = ViewFreeStream;
    // Runs ahead of TickVoices and TickEmitters, so that they already see voices of ended streams
    // as inactive.
    if (s_Engine.ogg != nullptr) s_Engine.ogg->Update(view);
    TickSoundFades(s_Engine.assets);
    TickSoundFades(s_Engine.bufferSounds);
    TickSoundFades(s_Engine.queues);
    TickSoundFades(s_Engine.streams);
    TickVoices();
    TickEmitters();
    Audio_TickRecorders();
    Audio_TickQueues();
    Audio_CheckError("Audio_Tick End");
}
