#pragma once
// The collector's four generation records. Only a generational pass would fill them, and nothing starts one in this
// runner: the start-up numbers them, the shutdown resets and frees them.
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
// Shutdown, after GC_Reset: frees the records' sets and lists.
void GC_FreeGenerations();
