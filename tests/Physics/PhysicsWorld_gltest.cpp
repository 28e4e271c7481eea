// The physics world stepping a room: free fall and sub-steps, copy back, contacts and their collision events,
// collision categories and groups.
#include "tests/Physics/PhysicsFixture.h"

#include "Code/ValueFixture.h"

#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Physics/PhysicsContactStack.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <box2d/box2d.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Distance fallen from rest under gravity g after the steps an update of update speed u at room speed r runs, the
// way the engine integrates (velocity first, then position).
double Fallen(double g, int u, int r, int updates)
{
    double v = 0, y = 0;
    for (int k = 0; k < updates; ++k)
    {
        float d = float(u) / float(r);
        for (int n = 0; d > 0 && n < PHYSICS_MAX_SUBSTEPS; ++n, d -= 1)
        {
            const double h = d > 1 ? 1.0 / u : d * (1.0 / u);
            v += g * h;
            y += v * h;
        }
    }
    return y;
}

TEST_F(PhysicsTest, FreeFallFollowsTheEnginesIntegration)
{
    CInstance* ball = Add(kObjBall, 100, 100);
    ASSERT_EQ(Bind(Circle(5, 1), ball), 0);
    m_game.RunFrames(60);
    const double metres = 10.0 * (1.0 / 3600.0) * 60 * 61 / 2; // 5.0833 m
    EXPECT_NEAR(ball->m_y - 100.0, metres / 0.1, 1e-4 * metres / 0.1);
    EXPECT_NEAR(Real(ball, "phy_speed_y"), 10.0 * 1.0 / 60 / 0.1, 1e-4);
    EXPECT_NEAR(Real(ball, "phy_position_yprevious"), ball->m_y - 10.0 * (60.0 / 3600.0) / 0.1, 1e-2);
    // The body angle comes back as image_angle with the sign turned.
    ASSERT_TRUE(Write(ball, "phy_rotation", 90));
    EXPECT_NEAR(Real(ball, "phy_rotation"), 90, 1e-3);
    m_game.RunFrames(1);
    EXPECT_NEAR(ball->m_imageAngle, -90, 1e-3);
}

TEST_F(PhysicsTest, SubStepsByUpdateSpeedAndRoomSpeed)
{
    struct SCase
    {
        int update, room, updates;
    };
    for (const SCase& c :
         {SCase{60, 30, 10}, SCase{60, 40, 12}, SCase{30, 60, 20}, SCase{60, 60, 1}, SCase{1000000, 60, 2}})
    {
        CInstance* ball = Add(kObjBall, 100, 100);
        ASSERT_EQ(Bind(Circle(5, 1), ball), 0);
        World()->m_updateSpeed = c.update;
        for (int i = 0; i < c.updates; ++i)
            World()->Update(c.room, false);
        const double expected = Fallen(10, c.update, c.room, c.updates) / 0.1;
        EXPECT_NEAR(ball->m_y - 100.0, expected, 1e-3 * expected + 1e-6) << c.update << " at " << c.room;
        delete ball->m_pPhysicsBody;
        ball->m_pPhysicsBody = nullptr;
    }
    // Speed 0 does nothing at all; update speed 0 steps nothing but still copies the body back.
    CInstance* ball = Add(kObjBall, 100, 100);
    ASSERT_EQ(Bind(Circle(5, 1), ball), 0);
    World()->m_updateSpeed = 60;
    World()->Update(0, false);
    ball->m_y = 140;
    World()->Update(0, true);
    EXPECT_EQ(ball->m_y, 140);
    World()->m_updateSpeed = 0;
    World()->Update(60, false);
    EXPECT_FLOAT_EQ(ball->m_y, 100);
}

