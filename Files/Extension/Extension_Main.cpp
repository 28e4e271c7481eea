/*
 * Reads the extension chunk of a game image into packages, files and functions, and routes calls
 * by extension function id to library function ids. Extension_Load comes first and
 * Extension_Prepare then binds the functions; until that has run, no id counts as bound and calls
 * by id are turned down. Two arrays indexed by extension id and sized from the highest id in use
 * carry the binding. Init and final names are looked up as scripts first and then as functions of
 * the same package. Extension_Clear deletes the packages and empties the arrays.
 */
#include "Files/Extension/Extension_Main.h"

#include "Files/Code/Constants.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_DLL.h"
#include "Files/Instance/Instance.h"
#include "Files/Runner/GameImage.h"
#include "Files/Script/Script.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Owns the packages. After Extension_Prepare both arrays hold topId + 1 entries; before it they
// are empty while topId is 0.
struct SExtensionTables
{
    std::vector<CExtensionPackage*> packages;
    int topId = 0;
    std::vector<int32_t> libraryIds; // the library function id of each extension function id, -1 when unbound
    std::vector<int32_t> states;     // -1 nothing bound under the id, 0 bound through the library layer
};

SExtensionTables& Tables()
{
    static auto* tables = new SExtensionTables;
    return *tables;
}

// A text at a file offset: true with null for offset 0, false when the offset is not a text inside the image.
bool ReadText(const SGameImage& image, uint32_t offset, const char** out)
{
    *out = offset == 0 ? nullptr : GameImage_String(image, offset);
    // An absent text is legal, so only a nonzero offset without a text fails.
    return offset == 0 || *out != nullptr;
}

// A record at offset of fixed words followed by a counted list of words; false when it does not fit.
const uint8_t* ReadRecord(const SGameImage& image, uint32_t offset, uint32_t fixedWords, uint32_t* count)
{
    // The extra word is the count itself. A function has 5 fixed words at bytes 0 to 16, its count
    // at 20 and its list from 24.
    if (!GameImage_Contains(image, offset, 4ull * (fixedWords + 1))) return nullptr;
    const uint8_t* record = image.base + offset;
    *count = GameImage_U32(record + 4 * fixedWords);
    // The 64-bit product cannot wrap even for the largest 32-bit count, so a huge count fails the
    // check.
    if (!GameImage_Contains(image, offset + 4ull * (fixedWords + 1), 4ull * *count)) return nullptr;
    return record;
}

// Word order is name, id, kind, return type, external name, then the counted argument types.
bool ReadFunction(const SGameImage& image, uint32_t offset, CExtensionFunction* function)
{
    uint32_t argCount = 0;
    const uint8_t* record = ReadRecord(image, offset, 5, &argCount);
    const char *name, *external;
    if (record == nullptr || !ReadText(image, GameImage_U32(record), &name) ||
        !ReadText(image, GameImage_U32(record + 16), &external))
        return false;
    const uint32_t id = GameImage_U32(record + 4);
    // The id is compared unsigned, so a negative one is refused too. The limit also bounds the
    // binding arrays to 65536 entries.
    if (id > EXTENSION_MAX_ID || argCount > INT32_MAX) return false;
    function->SetName(name);
    function->SetId(static_cast<int32_t>(id));
    function->SetKind(static_cast<int32_t>(GameImage_U32(record + 8)));
    function->SetReturnType(static_cast<int32_t>(GameImage_U32(record + 12)));
    function->SetExternalName(external);
    function->SetArgCount(static_cast<int32_t>(argCount));
    // Types beyond EXTENSION_MAX_ARGS are dropped although the full count is kept; DLL_Define
    // refuses a count above 16.
    for (uint32_t i = 0; i < argCount && i < EXTENSION_MAX_ARGS; ++i)
        function->SetArgType(static_cast<int>(i), static_cast<int32_t>(GameImage_U32(record + 24 + 4 * i)));
    return true;
}

// The final function's name comes before the init function's in the record. With 4 fixed words the
// count lies at byte 16 and the function offsets start at 20.
bool ReadFile(const SGameImage& image, uint32_t offset, CExtensionFile* file)
{
    uint32_t count = 0;
    const uint8_t* record = ReadRecord(image, offset, 4, &count);
    const char *name, *final, *init;
    if (record == nullptr || !ReadText(image, GameImage_U32(record), &name) ||
        !ReadText(image, GameImage_U32(record + 4), &final) || !ReadText(image, GameImage_U32(record + 8), &init))
        return false;
    file->SetFileName(name);
    file->SetFinalFunction(final);
    file->SetInitFunction(init);
    file->SetKind(static_cast<int32_t>(GameImage_U32(record + 12)));
    // The entries must exist before the loop fills them through Get.
    file->Functions().SetCount(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadFunction(image, GameImage_U32(record + 20 + 4 * i), file->Functions().Get(static_cast<int>(i))))
            return false;
    return true;
}

