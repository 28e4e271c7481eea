/*
 * Accepts debugger connection changes and packets without acting on them or assembling a reply.
 */
#include "Files/Pending/Pending_DebuggerLink.h"

void Debug_SetConnected(bool) {}
void Debug_LeaveRunState() {}
void ProcessDebugPacket(tkSocket*, IBuffer*, const uint8_t*, int) {}
