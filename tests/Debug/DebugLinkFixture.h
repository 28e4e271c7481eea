// A debugger link without sockets: request packets are queued in, replies collected, and each service step handles
// the next queued packet, so tests drive ProcessDebugPacket, Debug_Break and Debug_Tick as a debugger client would.
#pragma once

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code.h"
#include "Files/Code/VMCall.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Debug/Debug_Protocol.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Runner/StringChunk.h"

#include "Debug/DebugBytes.h"
#include "VM/VMProgram.h"

#include <deque>
#include <functional>
#include <memory>

// Code entries 0 to 2 of the test programs: main calls sub, which calls leaf (offsets 0, 12, 16 call, 24 after it).
constexpr const char* kNestedCalls = R"(
.code main
    push.d 1
    popz.d
    call 100001 0
    popz.v
    push.d 2
    popz.d
    push.d 0
    ret.d
.code sub
    push.d 3
    popz.d
    call 100002 0
    popz.v
    push.d 4
    ret.d
.code leaf
    push.d 5
    ret.d
)";

// Forgets the loader's view of a test program's image once the image is gone, so nothing reads it later.
inline void ForgetProgramImage()
{
    ResetLoaderState();
    g_StringCount = 0;
}

// A request: magic, 44, total size, command, then the arguments.
inline Bytes Request(uint32_t command, const Bytes& arguments = {})
{
    Bytes b;
    Put<uint32_t>(b, DEBUG_MAGIC);
    Put<uint32_t>(b, DEBUG_REQUEST_WORD);
    Put<uint32_t>(b, static_cast<uint32_t>(16 + arguments.size()));
    Put<uint32_t>(b, command);
    b.insert(b.end(), arguments.begin(), arguments.end());
    return b;
}

class CFakeLink final : public IDebugLink, public IDebugConnection
{
public:
    CFakeLink() : m_reply(1024, BUFFER_GROW, 1) {}

    void Process() override
    {
        ++m_processed;
        if (m_incoming.empty())
        {
            if (m_onIdle) m_onIdle();
            return;
        }
        Bytes packet = m_incoming.front();
        m_incoming.pop_front();
        if (m_onPacket) m_onPacket();
        ProcessDebugPacket(this, &m_reply, packet.data(), static_cast<int>(packet.size()));
    }
    bool Send(const uint8_t* data, int length) override
    {
        m_sent.emplace_back(data, data + length);
        return true;
    }
    void Wait(int milliseconds) override { m_waits.push_back(milliseconds); }

    // Handles one packet at once, outside any service step; the reply, or nothing.
    Bytes Ask(const Bytes& packet)
    {
        const size_t before = m_sent.size();
        ProcessDebugPacket(this, &m_reply, packet.data(), static_cast<int>(packet.size()));
        return m_sent.size() > before ? m_sent.back() : Bytes();
    }

    std::deque<Bytes> m_incoming;
    std::vector<Bytes> m_sent;
    std::vector<int> m_waits;
    std::function<void()> m_onIdle;   // a service step with nothing queued
    std::function<void()> m_onPacket; // before each queued packet is handled
    int m_processed = 0;
    Buffer_Standard m_reply;
};

// The test program's code entries as code objects of the runner (so breakpoint addresses and the game structure find
// them), each also the script of its index.
class CProgramCodes
{
public:
    explicit CProgramCodes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_codes.push_back(std::make_unique<CCode>(i, 0));
            VM_SetScriptCode(i, &m_codes.back()->m_vmCode);
        }
    }
    ~CProgramCodes()
    {
        for (size_t i = 0; i < m_codes.size(); ++i)
            VM_SetScriptCode(static_cast<int>(i), nullptr);
    }
    CCode& operator[](int i) { return *m_codes[static_cast<size_t>(i)]; }
    uint64_t Address(int i, int offset)
    {
        return reinterpret_cast<uintptr_t>((*this)[i].m_pVMInstructions->m_pCode) + static_cast<uint64_t>(offset);
    }
    RValue Run(int i)
    {
        RValue result;
        VM_Execute(&(*this)[i].m_vmCode, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
        return result;
    }

private:
    std::vector<std::unique_ptr<CCode>> m_codes;
};

// A connected debugger for the test's lifetime; disconnecting clears what it left behind.
class CConnected
{
public:
    CConnected() { Debug_SetConnected(true); }
    ~CConnected()
    {
        if (g_DebugRun.connected) Debug_SetConnected(false);
        g_DebugRun = SDebugRunState();
    }
    CConnected(const CConnected&) = delete;
    CConnected& operator=(const CConnected&) = delete;
};
