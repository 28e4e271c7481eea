#include "support/LoaderRun.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/StartupState.h"
#include "Files/Support/Time.h"
#include "MacCompat/MCOpenGLContext.h"
#include "Mac_Runner/ShellInstall.h"

#include <SDL.h>

#include <vector>

namespace
{
std::vector<uint8_t>* s_image = nullptr;
LoaderRunFill s_fill = nullptr;

// The image alone: the game runs on its own bytecode.
void LoaderRun_ImageOnly(SCompiledGameInfo* info, uint8_t* data, uint32_t size)
{
    info->data = data;
    info->size = size;
}

void LoaderRun_Fill(SCompiledGameInfo* info)
{
    s_fill(info, s_image->data(), static_cast<uint32_t>(s_image->size()));
}

bool LoaderRun_Surface()
{
    // Kept for the life of the process: the device initialises once per start-up on whatever context is current.
    static MCHiddenGLSurface* surface = nullptr;
    if (surface == nullptr)
    {
        surface = new MCHiddenGLSurface();
        if (!MCOpenGL_CreateHiddenSurface(64, 48, *surface)) return false;
        // The game controller subsystem stays up for the life of the process, so each run's start and stop only
        // count it instead of scanning devices and reading the mapping table again.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    return surface->context != nullptr && surface->context->MakeCurrent();
}
} // namespace

namespace
{
STimeTestClock s_clock;

// The start-up of whatever game the caller has set up; true when it entered its main loop.
bool LoaderRun_Start()
{
    // The runtime reaches the shell's services through the table the shell installs (a benchmark has no test
    // program's entry to do it).
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    s_clock = {1000LL * 1000000LL, 1, 0, 0, 0};
    Time_SetTestClock(&s_clock);
    g_StartupState.firstPhasePending = true;
    g_StartupState.runEnded = false;
    g_bRestartPending = false;
    // A failed load ends a chained game instead of the process.
    Runner_SetChainedGame(true);
    Runner_SetStringOption(&g_pszCommandLine, "-noerrors");
    Runner_Main();
    g_bErrorsNoMessageBox = true;
    Runner_InitGame();
    return g_bRunning;
}

void LoaderRun_Stop()
{
    g_bRunning = false;
    Runner_EndGame();
    g_bErrorAbort = false;
    Time_SetTestClock(nullptr);
}

// The start-up, the first frame and the end of the run.
bool LoaderRun_Run(const SLoaderRunSteps& steps)
{
    const bool ran = LoaderRun_Start();
    if (g_bRunning && steps.during != nullptr) steps.during(steps.context);
    if (g_bRunning && !steps.loadOnly) Runner_DoFrame();
    LoaderRun_Stop();
    return ran;
}

// The image of the run kept open by LoaderRun_Begin.
std::vector<uint8_t> s_keptImage;
} // namespace

bool LoaderRun_Prepare()
{
    return LoaderRun_Surface();
}

bool LoaderRun_With(const uint8_t* data, size_t size, const SLoaderRunSteps& steps)
{
    if (!LoaderRun_Surface()) return false;
    // An exactly sized copy, so a read past the image is a sanitizer report (the loader also writes ids into it).
    std::vector<uint8_t> image(data, data + size);
    if (image.empty()) image.reserve(1);
    s_image = &image;
    s_fill = steps.fill != nullptr ? steps.fill : &LoaderRun_ImageOnly;
    CompiledGameInfo_SetFill(&LoaderRun_Fill);
    const bool ran = LoaderRun_Run(steps);
    CompiledGameInfo_SetFill(nullptr);
    s_fill = nullptr;
    s_image = nullptr;
    return ran;
}

bool LoaderRun_Once(const uint8_t* data, size_t size, LoaderRunFill fill)
{
    SLoaderRunSteps steps;
    steps.fill = fill;
    return LoaderRun_With(data, size, steps);
}

bool LoaderRun_File(const char* path, bool loadOnly)
{
    SLoaderRunSteps steps;
    steps.loadOnly = loadOnly;
    return LoaderRun_File(path, steps);
}

bool LoaderRun_File(const char* path, const SLoaderRunSteps& steps)
{
    if (!LoaderRun_Surface()) return false;
    Runner_SetStringOption(&g_pszGamePath, path);
    const bool ran = LoaderRun_Run(steps);
    Runner_SetStringOption(&g_pszGamePath, nullptr);
    return ran;
}

bool LoaderRun_Begin(const uint8_t* data, size_t size, LoaderRunFill fill)
{
    if (!LoaderRun_Surface()) return false;
    s_keptImage.assign(data, data + size);
    if (s_keptImage.empty()) s_keptImage.reserve(1);
    s_image = &s_keptImage;
    s_fill = fill != nullptr ? fill : &LoaderRun_ImageOnly;
    CompiledGameInfo_SetFill(&LoaderRun_Fill);
    return LoaderRun_Start();
}

bool LoaderRun_Frame()
{
    if (g_bRunning) Runner_DoFrame();
    return g_bRunning;
}

void LoaderRun_End()
{
    if (s_image != &s_keptImage) return;
    LoaderRun_Stop();
    CompiledGameInfo_SetFill(nullptr);
    s_fill = nullptr;
    s_image = nullptr;
    s_keptImage.clear();
}
