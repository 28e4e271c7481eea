// A server: one listening (TCP) or receiving (UDP) socket, the set of connected clients, the server side of the
// connection handshake, and the hand-over of every frame to the network events or, on a debugger connection, to the
// debugger protocol. Serviced once per frame without blocking.
#pragma once

#include <cstdint>

class tkSocket;
struct pollfd;

constexpr int NET_SOCKET_SET_CAPACITY = 1024;
// The most connections one server takes at once.
constexpr int NET_MAX_CLIENTS = 1014;

// The sockets a server watches: its listen socket and every accepted connection, one per slot (empty slots null).
// Descriptors are watched with poll(), so their numbers are not limited to 1024.
struct SSocketSet
{
    uint32_t capacity;
    tkSocket* slots[NET_SOCKET_SET_CAPACITY];
    // Set for slots found readable by the current pass; cleared when a slot changes hands.
    bool ready[NET_SOCKET_SET_CAPACITY];
};

class tkServer
{
public:
    explicit tkServer(bool raw);
    ~tkServer();
    tkServer(const tkServer&) = delete;
    tkServer& operator=(const tkServer&) = delete;

    // Deletes the server, or marks it for deletion while its pass is running (an event handler may destroy it).
    static void Destroy(tkServer* server);

    // Starts listening (TCP) or receiving (UDP) on the port; 0, or -1 on failure. Script servers bind every local
    // IPv4 address (they exist for play between machines); the debugger server binds 127.0.0.1 only.
    int Start(int type, int port, int maxClients, bool debugger);
    // One non-blocking pass.
    void Process();
    // Handles one frame or chunk from a client (or one datagram on a datagram server).
    void HandleClientData(tkSocket* client, const uint8_t* bytes, int length);
    // True when the client was in the set (its slot cleared and the count lowered).
    bool RemoveClient(tkSocket* client);
    // True when the socket is in the client set.
    bool HasClient(const tkSocket* client) const;
    // Takes the client out of the set without counting (a destroyed server leaves its connections alone).
    void ForgetClient(tkSocket* client);
    void SetId(int id);
    bool IsBusy() const { return m_Busy > 0; }

    tkSocket* m_pListenSocket = nullptr;
    SSocketSet* m_pClientSet = nullptr;
    // Scratch descriptors of one pass.
    pollfd* m_pReadySet = nullptr;
    uint8_t* m_pRecvBuffer = nullptr;
    int32_t m_RecvSize = 0;
    int32_t m_DatagramSize = 131072;
    int m_Id = -1;
    bool m_bRaw = false;
    int m_Type = 0;
    int m_MaxClients = NET_MAX_CLIENTS;
    int m_ClientCount = 0;

private:
    void TcpPass();
    void UdpPass();
    void AcceptClient();
    void Refuse(tkSocket* client);
    void ClientGone(tkSocket* client);
    int AddClient(tkSocket* client);
    // Copies the readable slots into the ready flags; false when none is readable.
    bool WaitReady();

    int m_Busy = 0;
    bool m_bDestroyed = false;
};
