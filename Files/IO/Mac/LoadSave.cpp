#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/Mac/DeleteFile.h"
#include "Files/IO/Mac/TemporaryFiles.h"

#include "Files/Command/Command.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/UTF8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr size_t kReadBufferSize = 32768;

struct SWhitelistEntry
{
    std::string text;
    bool prefix;
};

std::vector<SWhitelistEntry>* g_Whitelists[2] = {nullptr, nullptr};

std::vector<SWhitelistEntry>& Whitelist(ELoadSaveWhitelist list)
{
    std::vector<SWhitelistEntry>*& entries = g_Whitelists[list == LOADSAVE_WHITELIST_WRITE ? 1 : 0];
    if (entries == nullptr) entries = new std::vector<SWhitelistEntry>();
    return *entries;
}

// Removes ".", "..", doubled and trailing slashes of an absolute path; ".." at the root stays at the root.
std::string Standardize(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= path.size())
    {
        size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(at, slash - at);
        if (part == "..")
        {
            if (!parts.empty()) parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string result;
    for (std::string_view part : parts)
    {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

// A folder with a trailing '/', absolute: a game folder given relative to the process's folder is made absolute once.
std::string FolderOf(const char* folder)
{
    std::string text = folder != nullptr ? folder : "/";
    if (text.empty() || text[0] != '/')
    {
        char cwd[PATH_BUFFER_SIZE];
        text = std::string(getcwd(cwd, sizeof cwd) != nullptr ? cwd : "") + "/" + text;
    }
    text = Standardize(text);
    if (text.back() != '/') text += '/';
    return text;
}

// The game folder. A game file named without a folder lies in the process's folder. Without a game file the folder is
// "/", which gives the game nothing to read: every file of the machine would otherwise be a game file.
std::string WorkingFolder()
{
    const char* game = g_pszGamePath;
    if (game != nullptr && game[0] != 0 && std::strchr(game, '/') == nullptr && std::strchr(game, '\\') == nullptr)
        return FolderOf("");
    return FolderOf(GetWorkingDirectory());
}

std::string SaveFolder()
{
    return FolderOf(GetSaveDirectory());
}

// The length of the folder prefix when path lies in folder (folder ends with '/'; the folder itself counts), else -1.
long InFolder(const std::string& path, const std::string& folder)
{
    if (path.compare(0, folder.size(), folder) == 0) return static_cast<long>(folder.size());
    if (path.size() + 1 == folder.size() && folder.compare(0, path.size(), path) == 0)
        return static_cast<long>(path.size());
    return -1;
}

// The path with the symbolic links of its existing part followed: the deepest part that exists is resolved by the
// system, and the rest, which does not exist yet and so holds no link, is kept as text. "" when a link is dangling
// or loops, or a folder cannot be searched; errno then holds the system's reason.
std::string Resolved(const std::string& path)
{
    std::string existing = path;
    std::string rest;
    struct stat info;
    while (existing.size() > 1 && lstat(existing.c_str(), &info) != 0)
    {
        if (errno != ENOENT && errno != ENOTDIR) return "";
        const size_t slash = existing.rfind('/');
        if (slash == std::string::npos)
        {
            errno = ENOENT;
            return "";
        }
        rest = existing.substr(slash) + rest;
        existing.erase(slash == 0 ? 1 : slash);
    }
    char* real = realpath(existing.c_str(), nullptr);
    if (real == nullptr) return "";
    std::string result = real;
    std::free(real);
    if (result == "/" && !rest.empty()) result.clear();
    return result + rest;
}

// Whether a path that lies in the folder by its text still lies there once the links of both are followed: a link
// inside the save area or the game folder may not lead out of it. When not, errno says why: the system's reason when
// the links could not be followed, else ENOENT, what the system reports for the empty path a refused name maps to.
bool StaysIn(const std::string& path, const std::string& folder)
{
    const std::string real = Resolved(path);
    if (real.empty()) return false;
    std::string realFolder =
        Resolved(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder);
    if (realFolder.empty()) return false;
    if (realFolder.back() != '/') realFolder += '/';
    if (InFolder(real, realFolder) >= 0) return true;
    errno = ENOENT;
    return false;
}

// The absolute, standardised form of a name: backslashes become '/' first, so that no separator appears after the
// check; a relative name is taken from the game's folder. "" when the name is null or the result is too long.
std::string AbsoluteForm(const char* name)
{
    if (name == nullptr) return "";
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] != '/') text = WorkingFolder() + text;
    std::string result = Standardize(text);
    return result.size() > static_cast<size_t>(LOADSAVE_MAX_PATH) ? "" : result;
}

bool PrefixMatches(const std::string& path, const std::string& prefix)
{
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    return path.size() == prefix.size() || prefix.back() == '/' || path[prefix.size()] == '/';
}

bool MatchList(ELoadSaveWhitelist list, const std::string& path, bool prefixesOnly)
{
    if (path.empty()) return false;
    for (auto it = Whitelist(list).rbegin(); it != Whitelist(list).rend(); ++it)
    {
        if (it->prefix ? PrefixMatches(path, it->text)
                       : (!prefixesOnly && UTF8_CompareNoCase(path.c_str(), it->text.c_str()) == 0))
            return true;
    }
    return false;
}

void Deliver(char* out, int capacity, const std::string& path)
{
    if (out == nullptr || capacity <= 0) return;
    if (path.size() >= static_cast<size_t>(capacity) || path.size() > static_cast<size_t>(LOADSAVE_MAX_PATH))
        out[0] = 0;
    else
        std::memcpy(out, path.c_str(), path.size() + 1);
}

std::string Bounded(std::string path)
{
    if (path.size() <= static_cast<size_t>(LOADSAVE_MAX_PATH)) return path;
    errno = ENAMETOOLONG;
    return "";
}

// The save-area path of a name, or "" when it may not be written there; errno then says why (see StaysIn).
std::string SaveAreaPathOf(const char* name)
{
    const std::string absolute = AbsoluteForm(name);
    if (absolute.empty())
    {
        errno = name != nullptr ? ENAMETOOLONG : ENOENT;
        return "";
    }
    const std::string save = SaveFolder();
    const std::string work = WorkingFolder();
    const long inSave = InFolder(absolute, save);
    const long inWork = InFolder(absolute, work);
    // The more specific folder wins when one lies inside the other.
    if (inSave >= 0 && (inWork < 0 || save.size() >= work.size())) return StaysIn(absolute, save) ? absolute : "";
    if (inWork >= 0)
    {
        std::string rest = absolute.substr(static_cast<size_t>(inWork));
        if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        std::string path = rest.empty() ? save.substr(0, save.size() - 1) : save + rest;
        return StaysIn(path, save) ? path : "";
    }
    if (MatchList(LOADSAVE_WHITELIST_WRITE, absolute, false)) return absolute;
    errno = ENOENT;
    return "";
}

std::string SaveAreaPath(const char* name)
{
    return Bounded(SaveAreaPathOf(name));
}

std::string BundlePathOf(const char* name)
{
    const std::string absolute = AbsoluteForm(name);
    if (absolute.empty()) return "";
    const std::string work = WorkingFolder();
    const long inWork = work != "/" ? InFolder(absolute, work) : -1;
    if (inWork >= 0)
    {
        std::string rest = absolute.substr(static_cast<size_t>(inWork));
        if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        for (char& c : rest)
            c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string path = rest.empty() ? work.substr(0, work.size() - 1) : work + rest;
        return StaysIn(path, work) ? path : "";
    }
    if (MatchList(LOADSAVE_WHITELIST_READ, absolute, false)) return absolute;
    return "";
}

std::string BundlePath(const char* name)
{
    return Bounded(BundlePathOf(name));
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// A whole-file write that failed, with the system's reason.
bool WriteFailed(int error)
{
    errno = error != 0 ? error : ENOENT;
    std::perror("_WriteFile");
    return false;
}

// Puts a rename in the folder on disk: without it a crash soon after may bring back the old file, or none.
void SyncFolderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Whether the path is a regular file holding exactly these bytes, so that writing them again would change nothing of
// its contents (a link is replaced by the write, so it never counts).
bool HoldsExactly(const char* path, const uint8_t* bytes, size_t total)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != total) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    uint8_t buffer[4096];
    size_t done = 0;
    bool same = true;
    while (same && done < total)
    {
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, total - done));
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && std::memcmp(buffer, bytes + done, static_cast<size_t>(n)) == 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    // The file must end where the bytes do (it may have grown since it was looked at).
    same = same && read(fd, buffer, 1) == 0;
    close(fd);
    return same;
}

} // namespace

