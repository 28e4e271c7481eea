/*
 * Keeps the object definitions in a hash keyed by object index, beside a slot counter that
 * supplies the next new index. Loading fills the hash from the chunk and then links parents in a
 * second pass; Object_Prepare readies the events of each object and links the parents again. The
 * table owns its objects, which are destroyed by Object_Delete and Object_FreeAll. Lookups go
 * through Object_Data, which gives null while there is no table.
 */
#include "Files/Object/ObjectTable.h"

#include "Files/Object/Object.h"
#include "Files/Runner/GameImage.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"

#include <cstdio>
#include <cstring>

CHash<CObject>* g_ObjectHash = nullptr;

namespace
{
int s_slotCount = 0;
}

void Object_InitTable()
{
    // Freeing first lets the table be set up again without leaking the old objects, and returns
    // the slot count to 0.
    Object_FreeAll();
    g_ObjectHash = new CHash<CObject>(OBJECT_TABLE_BUCKETS);
}

bool Object_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize)
{
    if (g_ObjectHash == nullptr) Object_InitTable();
    if (size < 4) return false;
    const uint32_t count = GameImage_U32(chunk);
    // Dividing the size avoids the overflow that count * 4 could have. A 12-byte chunk has room
    // for two offsets, so a count of 3 fails.
    if (count > (size - 4) / 4) return false;
    s_slotCount = static_cast<int>(count);
    const SGameImage view{const_cast<uint8_t*>(image), imageSize};
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = GameImage_U32(chunk + 4 + i * 4);
        // A zero offset leaves the slot empty but still uses up its index, so later objects keep
        // their numbers.
        if (offset == 0) continue;
        // These 4 bytes hold the offset of the name, read below.
        if (!GameImage_Contains(view, offset, 4)) return false;
        auto* object = new CObject(static_cast<int>(i));
        if (!object->LoadFromChunk(image + offset, image, imageSize, g_GameHeader.version))
        {
            // The object is not in the table yet, so nothing else would free it.
            delete object;
            return false;
        }
        object->SetName(GameImage_String(view, GameImage_U32(image + offset)));
        g_ObjectHash->Insert(static_cast<int32_t>(i), object);
    }
    // Linking waits until all entries are in, because a child may come before its parent, as when
    // object 2 names parent 5.
    Object_LinkParents();
    return true;
}

void Object_LinkParents()
{
    if (g_ObjectHash == nullptr) return;
    g_ObjectHash->ForEach(
        [](int32_t, CObject* object)
        {
            if (object->m_parentIndex >= 0 && object->m_parentIndex < OBJECT_INDEX_LIMIT)
                object->m_pParent = Object_Data(object->m_parentIndex);
        });
}

bool Object_Prepare()
{
    TraceConsole->Output("Preparing %d objects:\n", g_ObjectHash != nullptr ? g_ObjectHash->Count() : 0);
    bool ok = true;
    if (g_ObjectHash != nullptr)
        g_ObjectHash->ForEach(
            [&ok](int32_t, CObject* object)
            {
                // The callback cannot end the walk, so after a failure it passes over the
                // remaining objects.
                if (!ok) return;
                TraceConsole->Output("\tObjects %d: %s\n", object->m_index,
                                     object->m_pName != nullptr ? object->m_pName : "");
                ok = object->PrepareEvents();
            });
    if (!ok) return false;
    Object_LinkParents();
    return true;
}

CObject* Object_Data(int index)
{
    return g_ObjectHash != nullptr ? g_ObjectHash->Find(index) : nullptr;
}

bool Object_Exists(int index)
{
    return Object_Data(index) != nullptr;
}

const char* Object_GetName(int index)
{
    const CObject* object = Object_Data(index);
    return object != nullptr && object->m_pName != nullptr ? object->m_pName : "<undefined>";
}

int Object_Find(const char* name)
{
    int found = -1;
    if (g_ObjectHash == nullptr || name == nullptr) return -1;
    g_ObjectHash->ForEach(
        [&](int32_t key, CObject* object)
        {
            // The first match in the order of the hash walk wins, which need not be the lowest
            // index.
            if (found < 0 && object->m_pName != nullptr && std::strcmp(object->m_pName, name) == 0) found = key;
        });
    return found;
}

int Object_SlotCount()
{
    return s_slotCount;
}

int Object_Add()
{
    if (g_ObjectHash == nullptr) Object_InitTable();
    // With 10 slots the new object gets index 10 and the name "__newobject10".
    const int index = s_slotCount++;
    auto* object = new CObject(index);
    char name[32];
    std::snprintf(name, sizeof name, "__newobject%d", index);
    object->SetName(name);
    g_ObjectHash->Insert(index, object);
    return index;
}

void Object_Delete(int index)
{
    CObject* object = Object_Data(index);
    if (object == nullptr) return;
    // The entry leaves the table before the object is freed. The slot count stays, so Object_Add
    // does not hand out this index again.
    g_ObjectHash->DeleteValue(index, object);
    delete object;
}

void Object_FreeInstanceLists()
{
    if (g_ObjectHash != nullptr) g_ObjectHash->ForEach([](int32_t, CObject* object) { object->FreeInstanceLists(); });
}

void Object_FreeAll()
{
    if (g_ObjectHash != nullptr)
    {
        g_ObjectHash->ForEach([](int32_t, CObject* object) { delete object; });
        delete g_ObjectHash;
        g_ObjectHash = nullptr;
    }
    s_slotCount = 0;
}

SInstanceNode* Object_FirstInstanceNode(int objectIndex)
{
    CObject* object = Object_Data(objectIndex);
    return object != nullptr ? object->m_instances.m_pFirst : nullptr;
}

SInstanceNode* InstanceNode_Next(SInstanceNode* node)
{
    return node != nullptr ? node->m_pNext : nullptr;
}

CInstance* InstanceNode_Instance(SInstanceNode* node)
{
    return node != nullptr ? node->m_pInstance : nullptr;
}
