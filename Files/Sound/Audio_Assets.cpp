// Sound assets: the SOND, AUDO and AGRP readers, the preparation of each sound's data and the per-sound properties.
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sound/ALBufferFromWave.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/SoundImage.h"
#include "Files/Support/Console.h"
#include "Files/Support/FrameTimer.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A sound entry's fields run to its wave index at offset 32.
constexpr uint64_t kSoundEntrySize = 36;

// Copying the bytes allows reads at unaligned offsets; the value is taken in the host's byte
// order.
uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float ReadF32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Kinds 1 to 100 are streamed and count as compressed too, 102 is compressed only, and 103 is
// decoded while loading. Another kind, such as 0 or 101, clears all three flags, and
// Audio_PrepareSound then reads the data as a wave image.
void SetKind(CAudioSound* s, int32_t kind)
{
    s->m_streamed = kind >= 1 && kind <= 100;
    s->m_compressed = s->m_streamed || kind == 102;
    s->m_decompressOnLoad = kind == 103;
}

// Empties one slot of both tables, which must have the same length. The sound goes before the name
// because its m_pName borrows the string.
void FreeAsset(int i)
{
    SAudioEngine& e = Audio_State();
    if (e.assets[i] != nullptr)
    {
        Audio_FreeSoundData(e.assets[i]);
        delete e.assets[i];
        e.assets[i] = nullptr;
    }
    MemoryManager::Free(e.names[i]);
    e.names[i] = nullptr;
}

// Applies a gain at once to every playing voice of the sound.
void PushSoundGain(int id, const CAudioSound* sound)
{
    for (CAudioVoice* v : Audio_State().voices)
    {
        if (!v->m_active || v->m_stopping != 0 || v->m_soundId != id || v->m_sourceSlot < 0) continue;
        // The source's gain is the product of voice, sound and emitter: 0.5 * 0.8 * 0.5 gives 0.2.
        float gain = v->m_gain * sound->m_gain;
        if (v->m_pEmitter != nullptr) gain *= v->m_pEmitter->gain;
        alSourcef(Audio_VoiceSource(v), AL_GAIN, gain);
    }
}

// Steps per second from the game timer, or from the current room for the older data format, with
// 30 when there is no room. The result is never 0 because Audio_FadeTicks divides by it.
int FrameRate()
{
    double rate = 30.0;
    if (g_bNewFormatData)
        rate = FrameTimer_GetFPS(&g_GameSpeedTimer);
    else if (g_CurrentRoom != nullptr)
        rate = g_CurrentRoom->m_speed;
    // A speed beyond the int range (a damaged file) counts as the range's end.
    const int r = Real_ClampToInt32(rate);
    return r == 0 ? 1 : r;
}

// The voice a track-position query looks at: a voice id's voice or a play queue's first live voice.
CAudioVoice* TrackVoice(int id)
{
    if (id >= AUDIO_VOICE_BASE) return Audio_FindVoice(id);
    for (CAudioVoice* v : Audio_State().voices)
        if (v->m_stopping == 0 && v->m_soundId == id) return v;
    return nullptr;
}
} // namespace

int Audio_AssetCount()
{
    return static_cast<int>(Audio_State().assets.size());
}

CAudioSound* Audio_Asset(int index)
{
    return index >= 0 && index < Audio_AssetCount() ? Audio_State().assets[index] : nullptr;
}

// Refills the sound and name tables. A count too large for the chunk is cut rather than refused:
// 12 bytes that claim 5 sounds give the (12 - 4) / 4 = 2 that fit. A chunk under 4 bytes leaves
// the tables as they are.
bool Audio_Load(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize)
{
    TraceConsole->Output("Audio_Load()\n");
    if (size < 4) return true;
    SAudioEngine& e = Audio_State();
    const uint32_t count = std::min(ReadU32(data), (size - 4) / 4);
    // Slots beyond the new count are freed before the resize, which would drop their pointers. The
    // slots that remain are freed one by one in the loop below.
    for (int i = static_cast<int>(count); i < Audio_AssetCount(); ++i)
        FreeAsset(i);
    e.assets.resize(count, nullptr);
    e.names.resize(count, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = ReadU32(data + 4 + 4 * i);
        // Freed before the entry is checked, so a missing or bad entry leaves an empty slot and
        // not the former sound.
        FreeAsset(static_cast<int>(i));
        // An entry that does not lie inside the image is no sound.
        if (offset == 0 || !SoundImage_Fits(imageSize, offset, kSoundEntrySize)) continue;
        const uint8_t* entry = base + offset;
        CAudioSound* s = new CAudioSound();
        s->m_pFileName = SoundImage_Text(base, imageSize, ReadU32(entry + 12));
        s->m_gain = ReadF32(entry + 20);
        s->m_waveIndex = static_cast<int32_t>(ReadU32(entry + 32));
        s->m_group = static_cast<int32_t>(ReadU32(entry + 28));
        SetKind(s, static_cast<int32_t>(ReadU32(entry + 4)));
        e.names[i] = SoundImage_Text(base, imageSize, ReadU32(entry));
        s->m_pName = e.names[i];
        e.assets[i] = s;
    }
    return true;
}

