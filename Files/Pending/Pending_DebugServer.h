#pragma once
// Placeholder for the socket layer the debugger link runs over, until the network layer's server and sockets exist:
// no server opens and no datagram socket is made.
class IDebugLink;

// A framed TCP server for the debugger on 127.0.0.1 at the port (one client, debugger packets handed to
// ProcessDebugPacket); null when it cannot be opened.
IDebugLink* DebugServer_Open(int port);
// A UDP socket of the socket table for the ping; its id, or -1.
int DebugServer_CreatePingSocket();
// Sends a framed datagram from the socket to the address; the bytes sent, or a negative code.
int DebugServer_SendPing(int socket, const char* address, int port, const void* data, int length);
// True while the socket id names a live entry of the socket table.
bool DebugServer_SocketLive(int socket);
void DebugServer_DestroySocket(int socket);
