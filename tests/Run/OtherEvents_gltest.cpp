// The outside-view and boundary-view events of a running game: instances with and without a sprite against an
// unrotated view and a view turned by 45 degrees, outside, across an edge, touching it and inside.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Graphics/Camera.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
enum : int32_t
{
    kObjBox = 0, // a 16 x 16 sprite with its origin at (8, 8): bounding box x - 8 .. x + 7
    kObjDot = 1  // no sprite and no mask
};

// The other events each instance got in the last frame, by instance id.
std::map<int, std::set<int>> g_Events;

void UnitOther(CInstance* self, CInstance*)
{
    if (g_CurrentEventType == EVENT_OTHER) g_Events[self->m_id].insert(g_CurrentEventSubType);
}

struct SPlaced
{
    const char* what;
    int32_t object, x, y;
    std::set<int> events; // 40/50: view 0 (unrotated); 41/51: view 1 (the same rectangle turned by 45 degrees)
};

// View 0 and view 1 both cover (100, 100) to (300, 200); view 1 is turned about its centre (200, 150), which leaves
// the corners of its bounding rectangle and the middle of its left edge outside it.
const std::vector<SPlaced> kPlaced = {
    {"box inside both", kObjBox, 188, 148, {}},
    {"box beyond the left edges", kObjBox, 50, 150, {40, 41}},
    {"box across the left edge", kObjBox, 100, 150, {50, 41}},
    {"box touching the left edge from outside", kObjBox, 93, 150, {50, 41}},
    {"box inside, its left side on the edge", kObjBox, 108, 150, {50, 41}},
    {"box across the top edge", kObjBox, 200, 100, {50}},
    {"box across a turned edge", kObjBox, 240, 110, {51}},
    {"box in a corner outside the turned view", kObjBox, 290, 110, {41}},
    {"dot inside both", kObjDot, 200, 150, {}},
    {"dot beyond the left edges", kObjDot, 50, 150, {40, 41}},
    {"dot on the left edge", kObjDot, 100, 150, {41}},
    {"dot on the top edge", kObjDot, 200, 100, {}},
};

// Against the room of 640 x 480: the outside-room event (0) when the box lies wholly beyond an edge (the point
// beyond it without a shape), the boundary event (1) when the box reaches past an edge at all.
const std::vector<SPlaced> kEdges = {
    {"box inside", kObjBox, 320, 240, {}},
    {"box across the left edge", kObjBox, 4, 240, {1}},
    {"box, its left side on the edge", kObjBox, 8, 240, {}},
    {"box beyond the left edge", kObjBox, -9, 240, {0, 1}},
    {"box across the right edge", kObjBox, 636, 240, {1}},
    {"box, its right side on the edge", kObjBox, 633, 240, {}},
    {"box touching the right edge from outside", kObjBox, 648, 240, {1}},
    {"box beyond the right edge", kObjBox, 649, 240, {0, 1}},
    {"box across the top edge", kObjBox, 320, 4, {1}},
    {"box beyond the top edge", kObjBox, 320, -9, {0, 1}},
    {"box, its bottom on the edge", kObjBox, 320, 473, {}},
    {"box across the bottom edge", kObjBox, 320, 476, {1}},
    {"box beyond the bottom edge", kObjBox, 320, 489, {0, 1}},
    {"dot inside", kObjDot, 320, 240, {}},
    {"dot on the left edge", kObjDot, 0, 240, {}},
    {"dot left of the room", kObjDot, -1, 240, {0, 1}},
    {"dot on the right edge", kObjDot, 640, 240, {}},
    {"dot right of the room", kObjDot, 641, 240, {0, 1}},
    {"dot above the room", kObjDot, 320, -1, {0, 1}},
    {"dot on the bottom edge", kObjDot, 320, 480, {}},
    {"dot below the room", kObjDot, 320, 481, {0, 1}},
    {"box, its right side on the left edge", kObjBox, -7, 240, {1}},
    {"box, its bottom on the top edge", kObjBox, 320, -7, {1}},
    {"box, its top on the bottom edge", kObjBox, 320, 488, {1}},
};

