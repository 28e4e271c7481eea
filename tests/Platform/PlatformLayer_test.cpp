/*
 * Exercises the platform layer through its functions and built-ins: the device id, removal inside
 * the save area, file panels, the request for a next game and queued script callbacks. The fixture
 * supplies a scratch folder and registered built-ins. Outside programs are replaced by a spawn
 * hook and compiled game data by a small image built in memory. Several tests change process-wide
 * state, such as the hook, the chain request and the game file, and put it back before they end.
 */
#include "Platform/PlatformFixture.h"

#include "Code/ValueFixture.h"

#include "Files/Debug/InputQuery.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/ScriptCallbacks.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "Files/Runner/Paths.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/StartupState.h"
#include "Files/Support/MemoryManager.h"
#include "Mac_Runner/PlatformLayer.h"
#include "Mac_Runner/UDID.h"
#include "MacCompat/MCWorkspace.h"
#include "gamedata/ScriptWriter.h"

#include <fstream>

namespace
{

using PlatformLayerTest = PlatformTest;

TEST_F(PlatformLayerTest, DeviceIdIsTheDigestOfAHardwareAddressOrMachineId)
{
    const std::string id = UDID_Get();
    // SHA-1 has 20 bytes, written as 40 lower-case hex digits.
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, UDID_Get());
    const std::string address = UDID_MacAddressForInterface(nullptr);
    // A machine may report no hardware address, and then only the form and stability of the id are
    // checked. An address has 17 characters: six pairs of digits and five separators.
    if (!address.empty())
    {
        EXPECT_EQ(address.size(), 17u);
        EXPECT_EQ(id, Mac_SHA1HexString(address.c_str()));
    }
    EXPECT_EQ(UDID_MacAddressForInterface("no-such-interface0"), "");
    char* copy = nullptr;
    Platform_GetUDID(&copy);
    // The copy comes from MemoryManager and belongs to the caller, so it goes back there below.
    EXPECT_EQ(std::string(copy), id);
    MemoryManager::Free(copy);
}

TEST_F(PlatformLayerTest, RemoveItemStaysInsideTheSaveAreaAndNeverFollowsLinks)
{
    const std::filesystem::path save = GetSaveAreaPath();
    const std::filesystem::path folder = save / "tk_remove_test";
    const std::filesystem::path outside = m_folder / "outside.txt";
    std::filesystem::create_directories(folder / "inner");
    std::ofstream(folder / "inner" / "a.txt") << "a";
    std::ofstream(outside) << "keep";
    // The link leads to the folder that holds outside.txt, so a removal that followed it would
    // delete that file.
    std::filesystem::create_symlink(m_folder, folder / "link");
    // A path outside the save area is left alone.
    Platform_RemoveItem(outside.c_str());
    EXPECT_TRUE(std::filesystem::exists(outside));
    // A link inside is removed as a link; what it points at stays.
    Platform_RemoveItem((folder / "link").c_str());
    EXPECT_FALSE(std::filesystem::exists(folder / "link"));
    EXPECT_TRUE(std::filesystem::exists(outside));
    // The link is made again so that removing the whole folder meets it on the way down and has to
    // unlink it, not enter it.
    std::filesystem::create_symlink(m_folder, folder / "link");
    Platform_RemoveItem(folder.c_str());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(PlatformLayerTest, FilePanelCancelledAddsNothing)
{
    std::vector<std::vector<std::string>> spawned;
    // The hook takes the place of starting a program: it records the command line, and its return
    // value acts as the exit status. Status 0 with a path means a choice, 1 a cancelled panel.
    // Only the save panel has --save as its third word, so the open panel is the one cancelled.
    MCWorkspace_SetSpawnHook(
        [&spawned](const std::vector<std::string>& argv, std::string* output)
        {
            spawned.push_back(argv);
            if (argv.size() > 2 && argv[2] == "--save")
            {
                *output = "/tmp/chosen.sav\n";
                return 0;
            }
            return 1; // cancelled
        });
    // Without zenity installed no panel is started, so the expectations below take one of two
    // paths.
    const bool hasPanel = MCWorkspace_HasProgram("zenity");
    EXPECT_EQ(Text("get_open_filename", {std::string("Text|*.txt"), std::string("")}), "");

    const std::string saved = Text("get_save_filename", {std::string("Saves|*.sav"), std::string("slot")});
    if (hasPanel)
    {
        // One command for the open panel and one for the save panel. The filter Text|*.txt reaches
        // the command as its pattern alone.
        ASSERT_EQ(spawned.size(), 2u);
        EXPECT_EQ(spawned[0],
                  (std::vector<std::string>{"zenity", "--file-selection", "--filename=", "--file-filter=*.txt"}));
        // The program's output ends in a newline, which must not become part of the file name.
        EXPECT_EQ(saved, "/tmp/chosen.sav");
        // A path picked in the save panel is allowed for writing only; reading it is not granted
        // along with that.
        EXPECT_TRUE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, "/tmp/chosen.sav"));
        EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_READ, "/tmp/chosen.sav"));
    }
    else
    {
        EXPECT_TRUE(spawned.empty());
        EXPECT_EQ(saved, "");
    }
    // The hook refers to the local list of commands, so it must be gone before the test returns.
    MCWorkspace_SetSpawnHook({});
}

