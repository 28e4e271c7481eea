// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each request from a table of routes on its own thread and
// records what it received. One request per connection (the answer closes it).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SLocalHttpRoute
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // sent in order, before Content-Length
    std::string body;
    // When above 0 the body is sent in pieces of this size with chunkDelayMs between them.
    size_t chunkSize = 0;
    int chunkDelayMs = 0;
    // When above 0, the answer announces no length: the body goes out again and again as the chunks of a chunked
    // body, until the client hangs up or this many bytes went out (the chunked body then ends properly).
    size_t chunkedUpTo = 0;
};

// A body without end as far as a client can tell: 16 KiB chunks until the client hangs up, or 64 MiB (a bound that
// keeps a client without a limit from taking the test machine's memory).
inline SLocalHttpRoute LocalHttp_EndlessRoute()
{
    SLocalHttpRoute route{200, {}, std::string(16 * 1024, 'e')};
    route.chunkedUpTo = size_t(64) << 20;
    return route;
}

// A 200 answer of size bytes sent in pieces of chunkSize with delayMs between them.
inline SLocalHttpRoute LocalHttp_SlowRoute(size_t size, size_t chunkSize, int delayMs)
{
    SLocalHttpRoute route{200, {}, std::string(size, 'x')};
    route.chunkSize = chunkSize;
    route.chunkDelayMs = delayMs;
    return route;
}

struct SLocalHttpReceived
{
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class CLocalHttpServer
{
public:
    CLocalHttpServer();
    ~CLocalHttpServer();

    // The port the server listens on (0 when it could not listen).
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // Sets the answer for a path; unknown paths get 404 with an empty body.
    void SetRoute(const std::string& path, SLocalHttpRoute route);
    std::vector<SLocalHttpReceived> Received();

private:
    void Serve();
    void Answer(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::map<std::string, SLocalHttpRoute> m_routes;
    std::vector<SLocalHttpReceived> m_received;
    std::thread m_thread;
};

// A port on 127.0.0.1 on which nothing listens (a listener was opened and closed on it).
int LocalHttp_UnusedPort();
