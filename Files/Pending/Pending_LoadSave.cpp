/*
 * Tests, reads and writes files through the C library. The save and bundle variants share IsFile
 * and ReadWhole, so the same name gives the same answer from either. A read hands the caller a new
 * block with its length; a write makes the parent folders before it opens the file.
 */
#include "Files/Pending/Pending_LoadSave.h"

#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

// Until the file layer maps names into the bundle and the save area, a name is used as it is: absolute, or relative
// to the current directory. That lets the game file given with -game be read.
namespace
{
bool IsFile(const char* name)
{
    struct stat info;
    // S_ISREG turns down folders and devices; stat follows symbolic links, so a link to a regular
    // file counts as a file.
    return name != nullptr && stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

// Finds the size by seeking to the end, then rewinds and reads the file in one go. The length is
// set to 0 first and raised only after a complete read, so a null result comes with length 0. The
// caller owns the block.
void* ReadWhole(const char* name, int32_t* length)
{
    *length = 0;
    if (!IsFile(name)) return nullptr;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return nullptr;
    void* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        // The length must fit an int32_t, and INT32_MAX itself is refused; a failed ftell gives -1
        // and is refused as well.
        if (size >= 0 && size < INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0)
        {
            // An empty file still gets a one-byte block, so null means failure and not emptiness.
            data = TK_ALLOC(size > 0 ? static_cast<size_t>(size) : 1);
            if (data != nullptr && std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size))
                *length = static_cast<int32_t>(size);
            else
            {
                TK_FREE(data);
                data = nullptr;
            }
        }
    }
    std::fclose(file);
    return data;
}
} // namespace

bool LoadSave_SaveFileExists(const char* name)
{
    return IsFile(name);
}

bool LoadSave_BundleFileExists(const char* name)
{
    return IsFile(name);
}

void* LoadSave_ReadSaveFile(const char* name, int32_t* length)
{
    return ReadWhole(name, length);
}

void* LoadSave_ReadBundleFile(const char* name, int32_t* length)
{
    return ReadWhole(name, length);
}

bool LoadSave_WriteSaveFile(const char* name, const void* block, int32_t length)
{
    // A null block is accepted with length 0, which writes an empty file.
    if (name == nullptr || length < 0 || (block == nullptr && length > 0)) return false;
    File_CreateDirsForFile(name);
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    const bool written =
        length == 0 || std::fwrite(block, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    // Closing comes first in the expression, so the file is closed even after a failed write.
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too.
    return std::fclose(file) == 0 && written;
}

void File_CreateDirsForFile(const char* path)
{
    if (path == nullptr) return;
    std::string folder(path);
    // Starting at index 1 skips a leading slash: "/a/b/c.txt" makes "/a", then "/a/b", and leaves
    // out the file name. The result of mkdir is ignored because a folder may already exist.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0755);
}
