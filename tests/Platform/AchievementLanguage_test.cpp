/*
 * Exercises the achievement queue with its cache file, the argument checks of the achievement and
 * cloud built-ins, the event map made from a finished cloud request, and the table of translated
 * texts. The queue, the async request list and the language table are global state, so the queue
 * tests begin and end with Achievements_Init, and the cloud test unlinks each record it makes.
 * Language tests write a game data image, find its LANG chunk and load that, then read keys, texts
 * and the current index back through the manager's functions.
 */
#include "Platform/PlatformFixture.h"
#include "support/RefusedArguments.h"

#include "Files/Function/Function_Achievements.h"
#include "Files/Support/Support_DS.h"
#include "Files/Base/ValueString.h"
#include "Files/IO/AchievementQueue.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Language/LanguageManager.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"
#include "gamedata/LanguageWriter.h"

#include <cstring>

namespace
{

using AchievementTest = PlatformTest;

// Copies the cache file into a vector, because the buffer from LoadSave_ReadSaveFile belongs to
// the caller and is freed here. A read that returns null gives an empty vector, which the tests
// take to mean that nothing was saved.
std::vector<uint8_t> ReadCache()
{
    int32_t length = 0;
    void* data = LoadSave_ReadSaveFile(Achievements_CacheName(), &length);
    std::vector<uint8_t> bytes;
    if (data != nullptr) bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    MemoryManager::Free(data);
    return bytes;
}

TEST_F(AchievementTest, CacheRecordIsRewrittenUnchanged)
{
    // One ten-byte record: four bytes holding 1, the name "a" with its terminating zero, then a
    // four-byte little-endian value, 0x32, which is the 50 expected below.
    const std::vector<uint8_t> record = {0x01, 0x00, 0x00, 0x00, 'a', 0x00, 0x32, 0x00, 0x00, 0x00};
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), record.data(), int32_t(record.size())));
    Achievements_Init();
    Achievements_LoadCache();
    ASSERT_EQ(Achievements_Count(), 1);
    EXPECT_STREQ(Achievements_Head()->name, "a");
    EXPECT_EQ(Achievements_Head()->value, 50u);
    // The file has to go before the shutdown: otherwise the comparison would pass on the bytes
    // written above even if the shutdown saved nothing.
    std::remove(Achievements_CacheName());
    Tamrik_Shutdown();
    EXPECT_EQ(ReadCache(), record);
    // A truncated last record ends the reading.
    std::vector<uint8_t> twice = record;
    // Seven bytes of the second record are the first four, the name with its zero, and one of the
    // four value bytes. The reader must keep the whole record before it and add no half-read
    // entry.
    twice.insert(twice.end(), record.begin(), record.begin() + 7);
    ASSERT_TRUE(LoadSave_WriteSaveFile(Achievements_CacheName(), twice.data(), int32_t(twice.size())));
    Achievements_Init();
    Achievements_LoadCache();
    EXPECT_EQ(Achievements_Count(), 1);
    Achievements_Init();
}

TEST_F(AchievementTest, NoFileLeavesTheQueueEmptyAndWritesNothing)
{
    // Starts from an empty queue without a cache file, so the save that follows has no entries to
    // write.
    Achievements_Init();
    Achievements_LoadCache();
    EXPECT_EQ(Achievements_Count(), 0);
    Achievements_SaveCache();
    EXPECT_TRUE(ReadCache().empty());
    // Unavailable on this platform: the step never runs.
    Achievements_Add(1, "b", 3);
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    // Discards the entry added above, which no step has taken off, so that it does not reach a
    // later test.
    Achievements_Init();
}

