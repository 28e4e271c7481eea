/*
 * Tests a queue of achievements and scores waiting to go to the platform's game service, together
 * with the cache file that mirrors it. The fixture installs a copy of the shell's service table
 * with three calls replaced, so that whatever the queue sends lands in g_Posts and the player id
 * can be switched off. Tests add entries, drive the state machine by hand through
 * Achievements_Step and Achievements_SetState, then compare the linked list, the posts and the raw
 * cache bytes with records built by PutRecord. The cache name depends on the player id, so an id
 * has to be set whenever a test touches the file.
 */
#include "Platform/PlatformFixture.h"

#include "Files/IO/AchievementQueue.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// What the queue handed to the platform's game service.
struct SPost
{
    std::string kind; // "achievement" or "score"
    int type;
    std::string name;
    // A double holds every int and every float exactly, so one field serves both service calls and
    // can be compared without a tolerance.
    double value;
};
// Global because the service calls are plain functions with no context argument; SetUp empties it
// for each test.
std::vector<SPost> g_Posts;
// Null stands for no player being signed in. SetUp and TearDown both put the id back, since some
// tests leave it null.
const char* g_PlayerId = "player";

int RecordAchievement(int type, const char* name, int value)
{
    g_Posts.push_back({"achievement", type, name, double(value)});
    return 1;
}

int RecordScore(int type, const char* name, float value)
{
    g_Posts.push_back({"score", type, name, double(value)});
    return 1;
}

const char* PlayerId()
{
    return g_PlayerId;
}

// Scores travel through the queue as the raw bits of a float in the 32-bit value. Copying the
// bytes keeps the pattern, where a cast would convert the number: 1.5f gives 0x3FC00000, not 1.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Appends one record in the cache's layout: type in four bytes, lowest first, the name with its
// terminating zero, then the value in four bytes. Type 1, "ab", 5 becomes 01 00 00 00 'a' 'b' 00
// 05 00 00 00, which is 11 bytes.
void PutRecord(std::vector<uint8_t>& bytes, uint32_t type, const char* name, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(type >> (8 * i)));
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// The queue's entries from the head, each also checked against its neighbour's back link.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    const SAchievementEntry* previous = nullptr;
    for (const SAchievementEntry* entry = Achievements_Head(); entry != nullptr; entry = entry->next)
    {
        // Walking forward alone would miss a stale back link after a removal, so the link is
        // checked at every entry, including the head, whose prev must be null.
        EXPECT_EQ(entry->prev, previous) << entry->name;
        names.push_back(entry->name);
        previous = entry;
    }
    return names;
}

class AchievementQueueTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, because the shell table copied below is the one in
        // force after it.
        PlatformTest::SetUp();
        m_saved = &Shell();
        SShellServices mine = *m_saved;
        mine.Platform_SendQueuedAchievement = RecordAchievement;
        mine.Platform_SendQueuedScore = RecordScore;
        mine.Platform_GetPlayerId = PlayerId;
        // The installed table is passed by address, so it is kept in the fixture and not in a
        // local that ends with SetUp.
        m_mine = mine;
        Shell_Install(&m_mine);
        g_Posts.clear();
        g_PlayerId = "player";
        Achievements_Init();
        // Removes a cache left on disk, so that a test starts with neither entries nor a file. The
        // player id is already set here, as the name is built from it.
        std::remove(Achievements_CacheName());
    }

    void TearDown() override
    {
        // Restored before the cache name is asked for below; a test may have ended with no player.
        g_PlayerId = "player";
        Achievements_SetAvailable(false);
        Achievements_Init();
        std::remove(Achievements_CacheName());
        // The original table goes back before the base fixture is torn down and before m_mine is
        // destroyed.
        Shell_Install(m_saved);
        PlatformTest::TearDown();
    }

    // Returns the cache file's bytes, or an empty vector when it can't be read. The buffer from
    // the read belongs to the caller, hence the free after copying.
    static std::vector<uint8_t> Cache()
    {
        int32_t length = 0;
        void* data = LoadSave_ReadSaveFile(Achievements_CacheName(), &length);
        std::vector<uint8_t> bytes;
        if (data != nullptr) bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
        MemoryManager::Free(data);
        return bytes;
    }

    const SShellServices* m_saved = nullptr;
    SShellServices m_mine{};
};

TEST_F(AchievementQueueTest, EachChangeRewritesTheCacheInQueueOrder)
{
    Achievements_Add(1, "ab", 5);
    std::vector<uint8_t> expected;
    PutRecord(expected, 1, "ab", 5);
    EXPECT_EQ(Cache(), expected);
    Achievements_Add(2, "c", Bits(1.5f));
    PutRecord(expected, 2, "c", Bits(1.5f));
    EXPECT_EQ(Cache(), expected);
    EXPECT_EQ(Achievements_Count(), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(std::string(Achievements_CacheName()), "playerachievementcache.dat");

    // Removing the head leaves the rest, and the cache says so.
    Achievements_Remove(Achievements_Head());
    std::vector<uint8_t> rest;
    PutRecord(rest, 2, "c", Bits(1.5f));
    EXPECT_EQ(Cache(), rest);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Achievements_Count(), 1);
}

