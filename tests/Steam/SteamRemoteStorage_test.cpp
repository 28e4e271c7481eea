/*
 * Checks the cloud file calls and the Workshop publish built on them against a fake that stores
 * files in memory. Writes, reads and queries answer at once, while shares and publishes wait for a
 * result that Complete supplies and Steam_Process delivers. A publish first shares its file and
 * the preview, if there is one, and sends the publish call once those shares have succeeded. Only
 * one publish runs at a time, so the tests check that failures, refusals and a shutdown each leave
 * room for the next.
 */
#include "SteamFixture.h"

#include "Files/Steam/Steam_RemoteStorage.h"

#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The remaining fields are zero. Result 1 is Steam's success code; other values are errors.
RemoteStorageFileShareResult_t ShareResult(int result)
{
    RemoteStorageFileShareResult_t share{};
    share.m_eResult = result;
    return share;
}
} // namespace

// Starts Steam for each test. SetFile and File reach the fake's storage directly, so a test can
// prepare and inspect cloud files without going through the calls it checks.
class SteamCloudTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        StartSteam();
    }
    void SetFile(const char* name, const std::string& bytes)
    {
        Fake<decltype(FakeSteam_SetFile)>("FakeSteam_SetFile")(name, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    std::string File(const char* name)
    {
        int32_t size = 0;
        const void* data = Fake<decltype(FakeSteam_GetFile)>("FakeSteam_GetFile")(name, &size);
        // The explicit size keeps zero bytes inside the content, and "<missing>" tells an absent
        // file from an empty one.
        return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : "<missing>";
    }
    uint32_t Platforms(const char* name) { return Fake<uint32_t(const char*)>("FakeSteam_SyncPlatforms")(name); }
    void ClearLogs()
    {
        Fake<void()>("FakeSteam_ClearLog")();
        m_console.m_Text.clear();
    }
};

TEST_F(SteamCloudTest, SimpleQueriesPassSteamsAnswers)
{
    SetFile("a.txt", "abc");
    EXPECT_EQ(Steam_IsCloudEnabledForApp(), 0);
    EXPECT_EQ(Steam_IsCloudEnabledForAccount(), 1);
    EXPECT_EQ(Steam_GetQuotaTotal(), 1000);
    EXPECT_EQ(Steam_GetQuotaFree(), 400);
    EXPECT_EQ(Steam_FileExists("a.txt"), 1);
    EXPECT_EQ(Steam_FilePersisted("a.txt"), 1);
    EXPECT_EQ(Steam_FileSize("a.txt"), 3);
    EXPECT_EQ(Steam_FileDelete("a.txt"), 1);
    // The file went with the first delete, so the second has nothing to remove and answers 0.
    EXPECT_EQ(Steam_FileDelete("a.txt"), 0);
    EXPECT_EQ(Steam_FileExists("a.txt"), 0);
}

TEST_F(SteamCloudTest, WriteReplacesTheFileAndSyncsItEverywhere)
{
    SetFile("save.txt", "old content");
    EXPECT_EQ(Steam_FileWrite("save.txt", "new", 3), 1);
    EXPECT_EQ(File("save.txt"), "new");
    EXPECT_EQ(Platforms("save.txt"), 0xffffffffu);
    // The old file is forgotten first, and the platforms are set only after the write has gone
    // through. The mask ffffffff stands for all platforms.
    EXPECT_EQ(FakeLog(), "FileForget save.txt\nFileWrite save.txt 3\nSetSyncPlatforms save.txt ffffffff\n");
}

// A write the cloud refuses answers 0, leaves the file as it was and syncs nothing.
TEST_F(SteamCloudTest, RefusedWriteAnswersZeroAndSyncsNothing)
{
    SetFile("save.txt", "old content");
    Fake<void(int)>("FakeSteam_SetRefuseWrites")(1);
    EXPECT_EQ(Steam_FileWrite("save.txt", "new", 3), 0);
    Fake<void(int)>("FakeSteam_SetRefuseWrites")(0);
    EXPECT_EQ(File("save.txt"), "old content");
    // The forget step comes before the write and is logged even here; only the platform step is
    // left out.
    EXPECT_EQ(FakeLog(), "FileForget save.txt\nFileWrite save.txt 3\n");
}

TEST_F(SteamCloudTest, WriteSendsNoMoreThanTheTextHolds)
{
    // The text holds 5 bytes, so 500 is cut to 5. A count of 0 stores an empty file and counts as
    // success, while a negative count is refused and stores nothing.
    const struct
    {
        int32_t count;
        int answer;
        const char* stored;
    } cases[] = {{2, 1, "ab"}, {5, 1, "abcde"}, {500, 1, "abcde"}, {0, 1, ""}, {-1, 0, "<missing>"}};
    for (const auto& c : cases)
    {
        // A name per row keeps one row's file from being taken for the result of another, which
        // matters most for the -1 row.
        const std::string name = "f" + std::to_string(c.count);
        EXPECT_EQ(Steam_FileWrite(name.c_str(), "abcde", c.count), c.answer) << c.count;
        EXPECT_EQ(File(name.c_str()), c.stored) << c.count;
    }
}

TEST_F(SteamCloudTest, WriteFileUploadsTheSaveAreaCopyWhole)
{
    CTempSaveArea::Write(m_area.InGame("level.dat"), "bundle");
    // The length 5 keeps the zero byte in the middle. An upload that treated the content as text
    // would stop after "sa".
    CTempSaveArea::Write(m_area.InSave("level.dat"), std::string("sa\0ve", 5));
    CTempSaveArea::Write(m_area.InGame("only_bundle.dat"), "from the game");
    EXPECT_EQ(Steam_FileWriteFile("cloud.dat", "level.dat"), 1);
    EXPECT_EQ(File("cloud.dat"), std::string("sa\0ve", 5));
    EXPECT_EQ(Platforms("cloud.dat"), 0xffffffffu);
    EXPECT_EQ(Steam_FileWriteFile("cloud2.dat", "only_bundle.dat"), 1);
    EXPECT_EQ(File("cloud2.dat"), "from the game");

    EXPECT_EQ(Steam_FileWriteFile("cloud3.dat", "nowhere.dat"), 0);
    EXPECT_EQ(m_console.m_Text, "Failed to find local file nowhere.dat\n");
    EXPECT_EQ(File("cloud3.dat"), "<missing>");
}

// A local name that is there but is no readable file (a folder, a socket) uploads nothing and says which path it
// could not open.
TEST_F(SteamCloudTest, WriteFileRefusesWhatIsNoReadableFile)
{
    std::filesystem::create_directories(m_area.InSave("folder.dat"));
    const std::string socketPath = m_area.InSave("socket.dat");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit into the address's fixed field together with its terminator, hence less
    // than and not equal. The copy below relies on this.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding creates the socket's entry in the save area, so the name exists but cannot be opened
    // as a file.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* local : {"folder.dat", "socket.dat"})
    {
        ClearLogs();
        EXPECT_EQ(Steam_FileWriteFile("cloud.dat", local), 0) << local;
        // The message gives the full path, as the name was found in the save area; a name found
        // nowhere is reported as it was passed.
        EXPECT_EQ(m_console.m_Text, "ERROR!!! :: Failed to open file: " + m_area.InSave(local) + "\n");
        EXPECT_EQ(File("cloud.dat"), "<missing>") << local;
    }
    close(listener);
}

TEST_F(SteamCloudTest, ReadAnswersTheTextBeforeAZeroByte)
{
    SetFile("zero.txt", std::string("abc\0def", 7));
    SetFile("empty.txt", "");
    std::string text = "unchanged";
    EXPECT_TRUE(Steam_FileRead("zero.txt", text));
    // Seven bytes are stored, but the answer ends before the zero at position 3.
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(Steam_FileRead("empty.txt", text));
    EXPECT_FALSE(Steam_FileRead("missing.txt", text));
    // The empty file also answers false but prints nothing; the one line comes from the missing
    // file.
    EXPECT_EQ(m_console.m_Text, "File read failed: file does not exist\n");
}

TEST_F(SteamCloudTest, ShareReportsItsResultOnTheConsole)
{
    SetFile("shared.txt", "x");
    // The last row pairs an IO failure with result 1: the failure must win over the code in the
    // result.
    const struct
    {
        int result;
        bool ioFailure;
        const char* line;
    } cases[] = {{1, false, "File share success\n"},
                 {9, false, "File share failed with error: 9\n"},
                 {1, true, "File share failed : IO Failure\n"}};
    for (const auto& c : cases)
    {
        ClearLogs();
        EXPECT_EQ(Steam_FileShare("shared.txt"), 1);
        const uint64_t call = LastCall();
        // The registered size is that of Steam's result structure: 4 bytes for the code, 8 for the
        // file handle and 260 for the name, with 4-byte packing. Aligning the handle to 8 would
        // give 280.
        EXPECT_EQ(Fake<int(uint64_t)>("FakeSteam_CallResultSize")(call), 272);
        Complete(call, ShareResult(c.result), c.ioFailure);
        Steam_Process();
        EXPECT_EQ(m_console.m_Text, std::string("Uploading shared.txt to cloud...\n") + c.line);
    }
}

TEST_F(SteamCloudTest, ShareRefusals)
{
    SetFile("shared.txt", "x");
    EXPECT_EQ(Steam_FileShare("absent.txt"), 0);
    EXPECT_EQ(m_console.m_Text, "File share failed: \"absent.txt\" does not exist, must write first\n");

    ClearLogs();
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    EXPECT_EQ(Steam_FileShare("shared.txt"), 0) << "no result ever comes for a refused call";
    EXPECT_NE(m_console.m_Text.find("File share failed: the share call was refused\n"), std::string::npos);

    ClearLogs();
    Fake<void(int)>("FakeSteam_SetLoggedOn")(0);
    EXPECT_EQ(Steam_FileShare("shared.txt"), 0);
    EXPECT_EQ(m_console.m_Text, "File share failed: must be logged on\n");
}

TEST_F(SteamCloudTest, PublishWithoutPreviewSharesOnceThenPublishes)
{
    SetFile("item.bin", "data");
    // An empty preview name means that there is no preview, so a single share is enough.
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "Title", "About it"), 1);
    EXPECT_EQ(LinesOf("FileShare").size(), 1u);
    // The first publish still waits for its share, so the second is turned away and must not
    // disturb it.
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "Again", ""), 0);
    EXPECT_NE(m_console.m_Text.find("Workshop publish already in progress...\n"), std::string::npos);

    Complete(LastCall(), ShareResult(1));
    Steam_Process();
    const std::vector<std::string> publish = LinesOf("PublishWorkshopFile");
    ASSERT_EQ(publish.size(), 1u);
    // The brackets hold the empty preview and 480 is the app id. The last three fields are
    // visibility, tags and file type, of which the tags are null.
    EXPECT_EQ(publish[0].substr(0, publish[0].find(" ->")),
              "PublishWorkshopFile item.bin [] 480 Title About it 0 (null) 0");

    RemoteStoragePublishFileResult_t published{};
    published.m_eResult = 1;
    // The newest call is now the publish, which Steam_Process sent while it handled the share's
    // result.
    Complete(LastCall(), published);
    Steam_Process();
    EXPECT_NE(m_console.m_Text.find("workshop publish success\n"), std::string::npos);
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "Next", ""), 1) << "idle again";
}

