#pragma once

#include <cstdint>

struct RValue;
class TKObjectBase;

// The object model switch: the ECMAScript-mode bit 0x8000 of the game header's flags word. While it is off the
// collector and the owner stack do nothing.
bool GC_IsObjectModelOn();

// Stamp of the current (or last) marking; objects marked in it carry the same stamp.
extern uint32_t g_GCMarkStamp;
// Objects marked since the count was last reset.
extern int g_GCMarkedCount;

// With a null query: one full mark-and-sweep collection; returns false. With a query object: marks only and returns
// true when the marking did not reach the object (it would be freed); nothing is freed. Returns false at once while
// the object model is off. Called once per frame by the frame loop and at the end of a game.
bool GC_Collect(TKObjectBase* query);

// Marks an object and everything it reaches, setting its bit in the bitmap (capacity = the object table's capacity
// when the bitmap was made).
void GC_MarkObject(TKObjectBase* object, uint32_t* bitmap, int capacity);
// Marks what a value holds: the object of an object or accessor value, and the objects held by the elements of an
// array value (arrays nested in arrays included). The ds containers call it for every value they hold.
void GC_MarkValue(const RValue* value, uint32_t* bitmap, int capacity);

// The ds containers mark the objects their values hold (GC_MarkValue for each value, under their own lock); their
// module installs the marker at its start, and a collection calls it after the other roots.
using GCDsContainerMarker = void (*)(uint32_t* bitmap, int capacity);
void GCRoots_SetDsContainerMarker(GCDsContainerMarker marker);

// Shutdown: frees every registered object without calling "dispose" methods.
void GC_FreeAll();