TEST_F(PhysicsTest, PausedWorldMovesNoBodyButPathsAdvance)
{
    CInstance* ball = Add(kObjBall, 100, 100);
    ASSERT_EQ(Bind(Circle(5, 1), ball), 0);
    // A kinematic body on a path: the path moves the instance and the body follows it, paused or not.
    CInstance* carried = Add(kObjPlain, 0, 300);
    const int kinematic = Box(4, 4, 0);
    Test_CallBuiltin("physics_fixture_set_kinematic", {double(kinematic)});
    ASSERT_EQ(Bind(kinematic, carried), 0);
    Test_CallBuiltinAs("path_start", carried, carried, {0, 2, 0, 0});
    ASSERT_EQ(Test_CallBuiltin("physics_pause_enable", {1}), -999);
    m_game.RunFrames(10);
    EXPECT_FLOAT_EQ(ball->m_y, 100);
    EXPECT_NEAR(carried->m_x, 20, 1e-3);
    EXPECT_NEAR(Real(carried, "phy_position_x"), 20, 1e-3);
    Test_CallBuiltin("physics_pause_enable", {0});
    m_game.RunFrames(1);
    EXPECT_GT(ball->m_y, 100);
}

TEST_F(PhysicsTest, TouchingPairGivesOneEntryPerFrameWithAManifoldPerStep)
{
    CInstance* ground = Add(kObjGround, 100, 200);
    CInstance* ball = Add(kObjBall, 100, 180);
    ASSERT_EQ(Bind(Box(100, 10, 0), ground), 0);
    ASSERT_EQ(Bind(Circle(10, 1), ball), 0);
    Test_CallBuiltin("physics_world_update_speed", {120});
    for (int frame = 0; frame < 120 && s_Hits.empty(); ++frame)
        m_game.RunFrames(1);
    ASSERT_FALSE(s_Hits.empty()) << "the ball never reached the ground";
    s_Hits.clear();
    m_game.RunFrames(1); // a frame of resting contact: two steps, one entry
    ASSERT_EQ(s_Hits.size(), 2u);
    EXPECT_EQ(s_Hits[0].self, s_Hits[1].other);
    EXPECT_EQ(s_Hits[0].other, s_Hits[1].self);
    for (const SPhysicsHit& hit : s_Hits)
    {
        EXPECT_EQ(hit.points, 2);
        EXPECT_NEAR(hit.y0, 190, 1.0);
        EXPECT_NEAR(std::fabs(hit.normalY), 1.0f, 1e-3);
    }
    // Outside an event there is no collision data.
    EXPECT_EQ(Real(ball, "phy_collision_points"), 0);
}

TEST_F(PhysicsTest, TooManyManifoldsAreDroppedWithAWarning)
{
    CInstance* ground = Add(kObjGround, 100, 200);
    CInstance* ball = Add(kObjBall, 100, 189);
    ASSERT_EQ(Bind(Box(100, 10, 0), ground), 0);
    ASSERT_EQ(Bind(Circle(10, 1), ball), 0);
    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    Test_CallBuiltin("physics_world_update_speed", {600}); // ten steps a frame
    m_game.RunFrames(3);
    DebugConsole = saved;
    EXPECT_NE(std::string(console.Text()).find("WARNING: Too many manifolds in collision"), std::string::npos);
    ASSERT_FALSE(s_Hits.empty());
    EXPECT_LE(s_Hits.back().points, PHYSICS_CONTACT_MANIFOLDS);
}

TEST_F(PhysicsTest, EntriesRunInReverseOrderOfRecording)
{
    std::vector<CInstance*> balls, grounds;
    for (int i = 0; i < 3; ++i)
    {
        balls.push_back(Add(kObjBall, 40.0f * i, 0));
        grounds.push_back(Add(kObjGround, 40.0f * i, 500));
        ASSERT_EQ(Bind(Circle(5, 1), balls[i]), 0);
        ASSERT_EQ(Bind(Box(5, 5, 0), grounds[i]), 0);
    }
    for (int i = 0; i < 3; ++i)
    {
        SPhysicsContact* entry = World()->m_contacts.Push();
        entry->manifoldCount = 0;
        entry->fixtureA = balls[i]->m_pPhysicsBody->m_pBody->GetFixtureList();
        entry->fixtureB = grounds[i]->m_pPhysicsBody->m_pBody->GetFixtureList();
    }
    // A fixture that went away while its entry was pending is skipped.
    World()->ForgetFixture(balls[1]->m_pPhysicsBody->m_pBody->GetFixtureList());
    World()->HandleContacts();
    ASSERT_EQ(s_Hits.size(), 4u);
    EXPECT_EQ(s_Hits[0].self, balls[2]->m_id);
    EXPECT_EQ(s_Hits[1].self, grounds[2]->m_id);
    EXPECT_EQ(s_Hits[2].self, balls[0]->m_id);
    EXPECT_EQ(s_Hits[3].points, 0);
    EXPECT_EQ(World()->m_contacts.m_count, 0);
}

