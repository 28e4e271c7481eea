/*
 * Names, recognises and sweeps up the temporaries of whole-file writes. The template and the
 * recogniser share one mark and one random length, so changing either constant leaves older
 * leftovers unrecognised. The sweep walks a folder tree and puts each regular file's name to the
 * recogniser before it looks at the age.
 */
#include "Files/IO/Mac/TemporaryFiles.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace
{
constexpr char kMark[] = ".writing-";
constexpr size_t kMarkLength = sizeof(kMark) - 1;
constexpr size_t kRandomLength = 6;
constexpr std::chrono::seconds kStaleAfter(60);
} // namespace

std::string LoadSave_TemporaryTemplate(const char* path)
{
    return std::string(path) + kMark + std::string(kRandomLength, 'X');
}

bool LoadSave_IsTemporaryName(const std::string& name)
{
    // The mark takes 9 characters and the random part 6, so a name needs at least 16: some target
    // name must come before the mark.
    if (name.size() <= kMarkLength + kRandomLength) return false;
    const size_t mark = name.size() - kRandomLength - kMarkLength;
    if (name.compare(mark, kMarkLength, kMark) != 0) return false;
    for (size_t i = name.size() - kRandomLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void LoadSave_RemoveStaleTemporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        std::error_code ignored;
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
        if (!LoadSave_IsTemporaryName(it->path().filename().string())) continue;
        const auto written = it->last_write_time(ignored);
        // A file whose time cannot be read is kept.
        if (ignored || now - written < kStaleAfter) continue;
        fs::remove(it->path(), ignored);
    }
}
