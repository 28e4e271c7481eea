// tkSocket's readers: a TCP stream back into frames (or raw chunks), datagrams, and the delivery of each as a network
// data event.
#include "Files/Networking/tkSocket.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/Rely.h"
#include "Files/Networking/tkServer.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace
{

// Step in bytes by which ReadDatagrams enlarges the receive buffer until the waiting datagram
// fits.
constexpr int DATAGRAM_GROWTH = 32768;

// True when the bytes so far can still begin the header whose first two words are given.
bool CanBegin(const uint8_t* bytes, int have, uint32_t magic, uint32_t second)
{
    // With fewer than 8 bytes only those are compared, so 3 matching bytes still count as a
    // possible header. From 8 bytes on both words must match; the size word that follows is not
    // looked at here.
    uint8_t expected[8];
    Net_WriteWord(expected, magic);
    Net_WriteWord(expected + 4, second);
    return std::memcmp(bytes, expected, static_cast<size_t>(have < 8 ? have : 8)) == 0;
}

} // namespace

// Grows only, never shrinks, and the bytes already read must stay at the front: ReadFrames
// enlarges the buffer in the middle of a chunk. The size is 64 bits wide so that a doubled or
// header-extended size reaches the limit test without wrapping.
bool tkSocket::GrowReceiveBuffer(int64_t size)
{
    if (size <= m_RecvSize) return true;
    if (size > INT32_MAX) return false;
    TK_RESIZE(m_pRecvBuffer, static_cast<size_t>(size));
    m_RecvSize = static_cast<int32_t>(size);
    return true;
}

// While put-back bytes remain, only they are counted and the socket is not asked, so the result
// can be less than what could be read in total.
int tkSocket::StreamAvailable()
{
    return m_UnreadUsed > 0 ? m_UnreadUsed : BytesAvailable();
}

// One call draws on one source only. A request for 12 bytes with 5 put back returns 5, and the
// next call goes to the socket, so callers must accept short reads.
int tkSocket::ReadStream(uint8_t* bytes, int count)
{
    if (m_UnreadUsed == 0) return Recv(bytes, count);
    const int n = count < m_UnreadUsed ? count : m_UnreadUsed;
    std::memcpy(bytes, m_pUnread + m_UnreadStart, static_cast<size_t>(n));
    m_UnreadStart += n;
    m_UnreadUsed -= n;
    if (m_UnreadUsed == 0) m_UnreadStart = 0;
    return n;
}

// Puts bytes back at the front of the stream, ahead of both the socket and earlier put-back bytes.
// With 3 bytes left at offset 5 and 4 new ones, the result is a 7-byte block read from offset 0.
// The old block is freed only after its rest has been copied.
void tkSocket::Unread(const uint8_t* bytes, int length)
{
    if (length <= 0) return;
    // Whatever is still put back stays in front of the new bytes.
    auto* joined = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(length) + static_cast<size_t>(m_UnreadUsed)));
    std::memcpy(joined, bytes, static_cast<size_t>(length));
    if (m_UnreadUsed > 0) std::memcpy(joined + length, m_pUnread + m_UnreadStart, static_cast<size_t>(m_UnreadUsed));
    TK_FREE(m_pUnread);
    m_pUnread = joined;
    m_UnreadUsed += length;
    m_UnreadStart = 0;
}

// Records the fault without closing the socket here: m_bPeerFault makes ReadHeader refuse further
// headers and ReadFrames return false. Zeroing m_ExpectedSize also keeps ReadFrames from
// delivering the bad header as unframed data.
void tkSocket::FailHeader(const char* why, int64_t size)
{
    DebugConsole->Output("Socket %d: %s announces %lld bytes; closing the connection\n", m_Id, why,
                         static_cast<long long>(size));
    m_bPeerFault = true;
    m_ExpectedSize = 0;
    m_Received = 0;
    m_HeaderHave = 0;
}

