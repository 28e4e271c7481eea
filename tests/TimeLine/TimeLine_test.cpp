// Time lines: the TMLN chunk written by the data-file writer and read back, moment search and the table's changes.
#include "Files/Code/Code.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameImage.h"
#include "Files/Support/MemoryManager.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "gamedata/TimeLineWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct STimeLineImage
{
    std::vector<uint8_t> bytes;
    uint32_t chunk = 0;

    bool Load(size_t cut = 0)
    {
        return TimeLine_LoadChunk(bytes.data() + chunk, static_cast<uint32_t>(bytes.size() - cut - chunk), bytes.data(),
                                  bytes.size() - cut);
    }
};

STimeLineImage BuildImage(const std::vector<SGDTimeLine>& timeLines)
{
    CGameDataWriter writer;
    GD_WriteTimeLines(writer, timeLines);
    STimeLineImage image;
    image.bytes = writer.Build();
    image.chunk = writer.ChunkDataOffset("TMLN");
    return image;
}

class TimeLineTest : public ::testing::Test
{
protected:
    void TearDown() override { TimeLine_FreeAll(); }
};

void AddMoments(CTimeLine& t, std::initializer_list<int32_t> times)
{
    int script = 0;
    for (int32_t time : times)
        t.AddScriptMoment(time, script++);
}
} // namespace

TEST_F(TimeLineTest, ChunkRoundTrip)
{
    SGDTimeLine first{true, "tl_intro", {{0, 7}, {10, 8}, {20, 9}}};
    SGDTimeLine absent;
    absent.present = false;
    SGDTimeLine empty{true, "tl_empty", {}};
    STimeLineImage image = BuildImage({first, absent, empty});
    ASSERT_TRUE(image.Load());

    ASSERT_EQ(TimeLine_Number(), 3);
    EXPECT_TRUE(TimeLine_Exists(0));
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_TRUE(TimeLine_Exists(2));
    EXPECT_STREQ(TimeLine_GetName(0), "tl_intro");
    EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
    EXPECT_STREQ(TimeLine_GetName(2), "tl_empty");
    EXPECT_EQ(TimeLine_Find("tl_empty"), 2);
    EXPECT_EQ(TimeLine_Find("tl_Empty"), -1);

    CTimeLine* t = TimeLine_Data(0);
    ASSERT_EQ(t->GetCount(), 3);
    EXPECT_EQ(t->GetTime(0), 0);
    EXPECT_EQ(t->GetTime(1), 10);
    EXPECT_EQ(t->GetTime(2), 20);
    EXPECT_EQ(TimeLine_Data(2)->GetCount(), 0);
    EXPECT_TRUE(TimeLine_PrepareAll());

    // Each moment record points at its event description, whose second word is the offset of the action record;
    // the action record's word at +32 is the code index.
    const uint8_t* base = image.bytes.data();
    const uint8_t* entry = base + GameImage_U32(base + image.chunk + 4);
    const uint8_t* record = entry + 8 + 8;
    EXPECT_EQ(GameImage_U32(record), 10u);
    const uint32_t action = GameImage_U32(base + GameImage_U32(record + 4) + 4);
    EXPECT_EQ(GameImage_U32(base + action + 32), 8u);
}

// In a game with code each moment's event holds the code its action record names.
TEST_F(TimeLineTest, MomentsHoldTheCodeOfTheirActionRecords)
{
    STimeLineImage image =
        BuildImage({{true, "tl_a", {{3, 17}, {5, 4}}}, {true, "tl_b", {{-2, 29}, {40, 0}, {41, 6}}}});
    g_GameFile.view = {image.bytes.data(), image.bytes.size()};
    g_CodeChunk.present = true;
    ASSERT_TRUE(image.Load());
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> expected = {{{3, 17}, {5, 4}},
                                                                            {{-2, 29}, {40, 0}, {41, 6}}};
    for (int t = 0; t < 2; ++t)
    {
        const CTimeLine* timeLine = TimeLine_Data(t);
        ASSERT_EQ(timeLine->GetCount(), static_cast<int>(expected[t].size()));
        for (int i = 0; i < timeLine->GetCount(); ++i)
        {
            SCOPED_TRACE(testing::Message() << t << " moment " << i);
            EXPECT_EQ(timeLine->GetTime(i), expected[t][i].first);
            const auto* event = reinterpret_cast<const CEvent*>(timeLine->GetEvent(i));
            ASSERT_NE(event, nullptr);
            ASSERT_NE(event->m_pCode, nullptr);
            EXPECT_EQ(event->m_pCode->m_index, expected[t][i].second);
        }
    }
    TimeLine_FreeAll();
    g_CodeChunk = SCodeChunk();
    g_GameFile.view = {};
}

