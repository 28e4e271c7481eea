// A debugger client over loopback against the runner's debugger server: the handshake, ping, game structure and
// debug-file packets, a breakpoint holding the game while the client asks for status and resumes, the poll thread
// answering while the main thread is blocked, and the port search.
#include "Files/Debug/Debug_Ping.h"
#include "Files/Debug/Debug_Queries.h"
#include "Files/Debug/Debug_Server.h"
#include "Files/Debug/Profiler.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Code/Builtins.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "MacCompat/MCApplication.h"

#include "Debug/DebugClient.h"
#include "Debug/DebugLinkFixture.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{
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

// A termination signal ends the hold at a breakpoint, so that the frame finishes and the run loop ends the run.
TEST_F(DebugLoopback, TerminationSignalEndsTheHoldAtABreakpoint)
{
    CVMProgram program(kNestedCalls);
    ASSERT_TRUE(program.Ok()) << program.Error();
    CProgramCodes codes(3);
    g_GameHeader.debuggerPort = static_cast<uint32_t>(m_port);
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

    struct sigaction savedTerm = {}, savedInt = {};
    sigaction(SIGTERM, nullptr, &savedTerm);
    sigaction(SIGINT, nullptr, &savedInt);
    MCApplication::InstallSignalHandlers();
    raise(SIGTERM);
    ASSERT_TRUE(MCApplication::TerminationSignalPending());
    // Resumes the game from the debugger's side only when the signal did not end the hold within 10 s.
    std::atomic<bool> returned{false}, resumedByDebugger{false};
    std::thread debugger(
        [&]
        {
            for (int i = 0; i < 1000 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (returned) return;
            resumedByDebugger = true;
            client.Write(Request(4));
        });
    codes.Run(0);
    returned = true;
    debugger.join();
    EXPECT_FALSE(resumedByDebugger.load()) << "the game stayed held after the termination signal";
    EXPECT_FALSE(g_DebugRun.paused);

    MCApplication::Shared().RunLoopPass(); // the run loop takes the pending signal
    EXPECT_FALSE(MCApplication::TerminationSignalPending());
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGINT, &savedInt, nullptr);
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

// Shutting the link down while a message box has the poll thread running stops the thread: a server made again
// later answers nobody until the main thread services it, and the profiler the box paused measures frames again.
TEST_F(DebugLoopback, ShutdownStopsThePollThreadAndLiftsTheProfilersPause)
{
    g_Profiler.Init(nullptr, 0, true);
    g_Profiler.SetEnabled(true);
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    Debug_StartPollThread();
    Debug_Shutdown();

    g_bProfile = false;
    g_Profiler.BeginFrame();
    EXPECT_TRUE(g_bProfile) << "the frame after the shutdown is measured";
    g_Profiler.EndFrame();
    g_Profiler.Shutdown();

    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    ASSERT_TRUE(client.Handshake()); // serviced on this thread
    client.Write(Request(15));
    EXPECT_TRUE(client.Reply(false).empty()) << "a thread left running answered the ping";
    EXPECT_EQ(client.Reply(true).size(), 16u);
}

TEST_F(DebugLoopback, FirstPortTakenOpensOnTheNext)
{
    const int held = HoldPort(m_port);
    ASSERT_GE(held, 0);
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port + 1);
    EXPECT_TRUE(client.Connected());
    EXPECT_TRUE(client.Handshake());
    close(held);
}

// The memory figure of the status is the game's: the server's receive buffer and the console text's block are the
// debugger's own and left out.
TEST_F(DebugLoopback, MemoryInUseLeavesOutTheDebuggersOwnBuffers)
{
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port);
    ASSERT_TRUE(client.Handshake());
    Debug_FreeConsoleOutput();
    EXPECT_EQ(Debug_OwnBytes(), 65536); // the server's receive buffer
    const uint32_t before = Debug_MemoryInUse(nullptr);
    Debug_AddConsoleOutput("collected\n"); // makes the console text's block
    EXPECT_EQ(Debug_OwnBytes(), 65536 + DEBUG_OUTPUT_BYTES);
    EXPECT_EQ(Debug_MemoryInUse(nullptr), before);
}

// Entries of the game's socket table in use.
int SocketEntriesInUse()
{
    int count = 0;
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
        count += Network_Entry(id) != nullptr && Network_Entry(id)->inUse ? 1 : 0;
    return count;
}

