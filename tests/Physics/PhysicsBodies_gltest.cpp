// Fixtures, the bodies they make and the body built-ins and variables; values the engine cannot take; bodies that
// outlive their room.
#include "tests/Physics/PhysicsFixture.h"

#include "Code/ValueFixture.h"
#include "support/RefusedArguments.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kRefusedPoint =
    "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";

int Polygon()
{
    const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_polygon_shape", {double(f)});
    return f;
}

// Every setter of a body's motion wakes a sleeping body, also when the value it sets is zero; a write the body
// refuses (not finite) leaves it asleep.
TEST_F(PhysicsTest, MotionSettersWakeTheBodyEvenWithZero)
{
    CInstance* ball = Add(kObjGhost, 200, 10);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);
    b2Body* body = ball->m_pPhysicsBody->m_pBody;
    const struct
    {
        const char* name;
        double value;
    } writes[] = {{"phy_linear_velocity_x", 0}, {"phy_linear_velocity_y", 0}, {"phy_angular_velocity", 0},
                  {"phy_position_x", 150},      {"phy_position_y", 20},       {"phy_rotation", 30}};
    for (const auto& w : writes)
    {
        body->SetAwake(false);
        ASSERT_FALSE(body->IsAwake());
        ASSERT_TRUE(Write(ball, w.name, w.value)) << w.name;
        EXPECT_TRUE(body->IsAwake()) << w.name;
        body->SetAwake(false);
        Write(ball, w.name, kNaN);
        EXPECT_FALSE(body->IsAwake()) << w.name << " = NaN";
    }
    // Pushes of nothing: a zero vector at a point, or a zero turn.
    const struct
    {
        const char* name;
        bool atPoint;
    } pushes[] = {{"physics_apply_force", true},       {"physics_apply_impulse", true},
                  {"physics_apply_local_force", true}, {"physics_apply_local_impulse", true},
                  {"physics_apply_torque", false},     {"physics_apply_angular_impulse", false}};
    for (const auto& p : pushes)
    {
        body->SetAwake(false);
        if (p.atPoint)
            Test_CallBuiltinAs(p.name, ball, ball, {200, 10, 0, 0});
        else
            Test_CallBuiltinAs(p.name, ball, ball, {0});
        EXPECT_TRUE(body->IsAwake()) << p.name;
    }
}

// A fixture bound while the room has no physics world is refused with the reason, and no body is made.
TEST_F(PhysicsTest, BindWithoutAWorldIsRefused)
{
    CInstance* ball = Add(kObjBall, 10, 10);
    const int fixture = Circle(2, 1);
    CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
    ASSERT_NE(world, nullptr);
    g_CurrentRoom->m_pPhysicsWorld = nullptr;
    {
        ErrorCapture errors;
        EXPECT_EQ(Bind(fixture, ball), -1);
        EXPECT_TRUE(errors.Contains("Cannot bind a fixture if no physics world exists for the current room"));
    }
    g_CurrentRoom->m_pPhysicsWorld = world;
    EXPECT_EQ(ball->m_pPhysicsBody, nullptr);
    EXPECT_GE(Bind(fixture, ball), 0); // the world back: the same bind takes
    EXPECT_NE(ball->m_pPhysicsBody, nullptr);
}

TEST_F(PhysicsTest, FixtureIdsShapesAndPointRules)
{
    ErrorCapture errors;
    const int a = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_create"), a + 1);
    Test_CallBuiltin("physics_fixture_delete", {double(a)});
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_create"), a + 2);
    Test_CallBuiltin("physics_fixture_set_density", {double(a), 1});
    EXPECT_TRUE(errors.Contains("The physics fixture does not exist"));

    // Points go only to polygons (at most 8) and chains.
    const int box = Box(5, 5, 0), circle = Circle(5, 0);
    const int edge = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_edge_shape", {double(edge), 0, 0, 10, 0});
    for (int f : {box, circle, edge})
    {
        errors.Clear();
        Test_CallBuiltin("physics_fixture_add_point", {double(f), 1, 1});
        EXPECT_TRUE(errors.Contains(kRefusedPoint)) << f;
    }
    EXPECT_EQ(PhysicsFixture_Find(edge)->m_pointCount, 2);
    const int octagon = Polygon();
    for (int i = 0; i < 8; ++i)
    {
        const double angle = i * M_PI / 4; // clockwise on screen: y grows downwards
        Test_CallBuiltin("physics_fixture_add_point", {double(octagon), 10 * std::cos(angle), 10 * std::sin(angle)});
    }
    errors.Clear();
    Test_CallBuiltin("physics_fixture_add_point", {double(octagon), 0, 0});
    EXPECT_TRUE(errors.Contains(kRefusedPoint));
    EXPECT_EQ(PhysicsFixture_Find(octagon)->m_pointCount, 8);
    const int chain = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_chain_shape", {double(chain), 0});
    std::vector<int> capacities;
    for (int i = 0; i < 13; ++i)
    {
        Test_CallBuiltin("physics_fixture_add_point", {double(chain), double(10 * i), 0});
        capacities.push_back(PhysicsFixture_Find(chain)->m_pointCapacity);
    }
    EXPECT_EQ(capacities[7], 8);
    EXPECT_EQ(capacities[8], 12);
    EXPECT_EQ(capacities[12], 18);

    // Anti-clockwise on screen is a fatal error naming the fixture; the point stays.
    const int wrong = Polygon();
    errors.Clear();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 0.0}})
        Test_CallBuiltin("physics_fixture_add_point", {double(wrong), x, y});
    EXPECT_TRUE(errors.Contains("ERROR: The polygon shape for fixture " + std::to_string(wrong) +
                                " is concave or ordered anti-clockwise"));
    EXPECT_EQ(PhysicsFixture_Find(wrong)->m_pointCount, 3);
}

