/*
 * Owns the fixed array of entries through which scripts reach sockets and servers, and tears down
 * what the entries point to. The poll walks the array in id order: it advances a connect, flushes
 * queued bytes, then either runs a server's pass or reads a client socket, and ends with the
 * reliable layer's tick. Handlers may destroy entries during the walk, so a socket is held while
 * it is worked on.
 */
#include "Files/Networking/Network.h"

#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Rely.h"
#include "Files/Networking/tkServer.h"
#include "Files/Networking/tkSocket.h"

#include <cstring>

int g_NetConnectTimeout = 50000;
bool g_bNetNonBlocking = false;

namespace
{

SNetworkEntry s_Entries[NET_MAX_ENTRIES];

void RemoveFromServers(tkSocket* socket)
{
    for (SNetworkEntry& entry : s_Entries)
        if (entry.inUse && entry.server != nullptr) entry.server->RemoveClient(socket);
}

// Reads a client socket of the table: streams by the frame reader, datagrams by the datagram reader.
void ReadEntrySocket(tkSocket* socket)
{
    if (socket->m_pRecvBuffer == nullptr || socket->m_bConnecting || socket->m_bHandshaking || socket->m_Socket < 0)
        return;
    // Type 4 is read like UDP and type 3 like TCP; any other type is not read at all.
    if (socket->m_Type == NET_KIND_UDP || socket->m_Type == 4)
    {
        socket->ReadDatagrams();
        return;
    }
    if (socket->m_Type != NET_KIND_TCP && socket->m_Type != 3) return;
    // The socket may be destroyed during the read, so that is tested before Close. The hold taken
    // by Network_Poll keeps the object valid for the test.
    socket->ReadFrames(nullptr);
    // A client socket whose peer sent an impossible frame is closed and no longer read.
    if (!socket->IsDestroyed() && socket->m_bPeerFault) socket->Close();
}

} // namespace

SNetworkEntry* Network_Entry(int id)
{
    return id >= 0 && id < NET_MAX_ENTRIES ? &s_Entries[id] : nullptr;
}

int Network_AllocEntry()
{
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
    {
        if (s_Entries[id].inUse) continue;
        s_Entries[id] = SNetworkEntry{true, false, nullptr, nullptr};
        return id;
    }
    return -1;
}

tkSocket* Network_SocketOf(int id)
{
    SNetworkEntry* entry = Network_Entry(id);
    if (entry == nullptr || !entry->inUse) return nullptr;
    if (entry->socket != nullptr) return entry->socket;
    return entry->server != nullptr ? entry->server->m_pListenSocket : nullptr;
}

void Network_DestroyEntry(int id)
{
    SNetworkEntry* entry = Network_Entry(id);
    if (entry == nullptr || !entry->inUse) return;
    // The entry is marked free before the teardown, so lookups and RemoveFromServers already pass
    // over it.
    entry->inUse = false;
    entry->serverConnection = false;
    if (tkServer* server = entry->server)
    {
        // The server's connections stay, read from now on as sockets of their own.
        for (SNetworkEntry& other : s_Entries)
        {
            if (!other.serverConnection || other.socket == nullptr || !server->HasClient(other.socket)) continue;
            server->ForgetClient(other.socket);
            other.serverConnection = false;
        }
        tkServer::Destroy(server);
    }
    if (tkSocket* socket = entry->socket)
    {
        // Taken off the servers' client lists first, so that no server keeps a pointer to a
        // destroyed socket.
        RemoveFromServers(socket);
        socket->Close();
        socket->m_ServerState = NET_SERVER_GONE;
        tkSocket::Destroy(socket);
    }
    entry->socket = nullptr;
    entry->server = nullptr;
}

int Network_FreeEntryOfSocket(tkSocket* socket)
{
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
    {
        SNetworkEntry& entry = s_Entries[id];
        if (!entry.inUse || entry.socket != socket) continue;
        tkServer* server = entry.server;
        // The entry is emptied before the objects go, so nothing can find them through the table.
        // Unlike Network_DestroyEntry, this neither closes the socket nor takes it off a server's
        // list itself.
        entry = SNetworkEntry{false, false, nullptr, nullptr};
        tkSocket::Destroy(socket);
        tkServer::Destroy(server);
        return id;
    }
    return -1;
}

void Network_Poll()
{
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
    {
        // Event handlers may destroy any entry, this one included: its pointers are read afresh at each step.
        if (!s_Entries[id].inUse) continue;
        if (tkSocket* socket = s_Entries[id].socket)
        {
            // The hold lasts until Drop, after which this pointer is not used again; the read
            // further down fetches it anew.
            socket->Hold();
            socket->PollConnect();
            if (socket->HasQueuedBytes() && !socket->IsDestroyed()) socket->FlushQueue();
            tkSocket::Drop(socket);
        }
        if (!s_Entries[id].inUse) continue;
        if (tkServer* server = s_Entries[id].server)
        {
            server->Process();
            continue;
        }
        tkSocket* socket = s_Entries[id].socket;
        // Connections accepted by a server are skipped here, as reading them belongs to that
        // server's pass.
        if (socket == nullptr || s_Entries[id].serverConnection) continue;
        socket->Hold();
        ReadEntrySocket(socket);
        tkSocket::Drop(socket);
    }
    RELY_Tick();
}

void Network_ServiceServers()
{
    for (SNetworkEntry& entry : s_Entries)
    {
        // A server whose pass is running (the wait began inside one of its events) is left to that pass.
        if (entry.inUse && entry.server != nullptr && !entry.server->IsBusy()) entry.server->Process();
    }
}

// Any order of ids works: a connection below its server's id is removed from the server first, and
// one above it is detached by the server's destruction and then destroyed in its own turn.
void Network_DestroyAll()
{
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
        Network_DestroyEntry(id);
    RELY_FreeAll();
    Network_ForgetEventMap();
}

int Network_SendUdpRaw(int id, const char* host, int port, const uint8_t* data, int length)
{
    tkSocket* socket = Network_SocketOf(id);
    if (socket == nullptr) return NET_ERR_NO_SOCKET;
    return socket->SendTo(host, port, data, length, false);
}