// Sets the wave pointer for the sounds of group key only, so the data of other groups stays
// untouched. Without any groups each sound moves to group 0, and key 0 then reaches them all.
bool Audio_WAVs(uint8_t* data, uint32_t size, uint8_t* base, int key, size_t imageSize)
{
    TraceConsole->Output("Audio_WAVs()\n");
    const bool noGroups = Audio_Groups().Count() == 0;
    const uint32_t count = size >= 4 ? std::min(ReadU32(data), (size - 4) / 4) : 0;
    for (CAudioSound* s : Audio_State().assets)
    {
        if (s == nullptr) continue;
        if (noGroups) s->m_group = 0;
        if (s->m_group != key) continue;
        // An index beyond the chunk's table has no data.
        const uint32_t index = static_cast<uint32_t>(s->m_waveIndex);
        // The unsigned index makes one test enough: a wave index of -1 becomes 4294967295 and
        // falls outside the table like one that is too large.
        const uint32_t offset = index < count ? ReadU32(data + 4 + 4 * index) : 0;
        s->m_pWaveData = SoundImage_Wave(base, imageSize, offset);
    }
    return true;
}

bool AudioGroup_Load(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize)
{
    TraceConsole->Output("AudioGroup_Load()\n");
    if (size < 4) return true;
    const uint32_t count = std::min(ReadU32(data), (size - 4) / 4);
    // An empty list returns before Init, so the groups stay as they were.
    if (count == 0) return true;
    CAudioGroupManager& groups = Audio_Groups();
    groups.Init(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t entry = ReadU32(data + 4 + 4 * i);
        const uint32_t name = entry != 0 && SoundImage_Fits(imageSize, entry, 4) ? ReadU32(base + entry) : 0;
        // The name is passed on as a C string, so its terminator must lie inside the image;
        // otherwise the group gets null for a name.
        const bool named = name != 0 && name < imageSize && std::memchr(base + name, 0, imageSize - name) != nullptr;
        groups.SetName(static_cast<int>(i), named ? reinterpret_cast<const char*>(base + name) : nullptr);
    }
    return true;
}

void Audio_PrepareSounds()
{
    if (!Audio_EngineOn()) return;
    Audio_Groups().AssignSounds();
    // Key 0 limits this pass to group 0: Audio_PrepareSound skips a sound of another group.
    for (CAudioSound* s : Audio_State().assets)
        if (s != nullptr) Audio_PrepareSound(s, 0);
}

// The flags from SetKind choose the outcome. Streamed sounds get no data in memory, compressed
// ones keep a pointer to their bytes, those decoded on load get a buffer from the Ogg decoder, and
// the rest are read as a wave image. Without wave data nothing happens, so Audio_WAVs has to come
// first.
void Audio_PrepareSound(CAudioSound* sound, int key)
{
    if (g_bNoAudio || sound->m_pWaveData == nullptr) return;
    if (Audio_Groups().Count() == 0)
        sound->m_group = 0;
    else if (sound->m_group != key)
        return;
    // The wave data starts with its 32-bit length, and the sound's bytes follow at offset 4.
    const uint32_t length = ReadU32(sound->m_pWaveData);
    uint8_t* bytes = const_cast<uint8_t*>(sound->m_pWaveData) + 4;
    // Has to come before the compressed test, because SetKind marks streamed sounds as compressed
    // too.
    if (sound->m_streamed)
    {
        MemoryManager::Free(sound->m_pResolvedPath);
        sound->m_pResolvedPath = nullptr;
        return;
    }
    if (sound->m_decompressOnLoad || sound->m_compressed)
    {
        sound->m_pCompressedData = bytes;
        sound->m_compressedLength = length;
        if (sound->m_compressed) return;
        const ALuint buffer = DecompressOgg(sound);
        if (buffer != 0)
        {
            alBufferSetOwned(buffer);
            sound->m_alBuffer = static_cast<int32_t>(buffer);
        }
        return;
    }
    // Clears an older error, so that the check after the call does not blame this buffer for it.
    alGetError();
    const uint32_t buffer = CreateALBufferFromWave(bytes, static_cast<int32_t>(length));
    if (buffer != 0 && alGetError() == AL_NO_ERROR) sound->m_alBuffer = static_cast<int32_t>(buffer);
}

