// The network built-ins: the 64-entry table, send results, options, error texts and the life of a data event's
// buffer.
#include "Networking/NetFixture.h"

#include <netdb.h>

namespace
{

// Each test calls built-ins by their script names through Real or Call, then checks the returned
// number, the text left in g_LastError or m_debug, and the bytes that plain POSIX sockets or
// recorded events received. NetTest destroys the table's entries after every test, so ids start
// again at 0 and tests can predict them. Within a test the order of calls matters: datagrams are
// read back in the order they were sent, and an error text is checked before a later failing call
// can replace it.
class NetworkBuiltins : public NetTest
{
protected:
    // Whether a plain datagram socket of this machine may send a broadcast to the port.
    static bool MachineSendsBroadcasts(int port)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (fd < 0) return false;
        int on = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        // SO_BROADCAST has to be set first, because the system refuses a broadcast from a socket
        // without it; the && skips the send when the option fails.
        const bool sent = setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                          sendto(fd, "probe", 5, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 5;
        close(fd);
        return sent;
    }
};

TEST_F(NetworkBuiltins, TableHoldsSixtyFourAndReusesTheLowestFreeEntry)
{
    // The loop index doubles as the expected id: an empty table hands out 0, 1, 2 and so on up to
    // 63.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(Real("network_create_socket", {0.0}), i);
    EXPECT_EQ(Real("network_create_socket", {0.0}), -1);
    EXPECT_EQ(Network_Entry(64), nullptr); // ids run 0 to 63
    EXPECT_EQ(Network_Entry(-1), nullptr);
    EXPECT_EQ(LastError().find("Cannot allocate any more sockets") != std::string::npos, true) << LastError();
    // Servers take their ids from the same table as sockets, so a full table refuses them too,
    // with a slightly different wording.
    EXPECT_EQ(Real("network_create_server", {0.0, double(FreePort()), 4.0}), -1);
    EXPECT_NE(LastError().find("Cannot allocate anymore sockets"), std::string::npos) << LastError();
    // Entry 5 held a TCP socket and comes back as a UDP one, so a freed entry is not tied to its
    // former type.
    Real("network_destroy", {5.0});
    EXPECT_EQ(Real("network_create_socket", {1.0}), 5);
}

TEST_F(NetworkBuiltins, SendResults)
{
    int port = 0;
    const int peer = PeerUdp(&port);
    const int udp = static_cast<int>(Real("network_create_socket", {1.0}));
    const int buffer = MakeBuffer("0123456789");
    const std::string host = "127.0.0.1";
    // 22 is the 12-byte frame header (three 4-byte words) plus the 10 payload bytes; the raw send
    // below counts the payload alone.
    EXPECT_EQ(Real("network_send_udp", {double(udp), host, double(port), double(buffer), 10.0}), 22);
    EXPECT_EQ(Real("network_send_udp_raw", {double(udp), host, double(port), double(buffer), 10.0}), 10);
    // A size beyond the buffer is cut to it.
    EXPECT_EQ(Real("network_send_udp_raw", {double(udp), host, double(port), double(buffer), 50.0}), 10);
    // An unresolvable host is a failure, never a count.
    EXPECT_EQ(Real("network_send_udp_raw",
                   {double(udp), std::string("no.such.host.invalid"), double(port), double(buffer), 10.0}),
              -1);
    // Option 2 makes the socket reliable. The same built-in then returns 10, not 22: the reliable
    // header still travels but is left out of the count.
    Real("network_set_config", {2.0, double(udp)});
    EXPECT_EQ(Real("network_send_udp", {double(udp), host, double(port), double(buffer), 10.0}), 10);
    const int empty = MakeBuffer("");
    EXPECT_EQ(Real("network_send_udp", {double(udp), host, double(port), double(empty), 0.0}), 0);
    // The framed send carries the frame header before the payload, the raw ones the payload alone, and the send of
    // a reliable socket its own header.
    auto next = [peer]
    {
        // One recv takes one datagram, so the calls to next must follow the order of the sends.
        // The largest datagram expected here fits well within 64 bytes.
        char got[64];
        const ssize_t n = recv(peer, got, sizeof got, 0);
        return std::string(got, n > 0 ? size_t(n) : 0);
    };
    const std::string plain = "0123456789";
    // Four datagrams are read for the sends above: framed, raw, raw cut from 50 to 10, and
    // reliable. The send to the unresolvable host put nothing on the wire, so it has no place in
    // this order.
    EXPECT_EQ(next(), Frame(plain));
    EXPECT_EQ(next(), plain);
    EXPECT_EQ(next(), plain);
    const std::string reliable = next();
    ASSERT_EQ(reliable.size(), size_t(RELY_HEADER_SIZE) + 10);
    // The reliable header begins with a checksum word, so the packet type is the second word, at
    // byte 4.
    EXPECT_EQ(Net_ReadWord(reinterpret_cast<const uint8_t*>(reliable.data()) + 4), uint32_t(RELY_DATA));
    EXPECT_EQ(reliable.substr(RELY_HEADER_SIZE), plain);

    // Broadcast: the size where the machine sends broadcasts (as a plain socket finds), else the negative code.
    const double broadcast = Real("network_send_broadcast", {double(udp), double(port), double(buffer), 10.0});
    if (MachineSendsBroadcasts(port))
    {
        EXPECT_EQ(broadcast, 10);
        // An empty broadcast is sent too: its size, no failure.
        EXPECT_EQ(Real("network_send_broadcast", {double(udp), double(port), double(empty), 0.0}), 0);
    }
    else
        EXPECT_TRUE(broadcast == NET_ERR_SEND || broadcast == NET_ERR_SHORT_SEND) << broadcast;
    // Allowing broadcasts on the socket must succeed even on a machine where the send itself then
    // fails.
    EXPECT_FALSE(m_debug.Contains("Error setting SO_BROADCAST")) << m_debug.m_Text;
    EXPECT_EQ(Real("network_send_broadcast", {double(udp), double(port), 999.0, 10.0}), -1);
    EXPECT_NE(LastError().find("Illegal Buffer ID"), std::string::npos);

    // Stream sends on a socket connected to a plain listener.
    int tcpPort = 0;
    const int listener = PeerListen(&tcpPort);
    const int tcp = static_cast<int>(Real("network_create_socket", {0.0}));
    // The connect finishes before accept is called because the system completes it into the
    // listener's backlog; that lets one thread play both ends.
    ASSERT_EQ(Real("network_connect_raw", {double(tcp), host, double(tcpPort)}), 0);
    const int accepted = accept(listener, nullptr, nullptr);
    m_fds.push_back(accepted);
    // 12 header bytes plus 4 payload bytes give 16. With the 3 raw bytes that follow, the peer has
    // 19 to read, and as TCP keeps no message boundaries both sends are compared as one string.
    EXPECT_EQ(Real("network_send_packet", {double(tcp), double(buffer), 4.0}), 16);
    EXPECT_EQ(Real("network_send_raw", {double(tcp), double(buffer), 3.0}), 3);
    EXPECT_EQ(ReadPeer(accepted, 19), Frame("0123") + "012");

    // Bad ids and buffers leave the send results at -1, set_timeout at 0.
    EXPECT_EQ(Real("network_send_packet", {70.0, double(buffer), 4.0}), -1);
    // Id 70 lies outside the table, while 40 is within it but not in use; both give the same
    // result.
    EXPECT_EQ(Real("network_send_packet", {40.0, double(buffer), 4.0}), -1);
    EXPECT_EQ(Real("network_send_raw", {double(tcp), 999.0, 4.0}), -1);
    EXPECT_EQ(Real("network_set_timeout", {40.0, 10.0, 10.0}), 0);
    // A live socket gives 0 as well, so this result does not tell success from a bad id.
    EXPECT_EQ(Real("network_set_timeout", {double(tcp), 10.0, 10.0}), 0);
}

TEST_F(NetworkBuiltins, SendOnAServerIdUsesItsListenSocket)
{
    const int server = static_cast<int>(Real("network_create_server", {0.0, double(FreePort()), 4.0}));
    // The id is valid, but a listening socket has no peer to send to, so the failure comes from
    // the send itself.
    EXPECT_EQ(Real("network_send_packet", {double(server), double(MakeBuffer("x")), 1.0}), NET_ERR_SEND);
}

TEST_F(NetworkBuiltins, SetConfigOptionsAndUnknownParameter)
{
    const int socket = static_cast<int>(Real("network_create_socket_ext", {1.0, double(FreePort(SOCK_DGRAM))}));
    ASSERT_GE(socket, 0);
    EXPECT_EQ(Real("network_set_config", {0.0, 1234.0}), 0);
    // Options 0 and 1 change globals shared by all sockets, which NetTest::SetUp puts back to
    // 50000 and false. Options 2 and 3 instead take a socket id as their value and switch that one
    // socket's reliable mode on and off.
    EXPECT_EQ(g_NetConnectTimeout, 1234);
    EXPECT_EQ(Real("network_set_config", {1.0, 1.0}), 0);
    EXPECT_TRUE(g_bNetNonBlocking);
    Real("network_set_config", {2.0, double(socket)});
    EXPECT_TRUE(Network_SocketOf(socket)->m_bReliable);
    Real("network_set_config", {3.0, double(socket)});
    EXPECT_FALSE(Network_SocketOf(socket)->m_bReliable);
    EXPECT_EQ(Real("network_set_config", {4.0, double(socket)}), 0);
    EXPECT_EQ(Real("network_set_config", {9.0, 0.0}), -1);
    EXPECT_NE(LastError().find("network_set_config : unknown parameter"), std::string::npos);
}

TEST_F(NetworkBuiltins, ScriptMisuseTexts)
{
    struct SCase
    {
        const char* name;
        std::vector<NetArg> args;
        double result;
        // Null when only the result is checked.
        const char* text;
    };
    const std::vector<SCase> cases = {
        {"network_connect", {0.0, std::string("127.0.0.1")}, 0, "Illegal argument count"},
        {"network_connect", {3.0, std::string("127.0.0.1"), 80.0}, 0, "Illegal socket index"},
        {"network_connect_raw", {70.0, std::string("127.0.0.1"), 80.0}, 0, "Illegal socket index"},
        {"network_create_server",
         {0.0, 5000.0, 1015.0},
         -1,
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {"network_create_server_raw",
         {0.0, 5000.0, 0.0},
         -1,
         "Maximum number of clients for server cannot be less than 1"},
        {"network_create_server", {2.0, 5000.0, 4.0}, -1, "Error: Bluetooth not yet implemented"},
        {"network_create_server", {3.0, 5000.0, 4.0}, -1, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Without this, the text of an earlier row could satisfy the check of a later one.
        RValue_Release(&g_LastError);
        EXPECT_EQ(Real(c.name, c.args), c.result) << c.name;
        if (c.text != nullptr)
        {
            EXPECT_NE(LastError().find(c.text), std::string::npos) << c.name << ": " << LastError();
        }
    }
    // m_debug is not cleared between rows, so console output of the whole loop can be searched
    // here.
    EXPECT_NE(m_debug.m_Text.find("Error: Can't open main server socket"), std::string::npos);
    // A Bluetooth socket is made without a descriptor after the report.
    EXPECT_EQ(Real("network_create_socket", {2.0}), 0);
    // Getting id 0 above also shows that none of the refused calls kept a table entry.
    EXPECT_LT(Network_SocketOf(0)->m_Socket, 0);
}

TEST_F(NetworkBuiltins, DataEventBufferIsGoneAfterTheEvent)
{
    int port = 0;
    const int peer = PeerUdp(&port);
    const int udpPort = FreePort(SOCK_DGRAM);
    const int socket = static_cast<int>(Real("network_create_socket_ext", {1.0, double(udpPort)}));
    ASSERT_GE(socket, 0);
    SendDatagram(peer, udpPort, Frame("payload"));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 1; }));
    // The handler copied these bytes while the event was running, which is why they can still be
    // compared now; the frame header has been stripped from them.
    EXPECT_EQ(g_NetEvents[0].bytes, "payload");
    EXPECT_EQ(g_NetEvents[0].id, socket);
    // The event's port is the sender's, not the one the socket is bound to.
    EXPECT_EQ(g_NetEvents[0].port, port);
    EXPECT_EQ(Buffer_Get(g_NetEvents[0].buffer), nullptr);
    // A second socket cannot bind the same port.
    EXPECT_EQ(Real("network_create_socket_ext", {1.0, double(udpPort)}), -1);
    EXPECT_NE(m_debug.m_Text.find("Can't bind port"), std::string::npos) << m_debug.m_Text;
    // The failed call would have taken the next free entry, so that entry must have been given
    // back.
    EXPECT_FALSE(Network_Entry(socket + 1)->inUse);
}

