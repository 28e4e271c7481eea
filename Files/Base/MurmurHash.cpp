/*
 * Hashes a run of bytes to 32 bits by mixing in whole 4-byte blocks, then the one to three bytes
 * left over, then the length, and finally stirring the result.
 */
#include "Files/Base/MurmurHash.h"

#include <cstring>

namespace
{
inline uint32_t Rotl32(uint32_t x, int r)
{
    // r must lie between 1 and 31, since a shift by 32 is undefined.
    return (x << r) | (x >> (32 - r));
}

inline uint32_t FinalMix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}
} // namespace

uint32_t MurmurHash3_x86_32(const void* key, int len, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const int blockCount = len / 4;
    const uint32_t c1 = 0xcc9e2d51u;
    const uint32_t c2 = 0x1b873593u;
    uint32_t h1 = seed;

    for (int i = 0; i < blockCount; i++)
    {
        // Blocks are read as little-endian words; memcpy keeps unaligned keys safe.
        uint32_t k1;
        memcpy(&k1, data + i * 4, 4);
        k1 *= c1;
        k1 = Rotl32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = Rotl32(h1, 13);
        h1 = h1 * 5 + 0xe6546b64u;
    }

    const uint8_t* tail = data + blockCount * 4;
    uint32_t k1 = 0;
    // A length of 7 gives one block and three tail bytes, so it enters at case 3 and falls through
    // to gather them all before the mix in case 1.
    switch (len & 3)
    {
        case 3:
            k1 ^= static_cast<uint32_t>(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k1 ^= static_cast<uint32_t>(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k1 ^= tail[0];
            k1 *= c1;
            k1 = Rotl32(k1, 15);
            k1 *= c2;
            h1 ^= k1;
            break;
        default:
            break;
    }

    // Zero bytes at the end of the tail leave k1 unchanged; the length keeps such keys apart, such
    // as one byte and the same byte followed by a zero.
    h1 ^= static_cast<uint32_t>(len);
    return FinalMix(h1);
}