TEST_F(PlatformLayerTest, PlayerRunRequestsTheChain)
{
    CTempSaveArea::Write(m_area->InSave("next.ios"), "x");
    CallWith("tkg_player_run", {std::string("next.ios"), std::string(""), 0.0, 0.0});
    // Asserted first because the next line builds a string from the pointer.
    ASSERT_NE(g_StartupState.chainNextGame, nullptr);
    EXPECT_NE(std::string(g_StartupState.chainNextGame).find("next.ios"), std::string::npos);
    // The request sits in a global that outlives this test, hence this last call with nulls.
    Runner_RequestChain(nullptr, nullptr);
}

TEST_F(PlatformLayerTest, QueuedScriptCallbacksDropMalformedEntries)
{
    RValue args[2];
    args[0].val = 3, args[0].flags = 0, args[0].kind = KIND_REAL;
    RValue_CreateString(&args[1], "text");
    // No script exists: the call fails quietly and the queue is emptied.
    ScriptCallback_Queue(-5, 0, nullptr);
    ScriptCallback_Queue(9999, 2, args);
    // An entry takes two values of its own plus one for each argument: 2 for the first call, 2 + 2
    // = 4 for the second.
    EXPECT_EQ(ScriptCallback_PendingValues(), 2 + 4);
    ScriptCallback_Process();
    EXPECT_EQ(ScriptCallback_PendingValues(), 0);
    RValue_Release(&args[1]);
}

// Global because the script below is a plain function pointer and cannot carry a list of its own.
std::vector<std::string> g_CallbackArgs;

// A compiled script that records its arguments and raises an error, as a failing built-in inside it would.
RValue& Script_FailingCallback(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    for (int i = 0; i < argc; ++i)
        g_CallbackArgs.push_back(args[i]->Kind() == KIND_STRING ? args[i]->pString->m_pText
                                                                : std::to_string(static_cast<int>(args[i]->val)));
    g_bVMErrorFlag = true;
    result.val = 0, result.flags = 0, result.kind = KIND_REAL;
    return result;
}

// A queued callback runs its script with the queued texts and reals in order; an error the script raises is reported
// as the callback's, and the game goes on (the report is not fatal).
TEST_F(PlatformLayerTest, AQueuedCallbackRunsItsScriptAndReportsItsErrorWithoutEndingTheGame)
{
    // The entry's name is the script's name, scr_callback, behind a prefix. The cast only makes
    // the function fit the table's general pointer type.
    SCodeEntry codes[1] = {{"ovl_Script_scr_callback", reinterpret_cast<void (*)()>(&Script_FailingCallback)}};
    SCompiledGameInfo info = {};
    info.codes = codes;
    info.codeCount = 1;
    // The compiled info and the image below are locals, so both globals are saved here and
    // restored before they go out of scope.
    SCompiledGameInfo* savedInfo = g_GameFile.compiled;
    const SGameImage savedView = g_GameFile.view;
    g_GameFile.compiled = &info;
    CGameDataWriter writer;
    GD_WriteScripts(writer, {SGDScript{"scr_callback", 0}});
    std::vector<uint8_t> image = writer.Build();
    g_GameFile.view = {image.data(), image.size()};
    const uint32_t offset = writer.ChunkDataOffset("SCPT");
    // The size passed runs from the chunk's data to the end of the whole image, and the last
    // argument is the image's start.
    ASSERT_TRUE(Script_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset, image.data()));
    ASSERT_TRUE(Script_Prepare());

    RValue args[3];
    args[0].val = 7, args[0].flags = 0, args[0].kind = KIND_REAL;
    RValue_CreateString(&args[1], "hello");
    args[2].val = -2, args[2].flags = 0, args[2].kind = KIND_REAL;
    g_CallbackArgs.clear();
    {
        // The capture lives only in this block, so the clean-up after it runs with error output
        // back to normal.
        ErrorCapture errors;
        ScriptCallback_Queue(0, 3, args);
        ScriptCallback_Process();
        // Reals are recorded as whole numbers, so 7 and -2 appear without decimals, in the order
        // they were queued.
        EXPECT_EQ(g_CallbackArgs, (std::vector<std::string>{"7", "hello", "-2"}));
        EXPECT_TRUE(errors.Contains("Error in script callback")) << errors.Text();
        EXPECT_FALSE(errors.Contains("FATAL")) << errors.Text();
        EXPECT_FALSE(g_bErrorAbort);
        EXPECT_NE(RoomChangeCode, -400);
    }
    EXPECT_EQ(ScriptCallback_PendingValues(), 0);
    RValue_Release(&args[1]);
    // Comes before the game file is restored and while the image the scripts were loaded from
    // still exists.
    Script_Free();
    g_GameFile.compiled = savedInfo;
    g_GameFile.view = savedView;
}

} // namespace
