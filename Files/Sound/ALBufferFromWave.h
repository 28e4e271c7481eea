// OpenAL buffers made from sample data held in memory. The bytes are not copied: they must outlive the buffer.
#pragma once

#include <cstdint>

// Raw PCM of 1 or 2 channels of 8 or 16 bits; the buffer id, or 0.
uint32_t CreateALBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, float frequency);
// A RIFF WAVE image with PCM samples (8 or 16-bit, 1 or 2 channels); the buffer id, or 0.
uint32_t CreateALBufferFromWave(const void* image, int32_t size);