// Entries of pairs without a collision event either way are passed over, however often they come between pairs
// that have one; a pair whose event only one side has runs that side's event, whichever fixture came first.
TEST_F(PhysicsTest, PairsWithoutEventsArePassedOverAmongPairsWithEvents)
{
    auto bound = [this](int object, float x)
    {
        CInstance* instance = Add(object, x, 0);
        EXPECT_EQ(Bind(Circle(5, 1), instance), 0);
        return instance;
    };
    CInstance* ghost = bound(kObjGhost, 0);
    CInstance* plain = bound(kObjPlain, 40);
    CInstance* ball = bound(kObjBall, 80);
    CInstance* ground = bound(kObjGround, 120);
    CInstance* watcher = bound(kObjWatcher, 160);
    CInstance* target = bound(kObjTarget, 200);
    const std::pair<CInstance*, CInstance*> recorded[] = {{target, watcher}, {ghost, plain},    {ball, ground},
                                                          {plain, ghost},    {watcher, target}, {ghost, plain}};
    for (const auto& [a, b] : recorded)
    {
        SPhysicsContact* entry = World()->m_contacts.Push();
        entry->fixtureA = a->m_pPhysicsBody->m_pBody->GetFixtureList();
        entry->fixtureB = b->m_pPhysicsBody->m_pBody->GetFixtureList();
    }
    World()->HandleContacts();
    std::vector<std::pair<int, int>> seen;
    for (const SPhysicsHit& hit : s_Hits)
        seen.push_back({hit.self, hit.other});
    const std::vector<std::pair<int, int>> expected = {{watcher->m_id, target->m_id},
                                                       {ball->m_id, ground->m_id},
                                                       {ground->m_id, ball->m_id},
                                                       {watcher->m_id, target->m_id}};
    EXPECT_EQ(seen, expected);
}

// A pair passed over for having no events is remembered as that pair of objects only: the pair of its second
// object with another object still raises its events.
TEST_F(PhysicsTest, APassedOverPairHoldsOnlyItsOwnObjects)
{
    auto bound = [this](int object, float x)
    {
        CInstance* instance = Add(object, x, 0);
        EXPECT_EQ(Bind(Circle(5, 1), instance), 0);
        return instance;
    };
    CInstance* ball = bound(kObjBall, 0);
    CInstance* ground = bound(kObjGround, 40);
    CInstance* plain = bound(kObjPlain, 80);
    // Taken last recorded first: ball with ground, plain with ground (no events), ground with ball.
    const std::pair<CInstance*, CInstance*> recorded[] = {{ground, ball}, {plain, ground}, {ball, ground}};
    for (const auto& [a, b] : recorded)
    {
        SPhysicsContact* entry = World()->m_contacts.Push();
        entry->fixtureA = a->m_pPhysicsBody->m_pBody->GetFixtureList();
        entry->fixtureB = b->m_pPhysicsBody->m_pBody->GetFixtureList();
    }
    World()->HandleContacts();
    std::vector<std::pair<int, int>> seen;
    for (const SPhysicsHit& hit : s_Hits)
        seen.push_back({hit.self, hit.other});
    const std::vector<std::pair<int, int>> expected = {
        {ball->m_id, ground->m_id}, {ground->m_id, ball->m_id}, {ground->m_id, ball->m_id}, {ball->m_id, ground->m_id}};
    EXPECT_EQ(seen, expected);
}

