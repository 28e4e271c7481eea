// Script client sockets: time-outs kept until the connect makes the descriptor, blocking connects that fail, datagram
// sockets of kind 4, and stream sends that the socket takes only in part.
#include "Networking/NetFixture.h"

#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/tkSocket.h"
#include "support/ConsoleCapture.h"

#include <netdb.h>
#include <sys/time.h>

namespace
{

class ClientSocket : public NetTest
{
protected:
    struct SLink
    {
        int socket = -1; // the script's socket id
        int peer = -1;   // the peer's end, closed with the test
        tkSocket* client = nullptr;
    };
    // A script stream socket connected to a listening peer; with small buffers both ends hold 4 KiB, so that a large
    // send goes out only in part while the peer does not read.
    SLink Connect(bool smallBuffers)
    {
        SLink link;
        int port = 0;
        const int listener = PeerListen(&port);
        const int small = 4096;
        if (smallBuffers) setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        link.socket = static_cast<int>(Real("network_create_socket", {0.0}));
        EXPECT_EQ(Real("network_connect_raw", {double(link.socket), std::string("127.0.0.1"), double(port)}), 0);
        link.peer = accept(listener, nullptr, nullptr);
        EXPECT_GE(link.peer, 0);
        if (link.peer >= 0) m_fds.push_back(link.peer);
        link.client = Network_SocketOf(link.socket);
        EXPECT_NE(link.client, nullptr);
        if (smallBuffers && link.client != nullptr)
            setsockopt(link.client->m_Socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        return link;
    }
    // Widens both ends' buffers, so that what waits can go out.
    static void Widen(const SLink& link)
    {
        const int large = 1 << 20;
        setsockopt(link.peer, SOL_SOCKET, SO_RCVBUF, &large, sizeof large);
        setsockopt(link.client->m_Socket, SOL_SOCKET, SO_SNDBUF, &large, sizeof large);
    }
    // The peer resets the connection; true once the reset has reached the client's end.
    bool ResetFromPeer(SLink& link)
    {
        const linger reset{1, 0};
        setsockopt(link.peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        std::erase(m_fds, link.peer);
        close(link.peer);
        link.peer = -1;
        pollfd check{link.client->m_Socket, POLLIN, 0};
        return poll(&check, 1, 2000) == 1;
    }
};

// size bytes counting up from first, round a cycle of period values.
std::string Pattern(size_t size, char first, int period)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + static_cast<int>(i % static_cast<size_t>(period)));
    return bytes;
}

TEST_F(ClientSocket, TimeOutsSetBeforeTheConnectReachItsDescriptor)
{
    int port = 0;
    PeerListen(&port);
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_LT(Network_SocketOf(socket)->m_Socket, 0);
    EXPECT_EQ(Real("network_set_timeout", {double(socket), 250.0, 1500.0}), 0);
    ASSERT_EQ(Real("network_connect_raw", {double(socket), std::string("127.0.0.1"), double(port)}), 0);
    const int descriptor = Network_SocketOf(socket)->m_Socket;
    timeval read{}, write{};
    socklen_t length = sizeof read;
    ASSERT_EQ(getsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &read, &length), 0);
    ASSERT_EQ(getsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &write, &length), 0);
    // The kernel keeps time-outs in its own ticks.
    EXPECT_NEAR(read.tv_sec * 1000.0 + read.tv_usec / 1000.0, 250.0, 10.0);
    EXPECT_NEAR(write.tv_sec * 1000.0 + write.tv_usec / 1000.0, 1500.0, 10.0);
}

TEST_F(ClientSocket, BlockingConnectFailures)
{
    const int refused = FreePort(), silent = FullListener();
    struct SCase
    {
        int port;
        double result;
        const char* line;
    } cases[] = {{refused, NET_ERR_NO_SOCKET, nullptr}, {silent, NET_ERR_TIMEOUT, "Socket timeout connecting"}};
    g_NetConnectTimeout = 200;
    for (const SCase& c : cases)
        for (const char* connect : {"network_connect", "network_connect_raw"})
        {
            m_debug.m_Text.clear();
            const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
            EXPECT_EQ(Real(connect, {double(socket), std::string("127.0.0.1"), double(c.port)}), c.result)
                << connect << " " << c.port;
            EXPECT_LT(Network_SocketOf(socket)->m_Socket, 0) << connect;
            if (c.line != nullptr)
            {
                EXPECT_NE(m_debug.m_Text.find(c.line), std::string::npos) << connect;
            }
            EXPECT_TRUE(g_NetEvents.empty());
        }
}

