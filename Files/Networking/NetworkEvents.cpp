// The asynchronous network event: one ds_map (made at the first event, cleared before each later one) describes the
// event in async_load while every instance that handles Other 68 runs it, inside the network poll.
#include "Files/Networking/Network.h"
#include "Files/Networking/tkSocket.h"

#include "Files/Code/Event.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Object/Object.h"
#include "Files/Run/EventWalk.h"
#include "Files/Run/RunState.h"

namespace
{

// Id and serial together identify the map; -1 and 0 mean that there is none yet.
int32_t s_EventMap = -1;
uint32_t s_EventMapSerial = 0;

// The event map, cleared; made again when a handler destroyed it.
int32_t PrepareMap(int type)
{
    // The id alone does not prove that this is still the same map. Comparing serials keeps the
    // code from clearing some other map that a script made after destroying this one.
    if (s_EventMap >= 0 && s_EventMapSerial != 0 && DS_MapSerial(s_EventMap) == s_EventMapSerial)
        DS_MapClear(s_EventMap);
    else
    {
        s_EventMap = DS_MapCreate();
        s_EventMapSerial = DS_MapSerial(s_EventMap);
    }
    DS_MapAddReal(s_EventMap, "type", type);
    return s_EventMap;
}

void RunEvent(int32_t map)
{
    // The map is visible to scripts only while the handlers run; afterwards async_load is -1
    // again.
    async_load = map;
    Run_ForEachHandler(EV_OTHER, NET_EVENT_SUBTYPE, Event_TakePass(),
                       [](CInstance* instance)
                       { PerformEvent(instance, instance, instance->m_objectIndex, EV_OTHER, NET_EVENT_SUBTYPE); });
    async_load = -1;
}

} // namespace

void Network_PostConnectEvent(int serverId, int connectionId, int port, int peerPort, const char* address,
                              bool connected)
{
    // Connect and disconnect share their keys and differ only in the type. Here "id" is the server
    // and "socket" the connection.
    const int32_t map = PrepareMap(connected ? NET_EVENT_CONNECT : NET_EVENT_DISCONNECT);
    DS_MapAddReal(map, "id", serverId);
    DS_MapAddReal(map, "socket", connectionId);
    DS_MapAddReal(map, "port", port);
    DS_MapAddReal(map, "other_port", peerPort);
    DS_MapAddString(map, "ip", address != nullptr ? address : "");
    RunEvent(map);
}

void Network_PostConnectResult(int socketId, bool succeeded)
{
    // An entry without a socket still gets its event, with an empty address and port 0.
    tkSocket* socket = Network_SocketOf(socketId);
    const int32_t map = PrepareMap(NET_EVENT_CONNECT_RESULT);
    DS_MapAddReal(map, "socket", socketId);
    // Both keys carry the same number here, unlike in the connect event, where "id" names the
    // server.
    DS_MapAddReal(map, "id", socketId);
    DS_MapAddReal(map, "succeeded", succeeded ? 1 : 0);
    DS_MapAddString(map, "ip", socket != nullptr ? socket->m_Address : "");
    DS_MapAddReal(map, "port", socket != nullptr ? socket->m_Port : 0);
    RunEvent(map);
}

// The buffer is passed on by its id; this function neither copies nor frees it.
void Network_PostDataEvent(int socketId, int buffer, int size)
{
    tkSocket* socket = Network_SocketOf(socketId);
    const int32_t map = PrepareMap(NET_EVENT_DATA);
    DS_MapAddReal(map, "id", socketId);
    DS_MapAddReal(map, "buffer", buffer);
    DS_MapAddReal(map, "size", size);
    DS_MapAddString(map, "ip", socket != nullptr ? socket->m_Address : "");
    DS_MapAddReal(map, "port", socket != nullptr ? socket->m_Port : 0);
    RunEvent(map);
}

void Network_ForgetEventMap()
{
    // Only the numbers are reset and the map itself is not touched. An event after this would make
    // a new map.
    s_EventMap = -1;
    s_EventMapSerial = 0;
}
