// Holding the game at breakpoints and steps, conditions, disconnects, the per-frame service with quit, the game
// structure and debug-file packets.
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Profiler.h"
#include "Files/Debug/Debug_Server.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_Dialogs.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Run/RunState.h"
#include "Files/Debug/Debug_GameData.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Code.h"
#include "Files/Code/Event.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Runner/StringChunk.h"
#include "Files/Script/Script.h"
#include "gamedata/ScriptWriter.h"
#include "Files/Runner/GameFile.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/DebugFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include "Code/ValueFixture.h"
#include "Debug/DebugLinkFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

namespace
{
TK_BUILTIN(ConditionFails)
{
    VM_Error("condition failure");
    result = MakeReal(1);
}

const std::string kProgram = std::string(kNestedCalls) + R"(
.code c_half
    push.d 0.5
    ret.d
.code c_more
    push.d 0.51
    ret.d
.code c_fail
    call debug_test_condition_fails 0
    ret.v
)";
enum
{
    MAIN,
    SUB,
    LEAF,
    C_HALF,
    C_MORE,
    C_FAIL,
    CODE_COUNT
};

// A condition as command 9 carries it: an expression without its id and without patches.
Bytes Condition(const VMBuffer& code)
{
    Bytes b;
    PutString(b, "condition");
    Put<uint32_t>(b, static_cast<uint32_t>(code.m_size));
    b.insert(b.end(), code.m_pCode, code.m_pCode + code.m_size);
    for (int i = 0; i < 4; ++i)
        Put<uint32_t>(b, 0);
    return b;
}

// The run state as the process starts, before any test or debugger changes it: not held, not waiting, no debugger,
// nothing asked for, no frame sampled, and no profiling.
const SDebugRunState kStartRun = g_DebugRun;
const bool kStartProfiling = g_bProfile;

// A debugger link that goes away ends its run state: a logged-in one is disconnected, which resumes the game; one
// that never logged in lifts a pause it left.
TEST(DebugRunState, ALeavingLinkResumesTheGame)
{
    Debug_SetPaused(true);
    ASSERT_TRUE(g_bPaused);
    Debug_LeaveRunState();
    EXPECT_FALSE(g_DebugRun.paused);
    EXPECT_FALSE(g_bPaused);
    const int departures = g_DebugRun.departures;
    Debug_SetConnected(true);
    Debug_SetPaused(true);
    Debug_LeaveRunState();
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(g_DebugRun.departures, departures + 1);
}

TEST(DebugRunAtStart, NothingIsHeldOrAskedFor)
{
    EXPECT_FALSE(kStartRun.paused);
    EXPECT_FALSE(kStartRun.waitForDebugger);
    EXPECT_FALSE(kStartRun.connected);
    EXPECT_FALSE(kStartRun.quitRequested);
    EXPECT_FALSE(kStartRun.breakpointsReceived);
    EXPECT_EQ(kStartRun.departures, 0);
    EXPECT_EQ(kStartRun.lastServiceTime, 0);
    EXPECT_TRUE(kStartRun.fpsSamples.empty());
    EXPECT_EQ(kStartRun.fpsSum, 0.0);
    EXPECT_EQ(kStartRun.fpsCount, 0);
    EXPECT_FALSE(kStartProfiling);
}

class DebugRunControl : public testing::Test
{
protected:
    void SetUp() override
    {
        int id;
        if (!Builtin_FindByName("debug_test_condition_fails", &id))
            Builtin_Register("debug_test_condition_fails", ConditionFails, 0, false);
        m_program = std::make_unique<CVMProgram>(kProgram);
        ASSERT_TRUE(m_program->Ok()) << m_program->Error();
        m_codes = std::make_unique<CProgramCodes>(CODE_COUNT);
        VM_ClearBreakpoints();
        m_link = new CFakeLink();
        DebugServer = m_link;
        Debug_SetConnected(true);
        // Every hold of the game records where it stands (once for the packets of one hold).
        m_link->m_onPacket = [this]
        {
            if (CurrentFrame == nullptr || !g_DebugRun.paused) return;
            const std::pair<int, int> at = {Which(CurrentFrame), CurrentFrame->pc};
            if (m_stops.empty() || m_stops.back() != at) m_stops.push_back(at);
        };
        m_link->m_onIdle = [] { Debug_SetPaused(false); };
    }
    void TearDown() override
    {
        Debug_Shutdown();
        g_DebugRun = SDebugRunState();
        VM_ClearBreakpoints();
        m_codes.reset();
        m_program.reset();
        ForgetProgramImage();
    }