// A polygon binds when its points span an area wherever they lie: triangles whose corners lie on every side of the
// fixture's origin bind with all three corners, and points on one line are refused.
TEST_F(PhysicsTest, PolygonsAroundTheOriginBindWithAllTheirCorners)
{
    using SPoints = std::vector<std::pair<double, double>>;
    const SPoints triangles[] = {
        {{-28, -45}, {-3, 0}, {3, 37}},
        {{23, -12}, {-48, 2}, {40, -34}},
        {{-57, 54}, {-5, 17}, {46, -11}},
        {{37, -4}, {10, -31}, {60, 3}},
    };
    for (const SPoints& points : triangles)
    {
        ErrorCapture errors;
        const int f = Polygon();
        for (auto [x, y] : points)
            Test_CallBuiltin("physics_fixture_add_point", {double(f), x, y});
        ASSERT_EQ(PhysicsFixture_Find(f)->m_pointCount, 3) << points[0].first;
        CInstance* instance = Add(kObjPlain, 200, 200);
        EXPECT_EQ(Bind(f, instance), 0) << points[0].first;
        EXPECT_FALSE(errors.Contains("Too few vertices")) << points[0].first;
        ASSERT_NE(instance->m_pPhysicsBody, nullptr) << points[0].first;
        const b2Shape* shape = instance->m_pPhysicsBody->m_pBody->GetFixtureList()->GetShape();
        EXPECT_EQ(static_cast<const b2PolygonShape*>(shape)->m_count, 3) << points[0].first;
    }
}

TEST_F(PhysicsTest, BindingMakesBodiesOfTheirTypeAndAddsFixtures)
{
    CInstance* still = Add(kObjPlain, 10, 10);
    CInstance* moved = Add(kObjPlain, 30, 10);
    CInstance* falling = Add(kObjBall, 50, 10);
    const int kinematic = Box(4, 4, 0);
    Test_CallBuiltin("physics_fixture_set_kinematic", {double(kinematic)});
    EXPECT_EQ(Bind(Box(4, 4, 0), still), 0);
    EXPECT_EQ(Bind(kinematic, moved), 0);
    EXPECT_EQ(Bind(Circle(4, 2), falling), 0);
    EXPECT_EQ(Real(still, "phy_dynamic") + Real(still, "phy_kinematic"), 0);
    EXPECT_EQ(Real(moved, "phy_kinematic"), 1);
    EXPECT_EQ(Real(falling, "phy_dynamic"), 1);
    // A second fixture joins the same body with the next id; the body keeps its type.
    b2Body* body = still->m_pPhysicsBody->m_pBody;
    EXPECT_EQ(Bind(Circle(3, 5), still), 1);
    EXPECT_EQ(still->m_pPhysicsBody->m_pBody, body);
    EXPECT_EQ(Real(still, "phy_dynamic"), 0);

    // An object index binds every instance of it; the result is the last one's id.
    CInstance* second = Add(kObjBall, 70, 10);
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_bind", {double(Circle(2, 1)), double(kObjBall)}), 0);
    EXPECT_EQ(Real(falling, "phy_dynamic"), 1);
    ASSERT_NE(second->m_pPhysicsBody, nullptr);
    EXPECT_EQ(second->m_pPhysicsBody->m_fixtureCounter, 1);
    EXPECT_EQ(falling->m_pPhysicsBody->m_fixtureCounter, 2);

    // An offset puts the body origin that far from the instance, and the step puts the instance back.
    CInstance* offset = Add(kObjPlain, 100, 100);
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_bind_ext", {double(Box(4, 4, 0)), double(offset->m_id), 16, 0}), 0);
    EXPECT_NEAR(Real(offset, "phy_position_x"), 84, 1e-3);
    EXPECT_NEAR(Real(offset, "phy_position_y"), 100, 1e-3);
    offset->m_x = 0;
    m_game.RunFrames(1);
    EXPECT_NEAR(offset->m_x, 100, 1e-3);
    // On a turned instance the offset turns with it: image_angle 90 puts the origin 16 pixels below, and the step
    // leaves the instance where it was.
    CInstance* turned = Add(kObjPlain, 200, 100);
    turned->m_imageAngle = 90;
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_bind_ext", {double(Box(4, 4, 0)), double(turned->m_id), 16, 0}), 0);
    EXPECT_NEAR(Real(turned, "phy_position_x"), 200, 1e-3);
    EXPECT_NEAR(Real(turned, "phy_position_y"), 116, 1e-3);
    m_game.RunFrames(1);
    EXPECT_NEAR(turned->m_x, 200, 1e-3);
    EXPECT_NEAR(turned->m_y, 100, 1e-3);
}

