// A game started as with -debugger (and -debuggerwait) in the harness, with a debugger client over loopback: the
// handshake, the structure of the real game read back, quitting while connected, and the first room held until the
// debugger lets the game run.
#include "Files/Debug/Debug_Link.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "tests/support/GameHarness.h"

#include "Debug/DebugClient.h"
#include "Debug/DebugLinkFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
void StepUnit(CInstance*, CInstance*) {}

std::vector<uint8_t> MakeGame(int port)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.lastInstanceId = 100100;
    header.debuggerPort = static_cast<uint32_t>(port);
    GD_WriteHeader(writer, header);
    SGDObject mover;
    mover.name = "obj_mover";
    mover.events = {{3, 0, 0}};
    GD_WriteObjt(writer, {mover}, header.version);
    SGDRoom room;
    room.name = "room_only";
    SGDRoomInstance instance;
    instance.objectIndex = 0;
    instance.id = 100001;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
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
    ASSERT_TRUE(game.Boot(MakeGame(m_port), {{"step", &StepUnit}}));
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

    CConsoleCapture log(DebugConsole);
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
            for (int i = 0; i < 300 && (client == nullptr || !client->Connected()); ++i)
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
    const bool booted = game.Boot(MakeGame(m_port), {{"step", &StepUnit}});
    EXPECT_TRUE(booted);
    EXPECT_TRUE(loggedIn.load());
    game.RunFrames(3);
    EXPECT_LT(g_CurrentRoomIndex, 0); // held: the first room has not started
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
