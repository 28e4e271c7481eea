// The game's own descriptor in the runner: a writer-made image booted with the real code table links every entry,
// registers every game variable under one slot, resolves the built-in names; the unit toolkit on live instances;
// the game driver's keys.
#include "Game/GameTables.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/Event.h"
#include "Files/Command/Command.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Paths.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"
#include "game/CompiledGame.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iostream>
#include <set>
#include <unistd.h>

namespace
{
constexpr int kObjLinker = 10;
constexpr int kPlayerId = 100001, kEnemyId = 100002, kZombieId = 100003, kSecondEnemyId = 100004;
constexpr int kOtherEvent = 7;

// Room 0 holds a player, two soldiers and a zombie (soldiers and zombies descend from object 9); the player's events
// name the game's own units, the soldiers' and zombie's the units of object 30, which do nothing (the real soldier and
// zombie units need a level's globals). Object 10 is never placed: its Other events name every code entry,
// so loading links all 583.
std::vector<uint8_t> MakeImage()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 640;
    header.windowHeight = 480;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);

    std::vector<std::optional<SGDObject>> objects(11);
    SGDObject player;
    player.name = "obj_player";
    // No events: the player's units read the globals that the game's start-up sets, and this image has none.
    objects[Obj::obj_player] = player;
    SGDObject enemy;
    enemy.name = "obj_enemy";
    enemy.parent = Obj::obj_enemy_parent;
    enemy.events = {{0, 0, 260}, {3, 0, 263}};
    objects[Obj::obj_enemy] = enemy;
    SGDObject zombie;
    zombie.name = "obj_zombie";
    zombie.parent = Obj::obj_enemy_parent;
    zombie.events = {{0, 0, 260}, {3, 1, 263}};
    objects[Obj::obj_zombie] = zombie;
    SGDObject parent;
    parent.name = "obj_enemy_parent";
    objects[Obj::obj_enemy_parent] = parent;
    SGDObject linker;
    linker.name = "obj_linker";
    for (int i = 0; i < static_cast<int>(GAME_CODE_COUNT); ++i)
        linker.events.push_back({kOtherEvent, i, i});
    objects[kObjLinker] = linker;
    GD_WriteObjt(writer, objects, header.version);

    SGDRoom room;
    room.name = "rm_test";
    room.creationCode = 572;
    auto place = [](int object, int id, int x, int code = -1)
    {
        SGDRoomInstance i;
        i.objectIndex = object;
        i.id = id;
        i.x = x;
        i.y = 100;
        i.creationCode = code;
        return i;
    };
    room.instances = {place(Obj::obj_player, kPlayerId, 100, 573), place(Obj::obj_enemy, kEnemyId, 200),
                      place(Obj::obj_zombie, kZombieId, 300), place(Obj::obj_enemy, kSecondEnemyId, 400)};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

class GameBootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.BootGame(MakeImage(), 320, 240));
        m_player = m_driver.First(Obj::obj_player);
        ASSERT_NE(m_player, nullptr);
    }
    void TearDown() override { m_game.Shutdown(); }

    CTestSaveArea m_save;
    CGameHarness m_game;
    CGameDriver m_driver{m_game};
    CInstance* m_player = nullptr;
};
} // namespace

TEST_F(GameBootTest, UnitsRunForTenFrames)
{
    EXPECT_EQ(m_game.RunFrames(10), 10);
    EXPECT_TRUE(g_bRunning);
    EXPECT_EQ(m_driver.Room(), 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 1);
    EXPECT_EQ(m_driver.Count(Obj::obj_enemy_parent), 3);
    // The window has this test's size.
    EXPECT_EQ(g_WindowPixelWidth, 320);
    EXPECT_EQ(g_WindowPixelHeight, 240);
    // The save area of this test lies in its own folder.
    EXPECT_EQ(GetSaveAreaPath().rfind(m_save.Root(), 0), 0u) << GetSaveAreaPath();
}

