#pragma once

#include <cstdint>

// MD5 message digest (RFC 1321).
struct SMD5Context
{
    uint32_t count[2]; // number of bits, low word first
    uint32_t state[4];
    uint8_t buffer[64];
    uint8_t digest[16]; // filled by MD5Context_Final
};

void MD5Context_Init(SMD5Context* ctx);
void MD5Context_Update(SMD5Context* ctx, const void* bytes, uint32_t n);
void MD5Context_Final(SMD5Context* ctx);