// Drops the audio data but keeps the name, gain and group. The sound can be prepared again once
// Audio_WAVs has given it a wave pointer.
void Audio_UnprepareSound(CAudioSound* sound)
{
    // Only a positive id is a buffer; -1 marks a sound that has none.
    if (sound->m_alBuffer > 0)
    {
        const ALuint buffer = static_cast<ALuint>(sound->m_alBuffer);
        alDeleteBuffers(1, &buffer);
        sound->m_alBuffer = -1;
    }
    sound->m_pWaveData = nullptr;
    sound->m_pCompressedData = nullptr;
    sound->m_compressedLength = 0;
}

// Releases what the sound owns before the object is deleted. The wave and compressed pointers are
// borrowed, so they are not freed.
void Audio_FreeSoundData(CAudioSound* sound)
{
    // An asset's name belongs to the name table.
    sound->m_pName = nullptr;
    MemoryManager::Free(sound->m_pFileName);
    MemoryManager::Free(sound->m_pResolvedPath);
    sound->m_pFileName = nullptr;
    sound->m_pResolvedPath = nullptr;
    if (sound->m_alBuffer > 0)
    {
        const ALuint buffer = static_cast<ALuint>(sound->m_alBuffer);
        alDeleteBuffers(1, &buffer);
        sound->m_alBuffer = -1;
    }
    sound->m_pQueueVoice = nullptr;
}

void Audio_FreeAssets()
{
    for (int i = 0; i < Audio_AssetCount(); ++i)
        FreeAsset(i);
    Audio_State().assets.clear();
    Audio_State().names.clear();
}

// Scans to the end without stopping, so the last of equal names wins: with the name at 1 and 4 the
// result is 4. A null name gives -1.
int Audio_FindSound(const char* name)
{
    int found = -1;
    const std::vector<char*>& names = Audio_State().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != nullptr && name != nullptr && std::strcmp(names[i], name) == 0) found = static_cast<int>(i);
    return found;
}

const char* Audio_GetName(int id)
{
    if (!Audio_EngineOn()) return "<undefined>";
    if (id >= AUDIO_VOICE_BASE)
    {
        const CAudioVoice* v = Audio_FindVoice(id);
        if (v == nullptr) return "<undefined>";
        // From here on a voice is named like the sound it plays.
        id = v->m_soundId;
    }
    const std::vector<char*>& names = Audio_State().names;
    if (id >= 0 && id < static_cast<int>(names.size()) && names[id] != nullptr) return names[id];
    return "<undefined>";
}

// Gives 1 for a streamed sound, 0 for any other and -1 for no sound. Voice ids also give -1, as
// they are not looked up here.
int Audio_GetType(int id)
{
    if (g_bNoAudio) return -1;
    const CAudioSound* s = id < AUDIO_VOICE_BASE ? Audio_GetSound(id) : nullptr;
    return s != nullptr ? (s->m_streamed ? 1 : 0) : -1;
}

int Audio_FadeTicks(int milliseconds)
{
    // A tick is cut to whole milliseconds: at 60 steps a second it is 1000 / 60 = 16, so a fade of
    // 500 ms takes 31 ticks. Both limits of 1 keep divisions by zero out, here and in callers that
    // divide by the ticks.
    const int tick = std::max(1000 / FrameRate(), 1);
    return std::max(milliseconds / tick, 1);
}

