/*
 * Converts bytes to base64 text and back. Both directions work on 24-bit groups, three bytes
 * against four characters, with the first byte in the top bits; kAlphabet turns six bits into a
 * character and Base64_Value does the reverse. The caller supplies every buffer, and nothing is
 * kept between calls.
 */
#include "Files/Support/Base64.h"

namespace
{

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64_Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

void Base64Encode(const void* bytes, int32_t length, char* out)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    int32_t i = 0;
    for (; i + 2 < length; i += 3)
    {
        uint32_t group = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = kAlphabet[(group >> 6) & 63];
        *out++ = kAlphabet[group & 63];
    }
    int32_t rest = length - i;
    if (rest > 0)
    {
        // With one byte left, p[i + 1] lies past the input, so it is not read and its bits stay
        // zero.
        uint32_t group = uint32_t(p[i]) << 16 | (rest == 2 ? uint32_t(p[i + 1]) << 8 : 0);
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = 0;
}

void Base64Decode(const char* text, int32_t capacity, void* out, bool terminate)
{
    if (capacity <= 0) return;
    auto* dest = static_cast<uint8_t*>(out);
    // One byte is held back so that dest[written] below is in bounds even when the output is full.
    int32_t limit = capacity - 1;
    int32_t written = 0;
    uint32_t group = 0;
    int count = 0; // characters in the current group
    for (const char* c = text; c != nullptr && *c != 0 && written < limit; ++c)
    {
        int value = Base64_Value(*c);
        if (value < 0) break;
        group = group << 6 | uint32_t(value);
        if (++count == 4)
        {
            for (int shift = 16; shift >= 0 && written < limit; shift -= 8)
                dest[written++] = uint8_t(group >> shift);
            group = 0;
            count = 0;
        }
    }
    // A partial group of two or three characters still holds one or two whole bytes.
    if (count >= 2)
    {
        // Zero bits fill the missing characters, so the bytes sit where a full group has them:
        // "TQ" gives 19 << 6 | 16 = 1232, shifted by 12 that is 0x4D0000, and the one byte written
        // is 0x4D, 'M'.
        group <<= 6 * (4 - count);
        for (int k = 0, shift = 16; k < count - 1 && written < limit; ++k, shift -= 8)
            dest[written++] = uint8_t(group >> shift);
    }
    if (terminate) dest[written] = 0;
}