// Three fixed words put the count at byte 12 and the file offsets at 16.
bool ReadPackage(const SGameImage& image, uint32_t offset, CExtensionPackage* package)
{
    uint32_t count = 0;
    const uint8_t* record = ReadRecord(image, offset, 3, &count);
    const char *name, *second, *third;
    if (record == nullptr || !ReadText(image, GameImage_U32(record), &name) ||
        !ReadText(image, GameImage_U32(record + 4), &second) || !ReadText(image, GameImage_U32(record + 8), &third))
        return false;
    package->SetName(name);
    package->SetSecondText(second);
    package->SetThirdText(third);
    package->Files().SetCount(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        // A zero offset leaves the entry as SetCount made it and is no failure.
        const uint32_t fileOffset = GameImage_U32(record + 16 + 4 * i);
        if (fileOffset != 0 && !ReadFile(image, fileOffset, package->Files().Get(static_cast<int>(i)))) return false;
    }
    return true;
}

// Calls f(package, file) for every file of every package present.
template <typename F> bool ForEachFile(F&& f)
{
    for (CExtensionPackage* package : Tables().packages)
    {
        if (package == nullptr) continue;
        // The first false from f ends the walk through all packages and becomes the result.
        for (int i = 0; i < package->Files().GetCount(); ++i)
            if (!f(package, package->Files().Get(i))) return false;
    }
    return true;
}

// Goes in package, file and function order; the inner function returns true, so the walk is not
// cut short.
template <typename F> void ForEachFunction(F&& f)
{
    ForEachFile(
        [&](CExtensionPackage* package, CExtensionFile* file)
        {
            for (int i = 0; i < file->Functions().GetCount(); ++i)
                f(package, file->Functions().Get(i));
            return true;
        });
}

// State 0 means that binding was tried, even when the library id came out as -1. The size test
// turns down id 0 before Extension_Prepare, when topId is 0 but the arrays are empty.
bool Bound(int id)
{
    const SExtensionTables& t = Tables();
    return id >= 0 && id <= t.topId && static_cast<size_t>(id) < t.states.size() && t.states[size_t(id)] == 0;
}

// Runs the init or final function name of one file with a temporary instance as self and other.
bool RunFileFunction(CExtensionPackage* package, const char* name, const char* missingFormat)
{
    // A file without such a function counts as a success.
    if (name == nullptr || name[0] == '\0') return true;
    auto* instance = new CInstance(0.0f, 0.0f, 0, 0, false);
    RValue result;
    bool ok = true;
    // A script wins over an extension function of the same name.
    const int script = Script_Find(name);
    if (script >= 0)
    {
        if (!Script_Execute(script, instance, instance, 0, &result, nullptr))
        {
            Error_Show(name, true);
            ok = false;
        }
    }
    else if (CExtensionFunction* function = package->FindFunctionByName(name))
    {
        // Called with no arguments, so DLL_Call does not run a function declared with some. An
        // unbound function is passed over and still counts as a success.
        if (Bound(function->GetId())) DLL_Call(Tables().libraryIds[size_t(function->GetId())], 0, nullptr, &result);
    }
    else
    {
        char message[1024];
        // The format must hold exactly one %s; a longer message is cut to 1023 characters.
        snprintf(message, sizeof message, missingFormat, name);
        Error_Show(message, true);
        ok = false;
    }
    RValue_Release(&result);
    delete instance;
    return ok;
}
} // namespace

bool Extension_Load(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    // Comes before the checks, so a failed load leaves nothing of an earlier table.
    Extension_Clear();
    if (size < 4) return false;
    const uint32_t count = GameImage_U32(data);
    // Dividing avoids the overflow 4 * count could have: a size of 12 leaves room for (12 - 4) / 4
    // = 2 offsets.
    if (count > (size - 4) / 4) return false;
    const SGameImage image{const_cast<uint8_t*>(base), imageSize};
    std::vector<CExtensionPackage*>& packages = Tables().packages;
    packages.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = GameImage_U32(data + 4 + 4 * i);
        // The slot stays null, which keeps package indices equal to positions in the chunk.
        if (offset == 0) continue;
        packages[i] = new CExtensionPackage();
        // The half-read package is already in the table, so Extension_Clear will delete it.
        if (!ReadPackage(image, offset, packages[i])) return false;
    }
    return true;
}

