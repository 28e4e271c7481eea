// The fifteen network built-ins over the socket table. Failures of the network are results; misuse by scripts goes
// through the run-time error report.
#include "Files/Networking/Network.h"

#include "Files/Base/RValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Rely.h"
#include "Files/Networking/Sockets/tkSocketM.h"
#include "Files/Networking/tkServer.h"
#include "Files/Networking/tkSocket.h"
#include "Files/Support/MemoryManager.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>

namespace
{

constexpr int SCRIPT_SOCKET_BUFFER = 65536;

// Only reports: the callers carry on with the kind as given.
void ReportBluetooth(int kind)
{
    if (kind == NET_KIND_BLUETOOTH) Error_ReportWithContext("Error: Bluetooth not yet implemented", false);
}

// A new entry holding a socket of the kind with a 65536-byte receive buffer; -1 when the table is full.
int NewSocketEntry(int kind)
{
    ReportBluetooth(kind);
    const int id = Network_AllocEntry();
    if (id < 0)
    {
        Error_ReportWithContext("Cannot allocate any more sockets", false);
        return -1;
    }
    auto* socket = new tkSocket(kind);
    // The buffer must be set for the socket to be read at all, since the poll's reader passes over
    // sockets that have none.
    socket->m_pRecvBuffer = static_cast<uint8_t*>(TK_ALLOC_CLEAR(SCRIPT_SOCKET_BUFFER));
    socket->m_RecvSize = SCRIPT_SOCKET_BUFFER;
    socket->m_Id = id;
    Network_Entry(id)->socket = socket;
    return id;
}

// The client socket of an entry in use (not a server), or null.
tkSocket* ClientSocketOf(int id)
{
    // Unlike Network_SocketOf, this does not fall back to a server's listen socket, so a server id
    // gives null. A connection that a server accepted does pass.
    SNetworkEntry* entry = Network_Entry(id);
    return entry != nullptr && entry->inUse ? entry->socket : nullptr;
}

// The buffer argument with its size argument cut to the buffer's size; null when the id names no buffer.
IBuffer* SendBuffer(RValue* args, int bufferArg, int sizeArg, int* size)
{
    IBuffer* buffer = Buffer_Get(TKGI32(args, bufferArg));
    if (buffer == nullptr) return nullptr;
    *size = TKGI32(args, sizeArg);
    // Cuts the size to what the buffer holds: asking for 500 bytes of a 100-byte buffer sends 100,
    // and a negative size sends 0.
    if (*size > buffer->m_Size) *size = buffer->m_Size;
    if (*size < 0) *size = 0;
    return buffer;
}

bool IsConnectingOrConnected(tkSocket* socket)
{
    if (socket->m_bConnecting || socket->m_bHandshaking) return true;
    // The system knows a peer address only for a connected socket, so a successful call means that
    // a connection exists.
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    return socket->m_Socket >= 0 && getpeername(socket->m_Socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

TK_BUILTIN(F_NetworkCreateSocket)
{
    const int kind = TKGI32(args, 0);
    const int id = NewSocketEntry(kind);
    // Only UDP and kind 4 have CreateSocket called here; the other kinds leave with just their
    // table entry and receive buffer.
    if (id >= 0 && (kind == NET_KIND_UDP || kind == 4)) Network_Entry(id)->socket->CreateSocket();
    Result_SetReal(result, id);
}

TK_BUILTIN(F_NetworkCreateSocketExt)
{
    const int kind = TKGI32(args, 0);
    const int port = TKGI32(args, 1);
    const int id = NewSocketEntry(kind);
    if (id >= 0)
    {
        tkSocket* socket = Network_Entry(id)->socket;
        socket->CreateSocket();
        // Kind 3 is not bound, so its port argument has no effect here and m_Port is not set.
        if (kind != 3)
        {
            // These sockets exist for play between machines, so they take every local IPv4 address.
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            if (socket->m_Socket < 0 || socket->Bind(&address) != 0)
            {
                // Destroying the entry also frees the socket object, so a failed bind does not use
                // up one of the 64 entries.
                Network_DestroyEntry(id);
                Result_SetReal(result, -1);
                return;
            }
            socket->m_Port = port;
        }
    }
    Result_SetReal(result, id);
}

void CreateServer(RValue& result, RValue* args, bool raw)
{
    const int kind = TKGI32(args, 0);
    const int port = TKGI32(args, 1);
    const int maxClients = TKGI32(args, 2);
    // Set to failure first, so each early return below gives -1; only a started server replaces it
    // with its id.
    Result_SetReal(result, -1);
    if (maxClients > NET_MAX_CLIENTS)
    {
        char text[128];
        std::snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                      NET_MAX_CLIENTS);
        Error_ReportWithContext(text, false);
        return;
    }
    if (maxClients < 1)
    {
        Error_ReportWithContext("Maximum number of clients for server cannot be less than 1", false);
        return;
    }
    ReportBluetooth(kind);
    const int id = Network_AllocEntry();
    if (id < 0)
    {
        Error_ReportWithContext("Cannot allocate anymore sockets", false);
        return;
    }
    auto* server = new tkServer(raw);
    // Stored in the entry before Start, so that on failure Network_DestroyEntry finds the server
    // and frees it together with the slot.
    Network_Entry(id)->server = server;
    if (server->Start(kind, port, maxClients, false) != 0)
    {
        Network_DestroyEntry(id);
        return;
    }
    server->SetId(id);
    Result_SetReal(result, id);
}

TK_BUILTIN(F_NetworkCreateServer)
{
    CreateServer(result, args, false);
}

TK_BUILTIN(F_NetworkCreateServerRaw)
{
    CreateServer(result, args, true);
}

// The socket of a connect built-in; null after the "Illegal socket index" report.
tkSocket* ConnectTarget(RValue& result, RValue* args)
{
    // A bad index leaves the result at 0; otherwise the connect built-ins overwrite it with their
    // own code.
    Result_SetReal(result, 0);
    tkSocket* socket = ClientSocketOf(TKGI32(args, 0));
    if (socket == nullptr) Error_ReportWithContext("Illegal socket index", false);
    return socket;
}

TK_BUILTIN(F_NetworkConnect)
{
    // The count is checked before any argument is read.
    if (argc != 3)
    {
        Error_ReportWithContext("Illegal argument count", false);
        Result_SetReal(result, 0);
        return;
    }
    tkSocket* socket = ConnectTarget(result, args);
    if (socket == nullptr) return;
    const char* host = TKGS(args, 1);
    const int port = TKGI32(args, 2);
    // A socket already connecting or connected is left alone.
    if (IsConnectingOrConnected(socket))
    {
        Result_SetReal(result, NET_ERR_NO_SOCKET);
        return;
    }
    // The wait for a handshake can run server passes, and their events may destroy this very
    // socket. The hold keeps the object in existence until the connect has returned.
    socket->Hold();
    const int code = socket->ConnectWithHandshake(host, port);
    tkSocket::Drop(socket);
    Result_SetReal(result, code);
}

TK_BUILTIN(F_NetworkConnectRaw)
{
    tkSocket* socket = ConnectTarget(result, args);
    if (socket == nullptr) return;
    if (IsConnectingOrConnected(socket))
    {
        Result_SetReal(result, NET_ERR_NO_SOCKET);
        return;
    }
    // Calls the plain connect, without the handshake that F_NetworkConnect goes through.
    Result_SetReal(result, tkSocketM::Connect(*socket, TKGS(args, 1), TKGI32(args, 2)));
}

TK_BUILTIN(F_NetworkSendPacket)
{
    Result_SetReal(result, -1);
    // A server id is accepted too and stands for its listen socket. A missing socket or buffer
    // gives -1 without an error report.
    tkSocket* socket = Network_SocketOf(TKGI32(args, 0));
    int size = 0;
    IBuffer* buffer = SendBuffer(args, 1, 2, &size);
    if (socket == nullptr || buffer == nullptr) return;
    Result_SetReal(result, socket->SendFramed(buffer->m_pData, size));
}

TK_BUILTIN(F_NetworkSendRaw)
{
    Result_SetReal(result, -1);
    tkSocket* socket = Network_SocketOf(TKGI32(args, 0));
    int size = 0;
    IBuffer* buffer = SendBuffer(args, 1, 2, &size);
    if (socket == nullptr || buffer == nullptr) return;
    // Datagram kinds go out through Send and all others through SendStream; neither path uses
    // SendFramed.
    const bool datagram = socket->m_Type == NET_KIND_UDP || socket->m_Type == 4;
    Result_SetReal(result, datagram ? socket->Send(buffer->m_pData, size) : socket->SendStream(buffer->m_pData, size));
}

TK_BUILTIN(F_NetworkSendBroadcast)
{
    Result_SetReal(result, -1);
    tkSocket* socket = Network_SocketOf(TKGI32(args, 0));
    if (socket == nullptr) return;
    const int port = TKGI32(args, 1);
    int size = 0;
    IBuffer* buffer = SendBuffer(args, 2, 3, &size);
    // Unlike the other send built-ins, this one reports a bad buffer id as a script error; a
    // missing socket still just gives -1.
    if (buffer == nullptr)
    {
        Error_ReportWithContext("Illegal Buffer ID", false);
        return;
    }
    const int code = tkSocketM::SendBroadcast(*socket, port, buffer->m_pData, size);
    // Success comes back as code 0 and is turned into the byte count, so a 100-byte broadcast
    // returns 100. Other codes pass through unchanged.
    Result_SetReal(result, code == 0 ? size : code);
}

void SendUdp(RValue& result, RValue* args, bool framed)
{
    Result_SetReal(result, -1);
    const int id = TKGI32(args, 0);
    tkSocket* socket = Network_SocketOf(id);
    int size = 0;
    IBuffer* buffer = SendBuffer(args, 3, 4, &size);
    if (socket == nullptr || buffer == nullptr) return;
    const char* host = TKGS(args, 1);
    const int port = TKGI32(args, 2);
    // The reliable layer is used only when the call is framed and the socket has the option on;
    // the raw built-in goes past it even then. RELY_Send is given the buffer's id, while SendTo
    // gets the bytes.
    if (framed && socket->m_bReliable)
        Result_SetReal(result, RELY_Send(id, host, port, TKGI32(args, 3), size));
    else
        Result_SetReal(result, socket->SendTo(host, port, buffer->m_pData, size, framed));
}

TK_BUILTIN(F_NetworkSendUdp)
{
    SendUdp(result, args, true);
}

TK_BUILTIN(F_NetworkSendUdpRaw)
{
    SendUdp(result, args, false);
}

TK_BUILTIN(F_NetworkResolve)
{
    char* text = tkSocketM::ResolveToText(TKGS(args, 0));
    // A lookup without a text gives an empty string. The text belongs to this function, which
    // frees it once the result is set.
    Result_SetString(result, text != nullptr ? text : "");
    TK_FREE(text);
}

TK_BUILTIN(F_NetworkDestroy)
{
    // Takes sockets, servers and accepted connections alike; an id that is not in use does
    // nothing.
    Network_DestroyEntry(TKGI32(args, 0));
}

TK_BUILTIN(F_NetworkSetTimeout)
{
    Result_SetReal(result, 0);
    tkSocket* socket = Network_SocketOf(TKGI32(args, 0));
    if (socket != nullptr) Result_SetReal(result, socket->SetTimeouts(TKGI32(args, 1), TKGI32(args, 2)));
}

TK_BUILTIN(F_NetworkSetConfig)
{
    Result_SetReal(result, 0);
    const int option = TKGI32(args, 0);
    // Options 0 and 1 set values shared by the whole program. Options 2 to 4 act on one socket,
    // whose id is the second argument.
    switch (option)
    {
        case 0:
            g_NetConnectTimeout = TKGI32(args, 1);
            return;
        case 1:
            g_bNetNonBlocking = TKGB(args, 1);
            return;
        case 2:
        case 3:
        case 4:
        {
            tkSocket* socket = ClientSocketOf(TKGI32(args, 1));
            // A missing socket is no error here and leaves the result at 0.
            if (socket == nullptr) return;
            // Option 2 switches reliable sending on and option 3 switches it off, which decides
            // the path taken in SendUdp. Only option 4 hands back a code from the socket.
            if (option == 4)
                Result_SetReal(result, socket->DisableLinger());
            else
                socket->m_bReliable = option == 2;
            return;
        }
        default:
            Error_ReportWithContext("network_set_config : unknown parameter", false);
            Result_SetReal(result, -1);
    }
}

} // namespace

// The number in each row equals the count of arguments its handler reads, so a handler that starts
// to read one more needs its row changed as well.
const SBuiltinEntry kNetworkingBuiltins[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1, false},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2, false},
    {"network_create_server", F_NetworkCreateServer, 3, false},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3, false},
    {"network_connect", F_NetworkConnect, 3, false},
    {"network_connect_raw", F_NetworkConnectRaw, 3, false},
    {"network_send_packet", F_NetworkSendPacket, 3, false},
    {"network_send_raw", F_NetworkSendRaw, 3, false},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4, false},
    {"network_send_udp", F_NetworkSendUdp, 5, false},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5, false},
    {"network_resolve", F_NetworkResolve, 1, false},
    {"network_destroy", F_NetworkDestroy, 1, false},
    {"network_set_timeout", F_NetworkSetTimeout, 3, false},
    {"network_set_config", F_NetworkSetConfig, 2, false},
};

void InitNetworkingFunctions()
{
    // The entries are overwritten and not destroyed, so this belongs before the first socket is
    // made; live entries have to go through Network_DestroyAll.
    for (int id = 0; id < NET_MAX_ENTRIES; ++id)
        *Network_Entry(id) = SNetworkEntry{false, false, nullptr, nullptr};
    Builtin_RegisterTable(kNetworkingBuiltins);
}
