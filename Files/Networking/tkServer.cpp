/*
 * Runs one listening socket and its clients without waiting, one pass per call of Process. Start
 * opens the socket and puts it in the same slot table as the clients; each pass first flushes
 * queued bytes, then polls the table and serves the ready slots. Stream servers accept clients and
 * take them from login to connected to gone, while datagram servers read straight from the
 * listening socket. Handlers run during a pass may close clients or the server itself, so sockets
 * are held while in use and deletion of the server waits until the pass ends.
 */
#include "Files/Networking/tkServer.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/tkSocket.h"
#include "Files/Debug/Debug_Server.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace
{

constexpr int SERVER_RECEIVE_SIZE = 65536;
constexpr int DATAGRAM_GROWTH = 32768;

// The length test comes first, so the three words are read only when 12 bytes are there.
bool IsLoginPacket(const uint8_t* bytes, int length)
{
    return length >= 12 && Net_ReadWord(bytes) == NET_LOGIN_WORD_A && Net_ReadWord(bytes + 4) == NET_LOGIN_WORD_B &&
           Net_ReadWord(bytes + 8) == static_cast<uint32_t>(NET_LOGIN_SIZE);
}

bool IsDebuggerPacket(const uint8_t* bytes, int length)
{
    return length >= NET_DEBUG_MIN_PACKET && Net_ReadWord(bytes) == NET_DEBUG_MAGIC &&
           Net_ReadWord(bytes + 4) == NET_DEBUG_HEADER_WORD;
}

} // namespace

tkServer::tkServer(bool raw) : m_bRaw(raw)
{
    m_pRecvBuffer = static_cast<uint8_t*>(TK_ALLOC_CLEAR(SERVER_RECEIVE_SIZE));
    m_RecvSize = SERVER_RECEIVE_SIZE;
}

tkServer::~tkServer()
{
    // Debugger connections belong to their server alone; script connections belong to their table entries.
    for (uint32_t slot = 0; m_pClientSet != nullptr && slot < m_pClientSet->capacity; ++slot)
    {
        // The table is null if Start did not succeed. The listening socket of a debugger server
        // carries the debugger flag too, so it is left out here and destroyed once below.
        tkSocket* client = m_pClientSet->slots[slot];
        if (client != nullptr && client != m_pListenSocket && client->m_bDebuggerLink) tkSocket::Destroy(client);
    }
    tkSocket::Destroy(m_pListenSocket);
    TK_FREE(m_pClientSet);
    TK_FREE(m_pReadySet);
    TK_FREE(m_pRecvBuffer);
}

// Use this instead of delete: a handler inside Process may call it while the pass still uses the
// members. A second call does nothing.
void tkServer::Destroy(tkServer* server)
{
    if (server == nullptr || server->m_bDestroyed) return;
    if (server->m_Busy > 0)
    {
        // The running pass stops at its next step and deletes the server.
        server->m_bDestroyed = true;
        if (server->m_pListenSocket != nullptr) server->m_pListenSocket->Close();
        return;
    }
    delete server;
}