    int Which(SVMFrame* frame)
    {
        for (int i = 0; i < CODE_COUNT; ++i)
            if ((*m_codes)[i].m_pVMInstructions == frame->buffer) return i;
        return -1;
    }
    // Breakpoints are set as Debug_Tick does: with the words lifted, then planted.
    void SetBreakpoint(int code, int offset, const Bytes& condition = {}, bool newFormat = false)
    {
        const bool savedFormat = g_bNewFormatData;
        g_bNewFormatData = newFormat;
        Bytes args;
        Put<uint32_t>(args, 1);
        Put<uint64_t>(args, m_codes->Address(code, offset));
        Put<uint32_t>(args, 1);
        if (newFormat)
        {
            Put<uint32_t>(args, static_cast<uint32_t>(condition.size()));
            args.insert(args.end(), condition.begin(), condition.end());
        }
        VM_UninstallBreakpoints();
        m_link->Ask(Request(9, args));
        VM_InstallBreakpoints();
        g_bNewFormatData = savedFormat;
    }
    static Bytes Step(int mode)
    {
        Bytes args;
        Put<int32_t>(args, mode);
        return Request(6, args);
    }

    std::unique_ptr<CVMProgram> m_program;
    std::unique_ptr<CProgramCodes> m_codes;
    CFakeLink* m_link = nullptr;
    std::vector<std::pair<int, int>> m_stops;
};
} // namespace

TEST_F(DebugRunControl, BreakpointHoldsTheGameAndStepModesStopWhereTheyShould)
{
    struct SCase
    {
        const char* name;
        int breakCode, breakOffset, mode;
        std::vector<std::pair<int, int>> stops;
    };
    const SCase cases[] = {
        {"into: the next code entered", SUB, 0, 0, {{SUB, 0}, {LEAF, 0}}},
        {"over: not inside the deeper call", SUB, 0, 1, {{SUB, 0}, {MAIN, 24}}},
        {"out: a different code at an outer level", SUB, 0, 2, {{SUB, 0}, {MAIN, 24}}},
        {"over from main runs to the end", MAIN, 16, 1, {{MAIN, 16}}},
        {"into from main enters the script", MAIN, 16, 0, {{MAIN, 16}, {SUB, 0}}},
    };
    for (const SCase& c : cases)
    {
        m_stops.clear();
        VM_UninstallBreakpoints();
        VM_ClearBreakpoints();
        SetBreakpoint(c.breakCode, c.breakOffset);
        m_link->m_incoming = {Request(1, Bytes(8, 0)), Step(c.mode), Request(4)};
        m_link->m_sent.clear();
        m_link->m_waits.clear();
        RValue result = m_codes->Run(MAIN);
        EXPECT_EQ(result.val, 0.0) << c.name;
        EXPECT_EQ(m_stops, c.stops) << c.name;
        // The status asked while held says paused; every round of the hold waited 16 ms on the link.
        ASSERT_FALSE(m_link->m_sent.empty()) << c.name;
        CByteReader status(m_link->m_sent[0], 12);
        EXPECT_EQ(status.Get<uint32_t>(), 1u) << c.name;
        for (int wait : m_link->m_waits)
            EXPECT_EQ(wait, 16);
        EXPECT_FALSE(g_DebugRun.paused);
        // A step that found no place to stop before the code ended is still pending.
        EXPECT_EQ(DebugStepMode, c.stops.size() == 1 ? c.mode : -1) << c.name;
        DebugStepMode = -1;
    }
    // The breakpoint word is back in place after each hit.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(m_codes->Address(MAIN, 16)), VM_BREAK_WORD);
}

