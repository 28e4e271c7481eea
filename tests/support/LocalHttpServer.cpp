/*
 * Serves canned answers on the loopback interface from one background thread. The constructor
 * opens the listener and starts the thread, which accepts a connection, reads its request, records
 * it, looks up the route and sends the answer before taking the next connection. The test's thread
 * and the server's thread share the route table and the record of requests under one mutex, and an
 * atomic flag tells the server thread to finish.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// port is written on success alone, so a caller's initial 0 stays when -1 is returned.
int LocalHttp_Listen(int* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// One send may take just part of the data, so it repeats with the rest. MSG_NOSIGNAL turns a
// client that hung up into a false result instead of a signal that would end the test program.
bool LocalHttp_SendAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

// Without a listener no thread starts and the port stays 0.
CLocalHttpServer::CLocalHttpServer()
{
    m_listener = LocalHttp_Listen(&m_port);
    if (m_listener >= 0) m_thread = std::thread([this] { Serve(); });
}

// The order matters: the flag ends the loop, the join waits for an answer still in progress, and
// the listener is closed once the thread no longer polls it.
CLocalHttpServer::~CLocalHttpServer()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
}

std::string CLocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void CLocalHttpServer::SetRoute(const std::string& path, SLocalHttpRoute route)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_routes[path] = std::move(route);
}

// Hands out a copy, so the caller can look through it while the server goes on recording.
std::vector<SLocalHttpReceived> CLocalHttpServer::Received()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

void CLocalHttpServer::Serve()
{
    while (!m_stop)
    {
        pollfd waiting = {m_listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to the stop flag even when no client connects.
        if (poll(&waiting, 1, 20) <= 0) continue;
        int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
    }
}

// Reads until the headers and the announced body are in, the client stops sending, or five seconds
// have passed; then records the request and sends its route.
void CLocalHttpServer::Answer(int connection)
{
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // The 4 is the blank line's \r\n\r\n: with headers ending at 40 and a body of 5, the
        // request is whole at 49 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        pollfd readable = {connection, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0) continue;
        ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        data.append(buffer, static_cast<size_t>(got));
        // Searches all the data so far, so an end mark split over two reads is still found; the
        // headers are parsed once.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos)
        {
            std::string head = data.substr(0, headerEnd);
            for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2))
            {
                size_t end = head.find("\r\n", at + 2);
                std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
                if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                    contentLength = std::strtoul(line.c_str() + 15, nullptr, 10);
            }
        }
    }
    // Without complete headers the connection closes with nothing recorded or answered.
    if (headerEnd == std::string::npos) return;

    SLocalHttpReceived received;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t space1 = requestLine.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
    size_t space2 = requestLine.find(' ', space1 + 1);
    received.method = requestLine.substr(0, space1);
    received.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos)
    {
        size_t next = head.find("\r\n", lineEnd + 2);
        std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        size_t colon = line.find(": ");
        if (colon != std::string::npos) received.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        lineEnd = next;
    }
    received.body = data.substr(headerEnd + 4, contentLength);

    SLocalHttpRoute route;
    route.status = 404;
    {
        // The route is copied under the lock and sent after its release, so a slow answer does not
        // hold up SetRoute. Recording comes first, so a client that has its answer finds its
        // request in Received.
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(received);
        auto found = m_routes.find(received.path);
        if (found != m_routes.end()) route = found->second;
    }

    std::string answer = "HTTP/1.1 " + std::to_string(route.status) + (route.status == 200 ? " OK" : " Other") + "\r\n";
    for (const auto& [name, value] : route.headers)
        answer += name + ": " + value + "\r\n";
    if (route.chunkedUpTo > 0)
    {
        answer += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        if (!LocalHttp_SendAll(connection, answer.data(), answer.size()) || route.body.empty()) return;
        char size[32];
        // Chunk sizes are hexadecimal: a 16 KiB body is announced as 4000.
        const int sizeLength = std::snprintf(size, sizeof size, "%zx\r\n", route.body.size());
        const std::string chunk = std::string(size, static_cast<size_t>(sizeLength)) + route.body + "\r\n";
        // Counts body bytes without the chunk framing: 64 MiB of 16 KiB bodies makes 4096 chunks.
        for (size_t sent = 0; sent < route.chunkedUpTo && !m_stop; sent += route.body.size())
            if (!LocalHttp_SendAll(connection, chunk.data(), chunk.size())) return;
        LocalHttp_SendAll(connection, "0\r\n\r\n", 5);
        return;
    }
    answer += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!LocalHttp_SendAll(connection, answer.data(), answer.size())) return;
    // An empty body gives a piece of 0, but the loop below then never runs.
    size_t piece = route.chunkSize > 0 ? route.chunkSize : route.body.size();
    for (size_t at = 0; at < route.body.size(); at += piece)
    {
        // The pause falls between pieces: 10 bytes in pieces of 4 go out as 4, 4 and 2 with two
        // pauses.
        if (at > 0 && route.chunkDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(route.chunkDelayMs));
        if (!LocalHttp_SendAll(connection, route.body.data() + at, std::min(piece, route.body.size() - at))) return;
    }
}

// Stays 0 when no listener could be opened.
int LocalHttp_UnusedPort()
{
    int port = 0;
    int fd = LocalHttp_Listen(&port);
    if (fd >= 0) close(fd);
    return port;
}