int tkServer::Start(int type, int port, int maxClients, bool debugger)
{
    m_MaxClients = maxClients;
    m_Type = type;
    if (type > 4 || type == NET_KIND_BLUETOOTH) return -1;
    auto* listen = new tkSocket(type);
    listen->m_bDebuggerLink = debugger;
    listen->Init();
    if (listen->m_Socket < 0)
    {
        DebugConsole->Output("Error: Can't open main server socket\n");
        delete listen;
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Script servers serve play between machines, so they take every local address; the debugger link is for a
    // debugger on this machine only.
    address.sin_addr.s_addr = htonl(debugger ? INADDR_LOOPBACK : INADDR_ANY);
    // m_pListenSocket is set only after binding and listening succeed. After a failure it stays as
    // it was, and Process returns at once while it is null.
    if (listen->Bind(&address) != 0)
    {
        DebugConsole->Output("cannot bind port ");
        delete listen;
        return -1;
    }
    // Datagram sockets do not listen for connections; they get a growing command buffer instead.
    if (type == NET_KIND_UDP || type == 4)
        listen->m_pCommandBuffer = new Buffer_Standard(m_DatagramSize, BUFFER_GROW, 1);
    // The debugger link takes quick bursts of connections (a debugger probing, tools retrying): its queue is the
    // system's largest so that none is dropped before the server gets to it.
    else if (listen->Listen(debugger ? SOMAXCONN : 5) != 0)
    {
        DebugConsole->Output("cannot listen on selected port");
        delete listen;
        return -1;
    }
    m_pListenSocket = listen;
    listen->m_Port = port;
    listen->m_Id = m_Id;
    m_pClientSet = static_cast<SSocketSet*>(TK_ALLOC_CLEAR(sizeof(SSocketSet)));
    m_pClientSet->capacity = NET_SOCKET_SET_CAPACITY;
    m_pReadySet = static_cast<pollfd*>(TK_ALLOC_CLEAR(sizeof(pollfd) * NET_SOCKET_SET_CAPACITY));
    // The table is freshly cleared, so the listening socket takes slot 0. It is not part of
    // m_ClientCount.
    AddClient(listen);
    return 0;
}

// Works before or after Start, which copies the id to the listening socket.
void tkServer::SetId(int id)
{
    m_Id = id;
    if (m_pListenSocket != nullptr) m_pListenSocket->m_Id = id;
}

// Takes the lowest free slot and leaves m_ClientCount to the caller. The cleared ready flag keeps
// a client added during a pass from being read before the next poll. The result is -1 when the
// table is full.
int tkServer::AddClient(tkSocket* client)
{
    for (uint32_t slot = 0; slot < m_pClientSet->capacity; ++slot)
    {
        if (m_pClientSet->slots[slot] != nullptr) continue;
        m_pClientSet->slots[slot] = client;
        m_pClientSet->ready[slot] = false;
        return static_cast<int>(slot);
    }
    return -1;
}

bool tkServer::HasClient(const tkSocket* client) const
{
    if (m_pClientSet == nullptr || client == nullptr) return false;
    for (uint32_t slot = 0; slot < m_pClientSet->capacity; ++slot)
        if (m_pClientSet->slots[slot] == client) return true;
    return false;
}

// Empties the slot without moving others, so a pass walking the table by index stays valid. The
// client count is left alone, unlike in RemoveClient.
void tkServer::ForgetClient(tkSocket* client)
{
    if (m_pClientSet == nullptr || client == nullptr) return;
    for (uint32_t slot = 0; slot < m_pClientSet->capacity; ++slot)
    {
        if (m_pClientSet->slots[slot] != client) continue;
        m_pClientSet->slots[slot] = nullptr;
        m_pClientSet->ready[slot] = false;
    }
}

// The membership test keeps the count right when a client is removed twice: the second call
// returns false and subtracts nothing.
bool tkServer::RemoveClient(tkSocket* client)
{
    if (!HasClient(client)) return false;
    ForgetClient(client);
    --m_ClientCount;
    return true;
}

// Polls with a time-out of 0 and turns the result into ready flags. Empty slots are left out of
// the poll array, so slotOf maps back: with slots 0 and 2 in use it holds 0 and 2, and an event on
// the second entry marks slot 2.
bool tkServer::WaitReady()
{
    int count = 0;
    int slotOf[NET_SOCKET_SET_CAPACITY];
    for (uint32_t slot = 0; slot < m_pClientSet->capacity; ++slot)
    {
        m_pClientSet->ready[slot] = false;
        tkSocket* socket = m_pClientSet->slots[slot];
        if (socket == nullptr || socket->m_Socket < 0) continue;
        m_pReadySet[count] = pollfd{socket->m_Socket, POLLIN, 0};
        slotOf[count++] = static_cast<int>(slot);
    }
    if (count == 0 || poll(m_pReadySet, static_cast<nfds_t>(count), 0) <= 0) return false;
    // A hang-up or error counts as ready too, so that the following read notices the lost
    // connection.
    for (int i = 0; i < count; ++i)
        if (m_pReadySet[i].revents & (POLLIN | POLLHUP | POLLERR)) m_pClientSet->ready[slotOf[i]] = true;
    return true;
}

void tkServer::Process()
{
    if (m_pListenSocket == nullptr || m_bDestroyed) return;
    ++m_Busy;
    // Bytes a client could not take earlier go out first, before this pass reads anything that may
    // add more.
    for (uint32_t slot = 0; slot < m_pClientSet->capacity; ++slot)
    {
        tkSocket* client = m_pClientSet->slots[slot];
        if (client != nullptr && client->HasQueuedBytes()) client->FlushQueue();
    }
    if (m_Type == NET_KIND_TCP || m_Type == 3)
        TcpPass();
    else
        UdpPass();
    // Nothing may touch a member after this line. The counter makes a nested pass leave the
    // deletion to the outermost one.
    if (--m_Busy == 0 && m_bDestroyed) delete this;
}

void tkServer::TcpPass()
{
    if (!WaitReady()) return;
    for (uint32_t slot = 0; slot < m_pClientSet->capacity && !m_bDestroyed; ++slot)
    {
        if (!m_pClientSet->ready[slot]) continue;
        m_pClientSet->ready[slot] = false;
        tkSocket* client = m_pClientSet->slots[slot];
        if (client == nullptr) continue;
        if (client == m_pListenSocket)
        {
            AcceptClient();
            continue;
        }
        // Reading can run handlers that destroy this client. The hold keeps the object until Drop,
        // and when Drop answers false the pointer is not used again.
        client->Hold();
        const bool readAny = client->ReadFrames(this);
        if (!tkSocket::Drop(client) || m_bDestroyed) continue;
        // Ready but nothing read means that the other side has closed. The table is asked again
        // because a handler may have removed the client already.
        if (!readAny && HasClient(client)) ClientGone(client);
    }
}

// The client is not yet in the table, the count or a network entry, so deleting it is all the
// cleanup needed.
void tkServer::Refuse(tkSocket* client)
{
    client->SetPeerAddress();
    DebugConsole->Output("Client Refused: %s\n", client->m_Address);
    if (client->Send(NET_REFUSAL, NET_REFUSAL_SIZE) != NET_REFUSAL_SIZE) DebugConsole->Output("send error");
    delete client;
}

void tkServer::AcceptClient()
{
    const int descriptor = m_pListenSocket->Accept();
    if (descriptor < 0) return;
    auto* client = new tkSocket(descriptor, m_Type, true);
    // The listening socket is not counted: with a maximum of 2 the third client is refused.
    if (m_ClientCount >= m_MaxClients)
    {
        Refuse(client);
        return;
    }
    // Debugger links take no network entry and keep the id -1.
    int id = -1;
    if (m_pListenSocket->m_bDebuggerLink)
        client->m_bDebuggerLink = true;
    else
    {
        id = Network_AllocEntry();
        if (id < 0)
        {
            Refuse(client);
            return;
        }
        SNetworkEntry* entry = Network_Entry(id);
        entry->serverConnection = true;
        entry->socket = client;
    }
    // Accepted connections never block the frame; unsent bytes wait in their queue.
    client->SetNonBlocking();
    ++m_ClientCount;
    AddClient(client);
    client->SetPeerAddress();
    DebugConsole->Output("Client(%d) Connected: %s\n", id, client->m_Address);
    client->m_Port = m_pListenSocket->m_Port;
    // A client of a server that is not raw must log in first, so its connect event waits for
    // HandleClientData.
    if (!m_bRaw)
    {
        client->m_ServerState = NET_SERVER_LOGIN;
        if (client->Send(NET_GREETING, NET_GREETING_SIZE) != NET_GREETING_SIZE)
        {
            // A client that cannot even take the greeting (it reset the connection) gives its entry back at once.
            DebugConsole->Output("send error");
            RemoveClient(client);
            if (Network_FreeEntryOfSocket(client) < 0) tkSocket::Destroy(client);
            return;
        }
    }
    if (client->m_bDebuggerLink) client->m_pCommandBuffer = new Buffer_Standard(m_DatagramSize, BUFFER_GROW, 1);
    client->m_Id = id;
    // Raw servers have no login, so the client counts as connected at once and the event is posted
    // here.
    if (m_bRaw)
    {
        client->m_ServerState = NET_SERVER_CONNECTED;
        Network_PostConnectEvent(m_Id, id, client->m_Port, client->m_PeerPort, client->m_Address, true);
    }
}

// Handles a connection closed by the other side. The order matters: the values for the event are
// copied first, because the client may be destroyed before it is posted.
void tkServer::ClientGone(tkSocket* client)
{
    DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_Id, client->m_Address);
    char address[64];
    std::snprintf(address, sizeof address, "%s", client->m_Address);
    const int port = client->m_Port;
    const int peerPort = client->m_PeerPort;
    // A client that never finished its login had no connect event, so it gets no disconnect event
    // either.
    const bool wasConnected = client->m_ServerState == NET_SERVER_CONNECTED;
    if (client->m_bDebuggerLink) Debug_LeaveRunState();
    RemoveClient(client);
    client->Close();
    client->m_ServerState = NET_SERVER_GONE;
    if (client->m_bDebuggerLink)
    {
        tkSocket::Destroy(client);
        return;
    }
    const int id = Network_FreeEntryOfSocket(client);
    // A negative id means that no network entry held the socket, so it is destroyed here.
    if (id < 0) tkSocket::Destroy(client);
    if (wasConnected) Network_PostConnectEvent(m_Id, id, port, peerPort, address, false);
}

