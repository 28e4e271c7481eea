/*
 * Registers no variables, but derives a working directory from the first game path that contains a
 * slash.
 */
#include "Files/Pending/Pending_BuiltinVariables.h"

#include <string>

void Variable_BuiltIn_AddGlobalVariables() {}

void Variable_InitWorkingDirectory(const char* gamePath)
{
    static std::string* directory = new std::string;
    if (!directory->empty() || gamePath == nullptr) return;
    const std::string path = gamePath;
    const size_t slash = path.find_last_of('/');
    // The slash is kept, so "games/a/data" gives "games/a/"; without a slash the directory stays
    // empty and a later call can still set it.
    if (slash != std::string::npos) *directory = path.substr(0, slash + 1);
}
