// The seeded byte-substitution scramble that the data tool applies to stored script text: a permutation of the byte
// values derived from a 32-bit seed, and its inverse, which the runner uses to restore the bytes.
#pragma once

#include <cstdint>

class CStream;

// The seed under which script text is stored.
constexpr int32_t SCRAMBLE_SCRIPT_SEED = 0x2D4B5E19;

// Rebuilt by every scramble call.
extern uint8_t g_ScrambleForward[256];
extern uint8_t g_ScrambleInverse[256];

void Scramble_BuildTables(int32_t seed);
// Replaces count bytes from first (count below 1: up to the size) by their inverse-table values.
void Scramble_Decode(CStream* stream, int32_t seed, int64_t first, int64_t count);
// As Scramble_Decode, each byte b at index i becoming (inverse[b] - i) modulo 256.
void Scramble_DecodePositional(CStream* stream, int32_t seed, int64_t first, int64_t count);