void LoadSave_MapToSaveArea(char* out, int capacity, const char* name)
{
    Deliver(out, capacity, SaveAreaPath(name));
}

void LoadSave_MapToBundle(char* out, int capacity, const char* name)
{
    Deliver(out, capacity, BundlePath(name));
}

std::string LoadSave_SavePathOf(const char* name)
{
    return SaveAreaPath(name);
}

std::string LoadSave_BundlePathOf(const char* name)
{
    return BundlePath(name);
}

std::string LoadSave_ExistingPathOf(const char* name)
{
    if (LoadSave_SaveFileExists(name)) return SaveAreaPath(name);
    if (LoadSave_BundleFileExists(name)) return BundlePath(name);
    return "";
}

void* LoadSave_ReadSaveFile(const char* name, int32_t* length)
{
    return LoadSave_ReadFile(SaveAreaPath(name).c_str(), length);
}

std::string LoadSave_BundleReadPathOf(const char* name)
{
    if (name != nullptr && (name[0] == '/' || name[0] == '\\'))
    {
        // An absolute name already inside one of the allowed places keeps its case.
        const std::string absolute = AbsoluteForm(name);
        struct stat info;
        if (!absolute.empty() && stat(absolute.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ((InFolder(absolute, SaveFolder()) >= 0 && StaysIn(absolute, SaveFolder())) ||
             (WorkingFolder() != "/" && InFolder(absolute, WorkingFolder()) >= 0 &&
              StaysIn(absolute, WorkingFolder())) ||
             MatchList(LOADSAVE_WHITELIST_READ, absolute, false)))
            return absolute;
    }
    return BundlePath(name);
}

void* LoadSave_ReadBundleFile(const char* name, int32_t* length)
{
    return LoadSave_ReadFile(LoadSave_BundleReadPathOf(name).c_str(), length);
}

bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length)
{
    // A name the save area refuses, or whose folders cannot be searched, is reported as every failed write is.
    errno = 0;
    const std::string path = SaveAreaPath(name);
    if (path.empty()) return WriteFailed(errno);
    File_CreateDirsForFile(path.c_str());
    return LoadSave_WriteFile(path.c_str(), data, length);
}

