// Zip archives made at test time.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

// Writes a zip archive at path with the entries (name, content) in order; the optional mode goes into each entry's
// external attributes as Unix permission bits. True on success.
inline bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                     unsigned mode = 0)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return false;
    for (const auto& [name, content] : entries)
    {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_int64_t index = source != nullptr ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
        if (index < 0)
        {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (mode != 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (0100000u | mode) << 16);
    }
    return zip_close(archive) == 0;
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}
