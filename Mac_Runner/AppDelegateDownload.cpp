// Engine states 0 to 4: the game archive is fetched from the development host the person chose for this run (with
// -devhost, or by confirming the host of the user defaults), expanded into the save area, and its game file found.
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Command/Command.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCUserDefaults.h"
#include "Mac_Runner/MacHttp.h"

#include <algorithm>
#include <cctype>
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
    // The error_code form answers false for a missing or unreachable path instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

void Download_CreateFolder(const std::string& path)
{
    std::error_code error;
    // A folder that already exists is no error. Other errors are dropped, and the caller carries
    // on as if the folder were there.
    std::filesystem::create_directories(path, error);
}

// "address" or "address:port" as given with -devhost: a host name or IPv4 address (letters, digits, '.', '-') and a
// port from 1 to 65535 (the default port when none is given). Anything else could change the URL's meaning.
bool Download_ParseHost(const std::string& text, std::string* host, std::string* port)
{
    // Splitting at the last colon leaves any earlier one in the name, where the character check
    // refuses it: "a:b:80" gives the name "a:b" and fails.
    size_t colon = text.rfind(':');
    std::string name = colon == std::string::npos ? text : text.substr(0, colon);
    std::string number = colon == std::string::npos ? DEFAULT_HOST_PORT : text.substr(colon + 1);
    // "devbox:" has an empty number and is refused rather than given the default port. The limit
    // of five digits also keeps std::stoi from overflowing.
    if (name.empty() || number.empty() || number.size() > 5) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    for (char c : number)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // The port is written back from its value, so "00080" comes out as "80". Host and port are
    // assigned only after both parts pass; on false the caller's strings are untouched.
    int value = std::stoi(number);
    if (value < 1 || value > 65535) return false;
    *host = name;
    *port = std::to_string(value);
    return true;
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

    // If either value is missing both are replaced, so a stored address is never paired with the
    // default port or the other way round.
    if (host.empty() || port.empty())
    {
        defaults.SetString(HOST_ADDRESS_KEY, DEFAULT_HOST_ADDRESS);
        defaults.SetString(HOST_PORT_KEY, DEFAULT_HOST_PORT);
        defaults.Synchronize();
        host = DEFAULT_HOST_ADDRESS;
        port = DEFAULT_HOST_PORT;
    }

    // Downloaded code runs only when the person chose the host in this run: with -devhost, or by confirming the
    // settings panel. The stored defaults only fill the panel; they may have been written by this program itself.
    if (g_pszDevHost != nullptr)
    {
        // Success replaces both stored values. "-devhost devbox" therefore uses the default port
        // even when the user defaults hold another one.
        if (!Download_ParseHost(g_pszDevHost, &host, &port))
        {
            // The panel flag doubles as a mark that this was already reported. The engine state
            // does not change here, so a repeated call would otherwise print the line again.
            if (!downloadSettingsVisible)
                DebugConsole->Output("-devhost %s: not an address[:port]; nothing is fetched\n", g_pszDevHost);
            downloadSettingsVisible = true;
            return;
        }
    }
    else if (!hostConfirmed)
    {
        if (!downloadSettingsVisible)
            DebugConsole->Output("No game to run. Waiting for the development host (%s port %s, from %s) to be "
                                 "confirmed, or give -devhost address[:port]\n",
                                 host.c_str(), port.c_str(), defaults.Path().c_str());
        downloadSettingsVisible = true;
        return;
    }

    // Makes expandArchive take the file fetched here and not a zip given with -game.
    expandGivenArchive = false;
    downloadPanel.visible = true;
    downloadPanel.progress = 0;
    // expandArchive builds the same folder and archive name again to find the download, so the two
    // must be changed together.
    std::string folder = std::string(GetSaveDirectory()) + "game";
    Download_CreateFolder(folder);
    MCHTTPRequest request;
    request.url = "http://" + host + ":" + port + "/" + ARCHIVE_NAME;
    request.destinationPath = folder + "/" + ARCHIVE_NAME;
    request.maxBodyBytes = Mac_DownloadArchiveLimit();
    downloadPanel.label = host + " port " + port;
    DebugConsole->Output("%s\n", downloadPanel.label.c_str());
    setDownloadMessage("Connecting...");

    // A callback arriving after the shell left state 1 (a termination, a restart) changes nothing.
    request.callbacks.finished = [this](int, const MCHTTPResponse&)
    {
        if (engineState != ES_DOWNLOADING) return;
        // No request is in flight any more, so restartDownload has nothing to cancel.
        currentRequest = 0;
        enterState(ES_DOWNLOADED);
    };
    request.callbacks.failed = [this](int, const MCHTTPResponse& response)
    {
        // The error is logged even when it arrives late; only the state change below depends on
        // still downloading.
        DebugConsole->Output("Download Error : %s\n", response.errorDescription.c_str());
        if (engineState != ES_DOWNLOADING) return;
        downloadPanel.message = response.errorDescription;
        currentRequest = 0;
        retryDownload();
    };
    // The count is shared because the callback outlives this function. Each request gets a new
    // one, so a retry starts again from zero.
    auto received = std::make_shared<int64_t>(0);
    request.callbacks.bytesReceived = [this, received](int, size_t bytes, const std::vector<MCHTTPHeader>& headers)
    {
        *received += static_cast<int64_t>(bytes);
        int64_t total = Mac_ContentLength(headers);
        // 250 bytes received of 1000 gives 0.25. Without a usable total the progress stays where
        // it was, and nothing is divided by zero.
        if (total > 0) downloadPanel.progress = static_cast<double>(*received) / static_cast<double>(total);
    };
    currentRequest = MCHTTPClient::Shared().Start(std::move(request));
    // An id of 0 means no request was started, so no callback can be relied on to schedule the
    // retry and it is done here.
    if (currentRequest == 0)
    {
        setDownloadMessage("Download Error : the request could not be started");
        retryDownload();
        return;
    }
    // The callbacks act only in this state, so it is entered as soon as the request has an id.
    enterState(ES_DOWNLOADING);
}

