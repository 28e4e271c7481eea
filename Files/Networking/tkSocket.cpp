/*
 * Wraps one BSD socket descriptor: it creates and configures it, sends through it, and runs the
 * client side of the connection handshake. Stream sends are framed in m_pSendBuffer and pass
 * through SendStream, which puts whatever the kernel does not take into a queue that must empty
 * before newer bytes go out. A client connect either waits in ConnectWithHandshake, which reads
 * through ReadExact, or is advanced by repeated PollConnect calls that step PollHandshake and post
 * the outcome. An m_Socket of -1 means no descriptor, and Close returns the object to that state.
 * Lifetime is guarded by a hold count: Destroy during a hold only closes and marks the object, and
 * the last Drop deletes it.
 */
#include "Files/Networking/tkSocket.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/Sockets/tkSocketM.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// ResolveAddress stores a getaddrinfo code here, not an errno value, and a successful lookup
// leaves the previous code in place.
int g_NetLastError = 0;

namespace
{

constexpr int RECEIVE_BUFFER_SIZE = 4096;
constexpr int READ_EXACT_GROWTH = 16384;
constexpr int64_t HANDSHAKE_WAIT_US = 5000000;

// Takes the descriptor by reference and sets it to -1, so closing twice is harmless and cannot hit
// a number the system has since given to another file. The result of shutdown is ignored because
// it fails on a socket that is not connected.
void CloseDescriptor(int& descriptor)
{
    if (descriptor < 0) return;
    shutdown(descriptor, SHUT_RDWR);
    close(descriptor);
    descriptor = -1;
}

// The time-outs are milliseconds.
timeval MillisecondsToTimeval(int ms)
{
    // A zero timeval means "no time-out" to SO_RCVTIMEO and SO_SNDTIMEO, so 0 and negative values
    // both make a blocking call wait without limit. For example, 1500 ms becomes 1 s and 500000
    // us.
    if (ms < 0) ms = 0;
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

bool IsGreeting(const uint8_t* bytes)
{
    return std::memcmp(bytes, NET_GREETING, NET_GREETING_SIZE) == 0;
}

bool IsAcceptPacket(const uint8_t* bytes)
{
    return Net_ReadWord(bytes) == NET_ACCEPT_WORD_A && Net_ReadWord(bytes + 4) == NET_ACCEPT_WORD_B &&
           Net_ReadWord(bytes + 8) == static_cast<uint32_t>(NET_ACCEPT_SIZE);
}

} // namespace

// Without a buffer m_RecvSize stays 0. ReadExact grows the buffer on demand, but PollHandshake
// does not and fails if it is too small.
tkSocket::tkSocket(int descriptor, int type, bool withBuffer) : m_Socket(descriptor), m_Type(type)
{
    if (withBuffer)
    {
        m_pRecvBuffer = static_cast<uint8_t*>(TK_ALLOC_CLEAR(RECEIVE_BUFFER_SIZE));
        m_RecvSize = RECEIVE_BUFFER_SIZE;
    }
}

tkSocket::tkSocket(int type) : m_Type(type) {}

tkSocket::~tkSocket()
{
    TK_FREE(m_pRecvBuffer);
    TK_FREE(m_pSendBuffer);
    TK_FREE(m_pDeliveryBuffer);
    TK_FREE(m_pQueue);
    TK_FREE(m_pUnread);
    delete m_pCommandBuffer;
    CloseDescriptor(m_Socket);
    CloseDescriptor(m_BroadcastSocket);
}

// A second call during a hold returns early because the mark is already set. Once the object has
// really been deleted, the pointer must not be passed in again.
void tkSocket::Destroy(tkSocket* socket)
{
    if (socket == nullptr || socket->m_bDestroyed) return;
    if (socket->m_Holds > 0)
    {
        socket->m_bDestroyed = true;
        socket->Close();
        return;
    }
    delete socket;
}

// False means the caller must not touch the socket any more, even if it still exists. With two
// holds on a destroyed socket, the first Drop lowers the count to 1 and returns false without
// deleting; the second reaches 0 and deletes.
bool tkSocket::Drop(tkSocket* socket)
{
    if (--socket->m_Holds > 0 || !socket->m_bDestroyed) return !socket->m_bDestroyed;
    delete socket;
    return false;
}

// Overwrites m_Socket without closing what it held, so it is meant for an object that has no
// descriptor, as Init checks first.
int tkSocket::CreateSocket()
{
    const bool datagram = m_Type == NET_KIND_UDP || m_Type == 4;
    m_Socket = socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, datagram ? IPPROTO_UDP : 0);
    // Time-outs set before the descriptor existed apply from the start.
    if (m_Socket >= 0) SetTimeouts(m_ReadTimeout, m_WriteTimeout);
    return m_Socket;
}

