#pragma once
// The buffer table: script buffer ids are slot indices of one table that owns its buffers. The lowest free slot is
// handed out first, so a deleted buffer's id is reused by the next creation.
#include "Files/Base/RValue.h"

class IBuffer;

// The buffer of an id, or null when the id is out of range or its slot holds no buffer.
IBuffer* Buffer_Get(int id);
// The lowest free slot, marked taken; the table grows (32 slots, then doubling) when every slot is taken.
int Buffer_AllocSlot();
// Stores a buffer made by the caller into a slot taken with Buffer_AllocSlot; the table owns it from then on.
void Buffer_StoreInSlot(int id, IBuffer* buffer);
// A new buffer of the kind (fixed, grow, wrap, vbuffer: standard; fast) and its id. Another kind raises the unknown
// type error and gives -1.
int Buffer_Create(int size, int kind, int alignment);
// A new fixed buffer with alignment 1 over the caller's memory, which it frees with itself when owns is set.
int Buffer_CreateFromMemory(void* memory, int size, bool owns);
// Deletes the buffer of a valid id and frees its slot.
void Buffer_Free(int id);
// Deletes every buffer of the table (shutdown).
void Buffer_FreeAll();
// Write on the buffer of an id and its status; an id that names no buffer raises "Illegal Buffer Index %d" and gives
// -1.
int32_t Buffer_Write(int id, int type, RValue* value);
// The first buffer whose data starts at the address, or null.
IBuffer* Buffer_FindByData(const void* address);

// Creates the "Buffer_Alloc" lock, then registers the buffer built-ins.
void Buffer_InitBuiltins();