TEST_F(DebugRunControl, ConditionsStopAboveOneHalfAndOnErrors)
{
    struct SCase
    {
        int condition;
        bool stops;
    };
    for (const SCase c : {SCase{C_HALF, false}, SCase{C_MORE, true}, SCase{C_FAIL, true}})
    {
        m_stops.clear();
        VM_UninstallBreakpoints();
        VM_ClearBreakpoints();
        SetBreakpoint(LEAF, 0, Condition(m_program->Buffer(c.condition)), true);
        m_link->m_incoming = {Request(1, Bytes(8, 0)), Request(4)};
        RValue result = m_codes->Run(MAIN);
        EXPECT_EQ(result.val, 0.0);
        EXPECT_EQ(!m_stops.empty(), c.stops) << "condition " << c.condition;
        EXPECT_EQ(m_link->m_incoming.size(), c.stops ? 0u : 2u);
        m_link->m_incoming.clear();
    }
    EXPECT_FALSE(g_bErrorsSuppressed);

    // A step that arrives at a breakpoint whose condition is not met still stops there.
    m_stops.clear();
    VM_UninstallBreakpoints();
    VM_ClearBreakpoints();
    SetBreakpoint(LEAF, 0, Condition(m_program->Buffer(C_HALF)), true);
    SetBreakpoint(SUB, 0);
    m_link->m_incoming = {Step(0), Request(4)};
    m_codes->Run(MAIN);
    EXPECT_EQ(m_stops, (std::vector<std::pair<int, int>>{{SUB, 0}, {LEAF, 0}}));
}

TEST_F(DebugRunControl, DisconnectWhileHeldResumesAndClearsBreakpoints)
{
    SetBreakpoint(SUB, 0);
    m_link->m_onIdle = [] { Debug_SetConnected(false); };
    RValue result = m_codes->Run(MAIN);
    EXPECT_EQ(result.val, 0.0);
    EXPECT_FALSE(g_DebugRun.paused);
    EXPECT_FALSE(Debug_IsConnected());
    for (const SVMBreakpoint& entry : g_VMBreakpoints)
        EXPECT_EQ(entry.address, nullptr);
    EXPECT_NE(*reinterpret_cast<uint32_t*>(m_codes->Address(SUB, 0)), VM_BREAK_WORD);
}

// A debugger that leaves gives the game back its own pacing and profiling, and counts the departure.
TEST_F(DebugRunControl, ADepartingDebuggerGivesBackPacingAndProfiling)
{
    g_bFrameLimiting = false;
    g_Profiler.SetEnabled(true);
    Debug_SetPaused(true);
    const int departures = g_DebugRun.departures;
    Debug_SetConnected(false);
    EXPECT_TRUE(g_bFrameLimiting);
    EXPECT_FALSE(g_Profiler.IsEnabled());
    EXPECT_FALSE(g_DebugRun.paused);
    EXPECT_FALSE(g_bPaused);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(g_DebugRun.departures, departures + 1);
    // Connecting again changes none of it.
    Debug_SetConnected(true);
    EXPECT_TRUE(g_bFrameLimiting);
    EXPECT_EQ(g_DebugRun.departures, departures + 1);
}

TEST_F(DebugRunControl, QuitKeepsTheServerUntilTheDebuggerLeaves)
{
    CDebugConsoleCapture log;
    m_link->m_incoming = {Request(20)};
    Debug_Tick();
    EXPECT_EQ(log.Count("Got Debugger quit command\n"), 1u);
    EXPECT_EQ(DebugServer, m_link);
    Debug_Tick();
    EXPECT_EQ(DebugServer, m_link);
    Debug_SetConnected(false);
    Debug_Tick();
    EXPECT_EQ(log.Count("Killing debug server\n"), 1u);
    EXPECT_EQ(DebugServer, nullptr);
    Debug_Tick(); // nothing to service
}

TEST_F(DebugRunControl, FrameRatesAreSampledWhileRunning)
{
    m_link->m_onIdle = nullptr;
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = true;
    for (int i = 0; i < 130; ++i)
        Debug_Tick();
    EXPECT_EQ(g_DebugRun.fpsSamples.size(), 128u);
    g_bNewFormatData = false;
    Debug_SetPaused(true);
    Debug_Tick();
    EXPECT_EQ(g_DebugRun.fpsCount, 0);
    Debug_SetPaused(false);
    Debug_Tick();
    EXPECT_EQ(g_DebugRun.fpsCount, 1);
    g_bNewFormatData = savedFormat;
}