TEST_F(GameBootTest, EveryCodeIndexLinksToItsRow)
{
    CObject* linker = Object_Data(kObjLinker);
    ASSERT_NE(linker, nullptr);
    SCodeEntry* codes = CompiledGame_Codes();
    for (int i = 0; i < static_cast<int>(GAME_CODE_COUNT); ++i)
    {
        CEvent* event = linker->GetEvent(kOtherEvent, i);
        ASSERT_NE(event, nullptr) << i;
        ASSERT_NE(event->m_pCode, nullptr) << i;
        EXPECT_EQ(event->m_pCode->m_pCompiledEntry, &codes[i]) << i;
        EXPECT_STREQ(event->m_pCode->m_pName, CodeRows()[i].name.c_str());
    }
    ASSERT_NE(g_CurrentRoom->m_pCreationCode, nullptr);
    EXPECT_EQ(g_CurrentRoom->m_pCreationCode->m_pCompiledEntry, &codes[572]);
}

TEST_F(GameBootTest, GameVariablesShareOneSlotAndBuiltinNamesResolve)
{
    SNameId** names = CompiledGame_VariableNames();
    for (int i = 0; i < static_cast<int>(GAME_VARIABLE_COUNT); ++i)
    {
        EXPECT_EQ(Code_Variable_FindInstanceVar(names[i]->name), i) << names[i]->name;
        EXPECT_EQ(Code_Variable_FindGlobal(names[i]->name), i) << names[i]->name;
        EXPECT_EQ(names[i]->id, VARIABLE_ID_BASE + i) << names[i]->name;
    }
    for (int n = 0; n < BuiltinVar::COUNT; ++n)
    {
        SNameId* record = CompiledGame_BuiltinVariable(n);
        EXPECT_GE(record->id, 0) << record->name;
        EXPECT_EQ(record->id, Variable_BuiltIn_Find(record->name)) << record->name;
    }
}

// Every built-in our units call by name record resolves to the registry entry of that name. The game's other
// built-ins are listed when the registry does not have them yet (their units are not written).
TEST_F(GameBootTest, EveryCalledBuiltinResolves)
{
    for (SNameId** p = CompiledGame_FunctionNames(); *p != nullptr; ++p)
    {
        ASSERT_GE((*p)->id, 0) << (*p)->name << " is not registered";
        const char* registered = nullptr;
        Builtin_GetByIndex((*p)->id, &registered, nullptr, nullptr, nullptr);
        ASSERT_NE(registered, nullptr);
        EXPECT_STREQ(registered, (*p)->name);
    }
    std::string missing;
    for (const std::string& name : GameBuiltinNames())
    {
        int id = -1;
        if (!Builtin_FindByName(name.c_str(), &id)) missing += " " + name;
    }
    if (!missing.empty()) std::cout << "[ info ] game built-ins not registered yet:" << missing << "\n";
}

TEST_F(GameBootTest, SlotAndNameAccessSeeOneValue)
{
    EXPECT_TRUE(Variable_HasVariables(Instance_AsObject(m_player)));
    Unit_Slot(m_player, Slot::hp) = CUnitValue(7.0);
    EXPECT_TRUE(Unit_Equals(m_driver.Variable(m_player, "hp"), 7));
    CUnitValue byId;
    ASSERT_TRUE(Variable_GetValue(Instance_AsObject(m_player), VARIABLE_ID_BASE + Slot::hp, INT_MIN, &byId));
    EXPECT_TRUE(Unit_Equals(byId, 7));
    EXPECT_TRUE(Unit_Equals(Unit_GetSlotByTarget(kPlayerId, Slot::hp), 7));

    m_driver.SetVariable(m_player, "selected", CUnitValue(3.0));
    EXPECT_TRUE(Unit_Equals(Unit_Slot(m_player, Slot::selected), 3));
    // A write through a target reaches every instance of the object and its descendants.
    Unit_SetSlotByTarget(Obj::obj_enemy_parent, Slot::hp, CUnitValue(2.0));
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Instance_FindById(kZombieId), Slot::hp), 2));
    EXPECT_TRUE(Unit_Equals(Unit_Slot(m_player, Slot::hp), 7));

    // Globals: the slot of the global instance is the global the name reads; names are built from it.
    Unit_Global(Slot::user) = CUnitValue("2");
    EXPECT_TRUE(Unit_TextEquals(m_driver.Global("user"), "2"));
    m_driver.SetGlobal("level", CUnitValue(12.0));
    EXPECT_TRUE(Unit_Equals(Unit_Global(Slot::level), 12));
    EXPECT_STREQ(Unit_TextOf(Unit_Text({"Kestrova_Save", Unit_TextOf(Unit_Global(Slot::user))})), "Kestrova_Save2");
}