// The copy back after the steps marks an instance's bounding box stale only when its body moved or turned, or when
// the instance had been moved away from its body.
TEST_F(PhysicsTest, CopyBackMarksOnlyInstancesThatMoved)
{
    CInstance* still = Add(kObjPlain, 10, 10);
    CInstance* falling = Add(kObjGhost, 50, 10);
    CInstance* spinning = Add(kObjGhost, 90, 10);
    ASSERT_EQ(Bind(Box(4, 4, 0), still), 0);
    ASSERT_EQ(Bind(Circle(4, 1), falling), 0);
    ASSERT_EQ(Bind(Circle(4, 1), spinning), 0);
    b2Body* spin = spinning->m_pPhysicsBody->m_pBody;
    spin->SetGravityScale(0);
    spin->SetAngularVelocity(1);
    auto update = [this](std::initializer_list<CInstance*> instances)
    {
        for (CInstance* instance : instances)
            instance->ComputeBoundingBox(true);
        World()->Update(60, false);
    };
    update({still, falling, spinning});
    EXPECT_FALSE(still->m_bboxDirty);
    EXPECT_TRUE(falling->m_bboxDirty);
    EXPECT_TRUE(spinning->m_bboxDirty);
    EXPECT_NEAR(spinning->m_y, 10, 1e-4);
    still->m_x = 0;
    update({still});
    EXPECT_TRUE(still->m_bboxDirty);
    EXPECT_FLOAT_EQ(still->m_x, 10);
}

TEST_F(PhysicsTest, BodyBuiltinsAndVariables)
{
    ErrorCapture errors;
    CInstance* wall = Add(kObjPlain, 10, 10);
    CInstance* ball = Add(kObjGhost, 50, 10);
    CInstance* none = Add(kObjGhost, 90, 10);
    ASSERT_EQ(Bind(Box(4, 4, 0), wall), 0);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);

    // Forces move dynamic bodies only, and wake a sleeping one.
    Test_CallBuiltinAs("physics_apply_force", wall, wall, {10, 10, 100, 0});
    EXPECT_EQ(wall->m_pPhysicsBody->m_pBody->GetLinearVelocity().x, 0);
    ball->m_pPhysicsBody->m_pBody->SetAwake(false);
    Test_CallBuiltinAs("physics_apply_impulse", ball, ball, {50, 10, 2, 0});
    EXPECT_TRUE(ball->m_pPhysicsBody->m_pBody->IsAwake());
    EXPECT_GT(ball->m_pPhysicsBody->m_pBody->GetLinearVelocity().x, 0);
    Test_CallBuiltinAs("physics_apply_force", none, none, {0, 0, 1, 0});
    EXPECT_TRUE(errors.Contains("The instance does not have an associated physics representation"));

    // A velocity on a static body makes it kinematic.
    ASSERT_TRUE(Write(wall, "phy_linear_velocity_x", 5));
    EXPECT_EQ(Real(wall, "phy_kinematic"), 1);
    EXPECT_NEAR(wall->m_pPhysicsBody->m_pBody->GetLinearVelocity().x, 0.5, 1e-6);
    EXPECT_NEAR(Real(wall, "phy_linear_velocity_x"), 5, 1e-4);
    // Per-frame speeds scale by the steps per second.
    const int fps = Physics_StepRate(g_CurrentRoom);
    ASSERT_TRUE(Write(ball, "phy_speed_x", 2));
    EXPECT_NEAR(ball->m_pPhysicsBody->m_pBody->GetLinearVelocity().x, 2 * 0.1 * fps, 1e-4);
    EXPECT_NEAR(Real(ball, "phy_speed_x"), 2, 1e-4);

    // Without a body a read is undefined and a write is a fatal error naming the object.
    EXPECT_EQ(Read(none, "phy_mass").Kind(), KIND_UNDEFINED);
    errors.Clear();
    EXPECT_FALSE(Write(none, "phy_rotation", 10));
    EXPECT_TRUE(errors.Contains("Can not set the physics property for object \"obj_ghost\""));

    // Fixtures of the calling body.
    const double mass = Real(ball, "phy_mass");
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_density", ball, ball, {0, 4}), 0);
    EXPECT_NEAR(Real(ball, "phy_mass"), 4 * mass, 1e-4);
    EXPECT_NEAR(Test_CallBuiltinAs("physics_get_density", ball, ball, {0}), 4, 1e-6);
    EXPECT_EQ(Test_CallBuiltinAs("physics_get_friction", ball, ball, {7}), 0);
    EXPECT_EQ(Test_CallBuiltinAs("physics_get_friction", none, none, {0}), -1);

    // Overlap tests against the bodies a target names.
    EXPECT_EQ(Test_CallBuiltinAs("physics_test_overlap", ball, ball, {10, 10, 0, double(kObjPlain)}), 1);
    EXPECT_EQ(Test_CallBuiltinAs("physics_test_overlap", ball, ball, {200, 200, 0, double(kObjPlain)}), 0);
    EXPECT_EQ(Test_CallBuiltinAs("physics_test_overlap", ball, ball, {10, 10, 0, double(kObjGround)}), 0);

    EXPECT_EQ(Test_CallBuiltinAs("physics_remove_fixture", ball, ball, {double(ball->m_id), 0}), 1);
    EXPECT_EQ(Test_CallBuiltinAs("physics_remove_fixture", ball, ball, {double(ball->m_id), 0}), 0);
    EXPECT_EQ(Test_CallBuiltinAs("physics_remove_fixture", none, none, {double(none->m_id), 0}), -1);
}

