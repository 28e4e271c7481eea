/*
 * Keeps three tables of sounds made at run time: buffer sounds, play queues and streams. An id is
 * the table's base plus the slot, so the id's range tells which kind it is. Queued data becomes a
 * buffer sound whose OpenAL buffer is added to the source of the queue's voice; the tick later
 * takes finished buffers off, frees their buffer sounds and posts event 74 with the game's buffer
 * id. A buffer sound holds a reference on its script buffer from creation until it is freed.
 * Streams are just records with a path here.
 */
#include "Files/Sound/Audio_Runtime.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Support/Console.h"

#include <algorithm>
#include <string>

namespace
{
// The first empty slot of a table, else a new one at the end.
int FreeSlot(std::vector<CAudioSound*>& table)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == nullptr) return static_cast<int>(i);
    table.push_back(nullptr);
    return static_cast<int>(table.size()) - 1;
}

// The slot of an id in a table of the base, or null.
CAudioSound** SlotOf(std::vector<CAudioSound*>& table, int id, int base)
{
    // Worked out in 64 bits, so a very negative id does not overflow when the base is subtracted.
    const int64_t slot = static_cast<int64_t>(id) - base;
    return slot >= 0 && slot < static_cast<int64_t>(table.size()) ? &table[slot] : nullptr;
}

// Takes the table entry by reference: setting it to null is what lets FreeSlot hand the slot, and
// so the id, out again.
void DeleteRecord(CAudioSound*& record)
{
    Audio_FreeSoundData(record);
    delete record;
    record = nullptr;
}

// bufferIndex is the game's buffer id, or -1 when no buffer sound matched the finished OpenAL
// buffer.
void PostQueueEvent(int queueId, int bufferIndex, bool shutdown)
{
    const int map = DS_MapCreateFromPairs(3, "queue_id", double(queueId), nullptr, "buffer_id", double(bufferIndex),
                                          nullptr, "queue_shutdown", shutdown ? 1.0 : 0.0, nullptr);
    LoadSave_PostAsyncEvent(map, 74);
}

// Unqueues the processed buffers of a source, freeing their buffer sounds and reporting each for a queue.
void TakeProcessed(ALuint source, int queueId, bool isQueue, bool shutdown)
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    std::vector<CAudioSound*>& sounds = Audio_State().bufferSounds;
    for (int i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        int index = -1;
        for (size_t slot = 0; slot < sounds.size(); ++slot)
            if (sounds[slot] != nullptr && sounds[slot]->m_alBuffer == static_cast<int32_t>(buffer))
            {
                // Read first, because freeing the buffer sound deletes the record. Unqueueing
                // comes before both, as OpenAL refuses to delete a buffer that is still queued.
                index = sounds[slot]->m_bufferIndex;
                Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + static_cast<int>(slot));
                break;
            }
        if (isQueue) PostQueueEvent(queueId, index, shutdown);
    }
}

bool IsQueueId(int id)
{
    return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE;
}
} // namespace

