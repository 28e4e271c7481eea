#pragma once
// Placeholder for the memory manager's allocation labels until it is built: labels are not recorded.
void Pending_MemorySetLabel(const char* label);
