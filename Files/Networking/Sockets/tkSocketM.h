// The thin platform layer under tkSocket: connect with the time-out, broadcast, send-to and name resolution over
// POSIX sockets (IPv4 only).
#pragma once

class tkSocket;

class tkSocketM
{
public:
    // TCP connect with the connect time-out (or started for the poll in non-blocking mode); 0 or an error code.
    static int Connect(tkSocket& socket, const char* host, int port);
    // One unframed datagram to 255.255.255.255 on the port: 0, -1 no broadcast socket, -2 send failed, -3 short send.
    static int SendBroadcast(tkSocket& socket, int port, const void* data, int length);
    // One datagram to host:port: 0, -1 unresolvable host, -2 send failed, -3 short send.
    static int SendTo(tkSocket& socket, const char* host, int port, const void* data, int length);
    // The resolved address as a new dotted text (tracked memory), or null.
    static char* ResolveToText(const char* host);
};
