#pragma once

// Stand-ins for the script-object model and the collector's owner stack until they are built. They do the least
// harmless thing: there is no owner, and the write barrier records nothing.

class TKObjectBase;

// The object into which values are being stored; null while the owner stack is empty.
TKObjectBase* VM_CurrentOwner();

// Called whenever an object reference is copied into a value.
void GC_WriteBarrier(TKObjectBase* owner, TKObjectBase* object);

// Placeholder for object definitions until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();
