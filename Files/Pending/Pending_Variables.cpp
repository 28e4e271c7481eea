/*
 * A process-wide registry keeps separate stores for global, instance and plain names, and answers
 * with 100000 plus an index. The kind passed to Code_Variable_Add picks between storing a name and
 * looking one up. Code_Variable_Init sizes the global table, so it has to run before globals are
 * added.
 */
#include "Files/Pending/Pending_Variables.h"

#include <map>
#include <string>
#include <vector>

namespace
{
struct SRegistry
{
    std::vector<std::string> globals;
    std::map<std::string, int> instances;
    std::vector<std::string> plain;
    std::vector<std::string> globalNames;
    std::string workingDirectory;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}
} // namespace

void Code_Variable_Init(int globalCount, int)
{
    auto& r = Registry();
    // A negative count becomes 0. The plain and global name lists are not reset here.
    r.globals.assign(globalCount > 0 ? globalCount : 0, std::string());
    r.instances.clear();
}

int Code_Variable_Add(const char* name, int kind, int index)
{
    auto& r = Registry();
    switch (kind)
    {
        case -1:
            r.instances[name] = index;
            return 100000 + index;
        case -5:
            // An index outside the table stores nothing, yet the answer is still 100000 + index.
            if (index >= 0 && static_cast<size_t>(index) < r.globals.size()) r.globals[index] = name;
            return 100000 + index;
        case -6:
        {
            // Globals win over instances of the same name: a match at globals[2] gives 100002.
            for (size_t i = 0; i < r.globals.size(); ++i)
                if (r.globals[i] == name) return 100000 + static_cast<int>(i);
            auto it = r.instances.find(name);
            if (it != r.instances.end() && it->second >= 0) return 100000 + it->second;
            return Variable_BuiltIn_Find(name);
        }
        default:
            return 100000 + index;
    }
}

int Code_Variable_FindOrAdd(const char* name)
{
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    auto& plain = Registry().plain;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] == name) return 100000 + static_cast<int>(i);
    plain.emplace_back(name);
    return 100000 + static_cast<int>(plain.size() - 1);
}

void Code_Variable_LoadLocals(const uint8_t*, const uint8_t*) {}

int Variable_BuiltIn_Find(const char*)
{
    return -1;
}

void Variable_InitWorkingDirectory(const char* gamePath)
{
    auto& dir = Registry().workingDirectory;
    // The first directory found stays; later calls change nothing.
    if (!dir.empty() || gamePath == nullptr) return;
    const std::string path = gamePath;
    const size_t slash = path.find_last_of('/');
    // The trailing slash is kept, so "games/a.bin" gives "games/". A path without a slash leaves
    // the directory empty, and a later call can still set it.
    if (slash != std::string::npos) dir = path.substr(0, slash + 1);
}

void Variable_AddGlobalName(const char* name)
{
    Registry().globalNames.emplace_back(name);
}

int Variable_GlobalNameCount()
{
    return static_cast<int>(Registry().globalNames.size());
}

void Variable_BuiltIn_Init() {}
void Variable_BuiltIn_Free() {}
void Variable_Global_Init() {}
void Code_Variable_Free() {}
