/*
 * Unpacks a zip archive below a folder, holding one entry at a time in memory. Each entry name
 * goes through the name check before it is joined to the folder, and a rejected name only skips
 * that entry. Problems with a single entry do not end the loop; only an archive that cannot be
 * opened gives up at once.
 */
#include "Files/Runner/ArchiveExpand.h"

#include "Files/Support/Console.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

bool Runner_WriteArchiveFile(const std::string& path, const std::vector<char>& bytes)
{
    std::error_code error;
    // The error code keeps this call from throwing; if the folder could not be made, the open
    // below fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write. It also
    // flushes buffered data, so its failure counts as a failed write.
    return std::fclose(file) == 0 && written;
}

} // namespace

bool Runner_IsSafeArchiveEntryName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/') return false;
    std::string text(name);
    size_t start = 0;
    // Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes. A name ending in a slash leaves start equal to the size, which yields one last empty
    // part.
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

int Runner_ExpandArchive(const char* archivePath, const char* folder)
{
    int error = 0;
    zip_t* archive = archivePath != nullptr ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr)
    {
        DebugConsole->Output("Unable to open %s for decompression\n", archivePath != nullptr ? archivePath : "");
        return 0;
    }
    int expanded = 0;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!Runner_IsSafeArchiveEntryName(name))
        {
            DebugConsole->Output("UNZIP: Skipped entry outside the folder :%s\n", name != nullptr ? name : "");
            continue;
        }
        // Counted before the size is looked at, so an entry without data, such as a folder, counts
        // although no file is made.
        ++expanded;
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.size == 0) continue;
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (entry == nullptr) continue;
        std::vector<char> bytes(static_cast<size_t>(stat.size));
        size_t have = 0;
        // One read may deliver fewer bytes than asked for, so reading goes on behind what has
        // already arrived.
        while (have < bytes.size())
        {
            zip_int64_t got = zip_fread(entry, bytes.data() + have, bytes.size() - have);
            if (got <= 0)
            {
                std::printf("read underflow detected\n");
                break;
            }
            have += static_cast<size_t>(got);
        }
        zip_fclose(entry);
        bytes.resize(have);
        if (!Runner_WriteArchiveFile(std::string(folder) + "/" + name, bytes))
            DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
    }
    zip_close(archive);
    return expanded;
}
