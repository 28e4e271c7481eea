// Slot arrays of the ds containers: tracked blocks of RValue cells. Slots never used are zero bytes (the real 0).
#pragma once

#include "Files/Base/RValue.h"

// Grows the array from capacity to newCapacity slots, keeping the bytes of the old slots and zeroing the new ones.
void DSSlots_Grow(RValue** slots, int capacity, int newCapacity);
// Releases the first n slots (making them undefined).
void DSSlots_Release(RValue* slots, int n);
// Releases the first n slots and frees the array.
void DSSlots_Free(RValue** slots, int n);
// A new array of n zeroed slots (null for n <= 0).
RValue* DSSlots_New(int n);
// Makes dst a copy of the first n slots of src: dst (of dstCapacity slots) is resized to n slots; each slot is
// overwritten with a counted copy, releasing what it held.
void DSSlots_CopyInto(RValue** dst, int dstCapacity, const RValue* src, int n);
