// Servers and the connection handshake: a client of this very program connecting to its own framed server, the
// non-blocking handshake's outcomes, logins, refusals at the maximum, departures before and after login, and
// servers or sockets destroyed while their events run.
#include "Networking/NetFixture.h"

#include <netinet/tcp.h>

namespace
{

class Server : public NetTest
{
protected:
    int StartServer(bool raw, int maxClients = 4, int kind = 0)
    {
        m_port = FreePort(kind == 1 ? SOCK_DGRAM : SOCK_STREAM);
        return static_cast<int>(Real(raw ? "network_create_server_raw" : "network_create_server",
                                     {double(kind), double(m_port), double(maxClients)}));
    }
    static std::string Login() { return Words({NET_LOGIN_WORD_A, NET_LOGIN_WORD_B, NET_LOGIN_SIZE, 0}); }
    static std::string Accept() { return Words({NET_ACCEPT_WORD_A, NET_ACCEPT_WORD_B, NET_ACCEPT_SIZE}); }
    static std::string Greeting() { return std::string(NET_GREETING, NET_GREETING_SIZE); }
    // A plain client that has read the greeting and logged in.
    int LoggedInPeer()
    {
        const int fd = PeerConnect(m_port);
        EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
        WriteAll(fd, Login());
        EXPECT_EQ(ReadPeer(fd, NET_ACCEPT_SIZE), Accept());
        return fd;
    }
    // Starts a non-blocking connect of a new script socket to a plain listener; the listener's side of it.
    int NonBlockingConnect(int* socket)
    {
        int port = 0;
        const int listener = PeerListen(&port);
        Real("network_set_config", {1.0, 1.0});
        *socket = static_cast<int>(Real("network_create_socket", {0.0}));
        EXPECT_EQ(Real("network_connect", {double(*socket), std::string("127.0.0.1"), double(port)}), 0);
        const int peer = accept(listener, nullptr, nullptr);
        m_fds.push_back(peer);
        return peer;
    }
    const SNetEvent* Last(int type) const
    {
        for (auto e = g_NetEvents.rbegin(); e != g_NetEvents.rend(); ++e)
            if (e->type == type) return &*e;
        return nullptr;
    }

    int m_port = 0;
};

TEST_F(Server, BlockingConnectReachesFramedServerOfThisProgram)
{
    const int server = StartServer(false);
    ASSERT_GE(server, 0);
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect", {double(socket), std::string("127.0.0.1"), double(m_port)}), 0);
    ASSERT_EQ(CountEvents(NET_EVENT_CONNECT), 1);
    const SNetEvent connected = g_NetEvents[0];
    EXPECT_EQ(connected.id, server);
    EXPECT_EQ(connected.port, m_port);
    EXPECT_EQ(connected.ip, "127.0.0.1");
    EXPECT_GT(connected.otherPort, 0);
    EXPECT_NE(m_debug.m_Text.find("Socket Connected."), std::string::npos);

    EXPECT_EQ(Real("network_send_packet", {double(socket), double(MakeBuffer("hello")), 5.0}), 17);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(Last(NET_EVENT_DATA)->id, connected.socket);
    EXPECT_EQ(Last(NET_EVENT_DATA)->bytes, "hello");

    EXPECT_EQ(Real("network_send_packet", {double(connected.socket), double(MakeBuffer("back")), 4.0}), 16);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 2; }));
    EXPECT_EQ(Last(NET_EVENT_DATA)->id, socket);
    EXPECT_EQ(Last(NET_EVENT_DATA)->bytes, "back");
    EXPECT_EQ(Last(NET_EVENT_DATA)->port, m_port);
}

TEST_F(Server, NonBlockingHandshakeFailsOnWrongGreetingOrSize)
{
    const std::string wrong = Greeting();
    for (const std::string& sent : {std::string("TKG-NET-HELLO-00X") + '\0', wrong + "!"})
    {
        g_NetEvents.clear();
        int socket = -1;
        const int peer = NonBlockingConnect(&socket);
        WriteAll(peer, sent);
        ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; })) << sent.size();
        EXPECT_EQ(g_NetEvents[0].succeeded, 0);
        EXPECT_EQ(g_NetEvents[0].socket, socket);
        EXPECT_EQ(g_NetEvents[0].id, socket);
        Real("network_destroy", {double(socket)});
    }
}