// Reads each ready socket until nothing is waiting, not one datagram per pass, so that a burst
// does not pile up between calls.
void tkServer::UdpPass()
{
    if (!WaitReady()) return;
    for (uint32_t slot = 0; slot < m_pClientSet->capacity && !m_bDestroyed; ++slot)
    {
        if (!m_pClientSet->ready[slot]) continue;
        m_pClientSet->ready[slot] = false;
        tkSocket* socket = m_pClientSet->slots[slot];
        if (socket == nullptr) continue;
        socket->Hold();
        // Checked before each datagram, since the handler of the previous one may have destroyed
        // the server or closed the socket.
        while (!m_bDestroyed && !socket->IsDestroyed() && socket->m_Socket >= 0)
        {
            // Polling again before each read keeps RecvFrom from blocking once the last datagram
            // is taken.
            pollfd check{socket->m_Socket, POLLIN, 0};
            if (poll(&check, 1, 0) <= 0 || (check.revents & POLLIN) == 0) break;
            const int available = socket->BytesAvailable();
            // The buffer grows in steps and does not shrink: 70000 waiting bytes raise it from
            // 65536 to 98304.
            while (available > m_RecvSize)
            {
                TK_RESIZE(m_pRecvBuffer, static_cast<size_t>(m_RecvSize) + DATAGRAM_GROWTH);
                m_RecvSize += DATAGRAM_GROWTH;
            }
            const char* sender = nullptr;
            int senderPort = 0;
            const int got = socket->RecvFrom(m_pRecvBuffer, m_RecvSize, &sender, &senderPort);
            // Ends the reading of this socket for now; datagrams still waiting are found by the
            // next pass.
            if (got < 1) break;
            // Stored before the data is handled, so the socket's address and ports describe the
            // sender of the current datagram and change with each one.
            std::snprintf(socket->m_Address, sizeof socket->m_Address, "%s", sender);
            socket->m_Port = senderPort;
            socket->m_PeerPort = senderPort;
            HandleClientData(socket, m_pRecvBuffer, got);
        }
        tkSocket::Drop(socket);
    }
}

