/*
 * Runs HTTP requests side by side on one libcurl multi handle. Start gives each request its own
 * transfer record, which the write and header callbacks fill while Poll drives the multi handle.
 * Poll then notes which transfers ended and only afterwards calls the requester's callbacks, so
 * these may start or cancel requests. Cancelled and delivered transfers stay in the list, marked,
 * until the end of a poll removes them. libcurl is loaded at run time, and without it Start
 * returns 0.
 */
#include "MacCompat/MCHTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace
{

// libcurl, with the TLS, directory and authentication libraries it brings, is some two dozen shared libraries: it is
// loaded when the first client is made, so that a run that fetches nothing does not load them at start-up.
struct SCurlLibrary
{
    // decltype only names a type, so these members take their signatures from curl's header
    // without making the program link against libcurl.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

template <typename T> bool Resolve(void* library, const char* name, T* function)
{
    *function = reinterpret_cast<T>(dlsym(library, name));
    return *function != nullptr;
}

// The library's functions, or null when it cannot be loaded (the client then starts no request).
const SCurlLibrary* CurlLibrary()
{
    // The static runs this once, and a failure is remembered too: later clients get null without
    // another try.
    static const SCurlLibrary* const loaded = []() -> const SCurlLibrary*
    {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static SCurlLibrary curl;
        const bool found = Resolve(library, "curl_global_init", &curl.global_init) &&
                           Resolve(library, "curl_multi_init", &curl.multi_init) &&
                           Resolve(library, "curl_multi_cleanup", &curl.multi_cleanup) &&
                           Resolve(library, "curl_multi_add_handle", &curl.multi_add_handle) &&
                           Resolve(library, "curl_multi_remove_handle", &curl.multi_remove_handle) &&
                           Resolve(library, "curl_multi_perform", &curl.multi_perform) &&
                           Resolve(library, "curl_multi_info_read", &curl.multi_info_read) &&
                           Resolve(library, "curl_easy_init", &curl.easy_init) &&
                           Resolve(library, "curl_easy_cleanup", &curl.easy_cleanup) &&
                           Resolve(library, "curl_easy_setopt", &curl.easy_setopt) &&
                           Resolve(library, "curl_easy_getinfo", &curl.easy_getinfo) &&
                           Resolve(library, "curl_easy_strerror", &curl.easy_strerror) &&
                           Resolve(library, "curl_slist_append", &curl.slist_append) &&
                           Resolve(library, "curl_slist_free_all", &curl.slist_free_all);
        if (!found || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &curl;
    }();
    return loaded;
}

// Set once the library is loaded; every call below runs only for a client that has its multi handle, made after.
const SCurlLibrary* g_curl = nullptr;

// These are long because curl_easy_setopt is variadic and reads a long for numeric options; a
// plain int could be passed with the wrong size.
constexpr long MAX_REDIRECTS = 10;
constexpr long CONNECT_TIMEOUT_SECONDS = 30;

MCHTTPClient* g_sharedClient = nullptr;

// State of one request. libcurl holds raw pointers to this record and to its errorBuffer, so it
// must keep its address until the easy handle is cleaned up; the unique_ptr in the client's list
// keeps it in place when the vector grows.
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
    // Bytes taken since the last bytesReceived call; several writes within one poll are reported
    // as one sum.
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
    // The size option in Start catches only an announced length; this also stops a body that
    // arrives without one. With a limit of 100 and 90 bytes taken, a block of 20 exceeds the 10
    // left and is refused whole.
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
    // Text of nothing but blanks is erased from 0 and comes out empty. Otherwise " text/html\r\n"
    // loses its line end here and its leading space below.
    text.erase(end == std::string::npos ? 0 : end + 1);
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// Called by libcurl for each header line. A result other than the full byte count would abort the
// transfer, so skipped lines return it as well.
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
    // The blank line that closes the headers has no colon, and a line starting with one has no
    // name; both are left out. Splitting at the first colon keeps later ones, as in a URL, within
    // the value.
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

    // Frees what a transfer holds and may be called again, as each pointer is cleared after use.
    // The easy handle leaves the multi handle before its cleanup, and the header list is freed
    // only after that because the easy handle refers to it.
    void Release(STransfer& transfer)
    {
        if (transfer.easy != nullptr)
        {
            g_curl->multi_remove_handle(multi, transfer.easy);
            g_curl->easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        if (transfer.headerList != nullptr) g_curl->slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
        if (transfer.file != nullptr)
        {
            // fclose writes out buffered data, so a full disk may show up only here.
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
    // Calling Shared here instead would create the client, and load libcurl, on the first pass.
    if (g_sharedClient != nullptr) g_sharedClient->Poll();
}

MCHTTPClient::MCHTTPClient() : m_impl(std::make_unique<SImpl>())
{
    g_curl = CurlLibrary();
    if (g_curl != nullptr) m_impl->multi = g_curl->multi_init();
}

MCHTTPClient::~MCHTTPClient()
{
    // Easy handles must leave the multi handle before it is cleaned up. Requests still running end
    // without a callback.
    for (auto& transfer : m_impl->transfers)
        m_impl->Release(*transfer);
    if (m_impl->multi != nullptr) g_curl->multi_cleanup(m_impl->multi);
    if (g_sharedClient == this) g_sharedClient = nullptr;
}

uint64_t MCHTTPClient::Start(MCHTTPRequest request)
{
    if (m_impl->multi == nullptr || !MCHTTP_IsWebURL(request.url)) return 0;
    auto transfer = std::make_unique<STransfer>();
    transfer->request = std::move(request);
    CURL* easy = g_curl->easy_init();
    if (easy == nullptr) return 0;
    transfer->easy = easy;
    const MCHTTPRequest& r = transfer->request;

    g_curl->easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    g_curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    g_curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    g_curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    g_curl->easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    g_curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    g_curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    g_curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    g_curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, MCHTTP_Write);
    g_curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    g_curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, MCHTTP_Header);
    g_curl->easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // An announced length past the limit is refused before any of the body is taken.
    if (r.maxBodyBytes > 0)
        g_curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                            static_cast<curl_off_t>(std::min<uint64_t>(r.maxBodyBytes, INT64_MAX)));

    if (r.body)
    {
        // The size must be set before COPYPOSTFIELDS, which then copies that many bytes; without
        // it libcurl would stop at the first zero byte and cut the three bytes "a\0b" to one.
        g_curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        g_curl->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body->c_str());
    }
    if (r.method == "HEAD")
        g_curl->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (r.method == "POST" && !r.body)
        g_curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    // This changes only the method word, so a PUT with a body is sent like a POST under another
    // name. GET is libcurl's default, and HEAD needs NOBODY, since the word alone would leave
    // libcurl waiting for a body.
    if (r.method != "GET" && r.method != "HEAD") g_curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());

    // No "Expect: 100-continue" round trip before a body.
    transfer->headerList = g_curl->slist_append(transfer->headerList, "Expect:");
    for (const MCHTTPHeader& header : r.headers)
        transfer->headerList = g_curl->slist_append(transfer->headerList, (header.name + ": " + header.value).c_str());
    g_curl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    if (g_curl->multi_add_handle(m_impl->multi, easy) != CURLM_OK)
    {
        m_impl->Release(*transfer);
        return 0;
    }
    // Numbered only once libcurl has accepted it; counting from 1 leaves 0 free to mean failure.
    // The transfer makes its first progress in the next Poll.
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
        // The record is marked rather than erased because Cancel may be called from a callback
        // while Poll is walking the list.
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
    // The polling flag turns a Poll from inside a callback into a no-op; a nested pass would erase
    // records the outer loop still uses.
    if (m_impl->multi == nullptr || m_impl->transfers.empty() || m_impl->polling) return;
    m_impl->polling = true;
    int running = 0;
    g_curl->multi_perform(m_impl->multi, &running);

    int queued = 0;
    while (CURLMsg* message = g_curl->multi_info_read(m_impl->multi, &queued))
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
        // A callback that starts a request may make the vector grow; the record itself does not
        // move, so this pointer stays valid.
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
        g_curl->easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        g_curl->easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
        transfer->response.statusCode = static_cast<int>(status);
        // The effective URL belongs to the easy handle, so it is copied before Release frees that
        // handle.
        transfer->response.url = effective != nullptr ? effective : transfer->request.url;
        // Closing the file comes before the success check, as it may still set fileFailed, and it
        // lets finished find the file fully written.
        m_impl->Release(*transfer);
        if (transfer->result == CURLE_FILESIZE_EXCEEDED) transfer->tooLarge = true;
        // The HTTP status plays no part: a 404 gives CURLE_OK and ends in finished with statusCode
        // 404.
        bool failed = transfer->result != CURLE_OK || transfer->fileFailed || transfer->tooLarge;
        if (transfer->tooLarge)
        {
            // What arrived of an over-long body is given up: its memory now, its file from the disk.
            std::string().swap(transfer->response.body);
            if (!transfer->request.destinationPath.empty()) std::remove(transfer->request.destinationPath.c_str());
        }
        if (failed)
        {
            // The client's own reasons come first, because a stop in MCHTTP_Write reaches libcurl
            // only as a general write error.
            transfer->response.errorDescription =
                transfer->tooLarge
                    ? "The response body is longer than " + std::to_string(transfer->request.maxBodyBytes) + " bytes"
                : transfer->fileFailed ? "The file " + transfer->request.destinationPath + " could not be written"
                : transfer->errorBuffer[0] != '\0' ? std::string(transfer->errorBuffer)
                                                   : std::string(g_curl->easy_strerror(transfer->result));
            if (transfer->request.callbacks.failed)
                transfer->request.callbacks.failed(transfer->request.tag, transfer->response);
        }
        else if (transfer->request.callbacks.finished)
        {
            transfer->request.callbacks.finished(transfer->request.tag, transfer->response);
        }
        transfer->cancelled = true; // delivered: nothing more is said about it
    }

    // Erased only now that the walk by index is over. Requests started by callbacks stay for the
    // next poll.
    std::erase_if(m_impl->transfers, [](const std::unique_ptr<STransfer>& t) { return t->cancelled; });
    m_impl->polling = false;
}
