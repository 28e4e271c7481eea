/*
 * Numbers outgoing datagrams, keeps a copy of each until its id comes back in an acknowledgement,
 * and filters what arrives. RELY_Send goes through SendRecorded, which queues a resend record.
 * RELY_Receive checks a datagram, notes its id in the sender's ring, and then returns the payload
 * or drops the resend records an acknowledgement names. RELY_Tick does the timed half, sending due
 * acknowledgements and resending overdue datagrams, so it has to be called regularly. No lock
 * guards the two linked lists these share, so the calls belong on one thread.
 */
#include "Files/Networking/Rely.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Support/Console.h"
#include "Files/Support/Crc32.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <cstring>

namespace
{

// A sent datagram waiting for its acknowledgement. It owns its copy of the host and the buffer,
// which holds the finished datagram with header and checksum.
struct SResendRecord
{
    uint32_t packetId;
    int32_t buffer;
    char* host;
    uint32_t port;
    int32_t socket;
    int64_t sentAt;
    int32_t resends;
    SResendRecord* next;
    SResendRecord* previous;
};

struct SPeerRecord
{
    char* host;
    uint32_t port;
    uint32_t socket;
    // A ring: ids from acknowledgedPosition up to writePosition still await acknowledgement, older
    // ones stay for the duplicate check until overwritten. An unwritten slot is 0, an id the
    // counter, starting at 1, reaches only by wrapping.
    uint32_t receivedIds[RELY_RING_SIZE];
    uint8_t acknowledgedPosition;
    uint8_t writePosition;
    SPeerRecord* next;
    SPeerRecord* previous;
    int64_t lastAcknowledged;
};

// One id counter for every reliable datagram and acknowledgement the program sends.
uint32_t s_NextPacketId = 1;

// Resend records in sending order; peers in the order they were last heard from (the most recent last).
SResendRecord* s_ResendHead = nullptr;
SResendRecord* s_ResendTail = nullptr;
SPeerRecord* s_PeerHead = nullptr;
SPeerRecord* s_PeerTail = nullptr;
int s_PeerCount = 0;

// The record must be in the given list. Its own links are cleared, so a caller walking the list
// has to save next beforehand.
template <typename T> void Unlink(T* record, T*& head, T*& tail)
{
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else
        head = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    else
        tail = record->previous;
    record->next = record->previous = nullptr;
}

template <typename T> void Append(T* record, T*& head, T*& tail)
{
    record->previous = tail;
    record->next = nullptr;
    if (tail != nullptr)
        tail->next = record;
    else
        head = record;
    tail = record;
}

void FreeResend(SResendRecord* record)
{
    if (Buffer_Get(record->buffer) != nullptr) Buffer_Free(record->buffer);
    TK_FREE(record->host);
    TK_FREE(record);
}

void FreePeer(SPeerRecord* peer)
{
    TK_FREE(peer->host);
    TK_FREE(peer);
}

void Malformed(const char* host, int port, const char* why)
{
    DebugConsole->Output("RELY: malformed packet from %s:%d (%s).  discarding!\n", host, port, why);
}

// Builds a datagram of the type and id around the body in a new fast buffer, sends it and keeps it for resending;
// the send's result.
int SendRecorded(int socketId, const char* host, int port, int type, uint32_t id, const uint8_t* body, int bodyLength)
{
    const int total = RELY_HEADER_SIZE + bodyLength;
    const int buffer = Buffer_Create(total, BUFFER_FAST, 1);
    IBuffer* datagram = Buffer_Get(buffer);
    if (datagram == nullptr) return NET_ERR_RELIABLE;
    uint8_t* bytes = datagram->m_pData;
    Net_WriteWord(bytes + 4, static_cast<uint32_t>(type));
    Net_WriteWord(bytes + 8, id);
    if (bodyLength > 0) std::memcpy(bytes + RELY_HEADER_SIZE, body, static_cast<size_t>(bodyLength));
    // The checksum covers everything behind it, so it is written last, once type, id and body are
    // in place.
    Net_WriteWord(bytes, CRC32_Buffer(bytes + 4, total - 4));
    const int result = Network_SendUdpRaw(socketId, host, port, bytes, total);

    // Recorded whatever the send returned, so a datagram whose first send failed is tried again by
    // RELY_Tick.
    auto* record = static_cast<SResendRecord*>(TK_ALLOC_CLEAR(sizeof(SResendRecord)));
    record->packetId = id;
    record->buffer = buffer;
    record->host = String_Dup(host);
    record->port = static_cast<uint32_t>(port);
    record->socket = socketId;
    record->sentAt = Time_GetMicroseconds();
    Append(record, s_ResendHead, s_ResendTail);
    return result;
}

// With writePosition 3 and acknowledgedPosition 250 the difference is -247, and adding 255 gives
// the 8 ids in slots 250 to 254 and 0 to 2. Equal positions mean none pending, so the ring can
// hold at most 254 pending ids.
int PendingCount(const SPeerRecord* peer)
{
    int count = peer->writePosition - peer->acknowledgedPosition;
    if (peer->writePosition < peer->acknowledgedPosition) count += RELY_RING_SIZE;
    return count;
}

// Sends the pending ids, oldest first, as one datagram that is itself recorded for resending.
void RELY_SendAck(SPeerRecord* peer)
{
    const int pending = PendingCount(peer);
    if (pending == 0) return;
    uint8_t ids[RELY_RING_SIZE * 4];
    int position = peer->acknowledgedPosition;
    for (int i = 0; i < pending; ++i)
    {
        Net_WriteWord(ids + 4 * i, peer->receivedIds[position]);
        position = (position + 1) % RELY_RING_SIZE;
    }
    SendRecorded(static_cast<int>(peer->socket), peer->host, static_cast<int>(peer->port), RELY_ACK, s_NextPacketId++,
                 ids, pending * 4);
    // The ids count as reported from here on, because the resend record now carries them until the
    // peer confirms it.
    peer->acknowledgedPosition = peer->writePosition;
    peer->lastAcknowledged = Time_GetMicroseconds();
}

SPeerRecord* FindPeer(int socketId, const char* host, int port)
{
    for (SPeerRecord* peer = s_PeerHead; peer != nullptr; peer = peer->next)
        if (peer->port == static_cast<uint32_t>(port) && peer->socket == static_cast<uint32_t>(socketId) &&
            std::strcmp(peer->host, host) == 0)
            return peer;
    return nullptr;
}

// An id without a record, such as one already given up, is ignored.
void RemoveAcknowledged(uint32_t id)
{
    for (SResendRecord* record = s_ResendHead; record != nullptr; record = record->next)
    {
        if (record->packetId != id) continue;
        Unlink(record, s_ResendHead, s_ResendTail);
        FreeResend(record);
        return;
    }
}

} // namespace

