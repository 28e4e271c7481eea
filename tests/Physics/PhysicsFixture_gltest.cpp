/*
 * Boots a small game built in memory and gives physics tests short ways to place instances, make
 * and bind fixtures, and reach built-in variables. SetUp boots the data from MakeGame with UnitHit
 * as its one unit and requires a current physics world, which the other helpers then work on.
 * Collision events reach UnitHit, which reads the contact through the built-in variables, stores
 * it in the static s_Hits and then calls s_OnHit. Those statics outlive a test, so SetUp resets
 * both.
 */
#include "tests/Physics/PhysicsFixture.h"

#include "Files/Code/Event.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Base/ArrayOps.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/PathWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/SmallGame.h"

std::vector<SPhysicsHit> PhysicsTest::s_Hits;
std::function<void(CInstance*, CInstance*)> PhysicsTest::s_OnHit;

namespace
{
float ReadReal(CInstance* instance, const char* name, int index)
{
    RValue out;
    const int id = Variable_BuiltIn_Find(name);
    EXPECT_TRUE(BuiltinVariables[id].getter(instance, index, &out)) << name;
    // A value that is not a real comes back as -12345, so a wrong kind shows up in a comparison
    // instead of passing as a plausible 0.
    return out.Kind() == KIND_REAL ? static_cast<float>(out.val) : -12345.0f;
}

void UnitHit(CInstance* self, CInstance* other)
{
    SPhysicsHit hit{self->m_id, other->m_id, 0, 0, 0, 0, 0};
    hit.points = static_cast<int>(ReadReal(self, "phy_collision_points", ARRAY_NO_INDEX));
    // The contact arrays are read at index 0 only when there is a point; a hit without points
    // keeps zeros in its position and normal.
    if (hit.points > 0)
    {
        hit.x0 = ReadReal(self, "phy_collision_x", 0);
        hit.y0 = ReadReal(self, "phy_collision_y", 0);
        hit.normalX = ReadReal(self, "phy_col_normal_x", 0);
        hit.normalY = ReadReal(self, "phy_col_normal_y", 0);
    }
    PhysicsTest::s_Hits.push_back(hit);
    // Called after the record is stored, so the callback finds this hit at the end of s_Hits.
    if (PhysicsTest::s_OnHit) PhysicsTest::s_OnHit(self, other);
}

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    std::vector<SGDObject> objects(6);
    const char* names[] = {"obj_ball", "obj_ground", "obj_ghost", "obj_plain", "obj_watcher", "obj_target"};
    for (int i = 0; i < 6; ++i)
        objects[i].name = names[i];
    objects[kObjBall].events = {{EVENT_COLLISION, kObjGround, 0}};
    objects[kObjGround].events = {{EVENT_COLLISION, kObjBall, 0}};
    objects[kObjWatcher].events = {{EVENT_COLLISION, kObjTarget, 0}};
    GD_WriteObjt(writer, {objects.begin(), objects.end()}, header.version);
    SGDPath line;
    line.name = "path_line";
    line.points = {{0, 0, 100}, {1000, 0, 100}};
    GD_WritePaths(writer, {line});
    SGDRoom room;
    room.name = "room_physics";
    room.speed = 60;
    room.physics = true;
    room.gravityX = 0;
    room.gravityY = 10;
    room.pixToMeters = 0.1f;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

void PhysicsTest::SetUp()
{
    s_Hits.clear();
    s_OnHit = nullptr;
    ASSERT_TRUE(m_game.Boot(MakeGame(), {{"hit", &UnitHit}}));
    ASSERT_NE(World(), nullptr);
}

void PhysicsTest::TearDown()
{
    m_game.Shutdown();
    // A callback may hold references to the finished test's locals, so it must not stay in the
    // static.
    s_OnHit = nullptr;
}

CInstance* PhysicsTest::Add(int object, float x, float y)
{
    return g_CurrentRoom->AddInstance(object, x, y);
}

int PhysicsTest::Circle(float radius, float density)
{
    const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_circle_shape", {double(f), radius});
    Test_CallBuiltin("physics_fixture_set_density", {double(f), density});
    return f;
}

// Sizes are in room pixels. A density of 0 makes a body that stays in place once bound; a positive
// one lets it move.
int PhysicsTest::Box(float halfWidth, float halfHeight, float density)
{
    const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_box_shape", {double(f), halfWidth, halfHeight});
    Test_CallBuiltin("physics_fixture_set_density", {double(f), density});
    return f;
}

int PhysicsTest::Bind(int fixture, const CInstance* instance)
{
    return static_cast<int>(Test_CallBuiltin("physics_fixture_bind", {double(fixture), double(instance->m_id)}));
}

RValue PhysicsTest::Read(CInstance* instance, const char* name, int index)
{
    RValue out;
    const int id = Variable_BuiltIn_Find(name);
    // An unknown name fails here and skips the table access below, so the caller gets the default
    // value back.
    EXPECT_GE(id, 0) << name;
    // Every read answers, also one that gives undefined.
    if (id >= 0)
    {
        EXPECT_TRUE(BuiltinVariables[id].getter(instance, index < 0 ? ARRAY_NO_INDEX : index, &out)) << name;
    }
    return out;
}

double PhysicsTest::Real(CInstance* instance, const char* name)
{
    RValue out = Read(instance, name);
    EXPECT_EQ(out.Kind(), KIND_REAL) << name;
    return out.val;
}

bool PhysicsTest::Write(CInstance* instance, const char* name, double value)
{
    RValue v;
    v.kind = KIND_REAL;
    v.val = value;
    const int id = Variable_BuiltIn_Find(name);
    // False means an unknown name, a variable without a setter, or a setter that refused. The
    // order of the tests keeps a negative id from indexing the table.
    return id >= 0 && BuiltinVariables[id].setter != nullptr &&
           BuiltinVariables[id].setter(instance, ARRAY_NO_INDEX, &v);
}

CPhysicsWorld* PhysicsTest::World()
{
    return Physics_CurrentWorld();
}