// Starting from a, b, c, d, this takes out b, which has neighbours on both sides, then d, which
// has none after it. Adding e afterwards shows that the tail moved back to c: a stale tail would
// lose the new entry.
TEST_F(AchievementQueueTest, RemovingFromTheMiddleOrTheTailKeepsBothLinks)
{
    for (const char* name : {"a", "b", "c", "d"})
        Achievements_Add(1, name, 0);
    Achievements_Remove(Achievements_Head()->next); // "b"
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "d"}));
    SAchievementEntry* tail = Achievements_Head()->next->next;
    Achievements_Remove(tail);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Achievements_Head()->next->next, nullptr);
    Achievements_Add(1, "e", 0); // appended after the new tail
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(Achievements_Count(), 3);
}

TEST_F(AchievementQueueTest, StepHandsAchievementsAndScoresToTheirServiceCalls)
{
    Achievements_SetAvailable(true);
    EXPECT_TRUE(Achievements_IsAvailable());
    Achievements_Add(1, "trophy", 7);
    Achievements_Add(2, "best", Bits(12.25f));
    Achievements_Add(3, "total", Bits(-3.5f));
    // Each round takes one entry through its whole life: the first step sends it and waits, the
    // second does nothing, and the step after DONE removes it and returns to idle. Three rounds
    // therefore empty the queue.
    for (int i = 0; i < 3; ++i)
    {
        Achievements_Step();
        EXPECT_EQ(Achievements_State(), ACHIEVEMENT_WAITING);
        Achievements_Step(); // still waiting: nothing is sent twice
        Achievements_SetState(ACHIEVEMENT_DONE);
        Achievements_Step();
        EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    }
    ASSERT_EQ(g_Posts.size(), 3u);
    EXPECT_EQ(g_Posts[0].kind, "achievement");
    EXPECT_EQ(g_Posts[0].type, 1);
    EXPECT_EQ(g_Posts[0].name, "trophy");
    // An achievement's value arrives as the plain integer 7, while the scores below arrive as the
    // floats whose bits were queued.
    EXPECT_EQ(g_Posts[0].value, 7);
    EXPECT_EQ(g_Posts[1].kind, "score");
    EXPECT_EQ(g_Posts[1].type, 2);
    EXPECT_EQ(g_Posts[1].name, "best");
    EXPECT_EQ(g_Posts[1].value, 12.25);
    EXPECT_EQ(g_Posts[2].kind, "score");
    EXPECT_EQ(g_Posts[2].type, 3);
    EXPECT_EQ(g_Posts[2].value, -3.5);
    EXPECT_EQ(Achievements_Count(), 0);
    // The last removal leaves nothing to write: the file keeps the last entry's record.
    std::vector<uint8_t> last;
    PutRecord(last, 3, "total", Bits(-3.5f));
    EXPECT_EQ(Cache(), last);
    // An empty queue's step changes nothing.
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    EXPECT_EQ(g_Posts.size(), 3u);
}

// A refused entry isn't lost: it goes behind the others, so first, second becomes second, first,
// and the cache is rewritten in that order.
TEST_F(AchievementQueueTest, RetryMovesTheEntryToTheTailAndBacksOffForItsFrames)
{
    Achievements_SetAvailable(true);
    Achievements_Add(1, "first", 1);
    Achievements_Add(1, "second", 2);
    Achievements_Step();
    ASSERT_EQ(g_Posts.size(), 1u);
    EXPECT_EQ(g_Posts[0].name, "first");
    Achievements_SetState(ACHIEVEMENT_RETRY);
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_BACKING_OFF);
    EXPECT_EQ(Names(), (std::vector<std::string>{"second", "first"}));
    std::vector<uint8_t> expected;
    PutRecord(expected, 1, "second", 2);
    PutRecord(expected, 1, "first", 1);
    EXPECT_EQ(Cache(), expected);
    EXPECT_EQ(Achievements_Count(), 2);

    // Runs one step fewer than the back-off length, all of which must stay in the back-off. The
    // step after the loop ends it but sends nothing; only the one after that posts again.
    for (int frame = 1; frame < ACHIEVEMENT_BACKOFF_FRAMES; ++frame)
    {
        Achievements_Step();
        ASSERT_EQ(Achievements_State(), ACHIEVEMENT_BACKING_OFF) << frame;
    }
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    EXPECT_EQ(g_Posts.size(), 1u);
    Achievements_Step(); // the queue goes on with the new head
    ASSERT_EQ(g_Posts.size(), 2u);
    EXPECT_EQ(g_Posts[1].name, "second");
}