// A server that never greets fails the handshake once the connect time-out has gone by, and says so.
TEST_F(Server, SilentServerFailsTheHandshakeAtTheTimeOut)
{
    Real("network_set_config", {0.0, 100.0});
    int socket = -1;
    NonBlockingConnect(&socket);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; }, 5000)) << m_debug.m_Text;
    EXPECT_EQ(g_NetEvents[0].succeeded, 0);
    EXPECT_EQ(g_NetEvents[0].socket, socket);
    EXPECT_TRUE(m_debug.Contains("handshake wait1 time_expired ")) << m_debug.m_Text;
    Real("network_destroy", {double(socket)});
}

TEST_F(Server, FiveBytesOfTheAcceptPacketKeepTheHandshakeWaiting)
{
    int socket = -1;
    const int peer = NonBlockingConnect(&socket);
    WriteAll(peer, Greeting());
    EXPECT_EQ(ReadPeer(peer, NET_LOGIN_SIZE), Login());
    WriteAll(peer, Accept().substr(0, 5));
    PollFor(50);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT_RESULT), 0);
    WriteAll(peer, Accept().substr(5));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; }));
    EXPECT_EQ(g_NetEvents[0].succeeded, 1);
    EXPECT_EQ(g_NetEvents[0].ip, "127.0.0.1");
    // Connected sockets are read again by the poll.
    WriteAll(peer, Frame("after"));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(g_NetEvents.back().bytes, "after");
}

TEST_F(Server, RawNonBlockingConnectReportsSuccess)
{
    int port = 0;
    PeerListen(&port);
    Real("network_set_config", {1.0, 1.0});
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    EXPECT_EQ(Real("network_connect_raw", {double(socket), std::string("localhost"), double(port)}), 0);
    EXPECT_EQ(Real("network_connect_raw", {double(socket), std::string("localhost"), double(port)}), -1);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; }));
    EXPECT_EQ(g_NetEvents[0].succeeded, 1);
    EXPECT_EQ(g_NetEvents[0].port, port);
}

TEST_F(Server, ConnectTimeOutZeroFailsAtTheNextPoll)
{
    const int port = FullListener();
    Real("network_set_config", {0.0, 0.0});
    Real("network_set_config", {1.0, 1.0});
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect_raw", {double(socket), std::string("127.0.0.1"), double(port)}), 0);
    Network_Poll();
    ASSERT_EQ(CountEvents(NET_EVENT_CONNECT_RESULT), 1);
    EXPECT_EQ(g_NetEvents[0].succeeded, 0);
}

TEST_F(Server, RawServerAnnouncesAtAcceptFramedOnlyAfterLogin)
{
    const int raw = StartServer(true);
    const int rawPort = m_port;
    PeerConnect(rawPort);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 1; }));
    EXPECT_EQ(g_NetEvents[0].id, raw);

    const int framed = StartServer(false);
    const int fd = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    PollFor(20);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT), 1);
    WriteAll(fd, Login());
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 2; }));
    EXPECT_EQ(g_NetEvents.back().id, framed);
    EXPECT_EQ(ReadPeer(fd, NET_ACCEPT_SIZE), Accept());
}

TEST_F(Server, FailedLoginPostsNothingAndClosesTheConnection)
{
    const int server = StartServer(false);
    const int fd = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    WriteAll(fd, Words({NET_LOGIN_WORD_A, 0x12345678u, NET_LOGIN_SIZE, 0}));
    EXPECT_TRUE(PeerClosed(fd));
    EXPECT_TRUE(g_NetEvents.empty());
    EXPECT_NE(m_debug.m_Text.find("ERROR: login failed"), std::string::npos);
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 0);
    // Only the server's entry is in use.
    int used = 0;
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
        used += Network_Entry(id)->inUse;
    EXPECT_EQ(used, 1);
}