// The local forms turn the force or impulse and its point by the body's angle; torques and angular impulses turn the
// body; each wakes a sleeping body and leaves a static one alone. Fixture settings and the switch variables reach the
// body.
TEST_F(PhysicsTest, LocalAndAngularPushesFixtureSettingsAndSwitches)
{
    CInstance* wall = Add(kObjPlain, 10, 10);
    CInstance* ball = Add(kObjGhost, 200, 10);
    ASSERT_EQ(Bind(Box(4, 4, 0), wall), 0);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);
    b2Body* body = ball->m_pPhysicsBody->m_pBody;
    ASSERT_TRUE(Write(ball, "phy_rotation", 90));
    const float mass = body->GetMass();
    const float inertia = body->GetInertia();

    // A local impulse at the centre: (0, 3) in the body's frame.
    body->SetAwake(false);
    Test_CallBuiltinAs("physics_apply_local_impulse", ball, ball, {0, 0, 0, 3});
    EXPECT_TRUE(body->IsAwake());
    const b2Vec2 turned = body->GetWorldVector(b2Vec2(0, 3));
    ASSERT_GT(std::abs(turned.x), 2.9f); // at 90 degrees the push is across the frame
    EXPECT_NEAR(body->GetLinearVelocity().x, turned.x / mass, 1e-4);
    EXPECT_NEAR(body->GetLinearVelocity().y, turned.y / mass, 1e-4);
    EXPECT_NEAR(body->GetAngularVelocity(), 0, 1e-5);

    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetAwake(false);
    Test_CallBuiltinAs("physics_apply_angular_impulse", ball, ball, {2});
    EXPECT_TRUE(body->IsAwake());
    const float spin = 2 / (inertia - mass * b2Dot(body->GetLocalCenter(), body->GetLocalCenter()));
    EXPECT_NEAR(body->GetAngularVelocity(), spin, 1e-3);
    // The variable is in degrees per second.
    body->SetAwake(false);
    ASSERT_TRUE(Write(ball, "phy_angular_velocity", 90));
    EXPECT_TRUE(body->IsAwake());
    EXPECT_NEAR(body->GetAngularVelocity(), M_PI / 2, 1e-5);
    EXPECT_NEAR(Real(ball, "phy_angular_velocity"), 90, 1e-3);
    ASSERT_TRUE(Write(ball, "phy_angular_velocity", 0));
    EXPECT_NEAR(body->GetAngularVelocity(), 0, 1e-6);

    // A torque and a local force act in the next step: the torque turns the body one way, the local force along
    // the turned frame (across gravity) pushes it sideways.
    body->SetAwake(false);
    Test_CallBuiltinAs("physics_apply_torque", ball, ball, {5});
    EXPECT_TRUE(body->IsAwake());
    Test_CallBuiltinAs("physics_apply_local_force", ball, ball, {0, 0, 0, 50});
    const float side = body->GetWorldVector(b2Vec2(0, 50)).x;
    m_game.RunFrames(1);
    EXPECT_GT(body->GetAngularVelocity(), 0);
    EXPECT_GT(body->GetLinearVelocity().x * side, 0);

    // A static body takes none of them.
    b2Body* still = wall->m_pPhysicsBody->m_pBody;
    for (const char* name : {"physics_apply_local_impulse", "physics_apply_local_force"})
        Test_CallBuiltinAs(name, wall, wall, {0, 0, 5, 5});
    Test_CallBuiltinAs("physics_apply_torque", wall, wall, {5});
    Test_CallBuiltinAs("physics_apply_angular_impulse", wall, wall, {5});
    ASSERT_TRUE(Write(wall, "phy_angular_velocity", 90));
    m_game.RunFrames(1);
    EXPECT_EQ(still->GetLinearVelocity().x, 0);
    EXPECT_EQ(still->GetAngularVelocity(), 0);

    // Fixture settings of the calling body.
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_friction", ball, ball, {0, 0.75}), 0);
    EXPECT_NEAR(Test_CallBuiltinAs("physics_get_friction", ball, ball, {0}), 0.75, 1e-6);
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_restitution", ball, ball, {0, 0.375}), 0);
    EXPECT_NEAR(Test_CallBuiltinAs("physics_get_restitution", ball, ball, {0}), 0.375, 1e-6);
    EXPECT_NEAR(Test_CallBuiltinAs("physics_get_friction", ball, ball, {0}), 0.75, 1e-6);
    EXPECT_EQ(Test_CallBuiltinAs("physics_get_restitution", ball, ball, {9}), 0);

    // Position and the switches.
    body->SetAwake(false);
    ASSERT_TRUE(Write(ball, "phy_position_x", 120));
    EXPECT_TRUE(body->IsAwake());
    EXPECT_NEAR(Real(ball, "phy_position_x"), 120, 1e-3);
    const struct
    {
        const char* name;
        bool (b2Body::*get)() const;
    } switches[] = {{"phy_bullet", &b2Body::IsBullet},
                    {"phy_fixed_rotation", &b2Body::IsFixedRotation},
                    {"phy_active", &b2Body::IsEnabled}};
    for (const auto& sw : switches)
    {
        SCOPED_TRACE(sw.name);
        const bool before = (body->*sw.get)();
        ASSERT_TRUE(Write(ball, sw.name, before ? 0 : 1));
        EXPECT_EQ((body->*sw.get)(), !before);
        EXPECT_EQ(Real(ball, sw.name), before ? 0 : 1);
        ASSERT_TRUE(Write(ball, sw.name, before ? 1 : 0));
        EXPECT_EQ((body->*sw.get)(), before);
    }
}

