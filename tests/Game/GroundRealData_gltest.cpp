// The input-mode manager in the game's own data: one persistent instance, placed in the first room only, so that it
// sets up once and its Room End records the room left before the next room's events run.
#include "GameData/GameBuildFixture.h"
#include "game/ResourceIds.h"

#include "Files/IO/PlatformTestSeams.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
}

TEST(GroundRealData, TheManagerIsPlacedOnceInTheFirstRoom)
{
    std::ifstream manifest(std::string(TK_TEST_SOURCE_DIR) + "/assets/game.manifest");
    std::string line;
    std::vector<std::string> rooms;
    while (std::getline(manifest, line))
    {
        std::istringstream words(line);
        std::string kind, room, object;
        words >> kind >> room >> object;
        if (kind == "instance" && object == "obj_input_mode") rooms.push_back(room);
    }
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms.front(), "0");
}

TEST(GroundRealData, TheManagerSetsUpOnceAndFollowsTheRooms)
{
    PlatformTest_ClearOsType();
    const std::vector<uint8_t>& image = GameBuildFixture::RealImage();
    ASSERT_FALSE(image.empty());
    CTestSaveArea save;
    CGameHarness game;
    CGameDriver driver(game);
    ASSERT_TRUE(game.BootGame(image, 640, 480));
    ASSERT_NE(Object_Data(Obj::obj_input_mode), nullptr);
    EXPECT_TRUE(Object_Data(Obj::obj_input_mode)->IsPersistent());
    ASSERT_EQ(driver.Count(Obj::obj_input_mode), 1);
    // Set up in room 0; when the start-up has moved on already, room 0 is the room left last.
    const int first = driver.Room();
    EXPECT_DOUBLE_EQ(Unit_Real(driver.Global("prev_room")), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(driver.Global("input_mode")), 3);

    const int next = first == 5 ? 8 : 5;
    Test_CallBuiltinAs("room_goto", driver.First(Obj::obj_input_mode), nullptr, {static_cast<double>(next)});
    driver.RunUntil([&] { return driver.Room() != first; }, 5);
    EXPECT_EQ(driver.Count(Obj::obj_input_mode), 1);
    EXPECT_DOUBLE_EQ(Unit_Real(driver.Global("prev_room")), first);
    game.Shutdown();
}
