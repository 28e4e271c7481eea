#pragma once

#include <cstdint>

// MurmurHash3, x86 32-bit variant.
uint32_t MurmurHash3_x86_32(const void* key, int len, uint32_t seed);