// The structure of an older-format game lists every object with its settings and each defined event's code, every
// built-in function and built-in variable by name in registry order, and the string table.
TEST_F(DebugRunControl, GameStructureOfAnOlderGameListsEveryRecord)
{
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = false;
    if (g_ObjectHash == nullptr) Object_InitTable();
    if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
    const int index = Object_Add();
    CObject* object = Object_Data(index);
    object->m_flags = 0x15;
    object->m_spriteIndex = 7;
    object->m_maskIndex = 8;
    object->m_depth = -9;
    object->m_parentIndex = 4;
    object->SetName("obj_listed");
    char stepName[] = "obj_listed_Step_2";
    char alarmName[] = "obj_listed_Alarm_11";
    CCode* step = new CCode(41, 0);
    step->m_pName = stepName;
    CCode* alarm = new CCode(42, 0);
    alarm->m_pName = alarmName;
    object->GetOrCreateEvent(3, 2)->m_pCode = step;
    object->GetOrCreateEvent(2, 11)->m_pCode = alarm;
    object->GetOrCreateEvent(3, 0); // a slot without code is not listed
    // A code that is an entry into another code's words lists no words of its own.
    char entryName[] = "dbg_entry_into_another";
    CCode* entry = new CCode(43, 0);
    entry->m_pName = entryName;
    entry->m_entryOffset = 8;
    static uint8_t entryWords[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    entry->m_pVMInstructions = new VMBuffer(entryWords, 8, 0, 0);
    const int global = Code_Variable_AddGlobalName("dbg_listed_global");
    // A locals table of one code with two locals (a count, then per code {local count, name}, per local {index,
    // name}; names are offsets into the image).
    std::vector<uint8_t> locals(96, 0);
    std::strcpy(reinterpret_cast<char*>(&locals[64]), "dbg_code");
    std::strcpy(reinterpret_cast<char*>(&locals[80]), "lx");
    std::strcpy(reinterpret_cast<char*>(&locals[88]), "ly");
    for (auto [at, value] : {std::pair<size_t, uint32_t>{0, 1}, {4, 2}, {8, 64}, {16, 80}, {24, 88}})
        Test_PutU32(locals, at, value);
    Code_Variable_LoadLocals(locals.data(), locals.data());

    Buffer_Standard buffer(64, BUFFER_GROW, 1);
    Debug_BuildGameStructure(&buffer);
    const Bytes packet = Written(buffer);
    CByteReader r(packet, 28);
    bool listedEntry = false;
    for (uint32_t codes = r.Get<uint32_t>(); codes > 0; --codes)
    {
        const uint32_t codeIndex = r.Get<uint32_t>();
        const std::string name = r.String();
        const uint32_t length = r.Get<uint32_t>();
        if (codeIndex == 43 && name == entryName)
        {
            listedEntry = true;
            EXPECT_EQ(length, 0u);
        }
        r.Skip((length + 3) / 4 * 4);
    }
    EXPECT_TRUE(listedEntry);
    delete entry;
    EXPECT_EQ(r.Get<uint32_t>(), 0x4F424A5Fu); // "OBJ_"
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(index));
    EXPECT_EQ(r.Get<uint32_t>(), 0x15u);
    EXPECT_EQ(r.Get<uint32_t>(), 7u);
    EXPECT_EQ(r.Get<uint32_t>(), 8u);
    EXPECT_EQ(r.Get<int32_t>(), -9);
    EXPECT_EQ(r.Get<uint32_t>(), 4u);
    EXPECT_EQ(r.String(), "obj_listed");
    for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
    {
        SCOPED_TRACE(type);
        const uint32_t defined = r.Get<uint32_t>();
        const bool listed = type == 2 || type == 3;
        ASSERT_EQ(defined, listed ? 1u : 0u);
        if (!listed) continue;
        EXPECT_EQ(r.Get<uint32_t>(), type == 3 ? 2u : 11u);
        EXPECT_EQ(r.Get<uint32_t>(), type == 3 ? 41u : 42u);
        EXPECT_EQ(r.Get<uint64_t>(), 0u); // no bytecode
        EXPECT_EQ(r.String(), type == 3 ? stepName : alarmName);
    }
    EXPECT_EQ(r.Get<uint32_t>(), 0x53435254u); // "SCRT"
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(Script_GetCount()));
    ASSERT_EQ(Script_GetCount(), 0);

    EXPECT_EQ(r.Get<uint32_t>(), 0x46554E43u); // "FUNC"
    ASSERT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(g_BuiltinCount));
    for (int i = 0; i < g_BuiltinCount; ++i)
    {
        const char* name = nullptr;
        Builtin_GetByIndex(i, &name, nullptr, nullptr, nullptr);
        ASSERT_EQ(r.String(), name) << i;
    }
    ASSERT_GT(Variable_BuiltIn_Count(), 0);
    ASSERT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(Variable_BuiltIn_Count()));
    for (int i = 0; i < Variable_BuiltIn_Count(); ++i)
        ASSERT_EQ(r.String(), Variable_BuiltIn_GetName(i)) << i;
    // Every named global by its slot (each marked as sent), then every named instance variable by its id.
    int namedGlobals = 0;
    for (int slot = 0; slot < Code_Variable_GlobalNameCount(); ++slot)
        namedGlobals += Code_Variable_GetGlobalName(slot) != nullptr;
    ASSERT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(namedGlobals));
    bool listedGlobal = false;
    for (int n = 0; n < namedGlobals; ++n)
    {
        const int32_t slot = r.Get<int32_t>();
        ASSERT_STREQ(r.String().c_str(), Code_Variable_GetGlobalName(slot)) << slot;
        listedGlobal |= slot == global;
    }
    EXPECT_TRUE(listedGlobal);
    EXPECT_FALSE(Debug_MarkGlobalSent(global));
    int namedMembers = 0;
    for (int slot = 0; slot < Code_Variable_InstanceNameCount(); ++slot)
        namedMembers += Code_Variable_InstanceNameAt(slot) != nullptr;
    ASSERT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(namedMembers));
    for (int n = 0; n < namedMembers; ++n)
    {
        const int32_t id = r.Get<int32_t>();
        ASSERT_GE(id, VARIABLE_ID_BASE);
        ASSERT_STREQ(r.String().c_str(), Code_Variable_InstanceNameAt(id - VARIABLE_ID_BASE)) << id;
    }
    // Each code's locals, numbered from 200000 in their order.
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.String(), "dbg_code");
    ASSERT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(r.Get<int32_t>(), 200000);
    EXPECT_EQ(r.String(), "lx");
    EXPECT_EQ(r.Get<int32_t>(), 200001);
    EXPECT_EQ(r.String(), "ly");
    EXPECT_EQ(r.Get<uint64_t>(), reinterpret_cast<uintptr_t>(String_TableAddress()));
    ASSERT_EQ(r.Get<uint32_t>(), g_StringCount);
    for (uint32_t i = 0; i < g_StringCount; ++i)
        EXPECT_EQ(r.String(), String_GetByIndex(i));
    EXPECT_EQ(r.Get<uint32_t>(), 0x43434F44u); // "CCOD"

    const uint8_t noLocals[4] = {};
    Code_Variable_LoadLocals(noLocals, noLocals);
    Object_FreeAll();
    g_bNewFormatData = savedFormat;
}