bool LoadSave_SaveFileExists(const char* name)
{
    return PathExists(SaveAreaPath(name));
}

bool LoadSave_BundleFileExists(const char* name)
{
    return PathExists(BundlePath(name));
}

bool LoadSave_Exists(const char* path)
{
    return path != nullptr && PathExists(path);
}

int64_t LoadSave_FileSize(const char* path)
{
    if (path == nullptr) return -1;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    int64_t size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    return size;
}

bool LoadSave_DeleteSaveFile(const char* name)
{
    // Files only: a folder (the save area itself among them) is never removed here.
    const std::string path = SaveAreaPath(name);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    Mac_DeleteFile(path.c_str());
    return lstat(path.c_str(), &info) != 0;
}

bool LoadSave_StaysInside(const char* path)
{
    if (path == nullptr || path[0] != '/') return false;
    const std::string text = Standardize(path);
    return StaysIn(text, SaveFolder()) || (WorkingFolder() != "/" && StaysIn(text, WorkingFolder())) ||
           MatchList(LOADSAVE_WHITELIST_READ, text, false);
}

bool LoadSave_WhitelistAdd(ELoadSaveWhitelist list, const char* path, bool prefix)
{
    if (path == nullptr || path[0] != '/') return false;
    std::string text = Standardize(path);
    if (prefix && text == "/") return false;
    Whitelist(list).push_back({std::move(text), prefix});
    return true;
}