TEST_F(SteamCloudTest, FailedPreviewSharePublishesNothing)
{
    SetFile("item.bin", "data");
    SetFile("preview.png", "png");
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "preview.png", "T", "D"), 1);
    const uint64_t previewCall = LastCall();
    // The file is shared before the preview and handles count up by one, so the file's call is the
    // one before the last.
    const uint64_t fileCall = previewCall - 1;
    Complete(fileCall, ShareResult(1));
    // The IO failure counts even though the file's own share succeeded: both are needed before the
    // publish call.
    Complete(previewCall, ShareResult(2), true);
    Steam_Process();
    EXPECT_NE(m_console.m_Text.find("File share success\nFile share failed: IO Failure\n"), std::string::npos)
        << m_console.m_Text;
    EXPECT_TRUE(LinesOf("PublishWorkshopFile").empty());
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1) << "the next publish is accepted";
}

TEST_F(SteamCloudTest, PublishRefusals)
{
    SetFile("item.bin", "data");
    EXPECT_EQ(Steam_PublishWorkshopFile("none.bin", "", "T", "D"), 0);
    // The file exists but the preview does not, and either one missing stops the publish before
    // anything is shared.
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "nopreview.png", "T", "D"), 0);
    EXPECT_EQ(m_console.m_Text, "Write file \"none.bin\" to remote storage first\n"
                                "Write file \"nopreview.png\" to remote storage first\n");
    Fake<void(int)>("FakeSteam_SetLoggedOn")(0);
    ClearLogs();
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 0);
    EXPECT_EQ(m_console.m_Text, "Workshop publish error - user must be logged on\n");
    EXPECT_TRUE(LinesOf("FileShare").empty());
}