// Makes a sound from part of a script buffer and returns its id, or -1. Type 1 is 8-bit and 4 is
// 16-bit; channels 0 is mono, 1 stereo and 2 3D. The checks come before a slot or an OpenAL buffer
// is taken, so a refusal leaves nothing behind.
int Audio_CreateBufferSound(int bufferId, int type, int rate, int offset, int length, int channels)
{
    if (type != 1 && type != 4)
    {
        Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* buffer = Buffer_Get(bufferId);
    if (buffer == nullptr)
    {
        DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
        return -1;
    }
    if (buffer->m_UsedSize == 0)
    {
        DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
        return -1;
    }
    if (channels > 2 || channels < 0)
    {
        Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    offset = std::max(offset, 0);
    // Added in 64 bits so a large offset and length cannot wrap. With 1000 bytes used and offset
    // 200, length 900 is refused, while length 0 means the remaining 800.
    if (length < 0 || static_cast<int64_t>(buffer->m_UsedSize) < static_cast<int64_t>(offset) + length)
    {
        DebugConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d "
                             "length %d",
                             offset, length);
        return -1;
    }
    std::vector<CAudioSound*>& table = Audio_State().bufferSounds;
    const int slot = FreeSlot(table);
    ALuint name = 0;
    alGenBuffers(1, &name);
    Audio_CheckError("Audio_CreateBufferSound(1)");
    rate = std::clamp(rate, 1000, 48000);
    const bool stereo = channels == 1;
    const bool eight = type == 1;
    // 3D sounds are stored as mono, since OpenAL positions mono buffers but not stereo ones.
    const ALenum format =
        stereo ? (eight ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16) : (eight ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16);
    const int bytes = length == 0 ? buffer->m_UsedSize - offset : length;
    alBufferData(name, format, buffer->m_pData + offset, bytes, rate);
    Audio_CheckError("Audio_CreateBufferSound(2)");
    CAudioSound* s = new CAudioSound();
    s->m_alBuffer = static_cast<int32_t>(name);
    s->m_channels = stereo ? 2 : 1;
    const int frameBytes = (eight ? 1 : 2) * s->m_channels;
    // 800 bytes of 16-bit stereo are 200 frames of 4 bytes, 0.025 s at 8000 Hz; the integer
    // division drops a partial frame.
    s->m_length = static_cast<float>(bytes / frameBytes) / static_cast<float>(rate);
    s->m_sampleRate = rate;
    s->m_bufferIndex = bufferId;
    // The sound plays the buffer's bytes in place: the buffer may not go while it exists.
    ++buffer->m_RefCount;
    table[slot] = s;
    return AUDIO_BUFFER_SOUND_BASE + slot;
}

// Stops the voices playing the sound before its record goes, and gives back the buffer reference
// taken on creation. Returns 0 for an id not in use.
int Audio_FreeBufferSound(int id)
{
    CAudioSound** slot = SlotOf(Audio_State().bufferSounds, id, AUDIO_BUFFER_SOUND_BASE);
    if (slot == nullptr || *slot == nullptr) return 0;
    for (CAudioVoice* v : Audio_State().voices)
        if (v->m_soundId == id) Audio_StopVoice(v, true);
    if (IBuffer* buffer = Buffer_Get((*slot)->m_bufferIndex))
        if (buffer->m_RefCount > 0) --buffer->m_RefCount;
    DeleteRecord(*slot);
    return 1;
}

// Makes just the record; a voice is taken when Audio_QueueSound first needs one. The type, rate
// and channels given here apply to all data queued later.
int Audio_CreatePlayQueue(int type, int rate, int channels)
{
    if (channels > 2 || channels < 0)
    {
        Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (type != 4 && type != 1)
    {
        Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    std::vector<CAudioSound*>& table = Audio_State().queues;
    const int slot = FreeSlot(table);
    CAudioSound* q = new CAudioSound();
    q->m_alBuffer = -1;
    q->m_length = 0.0f;
    q->m_sampleRate = std::clamp(rate, 1000, 48000);
    q->m_queueFormat = type;
    q->m_queueChannels = channels;
    q->m_isQueue = true;
    table[slot] = q;
    DebugConsole->Output("create queue %d\n", AUDIO_QUEUE_BASE + slot);
    return AUDIO_QUEUE_BASE + slot;
}

// Wraps the buffer range in a buffer sound, adds its OpenAL buffer to the queue's source and
// returns the voice id. TakeProcessed frees that buffer sound once it has played.
int Audio_QueueSound(int queue, int bufferId, int offset, int length)
{
    if (!Audio_EngineOn()) return -1;
    CAudioSound** slot = SlotOf(Audio_State().queues, queue, AUDIO_QUEUE_BASE);
    if (slot == nullptr || *slot == nullptr)
    {
        DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
        return -1;
    }
    CAudioSound* q = *slot;
    const int soundId =
        Audio_CreateBufferSound(bufferId, q->m_queueFormat, q->m_sampleRate, offset, length, q->m_queueChannels);
    const CAudioSound* sound = soundId >= AUDIO_BUFFER_SOUND_BASE ? Audio_GetSound(soundId) : nullptr;
    if (sound == nullptr)
    {
        DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    // A drained queue's voice may have been taken by another sound since: the queue then gets a voice again.
    if (q->m_pQueueVoice != nullptr && q->m_pQueueVoice->m_soundId != queue) q->m_pQueueVoice = nullptr;
    if (q->m_pQueueVoice == nullptr)
    {
        CAudioVoice* v = Audio_AllocVoice(queue, 10.0f);
        if (v == nullptr) return -1;
        v->m_voiceId = Audio_NextVoiceId();
        v->m_soundId = queue;
        v->m_gain = 1.0f;
        v->m_fadeTicks = 0;
        v->m_fadeStep = 0.0f;
        v->m_listenerMask = Audio_DefaultListenerMask();
        v->m_loop = false;
        v->m_priority = 10.0f;
        const ALuint source = Audio_VoiceSource(v);
        alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
        alSourcef(source, AL_GAIN, q->m_gain);
        alSourcef(source, AL_PITCH, q->m_pitch);
        alSourcei(source, AL_SOURCE_RELATIVE, 1);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSource3f(source, AL_VELOCITY, 0, 0, 0);
        alSourcei(source, AL_SOURCE_DISTANCE_MODEL, AL_NONE);
        q->m_pQueueVoice = v;
    }
    const ALuint source = Audio_VoiceSource(q->m_pQueueVoice);
    if (sound->m_alBuffer != 0)
    {
        const ALuint buffer = static_cast<ALuint>(sound->m_alBuffer);
        alSourceQueueBuffers(source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // A looping source does not mark its buffers as processed, so they would not be given
        // back.
        alSourcei(source, AL_LOOPING, 0);
    }
    if (alGetError() != AL_NO_ERROR)
        DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return q->m_pQueueVoice->m_voiceId;
}

void Audio_UnqueueProcessed(CAudioVoice* voice, int queueId, bool shutdown)
{
    if (voice == nullptr) return;
    TakeProcessed(Audio_VoiceSource(voice), queueId, IsQueueId(voice->m_soundId), shutdown);
}

// Finds the voice by its sound id, because m_pQueueVoice may point at a voice that another sound
// has since taken. Voices being stopped are passed over.
void Audio_TickQueues()
{
    std::vector<CAudioSound*>& queues = Audio_State().queues;
    for (size_t slot = 0; slot < queues.size(); ++slot)
    {
        if (queues[slot] == nullptr) continue;
        const int id = AUDIO_QUEUE_BASE + static_cast<int>(slot);
        for (CAudioVoice* v : Audio_State().voices)
            if (v->m_stopping == 0 && v->m_soundId == id)
            {
                Audio_UnqueueProcessed(v, id, false);
                break;
            }
    }
}

int Audio_FreePlayQueue(int id)
{
    CAudioSound** slot = SlotOf(Audio_State().queues, id, AUDIO_QUEUE_BASE);
    if (slot == nullptr || *slot == nullptr) return 0;
    if (CAudioVoice* v = (*slot)->m_pQueueVoice)
    {
        const ALuint source = Audio_VoiceSource(v);
        // OpenAL ignores a stop on a source that was never played, which would leave its buffers
        // unprocessed. Playing first makes the stop mark the whole queue as processed, so
        // TakeProcessed can give it all back with the shutdown flag set.
        alSourcePlay(source);
        alSourceStop(source);
        TakeProcessed(source, id, true, true);
        Audio_StopVoice(v, true);
    }
    DeleteRecord(*slot);
    return 1;
}

// Looks among the save files first, then in the bundle, so a saved file takes the place of a
// bundled one of the same name. Returns -1 when neither has it.
int Audio_CreateStream(const char* name)
{
    if (name == nullptr) name = "";
    // The whole mapped path is kept: a fixed buffer would leave a long one empty.
    std::string path;
    if (LoadSave_SaveFileExists(name))
        path = LoadSave_SavePathOf(name);
    else
    {
        path = LoadSave_BundlePathOf(name);
        if (!LoadSave_BundleFileExists(name))
        {
            DebugConsole->Output("audio_create_stream : could not file file '%s'\n", name);
            return -1;
        }
    }
    std::vector<CAudioSound*>& table = Audio_State().streams;
    const int slot = FreeSlot(table);
    CAudioSound* s = new CAudioSound();
    s->m_length = 0.0f;
    s->m_streamed = true;
    s->m_compressed = true;
    s->m_pFileName = String_Dup(path.c_str());
    s->m_pResolvedPath = String_Dup(path.c_str());
    // Shares the text of m_pFileName, so the two must not be freed separately; m_pResolvedPath has
    // its own copy.
    s->m_pName = s->m_pFileName;
    table[slot] = s;
    DebugConsole->Output("create stream %d\n", AUDIO_STREAM_BASE + slot);
    return AUDIO_STREAM_BASE + slot;
}

// Stops the active voices and marks the record but does not delete it, since a channel may still
// point to it. The slot stays taken, and a second call returns -1.
int Audio_DestroyStream(int id)
{
    if (id < AUDIO_STREAM_BASE || id >= AUDIO_VOICE_BASE)
    {
        DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    CAudioSound** slot = SlotOf(Audio_State().streams, id, AUDIO_STREAM_BASE);
    if (slot == nullptr || *slot == nullptr || (*slot)->m_destroyed) return -1;
    for (CAudioVoice* v : Audio_State().voices)
        if (v->m_soundId == id && v->m_active) Audio_StopVoice(v, true);
    (*slot)->m_destroyed = true;
    return 1;
}