TEST_F(PhysicsTest, ChainStopsBodiesFromBothSides)
{
    CInstance* line = Add(kObjGround, 0, 100);
    const int chain = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
    Test_CallBuiltin("physics_fixture_set_chain_shape", {double(chain), 0});
    Test_CallBuiltin("physics_fixture_add_point", {double(chain), 0, 0});
    Test_CallBuiltin("physics_fixture_add_point", {double(chain), 200, 0});
    ASSERT_EQ(Bind(chain, line), 0);
    CInstance* above = Add(kObjBall, 100, 80);
    CInstance* below = Add(kObjBall, 150, 120);
    ASSERT_EQ(Bind(Circle(5, 1), above), 0);
    ASSERT_EQ(Bind(Circle(5, 1), below), 0);
    below->m_pPhysicsBody->m_pBody->SetGravityScale(-1.0f); // falls upwards onto the line's other side
    m_game.RunFrames(90);
    EXPECT_LT(above->m_y, 100);
    EXPECT_GT(above->m_y, 90);
    EXPECT_GT(below->m_y, 100);
    EXPECT_LT(below->m_y, 110);
    // The settings of the bound chain reach both of its halves.
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_friction", line, line, {0, 0.625}), 0);
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_restitution", line, line, {0, 0.25}), 0);
    EXPECT_EQ(Test_CallBuiltinAs("physics_set_density", line, line, {0, 0.5}), 0);
    int halves = 0;
    for (const b2Fixture* f = line->m_pPhysicsBody->m_pBody->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        SCOPED_TRACE(halves++);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.625f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 0.5f);
    }
    EXPECT_EQ(halves, 2);
    EXPECT_EQ(Test_CallBuiltinAs("physics_remove_fixture", line, line, {double(line->m_id), 0}), 1);
    EXPECT_EQ(line->m_pPhysicsBody->m_pBody->GetFixtureList(), nullptr);
}

// Every value the engine would stop the program on is refused before it gets there; in debug mode with a report.
TEST_F(PhysicsTest, ValuesTheEngineCannotTakeAreRefused)
{
    ErrorCapture errors;
    g_bDebugMode = true;
    CInstance* ball = Add(kObjBall, 50, 50);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);
    struct SCase
    {
        const char* what;
        std::function<void()> act;
        const char* report;
        bool fatal = false; // a shape that cannot be built ends the game; a refused value does not
    };
    const std::vector<SCase> cases = {
        {"gravity",
         [] {
             Test_CallBuiltin("physics_world_gravity", {kNaN, 1});
         },
         "refused"},
        {"scale", [] { Test_CallBuiltin("physics_world_create", {0}); }, "refused"},
        {"force",
         [ball] {
             Test_CallBuiltinAs("physics_apply_force", ball, ball, {kNaN, 0, 1, 1});
         },
         "refused"},
        {"position", [this, ball] { Write(ball, "phy_position_x", kNaN); }, "refused"},
        {"impulse",
         [ball] {
             Test_CallBuiltinAs("physics_apply_impulse", ball, ball, {0, kNaN, 1, 1});
         },
         "refused"},
        {"local force",
         [ball] {
             Test_CallBuiltinAs("physics_apply_local_force", ball, ball, {0, 0, kNaN, 1});
         },
         "refused"},
        {"local impulse",
         [ball] {
             Test_CallBuiltinAs("physics_apply_local_impulse", ball, ball, {0, 0, 1, kNaN});
         },
         "refused"},
        {"torque", [ball] { Test_CallBuiltinAs("physics_apply_torque", ball, ball, {kNaN}); }, "refused"},
        {"angular impulse", [ball] { Test_CallBuiltinAs("physics_apply_angular_impulse", ball, ball, {kNaN}); },
         "refused"},
        {"friction",
         [ball] {
             Test_CallBuiltinAs("physics_set_friction", ball, ball, {0, kNaN});
         },
         "refused"},
        {"density",
         [ball] {
             Test_CallBuiltinAs("physics_set_density", ball, ball, {0, kNaN});
         },
         "refused"},
        {"restitution",
         [ball] {
             Test_CallBuiltinAs("physics_set_restitution", ball, ball, {0, kNaN});
         },
         "refused"},
        {"rotation", [this, ball] { Write(ball, "phy_rotation", kNaN); }, "refused"},
        {"velocity", [this, ball] { Write(ball, "phy_linear_velocity_y", kNaN); }, "refused"},
        {"spin", [this, ball] { Write(ball, "phy_angular_velocity", kNaN); }, "refused"},
        {"linear damping", [this, ball] { Write(ball, "phy_linear_damping", kNaN); }, "refused"},
        {"angular damping", [this, ball] { Write(ball, "phy_angular_damping", kNaN); }, "refused"},
        {"mass",
         [ball] {
             Test_CallBuiltinAs("physics_mass_properties", ball, ball, {1, 10, 0, 0.5});
         },
         "inertia"},
        {"collinear polygon",
         [this]
         {
             const int f = Polygon();
             for (double x : {0.0, 10.0, 20.0})
                 Test_CallBuiltin("physics_fixture_add_point", {double(f), x, 0});
             Bind(f, Add(kObjPlain, 0, 0));
         },
         "Too few vertices in polygon shape fixture for obj_plain", true},
        {"flat box", [this] { Bind(Box(0, 5, 1), Add(kObjPlain, 0, 0)); },
         "No fixture shape data present for obj_plain", true},
        {"one-point chain",
         [this]
         {
             const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
             Test_CallBuiltin("physics_fixture_set_chain_shape", {double(f), 1});
             Test_CallBuiltin("physics_fixture_add_point", {double(f), 0, 0});
             Test_CallBuiltin("physics_fixture_add_point", {double(f), 10, 0});
             EXPECT_EQ(Bind(f, Add(kObjPlain, 0, 0)), -1);
         },
         "a chain needs"},
        {"close chain points",
         [this]
         {
             const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
             Test_CallBuiltin("physics_fixture_set_chain_shape", {double(f), 0});
             Test_CallBuiltin("physics_fixture_add_point", {double(f), 0, 0});
             Test_CallBuiltin("physics_fixture_add_point", {double(f), 0.01, 0});
             EXPECT_EQ(Bind(f, Add(kObjPlain, 0, 0)), -1);
         },
         "a chain needs"},
        {"no shape",
         [this]
         {
             const int f = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
             EXPECT_EQ(Bind(f, Add(kObjPlain, 0, 0)), -1);
         },
         "No fixture shape data present for obj_plain", true},
        {"place out of range",
         [this]
         {
             CInstance* far = Add(kObjPlain, 0, 0);
             far->m_x = std::numeric_limits<float>::infinity();
             EXPECT_EQ(Bind(Circle(4, 1), far), -1);
             EXPECT_EQ(far->m_pPhysicsBody, nullptr);
         },
         "physics_fixture_bind: refused"},
        {"density without area",
         [this]
         {
             CInstance* flat = Add(kObjPlain, 0, 0);
             ASSERT_EQ(Bind(Box(0, 5, 0), flat), 0);
             Test_CallBuiltinAs("physics_set_density", flat, flat, {0, 1});
         },
         "without area"},
    };
    for (const SCase& c : cases)
    {
        errors.Clear();
        c.act();
        EXPECT_TRUE(errors.Contains(c.report)) << c.what << ": " << errors.Text();
        EXPECT_EQ(g_bErrorAbort, c.fatal) << c.what;
        EXPECT_EQ(RoomChangeCode == -400, c.fatal) << c.what;
        RoomChangeCode = -1;
    }
    m_game.RunFrames(2);
    EXPECT_TRUE(std::isfinite(ball->m_y));
    const b2Body* body = ball->m_pPhysicsBody->m_pBody;
    EXPECT_TRUE(std::isfinite(body->GetAngle()));
    EXPECT_TRUE(std::isfinite(body->GetAngularVelocity()));
    EXPECT_TRUE(std::isfinite(body->GetLinearDamping()) && std::isfinite(body->GetAngularDamping()));
    EXPECT_TRUE(std::isfinite(body->GetFixtureList()->GetFriction()));
    EXPECT_TRUE(std::isfinite(body->GetFixtureList()->GetRestitution()));
    EXPECT_TRUE(std::isfinite(body->GetMass()));
    g_bDebugMode = false;
}

