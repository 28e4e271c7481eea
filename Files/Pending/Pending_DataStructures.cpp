#include "Files/Pending/Pending_DataStructures.h"

#include "Files/Base/DSDebugView.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Platform/Mutex.h"

#include <cstdarg>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace
{

class CNoContainers final : public IDSViewSource
{
public:
    constexpr CNoContainers() = default;
    bool List(int, SDSSequence*) override { return false; }
    bool Stack(int, SDSSequence*) override { return false; }
    bool Queue(int, SDSSequence*) override { return false; }
    bool Priority(int, SDSSequence*) override { return false; }
    bool Grid(int, SDSGridCells*) override { return false; }
    bool Map(int, int*) override { return false; }
    bool MapEntry(int, int, RValue**, RValue**) override { return false; }
};

CNoContainers g_NoContainers;

struct SPendingMap
{
    // A list: its cells never move, so they are copied once (counted) and released once.
    std::list<std::pair<std::string, RValue>> entries;

    ~SPendingMap()
    {
        for (auto& entry : entries)
            RValue_Free(&entry.second);
    }
};

std::vector<SPendingMap*>& DS_MapTable()
{
    static auto* table = new std::vector<SPendingMap*>();
    return *table;
}

SPendingMap* DS_MapGet(int32_t map)
{
    std::vector<SPendingMap*>& table = DS_MapTable();
    return map >= 0 && static_cast<size_t>(map) < table.size() ? table[static_cast<size_t>(map)] : nullptr;
}

} // namespace

int32_t DS_MapCreate()
{
    CMutexHold lock(DS_GetMutex());
    std::vector<SPendingMap*>& table = DS_MapTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i] != nullptr) continue;
        table[i] = new SPendingMap();
        return static_cast<int32_t>(i);
    }
    table.push_back(new SPendingMap());
    return static_cast<int32_t>(table.size() - 1);
}

int32_t DS_MapCreateFromPairs(int count, ...)
{
    CMutexHold lock(DS_GetMutex());
    int32_t map = DS_MapCreate();
    va_list pairs;
    va_start(pairs, count);
    for (int i = 0; i < count; ++i)
    {
        const char* key = va_arg(pairs, const char*);
        const char* text = va_arg(pairs, const char*);
        double number = va_arg(pairs, double);
        RValue value;
        if (text != nullptr)
        {
            RValue_CreateString(&value, text);
        }
        else
        {
            value.kind = KIND_REAL;
            value.val = number;
        }
        DS_MapAdd(map, key, value);
        RValue_Free(&value);
    }
    va_end(pairs);
    return map;
}

bool DS_MapAdd(int32_t map, const char* key, const RValue& value)
{
    CMutexHold lock(DS_GetMutex());
    SPendingMap* entries = DS_MapGet(map);
    if (entries == nullptr || key == nullptr) return false;
    for (const auto& entry : entries->entries)
        if (entry.first == key) return false;
    entries->entries.emplace_back(key, value);
    return true;
}

bool DS_MapForEach(int32_t map, void (*visit)(const char* key, const RValue& value, void* context), void* context)
{
    CMutexHold lock(DS_GetMutex());
    SPendingMap* entries = DS_MapGet(map);
    if (entries == nullptr) return false;
    for (const auto& entry : entries->entries)
        visit(entry.first.c_str(), entry.second, context);
    return true;
}

const RValue* DS_MapFind(int32_t map, const char* key)
{
    CMutexHold lock(DS_GetMutex());
    SPendingMap* entries = DS_MapGet(map);
    if (entries == nullptr || key == nullptr) return nullptr;
    for (const auto& entry : entries->entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool DS_MapExists(int32_t map)
{
    CMutexHold lock(DS_GetMutex());
    return DS_MapGet(map) != nullptr;
}

int DS_MapSize(int32_t map)
{
    CMutexHold lock(DS_GetMutex());
    SPendingMap* entries = DS_MapGet(map);
    return entries != nullptr ? static_cast<int>(entries->entries.size()) : 0;
}

void DS_MapDestroy(int32_t map)
{
    CMutexHold lock(DS_GetMutex());
    SPendingMap* entries = DS_MapGet(map);
    if (entries == nullptr) return;
    DS_MapTable()[static_cast<size_t>(map)] = nullptr;
    delete entries;
}

IDSViewSource* DS_ViewSource()
{
    return &g_NoContainers;
}

Mutex* DS_GetMutex()
{
    static Mutex* mutex = new Mutex(MUTEX_NAME_DS);
    return mutex;
}

RValue* DSGrid_Cells(CDS_Grid* /*grid*/)
{
    return nullptr;
}

int DSGrid_Width(CDS_Grid* /*grid*/)
{
    return 0;
}

int32_t CsvGrid_Create(int32_t, int32_t)
{
    return -1;
}

bool CsvGrid_SetText(int32_t, int32_t, int32_t, const char*)
{
    return false;
}

void CsvGrid_Destroy(int32_t) {}

void InitDSFunctions() {}
void DS_FreeAll()
{
    CMutexHold lock(DS_GetMutex());
    for (SPendingMap*& entries : DS_MapTable())
    {
        delete entries;
        entries = nullptr;
    }
    DS_MapTable().clear();
}
void InitFileFunctions() {}
void InitBufferFunctions() {}
void InitVertexBufferFunctions() {}
void File_CloseAll() {}

void DS_SetGridChecks(bool) {}
