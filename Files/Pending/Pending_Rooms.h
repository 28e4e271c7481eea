#pragma once
// Placeholder for the room table until it is built: the chunk is consumed; the room order and game speed handed
// over by the header are kept so that they can be inspected.
#include <cstdint>
#include <vector>

bool Room_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Room_ResetTable();
// The room order: a 32-bit count followed by that many room indices (already checked against the image).
void Room_SetOrderFromHeader(const uint8_t* order);
void Room_CreateDefaultCamera();
void Room_SetGameSpeed(double speed);
const std::vector<int32_t>& Pending_RoomOrder();
double Pending_RoomGameSpeed();
// Index of the room of that name; -1 until the room table exists.
int Room_Find(const char* name);
