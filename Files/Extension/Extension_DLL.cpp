/*
 * Binds named C functions of shared libraries into one growing table and calls them by table index
 * with script values. Binding turns a library name into a path, refuses files from writable
 * places, reuses the handle of a live record with the same path and looks up the symbol. A call
 * converts each RValue to a double or a text pointer, then picks a C prototype that fits the
 * argument list through recursive templates. Records stay in the table after their library is
 * closed, so an id keeps its meaning and a null handle marks it as dead.
 */
#include "Files/Extension/Extension_DLL.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Each further mixed position doubles the argument lists CallMixed instantiates; four already give
// 1 + 2 + 4 + 8 + 16 = 31 per return type.
constexpr int kMaxMixedArgs = 4;
constexpr size_t kTableGrowth = 5;

std::vector<SDLLFunction*>& Table()
{
    // Allocated on first use and never deleted, so the records outlast the destruction of static
    // objects at exit.
    static auto* table = new std::vector<SDLLFunction*>;
    return *table;
}

bool IsFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts while a folder does not.
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path must already be resolved, because only the folder goes through realpath here.
bool Below(const std::string& path, const char* folder)
{
    char real[PATH_MAX];
    if (folder == nullptr || realpath(folder, real) == nullptr) return false;
    std::string prefix = real;
    // The closing slash keeps a sibling from matching: with "/a/save" as the folder,
    // "/a/save2/x.so" is not below "/a/save/".
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    return path.compare(0, prefix.size(), prefix) == 0;
}

// Libraries in the save area or a whitelisted folder can come from scripts or downloads and are never run.
bool Refused(const std::string& path)
{
    char real[PATH_MAX];
    // A name that does not resolve, such as a bare one left to the system's search, passes here;
    // DLL_Load asks again with the path the loader reports.
    if (realpath(path.c_str(), real) == nullptr) return false;
    const std::string file = real;
    if (!Below(file, GetSaveDirectory()) && !LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_READ, real) &&
        !LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, real))
        return false;
    ErrorConsole->Output("refusing to load %s - it lies in the save area or a whitelisted folder\n", real);
    return true;
}

// The path a name is opened under: the game folder's file, else the file beside the executable, else (a bare name)
// the name itself for the system's search. Empty when a name with a folder in it is found in neither place.
std::string Resolve(const char* name)
{
    const std::string bundle = LoadSave_BundlePathOf(name);
    if (IsFile(bundle)) return bundle;
    if (name[0] != '/')
    {
        std::string folder = GetExecutablePath();
        // Keeps the slash, so "/opt/game/run" becomes "/opt/game/". Without a slash, npos + 1
        // wraps to 0 and the folder becomes empty.
        folder.resize(folder.rfind('/') + 1);
        const std::string beside = folder + name;
        char real[PATH_MAX];
        // Resolving the file first keeps a name with ".." or a link from leading out of the
        // executable's folder.
        if (IsFile(beside) && realpath(beside.c_str(), real) != nullptr && Below(real, folder.c_str())) return beside;
    }
    if (strchr(name, '/') == nullptr) return name;
    return std::string();
}

// Includes the terminator; the text must not be null.
char* Copy(const char* text)
{
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    memcpy(copy, text, n);
    return copy;
}

// Adapts the event call to the PostFn signature, which wants an integer back.
int32_t PostAsyncEvent(int32_t map, int32_t kind)
{
    LoadSave_PostAsyncEvent(map, kind);
    return 0;
}

using PostFn = int32_t (*)(int32_t, int32_t);
using CreateFn = int32_t (*)(int, ...);
using AddRealFn = bool (*)(int32_t, const char*, double);
using AddTextFn = bool (*)(int32_t, const char*, const char*);
using RegisterFn = void (*)(PostFn, CreateFn, AddRealFn, AddTextFn);

// The isString flag of the same position tells which member is set; reading must follow the same
// flag as writing.
union UArg
{
    double real;
    const char* text;
};

