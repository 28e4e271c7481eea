#pragma once
// Placeholder for extension packages until they are built: the chunk is consumed, no extension is known.
#include <cstdint>

bool Extension_Load(uint8_t* data, uint32_t size, uint8_t* base);
