/*
 * Builds the save folder's path from the environment and creates it on each call.
 */
#include "Files/Pending/SavePathsPending.h"

#include "MacCompat/MCBundle.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetSaveAreaPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored in favour of .local/share under HOME, or under the
    // current directory without HOME.
    std::filesystem::path base = data != nullptr && data[0] == '/'
                                     ? std::filesystem::path(data)
                                     : std::filesystem::path(home != nullptr ? home : ".") / ".local/share";
    std::filesystem::path path = base / MCBundle::Main().BundleIdentifier();
    std::error_code error;
    // With the error code a failed creation does not throw; the path is returned regardless.
    std::filesystem::create_directories(path, error);
    return path.string();
}

void Runner_ForgetWorkingDirectory() {}