int tkSocket::Init()
{
    if (m_Type != NET_KIND_TCP && m_Type != NET_KIND_UDP) return -1;
    if (m_Socket < 0 && CreateSocket() < 0)
    {
        DebugConsole->Output("Error: Can't create socket\n");
        return -1;
    }
    int result = 0;
    if (m_Type == NET_KIND_TCP)
    {
        int on = 1;
        result = setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (result != 0) return result;
        // The debugger server closes its connections at once; other servers keep the default.
        linger lingerOption{m_bDebuggerLink ? 1 : 0, 0};
        // On with a time of zero makes close discard unsent data and reset the connection instead
        // of finishing it in the background. Off with zero is the system default.
        result = setsockopt(m_Socket, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
        if (result != 0) return result;
    }
    if (!SetNonBlocking()) DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeouts(m_ReadTimeout, m_WriteTimeout);
}

int tkSocket::Bind(const sockaddr_in* address)
{
    const int result = bind(m_Socket, reinterpret_cast<const sockaddr*>(address), sizeof(sockaddr_in));
    if (result != 0)
    {
        DebugConsole->Output("Error: Socket %d Can't bind port %d -- %d\n", m_Socket, result, errno);
        // Every failure leaves here as a negative number, so a caller may test for less than 0.
        return result < 0 ? result : -result;
    }
    return 0;
}

int tkSocket::Listen(int backlog)
{
    const int result = listen(m_Socket, backlog);
    if (result != 0) DebugConsole->Output("Error: Can't listen to socket\n");
    return result;
}

// The new descriptor belongs to the caller; this object keeps listening on its own and only
// remembers the peer's address. On a non-blocking listener, -1 may simply mean that nobody is
// waiting.
int tkSocket::Accept()
{
    socklen_t length = sizeof m_AcceptAddress;
    const int descriptor = accept(m_Socket, reinterpret_cast<sockaddr*>(&m_AcceptAddress), &length);
    m_AcceptAddressLength = length;
    return descriptor;
}

// On a stream, 0 means the peer closed its side and -1 leaves the reason in errno. The count must
// not be negative, as the cast to size_t would turn it into a huge size.
int tkSocket::Recv(void* bytes, int count)
{
    return static_cast<int>(recv(m_Socket, bytes, static_cast<size_t>(count), m_Flags));
}

int tkSocket::Send(const void* bytes, int count)
{
    // A peer that has gone must not end the program with SIGPIPE.
    return static_cast<int>(send(m_Socket, bytes, static_cast<size_t>(count), m_Flags | MSG_NOSIGNAL));
}

int tkSocket::RecvFrom(void* buffer, int size, const char** senderText, int* senderPort)
{
    static char s_SenderText[INET_ADDRSTRLEN];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const int result = static_cast<int>(recvfrom(m_Socket, buffer, static_cast<size_t>(size), m_Flags | MSG_DONTWAIT,
                                                 reinterpret_cast<sockaddr*>(&sender), &length));
    inet_ntop(AF_INET, &sender.sin_addr, s_SenderText, sizeof s_SenderText);
    if (senderText != nullptr) *senderText = s_SenderText;
    if (senderPort != nullptr) *senderPort = ntohs(sender.sin_port);
    return result;
}

// A result of 0 covers an idle peer, a closed peer, a failed query and a missing descriptor alike,
// so it does not prove that the connection is still up.
int tkSocket::BytesAvailable()
{
    int count = 0;
    if (m_Socket < 0 || ioctl(m_Socket, FIONREAD, &count) != 0) return 0;
    return count;
}

bool tkSocket::SetNonBlocking()
{
    int on = 1;
    return m_Socket >= 0 && ioctl(m_Socket, FIONBIO, &on) == 0;
}

// The buffer never shrinks, so repeated sends reuse the size of the largest one. Growing may move
// it, so pointers into it do not survive this call.
void tkSocket::GrowSendBuffer(int size)
{
    if (size <= m_SendSize) return;
    TK_RESIZE(m_pSendBuffer, static_cast<size_t>(size));
    m_SendSize = size;
}

// The waiting bytes are always one contiguous run of m_QueueUsed bytes starting at m_QueueStart.
// False means the total would not fit an int32_t, and nothing has been changed then.
bool tkSocket::AppendToQueue(const uint8_t* bytes, int length)
{
    if (length <= 0) return true;
    const int64_t needed = static_cast<int64_t>(m_QueueUsed) + length;
    if (needed > INT32_MAX) return false;
    // With size 100, start 60, 30 bytes waiting and 20 new ones, 60 + 50 exceeds 100, so the 30
    // move to the front and the 50 fit without growing. The regions may overlap, hence memmove.
    if (m_QueueStart + needed > m_QueueSize && m_QueueStart > 0)
    {
        // The bytes already sent leave room at the front: the waiting ones move there once.
        std::memmove(m_pQueue, m_pQueue + m_QueueStart, static_cast<size_t>(m_QueueUsed));
        m_QueueStart = 0;
    }
    if (needed > m_QueueSize)
    {
        // At least doubling keeps many small appends from each copying the whole queue. A size of
        // 100 that needs 110 becomes 200; one that needs 350 becomes 350.
        const int64_t size =
            needed > 2 * static_cast<int64_t>(m_QueueSize) ? needed : 2 * static_cast<int64_t>(m_QueueSize);
        TK_RESIZE(m_pQueue, static_cast<size_t>(size));
        m_QueueSize = static_cast<int32_t>(size);
    }
    std::memcpy(m_pQueue + m_QueueStart + m_QueueUsed, bytes, static_cast<size_t>(length));
    m_QueueUsed = static_cast<int32_t>(needed);
    return true;
}

// True only says that the socket has not failed; bytes may still be waiting, so callers look at
// m_QueueUsed as well.
bool tkSocket::FlushQueue()
{
    // Waiting bytes go out as far as the socket takes them now: a peer that does not read never holds the frame
    // for the write time-out.
    while (m_QueueUsed > 0)
    {
        const int sent = static_cast<int>(send(m_Socket, m_pQueue + m_QueueStart, static_cast<size_t>(m_QueueUsed),
                                               m_Flags | MSG_NOSIGNAL | MSG_DONTWAIT));
        // A full socket or an interrupted call is no failure: the rest stays queued for a later
        // call.
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (sent == 0) return true;
        m_QueueStart += sent;
        m_QueueUsed -= sent;
    }
    m_QueueStart = 0;
    return true;
}

// The return value counts bytes accepted, not bytes delivered. If the socket takes 600 of 1000
// bytes, 400 are queued and the result is still 1000; an error while sending those 400 shows up
// only in a later call.
int tkSocket::SendStream(const void* bytes, int length)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (!FlushQueue()) return NET_ERR_SEND;
    // A peer that stops reading must not make the queue grow without end. The check comes before any byte goes
    // out, so a send is refused whole; an empty queue still takes the rest of one send, whatever its size.
    if (m_QueueUsed > 0 && static_cast<int64_t>(m_QueueUsed) + length > NET_MAX_QUEUE_SIZE)
    {
        DebugConsole->Output("Socket %d: %d bytes wait for a peer that does not read; send of %d bytes refused\n", m_Id,
                             m_QueueUsed, length);
        return NET_ERR_SEND;
    }
    int sent = 0;
    // Sending directly is allowed only with an empty queue; otherwise the new bytes would overtake
    // older ones and break the frame order.
    if (m_QueueUsed == 0)
    {
        sent = Send(data, length);
        if (sent < 0)
        {
            // These codes mean the socket took nothing for now, including an expired write
            // time-out on a blocking descriptor, so the whole send goes to the queue.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return NET_ERR_SEND;
            sent = 0;
        }
    }
    // What the socket did not take waits in the queue, so the peer still sees whole frames.
    if (!AppendToQueue(data + sent, length - sent)) return NET_ERR_SEND;
    return length;
}