TEST_F(ClientSocket, KindFourSocketsAreReadAsDatagrams)
{
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    const int udpPort = FreePort(SOCK_DGRAM);
    const int bound = static_cast<int>(Real("network_create_socket_ext", {4.0, double(udpPort)}));
    ASSERT_GE(bound, 0);
    SendDatagram(peer, udpPort, "first");
    SendDatagram(peer, udpPort, Frame("second"));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 2; }));
    EXPECT_EQ(g_NetEvents[0].bytes, "first");
    EXPECT_EQ(g_NetEvents[1].bytes, "second");
    EXPECT_EQ(g_NetEvents[1].id, bound);
    EXPECT_EQ(g_NetEvents[1].port, peerPort);

    // A kind 4 socket of network_create_socket sends from a port of its own and reads the answer as a datagram.
    const int plain = static_cast<int>(Real("network_create_socket", {4.0}));
    EXPECT_EQ(Real("network_send_udp_raw",
                   {double(plain), std::string("127.0.0.1"), double(peerPort), double(MakeBuffer("ping")), 4.0}),
              4);
    char got[16];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ASSERT_EQ(recvfrom(peer, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &length), 4);
    SendDatagram(peer, ntohs(from.sin_port), "pong");
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 3; }));
    EXPECT_EQ(g_NetEvents[2].bytes, "pong");
    EXPECT_EQ(g_NetEvents[2].id, plain);
}

TEST_F(ClientSocket, ShortSendsWaitInTheQueueAndFramesStayWhole)
{
    const SLink link = Connect(true);
    ASSERT_NE(link.client, nullptr);
    const int socket = link.socket, peer = link.peer;
    tkSocket* client = link.client;

    // The peer does not read: the first frame goes out only in part, the rest and later frames wait whole.
    const auto payload = [](size_t size, char first) { return Pattern(size, first, 23); };
    std::string expected;
    const std::string head = payload(256 * 1024, 'a');
    EXPECT_EQ(Real("network_send_packet", {double(socket), double(MakeBuffer(head)), double(head.size())}),
              head.size() + 12);
    EXPECT_TRUE(client->HasQueuedBytes());
    expected += Frame(head);
    // A peer that never reads cannot make the queue grow past its limit: a send beyond it fails and is not queued.
    double result = 0;
    int accepted = 0;
    for (int i = 0; i < 40 && result >= 0; ++i)
    {
        const std::string body = payload(1024 * 1024, static_cast<char>('A' + i % 20));
        result = Real("network_send_packet", {double(socket), double(MakeBuffer(body)), double(body.size())});
        if (result < 0) break;
        EXPECT_EQ(result, body.size() + 12);
        expected += Frame(body);
        ++accepted;
    }
    EXPECT_EQ(result, NET_ERR_SEND);
    EXPECT_GE(accepted, 14);
    EXPECT_LE(client->m_QueueUsed, NET_MAX_QUEUE_SIZE);
    EXPECT_NE(m_debug.m_Text.find("does not read"), std::string::npos);

    // Once the peer reads (with room to read quickly), later polls flush the queue: every accepted frame arrives
    // whole and in order.
    Widen(link);
    const std::string got = ReadPeer(peer, expected.size(), 30000);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_FALSE(client->HasQueuedBytes());
    EXPECT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer("more")), 4.0}), 4);
    EXPECT_EQ(ReadPeer(peer, 4), "more");
}