TEST_F(DebugRunControl, GameStructureAndDebugFilePackets)
{
    // A code entry of 5 bytes is followed by 3 zero bytes.
    uint8_t five[5] = {1, 2, 3, 4, 5};
    CCode odd(CODE_COUNT, 0);
    delete odd.m_pVMInstructions;
    odd.m_pVMInstructions = new VMBuffer(five, 5, 0, 0);
    odd.m_pName = "odd";
    const int room = Room_Add();

    Buffer_Standard buffer(64, BUFFER_GROW, 1);
    Debug_BuildGameStructure(&buffer);
    const Bytes packet = Written(buffer);
    CByteReader r(packet);
    EXPECT_EQ(r.Get<uint32_t>(), DEBUG_MAGIC);
    EXPECT_EQ(r.Get<uint32_t>(), packet.size());
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(std::string(packet.begin() + 12, packet.begin() + 16), "_REV");
    r.Skip(4);
    EXPECT_EQ(r.Get<uint32_t>(), 9u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(std::string(packet.begin() + 24, packet.begin() + 28), "EDOC");
    r.Skip(4);
    const uint32_t codes = r.Get<uint32_t>();
    EXPECT_EQ(codes, static_cast<uint32_t>(g_TotalCodeBlocks));
    // The newest code object comes first.
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(CODE_COUNT));
    EXPECT_EQ(r.String(), "odd");
    EXPECT_EQ(r.Get<uint32_t>(), 5u);
    for (uint8_t expected : {1, 2, 3, 4, 5, 0, 0, 0})
        EXPECT_EQ(r.Get<uint8_t>(), expected);
    for (uint32_t i = 1; i < codes; ++i)
    {
        r.Get<uint32_t>();
        r.String();
        r.Skip((r.Get<uint32_t>() + 3) / 4 * 4);
    }
    for (const char* tag : {"_JBO", "TRCS", "CNUF", "DOCC", "NLMT"})
    {
        const size_t at = r.At();
        EXPECT_EQ(std::string(packet.begin() + static_cast<long>(at), packet.begin() + static_cast<long>(at) + 4), tag);
        r.Skip(4);
        if (std::string(tag) == "_JBO" || std::string(tag) == "TRCS")
        {
            EXPECT_EQ(r.Get<uint32_t>(), 0u); // no objects or scripts in this game
            continue;
        }
        if (std::string(tag) == "CNUF")
        {
            r.Skip(static_cast<size_t>(packet.size()));
            break;
        }
    }
    // The room without creation code: its name, then 0xFFFFFFFF and no address, then no instance codes.
    Bytes roomBytes;
    PutString(roomBytes, Room_GetName(room));
    Put<uint32_t>(roomBytes, 0xFFFFFFFFu);
    Put<uint32_t>(roomBytes, 0);
    EXPECT_NE(std::search(packet.begin(), packet.end(), roomBytes.begin(), roomBytes.end()), packet.end());
    Bytes tail;
    Put<uint32_t>(tail, 0x544D4C4Eu);
    Put<uint32_t>(tail, 0);
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), packet.rbegin()));
    Room_FreeAll();

    Bytes empty;
    Put<uint32_t>(empty, DEBUG_MAGIC);
    Put<uint32_t>(empty, 12);
    Put<uint32_t>(empty, 0);
    EXPECT_EQ(m_link->Ask(Request(21)), empty);

    // A loaded debug file goes whole, after the magic and the packet's length.
    uint8_t image[6] = {9, 8, 7, 6, 5, 4};
    g_DebugFile.image = image;
    g_DebugFile.size = sizeof image;
    Bytes whole;
    Put<uint32_t>(whole, DEBUG_MAGIC);
    Put<uint32_t>(whole, 8 + sizeof image);
    whole.insert(whole.end(), image, image + sizeof image);
    Buffer_Standard reply(16, BUFFER_GROW, 1);
    Debug_BuildTKDebug(&reply);
    EXPECT_EQ(Written(reply), whole);
    g_DebugFile.image = nullptr;
    g_DebugFile.size = 0;
}

