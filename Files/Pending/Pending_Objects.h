#pragma once

// Placeholder for object definitions until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();
// Position of the instance a view follows (an object index up to 99999, else an instance id) when it exists and is
// active; false while there are no instances.
bool Pending_Objects_FindFollowed(int target, float* x, float* y);
