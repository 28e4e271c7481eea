// A game started as with -debugger (and -debuggerwait) in the harness, with a debugger client over loopback: the
// handshake, the structure of the real game read back, quitting while connected, and the first room held until the
// debugger lets the game run.
#include "Files/Debug/Debug_Link.h"
#include "Files/Support/Support_DS.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/DebugFile.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/ScriptWriter.h"
#include "gamedata/TimeLineWriter.h"
#include "tests/support/GameHarness.h"

#include "Debug/DebugClient.h"
#include "Debug/DebugLinkFixture.h"
#include "support/ConsoleCapture.h"
#include "Debug/MoverGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
void StepUnit(CInstance*, CInstance*) {}

constexpr uint8_t kBytecodeVersion = 15;

// Starts a game whose events are bytecode, so that the debugger can set breakpoints in them: the header and the code
// assembled from text.
bool WriteBytecode(CGameDataWriter& writer, int port, const char* code, std::string* error)
{
    GD_WriteHeader(writer, Test_MoverHeader(kBytecodeVersion, port));
    SGDAssembly assembly;
    if (!GD_Assemble(writer, code, &assembly, error)) return false;
    GD_WriteAssembly(writer, assembly);
    return true;
}

// The mover game with its step event in bytecode.
std::vector<uint8_t> MakeBytecodeGame(int port, std::string* error)
{
    CGameDataWriter writer;
    if (!WriteBytecode(writer, port, R"(
.code ovl_Object_obj_mover_Step_0
    push.d 1
    popz.d
    exit
)",
                       error))
        return {};
    Test_WriteMoverRoom(writer, kBytecodeVersion);
    return writer.Build();
}

// A bytecode game with a script, room and instance creation code and a time line.
std::vector<uint8_t> MakeStructuredGame(int port, std::string* error)
{
    CGameDataWriter writer;
    if (!WriteBytecode(writer, port, R"(
.code ovl_Object_obj_mover_Step_0
    push.d 1
    popz.d
    exit
.code ovl_Script_scr_add
    push.d 2
    ret.d
.code ovl_RoomCC_room_only_Create
    exit
.code ovl_RoomCC_instance_Create
    exit
.code ovl_Timeline_tl_one_moment_5
    exit
)",
                       error))
        return {};
    GD_WriteScripts(writer, {SGDScript{"scr_add", 1}});
    GD_WriteTimeLines(writer, {SGDTimeLine{true, "tl_one", {{5, 4}}}});
    Test_WriteMoverRoom(writer, kBytecodeVersion, 2, 3);
    return writer.Build();
}

// The bytecode address of the step event of object 0, read from a game-structure packet; 0 when absent.
uint64_t StepEventAddress(const Bytes& structure)
{
    CByteReader r(structure, 28);
    const uint32_t codes = r.Get<uint32_t>();
    for (uint32_t i = 0; i < codes; ++i)
    {
        r.Get<uint32_t>();
        r.String();
        r.Skip((r.Get<uint32_t>() + 3) / 4 * 4);
    }
    r.Skip(4); // "OBJ_"
    if (r.Get<uint32_t>() == 0) return 0;
    r.Skip(6 * 4);
    r.String();
    uint64_t address = 0;
    for (int type = 0; type < 15; ++type)
    {
        const uint32_t defined = r.Get<uint32_t>();
        for (uint32_t k = 0; k < defined; ++k)
        {
            r.Get<uint32_t>();
            r.Get<uint32_t>();
            const uint64_t at = r.Get<uint64_t>();
            r.String();
            if (type == 3) address = at;
        }
    }
    return address;
}

class DebugHarness : public testing::Test
{
protected:
    void SetUp() override
    {
        m_port = FreeRun();
        ASSERT_GT(m_port, 0);
        g_bDebuggerLink = true;
    }
    void TearDown() override
    {
        g_bDebuggerLink = false;
        g_bDebuggerWait = false;
    }
    int m_port = 0;
};
} // namespace

