#pragma once
// The debugger link over the network layer: the debugger server (a framed TCP server on 127.0.0.1 taking one client),
// the hand-over of its connections' logins, packets and departures, and the ping's datagram socket (loopback only).
#include "Files/Debug/Debug_State.h"

#include <cstdint>

class tkSocket;

// A debugger server listening at the port; null when the port cannot be taken.
IDebugLink* DebugServer_Open(int port);

// A debugger connection left: breakpoints, pause and step are cleared and the link is marked disconnected.
void Debug_LeaveRunState();
// One whole debugger packet from a connection; replies go back on it.
void ProcessDebugPacket(tkSocket* connection, IBuffer* commandBuffer, const uint8_t* packet, int length);

// The ping's datagram socket, bound to 127.0.0.1 and kept out of the game's socket table, so that nothing sent to it
// becomes a network event of the game; null when it cannot be made.
tkSocket* DebugServer_CreatePingSocket();
// Sends a framed datagram from the socket to the address; the bytes sent, or a negative code.
int DebugServer_SendPing(tkSocket* socket, const char* address, int port, const void* data, int length);
void DebugServer_DestroySocket(tkSocket* socket);