// Each time line is prepared in its own context: an error raised there names the time line and the moment's time.
// Script moments and empty slots are passed over, so the last context is the last prepared moment's.
TEST_F(TimeLineTest, PreparingNamesTheTimeLineAndMoment)
{
    SGDTimeLine absent;
    absent.present = false;
    STimeLineImage image = BuildImage({{true, "tl_a", {{3, 17}}}, {true, "tl_b", {{-2, 29}, {41, 6}}}, absent});
    g_GameFile.view = {image.bytes.data(), image.bytes.size()};
    g_CodeChunk.present = true;
    ASSERT_TRUE(image.Load());
    TimeLine_Data(1)->AddScriptMoment(50, 0);
    const int savedObject = g_CurrentEventObject, savedType = g_CurrentEventType, savedSub = g_CurrentEventSubType;
    g_CurrentEventObject = -1;
    EXPECT_TRUE(TimeLine_PrepareAll());
    EXPECT_EQ(g_CurrentEventObject, 1);
    EXPECT_EQ(g_CurrentEventType, EVENT_TYPE_TIMELINE_MOMENT);
    EXPECT_EQ(g_CurrentEventSubType, 41);
    char* report = Error_ComposeReport("bad", false);
    EXPECT_NE(std::strstr(report, "at time step41\nof time line tl_b:\n"), nullptr) << report;
    MemoryManager::Free(report);
    g_CurrentEventObject = savedObject;
    g_CurrentEventType = savedType;
    g_CurrentEventSubType = savedSub;
    TimeLine_FreeAll();
    g_CodeChunk = SCodeChunk();
    g_GameFile.view = {};
}

TEST_F(TimeLineTest, OffsetsOutsideTheImageAreRejected)
{
    STimeLineImage image = BuildImage({{true, "tl", {{0, 1}, {5, 2}}}});
    // The moment records run past an image cut short.
    const uint32_t entry = GameImage_U32(image.bytes.data() + image.chunk + 4);
    EXPECT_FALSE(image.Load(image.bytes.size() - entry - 12));
    // A negative moment count.
    GameImage_PutU32(image.bytes.data() + entry + 4, 0xFFFFFFFFu);
    EXPECT_FALSE(image.Load());
    // A count larger than the chunk's offset table.
    GameImage_PutU32(image.bytes.data() + image.chunk, 1000000);
    EXPECT_FALSE(image.Load());
}

TEST_F(TimeLineTest, MomentSearch)
{
    CTimeLine t;
    AddMoments(t, {0, 10, 20});
    struct SCase
    {
        float x;
        int firstAtOrAfter, lastAtOrBefore;
    } cases[] = {
        {-1, 0, -1}, {0, 0, 0}, {0.5f, 1, 0}, {10, 1, 1}, {15, 2, 1}, {20, 2, 2}, {25, 3, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(t.FirstAtOrAfter(c.x), c.firstAtOrAfter) << c.x;
        EXPECT_EQ(t.LastAtOrBefore(c.x), c.lastAtOrBefore) << c.x;
    }
    EXPECT_EQ(t.FindMoment(10), 1);
    EXPECT_EQ(t.FindMoment(11), -1);
    const CTimeLine none;
    EXPECT_EQ(none.FirstAtOrAfter(5), 0);
    EXPECT_EQ(none.LastAtOrBefore(5), -1);
    EXPECT_EQ(none.GetTime(0), 0);
    EXPECT_EQ(none.GetEvent(0), 0u);
}

TEST_F(TimeLineTest, ScriptMomentsKeepTimesSortedAndParallel)
{
    CTimeLine t;
    AddMoments(t, {20, 0, 10}); // scripts 0, 1, 2 added out of order
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetTime(0), 0);
    EXPECT_EQ(t.GetTime(2), 20);
    EXPECT_TRUE(CTimeLine::IsScriptEntry(t.GetEvent(0)));
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(0)), 1);
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(2)), 0);
    t.AddScriptMoment(10, 42); // replaces the entry of an existing time
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(1)), 42);
    t.ClearMoment(10);
    t.ClearMoment(11); // no such moment
    ASSERT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.GetTime(1), 20);
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(1)), 0);
}

TEST_F(TimeLineTest, AddAndDeleteKeepOtherIndices)
{
    TimeLine_Init();
    EXPECT_EQ(TimeLine_Add(), 0);
    EXPECT_EQ(TimeLine_Add(), 1);
    EXPECT_EQ(TimeLine_Add(), 2);
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline1");
    TimeLine_Data(2)->AddScriptMoment(5, 3);
    EXPECT_TRUE(TimeLine_Delete(1));
    EXPECT_FALSE(TimeLine_Delete(1));
    EXPECT_FALSE(TimeLine_Delete(7));
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_EQ(TimeLine_Data(1), nullptr);
    EXPECT_EQ(TimeLine_Find("__newtimeline1"), -1);
    // Index 2 still names the time line it named before.
    EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline2");
    EXPECT_EQ(TimeLine_Data(2)->GetTime(0), 5);
    EXPECT_EQ(TimeLine_Add(), 3);
}

// Adding a script to a moment appends it after the moment's entry, in order; at a step with no moment it makes a new
// moment running the script, in step order, and the other moments keep their added scripts.
TEST_F(TimeLineTest, ScriptsAddedToAMomentFollowItsEntry)
{
    CTimeLine t;
    AddMoments(t, {0, 20});
    t.AddScriptToMoment(20, 7);
    t.AddScriptToMoment(20, 8);
    ASSERT_EQ(t.GetCount(), 2);
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(1)), 1);
    EXPECT_EQ(t.GetAddedScripts(1), (std::vector<int>{7, 8}));
    EXPECT_TRUE(t.GetAddedScripts(0).empty());
    t.AddScriptToMoment(10, 9);
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetTime(1), 10);
    EXPECT_EQ(CTimeLine::ScriptOfEntry(t.GetEvent(1)), 9);
    EXPECT_TRUE(t.GetAddedScripts(1).empty());
    EXPECT_EQ(t.GetAddedScripts(2), (std::vector<int>{7, 8}));
}