// The debugger's connection fails its login like any other and is closed, although no network table entry holds it.
TEST_F(Server, DebuggerConnectionWithAWrongLoginIsClosed)
{
    m_port = FreePort();
    tkServer server(false);
    ASSERT_EQ(server.Start(0, m_port, 1, true), 0);
    const int fd = PeerConnect(m_port);
    for (int i = 0; i < 2000 && server.m_ClientCount == 0; ++i)
    {
        server.Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.m_ClientCount, 1);
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    const std::string wrong = Words({NET_LOGIN_WORD_A, 0x12345678u, NET_LOGIN_SIZE, 0});
    ASSERT_EQ(send(fd, wrong.data(), wrong.size(), 0), static_cast<ssize_t>(wrong.size()));
    bool closed = false;
    for (int i = 0; i < 2000 && !closed; ++i)
    {
        server.Process();
        char byte = 0;
        closed = recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(server.m_ClientCount, 0);
    EXPECT_TRUE(m_debug.Contains("ERROR: login failed")) << m_debug.m_Text;
    EXPECT_TRUE(g_NetEvents.empty());
}

TEST_F(Server, FramesRightBehindTheLoginAreKeptForTheNextRead)
{
    StartServer(false);
    const int fd = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    const std::string third = Frame("third");
    WriteAll(fd, Login() + Frame("first") + Frame("second") + third.substr(0, 9));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 2; })) << m_debug.m_Text;
    EXPECT_EQ(g_NetEvents[0].type, NET_EVENT_CONNECT);
    EXPECT_EQ(g_NetEvents[1].bytes, "first");
    EXPECT_EQ(g_NetEvents[2].bytes, "second");
    EXPECT_EQ(g_NetEvents[2].id, g_NetEvents[0].socket);
    WriteAll(fd, third.substr(9));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 3; }));
    EXPECT_EQ(Last(NET_EVENT_DATA)->bytes, "third");
}

TEST_F(Server, ClientThatResetsBeforeTheGreetingGivesItsEntryBack)
{
    const int server = StartServer(false);
    // The client resets the connection before the server accepts it, so the greeting cannot be sent.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(m_port);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    ASSERT_TRUE(PollUntil([this] { return m_debug.m_Text.find("send error") != std::string::npos; }));
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 0);
    EXPECT_FALSE(Network_Entry(server + 1)->inUse);
    EXPECT_TRUE(g_NetEvents.empty());
    // The next client takes the entry the reset one gave back.
    LoggedInPeer();
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 1; }));
    EXPECT_EQ(g_NetEvents[0].socket, server + 1);
}

TEST_F(Server, ClientBeyondTheMaximumReceivesExactlyTheRefusal)
{
    const int server = StartServer(false, 1);
    LoggedInPeer();
    m_debug.Clear();
    const int second = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(second, 64), "OV:BYE");
    EXPECT_TRUE(PeerClosed(second));
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 1);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT), 1);
    EXPECT_TRUE(m_debug.Contains("Client Refused: 127.0.0.1\n")) << m_debug.m_Text;
}

// A server whose port another server holds is not made, and says so; the first goes on serving.
TEST_F(Server, ServerOnATakenPortIsRefused)
{
    for (int kind : {0, 1})
    {
        const int first = StartServer(false, 4, kind);
        ASSERT_GE(first, 0) << kind;
        m_debug.Clear();
        EXPECT_EQ(Real("network_create_server", {double(kind), double(m_port), 4.0}), -1) << kind;
        EXPECT_TRUE(m_debug.Contains("cannot bind port ")) << kind << ": " << m_debug.m_Text;
        EXPECT_FALSE(Network_Entry(first + 1)->inUse) << kind;
        EXPECT_NE(Network_SocketOf(first), nullptr);
    }
}

TEST_F(Server, LeavingBeforeLoginIsSilentAfterLoginPostsItsFormerId)
{
    const int server = StartServer(false);
    const int early = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(early, NET_GREETING_SIZE), Greeting());
    close(early);
    m_fds.erase(std::find(m_fds.begin(), m_fds.end(), early));
    PollFor(50);
    EXPECT_TRUE(g_NetEvents.empty());

    const int fd = LoggedInPeer();
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 1; }));
    const int id = g_NetEvents[0].socket;
    close(fd);
    m_fds.erase(std::find(m_fds.begin(), m_fds.end(), fd));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DISCONNECT) == 1; }));
    EXPECT_EQ(Last(NET_EVENT_DISCONNECT)->socket, id);
    EXPECT_EQ(Last(NET_EVENT_DISCONNECT)->id, server);
    EXPECT_EQ(Last(NET_EVENT_DISCONNECT)->port, m_port);
    EXPECT_FALSE(Network_Entry(id)->inUse);
}

