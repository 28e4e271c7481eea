// The numbers game code reads in async_load's "type" to tell the network events apart.
#include "Networking/NetFixture.h"

namespace
{

class NetEventTypes : public NetTest
{
};

// 1: a client reached a server; 3: data arrived; 2: the client left; 4: a non-blocking connect finished.
TEST_F(NetEventTypes, EachKindOfEventHasItsOwnNumber)
{
    const int port = FreePort();
    const int server = static_cast<int>(Real("network_create_server_raw", {0.0, double(port), 4.0}));
    ASSERT_GE(server, 0);
    const int peer = PeerConnect(port);
    ASSERT_TRUE(PollUntil([] { return g_NetEvents.size() == 1; }));
    EXPECT_EQ(g_NetEvents[0].type, 1);
    EXPECT_EQ(g_NetEvents[0].id, server);

    WriteAll(peer, "hello");
    ASSERT_TRUE(PollUntil([] { return g_NetEvents.size() == 2; }));
    EXPECT_EQ(g_NetEvents[1].type, 3);
    EXPECT_EQ(g_NetEvents[1].bytes, "hello");

    shutdown(peer, SHUT_RDWR);
    ASSERT_TRUE(PollUntil([] { return g_NetEvents.size() == 3; }));
    EXPECT_EQ(g_NetEvents[2].type, 2);
    EXPECT_EQ(g_NetEvents[2].id, server);

    int listenPort = 0;
    PeerListen(&listenPort);
    Real("network_set_config", {1.0, 1.0}); // non-blocking connects
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect_raw", {double(socket), std::string("127.0.0.1"), double(listenPort)}), 0);
    ASSERT_TRUE(PollUntil([] { return g_NetEvents.size() == 4; })) << m_debug.m_Text;
    EXPECT_EQ(g_NetEvents[3].type, 4);
    EXPECT_EQ(g_NetEvents[3].socket, socket);
    EXPECT_EQ(g_NetEvents[3].succeeded, 1);
}

} // namespace
