// The runner's one socket object: a descriptor with its own receive, send and delivery buffers, the reader that turns
// a TCP stream back into frames, the datagram reader, the client side of the connection handshake and the send
// operations. Script sockets, a server's listening and accepted sockets and debugger connections are all tkSockets.
#pragma once

#include "Files/Networking/NetProtocol.h"

#include <cstdint>
#include <netinet/in.h>

class IBuffer;
class tkServer;

class tkSocket
{
public:
    // A socket over the descriptor (-1 for none) of the kind; withBuffer gives it a 4096-byte receive buffer.
    tkSocket(int descriptor, int type, bool withBuffer);
    // A socket of the kind with no descriptor and no buffers.
    explicit tkSocket(int type);
    ~tkSocket();
    tkSocket(const tkSocket&) = delete;
    tkSocket& operator=(const tkSocket&) = delete;

    // Deletes the socket, or only closes it and marks it for deletion while one of its readers is running (an event
    // handler may destroy the socket that delivered its data); the last Drop then deletes it.
    static void Destroy(tkSocket* socket);
    void Hold() { ++m_Holds; }
    // Ends a Hold; deletes the socket when it was destroyed meanwhile. Returns false when it is gone.
    static bool Drop(tkSocket* socket);
    bool IsDestroyed() const { return m_bDestroyed; }

    // Makes the descriptor: datagram for kinds 1 and 4, stream otherwise; the descriptor or -1.
    int CreateSocket();
    // Prepares a listening socket; 0 or a negative code.
    int Init();
    int Bind(const sockaddr_in* address);
    int Listen(int backlog);
    int Accept();
    int Recv(void* bytes, int count);
    int Send(const void* bytes, int count);
    int RecvFrom(void* buffer, int size, const char** senderText, int* senderPort);
    int BytesAvailable();
    // Switches the descriptor to non-blocking mode; false when that failed.
    bool SetNonBlocking();

    // Sends one network frame (header and payload); its full length once sent or queued whole, else -2.
    int SendFramed(const void* payload, int length);
    // Sends stream bytes behind any bytes still queued; the count once sent or queued whole, else -2.
    int SendStream(const void* bytes, int length);
    // Sends as much of the outgoing queue as the socket takes now; false when the socket failed.
    bool FlushQueue();
    bool HasQueuedBytes() const { return m_QueueUsed > 0; }
    // One datagram to host:port, framed or not; its full length or a negative code.
    int SendTo(const char* host, int port, const void* data, int length, bool framed);

    // Connect followed by the client handshake; 0 connected (or handshake deferred), -1 handshake failed, else the
    // connect's code.
    int ConnectWithHandshake(const char* host, int port);
    // The frame's progress of a non-blocking connect and handshake.
    void PollConnect();
    // One step of the non-blocking handshake: 2 connected, 1 waiting, 0 failed (the socket is closed).
    int PollHandshake();

    // Reads a frame header or the start of unframed data; false when nothing was read.
    bool ReadHeader();
    // Gathers stream data into frames and hands each to the server (or delivers it); true when anything was read.
    bool ReadFrames(tkServer* server);
    // Reads every pending datagram and delivers each.
    void ReadDatagrams();
    // Turns one frame, datagram or chunk into a network data event (bytes null: the receive buffer).
    void Deliver(int length, const uint8_t* bytes);
    // Puts bytes back in front of the stream (what followed a login in the same read): the frame reader takes them
    // before anything the descriptor holds.
    void Unread(const uint8_t* bytes, int length);

    // Keeps the read and write time-outs (milliseconds) and applies them to the descriptor, now or when it is made;
    // the result of the last socket-option call, 0 when there is no descriptor yet.
    int SetTimeouts(int readTimeout, int writeTimeout);
    int DisableLinger();
    void SetPeerAddress();
    // A new IPv4 socket address (tracked memory), or null when the host cannot be resolved.
    static sockaddr_in* ResolveAddress(const char* host);
    void Close();

    // True when the peer sent something no stream of this system carries (a frame too large); the connection is
    // ended like one the peer closed.
    bool m_bPeerFault = false;

    int m_Socket = -1;
    int m_BroadcastSocket = -1;
    int m_Type = 0;
    int m_Flags = 0;
    uint32_t m_AcceptAddressLength = 0;
    sockaddr_in m_AcceptAddress{};
    int m_ServerState = 0;
    bool m_bDebuggerLink = false;
    bool m_bConnecting = false;
    bool m_bHandshakeWanted = false;
    bool m_bHandshaking = false;
    bool m_bReliable = false;
    int m_HandshakeState = 0;
    int64_t m_HandshakeStart = 0;
    uint64_t m_ConnectStart = 0;
    IBuffer* m_pCommandBuffer = nullptr;
    uint8_t* m_pRecvBuffer = nullptr;
    int32_t m_RecvSize = 0;
    uint8_t* m_pSendBuffer = nullptr;
    int32_t m_SendSize = 0;
    uint8_t* m_pDeliveryBuffer = nullptr;
    int32_t m_DeliverySize = 0;
    int m_Id = -1;
    char m_Address[64] = {};
    int m_Port = 0;
    int m_PeerPort = 0;
    int m_ReadTimeout = 120;
    int m_WriteTimeout = 120;
    int32_t m_ExpectedSize = 0;
    int32_t m_Received = 0;
    bool m_bIPv6 = false;

    // Bytes of a frame header that arrived split, kept until the whole header is there.
    int32_t m_HeaderHave = 0;
    // Stream bytes the socket did not take yet (m_QueueUsed of them from m_QueueStart on); they go out before
    // anything sent later.
    uint8_t* m_pQueue = nullptr;
    int32_t m_QueueStart = 0;
    int32_t m_QueueUsed = 0;
    int32_t m_QueueSize = 0;
    // Stream bytes put back by Unread, read before the descriptor.
    uint8_t* m_pUnread = nullptr;
    int32_t m_UnreadUsed = 0;
    int32_t m_UnreadStart = 0;
    // Unframed stream bytes held before they are delivered as one chunk.
    int32_t m_UnframedLimit = NET_MAX_UNFRAMED_SIZE;

private:
    // Reads exactly n bytes into the start of the receive buffer, waiting up to 5 seconds and servicing the
    // program's own servers meanwhile; the count read.
    int ReadExact(int n);
    bool GrowReceiveBuffer(int64_t size);
    // The stream as the frame reader sees it: bytes put back first, then the descriptor.
    int StreamAvailable();
    int ReadStream(uint8_t* bytes, int count);
    void GrowSendBuffer(int size);
    void HandOver(tkServer* server, int length);
    bool AppendToQueue(const uint8_t* bytes, int length);
    void FailHeader(const char* why, int64_t size);

    int m_Holds = 0;
    bool m_bDestroyed = false;
};

// The last resolver error code.
extern int g_NetLastError;

// Writes a hex dump of the bytes to the debug console after the prefix.
void Net_HexDump(const char* prefix, const uint8_t* bytes, int length);