// Takes one block of received bytes by the client's state. A stream client in the login state must
// present a valid login or is dropped; afterwards debugger packets go to the debugger and the rest
// to Deliver. Datagrams have no login, so their state is not looked at.
void tkServer::HandleClientData(tkSocket* client, const uint8_t* bytes, int length)
{
    const bool datagram = m_Type == NET_KIND_UDP || m_Type == 4;
    if (!datagram && client->m_ServerState == NET_SERVER_LOGIN)
    {
        if (!IsLoginPacket(bytes, length))
        {
            DebugConsole->Output("ERROR: login failed\n");
            // Removed from the table before its entry is freed, so that no later pass finds a
            // destroyed client.
            RemoveClient(client);
            if (Network_FreeEntryOfSocket(client) < 0) tkSocket::Destroy(client);
            return;
        }
        uint8_t accept[NET_ACCEPT_SIZE];
        Net_WriteWord(accept, NET_ACCEPT_WORD_A);
        Net_WriteWord(accept + 4, NET_ACCEPT_WORD_B);
        Net_WriteWord(accept + 8, NET_ACCEPT_SIZE);
        client->SendStream(accept, NET_ACCEPT_SIZE);
        client->m_ServerState = NET_SERVER_CONNECTED;
        // A client may send its first frames right behind the login; they were read with it and go back to the
        // stream for the next frame read.
        if (length > NET_LOGIN_SIZE) client->Unread(bytes + NET_LOGIN_SIZE, length - NET_LOGIN_SIZE);
        if (client->m_bDebuggerLink)
            Debug_SetConnected(true);
        else
            Network_PostConnectEvent(m_Id, client->m_Id, client->m_Port, client->m_PeerPort, client->m_Address, true);
        return;
    }
    if (!datagram && client->m_ServerState != NET_SERVER_CONNECTED) return;
    // Both tests are needed: a script client sending the same header words gets ordinary delivery,
    // and so does other data on a debugger link.
    if (client->m_bDebuggerLink && IsDebuggerPacket(bytes, length))
    {
        // The command buffer is reused from packet to packet, so it is rewound before each one.
        if (client->m_pCommandBuffer != nullptr) client->m_pCommandBuffer->Seek(0, 0);
        ProcessDebugPacket(client, client->m_pCommandBuffer, bytes, length);
        return;
    }
    client->Deliver(length, bytes);
}
