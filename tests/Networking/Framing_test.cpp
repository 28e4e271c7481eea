// The stream reader behind a raw server: frames come back whole however the stream cuts them, data without a known
// header comes as raw chunks, and a peer announcing an impossible frame is dropped like one that left.
#include "Networking/NetFixture.h"

#include "Files/Networking/tkServer.h"

namespace
{

// Each test connects through ConnectClient, writes bytes at the peer's end, polls until events
// arrive in g_NetEvents and reads the data events back with Data.
class Framing : public NetTest
{
protected:
    // A raw server with one plain client connected; the client's descriptor.
    int ConnectClient()
    {
        m_port = FreePort();
        m_server = static_cast<int>(Real("network_create_server_raw", {0.0, double(m_port), 4.0}));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_GE(m_server, 0);
        const int fd = PeerConnect(m_port);
        EXPECT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_CONNECT) == 1; }));
        // The connect event carries the connection's own id in socket. The events are then
        // cleared, so tests count only what their own writes cause.
        m_connection = g_NetEvents.empty() ? -1 : g_NetEvents[0].socket;
        g_NetEvents.clear();
        return fd;
    }
    std::vector<SNetEvent> Data() const
    {
        // A filtered copy built at each call, so a polling condition that calls it again sees
        // events that came in meanwhile.
        std::vector<SNetEvent> out;
        for (const SNetEvent& e : g_NetEvents)
            if (e.type == NET_EVENT_DATA) out.push_back(e);
        return out;
    }

    int m_port = 0;
    int m_server = -1;
    int m_connection = -1;
};

TEST_F(Framing, FrameWhoseBodyArrivesInPiecesIsDeliveredOnceWhole)
{
    const int fd = ConnectClient();
    const std::string payload = "abcdefghijklmnopqrstuvwxyz";
    const std::string frame = Frame(payload);
    WriteAll(fd, frame.substr(0, 12));
    PollFor(20);
    // The frame is 12 header bytes and 26 payload bytes, so the body goes out as 7, 7, 7 and 5.
    // Polling after each piece lets the reader meet an unfinished frame.
    for (size_t at = 12; at < frame.size(); at += 7)
    {
        WriteAll(fd, frame.substr(at, 7));
        PollFor(10);
    }
    ASSERT_TRUE(PollUntil([this] { return !Data().empty(); })) << m_debug.m_Text;
    // Further polls give a wrong second event time to show before the count is checked.
    PollFor(20);
    ASSERT_EQ(Data().size(), 1u);
    EXPECT_EQ(Data()[0].bytes, payload);
    EXPECT_EQ(Data()[0].size, 26);
    EXPECT_EQ(Data()[0].id, m_connection);
    EXPECT_EQ(Data()[0].ip, "127.0.0.1");
    // For a stream connection the event's port is the one the server listens on, not the peer's
    // own.
    EXPECT_EQ(Data()[0].port, m_port);
}

TEST_F(Framing, TwoFramesInOneWriteGiveTwoEvents)
{
    const int fd = ConnectClient();
    WriteAll(fd, Frame("first") + Frame("second!"));
    ASSERT_TRUE(PollUntil([this] { return Data().size() == 2; }));
    EXPECT_EQ(Data()[0].bytes, "first");
    EXPECT_EQ(Data()[1].bytes, "second!");
}

TEST_F(Framing, HeaderSplitFivePlusSevenIsKeptUntilWhole)
{
    const int fd = ConnectClient();
    const std::string frame = Frame("split header");
    WriteAll(fd, frame.substr(0, 5));
    PollFor(30);
    // Five bytes are less than a header, and they must not be given out as a raw chunk either.
    EXPECT_TRUE(Data().empty());
    WriteAll(fd, frame.substr(5, 7));
    PollFor(30);
    WriteAll(fd, frame.substr(12));
    ASSERT_TRUE(PollUntil([this] { return !Data().empty(); }));
    PollFor(20);
    ASSERT_EQ(Data().size(), 1u);
    EXPECT_EQ(Data()[0].bytes, "split header");
}

TEST_F(Framing, StreamWithoutKnownHeaderComesAsRawChunks)
{
    const int fd = ConnectClient();
    WriteAll(fd, "hello, plain stream");
    ASSERT_TRUE(PollUntil([this] { return !Data().empty(); }));
    PollFor(20);
    // Raw chunks have no promised boundaries, so only the joined bytes are compared.
    std::string all;
    for (const SNetEvent& e : Data())
        all += e.bytes;
    EXPECT_EQ(all, "hello, plain stream");
}