// Header and payload are assembled in m_pSendBuffer so that they travel as one run of bytes. The
// header words are the magic, the header's own size and the payload length. A negative length is
// treated as 0 and sends a bare header, and the result on success includes the header.
int tkSocket::SendFramed(const void* payload, int length)
{
    if (length < 0) length = 0;
    if (g_bNetworkDebug) Net_HexDump("WRI : ", static_cast<const uint8_t*>(payload), length);
    const int total = length + static_cast<int>(NET_FRAME_HEADER_SIZE);
    GrowSendBuffer(total);
    Net_WriteWord(m_pSendBuffer, NET_FRAME_MAGIC);
    Net_WriteWord(m_pSendBuffer + 4, NET_FRAME_HEADER_SIZE);
    Net_WriteWord(m_pSendBuffer + 8, static_cast<uint32_t>(length));
    if (length > 0) std::memcpy(m_pSendBuffer + NET_FRAME_HEADER_SIZE, payload, static_cast<size_t>(length));
    if (m_Socket < 0) return NET_ERR_SEND;
    return SendStream(m_pSendBuffer, total);
}

int tkSocket::SendTo(const char* host, int port, const void* data, int length, bool framed)
{
    if (length < 0) length = 0;
    const int header = framed ? static_cast<int>(NET_FRAME_HEADER_SIZE) : 0;
    const int total = length + header;
    // Asking for at least one byte makes sure a buffer exists even for an empty unframed datagram.
    GrowSendBuffer(total > 0 ? total : 1);
    if (framed)
    {
        Net_WriteWord(m_pSendBuffer, NET_FRAME_MAGIC);
        Net_WriteWord(m_pSendBuffer + 4, NET_FRAME_HEADER_SIZE);
        Net_WriteWord(m_pSendBuffer + 8, static_cast<uint32_t>(length));
    }
    if (length > 0) std::memcpy(m_pSendBuffer + header, data, static_cast<size_t>(length));
    const int result = tkSocketM::SendTo(*this, host, port, m_pSendBuffer, total);
    // The helper reports success as 0, which is turned into the full length here. An empty
    // unframed datagram therefore also returns 0 on success.
    return result == 0 ? total : result;
}