// The prototype comes from the argument types alone and nothing checks it against the library, so
// a wrong declaration leads to a mismatched call.
template <typename R, typename... A> R Invoke(void* function, A... args)
{
    return reinterpret_cast<R (*)(A...)>(function)(args...);
}

// Up to four arguments of either kind: the C signature is built one parameter at a time, so every mix is a real
// prototype and the platform's own calling convention applies.
template <typename R, typename... Done> R CallMixed(const SDLLFunction& f, const UArg* args, Done... done)
{
    // The number of arguments already placed is also the next position. With argCount 2 and flags
    // 1, 0 the recursion ends in a call taking (const char*, double).
    constexpr int i = sizeof...(Done);
    // argCount is known only at run time, so this compile-time limit is what ends the
    // instantiation.
    if constexpr (i == kMaxMixedArgs)
        return Invoke<R>(f.entry, done...);
    else
    {
        if (i == f.argCount) return Invoke<R>(f.entry, done...);
        if (f.isString[i]) return CallMixed<R>(f, args, done..., args[i].text);
        return CallMixed<R>(f, args, done..., args[i].real);
    }
}

// With doubles only there is a single chain of 17 prototypes, for 0 to 16 arguments, which is what
// makes the longer lists affordable.
template <typename R, typename... Done> R CallReals(const SDLLFunction& f, const UArg* args, Done... done)
{
    constexpr int i = sizeof...(Done);
    if constexpr (i == DLL_MAX_ARGS)
        return Invoke<R>(f.entry, done...);
    else
    {
        if (i == f.argCount) return Invoke<R>(f.entry, done...);
        return CallReals<R>(f, args, done..., args[i].real);
    }
}

template <typename R> R CallEntry(const SDLLFunction& f, const UArg* args)
{
    // CallReals ignores isString; DLL_Define keeps this sound by refusing strings in lists longer
    // than four.
    return f.argCount <= kMaxMixedArgs ? CallMixed<R>(f, args) : CallReals<R>(f, args);
}

void SetReal(RValue* result, double value)
{
    // Whatever the result held must be released before its fields are overwritten.
    RValue_Release(result);
    result->val = value;
    result->kind = KIND_REAL;
}

double RealForm(RValue* args, int i)
{
    switch (args[i].kind & KIND_MASK)
    {
        case KIND_REAL:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
        case KIND_STRING:
        case KIND_OBJECT:
            return TKGR(args, i);
        default:
            return 0;
    }
}

// Numbers and other kinds become a null pointer, which the library function then receives as its
// argument.
const char* PointerForm(RValue* args, int i)
{
    switch (args[i].kind & KIND_MASK)
    {
        case KIND_PTR:
            return static_cast<const char*>(args[i].ptr);
        case KIND_STRING:
            return TKGS(args, i);
        default:
            return nullptr;
    }
}
} // namespace

void* DLL_Load(const char* name, char* resolved)
{
    resolved[0] = '\0';
    const std::string path = Resolve(name);
    if (path.empty() || Refused(path))
    {
        ErrorConsole->Output("error trying to load %s - %s\n", name, "not found in the game's folder");
        return nullptr;
    }
    snprintf(resolved, DLL_PATH_SIZE, "%s", path.c_str());
    const std::vector<SDLLFunction*>& table = Table();
    // Newest record first: when a library was freed and opened again, the later record holds the
    // live handle. A null handle in the newest match ends the search and the library is opened
    // afresh.
    for (size_t i = table.size(); i-- > 0;)
        if (strcmp(table[i]->path, resolved) == 0)
        {
            if (table[i]->handle != nullptr) return table[i]->handle;
            break;
        }
    // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries, so they are
    // reached through the handle.
    void* handle = dlopen(resolved, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* error = dlerror();
        ErrorConsole->Output("error trying to load %s - %s\n", resolved, error != nullptr ? error : "");
        return nullptr;
    }
    // The system's own search may have found the name anywhere: check the file it really opened.
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0' && Refused(map->l_name))
    {
        dlclose(handle);
        return nullptr;
    }
    return handle;
}

