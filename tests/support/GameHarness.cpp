#include "tests/support/GameHarness.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/StartupState.h"
#include "Mac_Runner/ShellInstall.h"
#include "game/CompiledGame.h"

namespace
{
CGameHarness* s_active = nullptr;
constexpr int64_t kClockStart = 1000LL * 1000000LL;
} // namespace

CGameHarness::~CGameHarness()
{
    Shutdown();
}

void CGameHarness::Fill(SCompiledGameInfo* info)
{
    if (s_active == nullptr) return;
    if (s_active->m_gameFill)
    {
        CompiledGame_FillWithData(info, s_active->m_image.data(), static_cast<uint32_t>(s_active->m_image.size()));
        return;
    }
    info->data = s_active->m_image.data();
    info->size = static_cast<uint32_t>(s_active->m_image.size());
    info->codes = s_active->m_entries.data();
    info->codeCount = static_cast<uint32_t>(s_active->m_entries.size());
}

bool CGameHarness::Boot(std::vector<uint8_t> image, std::vector<SHarnessUnit> units, int windowWidth, int windowHeight)
{
    if (s_active != nullptr || m_booted) return false;
    // The runtime reaches the shell's services (window, panels, platform) through the table the shell installs; a
    // benchmark that boots a game has no test program's entry to do it.
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    m_image = std::move(image);
    m_units = std::move(units);
    m_entries.clear();
    for (const SHarnessUnit& u : m_units)
        m_entries.push_back({u.name.c_str(), reinterpret_cast<void (*)()>(u.unit)});
    if (!MCOpenGL_CreateHiddenSurface(windowWidth, windowHeight, m_surface)) return false;

    s_active = this;
    m_booted = true;
    m_clock = {kClockStart, 1, 0, 0, 0};
    Time_SetTestClock(&m_clock);
    CompiledGameInfo_SetFill(&CGameHarness::Fill);
    m_savedNoMessageBox = g_bErrorsNoMessageBox;

    // A fresh start: the first phase reads the (embedded) image, the second loads it and enters the main loop.
    g_StartupState.firstPhasePending = true;
    g_StartupState.runEnded = false;
    g_bRestartPending = false;
    Runner_SetStringOption(&g_pszCommandLine, "-noerrors");
    Runner_Main();
    g_bErrorsNoMessageBox = true;
    Runner_InitGame();
    return g_bRunning;
}

bool CGameHarness::BootGame(std::vector<uint8_t> image, int windowWidth, int windowHeight)
{
    if (s_active != nullptr || m_booted) return false;
    m_gameFill = true;
    // The game's start-up (its first room's events) already reads the window's size.
    Window_SetPixelSize(windowWidth, windowHeight);
    const bool running = Boot(std::move(image), {}, windowWidth, windowHeight);
    if (!m_booted) m_gameFill = false;
    // The view reports its drawable's size to the runner: the game sees a window of this test's size.
    if (running) Window_SetPixelSize(windowWidth, windowHeight);
    return running;
}

int CGameHarness::RunFrames(int n)
{
    int ran = 0;
    for (; ran < n && g_bRunning; ++ran)
        Runner_DoFrame();
    return ran;
}

void CGameHarness::Shutdown()
{
    if (!m_booted) return;
    g_bRunning = false;
    Runner_EndGame();
    g_bErrorAbort = false;
    g_bErrorsNoMessageBox = m_savedNoMessageBox;
    CompiledGameInfo_SetFill(nullptr);
    Time_SetTestClock(nullptr);
    m_surface = {};
    s_active = nullptr;
    m_booted = false;
    m_gameFill = false;
}