// A run-time error while a debugger is connected holds the game; the held state (query 11 while paused, no code
// running) carries the error text once, and the break words are back in place when the debugger lets the game go on.
TEST_F(DebugRunControl, ErrorWhileConnectedIsSentOnceAndBreakpointsArePlantedAgain)
{
    SetBreakpoint(SUB, 0);
    Bytes noFlags;
    Put<int32_t>(noFlags, 0);
    m_link->m_incoming = {Request(11, noFlags), Request(11, noFlags), Request(4)};
    m_link->m_sent.clear();
    ASSERT_EQ(g_Profiler.FrameCount(), 0);

    EXPECT_FALSE(Error_ShowMessageBox("boom", true));
    EXPECT_FALSE(g_DebugRun.paused);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(m_codes->Address(SUB, 0)), VM_BREAK_WORD);
    EXPECT_EQ(Debug_ErrorText, nullptr);

    ASSERT_EQ(m_link->m_sent.size(), 2u);
    char* shown = Error_FormatForWindow("boom"); // the text as the error window would show it
    const std::string boom = shown;
    TK_FREE(shown);
    for (const std::string& error : {boom, std::string()})
    {
        const Bytes& reply = m_link->m_sent[error.empty() ? 1 : 0];
        CByteReader r(reply, 12);
        EXPECT_EQ(r.Get<uint32_t>(), 1u); // paused
        r.Get<uint32_t>();                // memory in use
        EXPECT_EQ(r.Get<uint64_t>(), 0u);
        EXPECT_EQ(r.Get<uint64_t>(), 0xFFFFFFFFFFFFFFFFull); // no code running
        EXPECT_EQ(r.Get<uint32_t>(), 0u);                    // globals left out
        r.String();                                          // console text
        Bytes expected;
        for (int count : {DS_ListPool().count, DS_StackPool().count, DS_MapPool().count, DS_QueuePool().count,
                          DS_PriorityPool().count, DS_GridPool().count})
            Put<uint32_t>(expected, static_cast<uint32_t>(count));
        Put<uint32_t>(expected, 0); // instance list left out
        Put<uint32_t>(expected, 0); // graphics block left out
        Put<uint16_t>(expected, 0); // tags left out
        PutString(expected, error);
        Put<uint32_t>(expected, 0); // profiler: no frames
        Put<uint32_t>(expected, 0); // graphics summary left out
        EXPECT_EQ(Bytes(reply.begin() + static_cast<long>(r.At()), reply.end()), expected) << error;
    }
}

