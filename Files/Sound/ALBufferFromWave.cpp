/*
 * Turns PCM samples held in memory into OpenAL buffers. The wave reader walks the RIFF chunks,
 * takes the sample layout from "fmt " and passes the first "data" chunk to the PCM function, so
 * the format has to come before the data. Failures give buffer id 0.
 */
#include "Files/Sound/ALBufferFromWave.h"

#include "Files/Sound/VUZoviVA/AL.h"

#include <cstring>

namespace
{
ALenum PCMFormat(int32_t channels, int32_t bits)
{
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return 0;
}

uint32_t ReadU32(const uint8_t* p)
{
    // Builds the value byte by byte in RIFF's little-endian order, so neither the host's byte
    // order nor alignment matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
} // namespace

uint32_t CreateALBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, float frequency)
{
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, PCMFormat(channels, bits), data, size, static_cast<ALsizei>(frequency));
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

uint32_t CreateALBufferFromWave(const void* image, int32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(image);
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return 0;
    bool haveFormat = false;
    int32_t channels = 0, bits = 0;
    uint32_t rate = 0;
    int64_t at = 12;
    while (at + 8 <= size)
    {
        const uint8_t* id = bytes + at;
        const uint32_t chunkSize = ReadU32(bytes + at + 4);
        const uint8_t* data = bytes + at + 8;
        // The sum is made in 64 bits: a chunk size near the 32-bit limit cannot wrap round and
        // pass this test.
        if (at + 8 + int64_t(chunkSize) > size) return 0;
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            // Format tag 1 is plain PCM. The last field read ends at byte 16, hence the smallest
            // size accepted.
            if (chunkSize < 16 || ReadU16(data) != 1) return 0;
            channels = ReadU16(data + 2);
            rate = ReadU32(data + 4);
            bits = ReadU16(data + 14);
            haveFormat = true;
        }
        else if (std::memcmp(id, "data", 4) == 0)
        {
            if (!haveFormat || PCMFormat(channels, bits) == 0) return 0;
            return CreateALBufferFromPCM(data, static_cast<int32_t>(chunkSize), channels, bits, float(rate));
        }
        at += 8 + int64_t(chunkSize) + (chunkSize & 1); // chunks are padded to an even length
    }
    return 0;
}
