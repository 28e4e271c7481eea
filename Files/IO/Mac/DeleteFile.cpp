/*
 * Removes one file, using the error_code overload so that failure does not throw.
 */
#include "Files/IO/Mac/DeleteFile.h"

#include <filesystem>
#include <system_error>

void Mac_DeleteFile(const char* path)
{
    if (path == nullptr || path[0] == '\0') return;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(path), error);
}