// An id below AUDIO_VOICE_BASE changes the sound, and with it all its playing voices; a higher id
// changes one voice. With a duration only the step and the tick count are stored, and the gain
// itself does not move here.
void Audio_SoundGain(int id, float gain, int milliseconds)
{
    if (!Audio_EngineOn()) return;
    const int ticks = Audio_FadeTicks(milliseconds);
    gain = std::max(gain, 0.0f);
    if (id < AUDIO_VOICE_BASE)
    {
        CAudioSound* s = Audio_GetSound(id);
        if (s == nullptr) return;
        if (milliseconds != 0)
        {
            // Going from 0.2 to 1.0 in 4 ticks gives a step of 0.2, and a fade downwards gives a
            // negative step.
            s->m_fadeStep = (gain - s->m_gain) / static_cast<float>(ticks);
            s->m_fadeTicks = ticks;
        }
        else if (gain != s->m_gain || s->m_fadeTicks > 0)
        {
            s->m_gain = gain;
            s->m_fadeTicks = 0;
            PushSoundGain(id, s);
        }
        return;
    }
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    if (milliseconds != 0)
    {
        v->m_fadeStep = (gain - v->m_gain) / static_cast<float>(ticks);
        v->m_fadeTicks = ticks;
        return;
    }
    v->m_gain = gain;
    // Ends a running fade, whose stored step would otherwise still be pending on top of the new
    // gain.
    v->m_fadeTicks = 0;
    const CAudioSound* s = Audio_GetSound(v->m_soundId);
    float total = (s != nullptr ? s->m_gain : 1.0f) * v->m_gain;
    if (v->m_pEmitter != nullptr) total *= v->m_pEmitter->gain;
    alSourcef(Audio_VoiceSource(v), AL_GAIN, total);
}

// Gives the stored factor of the sound or the voice alone, not the product that reaches the
// source.
float Audio_SoundGetGain(int id)
{
    if (!Audio_EngineOn()) return 0.0f;
    if (id >= AUDIO_VOICE_BASE)
    {
        const CAudioVoice* v = Audio_FindVoice(id);
        return v != nullptr ? v->m_gain : 0.0f;
    }
    const CAudioSound* s = Audio_GetSound(id);
    return s != nullptr ? s->m_gain : 0.0f;
}

void Audio_SoundPitch(int id, float pitch)
{
    if (!Audio_EngineOn()) return;
    // NaN needs its own case: its comparisons are all false, so std::clamp would let it through.
    pitch = std::isnan(pitch) ? 0.0039f : std::clamp(pitch, 0.0039f, 256.0f);
    if (id >= AUDIO_VOICE_BASE)
    {
        CAudioVoice* v = Audio_FindVoice(id);
        if (v == nullptr) return;
        v->m_pitch = pitch;
        if (v->m_sourceSlot >= 0) alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch);
        return;
    }
    CAudioSound* s = Audio_GetSound(id);
    if (s == nullptr) return;
    s->m_pitch = pitch;
    for (CAudioVoice* v : Audio_State().voices)
        if (v->m_active && v->m_stopping == 0 && v->m_soundId == id)
            alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch * (v->m_pEmitter != nullptr ? v->m_pEmitter->pitch : 1.0f));
}

float Audio_SoundGetPitch(int id)
{
    if (!Audio_EngineOn()) return 1.0f;
    if (id >= AUDIO_VOICE_BASE)
    {
        const CAudioVoice* v = Audio_FindVoice(id);
        return v != nullptr ? v->m_pitch : 1.0f;
    }
    const CAudioSound* s = Audio_GetSound(id);
    return s != nullptr ? s->m_pitch : 1.0f;
}

// The length in seconds, or -1 when it cannot be told. It is measured once and kept in m_length,
// where a negative value means not measured yet.
float Audio_SoundLength(int id)
{
    if (!Audio_EngineOn()) return -1.0f;
    if (id >= AUDIO_VOICE_BASE)
    {
        const CAudioVoice* v = Audio_FindVoice(id);
        if (v == nullptr) return -1.0f;
        id = v->m_soundId;
    }
    CAudioSound* s = Audio_GetSound(id);
    if (s == nullptr) return -1.0f;
    // A sound of a group that is not loaded has no data to measure.
    if (!Audio_Groups().IsLoaded(s->m_group)) return -1.0f;
    if (s->m_length >= 0) return s->m_length;
    if (s->IsStreamLike())
    {
        // GetOggInfo is relied on to fill m_length; without a decoder the negative value is
        // returned as it stands.
        if (Audio_State().ogg != nullptr) Audio_State().ogg->GetOggInfo(s);
        return s->m_length;
    }
    if (s->m_alBuffer == -1) return -1.0f;
    alGetError();
    ALint bytes = 0, bits = 0, channels = 0, frequency = 0;
    const ALuint buffer = static_cast<ALuint>(s->m_alBuffer);
    alGetBufferi(buffer, AL_SIZE, &bytes);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    // Fewer than 8 bits would make bits / 8 zero below, so such a buffer is refused along with a
    // zero channel count or frequency.
    if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // Bytes become frames, then seconds: 176400 bytes with 2 channels of 16 bits are 44100 frames,
    // which last 1 second at 44100 Hz.
    s->m_length = static_cast<float>((bytes / channels) / (bits / 8)) / static_cast<float>(frequency);
    return s->m_length;
}