// Reads at most one header and leaves the verdict in m_ExpectedSize: 0 while the header is
// incomplete, -1 for unframed bytes, otherwise the whole frame's size with its header. False means
// that nothing could be read, the header was refused or the buffer could not grow.
bool tkSocket::ReadHeader()
{
    if (m_bPeerFault || m_Socket < 0 || StreamAvailable() <= 0) return false;
    if (m_RecvSize < static_cast<int32_t>(NET_FRAME_HEADER_SIZE) && !GrowReceiveBuffer(NET_FRAME_HEADER_SIZE))
        return false;
    const int got = ReadStream(m_pRecvBuffer + m_HeaderHave, static_cast<int>(NET_FRAME_HEADER_SIZE) - m_HeaderHave);
    if (got <= 0) return false;
    const int have = m_HeaderHave + got;
    const bool network = CanBegin(m_pRecvBuffer, have, NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE);
    const bool debugger = CanBegin(m_pRecvBuffer, have, NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD);
    if (have < static_cast<int>(NET_FRAME_HEADER_SIZE) && (network || debugger))
    {
        // A header split across segments waits for its remaining bytes.
        m_HeaderHave = have;
        return true;
    }
    m_HeaderHave = 0;
    if (!network && !debugger)
    {
        // The bytes read while looking for a header are data themselves. They stay at the front of
        // the buffer and are counted, including those kept from an earlier partial read.
        m_Received = have;
        m_ExpectedSize = -1;
        return true;
    }
    const uint32_t sizeWord = Net_ReadWord(m_pRecvBuffer + 8);
    // Held in 64 bits because adding the header size to a word near the 32-bit maximum would wrap
    // to a small number.
    int64_t expected = sizeWord;
    // A network frame's size word counts the payload alone, so the header is added. A debugger
    // packet's word already covers the whole packet, which is why it also has a minimum.
    if (network)
    {
        expected += NET_FRAME_HEADER_SIZE;
        if (sizeWord > NET_MAX_FRAME_SIZE)
        {
            FailHeader("frame", sizeWord);
            return false;
        }
    }
    else if (expected < NET_DEBUG_MIN_PACKET || expected > NET_MAX_FRAME_SIZE)
    {
        FailHeader("debugger packet", sizeWord);
        return false;
    }
    m_ExpectedSize = static_cast<int32_t>(expected);
    // The header stays in the buffer and counts as received, so the body is read in behind it.
    m_Received = static_cast<int32_t>(NET_FRAME_HEADER_SIZE);
    return GrowReceiveBuffer(expected);
}

// A server gets the frame as it lies in the receive buffer, header included. Without one, Deliver
// strips a network header and posts the event.
void tkSocket::HandOver(tkServer* server, int length)
{
    if (server != nullptr)
        server->HandleClientData(this, m_pRecvBuffer, length);
    else
        Deliver(length, nullptr);
}

// Reads until the stream runs dry, handing over each complete frame. An unfinished frame or header
// stays in the members for the next call. The result tells whether any bytes were consumed, and is
// false after a peer fault even if some were.
bool tkSocket::ReadFrames(tkServer* server)
{
    bool readAny = false;
    // A handler may destroy this socket during HandOver. The hold keeps the object usable until
    // the matching Drop, and m_bDestroyed is tested after each delivery.
    Hold();
    for (bool again = true; again;)
    {
        again = false;
        while (!m_bDestroyed && m_Socket >= 0)
        {
            if (m_ExpectedSize == 0)
            {
                if (!ReadHeader()) break;
                readAny = true;
                if (m_ExpectedSize == 0) break; // a partial header
            }
            // Unframed bytes are held up to the limit, then delivered as they are.
            const int room = m_ExpectedSize > 0 ? m_ExpectedSize : std::min(m_RecvSize, m_UnframedLimit);
            // Tested before reading, so a frame with an empty payload, complete as soon as its
            // header is in, goes out without waiting for more bytes.
            if (m_ExpectedSize > 0 ? m_Received >= m_ExpectedSize : m_Received >= m_UnframedLimit)
            {
                // The state is reset before the handler runs, so whatever it puts back or reads
                // begins at a frame boundary.
                const int length = m_Received;
                m_ExpectedSize = 0;
                m_Received = 0;
                HandOver(server, length);
                continue;
            }
            if (StreamAvailable() <= 0) break;
            // Asks for no more than the current frame still needs, which leaves the next frame's
            // header in the stream for ReadHeader.
            const int got = ReadStream(m_pRecvBuffer + m_Received, room - m_Received);
            if (got <= 0) break;
            readAny = true;
            m_Received += got;
            // A full buffer below the limit is doubled, capped at the limit: with a limit of 3000,
            // 1024 becomes 2048 and then 3000. The next pass works out room again from the new
            // size.
            if (m_ExpectedSize == -1 && m_Received < m_UnframedLimit && m_Received >= m_RecvSize &&
                !GrowReceiveBuffer(std::min(2 * static_cast<int64_t>(m_RecvSize), int64_t{m_UnframedLimit})))
                break;
        }
        // Unframed data has no end mark, so the stream running dry ends the chunk. A partly
        // received frame has a positive m_ExpectedSize and is kept instead.
        if (!m_bDestroyed && m_ExpectedSize == -1 && m_Received > 0)
        {
            const int length = m_Received;
            m_ExpectedSize = 0;
            m_Received = 0;
            HandOver(server, length);
            // Bytes the handler put back (what followed a login) are read as the stream's next bytes.
            again = !m_bDestroyed && m_Socket >= 0 && m_UnreadUsed > 0;
        }
    }
    // Copied before Drop, because no member may be read once Drop has returned false.
    const bool faulted = m_bPeerFault;
    if (!Drop(this)) return readAny;
    // A peer that announced an impossible frame is treated as one that closed the connection.
    return readAny && !faulted;
}

