#include "MacCompat/MCHTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

constexpr long MAX_REDIRECTS = 10;
constexpr long CONNECT_TIMEOUT_SECONDS = 30;

MCHTTPClient* g_sharedClient = nullptr;

struct STransfer
{
    uint64_t handle = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    MCHTTPRequest request;
    MCHTTPResponse response;
    std::FILE* file = nullptr;
    bool fileFailed = false;
    uint64_t bodyBytes = 0;
    bool tooLarge = false;
    size_t pendingBytes = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    bool cancelled = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t MCHTTP_Write(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<STransfer*>(user);
    size_t bytes = size * count;
    const uint64_t limit = transfer->request.maxBodyBytes;
    if (limit > 0 && bytes > limit - transfer->bodyBytes) // bodyBytes never passes the limit
    {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->bodyBytes += bytes;
    if (!transfer->request.destinationPath.empty())
    {
        if (transfer->file == nullptr) transfer->file = std::fopen(transfer->request.destinationPath.c_str(), "wb");
        if (transfer->file == nullptr || std::fwrite(data, 1, bytes, transfer->file) != bytes)
        {
            transfer->fileFailed = true;
            return 0; // ends the transfer with a write error
        }
    }
    else
    {
        transfer->response.body.append(data, bytes);
    }
    transfer->pendingBytes += bytes;
    return bytes;
}

std::string MCHTTP_Trim(std::string text)
{
    size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

size_t MCHTTP_Header(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<STransfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0)
    {
        // A new response (after a redirect or an interim answer) replaces the headers of the previous one.
        transfer->response.headers.clear();
        return bytes;
    }
    size_t colon = line.find(':');
    if (colon != std::string::npos && colon > 0)
        transfer->response.headers.push_back({line.substr(0, colon), MCHTTP_Trim(line.substr(colon + 1))});
    return bytes;
}

bool MCHTTP_IsWebURL(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

struct MCHTTPClient::SImpl
{
    CURLM* multi = nullptr;
    uint64_t nextHandle = 1;
    bool polling = false;
    std::vector<std::unique_ptr<STransfer>> transfers;

    void Release(STransfer& transfer)
    {
        if (transfer.easy != nullptr)
        {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
        if (transfer.file != nullptr)
        {
            if (std::fclose(transfer.file) != 0) transfer.fileFailed = true;
            transfer.file = nullptr;
        }
    }
};

MCHTTPClient& MCHTTPClient::Shared()
{
    static MCHTTPClient client;
    g_sharedClient = &client;
    return client;
}

void MCHTTPClient::PollShared()
{
    if (g_sharedClient != nullptr) g_sharedClient->Poll();
}

MCHTTPClient::MCHTTPClient() : m_impl(std::make_unique<SImpl>())
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (initialised) m_impl->multi = curl_multi_init();
}

MCHTTPClient::~MCHTTPClient()
{
    for (auto& transfer : m_impl->transfers)
        m_impl->Release(*transfer);
    if (m_impl->multi != nullptr) curl_multi_cleanup(m_impl->multi);
    if (g_sharedClient == this) g_sharedClient = nullptr;
}

uint64_t MCHTTPClient::Start(MCHTTPRequest request)
{
    if (m_impl->multi == nullptr || !MCHTTP_IsWebURL(request.url)) return 0;
    auto transfer = std::make_unique<STransfer>();
    transfer->request = std::move(request);
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return 0;
    transfer->easy = easy;
    const MCHTTPRequest& r = transfer->request;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, MCHTTP_Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, MCHTTP_Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // An announced length past the limit is refused before any of the body is taken.
    if (r.maxBodyBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<uint64_t>(r.maxBodyBytes, INT64_MAX)));

    if (r.body)
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body->c_str());
    }
    if (r.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (r.method == "POST" && !r.body)
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    if (r.method != "GET" && r.method != "HEAD") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());

    // No "Expect: 100-continue" round trip before a body.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    for (const MCHTTPHeader& header : r.headers)
        transfer->headerList = curl_slist_append(transfer->headerList, (header.name + ": " + header.value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    if (curl_multi_add_handle(m_impl->multi, easy) != CURLM_OK)
    {
        m_impl->Release(*transfer);
        return 0;
    }
    transfer->handle = m_impl->nextHandle++;
    uint64_t handle = transfer->handle;
    m_impl->transfers.push_back(std::move(transfer));
    return handle;
}

void MCHTTPClient::Cancel(uint64_t handle)
{
    for (auto& transfer : m_impl->transfers)
    {
        if (transfer->handle != handle) continue;
        transfer->cancelled = true;
        m_impl->Release(*transfer);
    }
}

bool MCHTTPClient::HasActiveRequests() const
{
    for (const auto& transfer : m_impl->transfers)
        if (!transfer->cancelled && !transfer->done) return true;
    return false;
}

void MCHTTPClient::Poll()
{
    if (m_impl->multi == nullptr || m_impl->transfers.empty() || m_impl->polling) return;
    m_impl->polling = true;
    int running = 0;
    curl_multi_perform(m_impl->multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_impl->multi, &queued))
    {
        if (message->msg != CURLMSG_DONE) continue;
        for (auto& transfer : m_impl->transfers)
        {
            if (transfer->easy != message->easy_handle) continue;
            transfer->done = true;
            transfer->result = message->data.result;
        }
    }

    // Callbacks may start or cancel requests: walk by index over the transfers that existed before the first call.
    size_t count = m_impl->transfers.size();
    for (size_t i = 0; i < count; ++i)
    {
        STransfer* transfer = m_impl->transfers[i].get();
        if (transfer->cancelled || transfer->easy == nullptr) continue;
        if (transfer->pendingBytes > 0)
        {
            size_t bytes = transfer->pendingBytes;
            transfer->pendingBytes = 0;
            if (transfer->request.callbacks.bytesReceived)
                transfer->request.callbacks.bytesReceived(transfer->request.tag, bytes, transfer->response.headers);
        }
        if (!transfer->done || transfer->cancelled) continue;

        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
        transfer->response.statusCode = static_cast<int>(status);
        transfer->response.url = effective != nullptr ? effective : transfer->request.url;
        m_impl->Release(*transfer);
        if (transfer->result == CURLE_FILESIZE_EXCEEDED) transfer->tooLarge = true;
        bool failed = transfer->result != CURLE_OK || transfer->fileFailed || transfer->tooLarge;
        if (transfer->tooLarge)
        {
            // What arrived of an over-long body is given up: its memory now, its file from the disk.
            std::string().swap(transfer->response.body);
            if (!transfer->request.destinationPath.empty()) std::remove(transfer->request.destinationPath.c_str());
        }
        if (failed)
        {
            transfer->response.errorDescription =
                transfer->tooLarge
                    ? "The response body is longer than " + std::to_string(transfer->request.maxBodyBytes) + " bytes"
                : transfer->fileFailed ? "The file " + transfer->request.destinationPath + " could not be written"
                : transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer)
                                                   : std::string(curl_easy_strerror(transfer->result));
            if (transfer->request.callbacks.failed)
                transfer->request.callbacks.failed(transfer->request.tag, transfer->response);
        }
        else if (transfer->request.callbacks.finished)
        {
            transfer->request.callbacks.finished(transfer->request.tag, transfer->response);
        }
        transfer->cancelled = true; // delivered: nothing more is said about it
    }

    std::erase_if(m_impl->transfers, [](const std::unique_ptr<STransfer>& t) { return t->cancelled; });
    m_impl->polling = false;
}
