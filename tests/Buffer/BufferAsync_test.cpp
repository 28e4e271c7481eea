/*
 * Drives asynchronous buffer saves and loads through the script builtins, from the request to its
 * completion event. Outside a group a call queues a request and returns its id; inside one it
 * returns -1 and the entry waits for buffer_async_group_end, which returns one id for the whole
 * group. The tests then usually drain AsyncEventQueue with Stage, look at the event values it
 * collected, and compare buffers or files in a temporary save area and game folder.
 */
#include "Buffer/BufferFixture.h"

#include "Files/Support/MemoryManager.h"

#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Builtins.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/AsyncEvents.h"

#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <map>

namespace
{
// What one finished request reported: the sub-type returned by its process callback and the
// numbers found in its event map. A key missing from the map is left out of values, so at() throws
// instead of reading it as 0.
struct SEvent
{
    int subType;
    std::map<std::string, double> values;
};

class BufferAsyncTest : public BufferBuiltinTest
{
protected:
    void TearDown() override
    {
        // The temprloc option adds folders to the write whitelist, so the lists are emptied here
        // to keep one test's folders from being writable in the next.
        LoadSave_FreeWhitelists();
        BufferBuiltinTest::TearDown();
    }

    // One asynchronous stage over the records: each is polled, its event map read, and the record destroyed.
    static std::vector<SEvent> Stage()
    {
        std::vector<SEvent> events;
        while (HTTP_REQ_CONTEXT* record = AsyncEventQueue)
        {
            // The head moves on before the callbacks run, because the record is deleted at the end
            // of this pass and its link could not be read afterwards.
            AsyncEventQueue = record->m_pNext;
            if (record->m_pPoll != nullptr) record->m_pPoll(record);
            EXPECT_EQ(record->m_status, HTTP_STATE_DONE);
            // The process callback stores the index of the event map here. The values are copied
            // out before the map is destroyed, since DS_MapFind returns a pointer to the stored
            // value.
            int32_t map = -1;
            SEvent event{record->m_pProcess(record, record->m_pUserData, &map), {}};
            for (const char* key : {"id", "status", "error"})
                if (const RValue* value = DS_MapFind(map, key)) event.values[key] = value->val;
            DS_MapDestroy(map);
            delete record;
            events.push_back(event);
        }
        return events;
    }

    CTempSaveArea m_area;
};

TEST_F(BufferAsyncTest, ASaveWithoutAGroupIsWrittenInTheNextStage)
{
    const int id = BufferWith("saved bytes");
    // Offset 6 skips "saved " and size -1 takes the rest, leaving "bytes". A save outside a group
    // goes into the folder "default".
    const double request = Real("buffer_save_async", {id, "slot.dat", 6, -1});
    EXPECT_GE(request, 0);
    // Nothing is written before the stage, and the bytes were taken at the call.
    EXPECT_EQ(CTempSaveArea::Read(m_area.InSave("default/slot.dat")), "<missing>");
    Buffer_Free(id);
    const std::vector<SEvent> events = Stage();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subType, 72);
    EXPECT_EQ(events[0].values.at("id"), request);
    EXPECT_EQ(events[0].values.at("status"), 1);
    EXPECT_EQ(events[0].values.at("error"), 0);
    EXPECT_EQ(CTempSaveArea::Read(m_area.InSave("default/slot.dat")), "bytes");
}

TEST_F(BufferAsyncTest, TheFrameStageDoesTheFileWorkAndRemovesTheRequest)
{
    const int id = BufferWith("staged");
    EXPECT_GE(Real("buffer_save_async", {id, "stage.dat", 0, -1}), 0);
    // Runs the program's own stage instead of the Stage helper, so emptying the queue is its job
    // here.
    Run_ProcessAsyncEvents();
    EXPECT_EQ(AsyncEventQueue, nullptr);
    EXPECT_EQ(CTempSaveArea::Read(m_area.InSave("default/stage.dat")), "staged");
}

