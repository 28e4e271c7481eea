/*
 * Answers each request as a failure: null for a server, -1 for a socket or ping, false for
 * liveness.
 */
#include "Files/Pending/Pending_DebugServer.h"

IDebugLink* DebugServer_Open(int)
{
    return nullptr;
}

int DebugServer_CreatePingSocket()
{
    return -1;
}

int DebugServer_SendPing(int, const char*, int, const void*, int)
{
    return -1;
}

bool DebugServer_SocketLive(int)
{
    return false;
}

void DebugServer_DestroySocket(int) {}