TEST_F(AchievementTest, PostingBuiltinsCheckTheirArguments)
{
    EXPECT_EQ(Real("achievement_available"), 0);
    EXPECT_EQ(Real("achievement_post", {std::string("ach"), 100.0}), 0);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Real("achievement_post", {1.0, 100.0}), 0);
    EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << "the game goes on";
    // The checks search the error text for a fragment, so a message left from the previous call
    // could satisfy the next one. Clearing first ties each message to its own call.
    ClearLastError();
    EXPECT_EQ(Real("achievement_post_score", {std::string("board")}), 0);
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
    EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << "the game goes on";
    // The cloud forms take two arguments, one of them at least a text.
    ClearLastError();
    Real("cloud_string_save", {1.0, 2.0});
    EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << "the game goes on";
    ClearLastError();
    Real("cloud_string_save", {std::string("data")});
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
    EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << "the game goes on";
    ClearLastError();
    // Both texts are accepted: the call answers with the current request counter and reports no
    // error.
    EXPECT_EQ(Real("cloud_string_save", {std::string("data"), std::string("desc")}), g_NextRequestId);
    EXPECT_EQ(LastError(), "");
    Real("cloud_string_save", {std::string("data"), 5.0});
    EXPECT_EQ(LastError(), "") << "one text is enough";
    EXPECT_EQ(AsyncEventQueue, nullptr); // no cloud request is made
    EXPECT_EQ(Text("openfeint_accept_challenge"), "");
}

// The built-ins that hand their arguments to the platform read each from its own place.
TEST_F(AchievementTest, PlatformCallsReadEachArgumentFromItsPlace)
{
    // Each number is how many arguments the built-in takes. Both the probing call and the expected
    // result are built from it, so it has to change along with the built-in's argument list.
    const std::pair<const char*, int> calls[] = {
        {"achievement_event", 1},
        {"achievement_show", 3},
        {"achievement_load_leaderboard", 4},
        {"achievement_get_pic", 1},
        {"achievement_get_info", 1},
        {"achievement_send_challenge", 5},
        {"achievement_show_challenge_notifications", 3},
        {"achievement_map_achievement", 2},
        {"achievement_map_leaderboard", 3},
        {"Tamrik_OF_AddAchievement", 2},
        {"Tamrik_OF_AddLeaderboard", 3},
        {"Tamrik_OF_SendChallenge", 3},
        {"Tamrik_OF_SendInvite", 1},
        {"Tamrik_OF_SendSocial", 3},
        {"Tamrik_OF_SetURL", 1},
        {"Tamrik_OF_SendChallengeResult", 2},
        {"openfeint_send_challenge", 3},
        {"openfeint_send_invite", 1},
        {"openfeint_send_social", 3},
        {"openfeint_set_url", 1},
        {"openfeint_send_result", 2},
    };
    for (const auto& [name, count] : calls)
        EXPECT_EQ(Test_RefusedArguments(name, count), Test_EachInItsPlace(count)) << name;
}

// Follows two entries through the states. The first step takes "first" and waits, and a further
// step changes nothing until the state is set to done. The next step removes that entry, leaving
// one and an idle queue; only then is "odd", with type 7, looked at and dropped.
TEST_F(AchievementTest, AvailableQueueHandsEntriesOnAndDropsUnknownTypes)
{
    Achievements_Init();
    Achievements_SetAvailable(true);
    Achievements_Add(1, "first", 3);
    Achievements_Add(7, "odd", 0);
    Achievements_Step();
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_WAITING);
    Achievements_Step(); // waiting for the service: nothing changes
    EXPECT_EQ(Achievements_Count(), 2);
    // Plays the part of the service reporting that it has finished; stepping alone does not leave
    // the waiting state.
    Achievements_SetState(ACHIEVEMENT_DONE);
    Achievements_Step();
    EXPECT_EQ(Achievements_Count(), 1);
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_IDLE);
    Achievements_Step(); // the unknown type is dropped and the queue backs off
    EXPECT_EQ(Achievements_Count(), 0);
    EXPECT_EQ(Achievements_State(), ACHIEVEMENT_BACKING_OFF);
    // Availability is global and the other queue test counts on it being off, so it is switched
    // back here, and any cache file is removed to keep these entries out of a later load.
    Achievements_SetAvailable(false);
    Achievements_Init();
    std::remove(Achievements_CacheName());
}