// Type 9 has no service call, so the entry is removed without a post; leaving it at the head would
// block "next" behind it.
TEST_F(AchievementQueueTest, AnUnknownTypeIsDroppedAndTheQueueBacksOff)
{
    Achievements_SetAvailable(true);
    Achievements_Add(9, "odd", 0);
    Achievements_Add(1, "next", 0);
    Achievements_Step();
    EXPECT_TRUE(g_Posts.empty());
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_BACKING_OFF);
    EXPECT_EQ(Names(), (std::vector<std::string>{"next"}));
    // Done with no entry in hand only returns to idle.
    Achievements_SetState(ACHIEVEMENT_DONE);
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    EXPECT_EQ(Achievements_Count(), 1);
    // Backing off with no frames left returns to idle at the next step.
    Achievements_Init();
    Achievements_Add(1, "again", 0);
    Achievements_SetState(ACHIEVEMENT_BACKING_OFF);
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
}

TEST_F(AchievementQueueTest, TheQueueTakesEntriesWhileItHoldsAtMostItsLimit)
{
    g_PlayerId = nullptr; // no player: nothing is written, which keeps this quick
    // Offers the limit plus three entries. One is taken while the count is at most the limit, so
    // the queue ends one past it and the last two are refused.
    for (int i = 0; i <= ACHIEVEMENT_QUEUE_LIMIT + 2; ++i)
        Achievements_Add(1, "x", uint32_t(i));
    EXPECT_EQ(Achievements_Count(), ACHIEVEMENT_QUEUE_LIMIT + 1);
    Achievements_Add(1, nullptr, 0);
    EXPECT_EQ(Achievements_Count(), ACHIEVEMENT_QUEUE_LIMIT + 1);
    Achievements_Free();
    EXPECT_EQ(Achievements_Count(), 0);
    EXPECT_EQ(Achievements_Head(), nullptr);
}

TEST_F(AchievementQueueTest, LoadingReadsWholeRecordsOnlyIntoAnEmptyQueue)
{
    std::vector<uint8_t> bytes;
    PutRecord(bytes, 1, "one", 11);
    PutRecord(bytes, 3, "three", Bits(2.5f));
    // An empty name still has its terminator, so this record takes 4 + 1 + 4 = 9 bytes.
    PutRecord(bytes, 2, "", 8); // the shortest record there is
    const std::vector<uint8_t> whole = bytes;
    bytes.insert(bytes.end(), {2, 0, 0, 0, 'n', 'o'}); // a name that never ends
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), bytes.data(), int32_t(bytes.size())));
    Achievements_LoadCache();
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three", ""}));
    EXPECT_EQ(Achievements_Head()->type, 1);
    EXPECT_EQ(Achievements_Head()->value, 11u);
    EXPECT_EQ(Achievements_Head()->next->type, 3);
    EXPECT_EQ(Achievements_Head()->next->value, Bits(2.5f));
    EXPECT_EQ(Cache(), whole); // the broken tail is not kept

    // A record whose value is cut short is not read either.
    std::vector<uint8_t> cut;
    PutRecord(cut, 1, "a", 1);
    // The name "bc" is complete, but only two of the value's four bytes follow it.
    cut.insert(cut.end(), {1, 0, 0, 0, 'b', 'c', 0, 9, 9});
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), cut.data(), int32_t(cut.size())));
    Achievements_LoadCache(); // the queue is not empty: nothing is read
    EXPECT_EQ(Achievements_Count(), 3);
    // Empties the queue in memory but leaves the file alone, so the load that follows can read it.
    Achievements_Init();
    Achievements_LoadCache();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));

    // Adding with a load reads the cache first, then appends.
    Achievements_Init();
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), whole.data(), int32_t(whole.size())));
    Achievements_AddWithLoad(2, "new", 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three", "", "new"}));
}

TEST_F(AchievementQueueTest, LoadingKeepsAtMostOneRecordPastTheLimit)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i <= ACHIEVEMENT_QUEUE_LIMIT + 2; ++i)
        PutRecord(bytes, 1, "x", uint32_t(i));
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), bytes.data(), int32_t(bytes.size())));
    Achievements_LoadCache();
    EXPECT_EQ(Achievements_Count(), ACHIEVEMENT_QUEUE_LIMIT + 1);
    // Each record for "x" takes 4 + 2 + 4 = 10 bytes, so the size shows that the cache was
    // rewritten without the records beyond the limit.
    EXPECT_EQ(Cache().size(), size_t(ACHIEVEMENT_QUEUE_LIMIT + 1) * 10);
}

TEST_F(AchievementQueueTest, WithoutAPlayerNothingIsReadOrWritten)
{
    std::vector<uint8_t> bytes;
    PutRecord(bytes, 1, "kept", 1);
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), bytes.data(), int32_t(bytes.size())));
    const std::string name = Achievements_CacheName();
    g_PlayerId = nullptr;
    Achievements_LoadCache();
    EXPECT_EQ(Achievements_Count(), 0);
    g_PlayerId = "player";
    Achievements_Init();
    // With no player, the add must leave the existing file as it was. The id is put back before
    // the file is read again to compare.
    g_PlayerId = nullptr;
    Achievements_Add(1, "other", 2);
    g_PlayerId = "player";
    EXPECT_EQ(Cache(), bytes);
}

} // namespace
