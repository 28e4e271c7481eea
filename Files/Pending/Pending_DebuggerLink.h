#pragma once
// Placeholder for the debugger link's side of a debugger connection until it is built: servers hand it logins,
// packets and departures of debugger connections, and nothing is done with them.
#include <cstdint>

class tkSocket;
class IBuffer;

// A debugger connection logged in: the link is marked connected.
void Debug_SetConnected(bool connected);
// A debugger connection left: the running debug state is left (breakpoints, pause and step cleared, disconnected).
void Debug_LeaveRunState();
// One whole debugger request packet from the connection; replies are assembled in the command buffer (rewound).
void ProcessDebugPacket(tkSocket* connection, IBuffer* commandBuffer, const uint8_t* packet, int length);