// A send that needs more than twice the waiting queue's room grows it to the whole need at once: every byte reaches
// the peer whole and in order once it reads.
TEST_F(ClientSocket, ASendNeedingMoreThanTwiceTheQueueArrivesWhole)
{
    const SLink link = Connect(true);
    ASSERT_NE(link.client, nullptr);
    const int socket = link.socket, peer = link.peer;
    tkSocket* client = link.client;
    const std::string head = Pattern(256 * 1024, 'a', 23);
    ASSERT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer(head)), double(head.size())}), head.size());
    ASSERT_TRUE(client->HasQueuedBytes());
    // One byte past twice the queue's room.
    const int64_t more = 2 * int64_t(client->m_QueueSize) + 1 - client->m_QueueUsed;
    const std::string tail = Pattern(static_cast<size_t>(more), 'A', 19);
    ASSERT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer(tail)), double(tail.size())}), tail.size());
    EXPECT_GE(client->m_QueueSize, client->m_QueueUsed);
    Widen(link);
    const std::string expected = head + tail;
    const std::string got = ReadPeer(peer, expected.size(), 30000);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// A listen that the system refuses (a datagram socket cannot listen) says so on the debug console; one it takes
// says nothing.
TEST_F(ClientSocket, AListenReportsOnlyItsFailure)
{
    const struct
    {
        int kind;
        bool fails;
    } cases[] = {{NET_KIND_TCP, false}, {NET_KIND_UDP, true}};
    for (const auto& c : cases)
    {
        tkSocket socket(c.kind);
        ASSERT_GE(socket.CreateSocket(), 0);
        CDebugConsoleCapture console;
        EXPECT_EQ(socket.Listen(4) != 0, c.fails) << c.kind;
        EXPECT_EQ(console.Contains("Error: Can't listen to socket\n"), c.fails) << c.kind << ": " << console.m_Text;
    }
}

// A framed datagram gives the payload its header announces, but never more than the datagram holds.
TEST_F(ClientSocket, FramedDatagramsGiveNoMoreThanTheyHold)
{
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    const int udpPort = FreePort(SOCK_DGRAM);
    ASSERT_GE(Real("network_create_socket_ext", {1.0, double(udpPort)}), 0);
    const struct
    {
        uint32_t announced;
        std::string carried, delivered;
    } cases[] = {{5, "whole", "whole"}, {100, "short", "short"}, {2, "longer", "lo"}, {0, "none", ""}};
    for (const auto& c : cases)
        SendDatagram(peer, udpPort, Words({NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE, c.announced}) + c.carried);
    SendDatagram(peer, udpPort, "last");
    ASSERT_TRUE(PollUntil([this] { return !g_NetEvents.empty() && g_NetEvents.back().bytes == "last"; }));
    std::vector<std::string> got;
    for (const SNetEvent& e : g_NetEvents)
        if (e.type == NET_EVENT_DATA && e.size > 0) got.push_back(e.bytes);
    const std::vector<std::string> expected = {"whole", "short", "lo", "last"};
    EXPECT_EQ(got, expected);
}

// Bytes waiting for a peer that then resets the connection cannot go out: the next send fails at once.
TEST_F(ClientSocket, ASendBehindWaitingBytesToAResetPeerFails)
{
    SLink link = Connect(true);
    ASSERT_NE(link.client, nullptr);
    const int socket = link.socket;
    tkSocket* client = link.client;
    const std::string head(256 * 1024, 'h');
    ASSERT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer(head)), double(head.size())}), head.size());
    ASSERT_TRUE(client->HasQueuedBytes());
    ASSERT_TRUE(ResetFromPeer(link));
    const int32_t waiting = client->m_QueueUsed;
    EXPECT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer("late")), 4.0}), NET_ERR_SEND);
    EXPECT_EQ(client->m_QueueUsed, waiting) << "nothing more is queued";
}

// An unresolvable host fails a connect with the resolver's own error code.
TEST_F(ClientSocket, AnUnresolvableHostGivesTheResolversCode)
{
    const char* host = "no.such.host.invalid";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host, nullptr, &hints, &found);
    if (found != nullptr) freeaddrinfo(found);
    ASSERT_LT(code, 0);
    ASSERT_NE(code, NET_ERR_NO_SOCKET);
    for (const char* connect : {"network_connect", "network_connect_raw"})
    {
        const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
        EXPECT_EQ(Real(connect, {double(socket), std::string(host), 80.0}), code) << connect;
        Real("network_destroy", {double(socket)});
    }
    EXPECT_TRUE(g_NetEvents.empty());
}

