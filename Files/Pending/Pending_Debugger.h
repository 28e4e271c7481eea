#pragma once
// Placeholder for the debugger link until it is built: the debug file image is not sent anywhere.
#include <cstdint>

void Debug_SetDebugFile(const uint8_t* image, uint32_t size);