TEST_F(Server, DestroyedServerLeavesItsConnectionsWorkingUnderTheirIds)
{
    const int server = StartServer(false);
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect", {double(socket), std::string("127.0.0.1"), double(m_port)}), 0);
    const int connection = g_NetEvents.at(0).socket;
    Real("network_destroy", {double(server)});
    EXPECT_FALSE(Network_Entry(server)->inUse);
    Real("network_send_packet", {double(socket), double(MakeBuffer("still here")), 10.0});
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(Last(NET_EVENT_DATA)->id, connection);
    EXPECT_EQ(Last(NET_EVENT_DATA)->bytes, "still here");
}

TEST_F(Server, HandlersMayDestroyTheEntryTheirEventCameFrom)
{
    const int server = StartServer(true);
    const int fd = PeerConnect(m_port);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 1; }));
    g_OnNetEvent = []
    {
        if (NetReal("type") == NET_EVENT_DATA) Real("network_destroy", {double(NetReal("id"))});
    };
    WriteAll(fd, Frame("one") + Frame("two"));
    EXPECT_TRUE(PeerClosed(fd));
    EXPECT_EQ(CountEvents(NET_EVENT_DATA), 1);
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 0);

    // A server destroyed inside its own connect event.
    g_OnNetEvent = []
    {
        if (NetReal("type") == NET_EVENT_CONNECT) Real("network_destroy", {double(NetReal("id"))});
    };
    PeerConnect(m_port);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 2; }));
    EXPECT_FALSE(Network_Entry(server)->inUse);
    PollFor(20);
}

// A datagram socket's handler may destroy the socket: the datagrams behind the one delivered are not.
TEST_F(Server, DatagramHandlerMayDestroyItsOwnSocket)
{
    const int udpPort = FreePort(SOCK_DGRAM);
    const int socket = static_cast<int>(Real("network_create_socket_ext", {1.0, double(udpPort)}));
    ASSERT_GE(socket, 0);
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    g_OnNetEvent = []
    {
        if (NetReal("type") == NET_EVENT_DATA) Real("network_destroy", {double(NetReal("id"))});
    };
    SendDatagram(peer, udpPort, Frame("one"));
    SendDatagram(peer, udpPort, Frame("two"));
    PollFor(30);
    EXPECT_EQ(CountEvents(NET_EVENT_DATA), 1);
    EXPECT_FALSE(Network_Entry(socket)->inUse);
}

TEST_F(Server, DatagramServerDeliversWithItsIdAndTheSender)
{
    const int server = StartServer(false, 4, 1);
    ASSERT_GE(server, 0);
    int port = 0;
    const int peer = PeerUdp(&port);
    SendDatagram(peer, m_port, Frame("udp framed"));
    SendDatagram(peer, m_port, "raw datagram");
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 2; }));
    EXPECT_EQ(g_NetEvents[0].id, server);
    EXPECT_EQ(g_NetEvents[0].bytes, "udp framed");
    EXPECT_EQ(g_NetEvents[0].port, port);
    EXPECT_EQ(g_NetEvents[0].ip, "127.0.0.1");
    EXPECT_EQ(g_NetEvents[1].bytes, "raw datagram");
    EXPECT_EQ(async_load, -1); // the event's map is current only while its handlers run
}

TEST_F(Server, DebuggerServerTakesLoopbackOnlyAndDropsOversizedPackets)
{
    m_port = FreePort();
    tkServer server(false);
    ASSERT_EQ(server.Start(0, m_port, 1, true), 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(server.m_pListenSocket->m_Socket, reinterpret_cast<sockaddr*>(&bound), &length);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

    const int fd = PeerConnect(m_port);
    const auto service = [&server](const std::function<bool()>& condition)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (condition()) return true;
            server.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_TRUE(service([&server] { return server.m_ClientCount == 1; }));
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    WriteAll(fd, Login());
    ASSERT_TRUE(service([this, fd] { return ReadPeer(fd, NET_ACCEPT_SIZE, 1) == Accept(); }));
    WriteAll(fd, Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, 17 * 1024 * 1024}));
    EXPECT_TRUE(service([&server] { return server.m_ClientCount == 0; }));
    EXPECT_TRUE(g_NetEvents.empty());
    // The debugger's connection has no entry in the network table: it is told by -1.
    EXPECT_TRUE(m_debug.Contains("Client(-1) Disconnected: 127.0.0.1\n")) << m_debug.m_Text;
}

