#pragma once
// The announcement of a runner waiting for a debugger: an "OVS:Ping" datagram every half second to the address the
// command line names, until a debugger logs in.

// Sets the address ("host:port") the ping goes to; empty or null sends none.
void Debug_SetPingAddress(const char* address);
// Makes the ping socket when an address is set and starts pinging.
void DebuggerCreateIPSocket();
// Sends the ping when half a second has passed since the last one.
void PingIP();
// Destroys the ping socket and stops pinging (a debugger logged in).
void DebuggerDestroyIPSocket();
