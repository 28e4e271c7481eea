/*
 * Undoes byte scrambling in streams. A seed is turned into a permutation of the 256 byte values
 * and its inverse, and the decoders map a range of a stream through the inverse in place. The two
 * tables are global and rebuilt by each decode call, so they hold the latest seed's permutation.
 * ReadScrambledBlock uses neither: its block carries its own table.
 */
#include "Files/Base/Scramble.h"

#include "Files/Base/Stream.h"

#include <algorithm>
#include <cstring>

uint8_t g_ScrambleForward[256];
uint8_t g_ScrambleInverse[256];

namespace
{
// Derivation constants; the data tool uses the same ones.
constexpr int32_t kSeedModulus = 250;
constexpr int32_t kStepAddend = 6;
constexpr int32_t kNegativeStepAddend = 256;
constexpr int32_t kSwapSteps = 10000;
constexpr int32_t kPositionModulus = 254;
constexpr int32_t kBasePosition = 1;

void BuildInverse(const uint8_t* forward, uint8_t* inverse)
{
    for (int i = 0; i < 256; ++i)
        inverse[forward[i]] = static_cast<uint8_t>(i);
}

// The range [first, first + count) clipped to the stream; false when it is empty.
bool Range(const CStream* stream, int64_t first, int64_t count, int64_t* end)
{
    // A count below 1 means up to the end of the stream. With size 100, first 90 and count 20, the
    // end is 100.
    if (first < 0 || first >= stream->m_size || stream->m_pData == nullptr) return false;
    *end = count < 1 ? stream->m_size : std::min(stream->m_size, first + count);
    return true;
}
} // namespace

void Scramble_BuildTables(int32_t seed)
{
    for (int i = 0; i < 256; ++i)
        g_ScrambleForward[i] = static_cast<uint8_t>(i);
    int64_t quotient = seed / kSeedModulus;
    const int64_t remainder = seed % kSeedModulus;
    if (seed < -kSeedModulus) quotient -= 1;
    const int64_t step = remainder + (remainder < -kStepAddend ? kNegativeStepAddend : kStepAddend);
    int64_t running = quotient + step;
    for (int i = 0; i < kSwapSteps; ++i)
    {
        // The double modulo keeps a negative running value in range, so k is 1 to 254 and k + 1
        // fits the table; entry 0 never moves. Seed 1000 gives quotient 4 and step 6, so the first
        // swap is of entries 11 and 12.
        const int64_t k = ((running % kPositionModulus) + kPositionModulus) % kPositionModulus + kBasePosition;
        std::swap(g_ScrambleForward[k], g_ScrambleForward[k + 1]);
        running += step;
    }
    BuildInverse(g_ScrambleForward, g_ScrambleInverse);
}

void Scramble_Decode(CStream* stream, int32_t seed, int64_t first, int64_t count)
{
    Scramble_BuildTables(seed);
    int64_t end = 0;
    if (!Range(stream, first, count, &end)) return;
    for (int64_t i = first; i < end; ++i)
        stream->m_pData[i] = g_ScrambleInverse[stream->m_pData[i]];
}

void Scramble_DecodePositional(CStream* stream, int32_t seed, int64_t first, int64_t count)
{
    Scramble_BuildTables(seed);
    int64_t end = 0;
    if (!Range(stream, first, count, &end)) return;
    // The offset taken off is counted from the start of the stream, not from first, and wraps at
    // 256: at offset 300 a looked-up 10 becomes 222.
    for (int64_t i = first; i < end; ++i)
        stream->m_pData[i] = static_cast<uint8_t>(g_ScrambleInverse[stream->m_pData[i]] - i);
}

CStream* CStream::ReadScrambledBlock()
{
    const uint32_t a = static_cast<uint32_t>(ReadInteger());
    const uint32_t b = static_cast<uint32_t>(ReadInteger());
    for (uint32_t i = 0; i < a && m_position < m_size; ++i)
        ReadInteger();
    uint8_t table[256] = {};
    Read(table, 256);
    for (uint32_t i = 0; i < b && m_position < m_size; ++i)
        ReadInteger();
    uint8_t inverse[256];
    BuildInverse(table, inverse);
    const uint32_t n = static_cast<uint32_t>(ReadInteger());
    // The caller owns the returned stream.
    auto* result = new CStream(0);
    // CopyFrom takes a length of 0 for the whole stream; an empty block holds no bytes.
    if (n > 0) result->CopyFrom(this, n, false);
    const int64_t size = std::min<int64_t>(n, result->m_position);
    uint8_t* bytes = result->m_pData;
    // Runs downward because each byte needs its predecessor still undecoded; byte 0 is left for
    // the swaps alone.
    for (int64_t k = size - 1; k >= 1; --k)
        bytes[k] = static_cast<uint8_t>(inverse[bytes[k]] - k - bytes[k - 1]);
    // The table itself gives the swap distance, held at the start: at k = 5 an entry of 3 swaps
    // with byte 2, an entry of 9 with byte 0.
    for (int64_t k = size - 1; k >= 0; --k)
        std::swap(bytes[k], bytes[std::max<int64_t>(0, k - table[k % 256])]);
    result->m_position = 0;
    return result;
}