// Mass data about an off-centre point: the engine takes a mass of 0 or less as 1, so the inertia must exceed that
// mass times the centre's squared distance too; a refused call leaves the body's mass data as it was.
TEST_F(PhysicsTest, MassPropertiesTakeAMassOfZeroOrLessAsOne)
{
    CInstance* ball = Add(kObjBall, 50, 50);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);
    b2Body* body = ball->m_pPhysicsBody->m_pBody;
    const struct
    {
        double mass, centreX, centreY, inertia; // centre in pixels, 10 to the metre
        bool taken;
        float bodyMass;
    } cases[] = {
        {0, 10, 0, 0.5, false, 0},  // 0.5 - 1 x 1
        {-2, 0, 10, 0.9, false, 0}, // 0.9 - 1 x 1
        {0, 5, 0, 0.5, true, 1},    // 0.5 - 1 x 0.25
        {-3, 0, -5, 0.3, true, 1},  // 0.3 - 1 x 0.25
        {2, 5, 5, 1.0, false, 0},   // 1.0 - 2 x 0.5: not above 0
        {2, 5, 5, 1.5, true, 2},    // 1.5 - 2 x 0.5
    };
    for (const auto& c : cases)
    {
        const float massBefore = body->GetMass(), inertiaBefore = body->GetInertia();
        const b2Vec2 centreBefore = body->GetLocalCenter();
        Test_CallBuiltinAs("physics_mass_properties", ball, ball, {c.mass, c.centreX, c.centreY, c.inertia});
        const std::string what = std::to_string(c.mass) + " " + std::to_string(c.inertia);
        if (!c.taken)
        {
            EXPECT_EQ(body->GetMass(), massBefore) << what;
            EXPECT_EQ(body->GetInertia(), inertiaBefore) << what;
            EXPECT_EQ(body->GetLocalCenter().x, centreBefore.x) << what;
            continue;
        }
        EXPECT_FLOAT_EQ(body->GetMass(), c.bodyMass) << what;
        EXPECT_NEAR(body->GetLocalCenter().x, c.centreX * 0.1, 1e-6) << what;
        EXPECT_NEAR(body->GetLocalCenter().y, c.centreY * 0.1, 1e-6) << what;
        // The inertia about the body's origin is the one given.
        EXPECT_NEAR(body->GetInertia(), c.inertia, 1e-5) << what;
    }
    m_game.RunFrames(2);
    EXPECT_TRUE(std::isfinite(ball->m_y));
    EXPECT_TRUE(std::isfinite(body->GetAngularVelocity()));
}

