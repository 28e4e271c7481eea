// The reliable datagram layer: damaged, short and unknown datagrams dropped with one line each, duplicates dropped,
// resends on the test clock (one per frame, given up after ten), acknowledgements acknowledged, and the peer list
// bounded against spoofed senders.
#include "Networking/NetFixture.h"

#include "Files/Support/Crc32.h"
#include "Files/Support/Time.h"

#include <cstdlib>

namespace
{

class Rely : public NetTest
{
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        RELY_FreeAll();
        m_clock.now = 1000000000;
        Time_SetTestClock(&m_clock);
    }
    void TearDown() override
    {
        Time_SetTestClock(nullptr);
        NetTest::TearDown();
    }
    // A datagram of the type with its id and body; crcDelta spoils the checksum.
    static std::string Datagram(uint32_t type, uint32_t id, const std::string& body, uint32_t crcDelta = 0)
    {
        std::string bytes = Words({0, type, id}) + body;
        const uint32_t crc = CRC32_Buffer(bytes.data() + 4, static_cast<int32_t>(bytes.size() - 4)) + crcDelta;
        return Words({crc}) + bytes.substr(4);
    }
    static std::string Checked(const std::string& withoutCrc)
    {
        const std::string bytes = Words({0}) + withoutCrc;
        return Words({CRC32_Buffer(bytes.data() + 4, static_cast<int32_t>(bytes.size() - 4))}) + withoutCrc;
    }
    // A reliable UDP socket of the table bound to a free port.
    int ReliableSocket(int* port)
    {
        *port = FreePort(SOCK_DGRAM);
        const int id = static_cast<int>(Real("network_create_socket_ext", {1.0, double(*port)}));
        Real("network_set_config", {2.0, double(id)});
        return id;
    }
    void Advance(int64_t us) { m_clock.now += us; }
    int Lines(const char* text) const { return static_cast<int>(m_debug.Count(text)); }
    static int Pending(int fd)
    {
        int n = 0;
        char bytes[2048];
        while (recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) >= 0)
            ++n;
        return n;
    }

    STimeTestClock m_clock{};
};

TEST_F(Rely, MalformedDatagramsGiveNoEventAndOneLineEach)
{
    int port = 0;
    ReliableSocket(&port);
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    struct SCase
    {
        const char* what;
        std::string bytes;
        std::string line; // after "RELY: "
    };
    const std::string from = "from 127.0.0.1:" + std::to_string(peerPort);
    const std::vector<SCase> cases = {
        {"3 bytes", "\x01\x02\x03", "malformed packet " + from + " (too short).  discarding!\n"},
        {"11 bytes", Checked(Words({RELY_DATA}) + "abc"), "malformed packet " + from + " (bad length).  discarding!\n"},
        {"bad crc", Datagram(RELY_DATA, 5, "x", 1),
         "crc on incoming packet " + from + " does not match, discarding!\n"},
        {"type 7", Datagram(7, 6, ""), "malformed packet " + from + " (unknown type).  discarding!\n"},
        {"ack of 14 bytes", Datagram(RELY_ACK, 7, "zz"), "malformed packet " + from + " (bad length).  discarding!\n"},
    };
    for (const SCase& c : cases)
    {
        m_debug.m_Text.clear();
        SendDatagram(peer, port, c.bytes);
        PollFor(30);
        EXPECT_EQ(Lines("RELY:"), 1) << c.what << ": " << m_debug.m_Text;
        EXPECT_TRUE(m_debug.Contains("RELY: " + c.line)) << c.what << ": " << m_debug.m_Text;
        EXPECT_TRUE(g_NetEvents.empty()) << c.what;
    }
    EXPECT_EQ(RELY_PeerCount(), 0);
}

TEST_F(Rely, DuplicateIsDeliveredOnceAndPlainDatagramsSkipTheirHeader)
{
    int port = 0;
    ReliableSocket(&port);
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    SendDatagram(peer, port, Datagram(RELY_DATA, 42, "once"));
    SendDatagram(peer, port, Datagram(RELY_DATA, 42, "once"));
    SendDatagram(peer, port, Checked(Words({RELY_PLAIN}) + "plain"));
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 2; }));
    PollFor(20);
    ASSERT_EQ(CountEvents(NET_EVENT_DATA), 2);
    EXPECT_EQ(g_NetEvents[0].bytes, "once");
    EXPECT_EQ(g_NetEvents[1].bytes, "plain");
    EXPECT_EQ(g_NetEvents[0].port, peerPort);
    EXPECT_EQ(Lines("Already received packet 42 from 127.0.0.1"), 1);
}

