// A debugger client over loopback against the runner's debugger server: the handshake, ping, game structure and
// debug-file packets, a breakpoint holding the game while the client asks for status and resumes, the poll thread
// answering while the main thread is blocked, and the port search.
#include "Files/Debug/Debug_Server.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"

#include "Debug/DebugLinkFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket holding a port, or -1 when the port is taken.
int HoldPort(int port)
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

// Five consecutive free ports; the first of them.
int FreeRun()
{
    for (int first = 41000; first < 60000; first += 7)
    {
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
    explicit CClient(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0))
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
    void Write(const Bytes& bytes) { ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    Bytes Read(size_t n, bool service)
    {
        Bytes out;
        for (int round = 0; round < 2000 && out.size() < n; ++round)
        {
            if (service) Debug_Tick();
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
    bool m_connected = false;
};

class DebugLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        g_StringCount = 0; // no program image in these tests
        m_port = FreeRun();
        ASSERT_GT(m_port, 0);
        m_savedLink = g_bDebuggerLink;
        g_bDebuggerLink = true;
        g_GameHeader.debuggerPort = static_cast<uint32_t>(m_port);
    }
    void TearDown() override
    {
        Debug_Shutdown();
        g_DebugRun = SDebugRunState();
        g_bDebuggerLink = m_savedLink;
        g_GameHeader.debuggerPort = 0;
    }

    int m_port = 0;
    bool m_savedLink = false;
};
} // namespace

TEST_F(DebugLoopback, PortSearchStopsAfterFivePorts)
{
    std::vector<int> held;
    for (int i = 0; i < 5; ++i)
        held.push_back(HoldPort(m_port + i));
    Debug_InitRemoteInterface();
    EXPECT_EQ(DebugServer, nullptr);
    Debug_Shutdown();

    close(held[0]);
    close(held[1]);
    held.erase(held.begin(), held.begin() + 2);
    Debug_InitRemoteInterface(); // the first port is free again: taken at once
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    EXPECT_TRUE(client.Connected());
    for (int fd : held)
        close(fd);
}

TEST_F(DebugLoopback, HandshakePingStructureAndDepartureOverTheWire)
{
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    ASSERT_TRUE(client.Handshake());
    EXPECT_TRUE(Debug_IsConnected());

    client.Write(Request(15));
    const Bytes ping = client.Reply(true);
    ASSERT_EQ(ping.size(), 16u);
    EXPECT_EQ(CByteReader(ping, 12).Get<uint32_t>(), 0xFFFFFFFFu);

    client.Write(Request(2));
    const Bytes structure = client.Reply(true);
    ASSERT_GT(structure.size(), 24u);
    EXPECT_EQ(std::string(structure.begin() + 12, structure.begin() + 16), "_REV");

    client.Write(Request(21));
    EXPECT_EQ(client.Reply(true).size(), 12u);

    client.Close();
    for (int i = 0; i < 2000 && Debug_IsConnected(); ++i)
    {
        Debug_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_NE(DebugServer, nullptr); // the server listens for the next debugger
}

TEST_F(DebugLoopback, BreakpointHoldsTheGameWhileTheClientAsksAndResumes)
{
    CVMProgram program(kNestedCalls);
    ASSERT_TRUE(program.Ok()) << program.Error();
    CProgramCodes codes(3);
    g_GameHeader.debuggerPort = static_cast<uint32_t>(m_port); // loading the program reset the header
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    ASSERT_TRUE(client.Handshake());

    Bytes breakpoint;
    Put<uint32_t>(breakpoint, 1);
    Put<uint64_t>(breakpoint, codes.Address(1, 0));
    Put<uint32_t>(breakpoint, 1);
    client.Write(Request(9, breakpoint));
    for (int i = 0; i < 2000 && !g_DebugRun.breakpointsReceived; ++i)
    {
        Debug_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(g_DebugRun.breakpointsReceived);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(codes.Address(1, 0)), VM_BREAK_WORD);

    // The client runs on its own thread: the main thread is held inside the game's code and serves it there.
    std::atomic<uint32_t> pausedAnswer{99};
    std::thread debugger(
        [&client, &pausedAnswer]
        {
            client.Write(Request(1, Bytes(8, 0)));
            const Bytes status = client.Reply(false);
            if (status.size() >= 16) pausedAnswer = CByteReader(status, 12).Get<uint32_t>();
            client.Write(Request(4));
        });
    RValue result = codes.Run(0);
    debugger.join();
    EXPECT_EQ(result.val, 0.0);
    EXPECT_EQ(pausedAnswer.load(), 1u);
    EXPECT_FALSE(g_DebugRun.paused);
    VM_UninstallBreakpoints();
    VM_ClearBreakpoints();
    ForgetProgramImage();
}

TEST_F(DebugLoopback, PollThreadAnswersWhileTheMainThreadIsBlocked)
{
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    ASSERT_TRUE(client.Handshake());
    Debug_StartPollThread();
    client.Write(Request(15));
    const Bytes ping = client.Reply(false); // nothing on this thread services the link
    Debug_StopPollThread();
    EXPECT_EQ(ping.size(), 16u);
}
