// The platform end of the runner's HTTP requests: starts them on the shared HTTP client, tagged with the request
// record's id, and reports progress and the end of each one to the request list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MCHTTPHeader;

// The longest response body a request of the http built-ins takes: it is held in memory until its event (http_get_file
// writes it only then), so a longer one ends the request as failed and what arrived is released. 64 MiB holds any
// text, image or level file a game fetches.
constexpr uint64_t MAC_HTTP_BODY_LIMIT = uint64_t(64) << 20;
// The longest game archive the development-host download writes: as much as an archive may expand to. A longer one
// fails the attempt, its file is removed, and the download is tried again.
constexpr uint64_t MAC_DOWNLOAD_ARCHIVE_LIMIT = uint64_t(1) << 30;

// The limits in force. A test sets small ones rather than sending gigabytes; 0 puts the default back.
uint64_t Mac_HttpBodyLimit();
void Mac_SetHttpBodyLimit(uint64_t bytes);
uint64_t Mac_DownloadArchiveLimit();
void Mac_SetDownloadArchiveLimit(uint64_t bytes);

// Entry functions of the request list (texts are UTF-8; null headers or body send none).
void Mac_HttpGet(const char* url, int32_t id);
void Mac_HttpPost(const char* url, const char* body, int32_t id);
void Mac_HttpRequest(const char* url, const char* method, const char* headers, const char* body, int32_t id);

// The header lines of a general request: the text split at "\r\n", each line at ": "; a line that does not split
// into exactly two parts adds nothing.
std::vector<MCHTTPHeader> Mac_SplitRequestHeaders(const char* text);
// The response headers as one text of "name: value\r\n" lines.
std::string Mac_ResponseHeaderText(const std::vector<MCHTTPHeader>& headers);
// The value of the "Content-Length" header (names compared without case), or -1 when there is none or it is not a
// number.
int64_t Mac_ContentLength(const std::vector<MCHTTPHeader>& headers);
