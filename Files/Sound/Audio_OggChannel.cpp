/*
 * Turns compressed Ogg data, read from a file or from a sound's bytes in memory, into 16 KB blocks
 * of 16-bit samples. A channel is initialised once, then opened for each sound, and successive
 * fills alternate between its two halves. A block is loaded into an OpenAL buffer when one is
 * given, else it stays in its half for a sync group to mix. The lock is taken here only around the
 * log text and the quit flag, not during decoding.
 */
#include "Files/Sound/Audio_Ogg.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
size_t OggMem_Read(void* out, size_t size, size_t count, void* source)
{
    SOggMemSource* m = static_cast<SOggMemSource*>(source);
    // The seek below keeps position at or under length, so this subtraction cannot wrap; at the
    // end it gives 0, which the decoder takes as end of file.
    const size_t n = std::min<size_t>(size * count, m->length - m->position);
    std::memcpy(out, m->data + m->position, n);
    m->position += static_cast<uint32_t>(n);
    // This is a count of bytes, which equals the count of items as long as the decoder reads with
    // an item size of 1.
    return n;
}

int OggMem_Seek(void* source, ogg_int64_t offset, int whence)
{
    SOggMemSource* m = static_cast<SOggMemSource*>(source);
    int64_t to;
    switch (whence)
    {
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = int64_t(m->position) + offset;
            break;
        case SEEK_END:
            to = int64_t(m->length) + offset;
            break;
        default:
            return -1;
    }
    if (to < 0) return -1;
    // Landing exactly on the length is allowed, because the decoder seeks to the end to learn the
    // stream's size. Going further parks the position at the end and fails.
    if (to > m->length)
    {
        m->position = m->length;
        return -1;
    }
    m->position = static_cast<uint32_t>(to);
    return 0;
}

// The bytes belong to the sound, so closing the decoder releases nothing.
int OggMem_Close(void*)
{
    return 0;
}

long OggMem_Tell(void* source)
{
    return static_cast<long>(static_cast<SOggMemSource*>(source)->position);
}

const ov_callbacks kMemoryCallbacks = {OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};
} // namespace

ALint Ogg_SourceInt(ALuint source, ALenum param)
{
    ALint v = 0;
    alGetSourcei(source, param, &v);
    return v;
}

void Ogg_StopAndUnqueue(ALuint source)
{
    // Stopping marks every queued buffer as processed, and OpenAL lets only processed buffers be
    // unqueued. The buffers themselves are not deleted.
    alSourceStop(source);
    ALuint ids[8];
    for (ALint left = Ogg_SourceInt(source, AL_BUFFERS_QUEUED); left > 0;)
    {
        const ALint n = std::min<ALint>(left, 8);
        alSourceUnqueueBuffers(source, n, ids);
        left -= n;
    }
}

void Ogg_QuitThread(CThread*& thread, Mutex* lock, bool* quit)
{
    if (thread == nullptr) return;
    {
        CMutexHold hold(lock);
        *quit = true;
    }
    // The hold above has ended by now: the thread needs the same lock to see the flag, so joining
    // while holding it would never return.
    Thread_Join(thread);
    delete thread;
    thread = nullptr;
}

void SOggLog::Append(Mutex* lock, const char* format, ...)
{
    // The line is formatted before the lock is taken and cut at 254 characters; the append below
    // is cut again where the log is full.
    char line[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    CMutexHold hold(lock);
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof(text) - used, "%s", line);
    has = true;
}

