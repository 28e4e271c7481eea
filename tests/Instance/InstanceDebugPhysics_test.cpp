// The instance debug dump, and the physics fixture an instance's body is made from.
#include "Code/ValueFixture.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Instance/InstancePhysics.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Sprite/SpriteTable.h"

#include <box2d/b2_body.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>
#include "Files/Variable/VariableNames.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
using InstanceDump = ObjectModelTest;
using InstancePhysics = ObjectModelTest;

std::vector<float> Points(const CPhysicsFixture& fixture)
{
    return std::vector<float>(fixture.m_pPoints, fixture.m_pPoints + 2 * fixture.m_pointCount);
}

std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A physics object whose shape is the triangle (0, 0), (10, 0), (10, 4).
SGDObject PhysicsTriangle(float density)
{
    SGDObject box = MakeObject("obj_box");
    box.usesPhysics = true;
    box.shape = 1;
    box.points = {{0, 0}, {10, 0}, {10, 4}};
    box.density = density;
    return box;
}
} // namespace

// Every field in its fixed line, alarms numbered, then the set members by name with their debug text.
TEST_F(InstanceDump, FieldsThenSetMembers)
{
    g_GameHeader.newCodeFormat = true;
    Code_Variable_Init(3, 3);
    Code_Variable_Add("hp", VARIABLE_KIND_INSTANCE, 1);
    Code_Variable_Add("tag", VARIABLE_KIND_INSTANCE, 2);
    CInstance* i = Spawn(-1, 100007, 12.5f, -3.0f);
    i->m_slotCount = 3;
    i->SetAlarm(3, 40);
    i->m_timelineRunning = true;
    *i->FindOrCreateVar(1) = MakeReal(2.5);
    i->FindOrCreateVar(0)->kind = KIND_UNSET; // an unset member is left out
    RValue_CreateString(i->FindOrCreateVar(2), "boss");

    TErrStreamConsole console;
    i->DebugDump(&console);
    const std::vector<std::string> lines = Lines(console.Text());
    ASSERT_EQ(lines.size(), 63u) << console.Text();
    EXPECT_EQ(lines[0], "i_id                   = 100007");
    EXPECT_EQ(lines[1], "i_spriteindex          = -1(<undefined>)");
    EXPECT_EQ(lines[12], "i_x                    = 12.500000");
    EXPECT_EQ(lines[13], "i_y                    = -3.000000");
    EXPECT_EQ(lines[21], "i_gravitydir           = 270.000000");
    EXPECT_EQ(lines[32], "i_objindex             = 0");
    EXPECT_EQ(lines[33], "i_timer[0]           = -1");
    EXPECT_EQ(lines[36], "i_timer[3]           = 40");
    EXPECT_EQ(lines[44], "i_timer[11]           = -1");
    EXPECT_EQ(lines[45], "i_marked               = 0");
    EXPECT_EQ(lines[59], "i_timelinerunning\t     = 1");
    EXPECT_EQ(lines[60], "i_timelineloop         = 0");
    std::vector<std::string> members(lines.begin() + 61, lines.end());
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"hp = 2.500000", "tag = \"boss\""}));
}

// Each flag's line shows 1 when it is set and 0 when it is clear.
TEST_F(InstanceDump, FlagsShowAsOneOrZero)
{
    g_GameHeader.newCodeFormat = true;
    Code_Variable_Init(1, 1);
    CInstance* i = Spawn(-1, 100008);
    const int lines[] = {11, 29, 30, 31, 45, 46, 59, 60}; // precise, visible, solid, persistent, marked,
                                                          // deactivated, timeline running and looping
    for (bool set : {true, false})
    {
        i->m_precise = i->m_visible = i->m_solid = i->m_persistent = set;
        i->m_marked = i->m_deactivated = i->m_timelineRunning = i->m_timelineLoop = set;
        TErrStreamConsole console;
        i->DebugDump(&console);
        const std::vector<std::string> dump = Lines(console.Text());
        ASSERT_EQ(dump.size(), 61u) << console.Text();
        for (int line : lines)
        {
            const std::string& text = dump[static_cast<size_t>(line)];
            EXPECT_EQ(text.substr(text.size() - 4), set ? " = 1" : " = 0") << text;
        }
    }
    i->m_marked = i->m_deactivated = false;
}