TEST_F(PhysicsTest, NegativeDampingMakesABodyWithoutDamping)
{
    // The engine stops the program on a negative damping; one from a game file or a fixture counts as none.
    CInstance* ball = Add(kObjBall, 50, 50);
    const int f = Circle(4, 1);
    Test_CallBuiltin("physics_fixture_set_linear_damping", {double(f), -3});
    Test_CallBuiltin("physics_fixture_set_angular_damping", {double(f), -0.5});
    ASSERT_EQ(Bind(f, ball), 0);
    ASSERT_NE(ball->m_pPhysicsBody, nullptr);
    EXPECT_EQ(ball->m_pPhysicsBody->m_pBody->GetLinearDamping(), 0.0f);
    EXPECT_EQ(ball->m_pPhysicsBody->m_pBody->GetAngularDamping(), 0.0f);
}

// The body's dampings are written through its instance's variables: each write is taken and reaches the body.
TEST_F(PhysicsTest, DampingVariablesAreWrittenToTheBody)
{
    CInstance* ball = Add(kObjBall, 50, 30);
    ASSERT_EQ(Bind(Circle(4, 1), ball), 0);
    b2Body* body = ball->m_pPhysicsBody->m_pBody;
    EXPECT_TRUE(Write(ball, "phy_linear_damping", 0.75));
    EXPECT_TRUE(Write(ball, "phy_angular_damping", 0.125));
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.75f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.125f);
}

// A new body takes the instance's place and turn in world units, the fixture's damping and awake setting, and the
// plain switches: sleep allowed, no fixed rotation, no bullet, enabled, full gravity.
TEST_F(PhysicsTest, ANewBodyTakesTheInstanceAndFixtureSettings)
{
    CInstance* ball = Add(kObjBall, 50, 30);
    ball->m_imageAngle = 30;
    const int f = Circle(4, 1);
    Test_CallBuiltin("physics_fixture_set_linear_damping", {double(f), 0.5});
    Test_CallBuiltin("physics_fixture_set_angular_damping", {double(f), 0.25});
    Test_CallBuiltin("physics_fixture_set_awake", {double(f), 0});
    ASSERT_EQ(Bind(f, ball), 0);
    b2Body* body = ball->m_pPhysicsBody->m_pBody;
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_NEAR(body->GetPosition().x, 5.0f, 1e-5);
    EXPECT_NEAR(body->GetPosition().y, 3.0f, 1e-5);
    EXPECT_NEAR(body->GetAngle(), -30 * M_PI / 180, 1e-5);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.25f);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_FALSE(body->IsFixedRotation());
    EXPECT_FALSE(body->IsBullet());
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 1.0f);
    EXPECT_EQ(reinterpret_cast<CInstance*>(body->GetUserData().pointer), ball);
    // An awake fixture makes an awake body.
    CInstance* other = Add(kObjBall, 80, 30);
    ASSERT_EQ(Bind(Circle(4, 1), other), 0);
    EXPECT_TRUE(other->m_pPhysicsBody->m_pBody->IsAwake());
}

TEST_F(PhysicsTest, BodiesOutliveNoWorldAndRoomsRestartWithTheirWorld)
{
    // A body in a world that is not the current room's (a persistent instance that left its room) is no body here,
    // and the end of its world clears it from the instance.
    CInstance* traveller = Add(kObjBall, 10, 10);
    auto* elsewhere = new CPhysicsWorld(60, 0.1f);
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->SetCircleShape(0.5f);
    fixture->m_def.density = 1;
    ASSERT_EQ(elsewhere->CreateBody(fixture, traveller, 0, 0), 0);
    EXPECT_EQ(Read(traveller, "phy_mass").Kind(), KIND_UNDEFINED);
    delete elsewhere;
    EXPECT_EQ(traveller->m_pPhysicsBody, nullptr);
    // Binding in this room gives it a body here.
    EXPECT_EQ(Bind(Circle(4, 1), traveller), 0);
    EXPECT_EQ(Real(traveller, "phy_dynamic"), 1);

    // Restarting the room and the game makes the world again.
    Test_CallBuiltin("room_restart");
    m_game.RunFrames(2);
    ASSERT_NE(World(), nullptr);
    Test_CallBuiltin("game_restart");
    m_game.RunFrames(2);
    ASSERT_NE(World(), nullptr);
    CInstance* fresh = Add(kObjBall, 10, 10);
    EXPECT_EQ(Bind(Circle(4, 1), fresh), 0);
    m_game.RunFrames(1);
    EXPECT_GT(fresh->m_y, 10);
}

