#include "Files/Code/Builtins.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Script/Script.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

SBuiltinFunction* g_pBuiltins = nullptr;
int g_BuiltinCount = 0;
int g_BuiltinCapacity = 0;
SBuiltinFunction* CurrentFunction = nullptr;

namespace
{
struct SNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The registry's first entry of each name, kept in step with it: looking a name up does not walk the thousands of
// entries. A stored name is at most BUILTIN_NAME_CHARS long, so a longer text finds nothing, as a full comparison
// with the stored name would.
std::unordered_map<std::string, int, SNameHash, std::equal_to<>>& NameIndex()
{
    static std::unordered_map<std::string, int, SNameHash, std::equal_to<>> index;
    return index;
}
} // namespace

static SBuiltinFunction* Builtin_FindEntry(const char* name)
{
    const auto& index = NameIndex();
    const auto found = index.find(std::string_view(name));
    return found != index.end() ? &g_pBuiltins[found->second] : nullptr;
}

void Builtin_Register(const char* name, BuiltinFunc function, int argCount, bool flag)
{
    if (g_BuiltinCount == g_BuiltinCapacity)
    {
        int capacity = g_BuiltinCapacity + BUILTIN_GROWTH;
        // Every entry is written whole when registered, so the new room is not cleared.
        TK_GROW(g_pBuiltins, sizeof(SBuiltinFunction) * static_cast<size_t>(capacity));
        g_BuiltinCapacity = capacity;
    }
    const int id = g_BuiltinCount++;
    SBuiltinFunction& entry = g_pBuiltins[id];
    std::memset(entry.name, 0, sizeof(entry.name));
    if (name != nullptr) std::strncpy(entry.name, name, BUILTIN_NAME_CHARS);
    entry.function = function;
    entry.argCount = argCount;
    entry.flag = flag ? 1 : 0;
    entry.reserved = -1;
    // A later entry of a name already there is not found by name, as the first one is met first.
    NameIndex().emplace(entry.name, id);
}

void Builtin_RegisterTable(const SBuiltinEntry* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Builtin_Register(rows[i].name, rows[i].function, rows[i].argCount, rows[i].flag);
}

void Builtin_SetFunction(const char* name, BuiltinFunc function)
{
    if (name == nullptr) return;
    SBuiltinFunction* entry = Builtin_FindEntry(name);
    if (entry != nullptr) entry->function = function;
}

bool Builtin_FindByName(const char* name, int* id)
{
    *id = CALLABLE_NONE;
    if (name == nullptr || name[0] == '\0') return false;

    int script = Script_Find(name);
    if (script >= 0)
    {
        *id = CALLABLE_SCRIPT_BASE + script;
        return true;
    }
    int extension = Extension_FindFunction(name);
    if (extension >= 0)
    {
        *id = CALLABLE_EXTENSION_BASE + extension;
        return true;
    }
    if (!g_bCompiledCodeLinked && std::strcmp(name, "script_execute") == 0)
    {
        *id = CALLABLE_SCRIPT_EXECUTE;
        return true;
    }
    SBuiltinFunction* entry = Builtin_FindEntry(name);
    if (entry == nullptr) return false;
    *id = static_cast<int>(entry - g_pBuiltins);
    return true;
}

int Builtin_ArgCount(int id)
{
    if (id >= CALLABLE_EXTENSION_BASE) return Extension_GetArgCount(id - CALLABLE_EXTENSION_BASE);
    if (id >= CALLABLE_SCRIPT_BASE) return -1;
    if (id < 0 || id >= g_BuiltinCount) return -100;
    return g_pBuiltins[id].argCount;
}

void Builtin_GetByIndex(int index, const char** name, BuiltinFunc* function, int* argCount, bool* flag)
{
    if (index < 0 || index >= g_BuiltinCount) return;
    const SBuiltinFunction& entry = g_pBuiltins[index];
    if (name != nullptr) *name = entry.name;
    if (function != nullptr) *function = entry.function;
    if (argCount != nullptr) *argCount = entry.argCount;
    if (flag != nullptr) *flag = entry.flag != 0;
}

SBuiltinFunction* Builtin_GetEntryChecked(int id)
{
    if (id < 0 || id >= g_BuiltinCount)
    {
        VM_Error("call to unknown built-in function id %d", id);
        return nullptr;
    }
    return &g_pBuiltins[id];
}

namespace
{
int g_BuiltinTable = 0;
} // namespace

int Builtin_TableId()
{
    return g_BuiltinTable;
}

void Builtin_Free()
{
    ++g_BuiltinTable;
    TK_FREE(g_pBuiltins);
    g_pBuiltins = nullptr;
    NameIndex().clear();
    g_BuiltinCount = 0;
    g_BuiltinCapacity = 0;
}

RValue& VM_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int index, RValue** args)
{
    RValue_Release(&result);

    SBuiltinFunction* entry = Builtin_GetEntryChecked(index);
    if (entry == nullptr) return result;

    // The routine receives the caller's cells byte for byte; the caller keeps ownership of what they hold.
    std::vector<RValue> local(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        std::memcpy(static_cast<void*>(&local[i]), args[i], sizeof(RValue));

    SBuiltinFunction* previous = CurrentFunction;
    int textMark = ArgReaders_TextMark();
    CurrentFunction = entry;
    entry->function(result, self, other, argc, local.data());
    CurrentFunction = previous;
    ArgReaders_ReleaseTexts(textMark);
    return result;
}

RValue& VM_CallExtension(RValue& result, int argc, int id, RValue** args)
{
    RValue_Release(&result);
    result.val = 0.0;
    result.flags = 0;
    result.kind = KIND_REAL;
    std::vector<RValue> copies(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        copies[i] = *args[i];
    Extension_Call(id - CALLABLE_EXTENSION_BASE, argc, copies.data(), &result);
    for (RValue& copy : copies)
        RValue_Release(&copy);
    return result;
}
