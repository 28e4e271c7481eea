#pragma once

#include <cstdint>

// SHA-1 message digest with the RFC 3174 context: input after the result, or a message longer than the 64-bit bit
// count can hold, marks the context corrupted.
struct SSHA1Context
{
    uint32_t digest[5];
    uint32_t lengthLow; // message length in bits
    uint32_t lengthHigh;
    uint8_t block[64];
    int32_t blockIndex;
    int32_t computed; // the final block has been added
    int32_t corrupted;
};

void SHA1Context_Reset(SSHA1Context* ctx);
void SHA1Context_Input(SSHA1Context* ctx, const void* bytes, int32_t n);
bool SHA1Context_Result(SSHA1Context* ctx);
