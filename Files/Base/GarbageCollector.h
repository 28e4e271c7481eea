#pragma once

#include <cstdint>

struct RValue;
struct SGCGeneration;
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
// array value (arrays nested in arrays included), each with everything it reaches.
void GC_MarkValue(const RValue* value, uint32_t* bitmap, int capacity);

// Marks only the object an object or accessor value holds (its stamp and bit, nothing it reaches); an array value
// marks so each object among its elements (nested arrays included).
void GC_MarkValueShallow(const RValue* value, uint32_t* bitmap, int capacity);
// Marks only the object itself: its stamp and its bit.
void GC_MarkRoot(TKObjectBase* object, uint32_t* bitmap, int capacity);
// Appends the object an object or accessor value holds to the generation's root list; an array value appends each
// object among its elements (nested arrays included).
void GC_CollectValueObject(const RValue* value, SGCGeneration* generation);

// The three walks the ds containers give the collector over every value they hold (under their own lock): the deep
// mark (GC_MarkValue), the shallow mark (GC_MarkValueShallow) and the collection of the objects into a generation's
// root list (GC_CollectValueObject). Their module installs them at its start; a null pointer removes them.
struct SGCContainerWalks
{
    void (*mark)(uint32_t* bitmap, int capacity);
    void (*markShallow)(uint32_t* bitmap, int capacity);
    void (*collect)(SGCGeneration* generation);
};
void GCRoots_SetDsContainerWalks(const SGCContainerWalks* walks);
// The containers' part of the roots for the shallow marking and for a generation's root list.
void GC_MarkContainersShallow(uint32_t* bitmap, int capacity);
void GC_CollectContainerObjects(SGCGeneration* generation);

// Shutdown: frees every registered object without calling "dispose" methods.
void GC_FreeAll();
