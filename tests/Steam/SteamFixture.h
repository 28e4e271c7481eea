// Runs the Steam layer against the test library: the runner's executable path points into a scratch folder, the
// library is copied beside it (or elsewhere), and the debug console is captured.
#pragma once

#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Paths.h"
#include "Files/Steam/Steam_Library.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Support/Console.h"
#include "Runner/StartupFixture.h"
#include "support/TempSaveArea.h"
#include "tests/Steam/fake/FakeSteamControl.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

// One posted asynchronous event: its sub-type and map.
struct SSteamEvent
{
    int subType;
    int32_t map;
};

class SteamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_binFolder = m_area.Root() + "/bin/";
        std::filesystem::create_directories(m_binFolder);
        Runner_SetExecutablePath((m_binFolder + "tk_Steam_tests").c_str());
        m_oldConsole = DebugConsole;
        DebugConsole = &m_console;
    }
    void TearDown() override
    {
        Steam_Shutdown();
        Run_ProcessAsyncEvents();   // delivers (to no instance) and frees the posted events
        LoadSave_FreeAsyncEvents(); // downloads still waiting for Steam
        if (m_fake != nullptr) dlclose(m_fake);
        if (g_SteamLibrary != nullptr) dlclose(g_SteamLibrary);
        g_SteamLibrary = nullptr;
        g_SteamAPI = SSteamEntryPoints{};
        g_pSteam = nullptr;
        g_pSteamFailReason = nullptr;
        g_SteamAppId = 0;
        g_bSteamInitialised = g_bSteamInitFailed = g_bSteamWanted = false;
        g_bSteam = false;
        g_GameHeader.steam = false;
        g_GameHeader.steamAppId = 0;
        DebugConsole = m_oldConsole;
        Runner_SetExecutablePath(nullptr);
    }

    // Copies the test library into the folder as the client library's file name.
    std::string InstallLibrary(const std::string& folder, bool partial = false)
    {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + STEAM_LIBRARY_NAME;
        std::filesystem::copy_file(partial ? TK_FAKE_STEAM_PARTIAL : TK_FAKE_STEAM, path,
                                   std::filesystem::copy_options::overwrite_existing);
        m_libraryPath = path;
        return path;
    }

    // Starts Steam with the library beside the executable and an id from the bundle.
    void StartSteam()
    {
        InstallLibrary(m_binFolder);
        MacAppSteamInit("480");
        ASSERT_TRUE(Steam_IsInitialised()) << m_console.m_Text;
        Fake<void()>("FakeSteam_ClearLog")();
        m_console.m_Text.clear();
    }

    // An export of the copy the runner opened.
    template <typename F> F* Fake(const char* name)
    {
        if (m_fake == nullptr) m_fake = dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(m_fake, nullptr) << "the runner has not opened " << m_libraryPath;
        return reinterpret_cast<F*>(m_fake != nullptr ? dlsym(m_fake, name) : nullptr);
    }
    std::string FakeLog() { return Fake<const char*()>("FakeSteam_Log")(); }
    // The library's log lines that start with the word.
    std::vector<std::string> LinesOf(const std::string& word)
    {
        std::vector<std::string> lines;
        const std::string log = FakeLog();
        for (size_t start = 0, end; start < log.size(); start = end + 1)
        {
            end = log.find('\n', start);
            const std::string line = log.substr(start, end - start);
            if (line == word || line.rfind(word + " ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    template <typename T> void Post(const T& param)
    {
        Fake<decltype(FakeSteam_PostCallback)>("FakeSteam_PostCallback")(T::k_iCallback, &param, sizeof param);
    }
    template <typename T> void Complete(uint64_t call, const T& param, bool ioFailure = false)
    {
        Fake<decltype(FakeSteam_CompleteCall)>("FakeSteam_CompleteCall")(call, &param, sizeof param, ioFailure);
    }
    uint64_t LastCall() { return Fake<decltype(FakeSteam_LastCall)>("FakeSteam_LastCall")(); }

    // The posted asynchronous events, oldest first.
    static std::vector<SSteamEvent> Events()
    {
        std::vector<SSteamEvent> events;
        for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
        {
            int32_t map = -1;
            const int subType = record->m_pProcess(record, record->m_pUserData, &map);
            events.push_back({subType, map});
        }
        return events;
    }

    CTempSaveArea m_area;
    std::string m_binFolder;
    std::string m_libraryPath;
    CConsoleText m_console;

private:
    tagIConsole* m_oldConsole = nullptr;
    void* m_fake = nullptr;
};