// Binding takes two passes over the functions, because the arrays must have their size before any
// id can index them.
bool Extension_Prepare()
{
    SExtensionTables& t = Tables();
    for (CExtensionPackage*& package : t.packages)
    {
        if (package == nullptr) continue;
        if (package->GetName() != nullptr && strcmp(package->GetName(), EXTENSION_RUNNER_PACKAGE) == 0)
        {
            // The slot is set to null instead of erased so that the other packages keep their
            // index.
            delete package;
            package = nullptr;
            continue;
        }
        for (int f = 0; f < package->Files().GetCount(); ++f)
        {
            const CExtensionList<CExtensionConstant>& constants = package->Files().Get(f)->Constants();
            for (int i = 0; i < constants.GetCount(); ++i)
                Code_Constant_Declare(constants.Get(i)->GetName());
        }
    }
    // Ids 3 and 7 give a topId of 7 and arrays of eight entries, with -1 in the unused ones.
    t.topId = 0;
    ForEachFunction(
        [&](CExtensionPackage*, CExtensionFunction* function)
        {
            if (function->GetId() > t.topId) t.topId = function->GetId();
        });
    t.libraryIds.assign(size_t(t.topId) + 1, -1);
    t.states.assign(size_t(t.topId) + 1, -1);
    ForEachFile(
        [&](CExtensionPackage* package, CExtensionFile* file)
        {
            for (int i = 0; i < file->Functions().GetCount(); ++i)
            {
                CExtensionFunction* function = file->Functions().Get(i);
                function->SetPackage(package);
                // DLL_Define reads only the first argCount flags, after checking that the count is
                // at most DLL_MAX_ARGS.
                int32_t isString[DLL_MAX_ARGS + 1];
                for (int a = 0; a <= DLL_MAX_ARGS; ++a)
                    isString[a] = function->GetArgType(a) == EXTENSION_TYPE_STRING ? 1 : 0;
                // Stored in the record only; the choice of prototype does not look at it.
                const int callType = function->GetKind() == 12 ? 0 : 1;
                const char* library = file->GetFileName();
                const char* symbol = function->GetExternalName();
                const int id = library != nullptr && symbol != nullptr
                                   ? DLL_Define(library, symbol, callType, function->GetArgCount(), isString,
                                                function->GetReturnType() == EXTENSION_TYPE_STRING)
                                   : -1;
                // When two functions share an id, the one visited later replaces the earlier
                // binding.
                t.libraryIds[size_t(function->GetId())] = id;
                t.states[size_t(function->GetId())] = 0;
            }
            return true;
        });
    return true;
}

// The first failure stops the walk, so the init functions of later files do not run.
bool Extension_CallInit()
{
    return ForEachFile(
        [](CExtensionPackage* package, CExtensionFile* file)
        { return RunFileFunction(package, file->GetInitFunction(), "Could not locate initialization function %s"); });
}

// Runs in the same order as the init functions, not in reverse.
bool Extension_CallFinal()
{
    return ForEachFile(
        [](CExtensionPackage* package, CExtensionFile* file)
        { return RunFileFunction(package, file->GetFinalFunction(), "Could not locate finalization function %s"); });
}

// True says only that the id is bound. With a library id of -1 the result becomes a real 0.
bool Extension_Call(int id, int argc, RValue* args, RValue* result)
{
    if (!Bound(id)) return false;
    DLL_Call(Tables().libraryIds[size_t(id)], argc, args, result);
    return true;
}

// Packages are searched in table order, so the earlier one wins when a name occurs twice.
int Extension_FindFunction(const char* name)
{
    for (CExtensionPackage* package : Tables().packages)
        if (package != nullptr)
            if (CExtensionFunction* function = package->FindFunctionByName(name)) return function->GetId();
    return -1;
}

int Extension_GetArgCount(int id)
{
    int answer = -100;
    for (CExtensionPackage* package : Tables().packages)
    {
        if (package == nullptr) continue;
        if (CExtensionFunction* function = package->FindFunctionById(id))
        {
            // A count of 0 or more is final; a negative one is only remembered while later
            // packages are searched for the same id.
            if (function->GetArgCount() >= 0) return function->GetArgCount();
            answer = function->GetArgCount();
        }
    }
    return answer;
}

// Null slots are counted too, so callers must test what Extension_GetPackage returns.
int Extension_PackageCount()
{
    return static_cast<int>(Tables().packages.size());
}

CExtensionPackage* Extension_GetPackage(int index)
{
    const std::vector<CExtensionPackage*>& packages = Tables().packages;
    return index >= 0 && static_cast<size_t>(index) < packages.size() ? packages[size_t(index)] : nullptr;
}

// Library records made by DLL_Define are left alone, so preparing again adds new records.
void Extension_Clear()
{
    SExtensionTables& t = Tables();
    for (CExtensionPackage* package : t.packages)
        delete package;
    t.packages.clear();
    t.topId = 0;
    t.libraryIds.clear();
    t.states.clear();
}