// The debugger's connection has no entry in the network table: the bytes its socket could not take yet go out at the
// server's own passes, whole and in order.
TEST_F(Server, DebuggerConnectionsQueuedBytesGoOutAtTheServersPasses)
{
    m_port = FreePort();
    tkServer server(false);
    ASSERT_EQ(server.Start(0, m_port, 1, true), 0);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    m_fds.push_back(fd);
    const int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const sockaddr_in address = Loopback(m_port);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (int i = 0; i < 2000 && server.m_ClientCount == 0; ++i)
    {
        server.Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.m_ClientCount, 1);
    EXPECT_EQ(ReadPeer(fd, NET_GREETING_SIZE), Greeting());
    ASSERT_EQ(server.m_pClientSet->slots[0], server.m_pListenSocket);
    tkSocket* client = server.m_pClientSet->slots[1];
    ASSERT_NE(client, nullptr);
    setsockopt(client->m_Socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    std::string bytes(256 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    ASSERT_EQ(client->SendStream(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_TRUE(client->HasQueuedBytes());
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < bytes.size() && std::chrono::steady_clock::now() < deadline)
    {
        server.Process();
        pollfd check{fd, POLLIN, 0};
        if (poll(&check, 1, 1) <= 0) continue;
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        got.append(chunk, static_cast<size_t>(n));
    }
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
    EXPECT_FALSE(client->HasQueuedBytes());
}

// A script server's stream socket sends small frames at once and closes without lingering.
TEST_F(Server, StreamServerSendsAtOnceAndDoesNotLinger)
{
    const int server = StartServer(false);
    ASSERT_GE(server, 0);
    const int fd = Network_Entry(server)->server->m_pListenSocket->m_Socket;
    int on = 0;
    socklen_t size = sizeof on;
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
    EXPECT_NE(on, 0);
    linger lingering{1, 1};
    size = sizeof lingering;
    ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_LINGER, &lingering, &size), 0);
    EXPECT_EQ(lingering.l_onoff, 0);
}

// A client the server has room for but the network table has not is refused as one beyond the maximum is.
TEST_F(Server, ClientWithNoFreeTableEntryIsRefused)
{
    const int server = StartServer(false, 4);
    ASSERT_GE(server, 0);
    while (Real("network_create_socket", {0.0}) >= 0)
    {
    }
    const int peer = PeerConnect(m_port);
    EXPECT_EQ(ReadPeer(peer, 64), "OV:BYE");
    EXPECT_TRUE(PeerClosed(peer));
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 0);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT), 0);
    EXPECT_TRUE(m_debug.Contains("Client Refused: 127.0.0.1\n")) << m_debug.m_Text;
}

// A socket that is connected already is not connected again: the second connect is refused and nothing new arrives.
TEST_F(Server, ConnectingAConnectedSocketAgainIsRefused)
{
    const int server = StartServer(false);
    ASSERT_GE(server, 0);
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect", {double(socket), std::string("127.0.0.1"), double(m_port)}), 0);
    ASSERT_EQ(CountEvents(NET_EVENT_CONNECT), 1);
    EXPECT_EQ(Real("network_connect", {double(socket), std::string("127.0.0.1"), double(m_port)}), NET_ERR_NO_SOCKET);
    PollFor(20);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT), 1);
    EXPECT_EQ(Network_Entry(server)->server->m_ClientCount, 1);
}
// An answer to the login that is not the accept packet, in any of its three words, fails the non-blocking handshake
// and closes the socket; so does a server that says nothing after the login once the time-out has gone by.
TEST_F(Server, NonBlockingHandshakeFailsOnAWrongOrMissingAcceptPacket)
{
    const std::string answers[] = {
        Words({NET_ACCEPT_WORD_A ^ 1u, NET_ACCEPT_WORD_B, NET_ACCEPT_SIZE}),
        Words({NET_ACCEPT_WORD_A, NET_ACCEPT_WORD_B ^ 1u, NET_ACCEPT_SIZE}),
        Words({NET_ACCEPT_WORD_A, NET_ACCEPT_WORD_B, NET_ACCEPT_SIZE + 1}),
        std::string(), // nothing at all
    };
    Real("network_set_config", {0.0, 150.0});
    for (const std::string& answer : answers)
    {
        g_NetEvents.clear();
        int socket = -1;
        const int peer = NonBlockingConnect(&socket);
        WriteAll(peer, Greeting());
        EXPECT_EQ(ReadPeer(peer, NET_LOGIN_SIZE), Login());
        const auto sent = std::chrono::steady_clock::now();
        WriteAll(peer, answer);
        ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; }, 5000)) << answer.size();
        EXPECT_EQ(g_NetEvents[0].succeeded, 0) << answer.size();
        EXPECT_EQ(g_NetEvents[0].socket, socket);
        EXPECT_LT(Network_SocketOf(socket)->m_Socket, 0) << answer.size();
        // A wrong packet fails at once, silence only at the time-out counted from the login.
        const auto waited = std::chrono::steady_clock::now() - sent;
        if (answer.empty())
        {
            EXPECT_GE(waited, std::chrono::milliseconds(140));
        }
        else
        {
            EXPECT_LT(waited, std::chrono::milliseconds(140)) << answer.size();
        }
        Real("network_destroy", {double(socket)});
    }
}

