#pragma once
// The buffer table: script buffer ids are slot indices of one table that owns its buffers. The lowest free slot is
// handed out first, so a deleted buffer's id is reused by the next creation.
class IBuffer;

// The buffer of an id, or null when the id is out of range or its slot holds no buffer.
IBuffer* Buffer_Get(int id);
// The lowest free slot, marked taken; the table grows (32 slots, then doubling) when every slot is taken.
int Buffer_AllocSlot();
// A new buffer of the kind (fixed, grow, wrap, vbuffer: standard; fast) and its id. Another kind raises the unknown
// type error and gives -1.
int Buffer_Create(int size, int kind, int alignment);
// Deletes the buffer of a valid id and frees its slot.
void Buffer_Free(int id);
// Deletes every buffer of the table (shutdown).
void Buffer_FreeAll();
