// The path-end event of a running game: raised in the step on which an instance moving along a path reaches an end,
// forwards or backwards, and never for an instance that stands still on its path.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/EventStages.h"
#include "Files/Run/RunState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/PathWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// The frames (counted from 1) on which each instance got the path-end event, by instance id.
std::map<int, std::vector<int>> g_Ends;
int g_Frame = 0;

void UnitOther(CInstance* self, CInstance*)
{
    if (g_CurrentEventType == EVENT_OTHER && g_CurrentEventSubType == EVENT_OTHER_PATH_END)
        g_Ends[self->m_id].push_back(g_Frame);
}

// One straight path from (0, 0) to (100, 0) and four walkers in a room.
std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    SGDPath path;
    path.name = "pth_line";
    path.points = {{0, 0, 100}, {100, 0, 100}};
    GD_WritePaths(writer, {path});
    GD_WriteObjt(writer, {Test_Object("obj_walker", {{EVENT_OTHER, EVENT_OTHER_PATH_END, 0}})}, header.version);
    SGDRoom room;
    room.name = "rm_path";
    for (int32_t i = 0; i < 4; ++i)
        room.instances.push_back(Test_InstanceAt(100001 + i, 0, 0, 0));
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

TEST(PathEnd, TheEventRunsOnTheStepThatReachesAnEnd)
{
    g_Ends.clear();
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {{"other", &UnitOther}}));
    CInstance* forward = Instance_Find(100001);
    CInstance* backward = Instance_Find(100002);
    CInstance* still = Instance_Find(100003);
    CInstance* scaled = Instance_Find(100004);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(scaled, nullptr);
    // Sixty pixels a step along a path of 100: the second step passes the end. The end action stops the path.
    forward->StartPath(0, 60, 0, false, 1, 0);
    backward->StartPath(0, -60, 0, false, 1, 0);
    still->StartPath(0, 0, 0, false, 1, 0);
    // At twice the size the path is 200 long: the fourth step passes its end, at x 200.
    scaled->StartPath(0, 60, 0, false, 2, 0);
    for (g_Frame = 1; g_Frame <= 5; ++g_Frame)
        ASSERT_EQ(game.RunFrames(1), 1);
    EXPECT_EQ(g_Ends[100001], (std::vector<int>{2}));
    EXPECT_EQ(g_Ends[100002], (std::vector<int>{2}));
    EXPECT_TRUE(g_Ends[100003].empty());
    EXPECT_EQ(g_Ends[100004], (std::vector<int>{4}));
    EXPECT_EQ(forward->m_pathIndex, -1);
    EXPECT_EQ(backward->m_pathIndex, -1);
    EXPECT_EQ(still->m_pathIndex, 0);
    EXPECT_FLOAT_EQ(forward->m_x, 100);
    EXPECT_FLOAT_EQ(backward->m_x, 0);
    EXPECT_FLOAT_EQ(scaled->m_x, 200);
    game.Shutdown();
}