TEST_F(PhysicsTest, SensorRaisesBothEventsOnceWithoutPoints)
{
    CInstance* ground = Add(kObjGround, 100, 200);
    CInstance* ball = Add(kObjBall, 100, 195);
    ASSERT_EQ(Bind(Box(100, 10, 0), ground), 0);
    const int sensor = Circle(10, 1);
    Test_CallBuiltin("physics_fixture_set_sensor", {double(sensor), 1});
    ASSERT_EQ(Bind(sensor, ball), 0);
    m_game.RunFrames(5);
    ASSERT_EQ(s_Hits.size(), 2u);
    EXPECT_EQ(s_Hits[0].points, 0);
    EXPECT_EQ(s_Hits[1].points, 0);
}

TEST_F(PhysicsTest, ObjectsWithoutCollisionEventsMeetOnlyThroughAPositiveGroup)
{
    struct SCase
    {
        int group;
        bool collide;
    };
    for (const SCase& c : {SCase{0, false}, SCase{3, true}, SCase{-3, false}})
    {
        CInstance* floor = Add(kObjPlain, 100, 200);
        CInstance* ghost = Add(kObjGhost, 100, 180);
        const int f = Box(100, 10, 0), g = Circle(5, 1);
        Test_CallBuiltin("physics_fixture_set_collision_group", {double(f), double(c.group)});
        Test_CallBuiltin("physics_fixture_set_collision_group", {double(g), double(c.group)});
        ASSERT_EQ(Bind(f, floor), 0);
        ASSERT_EQ(Bind(g, ghost), 0);
        m_game.RunFrames(60);
        EXPECT_EQ(ghost->m_y < 200, c.collide) << "group " << c.group << " y " << ghost->m_y;
        Test_CallBuiltin("instance_destroy", {}); // nothing: the test itself is not an instance
        delete floor->m_pPhysicsBody;
        floor->m_pPhysicsBody = nullptr;
        delete ghost->m_pPhysicsBody;
        ghost->m_pPhysicsBody = nullptr;
    }
    EXPECT_TRUE(s_Hits.empty());
}

TEST_F(PhysicsTest, CategoriesPairObjectsAndRunOutAfterThirtyTwo)
{
    CPhysicsWorld* world = World();
    const int ball = world->AssignCollisionCategory(kObjBall);
    const int ground = world->AssignCollisionCategory(kObjGround);
    EXPECT_EQ(world->AssignCollisionCategory(kObjGhost), -1);
    ASSERT_GE(ball, 0);
    ASSERT_GE(ground, 0);
    EXPECT_EQ(world->AssignCollisionCategory(kObjBall), ball);
    EXPECT_EQ(world->m_categories[ball].maskBits, world->m_categories[ground].categoryBits);
    EXPECT_EQ(world->m_categories[ground].maskBits, world->m_categories[ball].categoryBits);
    // With every slot taken by other objects, a new one is reported and collides with nothing outside its group.
    {
        ErrorCapture errors;
        auto* crowded = new CPhysicsWorld(60, 0.1f);
        for (int i = 0; i < PHYSICS_COLLISION_CATEGORIES; ++i)
            crowded->m_categories[i] = {1000 + i, 1u << i, 0};
        EXPECT_EQ(crowded->AssignCollisionCategory(kObjBall), -1);
        EXPECT_TRUE(errors.Contains("Unable to assign a collision category for object obj_ball."));
        delete crowded;
    }
    // Gravity (0, 0) wakes nothing; a gravity wakes every dynamic body.
    CInstance* sleeper = Add(kObjGhost, 0, 0);
    ASSERT_EQ(Bind(Circle(5, 1), sleeper), 0);
    b2Body* body = sleeper->m_pPhysicsBody->m_pBody;
    body->SetAwake(false);
    Test_CallBuiltin("physics_world_gravity", {0, 0});
    EXPECT_FALSE(body->IsAwake());
    Test_CallBuiltin("physics_world_gravity", {0, 5});
    EXPECT_TRUE(body->IsAwake());
}