TEST_F(DebugRunControl, PauseAndRestartCommands)
{
    g_DebugRun.paused = false;
    DebugStepMode = 1;
    DebugStepLine = 7;
    m_link->Ask(Request(3));
    EXPECT_TRUE(g_DebugRun.paused);
    EXPECT_TRUE(g_bPaused);
    EXPECT_EQ(DebugStepMode, -1);
    EXPECT_EQ(DebugStepLine, -1);
    EXPECT_EQ(DebugStepCode, nullptr);

    const int saved = RoomChangeCode;
    RoomChangeCode = 0;
    EXPECT_TRUE(m_link->Ask(Request(14)).empty());
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_RESTART);
    RoomChangeCode = saved;
    Debug_SetPaused(false);
}

// show_message with a debugger connected keeps the link serviced from the poll thread while the box is open and
// tags the dialog; show_error holds the game at the error and tags it too. The next status carries both tags.
TEST_F(DebugRunControl, DialogsWithADebuggerConnectedAreTagged)
{
    int id = -1;
    if (!Builtin_FindByName("show_message", &id)) InitDialogFunctions();
    auto call = [](const char* name, RValue* args, int argc)
    {
        int found = -1;
        ASSERT_TRUE(Builtin_FindByName(name, &found));
        RValue result = MakeReal(0);
        Builtin_GetEntryChecked(found)->function(result, nullptr, nullptr, argc, args);
        for (int i = 0; i < argc; ++i)
            RValue_Release(&args[i]);
        RValue_Release(&result);
    };
    const bool savedFormat = g_bNewFormatData;
    const bool savedDebugOff = g_GameHeader.debugOff;
    const bool savedShowErrors = g_bShowErrors;
    g_bNewFormatData = true;
    g_GameHeader.debugOff = false;
    g_bShowErrors = true;
    Debug_ClearCollected();

    const int servicedBefore = m_link->m_processed;
    RValue message[1] = {MakeString("hello")};
    call("show_message", message, 1);
    EXPECT_GT(m_link->m_processed, servicedBefore); // the poll thread serviced the link at least once
    RValue error[2] = {MakeString("bad"), MakeBool(false)};
    call("show_error", error, 2);

    CByteReader r(m_link->Ask(Request(1, Bytes(8, 0))), 12);
    r.Skip(8);
    r.Skip(4 * r.Get<uint32_t>() + 4); // frame-rate samples and fps
    r.Skip(4 + 8);                     // memory, u64 0
    std::vector<std::pair<uint16_t, std::string>> tags;
    for (uint16_t n = r.Get<uint16_t>(); n > 0; --n)
    {
        const uint16_t category = r.Get<uint16_t>();
        tags.emplace_back(category, r.String());
    }
    EXPECT_EQ(tags, (std::vector<std::pair<uint16_t, std::string>>{{1, "Show modal dialog"}, {1, "Show error"}}));

    g_bShowErrors = savedShowErrors;
    g_GameHeader.debugOff = savedDebugOff;
    g_bNewFormatData = savedFormat;
}

// Held inside code, the current state starts with where the code stands.
TEST_F(DebugRunControl, CurrentStateHeldInsideCodeByteForByte)
{
    SetBreakpoint(SUB, 0);
    Bytes noFlags;
    Put<int32_t>(noFlags, 0);
    m_link->m_incoming = {Request(11, noFlags)};
    m_link->m_sent.clear();
    ASSERT_EQ(g_Profiler.FrameCount(), 0);
    m_codes->Run(MAIN);
    ASSERT_EQ(m_link->m_sent.size(), 1u);
    const Bytes& reply = m_link->m_sent[0];
    CByteReader r(reply, 12);
    EXPECT_EQ(r.Get<uint32_t>(), 1u); // paused
    r.Skip(4 + 8);                    // memory, u64 0
    Bytes expected;
    Put<uint64_t>(expected, m_codes->Address(SUB, 0)); // the held code's bytes
    Put<uint32_t>(expected, 0);                        // its pc
    Put<uint32_t>(expected, 0);                        // self: no instance
    Put<uint32_t>(expected, 0);                        // other: no instance
    Put<uint32_t>(expected, 0);                        // locals left out
    Put<uint32_t>(expected, 0);                        // self's record left out
    Put<uint32_t>(expected, 0xFFFFFFFFu);              // call stack left out
    Put<uint32_t>(expected, 0);                        // globals left out
    ASSERT_GE(reply.size(), r.At() + expected.size());
    EXPECT_EQ(
        Bytes(reply.begin() + static_cast<long>(r.At()), reply.begin() + static_cast<long>(r.At() + expected.size())),
        expected);
    r.Skip(expected.size());
    r.String(); // console text
    expected.clear();
    for (int count : {DS_ListPool().count, DS_StackPool().count, DS_MapPool().count, DS_QueuePool().count,
                      DS_PriorityPool().count, DS_GridPool().count})
        Put<uint32_t>(expected, static_cast<uint32_t>(count));
    Put<uint32_t>(expected, 0);
    Put<uint32_t>(expected, 0);
    Put<uint16_t>(expected, 0);
    PutString(expected, "");
    Put<uint32_t>(expected, 0);
    Put<uint32_t>(expected, 0);
    EXPECT_EQ(Bytes(reply.begin() + static_cast<long>(r.At()), reply.end()), expected);
}

