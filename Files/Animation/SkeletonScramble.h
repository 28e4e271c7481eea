// The scramble of the skeleton texts (JSON and atlas) inside sprite entries of the game data: every byte is offset by
// a key byte that starts at a fixed seed for each text and steps through all 256 values (k := 5k + 59 mod 256).
// The data tool adds the key; the runner subtracts it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t SKELETON_SCRAMBLE_SEED = 0xA7;

inline uint8_t Skeleton_NextScrambleKey(uint8_t key)
{
    return static_cast<uint8_t>(key * 5u + 59u);
}

inline void Skeleton_Scramble(uint8_t* bytes, size_t count)
{
    uint8_t key = SKELETON_SCRAMBLE_SEED;
    for (size_t i = 0; i < count; ++i, key = Skeleton_NextScrambleKey(key))
        bytes[i] = static_cast<uint8_t>(bytes[i] + key);
}

inline void Skeleton_Unscramble(uint8_t* bytes, size_t count)
{
    uint8_t key = SKELETON_SCRAMBLE_SEED;
    for (size_t i = 0; i < count; ++i, key = Skeleton_NextScrambleKey(key))
        bytes[i] = static_cast<uint8_t>(bytes[i] - key);
}