TEST_F(DebugHarness, StructureOfTheGameAndQuitWhileConnected)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(Test_MoverGame(m_port), {{"step", &StepUnit}}));
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port, [&game] { game.RunFrames(1); });
    ASSERT_TRUE(client.Handshake());
    EXPECT_TRUE(Debug_IsConnected());

    client.Write(Request(2));
    const Bytes structure = client.Reply(true);
    CByteReader r(structure, 24);
    EXPECT_EQ(r.Get<uint32_t>(), 0x434F4445u); // "CODE", its bytes reversed on the wire
    const uint32_t codes = r.Get<uint32_t>();
    for (uint32_t i = 0; i < codes; ++i)
    {
        r.Get<uint32_t>();
        r.String();
        r.Skip((r.Get<uint32_t>() + 3) / 4 * 4);
    }
    EXPECT_EQ(r.Get<uint32_t>(), 0x4F424A5Fu); // "OBJ_"
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 0u); // object index
    r.Skip(5 * 4);
    EXPECT_EQ(r.String(), "obj_mover");
    for (int type = 0; type < 15; ++type)
    {
        const uint32_t defined = r.Get<uint32_t>();
        EXPECT_EQ(defined, type == 3 ? 1u : 0u) << "event type " << type;
        for (uint32_t k = 0; k < defined; ++k)
        {
            EXPECT_EQ(r.Get<uint32_t>(), 0u); // sub-event
            EXPECT_EQ(r.Get<uint32_t>(), 0u); // code index
            r.Get<uint64_t>();
            r.String();
        }
    }
    // The room has no creation code: its name, 0xFFFFFFFF and no address, then its instance codes (none).
    Bytes room;
    PutString(room, "room_only");
    Put<uint32_t>(room, 0xFFFFFFFFu);
    Put<uint32_t>(room, 0);
    EXPECT_NE(std::search(structure.begin(), structure.end(), room.begin(), room.end()), structure.end());

    CDebugConsoleCapture log;
    client.Write(Request(20));
    game.RunFrames(3);
    EXPECT_EQ(log.Count("Got Debugger quit command\n"), 1u);
    EXPECT_NE(DebugServer, nullptr); // kept while the debugger is connected
    client.Close();
    for (int i = 0; i < 2000 && DebugServer != nullptr; ++i)
    {
        game.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(DebugServer, nullptr);
    EXPECT_EQ(log.Count("Killing debug server\n"), 1u);
    EXPECT_EQ(game.RunFrames(2), 2); // the game runs on without a debugger
    game.Shutdown();
}