TEST_F(BufferAsyncTest, LoadsFindTheGroupFolderThenThePlainNameAndGrowTheBuffer)
{
    CTempSaveArea::Write(m_area.InGame("level.dat"), "0123456789");
    // The buffer is fixed at 4 bytes, yet loading the 10-byte file has to enlarge it to hold all
    // of "0123456789".
    const int fixed = Buffer_Create(4, BUFFER_FIXED, 1);
    EXPECT_GE(Real("buffer_load_async", {fixed, "level.dat", 0, -1}), 0);
    std::vector<SEvent> events = Stage();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values.at("status"), 1);
    EXPECT_EQ(Bytes(fixed), "0123456789");

    // A missing file and a buffer deleted before the stage fail their entries; the other entries are still done.
    CTempSaveArea::Write(m_area.InSave("g/a.dat"), "AAA");
    const int a = Buffer_Create(1, BUFFER_GROW, 1);
    const int gone = Buffer_Create(1, BUFFER_GROW, 1);
    Call("buffer_async_group_begin", {"g"});
    // Loading at offset 2 leaves two zero bytes in front of the three from the file, so the 1-byte
    // buffer ends up with 5.
    EXPECT_EQ(Real("buffer_load_async", {a, "a.dat", 2, -1}), -1);
    EXPECT_EQ(Real("buffer_load_async", {gone, "a.dat", 0, -1}), -1);
    EXPECT_EQ(Real("buffer_load_async", {a, "missing.dat", 0, -1}), -1);
    EXPECT_GE(Real("buffer_async_group_end", {}), 0);
    // Freed after its entry was queued, so the stage meets an index that no longer has a buffer.
    Buffer_Free(gone);
    events = Stage();
    ASSERT_EQ(events.size(), 1u);
    // One event covers all three entries, and a failed entry is enough to make its status 0 even
    // though a.dat was loaded.
    EXPECT_EQ(events[0].values.at("status"), 0);
    // The length is given explicitly because the expected bytes start with zeros, which would
    // otherwise end the string at once.
    EXPECT_EQ(Bytes(a), std::string("\0\0AAA", 5));
    // Loads never read outside the save area and the game folder.
    const int other = Buffer_Create(1, BUFFER_GROW, 1);
    // The request is still queued and fails only in the stage, leaving the buffer at its single
    // byte.
    Real("buffer_load_async", {other, "/etc/passwd", 0, -1});
    events = Stage();
    EXPECT_EQ(events[0].values.at("status"), 0);
    EXPECT_EQ(Buffer_Get(other)->m_Size, 1);
}

TEST_F(BufferAsyncTest, GroupEntriesAreDoneNewestFirst)
{
    const int first = BufferWith("first");
    const int second = BufferWith("second");
    Call("buffer_async_group_begin", {"slot1"});
    EXPECT_EQ(Real("buffer_save_async", {first, "same.dat", 0, -1}), -1);
    EXPECT_EQ(Real("buffer_save_async", {second, "same.dat", 0, -1}), -1);
    // Size 3 limits the save to the first three bytes of "second".
    EXPECT_EQ(Real("buffer_save_async", {second, "other.dat", 0, 3}), -1);
    const double request = Real("buffer_async_group_end", {});
    EXPECT_GE(request, 0);
    const std::vector<SEvent> events = Stage();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values.at("id"), request);
    // The first call's file is written last.
    EXPECT_EQ(CTempSaveArea::Read(m_area.InSave("slot1/same.dat")), "first");
    EXPECT_EQ(CTempSaveArea::Read(m_area.InSave("slot1/other.dat")), "sec");
}

