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
// The generation limit of a marking and its one-shot full flag: an object of a generation above the limit is not
// marked unless the flag is set, and the first object marked clears the flag. Every root mark (GC_MarkObject,
// GC_MarkValue) sets it for its root. Only the generational step lowers the limit, for the time of its marking.
constexpr int GC_NO_GENERATION_LIMIT = 4;
extern int g_GCGenerationLimit;
extern bool g_GCFullFlag;

// With a null query: one full mark-and-sweep collection; returns false. With a query object: marks only and returns
// true when the marking did not reach the object (it would be freed); nothing is freed. Returns false at once while
// the object model is off. Called at the end of a game, and at the end of the frame's step that collects the oldest
// generation.
bool GC_Collect(TKObjectBase* query);

// The frame's collection: one step of the generational collector (GCStep.cpp). Does nothing while the object model is
// off.
void GC_CollectStep();

// Marks a root object and everything it reaches, setting its bit in the bitmap (capacity = the object table's capacity
// when the bitmap was made).
void GC_MarkObject(TKObjectBase* object, uint32_t* bitmap, int capacity);
// Marks what a root value holds: the object of an object or accessor value, and the objects held by the elements of
// an array value (arrays nested in arrays included), each with everything it reaches.
void GC_MarkValue(const RValue* value, uint32_t* bitmap, int capacity);
// Marks the roots the collector knows itself, each with everything it reaches: the global object, the room's
// instances, the dummy instance, the camera scripts' object and the ECMAScript runtime's objects (the ds containers
// are walked apart, see below). Shallow marks the global object, the dummy instance and the camera scripts' object
// by themselves (GC_MarkRoot), for a marking that goes on round by round.
void GC_MarkFixedRoots(uint32_t* bitmap, int capacity, bool shallow);

// Marks only the object an object or accessor value holds (its stamp and bit, nothing it reaches); an array value
// marks so each object among its elements (nested arrays included). An object without a table position, which no
// round over the table can find, is marked with what it reaches.
void GC_MarkValueShallow(const RValue* value, uint32_t* bitmap, int capacity);
// Marks only the object itself: its stamp and its bit (see GC_MarkValueShallow for an object without a position).
void GC_MarkRoot(TKObjectBase* object, uint32_t* bitmap, int capacity);
// Marks shallowly the objects the object holds directly: its prototype, the objects of its map cells and slots, and a
// script reference's scope and bound this.
void GC_MarkChildren(TKObjectBase* object, uint32_t* bitmap, int capacity);
// The same, each child with everything it reaches.
void GC_MarkChildrenDeep(TKObjectBase* object, uint32_t* bitmap, int capacity);
// Ends the marking: frees the arrays it entered and empties its stack, keeping a stack block of up to 1 MiB for the
// next marking; every marking ends with it.
void GC_EndMarking();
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
