#pragma once
// Network tests in one process over loopback: an object whose Other 68 event records what async_load describes, the
// network built-ins called as game code calls them, plain POSIX peers that send exactly the bytes a test wants, and
// the debug console captured.
#include "Object/ObjectFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Networking/NetProtocol.h"
#include "Files/Networking/Network.h"
#include "Files/Networking/Rely.h"
#include "Files/Networking/tkServer.h"
#include "Files/Networking/tkSocket.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Support/Console.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"

#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

// One network event as a handler saw it.
struct SNetEvent
{
    int type = -1, id = -1, socket = -1, size = -1, port = -1, otherPort = -1, succeeded = -1, buffer = -1;
    std::string ip;
    std::string bytes; // the payload, copied out of the event's buffer
};

inline std::vector<SNetEvent> g_NetEvents;
// Runs inside each network event after it is recorded.
inline std::function<void()> g_OnNetEvent;

inline int NetReal(const char* key)
{
    const RValue* value = DS_MapFind(async_load, key);
    return value != nullptr && value->Kind() == KIND_REAL ? static_cast<int>(value->val) : -1;
}

inline void Unit_NetEvent(CInstance*, CInstance*)
{
    SNetEvent seen;
    seen.type = NetReal("type");
    seen.id = NetReal("id");
    seen.socket = NetReal("socket");
    seen.size = NetReal("size");
    seen.port = NetReal("port");
    seen.otherPort = NetReal("other_port");
    seen.succeeded = NetReal("succeeded");
    seen.buffer = NetReal("buffer");
    const RValue* ip = DS_MapFind(async_load, "ip");
    if (ip != nullptr && ip->Kind() == KIND_STRING && ip->pString->m_pText != nullptr) seen.ip = ip->pString->m_pText;
    if (IBuffer* buffer = Buffer_Get(seen.buffer); buffer != nullptr && seen.size > 0)
        seen.bytes.assign(reinterpret_cast<const char*>(buffer->m_pData), static_cast<size_t>(seen.size));
    g_NetEvents.push_back(seen);
    if (g_OnNetEvent) g_OnNetEvent();
}

using NetArg = TTestArg;

struct SNetResult
{
    double real = -999;
    std::string text;
};

class NetTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Codes[0] = {"ovl_Object_obj_net_Other_68", reinterpret_cast<void (*)()>(&Unit_NetEvent)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 1;
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        m_Image = std::make_unique<CObjectImage>(
            std::vector<std::optional<SGDObject>>{MakeObject("obj_net", -1, {{EV_OTHER, NET_EVENT_SUBTYPE, 0}})});
        ASSERT_TRUE(m_Image->Load());
        Object_BuildEventLists();
        Spawn(0, 100001);
        InitNetworkingFunctions();
        g_NetConnectTimeout = 50000;
        g_bNetNonBlocking = false;
        g_NetEvents.clear();
        g_OnNetEvent = nullptr;
        m_savedDebug = DebugConsole;
        m_savedError = ErrorConsole;
        m_savedNoBox = g_bErrorsNoMessageBox;
        DebugConsole = &m_debug;
        ErrorConsole = &m_error;
        g_bErrorsNoMessageBox = true;
    }
    void TearDown() override
    {
        g_OnNetEvent = nullptr;
        Network_DestroyAll();
        Buffer_FreeAll();
        for (int fd : m_fds)
            close(fd);
        Builtin_Free();
        DebugConsole = m_savedDebug;
        ErrorConsole = m_savedError;
        g_bErrorsNoMessageBox = m_savedNoBox;
        g_bErrorAbort = false;
        RValue_Release(&g_LastError);
        ObjectModelTest::TearDown();
        g_GameFile.compiled = m_pSaved;
    }

    // Calls a built-in with real and text arguments; the result's real or text.
    static SNetResult Call(const char* name, const std::vector<NetArg>& arguments)
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        RValue result = Test_CallBuiltinValue(name, arguments);
        SNetResult out;
        if (result.Kind() == KIND_REAL) out.real = result.val;
        if (result.Kind() == KIND_STRING && result.pString->m_pText != nullptr) out.text = result.pString->m_pText;
        RValue_Release(&result);
        return out;
    }
    static double Real(const char* name, const std::vector<NetArg>& arguments) { return Call(name, arguments).real; }

    static std::string LastError()
    {
        return g_LastError.Kind() == KIND_STRING && g_LastError.pString->m_pText != nullptr
                   ? std::string(g_LastError.pString->m_pText)
                   : std::string();
    }

    // A fixed buffer holding the bytes.
    static int MakeBuffer(const std::string& bytes)
    {
        const int id = Buffer_Create(static_cast<int>(bytes.size()), BUFFER_FIXED, 1);
        if (!bytes.empty()) std::memcpy(Buffer_Get(id)->m_pData, bytes.data(), bytes.size());
        return id;
    }

    // A port nothing listens on right now.
    static int FreePort(int type = SOCK_STREAM)
    {
        const int fd = socket(AF_INET, type, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // A plain TCP client connected to the port (closed at the end of the test unless closed before).
    int PeerConnect(int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(port);
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        m_fds.push_back(fd);
        return fd;
    }

    // A plain TCP listener on a free port.
    int PeerListen(int* port, int backlog = 4)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        *port = ntohs(address.sin_port);
        listen(fd, backlog);
        m_fds.push_back(fd);
        return fd;
    }

    // A plain TCP listener whose backlog is full: it takes no further connection, so the next connect stays in
    // progress. Its port.
    int FullListener()
    {
        int port = 0;
        PeerListen(&port, 0);
        for (int i = 0; i < 4; ++i)
        {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            const sockaddr_in address = Loopback(port);
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            m_fds.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return port;
    }

    // A plain UDP socket bound to a free loopback port.
    int PeerUdp(int* port)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        *port = ntohs(address.sin_port);
        m_fds.push_back(fd);
        return fd;
    }

    static void SendDatagram(int fd, int port, const std::string& bytes)
    {
        const sockaddr_in address = Loopback(port);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    // Writes all the bytes while the network poll runs, so a reader inside this process keeps the stream moving.
    static void WriteAll(int fd, const std::string& bytes)
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
        size_t at = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (at < bytes.size() && std::chrono::steady_clock::now() < deadline)
        {
            const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n > 0) at += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
            Network_Poll();
        }
    }

    // Polls the network until the condition holds or two seconds pass.
    static bool PollUntil(const std::function<bool()>& condition, int ms = 2000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Network_Poll();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Polls for a while whatever happens (to show that nothing arrives).
    static void PollFor(int ms)
    {
        PollUntil([] { return false; }, ms);
    }

    // Bytes a plain peer can read within the time (stops at end of stream).
    static std::string ReadPeer(int fd, size_t want, int ms = 2000)
    {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && std::chrono::steady_clock::now() < deadline)
        {
            Network_Poll();
            pollfd check{fd, POLLIN, 0};
            if (poll(&check, 1, 1) <= 0) continue;
            char chunk[4096];
            const ssize_t n = recv(fd, chunk, sizeof chunk < want - got.size() ? sizeof chunk : want - got.size(), 0);
            if (n <= 0) break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }
    // True when the peer sees the end of the stream within the time.
    static bool PeerClosed(int fd, int ms = 2000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Network_Poll();
            pollfd check{fd, POLLIN, 0};
            if (poll(&check, 1, 1) <= 0) continue;
            char chunk[256];
            const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) return true;
        }
        return false;
    }

    int CountEvents(int type) const
    {
        int n = 0;
        for (const SNetEvent& e : g_NetEvents)
            n += e.type == type;
        return n;
    }

    static std::string Words(std::initializer_list<uint32_t> words)
    {
        std::string out;
        for (uint32_t w : words)
        {
            uint8_t bytes[4];
            Net_WriteWord(bytes, w);
            out.append(reinterpret_cast<const char*>(bytes), 4);
        }
        return out;
    }
    static std::string Frame(const std::string& payload)
    {
        return Words({NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE, static_cast<uint32_t>(payload.size())}) + payload;
    }

    CConsoleText m_debug, m_error;
    std::vector<int> m_fds;

private:
    SCodeEntry m_Codes[1] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Image;
    tagIConsole* m_savedDebug = nullptr;
    tagIConsole* m_savedError = nullptr;
    bool m_savedNoBox = false;
};
