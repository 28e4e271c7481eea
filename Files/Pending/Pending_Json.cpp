/*
 * Converts between ds_maps and JSON text by way of JsonValue objects. Encoding walks the nodes of
 * a map; decoding walks the entries of the parsed object and adds them to a new or a given map.
 * Both hold the data-structure lock while they touch the map, and both release the JSON object
 * they made before returning.
 */
#include "Files/Pending/Pending_Json.h"

#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonTokener.h"
#include "Files/Base/JsonValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSMap.h"

void JSON_EncodeMapText(int32_t map, char** text)
{
    // Held until return, so other users of the lock cannot change the map during the walk.
    CDsMutexLock lock;
    CDS_Map* m = DS_GetMap(map);
    // An id without a map leaves *text as it was, neither freed nor replaced.
    if (m == nullptr) return;
    JsonValue* object = JsonValue_NewObject();
    for (SDSMapNode* node = m->First(); node != nullptr; node = m->Next(node))
    {
        // A JSON member needs a string name, so entries with other keys are left out.
        if (node->key.Kind() != KIND_STRING || node->key.pString == nullptr) continue;
        const char* key = node->key.pString->m_pText != nullptr ? node->key.pString->m_pText : "";
        // Stays null for a value that is neither a real nor a string, so its key is still added.
        JsonValue* value = nullptr;
        if (node->value.Kind() == KIND_REAL)
            value = JsonValue_NewDouble(node->value.val);
        else if (node->value.Kind() == KIND_STRING && node->value.pString != nullptr)
            value = JsonValue_NewString(node->value.pString->m_pText != nullptr ? node->value.pString->m_pText : "");
        JsonValue_ObjectAdd(object, key, value);
    }
    // The old text is freed here, so *text must not point at a literal or a stack buffer.
    MemoryManager::Free(*text);
    *text = String_Dup(JsonValue_ToJSONString(object));
    // Released after the copy, so *text does not depend on the object's lifetime.
    JsonValue_Release(object);
}

int32_t JSON_DecodeToMap(const char* text, int32_t target)
{
    if (text == nullptr) return -1;
    JsonValue* object = JSON_Parse(text);
    // Valid JSON of another type, such as [1,2], also ends here with -1.
    if (JsonValue_GetType(object) != JSON_TYPE_OBJECT)
    {
        JsonValue_Release(object);
        return -1;
    }
    CDsMutexLock lock;
    // With target -1 a new map is made and its id is returned. With target 5 the members go into
    // map 5 while map stays -1, so -1 is then the result of success too.
    int32_t map = target < 0 ? DS_MapCreate() : -1;
    CDS_Map* m = DS_GetMap(target < 0 ? map : target);
    if (m == nullptr)
    {
        JsonValue_Release(object);
        return -1;
    }
    for (LhEntry* entry = JsonValue_GetObjectTable(object)->head; entry != nullptr; entry = entry->next)
    {
        JsonValue* value = entry->v;
        switch (JsonValue_GetType(value))
        {
            case JSON_TYPE_STRING:
                CDS_Map::AddKeyValue(m, entry->k, JsonValue_GetString(value), 0);
                break;
            // Numbers of these types share the numeric form of AddKeyValue, so integers and
            // doubles are not told apart afterwards.
            case JSON_TYPE_DOUBLE:
            case JSON_TYPE_INT:
            case JSON_TYPE_BOOLEAN:
                CDS_Map::AddKeyValue(m, entry->k, nullptr, JsonValue_GetDouble(value));
                break;
            default:
                break;
        }
    }
    JsonValue_Release(object);
    return map;
}
