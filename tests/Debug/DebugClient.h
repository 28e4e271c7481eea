// A debugger client for tests: a plain TCP connection to the runner's debugger server on loopback that performs the
// handshake, writes requests and reads whole replies, servicing the runner's link between reads when asked to.
#pragma once

#include "Files/Debug/Debug_Link.h"
#include "Files/Networking/NetProtocol.h"

#include "Debug/DebugBytes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

inline sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket holding a port, or -1 when the port is taken.
inline int HoldPort(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = Loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Five consecutive free ports, the first one picked by the system (so test programs running side by side do not
// pick the same ones); the first of them, or -1.
inline int FreeRun()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const int probe = HoldPort(0);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        const int first = ntohs(address.sin_port);
        if (first <= 0 || first > 65530) continue;
        std::vector<int> held;
        for (int i = 0; i < 5; ++i)
            if (const int fd = HoldPort(first + i); fd >= 0) held.push_back(fd);
        for (int fd : held)
            close(fd);
        if (held.size() == 5) return first;
    }
    return -1;
}

// The client side: reads exactly n bytes, servicing the runner's link between tries when asked to (on the main
// thread), giving up after two seconds.
class CClient
{
public:
    // service is one step of the runner's side: the link's service (default) or a whole frame.
    explicit CClient(int port, std::function<void()> service = Debug_Tick)
        : m_fd(socket(AF_INET, SOCK_STREAM, 0)), m_service(std::move(service))
    {
        const sockaddr_in address = Loopback(port);
        m_connected = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~CClient() { Close(); }
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    bool Connected() const { return m_connected; }
    void Close()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    // A runner that already closed the connection makes the send fail, never end the test program.
    void Write(const Bytes& bytes)
    {
        ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    Bytes Read(size_t n, bool service)
    {
        Bytes out;
        for (int round = 0; round < 2000 && out.size() < n; ++round)
        {
            if (service && m_service) m_service();
            pollfd check{m_fd, POLLIN, 0};
            if (poll(&check, 1, 1) <= 0) continue;
            uint8_t chunk[4096];
            const ssize_t got = recv(m_fd, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), chunk, chunk + got);
        }
        return out;
    }
    // A whole reply: its header first, then the rest its size names.
    Bytes Reply(bool service)
    {
        Bytes reply = Read(8, service);
        if (reply.size() < 8) return reply;
        const uint32_t size = CByteReader(reply, 4).Get<uint32_t>();
        const Bytes rest = Read(size - 8, service);
        reply.insert(reply.end(), rest.begin(), rest.end());
        return reply;
    }
    bool Handshake()
    {
        if (Read(NET_GREETING_SIZE, true).size() != static_cast<size_t>(NET_GREETING_SIZE)) return false;
        Bytes login;
        for (uint32_t word : {NET_LOGIN_WORD_A, NET_LOGIN_WORD_B, uint32_t(NET_LOGIN_SIZE), 0u})
            Put<uint32_t>(login, word);
        Write(login);
        return Read(NET_ACCEPT_SIZE, true).size() == static_cast<size_t>(NET_ACCEPT_SIZE);
    }

private:
    int m_fd;
    std::function<void()> m_service;
    bool m_connected = false;
};
