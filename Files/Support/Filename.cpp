/*
 * Splits file names, makes temporary names, and creates or removes directories, with '/' and '\\'
 * both taken as separators. The functions that return a part or a temporary name give a new
 * String_Dup copy, while Path_StripTrailingSeparator edits the caller's text. Existence checks ask
 * for the save file first, then the bundle file.
 */
#include "Files/Support/Filename.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/Random.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The last '/' or '\\'. Both are single bytes that never occur inside a multi-byte UTF-8 character.
const char* FindLastSeparator(const char* text)
{
    const char* last = nullptr;
    for (const char* p = text; *p != 0; ++p)
    {
        if (IsSeparator(*p)) last = p;
    }
    return last;
}

char* CopyRange(const char* begin, const char* end)
{
    return String_Dup(std::string(begin, end).c_str());
}

} // namespace

char* Filename_Dir(const char* name)
{
    if (name == nullptr) return String_Dup("");
    const char* separator = FindLastSeparator(name);
    // A separator in first place counts as no directory: "/a" gives "" like "a", while "b/c/d"
    // gives "b/c".
    if (separator == nullptr || separator == name) return String_Dup("");
    return CopyRange(name, separator);
}

char* Filename_Name(const char* name)
{
    if (name == nullptr) return String_Dup("");
    const char* separator = FindLastSeparator(name);
    return String_Dup(separator != nullptr ? separator + 1 : name);
}

char* Filename_Ext(const char* name)
{
    if (name == nullptr) return String_Dup("");
    const char* dot = std::strrchr(name, '.');
    // The dot is part of the result, and just the last one counts: "a.tar.gz" gives ".gz".
    return String_Dup(dot != nullptr ? dot : "");
}

char* Filename_Drive(const char* name)
{
    return String_Dup(name != nullptr ? name : "");
}

bool File_Exists(const char* name)
{
    return CoreHooks().LoadSave_SaveFileExists(name) || CoreHooks().LoadSave_BundleFileExists(name);
}

// Creates the missing parents by recursion, then the directory itself. The path is edited in place
// and loses a trailing separator, so it must be writable.
bool Directory_CreateAll(char* path)
{
    if (path == nullptr || path[0] == 0) return false;
    Path_StripTrailingSeparator(path);
    // Ends the recursion at a directory that exists or at a path shorter than three characters.
    if (std::strlen(path) < 3 || CoreHooks().Platform_DirectoryExists(path)) return true;

    const char* separator = FindLastSeparator(path);
    std::string parent =
        (separator == nullptr || separator == path) ? std::string() : std::string(path, size_t(separator - path));
    if (parent == path) return true;

    bool result = Directory_CreateAll(parent.data());
    // The result of mkdir replaces the parent's. This matters for relative paths: "abc/def"
    // recurses to "abc" and then to "", which returns false, and the directories are made on the
    // way back.
    if (!CoreHooks().Platform_DirectoryExists(path)) result = mkdir(path, 0775) == 0;
    return result;
}

void Directory_Destroy(const char* path)
{
    CoreHooks().Platform_RemoveItem(path);
}

char* TempDirectory_Get()
{
    // The platform's temporary directory, in directory form.
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir != nullptr && dir[0] == '/') ? dir : "/tmp";
    // path is not empty here, since an unset, empty or relative TMPDIR gives "/tmp"; back() needs
    // that.
    if (!IsSeparator(path.back())) path += '/';
    return String_Dup(path.c_str());
}

char* TempFile_MakeName(const char* suffix)
{
    char* dir = TempDirectory_Get();
    char name[1024];
    do
    {
        // A new number is drawn until neither the save area nor the bundle has the name. Names
        // longer than 1023 characters are cut.
        std::snprintf(name, sizeof(name), "%s\\a%d%s", dir, Random_Int(100000), suffix != nullptr ? suffix : "");
    } while (CoreHooks().LoadSave_SaveFileExists(name) || CoreHooks().LoadSave_BundleFileExists(name));
    MemoryManager::Free(dir);
    return String_Dup(name);
}

bool Path_IsSeparatorAt(const char* text, int32_t i)
{
    // Index 0 does not count, even when it holds a separator. Negative values are ruled out before
    // the cast to size_t, which would make them huge.
    return text != nullptr && i > 0 && size_t(i) < std::strlen(text) && IsSeparator(text[i]);
}

char* Path_StripTrailingSeparator(char* text)
{
    if (text == nullptr) return text;
    size_t length = std::strlen(text);
    // A lone "/" is kept, and one separator at most is removed: "a//" becomes "a/".
    if (length >= 2 && IsSeparator(text[length - 1])) text[length - 1] = 0;
    return text;
}

int32_t Shell_Execute(const char*)
{
    return 0;
}

int32_t Program_Execute(const char*)
{
    return 0;
}
