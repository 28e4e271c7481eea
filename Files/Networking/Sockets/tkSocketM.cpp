/*
 * Opens TCP connections with a bounded wait and sends single datagrams, working directly on the
 * descriptors and settings of the tkSocket passed in. Connect, SendTo and ResolveToText start with
 * tkSocket::ResolveAddress, whose result they own and must free on each path. Failures come back
 * as NET_ERR codes, or as null from ResolveToText.
 */
#include "Files/Networking/Sockets/tkSocketM.h"

#include "Files/Base/StringValue.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/tkSocket.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int tkSocketM::Connect(tkSocket& socket, const char* host, int port)
{
    sockaddr_in* address = tkSocket::ResolveAddress(host);
    if (address == nullptr) return g_NetLastError < 0 ? g_NetLastError : NET_ERR_NO_SOCKET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    socket.m_Port = port;
    inet_ntop(AF_INET, &address->sin_addr, socket.m_Address, sizeof socket.m_Address);

    // A descriptor that is already open is reused; otherwise one is created here.
    if (socket.m_Socket < 0)
    {
        socket.m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The time-outs set before the connect apply to its descriptor.
        if (socket.m_Socket >= 0) socket.SetTimeouts(socket.m_ReadTimeout, socket.m_WriteTimeout);
    }
    const int oldFlags = socket.m_Socket >= 0 ? fcntl(socket.m_Socket, F_GETFL, 0) : -1;
    if (oldFlags < 0)
    {
        TK_FREE(address);
        socket.Close();
        return NET_ERR_NO_SOCKET;
    }
    // Non-blocking before connect, so that the call returns at once and poll below bounds the wait
    // instead of the system's own time-out.
    fcntl(socket.m_Socket, F_SETFL, oldFlags | O_NONBLOCK);
    const int result = connect(socket.m_Socket, reinterpret_cast<const sockaddr*>(address), sizeof(sockaddr_in));
    TK_FREE(address);
    // EINPROGRESS is the normal answer of a non-blocking connect still under way, not a failure.
    if (result != 0 && errno != EINPROGRESS)
    {
        DebugConsole->Output("socket error connecting %d\n", errno);
        socket.Close();
        return NET_ERR_NO_SOCKET;
    }
    // Returning 0 here means started, not connected. The descriptor stays non-blocking, and the
    // start time lets a later poll measure the time-out.
    if (g_bNetNonBlocking)
    {
        socket.m_bConnecting = true;
        socket.m_ConnectStart = static_cast<uint64_t>(Time_GetMicroseconds());
        return 0;
    }
    // poll() rather than select(): a descriptor number of 1024 or more fits no fd_set.
    pollfd wait{socket.m_Socket, POLLOUT, 0};
    // A time-out of zero or less checks once without waiting, so a connect still under way then
    // counts as timed out.
    const int ready = poll(&wait, 1, g_NetConnectTimeout > 0 ? g_NetConnectTimeout : 0);
    if (ready == 0)
    {
        DebugConsole->Output("Socket timeout connecting\n");
        socket.Close();
        return NET_ERR_TIMEOUT;
    }
    if (ready < 0)
    {
        DebugConsole->Output("Socket error selecting %d\n", errno);
        socket.Close();
        return NET_ERR_SELECT;
    }
    // A descriptor also turns writable when the connect fails, so only SO_ERROR tells success from
    // a refusal.
    int pending = 0;
    socklen_t length = sizeof pending;
    if (getsockopt(socket.m_Socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0)
    {
        socket.Close();
        return NET_ERR_NO_SOCKET;
    }
    // Gives back the blocking mode the descriptor had before the connect.
    fcntl(socket.m_Socket, F_SETFL, oldFlags);
    return 0;
}

int tkSocketM::SendBroadcast(tkSocket& socket, int port, const void* data, int length)
{
    // Opened at the first broadcast and kept for later ones, apart from the main descriptor.
    if (socket.m_BroadcastSocket < 0)
    {
        socket.m_BroadcastSocket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (socket.m_BroadcastSocket < 0) return NET_ERR_NO_SOCKET;
        int on = 1;
        if (setsockopt(socket.m_BroadcastSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
            DebugConsole->Output("Error setting SO_BROADCAST\n");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    // MSG_NOSIGNAL turns a broken connection into an error result instead of a SIGPIPE that would
    // end the process.
    const ssize_t sent = sendto(socket.m_BroadcastSocket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent < 0) return NET_ERR_SEND;
    return sent < length ? NET_ERR_SHORT_SEND : 0;
}

int tkSocketM::SendTo(tkSocket& socket, const char* host, int port, const void* data, int length)
{
    sockaddr_in* address = tkSocket::ResolveAddress(host);
    // An unresolvable host is a failure, never a byte count.
    if (address == nullptr) return NET_ERR_NO_SOCKET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    const ssize_t sent = sendto(socket.m_Socket, data, static_cast<size_t>(length), socket.m_Flags | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(address), sizeof(sockaddr_in));
    // Freed before the result is checked, so both outcomes release it.
    TK_FREE(address);
    if (sent < 0) return NET_ERR_SEND;
    return sent < length ? NET_ERR_SHORT_SEND : 0;
}

char* tkSocketM::ResolveToText(const char* host)
{
    sockaddr_in* address = tkSocket::ResolveAddress(host);
    if (address == nullptr) return nullptr;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    TK_FREE(address);
    return String_Dup(text);
}