TEST_F(GameBootTest, BuiltinVariablesByResolvedId)
{
    EXPECT_TRUE(Unit_Equals(Unit_Get(m_player, BuiltinVar::x), 100));
    EXPECT_TRUE(Unit_Equals(Unit_Get(m_player, BuiltinVar::id), kPlayerId));
    EXPECT_EQ(Unit_Id(m_player), kPlayerId);
    EXPECT_TRUE(Unit_Equals(Unit_Get(m_player, BuiltinVar::room), 0));
    EXPECT_TRUE(Unit_Set(m_player, BuiltinVar::alarm, CUnitValue(5.0), 1));
    EXPECT_EQ(m_player->m_alarm[1], 5);
    // Without an index the alarm reads alarm 0.
    m_player->m_alarm[0] = 9;
    EXPECT_TRUE(Unit_Equals(Unit_Get(m_player, BuiltinVar::alarm), 9));
    // A read-only variable refuses the write.
    EXPECT_FALSE(Unit_Set(m_player, BuiltinVar::id, CUnitValue(5.0)));
    Unit_SetByTarget(kEnemyId, BuiltinVar::x, CUnitValue(250.0));
    EXPECT_TRUE(Unit_Equals(Unit_GetByTarget(kEnemyId, BuiltinVar::x), 250));
}

// A read of a destroyed instance's variable finds nobody and leaves undefined: equality with any number fails, and
// "below 1" reads it as 0 and holds.
TEST_F(GameBootTest, ByTargetReadOfADestroyedInstanceIsUndefined)
{
    CInstance* enemy = Instance_FindById(kSecondEnemyId);
    ASSERT_NE(enemy, nullptr);
    Unit_Slot(enemy, Slot::hp) = CUnitValue(5.0);
    ASSERT_TRUE(Unit_Equals(Unit_GetSlotByTarget(kSecondEnemyId, Slot::hp), 5));
    Command_InstanceDestroy(enemy);

    const CUnitValue hp = Unit_GetSlotByTarget(kSecondEnemyId, Slot::hp);
    EXPECT_EQ(hp.Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(Unit_Equals(hp, 0));
    EXPECT_FALSE(Unit_Equals(hp, 5));
    EXPECT_TRUE(Unit_Below(hp, 1));
    EXPECT_FALSE(Unit_True(hp));
    EXPECT_EQ(Unit_GetByTarget(kSecondEnemyId, BuiltinVar::x).Kind(), KIND_UNDEFINED);
    // Value against value: the undefined read never equals a live id.
    EXPECT_NE(Unit_Compare(Unit_GetByTarget(kSecondEnemyId, BuiltinVar::id), CUnitValue(kSecondEnemyId)), 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_enemy_parent), 2);
}

