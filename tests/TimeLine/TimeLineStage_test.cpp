// The time-line stage: which moments run, in which order, at speeds 0, above 0 and below 0, with and without
// looping, and which instances it skips.
#include "tests/Object/ObjectFixture.h"

#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineStage.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "gamedata/TimeLineWriter.h"

#include <utility>
#include <vector>

namespace
{
// Moments performed: (instance id, moment step).
std::vector<std::pair<int, int>> g_Performed;
// When set, the moment at this step moves the time line to the given position.
int g_JumpAt = -1;
float g_JumpTo = 0;

void Unit_Moment(CInstance* self, CInstance*)
{
    g_Performed.emplace_back(self->m_id, g_CurrentEventSubType);
    if (g_CurrentEventSubType == g_JumpAt) self->m_timelinePosition = g_JumpTo;
}

class TimeLineStage : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        g_Performed.clear();
        g_JumpAt = -1;
        m_code = {"Timeline_tl_0", reinterpret_cast<void (*)()>(&Unit_Moment)};
        m_info.codes = &m_code;
        m_info.codeCount = 1;
        m_pSavedCompiled = g_GameFile.compiled;
        m_savedView = g_GameFile.view;
        g_GameFile.compiled = &m_info;

        // Time line 0: moments at 0, 10 and 20; time line 1 has none.
        CGameDataWriter writer;
        GD_WriteTimeLines(writer, {{true, "tl_main", {{0, 0}, {10, 0}, {20, 0}}}, {true, "tl_empty", {}}});
        m_image = writer.Build();
        const uint32_t chunk = writer.ChunkDataOffset("TMLN");
        uint32_t size = 0;
        std::memcpy(&size, m_image.data() + chunk - 4, 4);
        g_GameFile.view = SGameImage{m_image.data(), m_image.size()};
        ASSERT_TRUE(TimeLine_LoadChunk(m_image.data() + chunk, size, m_image.data(), m_image.size()));
    }
    void TearDown() override
    {
        TimeLine_FreeAll();
        g_GameFile.compiled = m_pSavedCompiled;
        g_GameFile.view = m_savedView;
        Code_FreeList();
        ObjectModelTest::TearDown();
    }

    static CInstance* Player(int id, float position, float speed, bool loop = false)
    {
        CInstance* i = Spawn(-1, id);
        i->m_timelineIndex = 0;
        i->m_timelinePosition = position;
        i->m_timelineSpeed = speed;
        i->m_timelineRunning = true;
        i->m_timelineLoop = loop;
        return i;
    }
    // Runs one stage and returns the steps of the moments it performed.
    static std::vector<int> Stage()
    {
        g_Performed.clear();
        Run_HandleTimeLines();
        std::vector<int> steps;
        for (const auto& performed : g_Performed)
            steps.push_back(performed.second);
        return steps;
    }

    SCodeEntry m_code = {};
    SCompiledGameInfo m_info = {};
    SCompiledGameInfo* m_pSavedCompiled = nullptr;
    SGameImage m_savedView;
    std::vector<uint8_t> m_image;
};

using Steps = std::vector<int>;
} // namespace

TEST_F(TimeLineStage, ForwardsAndLooping)
{
    CInstance* i = Player(100001, 0, 10, true);
    EXPECT_EQ(Stage(), Steps({0}));
    EXPECT_EQ(i->m_timelinePosition, 10.0f);
    EXPECT_EQ(i->m_timelinePreviousPosition, 0.0f);
    EXPECT_EQ(Stage(), Steps({10}));
    EXPECT_EQ(Stage(), Steps({20}));
    EXPECT_EQ(i->m_timelinePosition, 0.0f); // 30 is past the last moment
    EXPECT_EQ(Stage(), Steps({0}));

    // Speed 1: a moment runs at the stage whose position equals its step; without looping the position runs on.
    i->m_timelineLoop = false;
    i->m_timelineSpeed = 1;
    i->m_timelinePosition = 9;
    EXPECT_EQ(Stage(), Steps({}));
    EXPECT_EQ(Stage(), Steps({10}));
    i->m_timelinePosition = 20;
    EXPECT_EQ(Stage(), Steps({20}));
    EXPECT_EQ(Stage(), Steps({}));
    EXPECT_EQ(i->m_timelinePosition, 22.0f);

    // A large step runs every moment it passes, ascending.
    i->m_timelinePosition = 0;
    i->m_timelineSpeed = 25;
    EXPECT_EQ(Stage(), Steps({0, 10, 20}));
}

TEST_F(TimeLineStage, BackwardsAndLooping)
{
    CInstance* i = Player(100001, 25, -10, true);
    EXPECT_EQ(Stage(), Steps({20})); // (15, 25]
    EXPECT_EQ(Stage(), Steps({10}));
    EXPECT_EQ(Stage(), Steps({0}));
    EXPECT_EQ(i->m_timelinePosition, 20.0f); // -5 wraps to the last moment
    i->m_timelinePosition = 25;
    i->m_timelineSpeed = -30;
    EXPECT_EQ(Stage(), Steps({20, 10, 0})); // descending
}

// With speed 0 the stage runs the moments between the position of the last stage and the current one.
TEST_F(TimeLineStage, StoppedSpeedRunsWhatCodeSkipped)
{
    CInstance* i = Player(100001, 5, 0);
    i->m_timelinePreviousPosition = 5;
    EXPECT_EQ(Stage(), Steps({}));
    i->m_timelinePosition = 15;
    EXPECT_EQ(Stage(), Steps({10}));
    EXPECT_EQ(i->m_timelinePreviousPosition, 15.0f);
    EXPECT_EQ(Stage(), Steps({}));
}

TEST_F(TimeLineStage, MomentThatMovesThePositionKeepsIt)
{
    CInstance* i = Player(100001, 10, 1);
    g_JumpAt = 10;
    g_JumpTo = 3;
    EXPECT_EQ(Stage(), Steps({10}));
    EXPECT_EQ(i->m_timelinePosition, 3.0f); // not 11 nor 4
}

TEST_F(TimeLineStage, SkippedInstances)
{
    CInstance* running = Player(100001, 0, 1);
    Player(100002, 0, 1)->m_timelineRunning = false;
    Player(100003, 0, 1)->m_marked = true;
    Player(100004, 0, 1)->m_deactivated = true;
    Player(100005, 0, 1)->m_timelineIndex = 1; // no moments
    Player(100006, 0, 1)->m_timelineIndex = 9; // no such time line
    Player(100007, 0, 1)->m_timelineIndex = -1;
    CInstance* late = Player(100008, 0, 1);
    late->m_stampAtCreate = g_EventStamp + 1; // made after the stage began
    Run_HandleTimeLines();
    ASSERT_EQ(g_Performed.size(), 1u);
    EXPECT_EQ(g_Performed[0].first, running->m_id);
    EXPECT_EQ(late->m_timelinePosition, 0.0f);
    // The next stage's stamp covers it.
    g_Performed.clear();
    Run_HandleTimeLines();
    ASSERT_EQ(g_Performed.size(), 1u);
    EXPECT_EQ(g_Performed[0], std::make_pair(late->m_id, 0));
    EXPECT_EQ(late->m_timelinePosition, 1.0f);
}
