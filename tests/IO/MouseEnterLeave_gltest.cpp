// The mouse enter and leave events of a running game: each runs once when the mouse crosses an instance's mask, and
// not while the mouse stays on one side.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/InputEvents.h"
#include "Files/IO/InputState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> g_Mouse; // the mouse events' sub-types in order

void UnitMouse(CInstance*, CInstance*)
{
    if (g_CurrentEventType == EVENT_MOUSE) g_Mouse.push_back(g_CurrentEventSubType);
}

constexpr int MOUSE_LEFT_PRESSED = 4;

// A 16 x 16 square at (20, 20) in a room the size of the window, so that window and room positions agree. With
// leftHalf the sprite is precise and only its left eight columns are solid.
std::vector<uint8_t> MakeGame(bool leftHalf = false)
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    SGDSprite square;
    square.name = "spr_square";
    square.width = square.height = 16;
    square.bboxRight = square.bboxBottom = 15;
    square.frames = {SGDTarget::Null()};
    square.masks = {std::vector<uint8_t>(16 * 16, 1)};
    if (leftHalf)
    {
        square.collisionKind = 1;
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                square.masks[0][static_cast<size_t>(y * 16 + x)] = 0;
    }
    GD_WriteSprt(writer, {square}, false);
    SGDObject target = Test_Object(
        "obj_target",
        {{EVENT_MOUSE, MOUSE_ENTER, 0}, {EVENT_MOUSE, MOUSE_LEAVE, 0}, {EVENT_MOUSE, MOUSE_LEFT_PRESSED, 0}});
    target.sprite = 0;
    GD_WriteObjt(writer, {target}, header.version);
    SGDRoom room;
    room.name = "rm_mouse";
    room.width = header.windowWidth;
    room.height = header.windowHeight;
    room.instances = {Test_InstanceAt(100001, 0, 20, 20)};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

// The mouse stage's enter and leave test is called as the frame calls it, at room positions, so that the window
// system's own mouse plays no part.
TEST(MouseEnterLeave, EachRunsOnceWhenTheMouseCrossesTheMask)
{
    g_Mouse.clear();
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {{"mouse", &UnitMouse}}));
    const SInputEventTarget& target = InputEvents_ObjectTarget();
    // Settles the instance's state outside, whatever the frames before found.
    target.enterLeave(5, 5);
    target.enterLeave(5, 5);
    const struct
    {
        float x, y;
        std::vector<int> events;
    } moves[] = {
        {5, 5, {}},
        {25, 25, {MOUSE_ENTER}},
        {30, 28, {}}, // still inside
        {50, 40, {MOUSE_LEAVE}},
        {55, 44, {}}, // still outside
        {20, 35, {MOUSE_ENTER}},
    };
    for (const auto& m : moves)
    {
        g_Mouse.clear();
        target.enterLeave(m.x, m.y);
        EXPECT_EQ(g_Mouse, m.events) << m.x << "," << m.y;
        g_Mouse.clear();
        target.enterLeave(m.x, m.y); // the mouse stays: nothing more
        EXPECT_TRUE(g_Mouse.empty()) << m.x << "," << m.y;
    }
    game.Shutdown();
}

// A precise sprite's instance is under the mouse only where its mask is solid: inside its bounding box but over the
// empty half, a button event does not reach it and the mouse has not entered it.
TEST(MouseEnterLeave, APreciseMaskDecidesWhatIsUnderTheMouse)
{
    g_Mouse.clear();
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(true), {{"mouse", &UnitMouse}}));
    const SInputEventTarget& target = InputEvents_ObjectTarget();
    target.enterLeave(5, 5);
    target.enterLeave(5, 5);
    const struct
    {
        float x, y;
        std::vector<int> press, move;
    } points[] = {
        {31, 25, {}, {}},                              // the empty half
        {24, 25, {MOUSE_LEFT_PRESSED}, {MOUSE_ENTER}}, // the solid half
        {33, 30, {}, {MOUSE_LEAVE}},                   // back over the empty half
    };
    for (const auto& p : points)
    {
        g_Mouse.clear();
        target.performUnderMouse(MOUSE_LEFT_PRESSED, p.x, p.y);
        EXPECT_EQ(g_Mouse, p.press) << p.x << "," << p.y;
        g_Mouse.clear();
        target.enterLeave(p.x, p.y);
        EXPECT_EQ(g_Mouse, p.move) << p.x << "," << p.y;
    }
    game.Shutdown();
}
