#pragma once
// Placeholder for script objects until they are built: the global instance is only counted by its slots.
bool Pending_GlobalInstanceExists();
void Pending_CreateGlobalInstance(int slotCount);
int Pending_GlobalInstanceSlots();
