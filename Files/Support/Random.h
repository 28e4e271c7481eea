#pragma once

#include <cstdint>

// The process-wide WELL512 generator behind every random draw of the game.
struct SRandomState
{
    uint32_t state[16];
    uint32_t index; // the current word, 0 to 15
    int32_t seed;   // the value last given to Random_SetSeed
    int32_t legacy; // non-zero selects the older tempering mask
};

extern SRandomState g_Random;

int32_t Random_SetSeed(int32_t seed);
void Random_UseOldVersion(int32_t n);
uint32_t Random_Next();
double Random_Real(double n);
int32_t Random_Int(int32_t n);