int DLL_Define(const char* library, const char* name, int callType, int argCount, const int32_t* isString,
               bool returnsString)
{
    if (library == nullptr || name == nullptr || argCount < 0 || argCount > DLL_MAX_ARGS) return -1;
    // CallReals can pass only doubles, so a longer list with a string has no prototype to go
    // through.
    if (argCount > kMaxMixedArgs)
        for (int i = 0; i < argCount; ++i)
            if (isString[i] != 0) return -1;
    char resolved[DLL_PATH_SIZE];
    void* handle = DLL_Load(library, resolved);
    if (handle == nullptr)
    {
        std::string base = library;
        const size_t dot = base.rfind('.');
        // Cuts only a dot in the last path part: "fx.dll" becomes "fx", while "plug.d/fx" stays
        // whole because a slash follows its dot.
        if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.resize(dot);
        for (const std::string& candidate : {base + ".so", "lib" + base + ".so"})
            if ((handle = DLL_Load(candidate.c_str(), resolved)) != nullptr) break;
        if (handle == nullptr) return -1;
    }
    void* entry = dlsym(handle, name);
    if (entry == nullptr) return -1;

    std::vector<SDLLFunction*>& table = Table();
    if (table.size() == table.capacity()) table.reserve(table.capacity() + kTableGrowth);
    // Value initialisation leaves the flags beyond argCount at 0.
    SDLLFunction* f = new SDLLFunction{};
    f->path = Copy(resolved);
    f->handle = handle;
    f->functionName = Copy(name);
    f->entry = entry;
    f->callType = callType;
    f->argCount = argCount;
    for (int i = 0; i < argCount; ++i)
        f->isString[i] = isString[i];
    f->returnsString = returnsString ? 1 : 0;
    f->libraryName = Copy(library);
    table.push_back(f);
    const int id = static_cast<int>(table.size()) - 1;
    // The record is stored and its id taken before the library's code runs. The declared argument
    // count plays no part in this call.
    if (strstr(name, "RegisterCallbacks") != nullptr)
        reinterpret_cast<RegisterFn>(entry)(PostAsyncEvent, DS_MapCreateFromPairs, DS_MapAddRealLocked,
                                            DS_MapAddTextLocked);
    return id;
}

void DLL_Call(int id, int argc, RValue* args, RValue* result)
{
    // Set first, so each early return below leaves a real 0.
    SetReal(result, 0);
    const SDLLFunction* f = DLL_GetFunction(id);
    // The prototype is chosen from argCount, so a different argc would pass values that were never
    // filled in.
    if (f == nullptr || argc != f->argCount || f->handle == nullptr) return;
    UArg values[DLL_MAX_ARGS] = {};
    for (int i = 0; i < argc; ++i)
    {
        if (f->isString[i] != 0)
            values[i].text = PointerForm(args, i);
        else
            values[i].real = RealForm(args, i);
    }
    // The arguments are converted before this test, so any error from the conversion appears even
    // with external calls off.
    if (g_bNoExtensions) return;
    if (f->returnsString != 0)
    {
        const char* text = CallEntry<const char*>(*f, values);
        RValue_SetString(result, text != nullptr ? text : "");
    }
    else
        SetReal(result, CallEntry<double>(*f, values));
}

void DLL_Free(const char* path)
{
    if (path == nullptr) return;
    void* closed = nullptr;
    for (SDLLFunction* f : Table())
    {
        // Records of one library share a handle that DLL_Load opened once, so dlclose runs once
        // while each matching record loses its handle.
        if (f->handle == nullptr || (strcmp(f->path, path) != 0 && strcmp(f->libraryName, path) != 0)) continue;
        if (closed == nullptr)
        {
            closed = f->handle;
            dlclose(closed);
        }
        f->handle = nullptr;
    }
}

// Also the id that the next successful DLL_Define returns.
int DLL_FunctionCount()
{
    return static_cast<int>(Table().size());
}

// The -1 of a failed binding gives null here, which DLL_Call turns into a real 0.
const SDLLFunction* DLL_GetFunction(int id)
{
    const std::vector<SDLLFunction*>& table = Table();
    return id >= 0 && static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)] : nullptr;
}