// For a plain sound id this is the start position stored by Audio_SetTrackPosition. For a voice or
// a play queue it is the place now playing, or 0 when there is no voice to ask.
float Audio_GetTrackPos(int id)
{
    if (!Audio_EngineOn()) return 0.0f;
    if (id < AUDIO_VOICE_BASE && !(id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE))
    {
        const CAudioSound* s = Audio_GetSound(id);
        return s != nullptr ? s->m_trackStart : 0.0f;
    }
    const CAudioVoice* v = TrackVoice(id);
    if (v == nullptr) return 0.0f;
    CAudioSound* s = Audio_GetSound(v->m_soundId);
    if (s == nullptr || !Audio_Groups().IsLoaded(s->m_group)) return 0.0f;
    const ALuint source = Audio_VoiceSource(v);
    if (!s->IsStreamLike())
    {
        ALfloat seconds = 0;
        alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    COggAudio* ogg = Audio_State().ogg;
    if (v->m_stopRequested || ogg == nullptr) return 0.0f;
    // The rate is needed as a divisor below, so it is fetched on demand when it is not known yet.
    if (s->m_sampleRate < 1) ogg->GetOggInfo(s);
    ALint sampleOffset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &sampleOffset);
    Audio_CheckError("Audio_GetTrackPos");
    SOggChannel* channel = ogg->FindChannel(v->m_sourceSlot, v->m_channelGroup);
    if (channel == nullptr || s->m_sampleRate <= 0) return 0.0f;
    ALint processed = 0;
    alGetSourcei(channel->m_source, AL_BUFFERS_PROCESSED, &processed);
    // A frame takes 2 bytes per channel, and the channel count is held to at least 1 so that the
    // division is defined.
    const int framesPerBuffer = OGG_HALF_BYTES / (std::max(s->m_channels, 1) * 2);
    // Adds up the buffers done, the source's offset and the point of the last seek. With 1000
    // frames a buffer, 3 played, 1 processed, an offset of 400 and 8000 Hz it is 4400 / 8000 =
    // 0.55, and a seek to 2 makes 2.55 seconds.
    float position = static_cast<float>((channel->m_buffersPlayed + processed) * framesPerBuffer + sampleOffset) /
                         static_cast<float>(s->m_sampleRate) +
                     channel->m_seekSeconds;
    // In a 10 second sound, 23 becomes 3 when the voice loops and 10 when it does not. An unknown
    // length leaves the position as counted.
    if (s->m_length > 0 && position > s->m_length)
        position = v->m_loop ? std::fmod(position, s->m_length) : s->m_length;
    return position;
}

// A sound id only stores a start position, while a voice id moves what is playing now. Negative
// times count as 0.
void Audio_SetTrackPosition(int id, float seconds)
{
    if (!Audio_EngineOn()) return;
    seconds = std::max(seconds, 0.0f);
    if (id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE)
    {
        DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id < AUDIO_VOICE_BASE)
    {
        CAudioSound* s = Audio_GetSound(id);
        // An unknown length is -1 and seconds is at least 0, so this test also refuses sounds that
        // cannot be measured.
        if (s != nullptr && seconds < Audio_SoundLength(id)) s->m_trackStart = seconds;
        return;
    }
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    const CAudioSound* s = Audio_GetSound(v->m_soundId);
    if (s != nullptr && s->IsStreamLike())
    {
        // A stream's source does not hold the whole sound, so the decoder has to do the seek.
        if (Audio_State().ogg != nullptr) Audio_State().ogg->SetPosition(v->m_sourceSlot, seconds);
        return;
    }
    if (!Audio_VoiceIsPlaying(v)) return;
    alSourcef(Audio_VoiceSource(v), AL_SEC_OFFSET, seconds);
    // A position that OpenAL refuses is only reported on the console, and the caller is not told.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("OpenAL error: %d (%s)\n", error, "Set track position failed");
}