// Handles one datagram per pass until none is waiting. The zero poll timeout means the call does
// not block when the socket is idle.
void tkSocket::ReadDatagrams()
{
    Hold();
    while (!m_bDestroyed && m_Socket >= 0)
    {
        pollfd check{m_Socket, POLLIN, 0};
        if (poll(&check, 1, 0) <= 0 || (check.revents & POLLIN) == 0) break;
        const int available = BytesAvailable();
        // The buffer must hold the whole datagram, since a receive into a smaller one cuts off the
        // rest. From 10000 bytes with 50000 available it grows to 42768 and then 75536.
        while (available > m_RecvSize)
            if (!GrowReceiveBuffer(static_cast<int64_t>(m_RecvSize) + DATAGRAM_GROWTH)) break;
        const char* sender = nullptr;
        int senderPort = 0;
        const int got = RecvFrom(m_pRecvBuffer, m_RecvSize, &sender, &senderPort);
        if (got <= 0) break;
        // Set before delivery, so m_Address and m_Port name the sender of the datagram being
        // handled.
        std::snprintf(m_Address, sizeof m_Address, "%s", sender);
        m_Port = senderPort;
        if (m_bReliable)
        {
            int payloadLength = 0;
            const uint8_t* payload = RELY_Receive(m_Id, m_pRecvBuffer, got, m_Address, m_Port, &payloadLength);
            if (payload != nullptr) Deliver(payloadLength, payload);
        }
        else
            Deliver(got, nullptr);
    }
    Drop(this);
}

// Copies the bytes into the delivery buffer, strips a network frame header if there is one, and
// posts the rest in a temporary buffer. Null bytes stand for the start of the receive buffer.
void tkSocket::Deliver(int length, const uint8_t* bytes)
{
    if (bytes == nullptr) bytes = m_pRecvBuffer;
    if (length < 0) length = 0;
    if (g_bNetworkDebug) Net_HexDump("RCV : ", bytes, length);
    if (length > m_DeliverySize || m_pDeliveryBuffer == nullptr)
    {
        // At least one byte is allocated, so an empty delivery still has a buffer.
        TK_RESIZE(m_pDeliveryBuffer, static_cast<size_t>(length > 0 ? length : 1));
        m_DeliverySize = length;
    }
    if (length > 0) std::memmove(m_pDeliveryBuffer, bytes, static_cast<size_t>(length));
    const uint8_t* data = m_pDeliveryBuffer;
    if (length >= static_cast<int>(NET_FRAME_HEADER_SIZE) && Net_ReadWord(data) == NET_FRAME_MAGIC &&
        Net_ReadWord(data + 4) == NET_FRAME_HEADER_SIZE)
    {
        const uint32_t payload = Net_ReadWord(data + 8);
        // A frame is delivered as its payload; a datagram cannot carry more than it holds.
        const int64_t rest = static_cast<int64_t>(length) - NET_FRAME_HEADER_SIZE;
        // Takes the smaller of the announced and the present size. With 20 bytes after the header,
        // an announced 50 delivers 20 and an announced 8 delivers 8.
        length = static_cast<int>(payload < rest ? payload : rest);
        data += NET_FRAME_HEADER_SIZE;
    }
    const int buffer = Buffer_Create(length, BUFFER_FIXED, 1);
    IBuffer* made = Buffer_Get(buffer);
    if (made == nullptr) return;
    if (length > 0) std::memcpy(made->m_pData, data, static_cast<size_t>(length));
    Network_PostDataEvent(m_Id, buffer, length);
    // The buffer lives only while the event runs (unless a handler deleted it already).
    if (Buffer_Get(buffer) == made) Buffer_Free(buffer);
}

void Net_HexDump(const char* prefix, const uint8_t* bytes, int length)
{
    DebugConsole->Output("%s", prefix);
    for (int line = 0; line < length; line += 16)
    {
        // Room for 16 hex groups and 16 characters of 3 bytes each, plus 32 for the 12-character
        // offset, the tab and the terminator.
        char text[16 * 3 + 16 * 3 + 32];
        int at = std::snprintf(text, sizeof text, "%08x :: ", line);
        const int end = line + 16 < length ? line + 16 : length;
        for (int i = line; i < end; ++i)
            at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), " %02x", bytes[i]);
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "\t");
        for (int i = line; i < end; ++i)
        {
            const uint8_t c = bytes[i];
            // Tested by ASCII range, independent of the locale; spaces and punctuation also print
            // as a dot.
            const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), " %c", plain ? c : '.');
        }
        DebugConsole->Output("%s\n", text);
    }
}
