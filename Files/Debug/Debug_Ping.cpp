/*
 * Announces the waiting runner with a small datagram at a fixed interval. The address must be set
 * first, since no socket is made without a host, and sending or destroying does nothing while the
 * socket is null.
 */
#include "Files/Debug/Debug_Ping.h"

#include "Files/Debug/Debug_Server.h"
#include "Files/Networking/tkSocket.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr int64_t kPingInterval = 500000;
const char kPingText[] = "OVS:Ping";

std::string g_PingHost;
int g_PingPort = 0;
tkSocket* g_pPingSocket = nullptr;
int64_t g_LastPing = 0;
} // namespace

void Debug_SetPingAddress(const char* address)
{
    g_PingHost.clear();
    g_PingPort = 0;
    if (address == nullptr) return;
    const std::string text = address;
    // The last colon splits host from port, so "::1:6000" gives host "::1" and port 6000. A
    // missing colon, empty host or port outside 1 to 65535 leaves pinging off.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return;
    const int port = std::atoi(text.c_str() + colon + 1);
    if (port <= 0 || port > 65535) return;
    g_PingHost = text.substr(0, colon);
    g_PingPort = port;
}

void DebuggerCreateIPSocket()
{
    if (g_PingHost.empty()) return;
    DebugConsole->Output("DebuggerCreateIPSocket\n");
    g_pPingSocket = DebugServer_CreatePingSocket();
}

void PingIP()
{
    if (g_pPingSocket == nullptr) return;
    const int64_t now = Time_GetMicroseconds();
    if (now - g_LastPing < kPingInterval) return;
    g_LastPing = now;
    ErrorConsole->Output("PingIP %s Port:%d\n", g_PingHost.c_str(), g_PingPort);
    const int sent =
        DebugServer_SendPing(g_pPingSocket, g_PingHost.c_str(), g_PingPort, kPingText, sizeof(kPingText) - 1);
    DebugConsole->Output("---sent= %d\n", sent);
}

void DebuggerDestroyIPSocket()
{
    if (g_pPingSocket == nullptr) return;
    DebugConsole->Output("DebuggerDestroyIPSocket %d\n", g_pPingSocket->m_Socket);
    DebugServer_DestroySocket(g_pPingSocket);
    g_pPingSocket = nullptr;
}