int RELY_Send(int socketId, const char* host, int port, int buffer, int length)
{
    IBuffer* source = Buffer_Get(buffer);
    if (source == nullptr || length < 0) return NET_ERR_RELIABLE;
    if (length > source->m_Size) length = source->m_Size;
    // The payload is copied into the new datagram, so later changes to the caller's buffer do not
    // reach a resend.
    const int result = SendRecorded(socketId, host, port, RELY_DATA, s_NextPacketId++, source->m_pData, length);
    // An empty payload sent whole answers 0.
    return result >= RELY_HEADER_SIZE ? result - RELY_HEADER_SIZE : NET_ERR_RELIABLE;
}

bool RELY_RecordReceived(int socketId, const char* host, int port, uint32_t id)
{
    SPeerRecord* peer = FindPeer(socketId, host, port);
    if (peer != nullptr)
    {
        // The whole ring is searched, including ids already acknowledged, since a late copy can
        // still arrive after that.
        for (uint32_t received : peer->receivedIds)
        {
            if (received != id) continue;
            DebugConsole->Output("Already received packet %u from %s:%d\n", id, host, port);
            return false;
        }
        // Taken out here and appended below, which moves the peer to the recent end. A duplicate
        // has returned by now and leaves the order alone.
        Unlink(peer, s_PeerHead, s_PeerTail);
    }
    else
    {
        // Senders are not authenticated, so the peers kept are bounded.
        if (s_PeerCount >= RELY_MAX_PEERS)
        {
            // The head was heard from least recently. Its duplicate history and unreported ids go
            // with it.
            SPeerRecord* oldest = s_PeerHead;
            Unlink(oldest, s_PeerHead, s_PeerTail);
            FreePeer(oldest);
            --s_PeerCount;
        }
        peer = static_cast<SPeerRecord*>(TK_ALLOC_CLEAR(sizeof(SPeerRecord)));
        peer->host = String_Dup(host);
        peer->port = static_cast<uint32_t>(port);
        peer->socket = static_cast<uint32_t>(socketId);
        // Counting from now lets the first ids gather for a full period before they are
        // acknowledged.
        peer->lastAcknowledged = Time_GetMicroseconds();
        ++s_PeerCount;
    }
    Append(peer, s_PeerHead, s_PeerTail);
    peer->receivedIds[peer->writePosition] = id;
    peer->writePosition = static_cast<uint8_t>((peer->writePosition + 1) % RELY_RING_SIZE);
    // At 254 pending ids the acknowledgement cannot wait for the timer: one more would make both
    // positions equal, which reads as none pending.
    if (PendingCount(peer) == RELY_RING_SIZE - 1) RELY_SendAck(peer);
    return true;
}

