#pragma once
// Placeholder for scripts until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Script_Load(uint8_t* data, uint32_t size, uint8_t* base);
void Script_Clear();
// Runs a camera's begin, end or update script with no arguments; there are no scripts yet, so nothing runs.
void Pending_Scripts_RunCameraScript(int script);
