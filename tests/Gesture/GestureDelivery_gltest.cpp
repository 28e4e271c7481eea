// Gesture events of a running game: a tap goes to the instances under it that have the event, in its frame, with its
// event map; the global form goes to every instance with it wherever the tap was.
#include "tests/support/GameHarness.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Event.h"
#include "Files/IO/Gesture.h"
#include "Files/IO/RawInput.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Support/Support_DS.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

extern int32_t EventDataMap;

namespace
{

enum : int32_t
{
    kObjBox = 0,    // a 16 x 16 box with the local tap event and the global one
    kObjGlobal = 1, // the same box with only the global tap event
    kObjPlain = 2   // the same box with no gesture event
};

struct SGot
{
    int32_t id;
    int32_t subType;
    double tapCount;
    double x;
};
std::vector<SGot> g_Got;
// Ids the first local tap deactivates, as a handler that turns other instances off would.
std::vector<int32_t> g_DeactivateOnTap;

void UnitGesture(CInstance* self, CInstance*)
{
    ASSERT_EQ(g_CurrentEventType, EV_GESTURE);
    const RValue* count = DS_MapFind(EventDataMap, "tapcount");
    const RValue* x = DS_MapFind(EventDataMap, "rawposX");
    g_Got.push_back(
        {self->m_id, g_CurrentEventSubType, count != nullptr ? count->val : -1, x != nullptr ? x->val : -1});
    if (g_CurrentEventSubType != GESTURE_TAP) return;
    for (int32_t id : g_DeactivateOnTap)
        if (id != self->m_id) Instance_Find(id)->m_deactivated = true;
    g_DeactivateOnTap.clear();
}

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.majorVersion = 2;
    GD_WriteHeader(writer, header);

    SGDSprite block;
    block.name = "spr_block";
    block.width = block.height = 16;
    block.bboxRight = block.bboxBottom = 15;
    block.frames = {SGDTarget::Null()};
    block.masks = {std::vector<uint8_t>(16 * 16, 1)};
    GD_WriteSprt(writer, {block}, true);

    const int32_t global = GESTURE_TAP + GESTURE_GLOBAL_OFFSET;
    SGDObject box = Test_Object("obj_box", {{EV_GESTURE, GESTURE_TAP, 0}, {EV_GESTURE, global, 0}});
    box.sprite = 0;
    SGDObject globalOnly = Test_Object("obj_global", {{EV_GESTURE, global, 0}});
    globalOnly.sprite = 0;
    SGDObject plain = Test_Object("obj_plain", {});
    plain.sprite = 0;
    GD_WriteObjt(writer, {box, globalOnly, plain}, header.version);

    SGDRoom room;
    room.name = "rm_taps";
    room.width = 64;
    room.height = 48;
    room.instances = {Test_InstanceAt(100001, kObjBox, 0, 0), Test_InstanceAt(100002, kObjBox, 40, 0),
                      Test_InstanceAt(100003, kObjGlobal, 0, 0), Test_InstanceAt(100004, kObjPlain, 0, 0)};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

class GestureDelivery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Got.clear();
        g_DeactivateOnTap.clear();
    }
    void TearDown() override { m_game.Shutdown(); }
    CGameHarness m_game;
};

TEST_F(GestureDelivery, ATapReachesTheInstancesUnderItAndTheGlobalHandlers)
{
    ASSERT_TRUE(m_game.Boot(MakeGame(), {{"gesture", &UnitGesture}}));
    IORaw_SetMousePosition(5, 6);
    IORaw_SetButton(0, true);
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_TRUE(g_Got.empty());
    IORaw_SetButton(0, false);
    ASSERT_EQ(m_game.RunFrames(1), 1);

    // The local event goes to the box under the point only; the global one to both boxes and the global-only
    // object, after the local one.
    std::map<int32_t, std::vector<int32_t>> byInstance;
    for (const SGot& got : g_Got)
    {
        byInstance[got.id].push_back(got.subType);
        EXPECT_EQ(got.tapCount, 1) << got.id;
        EXPECT_EQ(got.x, 5) << got.id;
    }
    const int32_t global = GESTURE_TAP + GESTURE_GLOBAL_OFFSET;
    EXPECT_EQ(byInstance[100001], (std::vector<int32_t>{GESTURE_TAP, global}));
    EXPECT_EQ(byInstance[100002], (std::vector<int32_t>{global}));
    EXPECT_EQ(byInstance[100003], (std::vector<int32_t>{global}));
    EXPECT_EQ(byInstance.count(100004), 0u);
    ASSERT_FALSE(g_Got.empty());
    EXPECT_EQ(g_Got.front().subType, GESTURE_TAP);
    EXPECT_EQ(EventDataMap, -1); // the map is only there while the events run

    // A deactivated instance under the point gets neither form.
    g_Got.clear();
    Instance_Find(100001)->m_deactivated = true;
    IORaw_SetButton(0, true);
    m_game.RunFrames(1);
    IORaw_SetButton(0, false);
    m_game.RunFrames(1);
    for (const SGot& got : g_Got)
        EXPECT_NE(got.id, 100001);
    EXPECT_FALSE(g_Got.empty());
}

// An instance turned off by an earlier handler of the same tap no longer gets it.
TEST_F(GestureDelivery, AnInstanceDeactivatedByAnEarlierHandlerIsPassedOver)
{
    std::vector<uint8_t> image = MakeGame();
    ASSERT_TRUE(m_game.Boot(image, {{"gesture", &UnitGesture}}));
    // Boxes 100001 and 100002 both under the point.
    Instance_Find(100002)->SetPosition(0, 0);
    g_DeactivateOnTap = {100001, 100002};
    IORaw_SetMousePosition(5, 6);
    IORaw_SetButton(0, true);
    m_game.RunFrames(1);
    IORaw_SetButton(0, false);
    m_game.RunFrames(1);
    int local = 0;
    for (const SGot& got : g_Got)
        if (got.subType == GESTURE_TAP) ++local;
    std::string seen;
    for (const SGot& got : g_Got)
        seen += std::to_string(got.id) + ":" + std::to_string(got.subType) + " ";
    EXPECT_EQ(local, 1) << seen;
}

} // namespace