// A negative status puts the data under errorString; the other statuses put it under resultString.
// With status 0 the data may hold two texts separated by a zero byte, the second being the
// description.
TEST_F(AchievementTest, CloudCompletionBuildsTheEventMapByStatus)
{
    struct SCase
    {
        int32_t status;
        std::string data;
        // A null expected text means that the key is in the map with the number 0, not that the
        // key is absent.
        const char* error;
        const char* result;
        const char* description;
    };
    const SCase cases[] = {
        {-1, "no network", "no network", nullptr, nullptr},
        {0, std::string("saved\0my slot", 13), nullptr, "saved", "my slot"},
        {0, "only", nullptr, "only", ""},
        {2, "conflict", nullptr, "conflict", nullptr},
    };
    for (const SCase& c : cases)
    {
        auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, false);
        record->m_httpStatus = c.status;
        record->GrowData(int32_t(c.data.size()));
        std::memcpy(record->m_pData, c.data.data(), c.data.size());
        // The copy brings no terminating zero along, so the length set here is what tells the
        // handler where the data ends.
        record->m_dataLength = int32_t(c.data.size());
        int32_t map = -1;
        EXPECT_EQ(Cloud_OnComplete(record, nullptr, &map), CLOUD_EVENT_SUBTYPE);
        ASSERT_TRUE(DS_MapExists(map));
        // Turns a map value into comparable text, keeping an absent key, a number 0 and any other
        // number apart, so a failed check shows which of them was found.
        auto text = [map](const char* key) -> std::string
        {
            const RValue* value = DS_MapFind(map, key);
            if (value == nullptr) return "<missing>";
            if (value->Kind() == KIND_STRING) return value->pString->m_pText;
            return value->val == 0 ? "<none>" : "<real>";
        };
        EXPECT_EQ(DS_MapFind(map, "id")->val, record->m_id);
        EXPECT_EQ(DS_MapFind(map, "status")->val, c.status);
        EXPECT_EQ(text("errorString"), c.error != nullptr ? c.error : "<none>") << c.status;
        EXPECT_EQ(text("resultString"), c.result != nullptr ? c.result : "<none>") << c.status;
        EXPECT_EQ(text("description"), c.description != nullptr ? c.description : "<none>") << c.status;
        // The handler made the map and handed over its index, so it is destroyed here. The record
        // is at the head of the async list; the head moves to its successor before the delete, or
        // the list would point at freed memory.
        DS_MapDestroy(map);
        AsyncEventQueue = record->m_pNext;
        delete record;
    }
}

// A game data image holding a LANG chunk with the one key "greeting", loaded into the language manager.
std::vector<uint8_t> LoadLanguages(const std::vector<std::pair<std::string, std::string>>& languages)
{
    CGameDataWriter writer;
    std::vector<SGDLanguage> records;
    // The text is built from the language name alone, so it tells "en" from "es" but not two
    // regions of "en"; those are told apart by index.
    for (const auto& [name, region] : languages)
        records.push_back({name, region, {"hello " + name}});
    GD_WriteLanguages(writer, {"greeting"}, records);
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("LANG");
    uint32_t size = 0;
    // The chunk's size is stored in the four bytes just before its data. It is copied out
    // bytewise, as the offset need not be aligned for a direct read.
    std::memcpy(&size, image.data() + at - 4, 4);
    LanguageManager_Load(image.data() + at, size, image.data(), image.size());
    // Returning the vector keeps its buffer at the same address, so pointers into the image stay
    // valid as long as the caller holds the result.
    return image;
}

// Counts whose records run past the chunk give no languages; a text offset past the image is a missing text.
TEST(LanguageManager, DamagedTablesAreRefused)
{
    CGameDataWriter writer;
    GD_WriteLanguages(writer, {"greeting"}, {{"en", "US", {"hello"}}});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t at = writer.ChunkDataOffset("LANG");
    uint32_t size = 0;
    std::memcpy(&size, image.data() + at - 4, 4);
    // Each kind of damage goes into its own copy. Here the language count becomes 1000 while the
    // chunk size still fits one language, so the whole table is refused.
    std::vector<uint8_t> many = image;
    const int32_t languages = 1000;
    std::memcpy(many.data() + at + 4, &languages, 4);
    LanguageManager_Load(many.data() + at, size, many.data(), many.size());
    EXPECT_EQ(LanguageManager_LanguageCount(), 0);
    std::vector<uint8_t> far = image;
    // An offset 100 bytes beyond the end of the image. Only the key is lost: the language still
    // counts and its text still reads.
    const uint32_t past = static_cast<uint32_t>(far.size()) + 100;
    std::memcpy(far.data() + at + 12, &past, 4); // the key's text offset
    LanguageManager_Load(far.data() + at, size, far.data(), far.size());
    EXPECT_EQ(LanguageManager_LanguageCount(), 1);
    EXPECT_EQ(LanguageManager_Key(0), nullptr);
    EXPECT_STREQ(LanguageManager_Text(0, 0), "hello");
}