// A part of the greeting when the time-out runs out fails the handshake: it is not waited for any longer.
TEST_F(Server, PartOfTheGreetingAtTheTimeOutFailsTheHandshake)
{
    Real("network_set_config", {0.0, 100.0});
    int socket = -1;
    const int peer = NonBlockingConnect(&socket);
    WriteAll(peer, Greeting().substr(0, 6));
    PollFor(50);
    EXPECT_EQ(CountEvents(NET_EVENT_CONNECT_RESULT), 0);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT_RESULT) == 1; }, 5000));
    EXPECT_EQ(g_NetEvents[0].succeeded, 0);
    EXPECT_LT(Network_SocketOf(socket)->m_Socket, 0);
    EXPECT_TRUE(m_debug.Contains("handshake wait1 6 < 18\n")) << m_debug.m_Text;
    EXPECT_FALSE(m_debug.Contains("time_expired")) << m_debug.m_Text;
}

// A blocking connect to a plain server: a wrong greeting fails before the login is sent, a wrong accept packet
// after it; both leave the socket closed. The right pair connects.
TEST_F(Server, BlockingConnectChecksTheGreetingAndTheAcceptPacket)
{
    const struct
    {
        std::string greeting, accept;
        double result;
        bool loginSent;
    } cases[] = {
        {std::string("TKG-NET-HELLO-00X") + '\0', Accept(), NET_ERR_NO_SOCKET, false},
        {Greeting(), Words({NET_ACCEPT_WORD_A, NET_ACCEPT_WORD_B ^ 4u, NET_ACCEPT_SIZE}), NET_ERR_NO_SOCKET, true},
        {Greeting(), Accept(), 0, true},
    };
    for (const auto& c : cases)
    {
        int port = 0;
        const int listener = PeerListen(&port);
        std::string login;
        std::thread server(
            [&]
            {
                const int fd = accept(listener, nullptr, nullptr);
                send(fd, c.greeting.data(), c.greeting.size(), MSG_NOSIGNAL);
                pollfd check{fd, POLLIN, 0};
                char bytes[64];
                // A client that dislikes the greeting hangs up without a word.
                while (login.size() < size_t(NET_LOGIN_SIZE) && poll(&check, 1, 2000) > 0)
                {
                    const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
                    if (n <= 0) break;
                    login.append(bytes, size_t(n));
                }
                if (!login.empty()) send(fd, c.accept.data(), c.accept.size(), MSG_NOSIGNAL);
                m_fds.push_back(fd);
            });
        const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
        const double result = Real("network_connect", {double(socket), std::string("127.0.0.1"), double(port)});
        server.join();
        EXPECT_EQ(result, c.result) << c.loginSent;
        EXPECT_EQ(login, c.loginSent ? Login() : std::string());
        EXPECT_EQ(Network_SocketOf(socket)->m_Socket >= 0, c.result == 0) << c.loginSent;
        Real("network_destroy", {double(socket)});
    }
}
} // namespace
