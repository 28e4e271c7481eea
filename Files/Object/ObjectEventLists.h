#pragma once
// The per-event object lists that the event stages walk (every object that defines or inherits an event, in index
// order) and the collision pair list of the collision stage. Rebuilt at every game start.
#include "Files/Object/Object.h"

constexpr int OBJECT_EVENT_SUBTYPES = 256;

struct SObjectIndexList
{
    int m_capacity = 0;
    int* m_pItems = nullptr;
};

struct SCollisionPair
{
    int m_objectA;
    int m_objectB;
    CObject* m_pObjectA;
    CObject* m_pObjectB;
    bool m_bEnabled;
};

struct SCollisionPairList
{
    int m_capacity = 0;
    int m_count = 0;
    SCollisionPair* m_pPairs = nullptr;
};

extern SObjectIndexList g_ObjectEventLists[OBJECT_EVENT_TYPES][OBJECT_EVENT_SUBTYPES];
extern int g_ObjectEventCounts[OBJECT_EVENT_TYPES][OBJECT_EVENT_SUBTYPES];
extern SCollisionPairList g_CollisionPairs;

void Object_BuildEventLists();
void Object_BuildCollisionPairs();
void Object_FreeEventLists();

// How many objects handle (type, sub-type), and the object index at a position of that list (-1 outside it).
int ObjectEventList_Count(int type, int subType);
int ObjectEventList_Get(int type, int subType, int position);