// A refused table after a loaded one leaves no table behind: its entries read nothing, and later loads, refused or
// not, start from nothing (the old table is released once).
TEST(LanguageManager, ARefusedTableAfterALoadedOneLeavesNone)
{
    const std::vector<uint8_t> first = LoadLanguages({{"en", "US"}});
    ASSERT_EQ(LanguageManager_LanguageCount(), 1);
    // A table without languages counts as refused, even though the chunk still lists the key
    // "greeting"; the entry count has to drop to 0 as well.
    const std::vector<uint8_t> refused = LoadLanguages({});
    EXPECT_EQ(LanguageManager_LanguageCount(), 0);
    EXPECT_EQ(LanguageManager_EntryCount(), 0);
    EXPECT_EQ(LanguageManager_Key(0), nullptr);
    EXPECT_EQ(LanguageManager_Text(0, 0), nullptr);
    // A second refusal in a row, with no table left to release, followed by a good load that must
    // work as if it were the first.
    const std::vector<uint8_t> again = LoadLanguages({});
    EXPECT_EQ(LanguageManager_LanguageCount(), 0);
    const std::vector<uint8_t> loaded = LoadLanguages({{"de", "DE"}});
    EXPECT_EQ(LanguageManager_EntryCount(), 1);
    EXPECT_STREQ(LanguageManager_Text(0, 0), "hello de");
    const std::vector<uint8_t> last = LoadLanguages({});
    EXPECT_EQ(LanguageManager_CurrentIndex(), -1);
}

TEST(LanguageManager, SelectionByLanguageAndRegion)
{
    const std::vector<uint8_t> image = LoadLanguages({{"en", "US"}, {"en", ""}, {"es", "ES"}});
    EXPECT_EQ(LanguageManager_CurrentIndex(), 0);
    EXPECT_STREQ(LanguageManager_Key(0), "greeting");
    EXPECT_STREQ(LanguageManager_Text(2, 0), "hello es");
    EXPECT_STREQ(LanguageManager_Text(1, 0), "hello en");
    struct SCase
    {
        const char* name;
        const char* region;
        int chosen;
    };
    // With "en_US", "en" and "es_ES" loaded, GB has no exact match and takes the "en" entry
    // without a region, index 1. US matches exactly at 0, the unlisted "fr" ends at 0, and MX
    // settles for the one "es" entry at 2.
    for (const SCase& c : {SCase{"en", "GB", 1}, SCase{"en", "US", 0}, SCase{"fr", "FR", 0}, SCase{"es", "MX", 2}})
    {
        LanguageManager_Select(c.name, c.region);
        EXPECT_EQ(LanguageManager_CurrentIndex(), c.chosen) << c.name << "_" << c.region;
    }
    // Neither entry lacks a region here, so "en_CA" ends at index 0, which is "en_GB".
    const std::vector<uint8_t> two = LoadLanguages({{"en", "GB"}, {"en", "US"}});
    LanguageManager_Select("en", "CA");
    EXPECT_EQ(LanguageManager_CurrentIndex(), 0);
    char *name = nullptr, *region = nullptr;
    // Hands out two strings that the caller owns and must give back through MemoryManager::Free.
    LanguageManager_GetCurrent(&name, &region);
    EXPECT_STREQ(name, "en");
    EXPECT_STREQ(region, "GB");
    MemoryManager::Free(name);
    MemoryManager::Free(region);

    const std::vector<uint8_t> none = LoadLanguages({});
    EXPECT_EQ(LanguageManager_CurrentIndex(), -1);
    // Both variables still hold the pointers freed above, so the null checks show that the call
    // writes its outputs even when no language is loaded.
    LanguageManager_GetCurrent(&name, &region);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(region, nullptr);
}

} // namespace
