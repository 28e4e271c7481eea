#include "Files/Runner/Paths.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Support/Filename.h"
#include "Files/Support/Sha1.h"
#include "MacCompat/MCBundle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool g_WorkingDirectoryKnown = false;

namespace
{

char g_WorkingDirectory[PATH_BUFFER_SIZE];
char g_SaveDirectory[PATH_BUFFER_SIZE];
char g_ExecutablePath[PATH_BUFFER_SIZE];

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Copies text into a fixed buffer; a text that does not fit leaves the buffer empty rather than cut.
void CopyWhole(char* buffer, const std::string& text)
{
    if (text.size() < PATH_BUFFER_SIZE)
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        buffer[0] = 0;
}

// The bundle identifier's folder in one of the user's areas: inside the sandbox container's folder of that kind when
// APP_SANDBOX_CONTAINER_ID is set, else under the folder the variable names (when absolute) or the home fallback.
std::string UserAreaPath(const char* containerFolder, const char* variable, const char* homeFallback)
{
    // A bundle without an identifier (a test program) uses the identifier the program is built with.
    std::string id = MCBundle::Main().BundleIdentifier();
    if (id.empty()) id = TK_BUNDLE_ID;
    // A sandboxed application keeps its files inside its own container.
    if (std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr)
        return HomeDirectory() + "/.var/app/" + id + "/" + containerFolder + "/" + id;
    const char* base = std::getenv(variable);
    return ((base != nullptr && base[0] == '/') ? std::string(base) : HomeDirectory() + homeFallback) + "/" + id;
}

// True when the folder is there or could be made.
bool CreateIfMissing(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    std::string buffer = path;
    Directory_CreateAll(buffer.data());
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string GetSaveAreaPath()
{
    const std::string path = UserAreaPath("data", "XDG_DATA_HOME", "/.local/share");
    CreateIfMissing(path);
    return path;
}

std::string GetCacheAreaPath()
{
    const std::string path = UserAreaPath("cache", "XDG_CACHE_HOME", "/.cache");
    return CreateIfMissing(path) ? path : std::string();
}

const char* GetExecutablePath()
{
    if (g_ExecutablePath[0] != 0) return g_ExecutablePath;
    CopyWhole(g_ExecutablePath, MCBundle::Main().ExecutablePath());
    return g_ExecutablePath;
}

void Runner_SetExecutablePath(const char* path)
{
    CopyWhole(g_ExecutablePath, path != nullptr ? path : "");
}

const char* GetWorkingDirectory()
{
    if (g_WorkingDirectoryKnown) return g_WorkingDirectory;

    std::string directory = "/";
    if (g_pszGamePath != nullptr)
    {
        const char* separator = std::strrchr(g_pszGamePath, '/');
        if (separator == nullptr) separator = std::strrchr(g_pszGamePath, '\\');
        if (separator != nullptr) directory = std::string(g_pszGamePath, size_t(separator - g_pszGamePath)) + "/";
    }
    CopyWhole(g_WorkingDirectory, directory);
    CopyWhole(g_SaveDirectory, GetSaveAreaPath() + "/");
    g_WorkingDirectoryKnown = true;
    return g_WorkingDirectory;
}

const char* GetSaveDirectory()
{
    GetWorkingDirectory();
    return g_SaveDirectory;
}

void Runner_ForgetWorkingDirectory()
{
    g_WorkingDirectoryKnown = false;
}

const char* Runner_GetWorkingDirectory()
{
    return GetWorkingDirectory();
}

const char* Runner_GetSaveDirectory()
{
    return GetSaveDirectory();
}

std::string Mac_SHA1HexString(const char* text)
{
    SSHA1Context context;
    SHA1Context_Reset(&context);
    if (text != nullptr) SHA1Context_Input(&context, text, static_cast<int32_t>(std::strlen(text)));
    SHA1Context_Result(&context);
    char hex[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(hex + i * 8, 9, "%08x", context.digest[i]);
    return std::string(hex, 40);
}
