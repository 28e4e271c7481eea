#pragma once

#include <cstdint>

// Table-driven CRC-32 (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF) without the final inversion:
// the value is the complement of the common CRC-32 of the same bytes. Used as the runner's fast hash of names and keys.
void CRC32_BuildTable();
uint32_t CRC32_String(const char* text);
uint32_t CRC32_Buffer(const void* bytes, int32_t n);
uint32_t CRC32_UpdateBuffer(const void* bytes, int32_t n, uint32_t crc);
uint32_t CRC32_UpdateString(const char* text, uint32_t crc);
bool CRC32_CheckTable();
