#include "Files/Option/OptionsIni.h"

#include "Files/Base/IniFile.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Shell/Shell.h"
#include "Files/Runner/CommandLine.h"

#include <cstdlib>
#include <cstring>

int g_AboutVersionMajor = 1;
int g_AboutVersionMinor = 0;
int g_AboutVersionBuild = 0;
bool g_bOrientLandscape = false;
bool g_bOrientLandscapeFlipped = false;
bool g_bOrientPortrait = false;
bool g_bOrientPortraitFlipped = false;

namespace
{
constexpr char kSection[] = "Mac";

void ReadInt(IniFile* ini, const char* key, int* out)
{
    // The null default tells a missing key from an empty one, so *out is written only when the key
    // exists.
    if (const char* text = ini->ReadString(kSection, key, nullptr)) *out = std::atoi(text);
}

void ReadOrientation(IniFile* ini, const char* key, bool* out)
{
    const char* text = ini->ReadString(kSection, key, nullptr);
    if (text == nullptr) return;
    // The words match in this exact case only. Other text is read as a number, so "1" gives true
    // and "true" gives false.
    if (std::strcmp(text, "True") == 0)
        *out = true;
    else if (std::strcmp(text, "False") == 0)
        *out = false;
    else
        *out = std::atoi(text) != 0;
}
} // namespace

void Options_IniText(const char* text, char* out, int capacity)
{
    if (capacity <= 0) return;
    size_t length = std::strlen(text);
    if (length > 0 && text[0] == '"')
    {
        ++text;
        // Drops both quotes: "Game" with its quotes has length 6 and leaves 4. A lone quote leaves
        // an empty text.
        length = length >= 2 ? length - 2 : 0;
    }
    // One byte is kept for the terminator, so a capacity of 4 cuts Game to Gam.
    if (length >= size_t(capacity)) length = size_t(capacity) - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

void Options_ReadMacSection(IniFile* ini)
{
    if (ini == nullptr) return;
    char text[kOptionsIniTextCapacity];
    if (const char* name = ini->ReadString(kSection, "DisplayName", nullptr))
    {
        Options_IniText(name, text, sizeof(text));
        Shell().Window_PropagateGameName(text);
    }
    if (const char* copyright = ini->ReadString(kSection, "Copyright", nullptr))
    {
        Options_IniText(copyright, text, sizeof(text));
        Shell().Window_PropagateCopyright(text);
    }
    ReadInt(ini, "MajorVersion", &g_AboutVersionMajor);
    ReadInt(ini, "MinorVersion", &g_AboutVersionMinor);
    ReadInt(ini, "BuildVersion", &g_AboutVersionBuild);

    ReadOrientation(ini, "OrientLandscape", &g_bOrientLandscape);
    ReadOrientation(ini, "OrientLandscapeFlipped", &g_bOrientLandscapeFlipped);
    ReadOrientation(ini, "OrientPortrait", &g_bOrientPortrait);
    ReadOrientation(ini, "OrientPortraitFlipped", &g_bOrientPortraitFlipped);
    // The shell takes both plain orientations before the flipped ones, unlike the reading order
    // above. All four are bools, so the compiler would not notice a swap.
    Shell().Platform_SetAllowedOrientations(g_bOrientLandscape, g_bOrientPortrait, g_bOrientLandscapeFlipped,
                                            g_bOrientPortraitFlipped);

    int debug = 0;
    // Without this test a missing key would store the 0 above and switch debug mode off.
    if (ini->ReadString(kSection, "Debug", nullptr) != nullptr)
    {
        ReadInt(ini, "Debug", &debug);
        g_bDebugMode = debug != 0;
        // A value of 0 clears only g_bDebugMode; the overlay flags and the physics setting stay as
        // they are.
        if (debug != 0)
        {
            g_DebugDisplayFlags = DEBUG_DISPLAY_OVERLAY;
            g_bPhysicsAssertFatal = true;
        }
    }
    int trace = 0;
    if (ini->ReadString(kSection, "Trace", nullptr) != nullptr)
    {
        ReadInt(ini, "Trace", &trace);
        g_bTrace = trace != 0;
    }
}