TEST_F(SteamCloudTest, RefusedShareOrPublishCallLeavesNoStuckPublish)
{
    SetFile("item.bin", "data");
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    m_console.Clear();
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 0);
    // The refusal is known at once, so the publish answers 0 and does not stay in progress waiting
    // for a result.
    EXPECT_EQ(m_console.m_Text, "workshop publish - uploading to cloud...\n"
                                "Workshop publish error - the share call was refused\n");
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);

    // The share goes through but Steam refuses the publish call itself.
    m_console.Clear();
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1);
    EXPECT_EQ(m_console.m_Text, "workshop publish - uploading to cloud...\n");
    Complete(LastCall(), ShareResult(1));
    // The share's answer is already queued, so only the publish call, which is made inside
    // Steam_Process, meets the refusal.
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    Steam_Process();
    EXPECT_EQ(LinesOf("PublishWorkshopFile").size(), 1u);
    EXPECT_TRUE(m_console.Contains("File share success\n"
                                   "Error publishing to workshop - the publish call was refused\n"))
        << m_console.m_Text;
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1);
}

// A publish dropped because Steam refused its second share leaves nothing counted: the next publish waits for its own
// two shares only, then publishes.
TEST_F(SteamCloudTest, APublishDroppedAtItsSecondShareLeavesTheNextOneWhole)
{
    SetFile("item.bin", "data");
    SetFile("preview.png", "png");
    // Lets one call through and refuses those after it: the file's share is accepted and the
    // preview's is not.
    Fake<decltype(FakeSteam_RefuseCallsAfter)>("FakeSteam_RefuseCallsAfter")(1);
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "preview.png", "T", "D"), 0);
    EXPECT_TRUE(m_console.Contains("Workshop publish error - the share call was refused\n")) << m_console.m_Text;
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    ClearLogs();
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "preview.png", "T2", "D2"), 1);
    ASSERT_EQ(LinesOf("FileShare").size(), 2u);
    const uint64_t previewCall = LastCall();
    // Both shares belong to the second publish. If the dropped one still counted, the number of
    // shares waited for would be wrong and the publish call would come at the wrong time or not at
    // all.
    Complete(previewCall - 1, ShareResult(1));
    Complete(previewCall, ShareResult(1));
    Steam_Process();
    const std::vector<std::string> publish = LinesOf("PublishWorkshopFile");
    ASSERT_EQ(publish.size(), 1u) << m_console.m_Text;
    // The new title and description show that nothing of the dropped publish was sent.
    EXPECT_EQ(publish[0].rfind("PublishWorkshopFile item.bin [preview.png] 480 T2 D2 ", 0), 0u) << publish[0];
}

