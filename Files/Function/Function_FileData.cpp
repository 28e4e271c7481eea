// json_encode, json_decode, zip_unzip and load_csv.
#include "Files/Function/Function_FileData.h"
#include "Files/Function/Function_FileFamilies.h"

#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonTokener.h"
#include "Files/Base/JsonValue.h"
#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Support_DS.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Support/Csv.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace
{

// Containers that hold each other go no deeper than this: a cycle ends as null instead of recursing without end.
constexpr int kDeepestNesting = 256;

JsonValue* FromMap(int32_t map, int depth);

// Each element is converted one level deeper, which lets the nesting limit stop a list that
// contains itself. A negative size, which stands for a missing list, skips the loop and leaves an
// empty array.
JsonValue* FromList(int32_t list, int depth)
{
    JsonValue* array = JsonValue_NewArray();
    const int size = DS_ListSize(list);
    for (int i = 0; i < size; ++i)
        JsonValue_ArrayAdd(array, JSON_FromRValueAt(DS_ListGet(list, i), depth + 1));
    return array;
}

// Rows are joined into one flat JSON array: a row of 2 cells and a row of 3 give 5 elements. A
// null array gives an empty one.
JsonValue* FromArray(const CValueArray* values, int depth)
{
    JsonValue* array = JsonValue_NewArray();
    for (int row = 0; values != nullptr && row < values->m_RowCount; ++row)
        for (int i = 0; i < values->m_pRows[row].m_Length; ++i)
            JsonValue_ArrayAdd(array, JSON_FromRValueAt(&values->m_pRows[row].m_pCells[i], depth + 1));
    return array;
}

// The member name of a map key: a string key's text, a number cut to a 32-bit integer in decimal; false for keys of
// other kinds, which have no member.
bool MemberName(const RValue& key, char (&name)[16], const char** text)
{
    switch (key.Kind())
    {
        case KIND_STRING:
            *text = key.pString != nullptr && key.pString->m_pText != nullptr ? key.pString->m_pText : "";
            return true;
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
        {
            // The conversion takes a non-const pointer, so it works on a copy of the key. The
            // longest result, -2147483648, has 11 characters and fits the 16-byte buffer.
            RValue number = key;
            std::snprintf(name, sizeof name, "%d", RValue_ToInt32(&number));
            *text = name;
            return true;
        }
        default:
            return false;
    }
}

JsonValue* FromMap(int32_t map, int depth)
{
    // The callback below captures nothing, so the target object and the depth reach it through the
    // context pointer.
    struct SMembers
    {
        JsonValue* object;
        int depth;
    } members{JsonValue_NewObject(), depth};
    DS_MapForEachEntry(
        map,
        [](const RValue& key, const RValue& value, void* context)
        {
            auto* m = static_cast<SMembers*>(context);
            char name[16];
            const char* text = nullptr;
            if (MemberName(key, name, &text))
                JsonValue_ObjectAdd(m->object, text, JSON_FromRValueAt(&value, m->depth + 1));
        },
        &members);
    return members.object;
}

// The mark sits in the kind next to the real number, so the value still carries a plain id while
// JSON_FromRValueAt can tell a nested container from an ordinary number.
RValue MarkedId(int32_t id, uint32_t mark)
{
    RValue value;
    value.val = id;
    value.flags = 0;
    value.kind = KIND_REAL | mark;
    return value;
}

// Declared early because ToValue, FillMap and AppendArray call each other for nested data. Their
// outside callers hold the data-structure mutex for the whole conversion.
void FillMap(int32_t map, JsonValue* object);
void AppendArray(int32_t list, JsonValue* array);

// The script value of a JSON value; undefined (kind unset) for null.
RValue ToValue(JsonValue* json, bool nullAsZero)
{
    RValue value;
    value.flags = 0;
    value.kind = KIND_UNSET;
    switch (json != nullptr ? JsonValue_GetType(json) : JSON_TYPE_NULL)
    {
        case JSON_TYPE_NULL:
            // List elements ask for zero so that positions are kept: [1, null, 3] becomes 1, 0, 3.
            if (nullAsZero)
            {
                value.kind = KIND_REAL;
                value.val = 0;
            }
            break;
        case JSON_TYPE_OBJECT:
        {
            // The nested map is a separate data structure with its own id; the outer container
            // holds that id with the map mark.
            const int32_t nested = DS_MapCreate();
            FillMap(nested, json);
            value = MarkedId(nested, JSON_MARK_MAP);
            break;
        }
        case JSON_TYPE_ARRAY:
        {
            const int32_t nested = DS_ListCreate();
            AppendArray(nested, json);
            value = MarkedId(nested, JSON_MARK_LIST);
            break;
        }
        // Script values get 1 or 0 as a real number, so a decoded true is encoded again as a
        // number and not as a boolean.
        case JSON_TYPE_BOOLEAN:
            value.kind = KIND_REAL;
            value.val = JsonValue_GetBoolean(json) ? 1 : 0;
            break;
        case JSON_TYPE_DOUBLE:
            value.kind = KIND_REAL;
            value.val = JsonValue_GetDouble(json);
            break;
        case JSON_TYPE_INT:
            value.kind = KIND_REAL;
            value.val = JsonValue_GetInt(json);
            break;
        case JSON_TYPE_STRING:
            RValue_CreateString(&value, JsonValue_GetString(json));
            break;
    }
    return value;
}

void AppendArray(int32_t list, JsonValue* array)
{
    for (int i = 0; i < JsonValue_ArrayLength(array); ++i)
    {
        RValue element = ToValue(JsonValue_ArrayGet(array, i), true);
        DS_ListAdd(list, element);
        RValue_Free(&element);
    }
}

void FillMap(int32_t map, JsonValue* object)
{
    LhTable* members = JsonValue_GetObjectTable(object);
    for (LhEntry* entry = members != nullptr ? members->head : nullptr; entry != nullptr; entry = entry->next)
    {
        // Null members are left out, so {"a": null, "b": 1} gives a map with the key b alone.
        if (entry->v == nullptr || JsonValue_GetType(entry->v) == JSON_TYPE_NULL) continue;
        RValue value = ToValue(entry->v, false);
        DS_MapAdd(map, entry->k, value);
        RValue_Free(&value);
    }
}

bool IsSpace(char c)
{
    // The cast matters: isspace is undefined for negative values, which plain char can hold for
    // bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// {"default": text} made directly, so that nothing in the text can change the structure.
JsonValue* DefaultString(const std::string& text)
{
    JsonValue* object = JsonValue_NewObject();
    JsonValue_ObjectAdd(object, "default", JsonValue_NewString(text.c_str()));
    return object;
}

TK_BUILTIN(F_JsonEncode)
{
    // The empty string is set first and remains the answer for a negative or unknown map id.
    File_SetString(result, "");
    const int32_t map = TKGI32(args, 0);
    if (map < 0) return;
    // Held from the existence test to the end, so the map can't disappear in between. JSON_FromMap
    // locks the same mutex again, so it has to be re-entrant.
    CMutexHold lock(DS_GetMutex());
    if (!DS_MapExists(map)) return;
    JsonValue* object = JSON_FromMap(map);
    // The text is handed to result before the object it came from is released.
    File_SetString(result, JsonValue_ToJSONString(object));
    JsonValue_Release(object);
}

TK_BUILTIN(F_JsonDecode)
{
    std::string text;
    if (args[0].Kind() == KIND_STRING && args[0].pString != nullptr && args[0].pString->m_pText != nullptr)
    {
        text = args[0].pString->m_pText;
    }
    else
    {
        // A number is wrapped as quoted text, so 5 becomes { "default" : "5.00" } and decodes to a
        // string. The buffer is large because %.2f writes over 300 digits for the biggest doubles.
        char number[400];
        std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", TKGR(args, 0));
        text = number;
    }
    File_SetReal(result, JSON_DecodeText(text.c_str()));
}

TK_BUILTIN(F_ZipUnzip)
{
    const char* name = TKGS(args, 0);
    const char* destination = TKGS(args, 1);
    char archive[LOADSAVE_MAX_PATH + 1];
    // A file in the save area takes precedence over one of the same name in the bundle. When
    // neither exists, the save-area path is used.
    if (!LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(archive, sizeof archive, name);
    else
        LoadSave_MapToSaveArea(archive, sizeof archive, name);
    char folder[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(folder, sizeof folder, destination);
    // An empty path means the destination could not be mapped, and the result is 0 without trying
    // to unpack.
    if (folder[0] == 0)
    {
        File_SetReal(result, 0);
        return;
    }
    File_SetReal(result, LoadSave_Unzip(folder, archive, nullptr, 0, 0));
}

TK_BUILTIN(F_LoadCsv)
{
    // The kind is tested first, so a number is reported as an error and not converted into a file
    // name.
    if (args[0].Kind() != KIND_STRING)
    {
        Error_ReportWithContext("load_csv - parameter should be a filename", false);
        File_SetReal(result, -1);
        return;
    }
    File_SetReal(result, Support_LoadCSV(TKGS(args, 0)));
}

} // namespace

JsonValue* JSON_FromRValueAt(const RValue* value, int depth)
{
    // Depth 256 is still converted and depth 257 becomes null. This test comes before all else, so
    // it bounds the recursion through maps, lists and arrays alike.
    if (value == nullptr || depth > kDeepestNesting) return JsonValue_NewNull();
    // Taken again at each nested level, which only works with a re-entrant mutex.
    CMutexHold lock(DS_GetMutex());
    // The marks must be tested before the switch on the kind, or a nested map would be written as
    // its id number. An id without a mark is written as a number for the same reason.
    if ((value->kind & JSON_MARK_MAP) != 0)
    {
        const int32_t map = static_cast<int32_t>(value->val);
        return DS_MapExists(map) ? FromMap(map, depth) : JsonValue_NewNull();
    }
    if ((value->kind & JSON_MARK_LIST) != 0)
    {
        const int32_t list = static_cast<int32_t>(value->val);
        // A negative size is how a missing list shows itself; an existing empty list has size 0
        // and gives an empty array.
        return DS_ListSize(list) >= 0 ? FromList(list, depth) : JsonValue_NewNull();
    }
    switch (value->Kind())
    {
        case KIND_REAL:
            return JsonValue_NewDouble(value->val);
        case KIND_STRING:
            return JsonValue_NewString(
                value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "");
        case KIND_ARRAY:
            return FromArray(value->pArray, depth);
        case KIND_PTR:
        {
            char text[32];
            std::snprintf(text, sizeof text, "%p", value->ptr);
            // Cuts the printed pointer to at most 15 characters.
            text[15] = 0;
            return JsonValue_NewString(text);
        }
        case KIND_UNDEFINED:
            return JsonValue_NewNull();
        case KIND_OBJECT:
            return JS_ObjectToJson(value->pObj, depth);
        case KIND_INT32:
            return JsonValue_NewInt(value->v32);
        // Keeps only the low 32 bits, so 4294967301 is written as 5.
        case KIND_INT64:
            return JsonValue_NewInt(static_cast<int32_t>(static_cast<uint32_t>(value->v64)));
        case KIND_BOOL:
            return JsonValue_NewBoolean(value->val != 0);
        // Kinds without a JSON form give a null pointer, which is not the same as the JSON null
        // object made above.
        default:
            return nullptr;
    }
}

JsonValue* JSON_FromRValue(const RValue* value)
{
    return JSON_FromRValueAt(value, 0);
}

JsonValue* JSON_FromMap(int32_t map)
{
    CMutexHold lock(DS_GetMutex());
    return FromMap(map, 0);
}

// The new map stays alive after the call, and its id is the only handle to it. The JSON object
// still belongs to the caller.
int32_t JSON_ToMap(JsonValue* object)
{
    CMutexHold lock(DS_GetMutex());
    const int32_t map = DS_MapCreate();
    FillMap(map, object);
    return map;
}

// A missing list gives an empty array here, whereas a missing list nested in another value becomes
// null.
JsonValue* JSON_FromList(int32_t list)
{
    CMutexHold lock(DS_GetMutex());
    return FromList(list, 0);
}

JsonValue* JSON_FromArrayRows(const CValueArray* array)
{
    return FromArray(array, 0);
}

int32_t JSON_NewListFromMember(JsonValue* object, const char* member)
{
    JsonValue* array = member != nullptr ? JsonValue_ObjectGet(object, member) : nullptr;
    // An empty array counts as no list: -1 comes back and no list is created.
    if (array == nullptr || JsonValue_GetType(array) != JSON_TYPE_ARRAY || JsonValue_ArrayLength(array) == 0) return -1;
    CMutexHold lock(DS_GetMutex());
    const int32_t list = DS_ListCreate();
    AppendArray(list, array);
    return list;
}

void JSON_EncodeMapText(int32_t map, char** text)
{
    CMutexHold lock(DS_GetMutex());
    // These tests come before the old text is freed, so on an early return the caller's buffer is
    // untouched.
    if (text == nullptr || map < 0 || !DS_MapExists(map)) return;
    JsonValue* object = FromMap(map, 0);
    // The old text must be null or come from the memory manager. The new one is a copy that the
    // caller owns and that outlives the JSON object.
    TK_FREE(*text);
    *text = String_Dup(JsonValue_ToJSONString(object));
    JsonValue_Release(object);
}

// A negative map asks for a new one, whose id is returned. With an existing map the members are
// added to it and the result is -1, as it is when the text doesn't parse or isn't an object.
int32_t JSON_DecodeToMap(const char* text, int32_t map)
{
    JsonValue* parsed = text != nullptr ? JSON_Parse(text) : nullptr;
    if (parsed == nullptr) return -1;
    int32_t result = -1;
    if (JsonValue_GetType(parsed) == JSON_TYPE_OBJECT)
    {
        if (map < 0)
        {
            result = JSON_ToMap(parsed);
        }
        else
        {
            CMutexHold lock(DS_GetMutex());
            if (DS_MapExists(map)) FillMap(map, parsed);
        }
    }
    JsonValue_Release(parsed);
    return result;
}

// Works like JSON_DecodeToMap for one array member: a negative list creates a new list and returns
// its id, otherwise the elements are appended to the given list and the result is -1.
int32_t JSON_ListFromMember(const char* text, const char* member, int32_t list)
{
    JsonValue* parsed = text != nullptr ? JSON_Parse(text) : nullptr;
    if (parsed == nullptr) return -1;
    int32_t result = -1;
    JsonValue* array = JsonValue_GetType(parsed) == JSON_TYPE_OBJECT && member != nullptr
                           ? JsonValue_ObjectGet(parsed, member)
                           : nullptr;
    if (array != nullptr && JsonValue_GetType(array) == JSON_TYPE_ARRAY && JsonValue_ArrayLength(array) > 0)
    {
        CMutexHold lock(DS_GetMutex());
        if (list < 0)
            result = JSON_NewListFromMember(parsed, member);
        else
            AppendArray(list, array);
    }
    // The array is part of the parsed object, so this release has to wait until its elements have
    // been turned into script values.
    JsonValue_Release(parsed);
    return result;
}

// Advances by stride for each blank character, at most count times, and stops at the first
// character that isn't blank. With "  a", a count of 5 and a stride of 1 it returns the position
// of the a; a null text comes back as null.
const char* JSON_SkipSpace(const char* text, int count, int stride)
{
    while (text != nullptr && count-- > 0 && IsSpace(*text))
        text += stride;
    return text;
}

int32_t JSON_DecodeText(const char* input)
{
    const std::string text = input != nullptr ? input : "";
    size_t first = 0;
    size_t last = text.size();
    // Trimming only moves the two indices used for the bracket tests; the text itself is parsed or
    // stored with its spaces.
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    // The last > first test guards text[last - 1], which has no character to read when the text is
    // empty.
    const bool object = last > first && text[first] == '{' && text[last - 1] == '}';
    const bool array = last > first && text[first] == '[' && text[last - 1] == ']';

    JsonValue* parsed = nullptr;
    std::string parsedText = text;
    if (array)
    {
        // Wraps an array so that the result can be a map in each case: [1,2] becomes { "default" :
        // [1,2] }, and the list is found under the key default.
        parsedText = "{ \"default\" : " + text + " }";
        parsed = JSON_Parse(parsedText.c_str());
    }
    else if (object)
    {
        parsed = JSON_Parse(text.c_str());
    }
    else
    {
        // Text without matching outer brackets isn't parsed at all, so hello and 12 both end up as
        // strings under default.
        parsed = DefaultString(text);
    }
    // Text in braces that the parser rejects is kept as a string under default, so a script still
    // gets a map.
    if (parsed == nullptr) parsed = DefaultString(parsedText);
    if (parsed == nullptr || JsonValue_GetType(parsed) != JSON_TYPE_OBJECT)
    {
        if (parsed != nullptr) JsonValue_Release(parsed);
        return -1;
    }
    const int32_t map = JSON_ToMap(parsed);
    JsonValue_Release(parsed);
    return map;
}

const SBuiltinEntry kDataBuiltins[] = {
    {"json_encode", F_JsonEncode, 1, false},
    {"json_decode", F_JsonDecode, 1, false},
    {"zip_unzip", F_ZipUnzip, 2, false},
    {"load_csv", F_LoadCsv, 1, true},
};

void File_RegisterDataFunctions()
{
    Builtin_RegisterTable(kDataBuiltins);
}
