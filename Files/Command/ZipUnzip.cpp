#include "Files/Command/Command.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <zip.h>

namespace
{
constexpr size_t kOutputPathSize = 1024;
// Permission bits an archive may set: read and write for owner, group and others; never execute, set-id or sticky.
constexpr mode_t kPermissionMask = 0666;
// An entry's block starts at most this large and doubles as the entry's data fills it, up to what a save file holds.
constexpr size_t kFirstBlockBytes = 64 * 1024;
constexpr size_t kMostEntryBytes = INT32_MAX;

// An entry name that stays inside the destination: not absolute, no drive or backslash form, and no ".." segment.
bool NameStaysInside(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') return false;
    if (std::strchr(name, '\\') != nullptr || std::strchr(name, ':') != nullptr) return false;
    std::string_view rest(name);
    while (!rest.empty())
    {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") return false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

// Reads the whole entry into a block that grows with what the entry really gives, never with the size its header
// declares (a damaged archive may claim gigabytes for a few bytes). Short reads are reported and end the read; an
// entry larger than a save file can hold is skipped.
void ExtractEntry(zip_t* archive, zip_int64_t index, const char* name, zip_uint64_t size, const char* destination)
{
    // A path cut short would name another file: such an entry is skipped.
    char path[kOutputPathSize];
    const int pathLength = std::snprintf(path, sizeof path, "%s/%s", destination, name);
    if (pathLength < 0 || static_cast<size_t>(pathLength) >= sizeof path)
    {
        DebugConsole->Output("UNZIP: the path of entry %s is too long; skipped\n", name);
        return;
    }
    zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) return;
    if (size == 0)
    {
        zip_fclose(entry);
        return;
    }
    size_t capacity = static_cast<size_t>(std::min<zip_uint64_t>(size, kFirstBlockBytes));
    auto* block = static_cast<char*>(TK_ALLOC(capacity));
    size_t done = 0;
    bool tooLarge = false;
    while (block != nullptr && done < size)
    {
        if (done == capacity)
        {
            if (capacity == kMostEntryBytes)
            {
                tooLarge = true;
                break;
            }
            capacity = static_cast<size_t>(std::min<zip_uint64_t>({capacity * 2, size, kMostEntryBytes}));
            auto* grown = static_cast<char*>(TK_REALLOC(block, capacity));
            if (grown == nullptr) TK_FREE(block);
            block = grown;
            if (block == nullptr) break;
        }
        const zip_int64_t n = zip_fread(entry, block + done, capacity - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (block != nullptr && !tooLarge && done < size) std::printf("read underflow detected\n");
    zip_fclose(entry);
    if (block == nullptr) return;
    if (tooLarge)
    {
        DebugConsole->Output("UNZIP: entry %s is larger than a file can be written; skipped\n", name);
        TK_FREE(block);
        return;
    }
    if (LoadSave_WriteSaveFile(path, block, static_cast<int32_t>(done)))
    {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, &system, &attributes) == 0)
        {
            const mode_t mode = static_cast<mode_t>((attributes >> 16) & 0x1FF) & kPermissionMask;
            if (mode != 0) chmod(path, mode);
        }
    }
    else
    {
        DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
    }
    TK_FREE(block);
}
} // namespace

int32_t Command_ZipUnzip(const char* archivePath, const char* destinationDir, int nameCount, int nameStride,
                         char* names)
{
    int error = 0;
    zip_t* archive = archivePath != nullptr ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr)
    {
        DebugConsole->Output("Unable to open %s for decompression\n", archivePath != nullptr ? archivePath : "");
        return 0;
    }
    const char* destination = destinationDir != nullptr ? destinationDir : "";
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr) continue;
        if (i < nameCount && names != nullptr && nameStride > 0)
            std::snprintf(names + i * nameStride, static_cast<size_t>(nameStride), "%s/%s", destination, name);
        if (!NameStaysInside(name))
        {
            DebugConsole->Output("UNZIP: entry %s would be written outside %s; skipped\n", name, destination);
            continue;
        }
        zip_stat_t info;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0) continue;
        ExtractEntry(archive, i, name, info.size, destination);
    }
    zip_close(archive);
    return static_cast<int32_t>(count);
}

bool Command_ZipExpandedSize(const char* archivePath, uint64_t* expanded, uint64_t* archiveBytes)
{
    *expanded = 0;
    *archiveBytes = 0;
    struct stat file;
    if (archivePath == nullptr || stat(archivePath, &file) != 0) return false;
    int error = 0;
    zip_t* archive = zip_open(archivePath, ZIP_RDONLY, &error);
    if (archive == nullptr) return false;
    *archiveBytes = static_cast<uint64_t>(file.st_size);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_stat_t info;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
            continue;
        // Saturates rather than wraps on absurd declared sizes.
        *expanded = info.size > UINT64_MAX - *expanded ? UINT64_MAX : *expanded + info.size;
    }
    zip_close(archive);
    return true;
}
