/*
 * Lets C++ code use maps and lists by id, with map keys given as plain text. Functions that read
 * or change a map resolve the id under CDsMutexLock, and a text key is wrapped in a temporary
 * string value for the search. Lookups return pointers to the stored values and not copies, so a
 * caller must finish with them before the entry is removed. A missing container shows up as false,
 * null, 0 or -1, depending on the function.
 */
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"

namespace
{

// Null means that the key is not a string, while a string without text gives "". Callers can
// therefore tell a numeric key from an empty one.
const char* KeyText(const RValue& key)
{
    if (key.Kind() != KIND_STRING || key.pString == nullptr) return nullptr;
    return key.pString->m_pText != nullptr ? key.pString->m_pText : "";
}

SDSMapNode* FindText(CDS_Map* map, const char* key)
{
    if (map == nullptr || key == nullptr) return nullptr;
    RValue k;
    k.flags = 0;
    RValue_CreateString(&k, key);
    SDSMapNode* node = map->Find(&k);
    // The temporary key is needed only for the search; the node found belongs to the map.
    RValue_Release(&k);
    return node;
}

} // namespace

bool DS_MapAdd(int32_t map, const char* key, const RValue& value)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr || key == nullptr) return false;
    RValue k;
    k.flags = 0;
    RValue_CreateString(&k, key);
    bool added = m->Add(&k, &value);
    RValue_Release(&k);
    return added;
}

const RValue* DS_MapFind(int32_t map, const char* key)
{
    CDsMutexLock lock;
    SDSMapNode* node = FindText(DS_MapPool().Get(map), key);
    return node != nullptr ? &node->value : nullptr;
}

bool DS_MapExists(int32_t map)
{
    return DS_GetMap(map) != nullptr;
}

int DS_MapSize(int32_t map)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    // An empty map and a missing one both give 0; DS_MapExists tells them apart.
    return m != nullptr ? m->Size() : 0;
}

bool DS_MapForEachEntry(int32_t map, void (*visit)(const RValue& key, const RValue& value, void* context),
                        void* context)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr) return false;
    // The visitor runs with the lock held, and Next reads the node after the visit, so a visitor
    // must not remove the entry it is given.
    for (SDSMapNode* node = m->First(); node != nullptr; node = m->Next(node))
        visit(node->key, node->value, context);
    return true;
}

bool DS_MapForEach(int32_t map, void (*visit)(const char* key, const RValue& value, void* context), void* context)
{
    // The lambda below captures nothing so that it can become a function pointer, and this struct
    // carries the visitor through the context argument. It can live on the stack because the walk
    // ends before the return.
    struct STextVisit
    {
        void (*visit)(const char*, const RValue&, void*);
        void* context;
    } text{visit, context};
    return DS_MapForEachEntry(
        map,
        [](const RValue& key, const RValue& value, void* c)
        {
            auto* t = static_cast<STextVisit*>(c);
            t->visit(KeyText(key), value, t->context);
        },
        &text);
}

bool DS_MapEntryAt(int32_t map, int index, const char** key, const RValue** value)
{
    // A walk by rising indices resumes from the entry it reached last, while that map is unchanged.
    struct SCursor
    {
        uint32_t serial = 0;
        uint32_t changes = 0;
        int index = -1;
        SDSMapNode* node = nullptr;
    };
    thread_local SCursor cursor;

    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr || index < 0) return false;
    SDSMapNode* node = nullptr;
    int at = 0;
    // The stored node is used only if the map's serial and change count both match, since it may
    // otherwise be gone. After index 4, asking for 5 takes one step, while asking for 3 starts
    // again at First.
    if (cursor.node != nullptr && cursor.serial == m->m_serial && cursor.changes == m->Changes() &&
        cursor.index <= index)
    {
        node = cursor.node;
        at = cursor.index;
    }
    else
    {
        node = m->First();
    }
    for (; node != nullptr && at < index; ++at)
        node = m->Next(node);
    // Past the end, the outputs and the cursor keep their earlier contents.
    if (node == nullptr) return false;
    cursor = SCursor{m->m_serial, m->Changes(), index, node};
    *key = KeyText(node->key);
    *value = &node->value;
    return true;
}

uint32_t DS_MapSerial(int32_t map)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    return m != nullptr ? m->m_serial : 0;
}

bool DS_ListAdd(int32_t list, const RValue& value)
{
    CDS_List* l = DS_ListPool().Get(list);
    if (l == nullptr) return false;
    l->Add(&value);
    return true;
}

int DS_ListSize(int32_t list)
{
    CDS_List* l = DS_ListPool().Get(list);
    // Unlike DS_MapSize, a missing list gives -1, so it differs from an empty one.
    return l != nullptr ? l->Size() : -1;
}

const RValue* DS_ListGet(int32_t list, int index)
{
    CDS_List* l = DS_ListPool().Get(list);
    return l != nullptr ? l->GetItem(index) : nullptr;
}