TEST_F(NetworkBuiltins, ResolveGivesDottedTextOrEmpty)
{
    EXPECT_EQ(Call("network_resolve", {std::string("localhost")}).text, "127.0.0.1");
    EXPECT_EQ(Call("network_resolve", {std::string("10.1.2.3")}).text, "10.1.2.3");
    EXPECT_EQ(Call("network_resolve", {std::string("no.such.host.invalid")}).text, "");
    // A name is looked up as the system looks it up: this machine's own name.
    char host[256] = {};
    // Passing one byte less than the array keeps the last byte zero, so the name stays terminated
    // even if it is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    ASSERT_EQ(getaddrinfo(host, nullptr, &hints, &found), 0) << host;
    char text[INET_ADDRSTRLEN] = {};
    // The address belongs to the list in found, so it is turned into text before the list is
    // freed.
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    EXPECT_EQ(Call("network_resolve", {std::string(host)}).text, text);
}

// A loopback address of fifteen characters, so no route beyond this machine is needed.
TEST_F(NetworkBuiltins, PeerAddressOfFifteenCharactersStaysWhole)
{
    tkSocket socket(0);
    // The :: is needed because the local variable hides the system function of the same name.
    socket.m_Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = []
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(9);
        a.sin_addr.s_addr = inet_addr("127.234.111.222");
        return a;
    }();
    // Connecting a datagram socket only records the peer's address and sends nothing, so no
    // listener is needed.
    ASSERT_EQ(connect(socket.m_Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socket.SetPeerAddress();
    // Fifteen characters is the longest dotted IPv4 text; with its terminator it takes 16 bytes.
    EXPECT_STREQ(socket.m_Address, "127.234.111.222");
    EXPECT_EQ(socket.m_PeerPort, 9);
}

TEST_F(NetworkBuiltins, NetworkDebugDumpsSendsAsHex)
{
    g_bNetworkDebug = true;
    int tcpPort = 0;
    const int listener = PeerListen(&tcpPort);
    const int tcp = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect_raw", {double(tcp), std::string("127.0.0.1"), double(tcpPort)}), 0);
    m_fds.push_back(accept(listener, nullptr, nullptr));
    Real("network_send_packet", {double(tcp), double(MakeBuffer("AB\x01")), 3.0});
    g_bNetworkDebug = false;
    // The dump starts at offset 0 with the payload, not the frame header, and shows the
    // unprintable byte 01 as a dot.
    EXPECT_NE(m_debug.m_Text.find("WRI : 00000000 ::  41 42 01\t A B .\n"), std::string::npos) << m_debug.m_Text;
}

} // namespace