// An empty datagram ends a read pass without a data event; the datagram behind it comes at the next pass.
TEST_F(ClientSocket, EmptyDatagramGivesNoDataEvent)
{
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    const int udpPort = FreePort(SOCK_DGRAM);
    const int bound = static_cast<int>(Real("network_create_socket_ext", {1.0, double(udpPort)}));
    ASSERT_GE(bound, 0);
    SendDatagram(peer, udpPort, "");
    SendDatagram(peer, udpPort, "after");
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) >= 1; }));
    PollFor(20);
    ASSERT_EQ(CountEvents(NET_EVENT_DATA), 1);
    EXPECT_EQ(g_NetEvents[0].bytes, "after");
    EXPECT_EQ(g_NetEvents[0].size, 5);
}

// Bytes already sent leave room at the front of the queue: a send that fits once the waiting bytes move to the front
// goes there without the queue growing, and the peer still sees every byte once and in order.
TEST_F(ClientSocket, ASendIntoTheRoomSentBytesLeftArrivesInOrder)
{
    const SLink link = Connect(true);
    ASSERT_NE(link.client, nullptr);
    const int socket = link.socket, peer = link.peer;
    tkSocket* client = link.client;
    const std::string head = Pattern(256 * 1024, 'a', 23);
    ASSERT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer(head)), double(head.size())}), head.size());
    // The peer reads a part: the polls meanwhile send more of the queue, from further along it.
    std::string got = ReadPeer(peer, 64 * 1024);
    ASSERT_EQ(got.size(), 64u * 1024);
    ASSERT_TRUE(client->FlushQueue());
    ASSERT_TRUE(client->HasQueuedBytes());
    ASSERT_GT(client->m_QueueStart, 0);
    const int32_t size = client->m_QueueSize;
    // Exactly the room left behind the waiting bytes once they move to the front.
    const std::string tail = Pattern(static_cast<size_t>(size - client->m_QueueUsed), 'A', 19);
    ASSERT_GT(client->m_QueueStart + client->m_QueueUsed + int64_t(tail.size()), int64_t(size));
    ASSERT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer(tail)), double(tail.size())}), tail.size());
    EXPECT_EQ(client->m_QueueSize, size);
    Widen(link);
    const std::string expected = head + tail;
    got += ReadPeer(peer, expected.size() - got.size(), 30000);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_FALSE(client->HasQueuedBytes());
}

// A stream send to a peer that reset the connection fails: nothing is queued for a connection that is gone.
TEST_F(ClientSocket, ASendToAResetPeerFails)
{
    SLink link = Connect(false);
    ASSERT_NE(link.client, nullptr);
    const int socket = link.socket;
    tkSocket* client = link.client;
    ASSERT_TRUE(ResetFromPeer(link));
    EXPECT_EQ(Real("network_send_raw", {double(socket), double(MakeBuffer("late")), 4.0}), NET_ERR_SEND);
    EXPECT_FALSE(client->HasQueuedBytes());
}

// A connect the system refuses at once (a stream cannot go to the broadcast address) fails with no socket, blocking or
// not, and the debug console tells the system's error.
TEST_F(ClientSocket, AConnectRefusedAtOnceTellsTheSystemsError)
{
    for (const double nonBlocking : {0.0, 1.0})
    {
        Real("network_set_config", {1.0, nonBlocking});
        for (const char* connect : {"network_connect", "network_connect_raw"})
        {
            m_debug.m_Text.clear();
            const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
            EXPECT_EQ(Real(connect, {double(socket), std::string("255.255.255.255"), 9.0}), NET_ERR_NO_SOCKET)
                << connect << " " << nonBlocking;
            EXPECT_EQ(m_debug.m_Text, "socket error connecting " + std::to_string(ENETUNREACH) + "\n") << connect;
            EXPECT_LT(Network_SocketOf(socket)->m_Socket, 0) << connect;
            Real("network_destroy", {double(socket)});
        }
    }
    EXPECT_TRUE(g_NetEvents.empty());
}

} // namespace