void Mac_RunnerAppDelegate::archiveDownloaded()
{
    setDownloadMessage("Downloaded: Expanding...");
    enterState(ES_EXPAND);
}

// Unpacks the archive in steps, each of which can fail. A failure sets a message and leaves
// through retryDownload, which counts it and moves to ES_RETRY; only a run that passes every check
// reaches ES_LOAD.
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
    // The sizes are obtained before unpacking, so that an archive that is too large is refused
    // before Command_ZipUnzip runs.
    if (!Command_ZipExpandedSize(archive.c_str(), &expanded, &packed))
    {
        setDownloadMessage("Error on Expand, will retry...");
        retryDownload();
        return;
    }
    // Both bounds must hold. A packed size of 1,000,000 bytes allows 200,000,000 expanded; from
    // about 5.4 million packed bytes upward the fixed limit of 1 GiB is the tighter one. A packed
    // size of 0 counts as 1, which allows 200 bytes.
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
    // A zip can unpack without error and still not hold a game; this file decides it.
    if (!Download_FileExists(game))
    {
        setDownloadMessage("Not an iOS package, will retry...");
        retryDownload();
        return;
    }
    // Reset only now, after all checks. A host that keeps serving an unusable archive therefore
    // still lengthens the delay from try to try.
    downloadFailures = 0;
    std::snprintf(g_GameFileName, sizeof(g_GameFileName), "%s", game.c_str());
    // g_pszGamePath may have named the zip given with -game; from here on it names the unpacked
    // game file.
    Runner_SetStringOption(&g_pszGamePath, game.c_str());
    Runner_ForgetWorkingDirectory();
    std::string splash = assets + "/splash.png";
    // The splash picture is optional; without it the view keeps what it has.
    if (Download_FileExists(splash)) glView.setSplashFile(splash.c_str());
    downloadPanel.visible = false;
    enterState(ES_LOAD);
}

void Mac_RunnerAppDelegate::confirmDownloadSettings()
{
    downloadSettingsVisible = false;
    // This lets the next connectToHost past its confirmation check. The flag is not written to the
    // user defaults.
    hostConfirmed = true;
}

double Mac_RunnerAppDelegate::retryDelayAfter(int failures)
{
    if (failures <= 0) return 0;
    // The delay doubles with each failure: 1, 2, 4, 8 and 16 seconds for the first five, then 30,
    // because the sixth would be 32. Capping failures at 16 keeps the exponent at 15 or less
    // however long the retries go on.
    return std::min(MAX_RETRY_DELAY_SECONDS, std::ldexp(1.0, std::min(failures, 16) - 1));
}

void Mac_RunnerAppDelegate::retryDownload()
{
    // Counted before the delay is worked out, so the first failure gives 1 second and not 0. The
    // wait itself is not done here.
    ++downloadFailures;
    DebugConsole->Output("Download attempt %d failed; next attempt in %g s\n", downloadFailures,
                         retryDelayAfter(downloadFailures));
    enterState(ES_RETRY);
}

void Mac_RunnerAppDelegate::restartDownload()
{
    // The request is cancelled before the state changes. The failure count is kept, so a restart
    // does not shorten later delays.
    if (currentRequest != 0) MCHTTPClient::Shared().Cancel(currentRequest);
    currentRequest = 0;
    enterState(ES_CONNECT);
}