// A ping address is a host and, after its last colon, a port from 1 to 65535; any other address sends no ping. Pings
// go out at most every half second, and only while the ping socket is open.
TEST(DebugPing, AddressesAndTheHalfSecondBetweenPings)
{
    STimeTestClock clock{Time_GetBase() + (int64_t{1} << 40), 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    const struct
    {
        const char* address;
        const char* ping; // null: none
    } cases[] = {
        {nullptr, nullptr},
        {"127.0.0.1", nullptr},
        {":7", nullptr},
        {"127.0.0.1:0", nullptr},
        {"127.0.0.1:-3", nullptr},
        {"127.0.0.1:65536", nullptr},
        {"127.0.0.1:65535", "PingIP 127.0.0.1 Port:65535\n"},
        {"127.0.0.1:1", "PingIP 127.0.0.1 Port:1\n"},
        {"127.0.0.1:9x", "PingIP 127.0.0.1 Port:9\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address != nullptr ? c.address : "no address");
        CDebugConsoleCapture errors(ErrorConsole);
        Debug_SetPingAddress(c.address);
        DebuggerCreateIPSocket();
        clock.now += 1000000;
        PingIP();
        EXPECT_EQ(errors.Count("PingIP"), c.ping != nullptr ? 1u : 0u) << errors.m_Text;
        if (c.ping != nullptr)
        {
            EXPECT_TRUE(errors.Contains(c.ping)) << errors.m_Text;
        }
        DebuggerDestroyIPSocket();
    }

    CDebugConsoleCapture errors(ErrorConsole);
    Debug_SetPingAddress("127.0.0.1:9");
    DebuggerCreateIPSocket();
    clock.now += 1000000;
    PingIP();
    clock.now += 499999;
    PingIP(); // too soon
    EXPECT_EQ(errors.Count("PingIP"), 1u);
    clock.now += 1;
    PingIP();
    EXPECT_EQ(errors.Count("PingIP"), 2u);
    DebuggerDestroyIPSocket();
    clock.now += 1000000;
    PingIP(); // the socket is gone
    EXPECT_EQ(errors.Count("PingIP"), 2u);
    Debug_SetPingAddress(nullptr);
    Time_SetTestClock(nullptr);
}

// With a ping address the runner announces itself with "OVS:Ping" datagrams until a debugger logs in. The ping's
// socket is bound to 127.0.0.1 only and is no socket of the game's, so nothing sent to it reaches the game.
TEST_F(DebugLoopback, PingAnnouncesTheRunnerUntilADebuggerLogsIn)
{
    int id = -1;
    if (!Builtin_FindByName("network_create_socket", &id)) InitNetworkingFunctions();
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(bind(receiver, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    Runner_SetStringOption(&g_pszDebuggerPing, target.c_str());

    const int entriesBefore = SocketEntriesInUse();
    CDebugConsoleCapture log;
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    EXPECT_EQ(log.Count("DebuggerCreateIPSocket\n"), 1u);
    EXPECT_EQ(SocketEntriesInUse(), entriesBefore) << "the ping socket is no socket of the game";
    Debug_Tick();
    pollfd check{receiver, POLLIN, 0};
    ASSERT_EQ(poll(&check, 1, 2000), 1);
    uint8_t datagram[64];
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t got =
        recvfrom(receiver, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    ASSERT_GE(got, 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(datagram) + got - 8, 8), "OVS:Ping");

    // Another loopback address may take the ping's port only when the ping holds 127.0.0.1 alone, not every address.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in other = sender;
    other.sin_addr.s_addr = htonl(0x7F000002);
    EXPECT_EQ(bind(probe, reinterpret_cast<const sockaddr*>(&other), sizeof other), 0)
        << "the ping socket is bound to every address";
    close(probe);

    CClient client(m_port);
    ASSERT_TRUE(client.Handshake());
    EXPECT_EQ(log.Count("DebuggerDestroyIPSocket"), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(550)); // past the half-second between pings
    Debug_Tick();
    EXPECT_EQ(poll(&check, 1, 50), 0); // no more pings once a debugger is in
    close(receiver);
    Runner_SetStringOption(&g_pszDebuggerPing, nullptr);
    Debug_SetPingAddress(nullptr);
}

// A debugger that logs in and leaves without sending breakpoints ends the wait for one: the game runs.
TEST_F(DebugLoopback, WaitEndsWhenTheDebuggerLeavesWithoutBreakpoints)
{
    CDebugConsoleCapture log;
    g_bDebuggerWait = true;
    Debug_InitRemoteInterface();
    g_bDebuggerWait = false;
    ASSERT_NE(DebugServer, nullptr);
    ASSERT_TRUE(g_DebugRun.waitForDebugger);
    EXPECT_TRUE(log.Contains("Creating Debugger server port:" + std::to_string(m_port) + "\n"));

    std::atomic<bool> done{false};
    std::thread waiter(
        [&]
        {
            Debug_WaitForDebugger();
            done = true;
        });
    {
        CClient client(m_port, nullptr);
        EXPECT_TRUE(client.Handshake());
    }
    for (int i = 0; i < 1000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool ended = done;
    if (!ended) g_DebugRun.waitForDebugger = false; // lets the thread go so the test can end
    waiter.join();
    EXPECT_TRUE(ended) << "still waiting 10 s after the debugger left";
    EXPECT_FALSE(g_DebugRun.waitForDebugger) << "the first room is not held for a debugger any more";
    EXPECT_TRUE(log.Contains("Debugger left before sending breakpoints: the game runs\n"));
}

// Connections that come in a burst all reach the server's queue, though it accepts none meanwhile.
TEST_F(DebugLoopback, BurstOfConnectionsIsQueuedWhole)
{
    Debug_InitRemoteInterface();
    ASSERT_NE(DebugServer, nullptr);
    constexpr int kConnections = 200;
    std::vector<pollfd> sockets;
    for (int i = 0; i < kConnections; ++i)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const sockaddr_in address = Loopback(m_port);
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        sockets.push_back({fd, POLLOUT, 0});
    }
    // A refused or dropped attempt either fails or is still waiting for its retry after these 3 s.
    int established = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline && established < kConnections)
    {
        poll(sockets.data(), sockets.size(), 100);
        established = 0;
        for (pollfd& entry : sockets)
        {
            int error = -1;
            socklen_t size = sizeof error;
            if ((entry.revents & POLLOUT) != 0 && getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                error == 0)
                ++established;
        }
    }
    for (const pollfd& entry : sockets)
        close(entry.fd);
    EXPECT_EQ(established, kConnections);
}