TEST_F(Rely, UnacknowledgedDatagramsAreResentOnePerFrameThenGivenUp)
{
    int port = 0;
    const int sender = ReliableSocket(&port);
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    const int buffer = MakeBuffer("data");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            Real("network_send_udp", {double(sender), std::string("127.0.0.1"), double(peerPort), double(buffer), 4.0}),
            4);
    EXPECT_EQ(Pending(peer), 2);
    Network_Poll();
    EXPECT_EQ(Pending(peer), 0);
    for (int round = 1; round <= RELY_MAX_RESENDS; ++round)
    {
        Advance(RELY_RESEND_US + 1);
        Network_Poll();
        EXPECT_EQ(Pending(peer), 1) << round;
        Network_Poll();
        EXPECT_EQ(Pending(peer), 1) << round;
        Network_Poll();
        EXPECT_EQ(Pending(peer), 0) << round;
    }
    EXPECT_EQ(RELY_ResendCount(), 2);
    Advance(RELY_RESEND_US + 1);
    Network_Poll();
    EXPECT_EQ(Pending(peer), 0);
    EXPECT_EQ(RELY_ResendCount(), 0);
    EXPECT_EQ(Lines("giving up"), 2);
    // Each line names the packet (ids run on across the program), its peer and the resends made.
    EXPECT_EQ(Lines("RELY: no acknowledgement of packet "), 2);
    EXPECT_EQ(Lines((" to 127.0.0.1:" + std::to_string(peerPort) + " after " + std::to_string(RELY_MAX_RESENDS) +
                     " resends, giving up\n")
                        .c_str()),
              2)
        << m_debug.m_Text;
}

// An acknowledgement takes out only the packets it names, wherever they wait: the others are still resent, oldest
// first.
TEST_F(Rely, AnAcknowledgementTakesOutOnlyThePacketsItNames)
{
    int port = 0;
    const int sender = ReliableSocket(&port);
    int peerPort = 0;
    const int peer = PeerUdp(&peerPort);
    std::vector<uint32_t> ids;
    for (const std::string body : {"one", "two", "three"})
    {
        ASSERT_EQ(Real("network_send_udp", {double(sender), std::string("127.0.0.1"), double(peerPort),
                                            double(MakeBuffer(body)), double(body.size())}),
                  body.size());
        uint8_t bytes[64];
        ASSERT_EQ(recv(peer, bytes, sizeof bytes, 0), static_cast<ssize_t>(RELY_HEADER_SIZE + body.size()));
        ids.push_back(Net_ReadWord(bytes + 8));
    }
    ASSERT_EQ(RELY_ResendCount(), 3);
    SendDatagram(peer, port, Datagram(RELY_ACK, 900000, Words({ids[1]})));
    ASSERT_TRUE(PollUntil([] { return RELY_ResendCount() == 2; }));
    Advance(RELY_RESEND_US + 1);
    std::vector<uint32_t> resent;
    for (int poll = 0; poll < 6 && resent.size() < 2; ++poll)
    {
        Network_Poll();
        uint8_t bytes[64];
        while (true)
        {
            const ssize_t n = recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n < 0) break;
            if (n >= RELY_HEADER_SIZE && bytes[4] == RELY_DATA) resent.push_back(Net_ReadWord(bytes + 8));
        }
    }
    EXPECT_EQ(resent, (std::vector<uint32_t>{ids[0], ids[2]}));
}