// Polygons scale each point by the metre scale and the image scale, reversed when the instance is mirrored; a
// circle's centre becomes the body offset, and unequal axis scales are reported and ignored.
TEST_F(InstancePhysics, FixtureFromTheObjectShape)
{
    SGDObject box = PhysicsTriangle(2.0f);
    box.group = -3;
    box.sensor = true;
    SGDObject ball = MakeObject("obj_ball");
    ball.usesPhysics = true;
    ball.shape = 0;
    ball.points = {{8, 6}, {5, 0}};
    SGDObject bad = MakeObject("obj_bad");
    bad.usesPhysics = true;
    bad.shape = 0;
    bad.points = {{8, 6}};
    CObjectImage image({box, ball, bad});
    ASSERT_TRUE(image.Load());

    CInstance* b = Spawn(0, 100001);
    CPhysicsFixture fixture;
    float ox = -1, oy = -1;
    Instance_FillPhysicsFixture(b, &fixture, 0.5f, &ox, &oy);
    EXPECT_EQ(fixture.m_shapeKind, EPhysicsShape::Polygon);
    EXPECT_EQ(Points(fixture), (std::vector<float>{0, 0, 5, 0, 5, 2}));
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(fixture.m_def.density, 2.0f);
    EXPECT_EQ(fixture.m_def.filter.groupIndex, -3);
    EXPECT_TRUE(fixture.m_def.isSensor);
    b->m_imageXScale = -1;
    Instance_FillPhysicsFixture(b, &fixture, 0.5f, &ox, &oy);
    EXPECT_EQ(Points(fixture), (std::vector<float>{-5, 2, -5, 0, 0, 0}));

    ErrorCapture errors;
    CInstance* c = Spawn(1, 100002);
    c->m_imageXScale = c->m_imageYScale = 2;
    Instance_FillPhysicsFixture(c, &fixture, 0.5f, &ox, &oy);
    EXPECT_EQ(fixture.m_shapeKind, EPhysicsShape::Circle);
    EXPECT_EQ(fixture.m_def.shape->m_radius, 0.5f * 2 * 5);
    EXPECT_EQ(ox, -16);
    EXPECT_EQ(oy, -12);
    EXPECT_EQ(errors.Text(), "");
    c->m_imageYScale = 1;
    Instance_FillPhysicsFixture(c, &fixture, 0.5f, &ox, &oy);
    EXPECT_EQ(fixture.m_def.shape->m_radius, 0.5f * 5);
    EXPECT_EQ(ox, -8);
    EXPECT_TRUE(
        errors.Contains("Image scale for physics object using circle collision should not vary across axes: obj_ball"));

    CInstance* d = Spawn(2, 100003);
    Instance_FillPhysicsFixture(d, &fixture, 0.5f, &ox, &oy);
    EXPECT_TRUE(errors.Contains("Corrupt shape data for obj_bad"));
    EXPECT_EQ(fixture.m_shapeKind, EPhysicsShape::Circle);
    EXPECT_EQ(fixture.m_def.shape->m_radius, 0.0f);

    // No room here has a physics world: no body is made, and a rebuild leaves none.
    b->CreatePhysicsFixture(g_CurrentRoom);
    b->RebuildPhysicsBody(g_CurrentRoom);
    EXPECT_EQ(b->m_pPhysicsBody, nullptr);
    EXPECT_EQ(b->GetSkeletonInstance(), nullptr);
}

// In a room with a physics world the body is made from a fixture of the fixture table, which is given back once the
// body has it: the id it took finds no fixture afterwards.
TEST_F(InstancePhysics, BodyIsMadeAndItsBuildingFixtureGivenBack)
{
    SGDObject box = PhysicsTriangle(1.0f);
    CObjectImage image({box});
    ASSERT_TRUE(image.Load());
    const int sprite = Sprite_AddEmpty();
    g_CurrentRoom->m_pPhysicsWorld = new CPhysicsWorld(60, 0.1f);

    CInstance* b = Spawn(0, 100001, 20, 30);
    b->m_spriteIndex = sprite;
    const int before = PhysicsFixture_Create()->m_id;
    b->CreatePhysicsFixture(g_CurrentRoom);
    const int after = PhysicsFixture_Create()->m_id;
    ASSERT_NE(b->m_pPhysicsBody, nullptr);
    EXPECT_NE(b->m_pPhysicsBody->m_pBody->GetFixtureList(), nullptr);
    EXPECT_EQ(after, before + 2); // the body's fixture took the id between
    EXPECT_EQ(PhysicsFixture_Find(before + 1), nullptr);
    PhysicsFixture_Delete(before);
    PhysicsFixture_Delete(after);
    Sprite_Delete(sprite);
}

// instance_change into an object without physics destroys the body in its world and leaves the instance without one,
// so that nothing destroys it again when the instance goes.
TEST_F(InstancePhysics, ChangeToAnObjectWithoutPhysicsDropsTheBody)
{
    SGDObject box = PhysicsTriangle(1.0f);
    CObjectImage image({box, MakeObject("obj_plain")});
    ASSERT_TRUE(image.Load());
    CPhysicsWorld* world = new CPhysicsWorld(60, 0.1f);
    g_CurrentRoom->m_pPhysicsWorld = world;

    const int sprite = Sprite_AddEmpty();

    CInstance* b = Spawn(0, 100001, 20, 30);
    b->m_spriteIndex = sprite;
    b->CreatePhysicsFixture(g_CurrentRoom);
    ASSERT_NE(b->m_pPhysicsBody, nullptr);
    EXPECT_EQ(world->m_pWorld->GetBodyCount(), 1);
    b->ChangeObject(1);
    EXPECT_EQ(b->m_pPhysicsBody, nullptr);
    EXPECT_EQ(world->m_pWorld->GetBodyCount(), 0);
    b->RelinkAfterObjectChange();
    InstanceIdHash->DeleteValue(100001, b);
    delete b;
    Sprite_Delete(sprite);
}
