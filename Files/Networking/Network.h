// The socket table of the network built-ins (64 entries: script sockets, servers and the connections servers
// accepted), the per-frame network poll, the network settings and the asynchronous network event (Other 68).
#pragma once

#include <cstdint>

class tkSocket;
class tkServer;

constexpr int NET_MAX_ENTRIES = 64;
// The Other event sub-type of network events.
constexpr int NET_EVENT_SUBTYPE = 68;
// Network event types ("type" of async_load).
constexpr int NET_EVENT_CONNECT = 1;
constexpr int NET_EVENT_DISCONNECT = 2;
constexpr int NET_EVENT_DATA = 3;
constexpr int NET_EVENT_CONNECT_RESULT = 4;

struct SNetworkEntry
{
    bool inUse;
    bool serverConnection;
    tkSocket* socket;
    tkServer* server;
};

// Connect time-out in milliseconds (50000 at start) and the non-blocking connect switch.
extern int g_NetConnectTimeout;
extern bool g_bNetNonBlocking;

// Clears the table and registers the fifteen network built-ins.
void InitNetworkingFunctions();
// Once per frame: connects and handshakes in progress, every server's pass, every socket's reads, the outgoing
// queues, then the reliable layer's timers.
void Network_Poll();
// One pass of every server (while a blocking handshake waits, so a client may reach a server of this program).
void Network_ServiceServers();
// Destroys every entry (shutdown).
void Network_DestroyAll();

// The entry of an id, or null when the id is outside the table.
SNetworkEntry* Network_Entry(int id);
// The lowest free entry, taken; -1 when the table is full.
int Network_AllocEntry();
void Network_DestroyEntry(int id);
// Frees the entry that holds the socket (deleting the socket); its index, or -1 when no entry holds it.
int Network_FreeEntryOfSocket(tkSocket* socket);
// The socket of an entry in use (a server's listen socket for a server entry), or null.
tkSocket* Network_SocketOf(int id);

// Plain datagram send of an entry's socket: the bytes sent or a negative code (-1 when the entry holds no socket).
int Network_SendUdpRaw(int id, const char* host, int port, const uint8_t* data, int length);

// The network events: async_load describes the event while every instance that handles Other 68 runs it.
void Network_PostConnectEvent(int serverId, int connectionId, int port, int peerPort, const char* address,
                              bool connected);
void Network_PostConnectResult(int socketId, bool succeeded);
void Network_PostDataEvent(int socketId, int buffer, int size);
// Forgets the event map (the data structures are freed before the sockets at shutdown).
void Network_ForgetEventMap();
