// The built-in function registry: every native routine game code can call by name, numbered in registration order.
// Built-ins, scripts and extension functions share one id space so a call site holds a single integer.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
class CInstance;

// Signature of every built-in: result (already released to undefined by compiled callers), self, other, argument
// count and the arguments.
using BuiltinFunc = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Defines a built-in with that signature; a routine that leaves some parameters unread says nothing about them.
#define TK_BUILTIN(name)                                                                                               \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,    \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// Longest name a built-in can have; it is stored whole, a longer one is cut to this length.
constexpr int BUILTIN_NAME_CHARS = 64;
// The table grows by this many entries whenever it is full.
constexpr int BUILTIN_GROWTH = 500;

// Id ranges of the shared callable id space.
constexpr int CALLABLE_SCRIPT_BASE = 100000;
constexpr int CALLABLE_SCRIPT_EXECUTE = 499999; // script_execute when the game runs as bytecode
constexpr int CALLABLE_EXTENSION_BASE = 500000;
constexpr int CALLABLE_NONE = -1;

// The hash of a built-in's name (FNV-1a over at most BUILTIN_NAME_CHARS characters), which the registry's name index
// is keyed by; a registration table's rows have theirs worked out when the program is compiled.
constexpr uint32_t Builtin_NameHash(const char* name)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; name != nullptr && i < BUILTIN_NAME_CHARS && name[i] != 0; ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return hash;
}

struct SBuiltinFunction
{
    // The registering family's own text (a registration table's row), or the registry's copy of a name registered
    // alone; at most BUILTIN_NAME_CHARS characters either way.
    const char* name;
    BuiltinFunc function;
    int32_t argCount; // fixed count, or -1 for any number
    uint8_t flag;     // stored as the registering family passes it; nothing decides on it
    int32_t reserved; // -1
    uint32_t hash;    // Builtin_NameHash of the name
};

// The registry's entries, the number in use and the capacity.
extern SBuiltinFunction* g_pBuiltins;
extern int g_BuiltinCount;
extern int g_BuiltinCapacity;

// The entry whose routine is running (set around every call); argument readers name it in their messages.
extern SBuiltinFunction* CurrentFunction;

// Makes room for at least count entries at once (the capacity stays a multiple of BUILTIN_GROWTH), so a registry
// filled in one go is not copied as it grows.
void Builtin_Reserve(int count);
// Appends an entry (a name registered twice makes two entries; lookups find the first).
void Builtin_Register(const char* name, BuiltinFunc function, int argCount, bool flag);
// One row of a family's registration table. Tables are constant arrays: the hash and the length of each row's name
// are worked out when the program is compiled, and the registry keeps pointing at the row's name, so registering a
// table copies a few words a row and hashes nothing.
struct SBuiltinEntry
{
    constexpr SBuiltinEntry(const char* rowName, BuiltinFunc rowFunction, int rowArgCount, bool rowFlag)
        : name(rowName), function(rowFunction), argCount(rowArgCount), flag(rowFlag), hash(Builtin_NameHash(rowName)),
          longName(NameLength(rowName) > BUILTIN_NAME_CHARS)
    {
    }

    const char* name;
    BuiltinFunc function;
    int argCount; // fixed count, or -1 for any number
    bool flag;
    uint32_t hash;
    bool longName; // longer than BUILTIN_NAME_CHARS: the registry keeps a cut copy

private:
    static constexpr int NameLength(const char* text)
    {
        int length = 0;
        while (text != nullptr && text[length] != 0 && length <= BUILTIN_NAME_CHARS)
            ++length;
        return length;
    }
};
// Registers the rows of a table in order.
void Builtin_RegisterTable(const SBuiltinEntry* rows, size_t count);
template <size_t N> void Builtin_RegisterTable(const SBuiltinEntry (&rows)[N])
{
    Builtin_RegisterTable(rows, N);
}
// Replaces the routine of the first entry with that name; nothing when none has it.
void Builtin_SetFunction(const char* name, BuiltinFunc function);
// Resolves a callable name: scripts, then extension functions, then script_execute of a bytecode game, then the
// registry. False with id -1 when nothing has the name.
bool Builtin_FindByName(const char* name, int* id);
// Argument count of a callable id: -1 for scripts (any number), -100 for an id that names nothing.
int Builtin_ArgCount(int id);
// Copies out the fields of entry #index; outputs are left untouched for an index out of range. Null outputs are
// skipped.
void Builtin_GetByIndex(int index, const char** name, BuiltinFunc* function, int* argCount, bool* flag);
// The entry of a built-in id, or null after reporting a run-time error when the id names no entry (a call site whose
// name failed to resolve holds -1).
SBuiltinFunction* Builtin_GetEntryChecked(int id);
// Frees the table at shutdown.
void Builtin_Free();
// Names the table's filling: it changes when Builtin_Free empties the table.
int Builtin_TableId();

// Compiled code's call of built-in number index with argc pointers to argument values. The arguments are passed as
// bitwise copies (no reference changes); the result's old content is released first. An id that names no built-in
// is reported as a run-time error and leaves the result undefined.
RValue& VM_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int index, RValue** args);
// Compiled code's call of the extension function with that id (CALLABLE_EXTENSION_BASE + its number): the result
// becomes real 0, the function receives counted copies of the argc values, released after the call.
RValue& VM_CallExtension(RValue& result, int argc, int id, RValue** args);