const uint8_t* RELY_Receive(int socketId, const uint8_t* datagram, int length, const char* host, int port,
                            int* payloadLength)
{
    *payloadLength = 0;
    // Checksum and type word take 8 bytes in each type of datagram.
    if (length < 8)
    {
        Malformed(host, port, "too short");
        return nullptr;
    }
    if (CRC32_Buffer(datagram + 4, length - 4) != Net_ReadWord(datagram))
    {
        DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", host, port);
        return nullptr;
    }
    const int type = datagram[4];
    // Plain datagrams carry no id, so they skip the duplicate check and are not acknowledged.
    if (type == RELY_PLAIN)
    {
        *payloadLength = length - 8;
        return datagram + 8;
    }
    if (type != RELY_DATA && type != RELY_ACK)
    {
        Malformed(host, port, "unknown type");
        return nullptr;
    }
    // An acknowledgement of three ids is 12 + 12 = 24 bytes; one of 25 bytes would end inside an
    // id and is rejected.
    if (length < RELY_HEADER_SIZE || (type == RELY_ACK && (length - RELY_HEADER_SIZE) % 4 != 0))
    {
        Malformed(host, port, "bad length");
        return nullptr;
    }
    const uint32_t id = Net_ReadWord(datagram + 8);
    // Recorded only after the checks above, so a damaged datagram leaves no id behind and its
    // resend is still accepted.
    if (!RELY_RecordReceived(socketId, host, port, id)) return nullptr;
    if (type == RELY_DATA)
    {
        *payloadLength = length - RELY_HEADER_SIZE;
        return datagram + RELY_HEADER_SIZE;
    }
    for (int at = RELY_HEADER_SIZE; at < length; at += 4)
        RemoveAcknowledged(Net_ReadWord(datagram + at));
    return nullptr;
}

void RELY_Tick()
{
    const int64_t now = Time_GetMicroseconds();
    for (SPeerRecord* peer = s_PeerHead; peer != nullptr; peer = peer->next)
    {
        const float since = static_cast<float>(static_cast<double>(now - peer->lastAcknowledged) / 1000000.0);
        if (since > RELY_ACK_PERIOD_S && PendingCount(peer) > 0) RELY_SendAck(peer);
    }
    SResendRecord* record = s_ResendHead;
    // The list is in sending order, so the first record that is not overdue ends the search.
    while (record != nullptr && now - record->sentAt > RELY_RESEND_US)
    {
        SResendRecord* next = record->next;
        Unlink(record, s_ResendHead, s_ResendTail);
        IBuffer* datagram = Buffer_Get(record->buffer);
        // With regular ticks the resends go out at about 3, 6 and so on to 30 seconds, and the
        // record is dropped at about 33.
        if (datagram != nullptr && record->resends >= RELY_MAX_RESENDS)
        {
            DebugConsole->Output("RELY: no acknowledgement of packet %u to %s:%u after %d resends, giving up\n",
                                 record->packetId, record->host, record->port, record->resends);
            datagram = nullptr;
        }
        const int result = datagram != nullptr
                               ? Network_SendUdpRaw(record->socket, record->host, static_cast<int>(record->port),
                                                    datagram->m_pData, datagram->m_Size)
                               : -1;
        // A missing buffer, too many resends and a failed send all end here: the record is dropped
        // and the next one gets its turn.
        if (result < 0)
        {
            FreeResend(record);
            record = next;
            continue;
        }
        record->sentAt = now;
        ++record->resends;
        Append(record, s_ResendHead, s_ResendTail);
        // At most one datagram is successfully resent per tick, which spreads a backlog over
        // several ticks.
        break;
    }
}

// The id counter is not reset, so numbering continues if sending starts again.
void RELY_FreeAll()
{
    while (s_ResendHead != nullptr)
    {
        SResendRecord* record = s_ResendHead;
        Unlink(record, s_ResendHead, s_ResendTail);
        FreeResend(record);
    }
    while (s_PeerHead != nullptr)
    {
        SPeerRecord* peer = s_PeerHead;
        Unlink(peer, s_PeerHead, s_PeerTail);
        FreePeer(peer);
    }
    s_PeerCount = 0;
}

int RELY_PeerCount()
{
    return s_PeerCount;
}

// Walks the list; unconfirmed acknowledgements count as well as data.
int RELY_ResendCount()
{
    int count = 0;
    for (SResendRecord* record = s_ResendHead; record != nullptr; record = record->next)
        ++count;
    return count;
}
