/*
 * Binds functions of native shared libraries to numeric ids and calls them with script values.
 * DLL_Define opens the library, or finds it already open, looks up the symbol and returns the
 * index of a new binding. DLL_Call takes that index, turns the script values into C arguments and
 * calls through a pointer of the declared signature. Both lists only grow, so an index keeps its
 * meaning, and DLL_Free marks entries dead instead of erasing them.
 */
#include "Files/Pending/Pending_Extensions.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Runner/Paths.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
constexpr int kMaxArgs = 16;
// Each mixed position doubles the signatures to instantiate: 4 positions give 16 full-length forms
// per result type, while 16 positions would give 65536.
constexpr int kMaxMixedArgs = 4;

struct SLibrary
{
    std::string name; // as the script gave it
    // Null once freed; the entry stays so that later indexes do not shift.
    void* handle;
};

struct SBinding
{
    int library; // index into the library list, -1 once freed
    void* function;
    int callType;
    int argCount;
    bool argIsString[kMaxArgs];
    bool resultIsString;
};

std::vector<SLibrary>& Libraries()
{
    static std::vector<SLibrary> s_libraries;
    return s_libraries;
}

std::vector<SBinding>& Bindings()
{
    static std::vector<SBinding> s_bindings;
    return s_bindings;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // Callers end the prefix with a slash, so "/game/" does not match "/game2/x.so".
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// Opens a path that lies in the game's folder and not in the save area (both compared after resolving links).
void* OpenInGameFolder(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return nullptr;
    char gameDir[PATH_MAX], saveDir[PATH_MAX];
    if (realpath(GetWorkingDirectory(), gameDir) == nullptr) return nullptr;
    const std::string file = resolved;
    const std::string game = std::string(gameDir) + "/";
    if (!StartsWith(file, game)) return nullptr;
    if (realpath(GetSaveDirectory(), saveDir) != nullptr && StartsWith(file, std::string(saveDir) + "/"))
        return nullptr;
    // RTLD_NOW resolves the library's undefined symbols here, so a missing function dependency
    // fails the open instead of a later call; RTLD_LOCAL keeps its symbols from serving libraries
    // loaded afterwards.
    return dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
}

// One candidate name: a name with a folder in it is resolved against the game's folder; a bare name is tried in the
// game's folder, then by the system's own library search.
void* OpenCandidate(const std::string& candidate)
{
    if (candidate.find('/') != std::string::npos)
        return OpenInGameFolder(candidate[0] == '/' ? candidate : std::string(GetWorkingDirectory()) + candidate);
    if (void* handle = OpenInGameFolder(std::string(GetWorkingDirectory()) + candidate)) return handle;
    return dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
}

int OpenLibrary(const char* name)
{
    std::vector<SLibrary>& libraries = Libraries();
    // Freed entries are passed over, so defining from a freed library opens it again under a new
    // index and bindings of the old index stay dead.
    for (size_t i = 0; i < libraries.size(); ++i)
        if (libraries[i].handle != nullptr && libraries[i].name == name) return static_cast<int>(i);
    void* handle = nullptr;
    // For "foo" the order is "foo", "foo.so", "libfoo.so"; the first that opens wins.
    for (const std::string& candidate :
         {std::string(name), std::string(name) + ".so", "lib" + std::string(name) + ".so"})
        if ((handle = OpenCandidate(candidate)) != nullptr) break;
    if (handle == nullptr) return -1;
    libraries.push_back({name, handle});
    return static_cast<int>(libraries.size()) - 1;
}

// One argument slot. It carries no tag: argIsString at the same index tells which member was
// written and must be read.
union UArg
{
    double real;
    const char* text;
};

template <typename R, typename... A> R Invoke(void* function, A... args)
{
    // The pointer type has to equal the C function's real signature, because doubles and pointers
    // can travel in different registers; a looked-up symbol carries no types to compare with.
    return reinterpret_cast<R (*)(A...)>(function)(args...);
}

// Up to 4 arguments of either kind: the signature is built one argument at a time.
template <typename R, typename... Done> R CallMixed(const SBinding& b, const UArg* args, Done... done)
{
    // The number of arguments already placed, known at compile time. For a string then a real,
    // Done grows to (const char*, double), and at i == 2 == argCount the call is made with that
    // signature.
    constexpr int i = sizeof...(Done);
    if constexpr (i == kMaxMixedArgs)
        return Invoke<R>(b.function, done...);
    else
    {
        if (i == b.argCount) return Invoke<R>(b.function, done...);
        if (b.argIsString[i]) return CallMixed<R>(b, args, done..., args[i].text);
        return CallMixed<R>(b, args, done..., args[i].real);
    }
}

// Up to 16 real arguments.
template <typename R, typename... Done> R CallReals(const SBinding& b, const UArg* args, Done... done)
{
    // Only doubles are added, so this needs 17 signatures per result type, for 0 to 16 arguments.
    constexpr int i = sizeof...(Done);
    if constexpr (i == kMaxArgs)
        return Invoke<R>(b.function, done...);
    else
    {
        if (i == b.argCount) return Invoke<R>(b.function, done...);
        return CallReals<R>(b, args, done..., args[i].real);
    }
}

template <typename R> R CallBinding(const SBinding& b, const UArg* args)
{
    return b.argCount <= kMaxMixedArgs ? CallMixed<R>(b, args) : CallReals<R>(b, args);
}

void SetReal(RValue* result, double value)
{
    RValue_Release(result);
    result->val = value;
    result->kind = KIND_REAL;
}
} // namespace

