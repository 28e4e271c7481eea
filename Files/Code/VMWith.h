// With-blocks of compiled code: the iterator that visits every instance a target denotes with self set to it.
#pragma once

#include <cstdint>

class TKObjectBase;

struct SWithIterator
{
    TKObjectBase* savedSelf = nullptr;
    TKObjectBase* savedOther = nullptr;
    TKObjectBase** instances = nullptr; // null end marker first, then all collected but the last
    TKObjectBase** cursor = nullptr;
};

// Saves self and other, collects, points self at the first instance to visit and other at the saved self. Returns
// the count: 0 when none, -1 for noone (-4), global (-5) and local (-7).
int VM_WithBegin(SWithIterator* it, TKObjectBase** self, TKObjectBase** other, int target);
// Moves self to the next instance; false at the end.
bool VM_WithNext(SWithIterator* it, TKObjectBase** self);
// Frees the array and restores self and other.
void VM_WithEnd(SWithIterator* it, TKObjectBase** self, TKObjectBase** other);

// The interpreter's with-frame at at (VM_WITH_FRAME_BYTES on the stack): the self and other it saved, and the release
// of its visiting array when a level ends inside the block.
void VM_WithFrameEnd(uint8_t* at, TKObjectBase** self, TKObjectBase** other);
void VM_WithFrameRelease(uint8_t* at);
