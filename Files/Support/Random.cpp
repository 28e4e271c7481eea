/*
 * Draws pseudo-random numbers from one shared state of sixteen words. Seeding rebuilds that state,
 * and Random_Real and Random_Int each consume one word from Random_Next, so the order of calls
 * decides what each caller gets.
 */
#include "Files/Support/Random.h"

namespace
{

// Fills the state from a linear congruential sequence started at the seed.
constexpr SRandomState Random_StateForSeed(int32_t seed)
{
    SRandomState s{};
    uint32_t w = static_cast<uint32_t>(seed) * 214013u + 2531011u;
    // The signed shift copies the top bit downwards before the mask; later words use an unsigned
    // shift and stay within 16 bits. Seed 0 gives 38, then 162.
    w = static_cast<uint32_t>(static_cast<int32_t>(w) >> 16) & 0x7FFFFFFFu;
    s.state[0] = w;
    for (int k = 1; k < 16; ++k)
    {
        w = (w * 214013u + 2531011u) >> 16;
        s.state[k] = w;
    }
    s.index = 0;
    s.seed = seed;
    s.legacy = 0;
    return s;
}

} // namespace

// A game that never seeds starts from the sequence of seed 0, so it gets the same numbers on every run.
constinit SRandomState g_Random = Random_StateForSeed(0);

int32_t Random_SetSeed(int32_t seed)
{
    // The rebuilt state has legacy at 0, so the chosen mask is carried across.
    int32_t legacy = g_Random.legacy;
    g_Random = Random_StateForSeed(seed);
    g_Random.legacy = legacy;
    return seed;
}

void Random_UseOldVersion(int32_t n)
{
    g_Random.legacy = n;
}

uint32_t Random_Next()
{
    uint32_t* state = g_Random.state;
    uint32_t i = g_Random.index;
    uint32_t a = state[i];
    uint32_t c = state[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = state[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    state[i] = a;
    uint32_t mask = g_Random.legacy ? 0xDA442D20u : 0xDA442D24u;
    uint32_t d = a ^ ((a << 5) & mask);
    // Steps back one word, wrapping from 0 to 15.
    i = (i + 15) & 15;
    a = state[i];
    state[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_Random.index = i;
    return state[i];
}

double Random_Real(double n)
{
    double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return n == 1.0 ? r : r * n;
}

int32_t Random_Int(int32_t n)
{
    // Drawn before the zero test, so a range of 0 still advances the sequence.
    uint32_t word = Random_Next();
    uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (range == 0) return 0;
    return static_cast<int32_t>(word % range);
}
