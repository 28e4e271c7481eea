/*
 * Decides at start-up who drives the pads and sends later calls there. GamepadInitM tries the
 * plug-in library and falls back to the built-in controller code when the library is absent or
 * does not load. The choice is kept in s_road, which the update, translate and quit functions test
 * on each call. Plug-in functions are looked up by name and may be missing, so their pointers are
 * checked before use.
 */
#include "Files/IO/GamepadDevices.h"

#include "Files/IO/GameControllerPads.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/GamepadMapping.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"

#include <dlfcn.h>
#include <unistd.h>
#include <string>

namespace
{

using TPluginCall = void (*)();
using TPluginTranslate = int32_t (*)(int32_t, int32_t);

enum class EGamepadRoad
{
    None,
    Plugin,
    Framework,
};

// A pointer stays null when the library does not export the function.
struct SGamepadPlugin
{
    void* library = nullptr;
    TPluginCall init = nullptr;
    TPluginCall quit = nullptr;
    TPluginCall update = nullptr;
    TPluginTranslate translateButton = nullptr;
    TPluginTranslate translateAxis = nullptr;
};

EGamepadRoad s_road = EGamepadRoad::None;
SGamepadPlugin s_plugin;

// The plug-in is a shared library of this platform, in the bundle's Frameworks folder beside MacOS.
constexpr const char* kPluginName = "libTamrikGamepad.so";

std::string PluginPath()
{
    // Cuts the path after its last slash: "/G.app/Contents/MacOS/G" becomes
    // "/G.app/Contents/MacOS/" before the Frameworks part is added. Without a slash, npos + 1
    // wraps to 0 and the whole text is erased, leaving a relative path.
    std::string path = GetExecutablePath();
    path.erase(path.find_last_of('/') + 1);
    return path + "../Frameworks/" + kPluginName;
}

template <typename T> T Lookup(void* library, const char* name)
{
    return reinterpret_cast<T>(dlsym(library, name));
}

void StartPlugin(void* library, const std::string& path)
{
    s_plugin = {};
    s_plugin.library = library;
    // The plug-in applies the mappings of the database, which it reads itself.
    GamepadMapping_Fill();
    // Runs after the mappings are filled and before the plug-in's init; the pointer is needed only
    // here and is not kept.
    if (auto enumerate = Lookup<TPluginCall>(library, "EnumerateGamepads")) enumerate();
    s_plugin.init = Lookup<TPluginCall>(library, "TamrikGamepadInitM");
    s_plugin.quit = Lookup<TPluginCall>(library, "TamrikGamepadQuitM");
    s_plugin.update = Lookup<TPluginCall>(library, "TamrikGamepadUpdateM");
    s_plugin.translateButton = Lookup<TPluginTranslate>(library, "TamrikTranslateGamepadButtonM");
    s_plugin.translateAxis = Lookup<TPluginTranslate>(library, "TamrikTranslateGamepadAxisM");
    if (s_plugin.init != nullptr) s_plugin.init();
    ErrorConsole->Output("%s found at path %s\n", kPluginName, path.c_str());
    s_road = EGamepadRoad::Plugin;
}

} // namespace

void GamepadInitM()
{
    const std::string path = PluginPath();
    // The plug-in is optional: only one that is there and fails to load is worth a report.
    if (access(path.c_str(), F_OK) == 0)
    {
        if (void* library = dlopen(path.c_str(), RTLD_LAZY))
        {
            StartPlugin(library, path);
            return;
        }
        // dlerror forgets its message once read, so the text is fetched once and kept for the
        // report.
        if (const char* error = dlerror())
            ErrorConsole->Output("Unable to find %s at path %s. Error %s\n", kPluginName, path.c_str(), error);
        else
            ErrorConsole->Output("Unable to find %s at path %s. No dlerror \n", kPluginName, path.c_str());
    }
    // Reached both when there is no plug-in and when one failed to load.
    s_road = EGamepadRoad::Framework;
    GameControllerInit();
}

void GamepadUpdateM()
{
    if (s_road == EGamepadRoad::Framework)
        GameControllerUpdate();
    else if (s_road == EGamepadRoad::Plugin && s_plugin.update != nullptr)
        s_plugin.update();
}

int32_t GamepadTranslateButtonM(int32_t pad, int32_t code)
{
    // A plug-in without a translate function has no controls to offer, so even raw codes give -1.
    // Before start-up the call goes to the built-in code, which passes raw codes and answers -1
    // for the rest.
    if (s_road == EGamepadRoad::Plugin)
        return s_plugin.translateButton != nullptr ? s_plugin.translateButton(pad, code) : -1;
    return GameControllerTranslateButton(pad, code);
}

int32_t GamepadTranslateAxisM(int32_t pad, int32_t code)
{
    if (s_road == EGamepadRoad::Plugin)
        return s_plugin.translateAxis != nullptr ? s_plugin.translateAxis(pad, code) : -1;
    return GameControllerTranslateAxis(pad, code);
}

void GamepadQuitM()
{
    if (s_road == EGamepadRoad::Plugin && s_plugin.quit != nullptr)
    {
        s_plugin.quit();
        return;
    }
    // The controller service is stopped before the table is freed, and with the road at None a
    // late GamepadUpdateM does nothing.
    if (s_road == EGamepadRoad::Framework) GameControllerQuit();
    s_road = EGamepadRoad::None;
    GamePad_FreeTable();
    ErrorConsole->Output("GamepadQuitM\n");
}

bool GamepadIsSupported()
{
    return true;
}