// A publish that Steam answers with an error says so with the code, and the next publish is taken.
TEST_F(SteamCloudTest, FailedPublishReportsItsCode)
{
    SetFile("item.bin", "data");
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1);
    Complete(LastCall(), ShareResult(1));
    Steam_Process();
    ASSERT_EQ(LinesOf("PublishWorkshopFile").size(), 1u);
    for (const bool ioFailure : {false, true})
    {
        m_console.Clear();
        RemoteStoragePublishFileResult_t published{};
        // The IO failure comes with result 1, the success code, and must still be reported as an
        // error. The message then shows code 1.
        published.m_eResult = ioFailure ? 1 : 9;
        Complete(LastCall(), published, ioFailure);
        Steam_Process();
        EXPECT_EQ(m_console.m_Text,
                  "Error publishing to workshop - error code " + std::to_string(published.m_eResult) + "\n")
            << ioFailure;
        EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1) << "idle again";
        // Answers the share of the new publish, so that the next round again starts with a publish
        // call as the newest one.
        Complete(LastCall(), ShareResult(1));
        Steam_Process();
    }
}

TEST_F(SteamCloudTest, ShutdownDropsSharesStillWaiting)
{
    SetFile("item.bin", "data");
    ASSERT_EQ(Steam_FileShare("item.bin"), 1);
    // A plain share and a publish's share are now waiting side by side; the handle saved below is
    // the publish's.
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1);
    const uint64_t call = LastCall();
    Steam_Shutdown();
    EXPECT_EQ(Fake<int(uint64_t)>("FakeSteam_CallResultSize")(call), 0) << "unregistered before deletion";
}

TEST_F(SteamCloudTest, APublishCutShortByShutdownIsNotInProgressAtTheNextStart)
{
    SetFile("item.bin", "data");
    ASSERT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1);
    // The share's result will never be delivered, so the shutdown itself has to end the publish;
    // otherwise the next start would still answer that one is in progress.
    Steam_Shutdown();
    Steam_Init();
    ASSERT_TRUE(Steam_IsInitialised()) << m_console.m_Text;
    ClearLogs();
    EXPECT_EQ(Steam_PublishWorkshopFile("item.bin", "", "T", "D"), 1) << m_console.m_Text;
    // The publish after the restart makes a share of its own and does not rely on the one cut
    // short.
    EXPECT_EQ(LinesOf("FileShare").size(), 1u);
}