// The structure's script list gives each script's code (index, words and entry) or a none for a script without code,
// and each time line's moments the code of the script they run.
TEST_F(DebugRunControl, GameStructureListsScriptsAndTheCodeTheirMomentsRun)
{
    CGameDataWriter writer;
    GD_WriteScripts(writer, {SGDScript{"scr_coded", 44}, SGDScript{"scr_bare", 45}});
    std::vector<uint8_t> image = writer.Build();
    const SGameImage savedView = g_GameFile.view;
    g_GameFile.view = {image.data(), image.size()};
    const uint32_t offset = writer.ChunkDataOffset("SCPT");
    ASSERT_TRUE(Script_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset, image.data()));
    ASSERT_EQ(Script_GetCount(), 2);
    CCode* code = new CCode(44, 0);
    code->m_pName = "dbg_script_code";
    static uint8_t words[8] = {};
    code->m_pVMInstructions = new VMBuffer(words, 8, 0, 0);
    code->m_entryOffset = 4;
    Script_Data(0)->m_pCode = code;
    ASSERT_EQ(Script_Data(1)->GetCode(), nullptr);
    const int line = TimeLine_Add();
    TimeLine_Data(line)->AddScriptMoment(5, 0);
    TimeLine_Data(line)->AddScriptMoment(7, 1);

    Buffer_Standard buffer(64, BUFFER_GROW, 1);
    Debug_BuildGameStructure(&buffer);
    const Bytes packet = Written(buffer);
    auto after = [&](uint32_t tag)
    {
        for (size_t at = 28; at + 4 <= packet.size(); ++at)
            if (Test_U32(packet, at) == tag) return at + 4;
        return packet.size();
    };
    const uint64_t address = reinterpret_cast<uintptr_t>(words);
    CByteReader scripts(packet, after(0x53435254u)); // "SCRT"
    ASSERT_EQ(scripts.Get<uint32_t>(), 2u);
    EXPECT_EQ(scripts.Get<uint32_t>(), 44u);
    EXPECT_EQ(scripts.Get<uint64_t>(), address);
    EXPECT_EQ(scripts.Get<uint64_t>(), address + 4);
    EXPECT_EQ(scripts.String(), "scr_coded");
    EXPECT_EQ(scripts.Get<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_EQ(scripts.String(), "scr_bare");
    CByteReader lines(packet, after(0x544D4C4Eu)); // "TMLN"
    ASSERT_EQ(lines.Get<uint32_t>(), static_cast<uint32_t>(TimeLine_Number()));
    for (int t = 0; t < line; ++t)
    {
        lines.String();
        for (uint32_t moments = lines.Get<uint32_t>(); moments > 0; --moments)
            lines.Skip(16);
    }
    EXPECT_EQ(lines.String(), TimeLine_GetName(line));
    ASSERT_EQ(lines.Get<uint32_t>(), 2u);
    EXPECT_EQ(lines.Get<uint32_t>(), 5u);
    EXPECT_EQ(lines.Get<uint32_t>(), 44u);
    EXPECT_EQ(lines.Get<uint64_t>(), address);
    EXPECT_EQ(lines.Get<uint32_t>(), 7u);
    EXPECT_EQ(lines.Get<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_EQ(lines.Get<uint64_t>(), 0u);

    TimeLine_Delete(line);
    Script_Data(0)->m_pCode = nullptr;
    delete code;
    Script_Free();
    g_GameFile.view = savedView;
}