TEST_F(DebugHarness, FirstRoomWaitsForTheDebuggerToLetTheGameRun)
{
    g_bDebuggerWait = true;
    // The start-up serves the link until the debugger has sent its breakpoints, so the client runs on a thread.
    std::atomic<bool> loggedIn{false}, resume{false}, done{false};
    std::thread debugger(
        [&]
        {
            std::unique_ptr<CClient> client;
            // The server opens once the game has booted, which takes a while on a loaded machine.
            for (int i = 0; i < 6000 && (client == nullptr || !client->Connected()); ++i)
            {
                if (client != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                client = std::make_unique<CClient>(m_port, nullptr);
            }
            loggedIn = client->Handshake();
            Bytes none;
            Put<uint32_t>(none, 0);
            client->Write(Request(9, none));
            while (!resume)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            client->Write(Request(4));
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    CGameHarness game;
    CDebugConsoleCapture log;
    const bool booted = game.Boot(Test_MoverGame(m_port), {{"step", &StepUnit}});
    EXPECT_TRUE(booted);
    EXPECT_TRUE(loggedIn.load());
    game.RunFrames(3);
    EXPECT_LT(g_CurrentRoomIndex, 0); // held: the first room has not started
    EXPECT_EQ(log.Count("...Waiting for debugger to connect...\n"), 1u);
    EXPECT_TRUE(g_bPaused);
    resume = true;
    for (int i = 0; i < 2000 && g_CurrentRoomIndex < 0; ++i)
    {
        game.RunFrames(1); // frames pass on the test clock: give the packet real time to arrive
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(g_CurrentRoomIndex, 0);
    EXPECT_FALSE(g_bPaused);
    EXPECT_FALSE(g_DebugRun.waitForDebugger);
    done = true;
    debugger.join();
    game.Shutdown();
}

TEST_F(DebugHarness, BreakpointFromTheStructureHoldsTheGameAndMalformedPacketsAreDropped)
{
    std::string error;
    std::vector<uint8_t> image = MakeBytecodeGame(m_port, &error);
    ASSERT_FALSE(image.empty()) << error;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {}));
    ASSERT_NE(DebugServer, nullptr);
    CClient client(m_port, [&game] { game.RunFrames(1); });
    ASSERT_TRUE(client.Handshake());

    client.Write(Request(2));
    const uint64_t address = StepEventAddress(client.Reply(true));
    ASSERT_NE(address, 0u);

    // A packet with the wrong magic and breakpoints at addresses that are not instructions are dropped; the game runs
    // on and the link still answers.
    Bytes wrongMagic = Request(15);
    wrongMagic[0] ^= 0xFF;
    client.Write(wrongMagic);
    for (uint64_t wrong : {address + 2, uint64_t{0x1000}})
    {
        Bytes args;
        Put<uint32_t>(args, 1);
        Put<uint64_t>(args, wrong);
        Put<uint32_t>(args, 1);
        if (g_bNewFormatData) Put<uint32_t>(args, 0);
        client.Write(Request(9, args));
    }
    EXPECT_EQ(game.RunFrames(5), 5);
    client.Write(Request(15));
    const Bytes ping = client.Reply(true);
    ASSERT_EQ(ping.size(), 16u);
    EXPECT_EQ(CByteReader(ping, 12).Get<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_FALSE(g_DebugRun.paused);
    for (const SVMBreakpoint& entry : g_VMBreakpoints)
        EXPECT_EQ(entry.address, nullptr);

    // A packet announcing fewer bytes than a header ends the connection; the game runs on and a debugger may connect
    // again.
    Bytes tooShort = Request(15);
    tooShort[8] = 12;
    client.Write(tooShort);
    for (int i = 0; i < 2000 && Debug_IsConnected(); ++i)
    {
        game.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(game.RunFrames(3), 3);
    client.Close();
    CClient again(m_port, [&game] { game.RunFrames(1); });
    ASSERT_TRUE(again.Handshake());

    // A breakpoint on the step event holds the next frame inside the event until the debugger resumes it; the
    // debugger asks for the status while the game is held, from its own thread.
    Bytes args;
    Put<uint32_t>(args, 1);
    Put<uint64_t>(args, address);
    Put<uint32_t>(args, 1);
    if (g_bNewFormatData) Put<uint32_t>(args, 0);
    again.Write(Request(9, args));
    for (int i = 0; i < 2000 && g_VMBreakpoints[0].address == nullptr; ++i)
    {
        Debug_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(reinterpret_cast<uintptr_t>(g_VMBreakpoints[0].address), address);
    std::atomic<uint32_t> pausedWord{99};
    std::thread debugger(
        [&]
        {
            for (int i = 0; i < 2000 && !g_DebugRun.paused; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            again.Write(Request(1, Bytes(8, 0)));
            const Bytes status = again.Reply(false);
            if (status.size() >= 16) pausedWord = CByteReader(status, 12).Get<uint32_t>();
            again.Write(Request(4));
        });
    EXPECT_EQ(game.RunFrames(1), 1);
    debugger.join();
    EXPECT_EQ(pausedWord.load(), 1u);
    EXPECT_FALSE(g_DebugRun.paused);
    again.Close();
    game.Shutdown();
    ForgetProgramImage(); // the harness's image with its code chunk is gone
}

// The running game's state (query 11 while running) and, paused, the current state with the graphics block and the
// graphics summary (texture slots, application surface, surfaces) at its end.
TEST_F(DebugHarness, GameStateAndGraphicsSummaryOfTheRunningGame)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(Test_MoverGame(m_port), {{"step", &StepUnit}}));
    CClient client(m_port, [&game] { game.RunFrames(1); });
    ASSERT_TRUE(client.Handshake());
    Bytes dsCounts;
    for (int count : {DS_ListPool().count, DS_StackPool().count, DS_MapPool().count, DS_QueuePool().count,
                      DS_PriorityPool().count, DS_GridPool().count})
        Put<uint32_t>(dsCounts, static_cast<uint32_t>(count));

    Bytes instancesOnly;
    Put<int32_t>(instancesOnly, 1);
    client.Write(Request(11, instancesOnly));
    const Bytes running = client.Reply(true);
    Bytes expected;
    Put<uint32_t>(expected, 0); // running
    Put<uint32_t>(expected, 0); // globals left out
    expected.insert(expected.end(), dsCounts.begin(), dsCounts.end());
    Put<uint32_t>(expected, 1); // the room's one instance
    Put<uint32_t>(expected, 100001);
    Put<uint32_t>(expected, 0);
    ASSERT_GE(running.size(), 12u);
    EXPECT_EQ(Bytes(running.begin() + 12, running.end()), expected);

    const int surface = GR_Surface_Create(16, 16, -1);
    ASSERT_GE(surface, 0);
    client.Write(Request(3));
    game.RunFrames(2);
    ASSERT_TRUE(g_DebugRun.paused);
    Bytes graphics;
    Put<int32_t>(graphics, 2);
    client.Write(Request(11, graphics));
    const Bytes paused = client.Reply(true);
    CByteReader r(paused, 12);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    r.Skip(4 + 8);
    EXPECT_EQ(r.Get<uint64_t>(), 0xFFFFFFFFFFFFFFFFull); // between frames no code runs
    EXPECT_EQ(r.Get<uint32_t>(), 0u);                    // globals left out
    r.String();                                          // console text
    r.Skip(dsCounts.size());
    EXPECT_EQ(r.Get<uint32_t>(), 0u);  // instance list left out
    EXPECT_EQ(r.Get<uint32_t>(), 38u); // the graphics block
    r.Skip(35 * 4);
    EXPECT_EQ(r.Get<uint32_t>(), GR_Draw_GetColour());
    Bytes summary;
    Put<int32_t>(summary, GR_Texture_Count());
    Put<int32_t>(summary, GR_AppSurface_GetId());
    const std::vector<int> surfaces = GR_Surface_Ids();
    EXPECT_NE(std::find(surfaces.begin(), surfaces.end(), surface), surfaces.end());
    Put<uint32_t>(summary, static_cast<uint32_t>(surfaces.size()));
    for (int id : surfaces)
        Put<uint32_t>(summary, static_cast<uint32_t>(id));
    ASSERT_GT(GR_Texture_Count(), 0);
    ASSERT_GE(paused.size(), summary.size());
    EXPECT_EQ(Bytes(paused.end() - static_cast<long>(summary.size()), paused.end()), summary);

    client.Write(Request(4));
    game.RunFrames(2);
    EXPECT_FALSE(g_DebugRun.paused);
    GR_Surface_Free(surface, true);
    client.Close();
    game.Shutdown();
}

// The game structure read back chunk by chunk: scripts with their addresses, the names, room and instance creation
// codes and time lines, ending with the packet.
TEST_F(DebugHarness, StructureCarriesScriptsNamesCreationCodesAndTimeLines)
{
    std::string error;
    std::vector<uint8_t> image = MakeStructuredGame(m_port, &error);
    ASSERT_FALSE(image.empty()) << error;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {}));
    CClient client(m_port, [&game] { game.RunFrames(1); });
    ASSERT_TRUE(client.Handshake());
    client.Write(Request(2));
    const Bytes structure = client.Reply(true);
    CByteReader r(structure, 28);
    const uint32_t codes = r.Get<uint32_t>();
    EXPECT_EQ(codes, 5u);
    for (uint32_t i = 0; i < codes; ++i)
    {
        r.Get<uint32_t>();
        r.String();
        r.Skip((r.Get<uint32_t>() + 3) / 4 * 4);
    }
    r.Skip(4);
    ASSERT_EQ(r.Get<uint32_t>(), 1u); // one object
    r.Skip(6 * 4);
    r.String();
    for (int type = 0; type < 15; ++type)
        for (uint32_t k = r.Get<uint32_t>(); k > 0; --k)
        {
            r.Skip(4 + 4 + 8);
            r.String();
        }

    EXPECT_EQ(r.Get<uint32_t>(), 0x53435254u); // "SCRT"
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u); // code index
    const uint64_t script = r.Get<uint64_t>();
    EXPECT_NE(script, 0u);
    EXPECT_EQ(r.Get<uint64_t>(), script); // entry at the start of its bytecode
    EXPECT_EQ(r.String(), "scr_add");

    EXPECT_EQ(r.Get<uint32_t>(), 0x46554E43u); // "FUNC"
    std::vector<std::string> builtins;
    for (uint32_t n = r.Get<uint32_t>(); n > 0; --n)
        builtins.push_back(r.String());
    EXPECT_NE(std::find(builtins.begin(), builtins.end(), "show_message"), builtins.end());
    if (!g_bNewFormatData)
        for (uint32_t n = r.Get<uint32_t>(); n > 0; --n)
            r.String();
    for (int list = 0; list < 2; ++list) // globals, then instance variables
        for (uint32_t n = r.Get<uint32_t>(); n > 0; --n)
        {
            r.Get<int32_t>();
            r.String();
        }
    for (uint32_t n = r.Get<uint32_t>(); n > 0; --n)
    {
        r.String();
        for (uint32_t locals = r.Get<uint32_t>(); locals > 0; --locals)
        {
            EXPECT_GE(r.Get<int32_t>(), 200000);
            r.String();
        }
    }
    if (!g_bNewFormatData)
    {
        r.Get<uint64_t>();
        for (uint32_t n = r.Get<uint32_t>(); n > 0; --n)
            r.String();
    }

    EXPECT_EQ(r.Get<uint32_t>(), 0x43434F44u); // "CCOD"
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.String(), "room_only");
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_NE(r.Get<uint64_t>(), 0u);
    ASSERT_EQ(r.Get<uint32_t>(), 1u); // one instance with creation code
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    EXPECT_NE(r.Get<uint64_t>(), 0u);
    EXPECT_EQ(r.String(), "<null>");  // no debug file names it
    EXPECT_EQ(r.Get<uint32_t>(), 0u); // its object

    EXPECT_EQ(r.Get<uint32_t>(), 0x544D4C4Eu); // "TMLN"
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.String(), "tl_one");
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 5u);
    EXPECT_EQ(r.Get<uint32_t>(), 4u);
    EXPECT_NE(r.Get<uint64_t>(), 0u);
    EXPECT_TRUE(r.AtEnd());

    // With a debug file whose instance table (a count, then one text offset per code) ends the file, the instance's
    // creation code is named from it.
    // The file starts with another text, so the name is read from its own offset.
    const char name[] = "inst_named_by_the_debug_file";
    const uint32_t nameBytes = (sizeof name + 3) / 4 * 4;
    const uint32_t size = 4 + nameBytes + 8;
    auto* file = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
    std::memcpy(file, "ab", 3);
    std::memcpy(file + 4, name, sizeof name);
    file[4 + nameBytes] = 1;     // one code,
    file[4 + nameBytes + 4] = 4; // its text at offset 4
    g_DebugFile.image = file;
    g_DebugFile.size = size;
    g_DebugFile.instanceCount = 1;
    g_DebugFile.instances = file + 4 + nameBytes + 4;
    client.Write(Request(2));
    const Bytes named = client.Reply(true);
    DebugFile_Free();
    EXPECT_NE(std::search(named.begin(), named.end(), name, name + sizeof name - 1), named.end());
    client.Close();
    game.Shutdown();
    ForgetProgramImage();
}