// A frame of many contacts: the stack grows past its first room many times over and every pair stays findable in
// either order, entries come off newest first with what was written, and the next frame starts with an empty index.
TEST(PhysicsContactStack, ManyPairsStayIndexedAcrossGrowth)
{
    CContactStack stack;
    static char fixtures[301];
    auto fixture = [](int i) { return reinterpret_cast<b2Fixture*>(&fixtures[i]); };
    constexpr int kPairs = 300;
    for (int i = 0; i < kPairs; ++i)
    {
        SPhysicsContact* entry = stack.Push();
        entry->manifoldCount = i;
        entry->fixtureA = fixture(i);
        entry->fixtureB = fixture(i + 1);
        stack.IndexPair(entry);
    }
    for (int i = 0; i < kPairs; ++i)
    {
        const SPhysicsContact* found = stack.FindPair(fixture(i + 1), fixture(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->manifoldCount, i);
        EXPECT_EQ(stack.FindPair(fixture(i), fixture(i + 1)), found);
    }
    for (int i = kPairs - 1; i >= 0; --i)
    {
        const SPhysicsContact* entry = stack.Pop();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->manifoldCount, i);
        EXPECT_EQ(entry->fixtureA, fixture(i));
    }
    EXPECT_EQ(stack.Pop(), nullptr);
    SPhysicsContact* next = stack.Push();
    next->fixtureA = fixture(0);
    next->fixtureB = fixture(2);
    stack.IndexPair(next);
    EXPECT_EQ(stack.FindPair(fixture(0), fixture(1)), nullptr);
    EXPECT_EQ(stack.FindPair(fixture(2), fixture(0)), next);
}

// Entries gathering manifolds step by step, interleaved: each reads back its own in order (a copy of an entry too),
// and the next frame's entries start from an empty store.
TEST(PhysicsContactStack, InterleavedManifoldsReadBackPerEntry)
{
    CContactStack stack;
    auto fill = [&stack](SPhysicsContact* entry, float tag)
    {
        SPhysicsWorldManifold* m = stack.AddManifold(entry);
        ASSERT_NE(m, nullptr);
        *m = {entry->manifoldCount, tag, -tag, {{tag, tag + 0.5f}, {0, 0}}};
    };
    SPhysicsContact* entries[3];
    for (SPhysicsContact*& entry : entries)
        entry = stack.Push();
    for (int step = 0; step < PHYSICS_CONTACT_MANIFOLDS; ++step)
        for (int e = 0; e < 3; ++e)
            if (e != 1 || step < 2) fill(entries[e], float(10 * e + step));
    const int counts[] = {PHYSICS_CONTACT_MANIFOLDS, 2, PHYSICS_CONTACT_MANIFOLDS};
    for (int e = 0; e < 3; ++e)
    {
        const SPhysicsContact copy = *entries[e];
        ASSERT_EQ(copy.manifoldCount, counts[e]);
        for (int m = 0; m < counts[e]; ++m)
        {
            const SPhysicsWorldManifold& read = stack.Manifold(copy, m);
            EXPECT_EQ(read.pointCount, m + 1);
            EXPECT_EQ(read.normalX, float(10 * e + m)) << e << " " << m;
            EXPECT_EQ(read.points[0][1], float(10 * e + m) + 0.5f);
        }
    }
    while (stack.Pop() != nullptr)
    {
    }
    SPhysicsContact* next = stack.Push();
    EXPECT_EQ(next->manifoldCount, 0);
    for (int m = 0; m < 3; ++m)
        fill(next, float(100 + m));
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(stack.Manifold(*next, m).normalY, -float(100 + m));
}

// A stack that grew its entries, its index and its manifold store many times over gives every block back when it
// goes, the ones it outgrew included.
TEST(PhysicsContactStack, GivesEveryBlockBackWhenItGoes)
{
    const int blocks = MemoryManager::HeapBlockCount();
    {
        CContactStack stack;
        static char fixtures[301];
        for (int i = 0; i < 300; ++i)
        {
            SPhysicsContact* entry = stack.Push();
            entry->fixtureA = reinterpret_cast<b2Fixture*>(&fixtures[i]);
            entry->fixtureB = reinterpret_cast<b2Fixture*>(&fixtures[i + 1]);
            stack.IndexPair(entry);
            for (int m = 0; m < 3; ++m)
                ASSERT_NE(stack.AddManifold(entry), nullptr);
        }
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}
} // namespace