// Every call fills the buffer from its start, overwriting the previous packet. The result is short
// on time-out, error or close, so callers must compare it with n. The 5 seconds cover the whole
// call, not each read.
int tkSocket::ReadExact(int n)
{
    if (n > m_RecvSize && !GrowReceiveBuffer(n)) return 0;
    int have = 0;
    const int64_t start = Time_GetMicroseconds();
    while (have < n && Time_GetMicroseconds() - start <= HANDSHAKE_WAIT_US)
    {
        const int available = BytesAvailable();
        if (available <= 0)
        {
            // A client may be connecting to a server of this very program: keep the servers going while waiting.
            Network_ServiceServers();
            // Waiting up to 1 ms keeps the loop from spinning while still waking as soon as data
            // arrives.
            pollfd wait{m_Socket, POLLIN, 0};
            poll(&wait, 1, 1);
            continue;
        }
        // Makes room for everything pending plus slack. With 4096 bytes of buffer, nothing read
        // yet and 6000 pending, 1904 are lacking, so the new size is 4096 + 1904 + 16384 = 22384.
        if (available > m_RecvSize - have && !GrowReceiveBuffer(static_cast<int64_t>(m_RecvSize) +
                                                                (available - (m_RecvSize - have)) + READ_EXACT_GROWTH))
            return have;
        // Never asks for more than the n bytes wanted, so whatever follows the packet stays in the
        // socket for the next reader.
        const int got = Recv(m_pRecvBuffer + have, n - have);
        if (got <= 0) break;
        have += got;
    }
    return have;
}