TEST_F(Rely, AcknowledgementsAreThemselvesAcknowledged)
{
    int portA = 0, portB = 0;
    const int a = ReliableSocket(&portA);
    const int b = ReliableSocket(&portB);
    EXPECT_EQ(
        Real("network_send_udp", {double(a), std::string("127.0.0.1"), double(portB), double(MakeBuffer("hi")), 2.0}),
        2);
    EXPECT_EQ(RELY_ResendCount(), 1);
    ASSERT_TRUE(PollUntil([this] { return CountEvents(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(g_NetEvents[0].id, b);
    EXPECT_EQ(g_NetEvents[0].bytes, "hi");
    // Within the second nothing is acknowledged; after it B acknowledges, and A's data record goes.
    Network_Poll();
    EXPECT_EQ(RELY_ResendCount(), 1);
    Advance(1100000);
    Network_Poll();
    EXPECT_EQ(RELY_ResendCount(), 2);
    ASSERT_TRUE(PollUntil([] { return RELY_ResendCount() == 1; }));
    // A acknowledges the acknowledgement a second later, and B's record of it goes.
    Advance(1100000);
    Network_Poll();
    EXPECT_EQ(RELY_ResendCount(), 2);
    ASSERT_TRUE(PollUntil([] { return RELY_ResendCount() == 1; }));
    EXPECT_EQ(CountEvents(NET_EVENT_DATA), 1);
    EXPECT_EQ(RELY_PeerCount(), 2);
}

TEST_F(Rely, SpoofedSendersLeaveAtMost256PeersForgettingTheOldest)
{
    char host[32];
    for (int i = 0; i < 300; ++i)
    {
        std::snprintf(host, sizeof host, "10.0.%d.%d", i / 256, i % 256);
        EXPECT_TRUE(RELY_RecordReceived(0, host, 4000, 1));
    }
    EXPECT_EQ(RELY_PeerCount(), 256);
    EXPECT_TRUE(RELY_RecordReceived(0, "10.0.0.0", 4000, 1));
    EXPECT_FALSE(RELY_RecordReceived(0, "10.0.1.43", 4000, 1));
    // The oldest kept (the 46th) is still known, and a new packet from it makes it the latest heard; the one before
    // it was forgotten, and taking it in again forgets the next oldest.
    EXPECT_FALSE(RELY_RecordReceived(0, "10.0.0.45", 4000, 1));
    EXPECT_TRUE(RELY_RecordReceived(0, "10.0.0.45", 4000, 2));
    EXPECT_TRUE(RELY_RecordReceived(0, "10.0.0.44", 4000, 1));
    EXPECT_TRUE(RELY_RecordReceived(0, "10.0.0.46", 4000, 1));
    EXPECT_FALSE(RELY_RecordReceived(0, "10.0.0.45", 4000, 2));
    EXPECT_EQ(RELY_PeerCount(), 256);
}

// A receiver's ring of ids holds 0 in its unused places, so the very first reliable datagram a program sends must
// not carry id 0: a receiver that has heard from that address before (the same port reused by a restarted game) would
// take it for a duplicate. The id counter belongs to the whole process, so the send runs in a fresh one.
TEST_F(Rely, FirstDatagramOfAProcessIsTakenInByAPeerThatKnowsTheAddress)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto firstSendFaults = [this]
    {
        int port = 0;
        const int sender = ReliableSocket(&port);
        int peerPort = 0;
        const int peer = PeerUdp(&peerPort);
        if (Real("network_send_udp",
                 {double(sender), std::string("127.0.0.1"), double(peerPort), double(MakeBuffer("first")), 5.0}) != 5)
            return 2;
        uint8_t bytes[64];
        if (recv(peer, bytes, sizeof bytes, 0) != static_cast<ssize_t>(RELY_HEADER_SIZE + 5)) return 3;
        // The receiving side, which took one datagram from this address earlier, then this one.
        if (!RELY_RecordReceived(0, "127.0.0.1", port, 77)) return 4;
        return RELY_RecordReceived(0, "127.0.0.1", port, Net_ReadWord(bytes + 8)) ? 0 : 1;
    };
    EXPECT_EXIT(std::_Exit(firstSendFaults()), ::testing::ExitedWithCode(0), "");
}

TEST_F(Rely, FullRingIsAcknowledgedAtOnce)
{
    for (uint32_t id = 1; id < RELY_RING_SIZE - 1; ++id)
        RELY_RecordReceived(0, "127.0.0.1", 4000, id);
    EXPECT_EQ(RELY_ResendCount(), 0);
    RELY_RecordReceived(0, "127.0.0.1", 4000, 999);
    EXPECT_EQ(RELY_ResendCount(), 1);
}

} // namespace