TEST_F(GameBootTest, WithOnAParentReachesItsChildren)
{
    std::set<int> visited;
    for (CUnitWith w(m_player, nullptr, Obj::obj_enemy_parent); w.Next();)
    {
        EXPECT_EQ(w.Other(), m_player);
        visited.insert(Unit_Id(w.Self()));
    }
    EXPECT_EQ(visited, (std::set<int>{kEnemyId, kZombieId, kSecondEnemyId}));

    // Leaving early ends the iteration; a self target runs once; a target that names nobody runs nothing.
    int runs = 0;
    for (CUnitWith w(m_player, nullptr, Obj::obj_enemy_parent); w.Next();)
    {
        ++runs;
        break;
    }
    EXPECT_EQ(runs, 1);
    runs = 0;
    for (CUnitWith w(m_player, nullptr, -1); w.Next();)
    {
        EXPECT_EQ(w.Self(), m_player);
        ++runs;
    }
    EXPECT_EQ(runs, 1);
    runs = 0;
    for (CUnitWith w(m_player, nullptr, 100099); w.Next();)
        ++runs;
    EXPECT_EQ(runs, 0);
}

TEST_F(GameBootTest, KeyTappedThroughTheDriverReadsAsPressedInTheNextFrame)
{
    EXPECT_FALSE(Unit_True(Call_keyboard_check_pressed(m_player, nullptr, 'A')));
    m_driver.KeyTap('A');
    EXPECT_TRUE(Unit_True(Call_keyboard_check_pressed(m_player, nullptr, 'A')));
    EXPECT_TRUE(Unit_True(Call_keyboard_check(m_player, nullptr, 'A')));
    m_game.RunFrames(1);
    EXPECT_FALSE(Unit_True(Call_keyboard_check_pressed(m_player, nullptr, 'A')));
    EXPECT_FALSE(Unit_True(Call_keyboard_check(m_player, nullptr, 'A')));
    EXPECT_TRUE(Unit_True(Call_keyboard_check_released(m_player, nullptr, 'A')));

    // A held key stays down but reads as pressed only in its first frame.
    constexpr int kRight = 39;
    m_driver.KeyDown(kRight);
    auto pressed = [&] { return Unit_True(Call_keyboard_check_pressed(m_player, nullptr, kRight)); };
    EXPECT_TRUE(m_driver.RunUntil(pressed, 3));
    m_game.RunFrames(1);
    EXPECT_FALSE(pressed());
    EXPECT_TRUE(Unit_True(Call_keyboard_check(m_player, nullptr, kRight)));
    m_driver.KeyUp(kRight);
}

TEST_F(GameBootTest, MouseClickInWindowPixels)
{
    constexpr int kLeft = 1, kRight = 2, kDevice = 0;
    m_driver.MouseClick(30, 40);
    EXPECT_EQ(g_IOMouseX[kDevice], 30);
    EXPECT_EQ(g_IOMouseY[kDevice], 40);
    EXPECT_TRUE(IO_ButtonPressed(kLeft, kDevice));
    EXPECT_FALSE(IO_ButtonDown(kRight, kDevice));
    m_game.RunFrames(1);
    EXPECT_FALSE(IO_ButtonDown(kLeft, kDevice));
    EXPECT_TRUE(IO_ButtonReleased(kLeft, kDevice));

    m_driver.MouseMove(5, 6);
    m_driver.MouseDown(1);
    m_game.RunFrames(2);
    EXPECT_TRUE(IO_ButtonDown(kRight, kDevice));
    EXPECT_FALSE(IO_ButtonPressed(kRight, kDevice));
    EXPECT_EQ(g_IOMouseX[kDevice], 5);
    m_driver.MouseUp(1);
}

// A run-time error in a unit ends the process with status 1 and reports its text with the unit's frame: a test sees
// a failed exit with the message, never a hang.
TEST_F(GameBootTest, RunTimeErrorEndsWithStatusOneAndItsText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The runner's console writes to standard output; the death test reads standard error.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            CUnitFrame frame("ovl_Object_obj_player_Step_0");
            frame.Line(4);
            VM_Error("unable to add a number to string");
        },
        ::testing::ExitedWithCode(1),
        "unable to add a number to string(.|\n)*ovl_Object_obj_player_Step_0 \\(line 4\\)");
}