int tkSocket::ConnectWithHandshake(const char* host, int port)
{
    const int result = tkSocketM::Connect(*this, host, port);
    if (result != 0) return result;
    // In non-blocking mode 0 only means that the connect was started. The flag makes PollConnect
    // run the handshake once the connection is up and post the result after it.
    if (g_bNetNonBlocking)
    {
        m_bHandshakeWanted = true;
        return 0;
    }
    bool ok = ReadExact(NET_GREETING_SIZE) == NET_GREETING_SIZE && IsGreeting(m_pRecvBuffer);
    if (ok)
    {
        // Zeroed first, so any bytes of the packet behind the three words go out as zeros.
        uint8_t login[NET_LOGIN_SIZE] = {};
        Net_WriteWord(login, NET_LOGIN_WORD_A);
        Net_WriteWord(login + 4, NET_LOGIN_WORD_B);
        Net_WriteWord(login + 8, NET_LOGIN_SIZE);
        ok = Send(login, NET_LOGIN_SIZE) == NET_LOGIN_SIZE;
    }
    // The short circuit skips this second wait of up to 5 seconds when the greeting or the login
    // has already failed.
    ok = ok && ReadExact(NET_ACCEPT_SIZE) == NET_ACCEPT_SIZE && IsAcceptPacket(m_pRecvBuffer);
    if (!ok)
    {
        Close();
        return NET_ERR_NO_SOCKET;
    }
    DebugConsole->Output("Socket Connected.\n");
    return 0;
}

// Meant to be called repeatedly. The connect phase falls straight through into the handshake
// phase, so the first handshake step runs in the same call that found the connection ready. Each
// phase clears its flag before posting, so an attempt is reported once.
void tkSocket::PollConnect()
{
    if (m_bConnecting)
    {
        pollfd check{m_Socket, POLLOUT, 0};
        const bool writable =
            m_Socket >= 0 && poll(&check, 1, 0) > 0 && (check.revents & (POLLOUT | POLLERR | POLLHUP));
        int pending = 1;
        // Writable alone does not mean connected, as a refused connect also wakes poll. SO_ERROR
        // tells the two apart: 0 is success, anything else the reason for the failure.
        if (writable)
        {
            socklen_t length = sizeof pending;
            if (getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) pending = errno;
        }
        // The clock counts microseconds and the limit is in milliseconds, hence the factor: a
        // limit of 3000 gives 3000000 us.
        const bool expired = static_cast<int64_t>(Time_GetMicroseconds() - m_ConnectStart) >
                             static_cast<int64_t>(g_NetConnectTimeout) * 1000;
        // Tested before the time limit, so a connection that completes in the same pass as the
        // limit runs out still succeeds.
        if (writable && pending == 0)
        {
            m_bConnecting = false;
            if (m_bHandshakeWanted)
            {
                m_HandshakeState = 0;
                m_bHandshaking = true;
            }
            else
                Network_PostConnectResult(m_Id, true);
        }
        else if (writable || expired)
        {
            m_bConnecting = false;
            Close();
            Network_PostConnectResult(m_Id, false);
            return;
        }
    }
    if (m_bHandshaking && !m_bDestroyed)
    {
        const int step = PollHandshake();
        if (step == 1) return;
        m_bHandshaking = false;
        Network_PostConnectResult(m_Id, step == 2);
    }
}

