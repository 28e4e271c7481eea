/*
 * Answers host questions by forwarding to the MacCompat wrappers, to POSIX file calls or to
 * OpenGL, and gives constants where there is nothing to ask. The only state kept between calls is
 * the pair of language and region strings, filled at first use. Removal is the one destructive
 * path: the item's parent folder is checked against the save area, then the item is unlinked or
 * its tree is walked. The OpenGL query needs a current context on the calling thread.
 */
#include "Mac_Runner/PlatformLayer.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/Support_DS.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/MemoryManager.h"
#include "Mac_Runner/UDID.h"
#include "MacCompat/MCLocale.h"
#include "MacCompat/MCReachability.h"
#include "MacCompat/MCScreen.h"
#include "MacCompat/MCWorkspace.h"
#include "Platform/Mutex.h"

#include <GL/gl.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Counts characters without the terminator, hence the + 1 on the buffer in AddGLString.
constexpr int GL_INFO_LIMIT = 2047;

// Both strings are kept once made, so returned pointers stay valid and callers must not free them.
// A locale change during the run is not noticed.
char* s_pLanguage = nullptr;
char* s_pRegion = nullptr;

// Called by nftw for each entry; a nonzero result stops the walk. An entry that has already
// vanished counts as removed, so it does not end the walk early.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

// The canonical folder that holds the path (the path itself need not exist); empty when it cannot be resolved.
std::string CanonicalParent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "/a" gives "/", and a bare "a" gives the current folder.
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    char resolved[PATH_MAX];
    if (realpath(parent.c_str(), resolved) == nullptr) return {};
    return resolved;
}

bool InsideSaveArea(const char* path)
{
    char root[PATH_MAX];
    if (realpath(GetSaveAreaPath().c_str(), root) == nullptr) return false;
    std::string item(path);
    // Without this "x/dir/" would yield "x/dir" as its own parent instead of "x". The size test
    // keeps a lone "/".
    while (item.size() > 1 && item.back() == '/')
        item.pop_back();
    const std::string parent = CanonicalParent(item);
    if (parent.empty()) return false;
    const std::string base(root);
    // The added slash makes the match end at a folder boundary: with base "/a/save", the parent
    // "/a/save2" differs at the eighth character and is refused.
    return parent == base || parent.compare(0, base.size() + 1, base + "/") == 0;
}

const char* GLText(GLenum name)
{
    // glGetString returns null on an error, and a null must not reach the formatting code.
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void AddGLString(int map, const char* key, const char* value)
{
    char text[GL_INFO_LIMIT + 1];
    std::snprintf(text, sizeof text, "%.*s", GL_INFO_LIMIT, value != nullptr ? value : "");
    RValue cell;
    RValue_CreateString(&cell, text);
    DS_MapAdd(map, key, cell);
    RValue_Free(&cell);
}
} // namespace

void Platform_OpenURL(const char* url)
{
    if (url != nullptr) MCWorkspace_OpenURL(url);
}

const char* Platform_GetLanguage()
{
    // Keeps the first two characters, so "en-GB" becomes "en".
    if (s_pLanguage == nullptr) s_pLanguage = strdup(MCLocale_PreferredLanguage().substr(0, 2).c_str());
    return s_pLanguage;
}

const char* Platform_GetRegion()
{
    if (s_pRegion == nullptr) s_pRegion = strdup(MCLocale_CountryCode().c_str());
    return s_pRegion;
}

float Platform_GetDPIX()
{
    return static_cast<float>(MCScreen_MainDPI().width);
}

float Platform_GetDPIY()
{
    return static_cast<float>(MCScreen_MainDPI().height);
}

bool Platform_IsNetworkConnected()
{
    return MCReachability_InternetStatus() != MCReachabilityStatus::NotReachable;
}

int Platform_GetGLInfo()
{
    Mutex* mutex = DS_GetMutex();
    // Held from creation to the last entry, so another thread that takes this mutex cannot meet a
    // half-filled map.
    mutex->Lock();
    const int map = DS_MapCreate();
    AddGLString(map, "gl_vendor_string", GLText(GL_VENDOR));
    AddGLString(map, "gl_renderer_string", GLText(GL_RENDERER));
    AddGLString(map, "gl_version_string", GLText(GL_VERSION));
    mutex->Unlock();
    return map;
}

void Platform_GetUDID(char** out)
{
    // The identifier comes from the C allocator, while the caller frees through the memory
    // manager. Copying it and freeing the original here keeps the two allocators apart.
    char* id = Mac_GetDeviceID();
    *out = String_Dup(id);
    std::free(id);
}

const char* Platform_GetPlayerId()
{
    return "player";
}

bool Platform_DirectoryExists(const char* path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder. A null path answers
    // false before stat is reached.
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void Platform_RemoveItem(const char* path)
{
    if (path == nullptr || path[0] == 0 || !InsideSaveArea(path)) return;
    struct stat info;
    // lstat describes the link itself, so a link to a folder takes the unlink branch below and its
    // target stays.
    if (lstat(path, &info) != 0) return;
    if (!S_ISDIR(info.st_mode))
    {
        unlink(path);
        return;
    }
    // FTW_DEPTH visits contents before their folder, which remove needs because it deletes only
    // empty folders. FTW_PHYS keeps the walk from following links, and 16 limits the descriptors
    // it holds open.
    nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

int Platform_GetOrientation()
{
    return 0;
}

bool Platform_AchievementsAvailable()
{
    return false;
}

void Platform_SetAllowedOrientations(bool, bool, bool, bool) {}
void PlatformUtilities_Free() {}
void Platform_Tick() {}
void Platform_Shutdown() {}
void Platform_InitConstants() {}
