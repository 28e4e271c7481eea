#include "Files/Code/Builtins.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Script/Script.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

SBuiltinFunction* g_pBuiltins = nullptr;
int g_BuiltinCount = 0;
int g_BuiltinCapacity = 0;
SBuiltinFunction* CurrentFunction = nullptr;

namespace
{
// The registry's first entry of each name, kept in step with it so that looking a name up does not walk the
// thousands of entries: an open-addressed table of entry ids plus one (0 marks a free slot), its size a power of two
// kept at least twice the entry count, probed by the hash each entry carries. Registering adds no allocation of its
// own per entry. A stored name is at most BUILTIN_NAME_CHARS long, so a longer text finds nothing, as a full
// comparison with the stored name would.
constexpr size_t kFirstIndexSlots = 8192;

std::vector<int32_t>& NameIndex()
{
    static std::vector<int32_t> index;
    return index;
}

// The copies of names registered alone (a table's rows keep pointing at their own texts), freed with the table.
std::vector<std::unique_ptr<char[]>>& OwnedNames()
{
    static std::vector<std::unique_ptr<char[]>> names;
    return names;
}

// The slot that holds the name's entry, or the free slot where it would go.
size_t NameSlot(const std::vector<int32_t>& index, const char* name, uint32_t hash)
{
    const size_t mask = index.size() - 1;
    size_t slot = hash & mask;
    for (int32_t held = index[slot]; held != 0; held = index[slot])
    {
        const SBuiltinFunction& entry = g_pBuiltins[held - 1];
        if (entry.hash == hash && std::strcmp(entry.name, name) == 0) break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

// Adds entry #id under its name unless an earlier entry has the name, growing the table first when needed.
void IndexEntry(int id)
{
    std::vector<int32_t>& index = NameIndex();
    if (index.size() < 2 * static_cast<size_t>(id + 1))
    {
        std::vector<int32_t> grown(std::max(kFirstIndexSlots, index.size() * 2), 0);
        for (int32_t held : index)
            if (held != 0)
            {
                const SBuiltinFunction& entry = g_pBuiltins[held - 1];
                grown[NameSlot(grown, entry.name, entry.hash)] = held;
            }
        index.swap(grown);
    }
    const SBuiltinFunction& entry = g_pBuiltins[id];
    const size_t slot = NameSlot(index, entry.name, entry.hash);
    if (index[slot] == 0) index[slot] = id + 1;
}

// Appends an entry whose name stays valid as long as the table and is at most BUILTIN_NAME_CHARS long.
void AppendEntry(const char* name, uint32_t hash, BuiltinFunc function, int argCount, bool flag)
{
    if (g_BuiltinCount == g_BuiltinCapacity) Builtin_Reserve(g_BuiltinCapacity + 1);
    const int id = g_BuiltinCount++;
    g_pBuiltins[id] = {name, function, argCount, static_cast<uint8_t>(flag ? 1 : 0), -1, hash};
    // A later entry of a name already there is not found by name, as the first one is met first.
    IndexEntry(id);
}
} // namespace

static SBuiltinFunction* Builtin_FindEntry(const char* name)
{
    const std::vector<int32_t>& index = NameIndex();
    if (index.empty()) return nullptr;
    const int32_t held = index[NameSlot(index, name, Builtin_NameHash(name))];
    return held != 0 ? &g_pBuiltins[held - 1] : nullptr;
}

void Builtin_Reserve(int count)
{
    if (count <= g_BuiltinCapacity) return;
    const int capacity = (count + BUILTIN_GROWTH - 1) / BUILTIN_GROWTH * BUILTIN_GROWTH;
    // Every entry is written whole when registered, so the new room is not cleared.
    TK_GROW(g_pBuiltins, sizeof(SBuiltinFunction) * static_cast<size_t>(capacity));
    g_BuiltinCapacity = capacity;
}

void Builtin_Register(const char* name, BuiltinFunc function, int argCount, bool flag)
{
    // The caller's text may not outlive the call: the registry keeps a copy, cut to the longest name.
    const char* text = name != nullptr ? name : "";
    const size_t length = strnlen(text, BUILTIN_NAME_CHARS);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    OwnedNames().push_back(std::move(copy));
    const char* kept = OwnedNames().back().get();
    AppendEntry(kept, Builtin_NameHash(kept), function, argCount, flag);
}

void Builtin_RegisterTable(const SBuiltinEntry* rows, size_t count)
{
    Builtin_Reserve(g_BuiltinCount + static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const SBuiltinEntry& row = rows[i];
        if (row.longName || row.name == nullptr)
            Builtin_Register(row.name, row.function, row.argCount, row.flag);
        else
            AppendEntry(row.name, row.hash, row.function, row.argCount, row.flag);
    }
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
    std::fill(NameIndex().begin(), NameIndex().end(), 0);
    OwnedNames().clear();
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
