#pragma once
// The table of object definitions by index, the OBJT chunk reader and object_add/object_delete.
#include "Files/Object/ChainedHash.h"

#include <cstddef>
#include <cstdint>

class CInstance;
class CObject;

constexpr int OBJECT_TABLE_BUCKETS = 512;

// The table; null before Object_InitTable and after Object_FreeAll.
extern CHash<CObject>* g_ObjectHash;

void Object_InitTable();
// Reads the OBJT chunk: one object per non-zero entry offset, then the parent links. False when an entry lies
// outside the image.
bool Object_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize);
void Object_LinkParents();
bool Object_Prepare();

bool Object_Exists(int index);
const char* Object_GetName(int index);
int Object_Find(const char* name);
CObject* Object_Data(int index);
// The number of object slots: the index object_add gives next.
int Object_SlotCount();

int Object_Add();
void Object_Delete(int index);
void Object_FreeInstanceLists();
void Object_FreeAll();

struct SInstanceNode;
// Walking an object's own instances: the first node (null for an unknown object or an empty list), the next node
// and the node's instance.
SInstanceNode* Object_FirstInstanceNode(int objectIndex);
SInstanceNode* InstanceNode_Next(SInstanceNode* node);
CInstance* InstanceNode_Instance(SInstanceNode* node);
