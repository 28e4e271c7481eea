/*
 * Computes a SHA-1 digest one input byte at a time. After SHA1Context_Reset, SHA1Context_Input
 * fills a 64-byte block and mixes it into the digest words whenever it is full; SHA1Context_Result
 * pads the rest once and leaves the digest in the context as five words. Once the context is
 * corrupted, Result returns false until the next Reset.
 */
#include "Files/Support/Sha1.h"

namespace
{

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit word.
uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

void SHA1_ProcessBlock(SSHA1Context* ctx)
{
    static const uint32_t k[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(ctx->block[t * 4]) << 24 | uint32_t(ctx->block[t * 4 + 1]) << 16 |
               uint32_t(ctx->block[t * 4 + 2]) << 8 | uint32_t(ctx->block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = ctx->digest[0], b = ctx->digest[1], c = ctx->digest[2], d = ctx->digest[3], e = ctx->digest[4];
    for (int t = 0; t < 80; ++t)
    {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + k[t / 20];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    ctx->digest[0] += a;
    ctx->digest[1] += b;
    ctx->digest[2] += c;
    ctx->digest[3] += d;
    ctx->digest[4] += e;
    // Input and padding both rely on this to start filling the next block at byte 0.
    ctx->blockIndex = 0;
}

void SHA1_PadMessage(SSHA1Context* ctx)
{
    // There is room for this byte because Input processes a block as soon as it is full. With 55
    // bytes waiting the index becomes 56 and the length still fits; with 56 it becomes 57 and a
    // second block is needed.
    ctx->block[ctx->blockIndex++] = 0x80;
    if (ctx->blockIndex > 56)
    {
        while (ctx->blockIndex < 64)
            ctx->block[ctx->blockIndex++] = 0;
        SHA1_ProcessBlock(ctx);
    }
    while (ctx->blockIndex < 56)
        ctx->block[ctx->blockIndex++] = 0;
    for (int i = 0; i < 4; ++i)
    {
        ctx->block[56 + i] = uint8_t(ctx->lengthHigh >> (24 - 8 * i));
        ctx->block[60 + i] = uint8_t(ctx->lengthLow >> (24 - 8 * i));
    }
    SHA1_ProcessBlock(ctx);
}

} // namespace

void SHA1Context_Reset(SSHA1Context* ctx)
{
    ctx->lengthLow = 0;
    ctx->lengthHigh = 0;
    ctx->blockIndex = 0;
    ctx->digest[0] = 0x67452301;
    ctx->digest[1] = 0xEFCDAB89;
    ctx->digest[2] = 0x98BADCFE;
    ctx->digest[3] = 0x10325476;
    ctx->digest[4] = 0xC3D2E1F0;
    ctx->computed = 0;
    ctx->corrupted = 0;
}

void SHA1Context_Input(SSHA1Context* ctx, const void* bytes, int32_t n)
{
    // Empty input returns before the state check, so it does not corrupt a finished context.
    if (n <= 0) return;
    if (ctx->computed || ctx->corrupted)
    {
        ctx->corrupted = 1;
        return;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < n && !ctx->corrupted; ++i)
    {
        ctx->block[ctx->blockIndex++] = p[i];
        ctx->lengthLow += 8;
        // The length grows in steps of 8, so a wrap lands exactly on 0 and carries into the high
        // word.
        if (ctx->lengthLow == 0)
        {
            ctx->lengthHigh++;
            if (ctx->lengthHigh == 0) ctx->corrupted = 1;
        }
        if (ctx->blockIndex == 64) SHA1_ProcessBlock(ctx);
    }
}

bool SHA1Context_Result(SSHA1Context* ctx)
{
    if (ctx->corrupted) return false;
    // Padding runs only once, so repeated calls leave the digest unchanged.
    if (!ctx->computed)
    {
        SHA1_PadMessage(ctx);
        ctx->computed = 1;
    }
    return true;
}
