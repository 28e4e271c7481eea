// Engine states 0 to 4: the game archive is fetched from the development host named in the user defaults, expanded
// into the save area, and its game file found.
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Command/Command.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCUserDefaults.h"
#include "Mac_Runner/MacHttp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* HOST_ADDRESS_KEY = "host_ip_address_preference";
constexpr const char* HOST_PORT_KEY = "host_port_preference";
constexpr const char* DEFAULT_HOST_ADDRESS = "127.0.0.1";
constexpr const char* DEFAULT_HOST_PORT = "51268";
constexpr const char* ARCHIVE_NAME = "GameAssetsMac.zip";
// Bounds on what a downloaded archive may expand to: in all, and as a multiple of its own size.
constexpr uint64_t MAX_EXPANDED_BYTES = uint64_t(1) << 30;
constexpr uint64_t MAX_EXPANSION_RATIO = 200;
constexpr double MAX_RETRY_DELAY_SECONDS = 30;

bool Download_FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void Download_CreateFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

} // namespace

void Mac_RunnerAppDelegate::setDownloadMessage(const std::string& message)
{
    downloadPanel.message = message;
    DebugConsole->Output("%s\n", message.c_str());
}

void Mac_RunnerAppDelegate::connectToHost()
{
    MCUserDefaults& defaults = userDefaults != nullptr ? *userDefaults : MCUserDefaults::Standard();
    std::string host = defaults.StringForKey(HOST_ADDRESS_KEY).value_or("");
    std::string port = defaults.StringForKey(HOST_PORT_KEY).value_or("");
    currentRequest = 0;

    if (host.empty() || port.empty())
    {
        defaults.SetString(HOST_ADDRESS_KEY, DEFAULT_HOST_ADDRESS);
        defaults.SetString(HOST_PORT_KEY, DEFAULT_HOST_PORT);
        defaults.Synchronize();
        downloadSettingsVisible = true;
        // Nothing is fetched from a host nobody chose: the written defaults wait for the panel's confirmation.
        awaitingHostConfirmation = true;
        DebugConsole->Output("Development host settings: %s and %s in %s\n", HOST_ADDRESS_KEY, HOST_PORT_KEY,
                             defaults.Path().c_str());
        return;
    }
    if (awaitingHostConfirmation) return;

    expandGivenArchive = false;
    downloadPanel.visible = true;
    downloadPanel.progress = 0;
    std::string folder = std::string(GetSaveDirectory()) + "game";
    Download_CreateFolder(folder);
    MCHTTPRequest request;
    request.url = "http://" + host + ":" + port + "/" + ARCHIVE_NAME;
    request.destinationPath = folder + "/" + ARCHIVE_NAME;
    downloadPanel.label = host + " port " + port;
    DebugConsole->Output("%s\n", downloadPanel.label.c_str());
    setDownloadMessage("Connecting...");

    // A callback arriving after the shell left state 1 (a termination, a restart) changes nothing.
    request.callbacks.finished = [this](int, const MCHTTPResponse&)
    {
        if (engineState != ES_DOWNLOADING) return;
        currentRequest = 0;
        enterState(ES_DOWNLOADED);
    };
    request.callbacks.failed = [this](int, const MCHTTPResponse& response)
    {
        DebugConsole->Output("Download Error : %s\n", response.errorDescription.c_str());
        if (engineState != ES_DOWNLOADING) return;
        downloadPanel.message = response.errorDescription;
        currentRequest = 0;
        retryDownload();
    };
    auto received = std::make_shared<int64_t>(0);
    request.callbacks.bytesReceived = [this, received](int, size_t bytes, const std::vector<MCHTTPHeader>& headers)
    {
        *received += static_cast<int64_t>(bytes);
        int64_t total = Mac_ContentLength(headers);
        if (total > 0) downloadPanel.progress = static_cast<double>(*received) / static_cast<double>(total);
    };
    currentRequest = MCHTTPClient::Shared().Start(std::move(request));
    if (currentRequest == 0)
    {
        setDownloadMessage("Download Error : the request could not be started");
        retryDownload();
        return;
    }
    enterState(ES_DOWNLOADING);
}

void Mac_RunnerAppDelegate::archiveDownloaded()
{
    setDownloadMessage("Downloaded: Expanding...");
    enterState(ES_EXPAND);
}

void Mac_RunnerAppDelegate::expandArchive()
{
    std::string folder = std::string(GetSaveDirectory()) + "game";
    // A zip given with -game, otherwise the archive just downloaded.
    std::string archive =
        expandGivenArchive && g_pszGamePath != nullptr ? std::string(g_pszGamePath) : folder + "/" + ARCHIVE_NAME;
    std::string assets = folder + "/assets";
    Download_CreateFolder(folder);
    Download_CreateFolder(assets);
    DebugConsole->Output("game name - %s\n", g_GameFileName);
    DebugConsole->Output("game dir name - %s\n", folder.c_str());
    DebugConsole->Output("assets dir name - %s\n", assets.c_str());

    uint64_t expanded = 0, packed = 0;
    if (!Command_ZipExpandedSize(archive.c_str(), &expanded, &packed))
    {
        setDownloadMessage("Error on Expand, will retry...");
        retryDownload();
        return;
    }
    if (expanded > MAX_EXPANDED_BYTES || expanded > MAX_EXPANSION_RATIO * std::max<uint64_t>(packed, 1))
    {
        setDownloadMessage("Archive expands to " + std::to_string(expanded) + " bytes from " + std::to_string(packed) +
                           ": too large, will retry...");
        retryDownload();
        return;
    }
    if (Command_ZipUnzip(archive.c_str(), folder.c_str(), 0, 0, nullptr) < 1)
    {
        setDownloadMessage("Error on Expand, will retry...");
        retryDownload();
        return;
    }
    std::string game = assets + "/game.ios";
    if (!Download_FileExists(game))
    {
        setDownloadMessage("Not an iOS package, will retry...");
        retryDownload();
        return;
    }
    downloadFailures = 0;
    std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", game.c_str());
    Runner_SetStringOption(&g_pszGamePath, game.c_str());
    Runner_ForgetWorkingDirectory();
    std::string splash = assets + "/splash.png";
    if (Download_FileExists(splash)) glView.setSplashFile(splash.c_str());
    downloadPanel.visible = false;
    enterState(ES_LOAD);
}

void Mac_RunnerAppDelegate::confirmDownloadSettings()
{
    downloadSettingsVisible = false;
    awaitingHostConfirmation = false;
}

double Mac_RunnerAppDelegate::retryDelayAfter(int failures)
{
    if (failures <= 0) return 0;
    return std::min(MAX_RETRY_DELAY_SECONDS, std::ldexp(1.0, std::min(failures, 16) - 1));
}

void Mac_RunnerAppDelegate::retryDownload()
{
    ++downloadFailures;
    DebugConsole->Output("Download attempt %d failed; next attempt in %g s\n", downloadFailures,
                         retryDelayAfter(downloadFailures));
    enterState(ES_RETRY);
}

void Mac_RunnerAppDelegate::restartDownload()
{
    if (currentRequest != 0) MCHTTPClient::Shared().Cancel(currentRequest);
    currentRequest = 0;
    enterState(ES_CONNECT);
}