// The state goes from 0 (start the clock) to 1 (await the greeting, then send the login) to 3
// (await the acceptance). It looks at the byte count before reading, so a packet that is still
// arriving stays in the socket until a later step.
int tkSocket::PollHandshake()
{
    const int64_t now = Time_GetMicroseconds();
    const bool expired = now - m_HandshakeStart > static_cast<int64_t>(g_NetConnectTimeout) * 1000;
    switch (m_HandshakeState)
    {
        case 0:
            m_HandshakeStart = now;
            DebugConsole->Output("handshake start %lld\n", static_cast<long long>(now));
            m_HandshakeState = 1;
            return 1;
        case 1:
        {
            const int n = BytesAvailable();
            DebugConsole->Output("handshake wait1 peek %d\n", n);
            if (n == 0 && expired)
            {
                DebugConsole->Output("handshake wait1 time_expired %lld %lld\n",
                                     static_cast<long long>(m_HandshakeStart), static_cast<long long>(now));
                Close();
                return 0;
            }
            // A partial greeting is waited for only until the limit; after that it falls through
            // to the close below.
            if (n < NET_GREETING_SIZE && !expired)
            {
                DebugConsole->Output("handshake wait1 %d < %d\n", n, NET_GREETING_SIZE);
                return 1;
            }
            if (n == NET_GREETING_SIZE && m_RecvSize >= NET_GREETING_SIZE)
            {
                const int got = Recv(m_pRecvBuffer, NET_GREETING_SIZE);
                DebugConsole->Output("handshake wait1 read %d\n", got);
                if (got == NET_GREETING_SIZE && IsGreeting(m_pRecvBuffer))
                {
                    uint8_t login[NET_LOGIN_SIZE] = {};
                    Net_WriteWord(login, NET_LOGIN_WORD_A);
                    Net_WriteWord(login + 4, NET_LOGIN_WORD_B);
                    Net_WriteWord(login + 8, NET_LOGIN_SIZE);
                    if (Send(login, NET_LOGIN_SIZE) == NET_LOGIN_SIZE)
                    {
                        // Restarting the clock gives the wait for the acceptance its own full time
                        // limit.
                        m_HandshakeStart = Time_GetMicroseconds();
                        m_HandshakeState = 3;
                        return 1;
                    }
                }
            }
            // Reached by a greeting cut short at the limit, too many bytes, wrong content, a
            // receive buffer that is too small or a login that was not sent whole.
            Close();
            return 0;
        }
        case 3:
        {
            const int n = BytesAvailable();
            DebugConsole->Output("handshake wait2 peek %d\n", n);
            if (n == 0 && expired)
            {
                Close();
                return 0;
            }
            if (n != NET_ACCEPT_SIZE) return 1;
            if (m_RecvSize >= NET_ACCEPT_SIZE && Recv(m_pRecvBuffer, NET_ACCEPT_SIZE) == NET_ACCEPT_SIZE &&
                IsAcceptPacket(m_pRecvBuffer))
            {
                DebugConsole->Output("Socket Connected.\n");
                return 2;
            }
            Close();
            return 0;
        }
        default:
            return 1;
    }
}

int tkSocket::SetTimeouts(int readTimeout, int writeTimeout)
{
    m_ReadTimeout = readTimeout;
    m_WriteTimeout = writeTimeout;
    // Kept for the descriptor a connect makes later.
    if (m_Socket < 0) return 0;
    // These limits matter only to blocking calls; a non-blocking descriptor or MSG_DONTWAIT
    // returns at once regardless.
    const timeval readValue = MillisecondsToTimeval(readTimeout);
    const timeval writeValue = MillisecondsToTimeval(writeTimeout);
    setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &readValue, sizeof readValue);
    return setsockopt(m_Socket, SOL_SOCKET, SO_SNDTIMEO, &writeValue, sizeof writeValue);
}

// Takes back the immediate reset that Init sets up for debugger links: close returns at once and
// the system still tries to send what is left.
int tkSocket::DisableLinger()
{
    linger lingerOption{0, 0};
    return setsockopt(m_Socket, SOL_SOCKET, SO_LINGER, &lingerOption, sizeof lingerOption);
}

// If the peer cannot be queried, the earlier address and port are kept.
void tkSocket::SetPeerAddress()
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(m_Socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return;
    const auto* b = reinterpret_cast<const uint8_t*>(&peer.sin_addr.s_addr);
    std::snprintf(m_Address, sizeof m_Address, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    m_PeerPort = ntohs(peer.sin_port);
}

// The caller owns the result and must fill in the port, which is left 0. Numeric addresses and
// "localhost" skip the resolver; any other name may block in getaddrinfo.
sockaddr_in* tkSocket::ResolveAddress(const char* host)
{
    if (host == nullptr) return nullptr;
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    in_addr address{};
    if (inet_aton(host, &address) == 0)
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        const int code = getaddrinfo(host, nullptr, &hints, &found);
        if (code != 0 || found == nullptr)
        {
            g_NetLastError = code;
            if (found != nullptr) freeaddrinfo(found);
            return nullptr;
        }
        // Only the first address found is used. The cast is valid because the hints restrict the
        // lookup to IPv4.
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    auto* result = static_cast<sockaddr_in*>(TK_ALLOC_CLEAR(sizeof(sockaddr_in)));
    result->sin_family = AF_INET;
    result->sin_addr = address;
    return result;
}

// Closes the main descriptor only. Queued bytes are not flushed first, and the buffers and the
// broadcast descriptor stay until the destructor.
void tkSocket::Close()
{
    CloseDescriptor(m_Socket);
}
