// The asynchronous HTTP client: requests run on libcurl's multi interface and their callbacks are delivered on the
// thread that polls the client (the main thread: the run loop polls the shared client on every pass).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MCHTTPHeader
{
    std::string name;
    std::string value;
};

struct MCHTTPResponse
{
    int statusCode = 0;                // 0 when no answer came
    std::vector<MCHTTPHeader> headers; // in the order received (those of the last response after redirects)
    std::string body;                  // empty when the body went to a destination file
    std::string url;                   // the final URL
    std::string errorDescription;      // set for a failed request
};

// A request's callbacks. A request ends with exactly one of finished (an HTTP answer, whatever its status) and
// failed (no answer: refused, unresolved, cut off, a body past the request's limit, or the destination file could
// not be written).
struct MCHTTPCallbacks
{
    std::function<void(int tag, const MCHTTPResponse& response)> finished;
    std::function<void(int tag, const MCHTTPResponse& response)> failed;
    // Bytes of the body that arrived since the last call, with the response headers known so far.
    std::function<void(int tag, size_t bytes, const std::vector<MCHTTPHeader>& headers)> bytesReceived;
};

struct MCHTTPRequest
{
    std::string url;
    std::string method = "GET";
    std::vector<MCHTTPHeader> headers;
    std::optional<std::string> body;
    int tag = 0;
    // When set, the body is written to this file instead of being kept in the response.
    std::string destinationPath;
    // When above 0, the most body bytes taken (kept or written): a longer body, announced or arriving, ends the
    // request as failed, what arrived is dropped and a destination file removed.
    uint64_t maxBodyBytes = 0;
    MCHTTPCallbacks callbacks;
};

// Only http and https URLs are fetched; redirects are followed (at most 10).
class MCHTTPClient
{
public:
    // The client the run loop polls.
    static MCHTTPClient& Shared();
    // Polls the shared client when it has been made (the run loop's hook).
    static void PollShared();

    MCHTTPClient();
    ~MCHTTPClient();
    MCHTTPClient(const MCHTTPClient&) = delete;
    MCHTTPClient& operator=(const MCHTTPClient&) = delete;

    // Starts the request; returns its handle (never 0), or 0 when it could not be started.
    uint64_t Start(MCHTTPRequest request);
    // Stops a request; its callbacks are dropped and never called.
    void Cancel(uint64_t handle);
    // Moves the transfers on without blocking and delivers their callbacks on the calling thread.
    void Poll();
    // Whether any request is still running.
    bool HasActiveRequests() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};
