/*
 * Computes CRC-32 values one byte at a time from a 256-entry table. The table is built at the
 * first hash or check and then kept. The update functions carry on from the crc passed in, so data
 * hashed in pieces gives the same value as in one call.
 */
#include "Files/Support/Crc32.h"

namespace
{

uint32_t g_CRC32Table[256];
bool g_CRC32TableBuilt = false;

uint32_t CRC32_Entry(uint32_t n)
{
    // One round per bit of the byte: 128 is shifted down to 1 in seven rounds, and the eighth
    // turns it into 0xEDB88320.
    for (int round = 0; round < 8; ++round)
        n = (n & 1) ? (n >> 1) ^ 0xEDB88320u : n >> 1;
    return n;
}

void CRC32_EnsureTable()
{
    if (!g_CRC32TableBuilt) CRC32_BuildTable();
}

} // namespace

void CRC32_BuildTable()
{
    for (uint32_t n = 0; n < 256; ++n)
        g_CRC32Table[n] = CRC32_Entry(n);
    g_CRC32TableBuilt = true;
}

uint32_t CRC32_UpdateBuffer(const void* bytes, int32_t n, uint32_t crc)
{
    CRC32_EnsureTable();
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < n; ++i)
        crc = (crc >> 8) ^ g_CRC32Table[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t CRC32_Buffer(const void* bytes, int32_t n)
{
    return CRC32_UpdateBuffer(bytes, n, 0xFFFFFFFFu);
}

uint32_t CRC32_UpdateString(const char* text, uint32_t crc)
{
    CRC32_EnsureTable();
    // Null leaves the crc unchanged, just as an empty string does.
    if (text == nullptr) return crc;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p)
        crc = (crc >> 8) ^ g_CRC32Table[(crc ^ *p) & 0xFF];
    return crc;
}

uint32_t CRC32_String(const char* text)
{
    return CRC32_UpdateString(text, 0xFFFFFFFFu);
}

bool CRC32_CheckTable()
{
    CRC32_EnsureTable();
    for (uint32_t n = 0; n < 256; ++n)
    {
        if (g_CRC32Table[n] != CRC32_Entry(n)) return false;
    }
    return true;
}
