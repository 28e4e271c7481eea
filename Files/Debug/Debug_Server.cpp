/*
 * Puts the debugger's link interfaces on top of the network layer's TCP server. A link from
 * DebugServer_Open owns its server; each Process call services it, and a packet arriving on a
 * socket is wrapped in a short-lived connection object and handed to the packet handler, whose
 * replies go back the same way. The ping uses a separate loopback UDP socket, which its caller
 * must destroy.
 */
#include "Files/Debug/Debug_Server.h"

#include "Files/Debug/Debug_Protocol.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/tkServer.h"
#include "Files/Networking/tkSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <vector>

namespace
{
// The network layer's server seen as the debugger server.
class CDebugServerLink final : public IDebugLink
{
public:
    explicit CDebugServerLink(tkServer* server) : m_pServer(server) {}
    ~CDebugServerLink() override { tkServer::Destroy(m_pServer); }
    CDebugServerLink(const CDebugServerLink&) = delete;
    CDebugServerLink& operator=(const CDebugServerLink&) = delete;

    void Process() override { m_pServer->Process(); }
    int64_t ReceiveBufferBytes() const override
    {
        return m_pServer->m_pRecvBuffer != nullptr ? m_pServer->m_RecvSize : 0;
    }

    void Wait(int milliseconds) override
    {
        // The list is rebuilt on each call because clients come and go between calls.
        std::vector<pollfd> watched;
        if (m_pServer->m_pListenSocket != nullptr && m_pServer->m_pListenSocket->m_Socket >= 0)
            watched.push_back({m_pServer->m_pListenSocket->m_Socket, POLLIN, 0});
        const SSocketSet* clients = m_pServer->m_pClientSet;
        for (uint32_t i = 0; clients != nullptr && i < clients->capacity; ++i)
        {
            const tkSocket* client = clients->slots[i];
            if (client != nullptr && client->m_Socket >= 0) watched.push_back({client->m_Socket, POLLIN, 0});
        }
        // The result is ignored: a timeout, an interruption and arriving data all just end the
        // wait, and Process does the reading. With nothing to watch this is a plain sleep.
        poll(watched.data(), watched.size(), milliseconds);
    }

private:
    tkServer* m_pServer;
};

// Replies of one packet go back on the connection it came from, behind anything still queued there.
class CSocketConnection final : public IDebugConnection
{
public:
    explicit CSocketConnection(tkSocket* socket) : m_pSocket(socket) {}
    bool Send(const uint8_t* data, int length) override
    {
        // A partly sent reply counts as a failure.
        return m_pSocket != nullptr && m_pSocket->SendStream(data, length) == length;
    }

private:
    tkSocket* m_pSocket;
};
} // namespace

IDebugLink* DebugServer_Open(int port)
{
    auto* server = new tkServer(false);
    if (server->Start(NET_KIND_TCP, port, 1, true) != 0)
    {
        tkServer::Destroy(server);
        return nullptr;
    }
    return new CDebugServerLink(server);
}

void Debug_LeaveRunState()
{
    // Debug_SetConnected(false) already resumes the game. The other branch covers a connection
    // that ends before it was marked connected; it does not count as a departure, so
    // Debug_WaitForDebugger goes on waiting.
    if (g_DebugRun.connected)
        Debug_SetConnected(false);
    else
        Debug_SetPaused(false);
}

void ProcessDebugPacket(tkSocket* connection, IBuffer* commandBuffer, const uint8_t* packet, int length)
{
    if (commandBuffer == nullptr) return;
    // Lives on the stack for this one packet, so the handler must not keep a pointer to it.
    CSocketConnection replies(connection);
    ProcessDebugPacket(&replies, commandBuffer, packet, length);
}

tkSocket* DebugServer_CreatePingSocket()
{
    auto* socket = new tkSocket(NET_KIND_UDP);
    // Port 0 (the cleared field) takes any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket->CreateSocket() < 0 || socket->Bind(&address) != 0)
    {
        delete socket;
        return nullptr;
    }
    // A send on this socket returns at once instead of stalling its caller.
    socket->SetNonBlocking();
    return socket;
}

int DebugServer_SendPing(tkSocket* socket, const char* address, int port, const void* data, int length)
{
    return socket != nullptr ? socket->SendTo(address, port, data, length, true) : NET_ERR_NO_SOCKET;
}

void DebugServer_DestroySocket(tkSocket* socket)
{
    delete socket;
}