TEST_F(Framing, UnframedDataIsHeldOnlyUpToTheLimitThenDelivered)
{
    const int fd = ConnectClient();
    tkSocket* connection = Network_Entry(m_connection)->socket;
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->m_UnframedLimit, NET_MAX_UNFRAMED_SIZE);
    connection->m_UnframedLimit = 4096; // the same rule at a size a test can fill at once
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    // One send must take all 10000 bytes, so that more than the limit can be waiting when the
    // reader runs.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    std::string all;
    ASSERT_TRUE(PollUntil(
        [&]
        {
            // The condition runs many times and Data returns every event so far, so the sum starts
            // afresh each time.
            all.clear();
            for (const SNetEvent& e : Data())
                all += e.bytes;
            return all.size() >= bytes.size();
        }));
    EXPECT_TRUE(all == bytes);
    // 10000 bytes in chunks of at most 4096 need at least three events, for example 4096, 4096 and
    // 1808.
    ASSERT_GE(Data().size(), 3u);
    EXPECT_EQ(Data()[0].size, 4096);
    for (const SNetEvent& e : Data())
        EXPECT_LE(e.size, 4096);
}

TEST_F(Framing, DebuggerPacketOnOrdinarySocketIsDeliveredWhole)
{
    const int fd = ConnectClient();
    // The third word counts the whole packet, header included: five words of 4 bytes make 20. A
    // frame's header counts its payload alone.
    const std::string packet = Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, 20, 15, 0xFFFFFFFFu});
    WriteAll(fd, packet);
    ASSERT_TRUE(PollUntil([this] { return !Data().empty(); }));
    PollFor(20);
    ASSERT_EQ(Data().size(), 1u);
    EXPECT_EQ(Data()[0].bytes, packet);

    // The shortest packet, its header alone and one word, is one too.
    g_NetEvents.clear();
    const std::string shortest = Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, NET_DEBUG_MIN_PACKET, 7});
    WriteAll(fd, shortest);
    ASSERT_TRUE(PollUntil([this] { return !Data().empty(); }));
    PollFor(20);
    ASSERT_EQ(Data().size(), 1u);
    EXPECT_EQ(Data()[0].bytes, shortest);
    EXPECT_EQ(CountEvents(NET_EVENT_DISCONNECT), 0);
}

TEST_F(Framing, PayloadSizesFromEmptyToOneMegabyte)
{
    const int fd = ConnectClient();
    // Size 0 matters too: a frame with no payload still gives one data event, of size 0.
    for (int size : {0, 1, 65536, 1048576})
    {
        g_NetEvents.clear();
        std::string payload(static_cast<size_t>(size), '\0');
        // The factor 7 is odd, so the bytes repeat only after 256 and a shifted or lost piece
        // shows up.
        for (int i = 0; i < size; ++i)
            payload[static_cast<size_t>(i)] = static_cast<char>(i * 7 + 3);
        WriteAll(fd, Frame(payload));
        ASSERT_TRUE(PollUntil([this] { return !Data().empty(); }, 5000)) << size;
        PollFor(10);
        ASSERT_EQ(Data().size(), 1u) << size;
        EXPECT_EQ(Data()[0].size, size);
        EXPECT_TRUE(Data()[0].bytes == payload) << size;
    }
}

TEST_F(Framing, FrameAnnouncingTwoGigabytesEndsTheConnection)
{
    const int fd = ConnectClient();
    // 0x80000000 is 2147483648, one more than a signed 32-bit size can hold. The console text
    // checked below shows it is reported as unsigned.
    WriteAll(fd, Words({NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE, 0x80000000u}) + "xxxx");
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DISCONNECT) == 1; }));
    EXPECT_EQ(g_NetEvents.back().socket, m_connection);
    // A disconnect event names the server in id and the connection in socket, whereas a data event
    // has the connection in id.
    EXPECT_EQ(g_NetEvents.back().id, m_server);
    EXPECT_TRUE(Data().empty());
    EXPECT_TRUE(PeerClosed(fd));
    EXPECT_EQ(Network_Entry(m_server)->server->m_ClientCount, 0);
    EXPECT_NE(m_debug.m_Text.find("announces 2147483648 bytes"), std::string::npos);
}

TEST_F(Framing, ClientSocketClosesOnImpossibleFrameAndIsNoLongerRead)
{
    int port = 0;
    const int listener = PeerListen(&port);
    const int socket = static_cast<int>(Real("network_create_socket", {0.0}));
    ASSERT_EQ(Real("network_connect_raw", {double(socket), std::string("127.0.0.1"), double(port)}), 0);
    const int peer = accept(listener, nullptr, nullptr);
    m_fds.push_back(peer);
    // A packet length of 8 is impossible, since these three header words alone take 12 bytes.
    WriteAll(peer, Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, 8}));
    EXPECT_TRUE(PeerClosed(peer));
    // Unlike a server's connection, a client socket dropped this way gives the script no
    // disconnect event.
    EXPECT_TRUE(g_NetEvents.empty());
    // The script's id still finds the socket object; only its descriptor is gone.
    EXPECT_LT(Network_SocketOf(socket)->m_Socket, 0);
}

} // namespace