bool LoadSave_WhitelistAddSaveFolder(const char* path)
{
    if (path == nullptr || path[0] != '/') return false;
    const std::string text = Standardize(path);
    if (InFolder(text, SaveFolder()) < 0 || !StaysIn(text, SaveFolder())) return false;
    return LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_WRITE, text.c_str(), true);
}

bool LoadSave_WhitelistMatch(ELoadSaveWhitelist list, const char* path)
{
    return path != nullptr && MatchList(list, path, false);
}

bool LoadSave_WhitelistHasPrefix(ELoadSaveWhitelist list, const char* path)
{
    return path != nullptr && MatchList(list, path, true);
}

void* LoadSave_ReadFile(const char* path, int32_t* length)
{
    if (length != nullptr) *length = 0;
    // Opened without blocking and checked before any byte is read: a FIFO or a device would otherwise wait for a
    // writer, or never end.
    const int fd = path != nullptr ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    struct stat info = {};
    FILE* file = nullptr;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX))
    {
        close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    else if (fd >= 0)
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file = fdopen(fd, "rb");
        if (file == nullptr) close(fd);
    }
    if (file == nullptr)
    {
        char message[1024];
        std::snprintf(message, sizeof message, "_ReadFile : %s ", path != nullptr ? path : "");
        std::perror(message);
        DebugConsole->Output("filename is %s\n", path != nullptr ? path : "");
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IOFBF, kReadBufferSize);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const size_t total = size > 0 ? static_cast<size_t>(size) : 0;
    auto* block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(total > 0 ? total : 1));
    size_t done = 0;
    while (done < total)
    {
        const size_t n = std::fread(block + done, 1, total - done, file);
        if (n == 0) break;
        if (n < total - done) std::printf("read underflow detected\n");
        done += n;
    }
    std::fclose(file);
    if (length != nullptr) *length = static_cast<int32_t>(done);
    return block;
}

bool LoadSave_WriteFile(const char* path, const void* data, int32_t length)
{
    if (path == nullptr || path[0] == '\0') return WriteFailed(ENOENT);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t total = data != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
    // A game that saves what its file already holds (its settings at every start) costs no write and no sync.
    if (HoldsExactly(path, bytes, total)) return true;
    // The bytes go to a temporary file beside the target, reach the disk, and only then replace the old file: an
    // interrupted or failed write leaves the previous file whole.
    std::string temporary = LoadSave_TemporaryTemplate(path);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return WriteFailed(errno);
    struct stat old;
    fchmod(fd, stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644);
    size_t done = 0;
    while (done < total)
    {
        const ssize_t n = write(fd, bytes + done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == total && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), path) == 0)
    {
        SyncFolderOf(path);
        return true;
    }
    std::perror("_WriteFile");
    unlink(temporary.c_str());
    return false;
}

void File_CreateDirsForFile(const char* path)
{
    if (path == nullptr) return;
    const char* last = nullptr;
    for (const char* p = path; *p != 0; ++p)
        if (*p == '/' || *p == '\\') last = p;
    if (last == nullptr) return;
    std::string folder(path, static_cast<size_t>(last - path));
    if (!folder.empty()) Directory_CreateAll(folder.data());
}

int32_t LoadSave_Unzip(const char* folder, const char* zipPath, char* names, int nameWidth, int nameCount)
{
    return Command_ZipUnzip(zipPath, folder, nameCount, nameWidth, names);
}

void File_InitHelpers()
{
    // Temporaries of writes that a killed process never finished.
    LoadSave_RemoveStaleTemporaries(SaveFolder());
}

void File_FreeHelpers() {}

void LoadSave_FreeWhitelists()
{
    for (auto*& entries : g_Whitelists)
    {
        delete entries;
        entries = nullptr;
    }
}
