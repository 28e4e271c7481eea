#include "Files/Debug/Debug_Server.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Debug/Debug_Protocol.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/tkServer.h"
#include "Files/Networking/tkSocket.h"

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
        std::vector<pollfd> watched;
        if (m_pServer->m_pListenSocket != nullptr && m_pServer->m_pListenSocket->m_Socket >= 0)
            watched.push_back({m_pServer->m_pListenSocket->m_Socket, POLLIN, 0});
        const SSocketSet* clients = m_pServer->m_pClientSet;
        for (uint32_t i = 0; clients != nullptr && i < clients->capacity; ++i)
        {
            const tkSocket* client = clients->slots[i];
            if (client != nullptr && client->m_Socket >= 0) watched.push_back({client->m_Socket, POLLIN, 0});
        }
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
    if (g_DebugRun.connected)
        Debug_SetConnected(false);
    else
        Debug_SetPaused(false);
}

void ProcessDebugPacket(tkSocket* connection, IBuffer* commandBuffer, const uint8_t* packet, int length)
{
    if (commandBuffer == nullptr) return;
    CSocketConnection replies(connection);
    ProcessDebugPacket(&replies, commandBuffer, packet, length);
}

int DebugServer_CreatePingSocket()
{
    int id = -1;
    if (!Builtin_FindByName("network_create_socket", &id)) return -1;
    SBuiltinFunction* entry = Builtin_GetEntryChecked(id);
    if (entry == nullptr || entry->function == nullptr) return -1;
    RValue result;
    result.kind = KIND_REAL;
    result.val = -1;
    RValue kind;
    kind.kind = KIND_REAL;
    kind.flags = 0;
    kind.val = NET_KIND_UDP;
    entry->function(result, nullptr, nullptr, 1, &kind);
    return result.Kind() == KIND_REAL ? static_cast<int>(result.val) : -1;
}

int DebugServer_SendPing(int socket, const char* address, int port, const void* data, int length)
{
    tkSocket* entry = Network_SocketOf(socket);
    return entry != nullptr ? entry->SendTo(address, port, data, length, true) : NET_ERR_NO_SOCKET;
}

bool DebugServer_SocketLive(int socket)
{
    return Network_SocketOf(socket) != nullptr;
}

void DebugServer_DestroySocket(int socket)
{
    if (Network_Entry(socket) != nullptr && Network_Entry(socket)->inUse) Network_DestroyEntry(socket);
}