int Ogg_OpenDecoder(OggVorbis_File* decoder, CAudioSound* sound, SOggMemSource* memory, SOggLog* log, Mutex* lock)
{
    if (sound == nullptr) return OV_EFAULT;
    if (!sound->m_streamed)
    {
        *memory = {sound->m_pCompressedData, sound->m_compressedLength, 0};
        // The decoder keeps the pointer to the memory source, so that record must stay in place
        // until the decoder is cleared. This is why a channel holds it as a member.
        const int error =
            memory->data != nullptr ? ov_open_callbacks(memory, decoder, nullptr, 0, kMemoryCallbacks) : OV_EREAD;
        if (error != 0 && log != nullptr) log->Append(lock, "ov_open_callbacks error %d\n", error);
        return error;
    }
    FILE* file = sound->m_pResolvedPath != nullptr ? std::fopen(sound->m_pResolvedPath, "rb") : nullptr;
    if (file == nullptr)
    {
        if (log != nullptr)
            log->Append(lock, "Could not open Ogg file %s\n",
                        sound->m_pResolvedPath != nullptr ? sound->m_pResolvedPath : "");
        return OV_EREAD;
    }
    const int error = ov_open(file, decoder, nullptr, 0);
    if (error != 0)
    {
        // A successful ov_open takes over the file and ov_clear closes it later; after a failure
        // the file is still ours to close.
        std::fclose(file);
        if (log != nullptr) log->Append(lock, "ov_open error %d\n", error);
    }
    return error;
}

bool SOggChannel::Init(ALuint source, int channelIndex)
{
    m_source = source;
    m_channelIndex = channelIndex;
    Audio_CheckError("SOggChannel before alGenBuffers");
    alGenBuffers(2, m_buffers);
    Audio_CheckError("SOggChannel alGenBuffers");
    m_hasBuffers = true;
    m_pSamples = static_cast<uint8_t*>(TK_ALLOC_CLEAR(2 * OGG_HALF_BYTES));
    return m_pSamples != nullptr;
}

// The buffers must be off their source before this runs, since OpenAL refuses to delete a queued
// buffer.
void SOggChannel::Free()
{
    CloseDecoder();
    if (m_hasBuffers) alDeleteBuffers(2, m_buffers);
    m_hasBuffers = false;
    MemoryManager::Free(m_pSamples);
    m_pSamples = nullptr;
}

bool SOggChannel::OpenDecoder(SOggLog* log, Mutex* lock)
{
    CloseDecoder();
    m_decoderOpen = Ogg_OpenDecoder(&m_decoder, m_pSound, &m_memory, log, lock) == 0;
    // After a failure the channel count and rate keep the values of the previous stream.
    if (!m_decoderOpen) return false;
    vorbis_info* info = ov_info(&m_decoder, -1);
    m_streamChannels = info != nullptr ? info->channels : 0;
    m_streamRate = info != nullptr ? static_cast<int>(info->rate) : 0;
    return true;
}

void SOggChannel::CloseDecoder()
{
    if (m_decoderOpen) ov_clear(&m_decoder);
    m_decoderOpen = false;
}

int SOggChannel::FillBuffer(ALuint buffer, bool loop, SOggLog* log, Mutex* lock)
{
    uint8_t* half = CurrentHalf();
    int got = 0;
    bool rewound = false;
    // One ov_read gives only a small part of what is asked for, so the loop goes on until the half
    // is full or the stream ends. A full half of stereo is 16384 / 4 = 4096 frames.
    while (m_decoderOpen && got < OGG_HALF_BYTES)
    {
        int bitstream = 0;
        const long r = ov_read(&m_decoder, reinterpret_cast<char*>(half + got), OGG_HALF_BYTES - got, &bitstream);
        // An error drops whatever this call had already decoded, but the half is still switched as
        // on success.
        if (r < 0)
        {
            log->Append(lock, "ov_read error: %ld\n", r);
            m_currentHalf ^= 1;
            return 0;
        }
        if (r == 0)
        {
            // A stream that gives nothing right after a rewind would loop for ever.
            if (!loop || rewound) break;
            const int error = ov_raw_seek(&m_decoder, 0);
            if (error != 0)
            {
                log->Append(lock, "ov_raw_seek error %d\n", error);
                break;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        got += static_cast<int>(r);
    }
    // Only the bytes read are loaded, so the last block of a stream may be short. Sync groups pass
    // buffer 0 and read the samples from the half.
    if (got > 0 && buffer != 0)
        alBufferData(buffer, m_streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, half, got, m_streamRate);
    // From here CurrentHalf() names the other half, so a caller that wants these samples must
    // fetch the pointer before the call.
    m_currentHalf ^= 1;
    return got;
}