// In a collision event the points of every manifold of the pair read by one index running across the manifolds; an
// index past them, and an instance that is not one of the pair, read no point and no normal.
TEST_F(PhysicsTest, CollisionPointsReadAcrossManifoldsOnlyForThePair)
{
    CInstance* ground = Add(kObjGround, 100, 200);
    CInstance* ball = Add(kObjBall, 100, 180);
    CInstance* bystander = Add(kObjPlain, 300, 100);
    ASSERT_EQ(Bind(Box(100, 10, 0), ground), 0);
    ASSERT_EQ(Bind(Circle(10, 1), ball), 0);
    Test_CallBuiltin("physics_world_update_speed", {120});
    for (int frame = 0; frame < 120 && s_Hits.empty(); ++frame)
        m_game.RunFrames(1);
    ASSERT_FALSE(s_Hits.empty()) << "the ball never reached the ground";
    struct SSeen
    {
        double points;
        RValue secondY, past, bystanderPoints, bystanderX, secondNormalY, normalPast, bystanderNormal;
    };
    std::vector<SSeen> seen;
    s_OnHit = [&](CInstance* self, CInstance*)
    {
        seen.push_back({Real(self, "phy_collision_points"), Read(self, "phy_collision_y", 1),
                        Read(self, "phy_collision_x", 2), Read(bystander, "phy_collision_points"),
                        Read(bystander, "phy_collision_x", 0), Read(self, "phy_col_normal_y", 1),
                        Read(self, "phy_col_normal_x", 2), Read(bystander, "phy_col_normal_y", 0)});
    };
    m_game.RunFrames(1); // resting: two steps, a one-point manifold each
    ASSERT_EQ(seen.size(), 2u);
    for (const SSeen& s : seen)
    {
        EXPECT_EQ(s.points, 2);
        ASSERT_EQ(s.secondY.Kind(), KIND_REAL);
        EXPECT_NEAR(s.secondY.val, 190, 1.0);
        EXPECT_NE(s.past.Kind(), KIND_REAL);
        ASSERT_EQ(s.bystanderPoints.Kind(), KIND_REAL);
        EXPECT_EQ(s.bystanderPoints.val, 0);
        EXPECT_NE(s.bystanderX.Kind(), KIND_REAL);
        ASSERT_EQ(s.secondNormalY.Kind(), KIND_REAL);
        EXPECT_NEAR(std::fabs(s.secondNormalY.val), 1.0, 1e-3); // the ball rests on the flat top of the box
        EXPECT_NE(s.normalPast.Kind(), KIND_REAL);
        EXPECT_NE(s.bystanderNormal.Kind(), KIND_REAL);
    }
}

// A fixture removed in the pair's own collision event takes its points with it, whichever of the two it was on.
TEST_F(PhysicsTest, AFixtureRemovedInItsCollisionEventLeavesNoPoints)
{
    for (const bool removeBall : {false, true})
    {
        SCOPED_TRACE(removeBall ? "the ball's" : "the ground's");
        CInstance* ground = Add(kObjGround, 100 + (removeBall ? 300 : 0), 200);
        CInstance* ball = Add(kObjBall, ground->m_x, 180);
        ASSERT_EQ(Bind(Box(100, 10, 0), ground), 0);
        ASSERT_EQ(Bind(Circle(10, 1), ball), 0);
        CInstance* gone = removeBall ? ball : ground;
        std::vector<double> after;
        s_OnHit = [&](CInstance* self, CInstance*)
        {
            if (gone->m_pPhysicsBody != nullptr && gone->m_pPhysicsBody->m_pBody->GetFixtureList() != nullptr)
                Test_CallBuiltinAs("physics_remove_fixture", self, self, {double(gone->m_id), 0});
            after.push_back(Real(self, "phy_collision_points"));
        };
        for (int frame = 0; frame < 120 && after.empty(); ++frame)
            m_game.RunFrames(1);
        ASSERT_FALSE(after.empty()) << "the ball never reached the ground";
        for (double points : after)
            EXPECT_EQ(points, 0);
        EXPECT_EQ(gone->m_pPhysicsBody->m_pBody->GetFixtureList(), nullptr);
        s_OnHit = nullptr;
    }
}
