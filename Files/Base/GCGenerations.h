#pragma once
// The collector's four generation records. An object's generation counts the collections of older generations it
// survived (0 when new, at most 2); the frame's collection step (GCStep.cpp) collects one generation at a time, fills
// that generation's root list and statistics, and keeps in the set of every generation above 0 the objects it holds.
// The start-up numbers the records, the shutdown resets and frees them.
#include "Files/Base/HashMap.h"

#include <cstdint>

class TKObjectBase;

constexpr int GC_GENERATION_COUNT = 4;

struct SGCGeneration
{
    CHashMap<TKObjectBase*, TKObjectBase*>* m_pObjects = nullptr; // the generation's objects (16 cells at creation)
    TKObjectBase** m_pRoots = nullptr;                            // root objects; capacity doubles from 1
    int m_rootCount = 0;
    int m_rootCapacity = 0;
    int m_generation = 0;
    int m_lowIndex = 0x7fffffff; // lowest and highest object-table positions of its objects
    int m_highIndex = -1;
    int m_lastCycle = -1; // cycle of its last collection, -1: never
    int m_markedCount = 0;
    int m_freedCount = 0;
    float m_ratio = 0.0f;
    float m_growthRatio = 0.0f;
    int64_t m_microseconds = 0; // duration of its last collection
    int m_passedOver = 0;       // collections of the generation below since its own last one
    void** m_pBlocks = nullptr; // tracked blocks freed on reset
    int m_blockCount = 0;
    int m_blockCapacity = 0;
};

extern SGCGeneration g_GCGenerations[GC_GENERATION_COUNT];
extern int g_GCCurrentGeneration;
extern int g_GCCycle;

// Start-up: numbers the records 0 to 3 and gives each its empty object set.
void GC_NumberGenerations();
// Current generation and cycle counter 0; every record emptied: set rebuilt empty at its capacity, root list emptied,
// tracked blocks freed, range reset, counters zeroed.
void GC_Reset();
// Appends an object to the generation's root list (its capacity doubles from 1).
void GC_AddGenerationRoot(SGCGeneration* generation, TKObjectBase* object);
// An object that leaves the table (freed, deleted) leaves its generation's set and becomes generation 0.
void GC_ForgetGeneration(TKObjectBase* object);
// After the collection of generation g (2 or 3): the sets and root lists of the generations below g are emptied, every
// object of the table below generation g - 1 moves up one generation, and the sets are filled again from the table.
void GC_PromoteSurvivors(int g);
// Recomputes every generation's lowest and highest table position from the table.
void GC_RecomputeGenerationRanges();
// Shutdown, after GC_Reset: frees the records' sets and lists.
void GC_FreeGenerations();