// With the newer data layouts every view has a camera, whose corners bound it. The edge game has no views and the
// room events instead of the view events.
std::vector<uint8_t> MakeGame(bool newFormat, bool edges = false)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.majorVersion = newFormat ? 2 : 1;
    GD_WriteHeader(writer, header);

    SGDSprite block;
    block.name = "spr_block";
    block.width = block.height = 16;
    block.bboxRight = block.bboxBottom = 15;
    block.xOrigin = block.yOrigin = 8;
    block.frames = {SGDTarget::Null()};
    block.masks = {std::vector<uint8_t>(16 * 16, 1)};
    GD_WriteSprt(writer, {block}, newFormat);

    const std::vector<SGDObjectEvent> events =
        edges ? std::vector<SGDObjectEvent>{{EVENT_OTHER, 0, 0}, {EVENT_OTHER, 1, 0}}
              : std::vector<SGDObjectEvent>{
                    {EVENT_OTHER, 40, 0}, {EVENT_OTHER, 41, 0}, {EVENT_OTHER, 50, 0}, {EVENT_OTHER, 51, 0}};
    SGDObject box = Test_Object("obj_box", events);
    box.sprite = 0;
    const SGDObject dot = Test_Object("obj_dot", events);
    GD_WriteObjt(writer, {box, dot}, header.version);

    SGDRoom room;
    room.name = "rm_views";
    room.viewsEnabled = !edges;
    SGDRoomView view;
    view.visible = true;
    view.xview = 100;
    view.yview = 100;
    view.wview = 200;
    view.hview = 100;
    room.views = {view, view};
    const std::vector<SPlaced>& placed = edges ? kEdges : kPlaced;
    for (size_t i = 0; i < placed.size(); ++i)
        room.instances.push_back(
            Test_InstanceAt(100001 + static_cast<int32_t>(i), placed[i].object, placed[i].x, placed[i].y));
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
class OtherEvents : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { g_Events.clear(); }
    void TearDown() override { m_game.Shutdown(); }

    // Turns view 1 by 45 degrees: the legacy view's own angle, or its camera's.
    static void TurnViewOne()
    {
        SRoomView* view = g_CurrentRoom->m_pViews[1];
        if (!g_bNewFormatData)
        {
            view->angle = 45.0f;
            return;
        }
        CCamera* camera = g_CameraManager.GetCamera(view->camera);
        ASSERT_NE(camera, nullptr);
        camera->SetViewAngle(45.0f);
        camera->SetDirty(true);
    }
    // Turns view 1 upside down over the same rows (a negative height): its corners wind the other way round.
    static void FlipViewOne()
    {
        SRoomView* view = g_CurrentRoom->m_pViews[1];
        if (!g_bNewFormatData)
        {
            view->yview = 200.0f;
            view->hview = -100.0f;
            return;
        }
        CCamera* camera = g_CameraManager.GetCamera(view->camera);
        ASSERT_NE(camera, nullptr);
        camera->SetViewY(200.0f);
        camera->SetViewHeight(-100.0f);
        camera->SetDirty(true);
    }

    CGameHarness m_game;
};
} // namespace

TEST_P(OtherEvents, OutsideAndBoundaryViewEventsOfPlainAndTurnedViews)
{
    ASSERT_TRUE(m_game.Boot(MakeGame(GetParam()), {{"other", &UnitOther}}));
    ASSERT_EQ(g_bNewFormatData, GetParam());
    ASSERT_NE(g_CurrentRoom, nullptr);
    TurnViewOne();
    // Both events run on every step the condition holds.
    for (int frame = 0; frame < 2; ++frame)
    {
        g_Events.clear();
        ASSERT_EQ(m_game.RunFrames(1), 1);
        for (size_t i = 0; i < kPlaced.size(); ++i)
            EXPECT_EQ(g_Events[100001 + static_cast<int>(i)], kPlaced[i].events) << kPlaced[i].what;
    }
    // Flipped, the turned view covers the same ground: the same events.
    FlipViewOne();
    g_Events.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    for (size_t i = 0; i < kPlaced.size(); ++i)
        EXPECT_EQ(g_Events[100001 + static_cast<int>(i)], kPlaced[i].events) << "flipped: " << kPlaced[i].what;

    // A hidden view raises nothing; with views off no view event runs at all.
    g_CurrentRoom->m_pViews[1]->visible = false;
    g_Events.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_Events[100002], (std::set<int>{40}));
    g_CurrentRoom->m_enableViews = false;
    g_Events.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_TRUE(g_Events.empty());
}

// The outside-room event runs on the step an instance goes outside, the boundary event on every step it reaches past
// an edge; coming back in and going out again raises the outside event again.
TEST_P(OtherEvents, OutsideRoomOnceAndBoundaryOnEveryStep)
{
    ASSERT_TRUE(m_game.Boot(MakeGame(GetParam(), true), {{"other", &UnitOther}}));
    ASSERT_NE(g_CurrentRoom, nullptr);
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        g_Events.clear();
        ASSERT_EQ(m_game.RunFrames(1), 1);
        for (size_t i = 0; i < kEdges.size(); ++i)
        {
            std::set<int> expected = kEdges[i].events;
            if (frame > 0) expected.erase(0);
            EXPECT_EQ(g_Events[100001 + static_cast<int>(i)], expected) << kEdges[i].what;
        }
    }
    CInstance* dot = Instance_Find(100016); // the dot left of the room
    ASSERT_NE(dot, nullptr);
    dot->SetPosition(320, 240);
    g_Events.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_TRUE(g_Events[100016].empty());
    dot->SetPosition(-1, 240);
    g_Events.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_Events[100016], (std::set<int>{0, 1}));
}

INSTANTIATE_TEST_SUITE_P(LegacyViewsAndCameras, OtherEvents, ::testing::Bool());