int DLL_Define(const char* library, const char* name, int callType, int argCount, const bool* argIsString,
               bool resultIsString)
{
    if (library == nullptr || name == nullptr || argCount < 0 || argCount > kMaxArgs) return -1;
    for (int i = kMaxMixedArgs; i < argCount; ++i)
        if (argIsString[i]) return -1;
    // Above 4 arguments CallReals reads the real member of each slot, so one string anywhere
    // refuses the binding: 5 arguments with a string first give -1.
    if (argCount > kMaxMixedArgs)
        for (int i = 0; i < argCount; ++i)
            if (argIsString[i]) return -1;
    const int lib = OpenLibrary(library);
    if (lib < 0) return -1;
    void* function = dlsym(Libraries()[static_cast<size_t>(lib)].handle, name);
    // The library stays open and listed after a failed lookup, and the next define from it reuses
    // the handle.
    if (function == nullptr) return -1;
    SBinding binding{lib, function, callType, argCount, {}, resultIsString};
    for (int i = 0; i < argCount; ++i)
        binding.argIsString[i] = argIsString[i];
    Bindings().push_back(binding);
    return static_cast<int>(Bindings().size()) - 1;
}

void DLL_Call(int id, int argc, RValue* args, RValue* result)
{
    const std::vector<SBinding>& bindings = Bindings();
    // The range tests come first, since the later ones index the list. An unknown id, a freed
    // library or a differing argument count yields real 0, even for a binding that returns a
    // string.
    if (id < 0 || static_cast<size_t>(id) >= bindings.size() || bindings[static_cast<size_t>(id)].library < 0 ||
        bindings[static_cast<size_t>(id)].argCount != argc)
    {
        SetReal(result, 0);
        return;
    }
    const SBinding& b = bindings[static_cast<size_t>(id)];
    UArg values[kMaxArgs] = {};
    for (int i = 0; i < argc; ++i)
    {
        if (b.argIsString[i])
        {
            const char* text = TKGS(args, i);
            values[i].text = text != nullptr ? text : "";
        }
        else
            values[i].real = TKGR(args, i);
    }
    if (b.resultIsString)
    {
        // A null returned by the library becomes an empty string.
        const char* text = CallBinding<const char*>(b, values);
        RValue_SetString(result, text != nullptr ? text : "");
    }
    else
        SetReal(result, CallBinding<double>(b, values));
}

void DLL_Free(const char* library)
{
    if (library == nullptr) return;
    std::vector<SLibrary>& libraries = Libraries();
    for (size_t i = 0; i < libraries.size(); ++i)
    {
        if (libraries[i].handle == nullptr || libraries[i].name != library) continue;
        dlclose(libraries[i].handle);
        libraries[i].handle = nullptr;
        // After dlclose the stored function pointers may lead to unmapped code; -1 makes DLL_Call
        // turn these ids away.
        for (SBinding& b : Bindings())
            if (b.library == static_cast<int>(i)) b.library = -1;
    }
}