// A bind is refused (-1, no body) for a fixture that does not exist, with the reason, and when its target names no
// instance that may take a body: none at all, or one marked for destruction or deactivated.
TEST_F(PhysicsTest, BindWithoutAFixtureOrATakerIsRefused)
{
    CInstance* ball = Add(kObjBall, 10, 10);
    const int fixture = Circle(2, 1);
    {
        ErrorCapture errors;
        EXPECT_EQ(Bind(fixture + 50, ball), -1);
        EXPECT_TRUE(errors.Contains("The physics fixture does not exist"));
    }
    EXPECT_EQ(Test_CallBuiltin("physics_fixture_bind", {double(fixture), -4}), -1); // noone
    ball->m_marked = true;
    EXPECT_EQ(Bind(fixture, ball), -1);
    ball->m_marked = false;
    ball->m_deactivated = true;
    EXPECT_EQ(Bind(fixture, ball), -1);
    ball->m_deactivated = false;
    EXPECT_EQ(ball->m_pPhysicsBody, nullptr);
    EXPECT_GE(Bind(fixture, ball), 0);
    EXPECT_NE(ball->m_pPhysicsBody, nullptr);
}

// An instance that brings a body from another world (a persistent instance from another room) gives it up when it is
// bound here: the other world keeps no body of it, and its body and fixture are in this world.
TEST_F(PhysicsTest, BindingHereGivesUpABodyFromAnotherWorld)
{
    CInstance* traveller = Add(kObjBall, 10, 10);
    auto* elsewhere = new CPhysicsWorld(60, 0.1f);
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->SetCircleShape(0.5f);
    fixture->m_def.density = 1;
    ASSERT_EQ(elsewhere->CreateBody(fixture, traveller, 0, 0), 0);
    ASSERT_EQ(elsewhere->m_pWorld->GetBodyCount(), 1);
    EXPECT_EQ(Bind(Circle(4, 1), traveller), 0);
    EXPECT_EQ(elsewhere->m_pWorld->GetBodyCount(), 0);
    ASSERT_NE(traveller->m_pPhysicsBody, nullptr);
    EXPECT_EQ(traveller->m_pPhysicsBody->m_pWorld, World());
    EXPECT_EQ(Real(traveller, "phy_dynamic"), 1);
    delete elsewhere;
    ASSERT_NE(traveller->m_pPhysicsBody, nullptr);
    EXPECT_EQ(traveller->m_pPhysicsBody->m_pBody->GetFixtureList()->GetShape()->m_radius, 0.4f);
    PhysicsFixture_Delete(fixture->m_id);
}

} // namespace

// The fixture setters read the fixture and each value from its own place, and the awake switch stores its flag.
TEST_F(PhysicsTest, FixtureSettersReadEachArgumentFromItsPlace)
{
    const double f = Test_CallBuiltin("physics_fixture_create");
    const struct
    {
        const char* name;
        std::vector<TTestArg> args;
    } setters[] = {
        {"physics_fixture_set_awake", {f, 1.0}},
        {"physics_fixture_set_density", {f, 2.0}},
        {"physics_fixture_set_restitution", {f, 0.5}},
        {"physics_fixture_set_friction", {f, 0.25}},
        {"physics_fixture_set_collision_group", {f, 3.0}},
        {"physics_fixture_set_sensor", {f, 1.0}},
        {"physics_fixture_set_linear_damping", {f, 0.5}},
        {"physics_fixture_set_angular_damping", {f, 0.5}},
        {"physics_fixture_set_circle_shape", {f, 4.0}},
        {"physics_fixture_set_box_shape", {f, 2.0, 3.0}},
        {"physics_fixture_set_edge_shape", {f, 0.0, 0.0, 4.0, 4.0}},
    };
    for (const auto& s : setters)
        EXPECT_EQ(Test_RefusedArguments(s.name, s.args), Test_EachInItsPlace(static_cast<int>(s.args.size())))
            << s.name;
    CPhysicsFixture* fixture = PhysicsFixture_Find(static_cast<int>(f));
    ASSERT_NE(fixture, nullptr);
    Test_CallBuiltin("physics_fixture_set_awake", {f, 0});
    EXPECT_FALSE(fixture->m_bAwake);
    Test_CallBuiltin("physics_fixture_set_awake", {f, 1});
    EXPECT_TRUE(fixture->m_bAwake);
    Test_CallBuiltin("physics_fixture_delete", {f});
}

// A closed chain joins its last point back to its first; an open one ends at its last point.
TEST_F(PhysicsTest, ClosedChainsJoinTheirEnds)
{
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed);
        CInstance* frame = Add(kObjGround, 0, 0);
        const int chain = static_cast<int>(Test_CallBuiltin("physics_fixture_create"));
        Test_CallBuiltin("physics_fixture_set_chain_shape", {double(chain), closed ? 1.0 : 0.0});
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{100, 100}, std::pair{0, 100}})
            Test_CallBuiltin("physics_fixture_add_point", {double(chain), double(x), double(y)});
        ASSERT_EQ(Bind(chain, frame), 0);
        const b2Fixture* fixture = frame->m_pPhysicsBody->m_pBody->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_chain);
        const auto* shape = static_cast<const b2ChainShape*>(fixture->GetShape());
        ASSERT_EQ(shape->m_count, closed ? 5 : 4);
        EXPECT_EQ(shape->m_vertices[shape->m_count - 1].x, shape->m_vertices[closed ? 0 : 3].x);
        EXPECT_EQ(shape->m_vertices[shape->m_count - 1].y, shape->m_vertices[closed ? 0 : 3].y);
        float bottom = 0;
        for (int k = 0; k < shape->m_count; ++k)
            bottom = std::max(bottom, shape->m_vertices[k].y);
        EXPECT_NEAR(bottom, 10.0f, 1e-5); // 100 pixels at the world's 0.1 metres a pixel
    }
}