TEST_F(BufferAsyncTest, GroupErrors)
{
    const int id = BufferWith("x");
    ErrorCapture errors;
    Call("buffer_async_group_begin", {"has space"});
    EXPECT_TRUE(errors.Contains("Group name should not contain whitespace or slash characters."));
    errors.Clear();
    Call("buffer_async_group_begin", {"a/b"});
    EXPECT_TRUE(errors.Contains("Group name should not contain whitespace or slash characters."));
    errors.Clear();
    // The rejected names opened no group, so there is nothing to end.
    EXPECT_EQ(Real("buffer_async_group_end", {}), -1);
    EXPECT_TRUE(errors.Contains("no matching buffer_group_begin"));
    errors.Clear();
    Call("buffer_async_group_begin", {"one"});
    // The second begin is refused while "one" stays open; the end below therefore finds a group,
    // but an empty one.
    Call("buffer_async_group_begin", {"two"});
    EXPECT_TRUE(errors.Contains("only one buffer group at a time"));
    errors.Clear();
    EXPECT_EQ(Real("buffer_async_group_end", {}), -1);
    EXPECT_TRUE(errors.Contains("no content in group to save"));
    errors.Clear();
    // Outside a group -1 means failure. Inside one it is also the normal result of a queued entry,
    // so the mixing cases below rely on the error text instead.
    EXPECT_EQ(Real("buffer_save_async", {77, "x.dat", 0, -1}), -1);
    EXPECT_TRUE(errors.Contains("Illegal Buffer Index 77"));
    errors.Clear();

    Call("buffer_async_group_begin", {"mix"});
    Real("buffer_save_async", {id, "x.dat", 0, -1});
    Real("buffer_load_async", {id, "x.dat", 0, -1});
    EXPECT_TRUE(errors.Contains("mixing async save and loads in the same group"));
    errors.Clear();
    // The refused load does not spoil the group: the save queued before it still makes a valid
    // request.
    EXPECT_GE(Real("buffer_async_group_end", {}), 0);
    Stage();
    Call("buffer_async_group_begin", {"mix"});
    Real("buffer_load_async", {id, "x.dat", 0, -1});
    Real("buffer_save_async", {id, "x.dat", 0, -1});
    EXPECT_TRUE(errors.Contains("mixing async save and loads in the same group"));
    errors.Clear();
    Call("buffer_async_group_end", {});
    // Drains whatever the group queued, so that the check for an empty queue at the end of the
    // test is not upset by it.
    Stage();

    // A load group may take game-folder files only when the newest entry is the only one looked at.
    CTempSaveArea::Write(m_area.InGame("bundled.dat"), "b");
    CTempSaveArea::Write(m_area.InSave("saved.dat"), "s");
    Call("buffer_async_group_begin", {"ok"});
    Real("buffer_load_async", {id, "saved.dat", 0, -1});
    // bundled.dat is the newest entry, so the walk stops there with one file looked at and one
    // found in the game folder. The older saved.dat is not reached and no mixture is seen.
    Real("buffer_load_async", {id, "bundled.dat", 0, -1});
    EXPECT_GE(Real("buffer_async_group_end", {}), 0);
    EXPECT_EQ(errors.Text(), "");
    Stage();
    Call("buffer_async_group_begin", {"bad"});
    Real("buffer_load_async", {id, "bundled.dat", 0, -1});
    // In the opposite order saved.dat is looked at first and bundled.dat second, giving two files
    // against one from the game folder, which is refused.
    Real("buffer_load_async", {id, "saved.dat", 0, -1});
    EXPECT_EQ(Real("buffer_async_group_end", {}), -1);
    EXPECT_TRUE(errors.Contains("Do not mix buffer loads from bundle and savedata in one group."));
    // A refused group must not leave a request behind.
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

TEST_F(BufferAsyncTest, ALoadGroupReportsTheFilesItLooksUpInTheGameFolder)
{
    const int id = BufferWith("x");
    ErrorCapture errors;
    CTempSaveArea::Write(m_area.InGame("bundled.dat"), "b");
    CTempSaveArea::Write(m_area.InSave("a.dat"), "a");
    CTempSaveArea::Write(m_area.InSave("b.dat"), "b");
    struct SCase
    {
        std::vector<const char*> files; // in the order they are queued
        std::string printed;
    };
    const SCase cases[] = {
        // The newest entry is looked at first; the walk stops at the first game-folder file.
        {{"a.dat", "bundled.dat", "b.dat"},
         "LOAD: checking file b.dat\nLOAD: checking file bundled.dat\nLOAD: numFiles 2, numBundleFiles 1\n"},
        {{"a.dat", "b.dat"},
         "LOAD: checking file b.dat\nLOAD: checking file a.dat\nLOAD: numFiles 2, numBundleFiles 0\n"},
        {{"bundled.dat"}, "LOAD: checking file bundled.dat\nLOAD: numFiles 1, numBundleFiles 1\n"},
    };
    for (const SCase& c : cases)
    {
        // A new capture for each case keeps the output of earlier cases out of the comparison.
        CDebugConsoleCapture console;
        Call("buffer_async_group_begin", {"g"});
        for (const char* file : c.files)
            Real("buffer_load_async", {id, file, 0, -1});
        // The result is not checked because the first case mixes both sources and is refused,
        // while the other two are accepted. Stage copes with either, as an empty queue just gives
        // no events.
        Real("buffer_async_group_end", {});
        // Output before the first lookup line is ignored. The npos check is needed because substr
        // would throw on that position.
        size_t at = console.m_Text.find("LOAD: ");
        EXPECT_EQ(at == std::string::npos ? "" : console.m_Text.substr(at), c.printed) << c.files.size();
        Stage();
    }
    // A save group looks nothing up.
    CDebugConsoleCapture console;
    Call("buffer_async_group_begin", {"g"});
    Real("buffer_save_async", {id, "s.dat", 0, -1});
    Real("buffer_async_group_end", {});
    EXPECT_FALSE(console.Contains("LOAD:"));
    Stage();
}

// Freeing the async state gives back what a group keeps: the options' texts, the group's name and each queued entry
// with its name and bytes (all long enough to be counted heap blocks whatever the memory manager's state).
TEST_F(BufferAsyncTest, FreeingTheStateGivesBackWhatAGroupKeeps)
{
    Buffer_FreeAll();
    const int id = Buffer_Create(600, BUFFER_FIXED, 1);
    const std::string subtitle(600, 's');
    const std::string slotTitle(700, 't');
    const std::string group(800, 'g');
    const std::string file(900, 'f');
    // Counted after the buffer is created, since the buffer outlives the freeing of the async
    // state and must not affect the difference.
    const int before = MemoryManager::HeapBlockCount();
    Real("buffer_async_group_option", {"subtitle", subtitle.c_str()});
    Real("buffer_async_group_option", {"slottitle", slotTitle.c_str()});
    // Setting the same option again has to release its earlier text, so three calls leave two
    // blocks, not three.
    Real("buffer_async_group_option", {"slottitle", slotTitle.c_str()});
    EXPECT_EQ(MemoryManager::HeapBlockCount(), before + 2);
    Call("buffer_async_group_begin", {group.c_str()});
    Real("buffer_save_async", {id, file.c_str(), 0, -1});
    // The group name, the file name and the 600 saved bytes add three blocks to the two option
    // texts. This is a lower bound, as the entry may need further blocks of its own.
    EXPECT_GE(MemoryManager::HeapBlockCount(), before + 5);
    // The group is still open and was never ended, so its entry is reachable only through the
    // async state.
    Buffer_FreeAsyncState();
    EXPECT_EQ(MemoryManager::HeapBlockCount(), before);
}

TEST_F(BufferAsyncTest, OptionsAndTheirResults)
{
    EXPECT_EQ(Real("buffer_async_group_option", {"showdialog", 1}), 1);
    EXPECT_EQ(Real("buffer_async_group_option", {"subtitle", "Saving"}), 1);
    EXPECT_EQ(Real("buffer_async_group_option", {"slottitle", "Slot"}), 1);
    // This option and accountindex return 0 just as an unknown name does; the console message
    // checked below is what marks a name as unknown.
    EXPECT_EQ(Real("buffer_async_group_option", {"saveslotsize", 4}), 0);
    EXPECT_EQ(Real("buffer_async_group_option", {"accountindex", 2}), 0);
    {
        CDebugConsoleCapture console;
        EXPECT_EQ(Real("buffer_async_group_option", {"nonsense", 1}), 0);
        EXPECT_TRUE(console.Contains("unknown option nonsense passed to F_BUFFER_Async_Group_Option\n"));
    }
    // Temporary folders become writable only inside the save area.
    for (const char* hostile : {"", "/", "/tmp", "relative/folder", "/etc/../"})
    {
        // The path "/etc/../" resolves to the root, so accepting it by its text alone would open
        // the whole file system for writing. The two paths checked afterwards lie outside the save
        // area and must stay unmatched after every attempt.
        EXPECT_EQ(Real("buffer_async_group_option", {"temprloc", hostile}), 0) << hostile;
        EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, "/tmp/anything")) << hostile;
        EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, "/etc/passwd")) << hostile;
    }
    const std::string inside = m_area.InSave("temp");
    Real("buffer_async_group_option", {"temprloc", inside.c_str()});
    // Whitelisting a folder covers the files below it, and the file need not exist for the match.
    EXPECT_TRUE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, (inside + "/file").c_str()));
}
} // namespace
