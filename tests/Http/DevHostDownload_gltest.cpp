// Engine states 0 to 4 against a development host on 127.0.0.1: the archive is downloaded into the save area,
// expanded and its game file taken; failures go back to state 0, through state 4 when the request itself failed.
#include "Http/ZipFixture.h"
#include "support/LocalHttpServer.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCUserDefaults.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{

class DevHostDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("tk_download_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldDataHome = old != nullptr ? old : "";
        m_hadDataHome = old != nullptr;
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        Runner_FreeCommandLine();
        Runner_ForgetWorkingDirectory();
        g_GameFileName[0] = '\0';

        m_window = MCWindow::Create(64, 48, "test", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        m_delegate->startTimerAndDisplayLink = false;
        m_delegate->entry = {[] {}, [] {}, [] {}, [] {}};
        m_defaults = std::make_unique<MCUserDefaults>((m_dir / "defaults").string());
        m_delegate->userDefaults = m_defaults.get();
        m_defaults->SetString("host_ip_address_preference", "127.0.0.1");
        m_defaults->SetString("host_port_preference", std::to_string(m_server.Port()));
        m_delegate->enterState(ES_CONNECT);
    }

    void TearDown() override
    {
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        Runner_FreeCommandLine();
        Runner_ForgetWorkingDirectory();
        if (m_hadDataHome)
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_dir);
    }

    // Ticks the engine (and lets the HTTP client deliver) until the state is not the given one.
    void TickWhile(int state)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_delegate->engineState == state && std::chrono::steady_clock::now() < deadline)
        {
            MCHTTPClient::Shared().Poll();
            if (m_delegate->engineState != state) break;
            m_delegate->performGameStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void ServeArchive(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string zip = (m_dir / "served.zip").string();
        ASSERT_TRUE(WriteZip(zip, entries));
        m_server.SetRoute("/GameAssetsMac.zip", {200, {}, ReadWholeFile(zip)});
    }

    std::filesystem::path m_dir;
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
    CLocalHttpServer m_server;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
    std::unique_ptr<MCUserDefaults> m_defaults;
};

TEST_F(DevHostDownload, ArchiveIsDownloadedExpandedAndItsGameFileTaken)
{
    ServeArchive({{"assets/game.ios", "the game"}, {"../outside.txt", "no"}});
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    EXPECT_TRUE(m_delegate->downloadPanel.visible);
    EXPECT_EQ(m_delegate->downloadPanel.label, "127.0.0.1 port " + std::to_string(m_server.Port()));
    EXPECT_EQ(m_delegate->downloadPanel.message, "Connecting...");

    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADED);
    EXPECT_EQ(m_delegate->currentRequest, 0u);
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_EXPAND);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Downloaded: Expanding...");
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_LOAD);

    std::string game = std::string(GetSaveDirectory()) + "game/assets/game.ios";
    EXPECT_STREQ(g_pszGamePath, game.c_str());
    EXPECT_STREQ(g_GameFileName, game.c_str());
    EXPECT_EQ(ReadWholeFile(game), "the game");
    EXPECT_FALSE(std::filesystem::exists(std::string(GetSaveDirectory()) + "outside.txt"));
    EXPECT_FALSE(m_delegate->downloadPanel.visible);
    ASSERT_FALSE(m_server.Received().empty());
    EXPECT_EQ(m_server.Received()[0].path, "/GameAssetsMac.zip");
}

TEST_F(DevHostDownload, ArchiveWithoutGameFileOrNotAnArchiveStartsOver)
{
    ServeArchive({{"assets/readme.txt", "no game here"}});
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    m_delegate->performGameStep();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Not an iOS package, will retry...");

    // A host that answers 404 gives a body that is no archive.
    m_server.SetRoute("/GameAssetsMac.zip", {404, {}, "missing"});
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADED);
    m_delegate->performGameStep();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Error on Expand, will retry...");
}

TEST_F(DevHostDownload, RefusedConnectionRetriesThroughStateFourAndRestartCancels)
{
    m_defaults->SetString("host_port_preference", std::to_string(LocalHttp_UnusedPort()));
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_FALSE(m_delegate->downloadPanel.message.empty());
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);

    m_server.SetRoute("/GameAssetsMac.zip", LocalHttp_SlowRoute(3000, 500, 50));
    m_defaults->SetString("host_port_preference", std::to_string(m_server.Port()));
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    m_delegate->restartDownload();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->currentRequest, 0u);
    for (int i = 0; i < 50; ++i)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT) << "the cancelled download says nothing more";
}

} // namespace
