/*
 * Connects the runner's request list to the shared HTTP client. The entry functions build a
 * request tagged with the record's id, and a common start function adds the callbacks and the body
 * limit before handing it over. The callbacks use the tag to report progress, success or failure
 * to the right record. A request the client refuses takes the same failure path, so its record
 * also comes to an end.
 */
#include "Mac_Runner/MacHttp.h"

#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCHTTPClient.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace
{

constexpr const char* UNKNOWN_ERROR_TEXT = "unknown error";

uint64_t g_HttpBodyLimit = MAC_HTTP_BODY_LIMIT;
uint64_t g_DownloadArchiveLimit = MAC_DOWNLOAD_ARCHIVE_LIMIT;

void Mac_HttpFinished(int tag, const MCHTTPResponse& response)
{
    std::string headers = Mac_ResponseHeaderText(response.headers);
    LoadSave_HttpComplete(response.body.data(), response.statusCode, headers.c_str(), tag,
                          static_cast<int32_t>(response.body.size()), response.url.c_str());
}

// Reports a failure in two calls: the record is marked failed first, then completed, so the mark
// is already there when completion is handled.
void Mac_HttpFailed(int tag, const MCHTTPResponse& response)
{
    DebugConsole->Output("Download Error : %s\n", response.errorDescription.c_str());
    // The server's own error body is passed on if there is one. The reference keeps the temporary
    // string alive to the end of the function.
    const std::string& text = response.body.empty() ? std::string(UNKNOWN_ERROR_TEXT) : response.body;
    LoadSave_HttpMarkFailed(tag);
    LoadSave_HttpComplete(text.data(), response.statusCode, "", tag, static_cast<int32_t>(text.size()),
                          response.url.c_str());
}

void Mac_HttpBytesReceived(int tag, size_t bytes, const std::vector<MCHTTPHeader>& headers)
{
    // The total is -1 when the headers give no usable length.
    LoadSave_HttpProgress(tag, static_cast<int32_t>(bytes), Mac_ContentLength(headers));
}

void Mac_HttpStart(MCHTTPRequest request)
{
    request.callbacks.finished = Mac_HttpFinished;
    request.callbacks.failed = Mac_HttpFailed;
    request.callbacks.bytesReceived = Mac_HttpBytesReceived;
    // The limit is read at the start of a request, so changing it affects later requests only.
    request.maxBodyBytes = g_HttpBodyLimit;
    // Tag and address are copied out because the request is moved into the client below and cannot
    // be read afterwards.
    int tag = request.tag;
    std::string url = request.url;
    if (MCHTTPClient::Shared().Start(std::move(request)) == 0)
    {
        // The client refused the request: it ends as a failed one so that the record is not left waiting.
        MCHTTPResponse response;
        response.url = url;
        response.errorDescription = "The request could not be started";
        Mac_HttpFailed(tag, response);
    }
}

} // namespace

uint64_t Mac_HttpBodyLimit()
{
    return g_HttpBodyLimit;
}

void Mac_SetHttpBodyLimit(uint64_t bytes)
{
    g_HttpBodyLimit = bytes > 0 ? bytes : MAC_HTTP_BODY_LIMIT;
}

uint64_t Mac_DownloadArchiveLimit()
{
    return g_DownloadArchiveLimit;
}

void Mac_SetDownloadArchiveLimit(uint64_t bytes)
{
    g_DownloadArchiveLimit = bytes > 0 ? bytes : MAC_DOWNLOAD_ARCHIVE_LIMIT;
}

std::vector<MCHTTPHeader> Mac_SplitRequestHeaders(const char* text)
{
    std::vector<MCHTTPHeader> headers;
    if (text == nullptr) return headers;
    std::string all(text);
    size_t start = 0;
    // The comparison includes the end of the text, so a text ending in a line break gives one last
    // empty line, which has no separator and adds nothing.
    while (start <= all.size())
    {
        size_t end = all.find("\r\n", start);
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t separator = line.find(": ");
        // A second separator rejects the line: "A: 1" is kept, while "B: 2: 3" is dropped.
        if (separator != std::string::npos && line.find(": ", separator + 2) == std::string::npos)
            headers.push_back({line.substr(0, separator), line.substr(separator + 2)});
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return headers;
}

std::string Mac_ResponseHeaderText(const std::vector<MCHTTPHeader>& headers)
{
    std::string text;
    for (const MCHTTPHeader& header : headers)
        text += header.name + ": " + header.value + "\r\n";
    return text;
}

int64_t Mac_ContentLength(const std::vector<MCHTTPHeader>& headers)
{
    for (const MCHTTPHeader& header : headers)
    {
        // The first header with this name decides; a later one is not looked at even if the first
        // is unusable.
        if (strcasecmp(header.name.c_str(), "Content-Length") != 0) continue;
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(header.value.c_str(), &end, 10);
        // errno catches a number too large for the type and the end pointer a value without
        // digits; a negative such as -5 also counts as no length.
        if (errno != 0 || end == header.value.c_str() || value < 0) return -1;
        return value;
    }
    return -1;
}

void Mac_HttpGet(const char* url, int32_t id)
{
    MCHTTPRequest request;
    request.url = url != nullptr ? url : "";
    request.tag = id;
    Mac_HttpStart(std::move(request));
}

void Mac_HttpPost(const char* url, const char* body, int32_t id)
{
    MCHTTPRequest request;
    request.url = url != nullptr ? url : "";
    request.method = "POST";
    request.body = body != nullptr ? body : "";
    // The body is declared as form data but sent as given, so the caller has to encode it.
    request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    request.tag = id;
    Mac_HttpStart(std::move(request));
}

void Mac_HttpRequest(const char* url, const char* method, const char* headers, const char* body, int32_t id)
{
    MCHTTPRequest request;
    request.url = url != nullptr ? url : "";
    // A null or empty method falls back to GET.
    request.method = method != nullptr && method[0] != '\0' ? method : "GET";
    if (body != nullptr) request.body = body;
    request.headers = Mac_SplitRequestHeaders(headers);
    request.tag = id;
    Mac_HttpStart(std::move(request));
}
