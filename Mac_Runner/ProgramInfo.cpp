/*
 * Keeps the process arguments and private copies of two bundle strings in globals;
 * ProgramInfo_Init must run before anything reads them.
 */
#include "Mac_Runner/ProgramInfo.h"

#include "MacCompat/MCBundle.h"

#include <cstdlib>
#include <cstring>

int g_Argc = 0;
char** g_Argv = nullptr;
char* g_pszBundleVersion = nullptr;
char* g_pszBundleIdentifier = nullptr;

static char* ProgramInfo_Copy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void ProgramInfo_Init(int argc, char** argv)
{
    g_Argc = argc;
    // Only the pointer is stored, so main's array must stay in place.
    g_Argv = argv;
    // Releases strings from an earlier call; the first time both are null, which free accepts.
    ProgramInfo_Free();
    g_pszBundleVersion = ProgramInfo_Copy(MCBundle::Main().ShortVersionString());
    g_pszBundleIdentifier = ProgramInfo_Copy(MCBundle::Main().BundleIdentifier());
}

void ProgramInfo_Free()
{
    std::free(g_pszBundleVersion);
    std::free(g_pszBundleIdentifier);
    g_pszBundleVersion = g_pszBundleIdentifier = nullptr;
}
