// Joints: values by kind for every joint type, the creators' messages and refusals, joints holding their bodies
// over many steps, and the lifetimes of joint records (gear joints, destroyed bodies, other worlds).
#include "tests/Physics/PhysicsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Box2D tolerates position errors of about this size in joints, in metres, so the checks below
// allow it instead of asking for an exact fit.
constexpr float kSlop = b2_linearSlop;

double Id(const CInstance* instance)
{
    return instance->m_id;
}

// Kinds used below: 0 to 3 are x and y of anchors A and B in pixels, 4 to 6 the reaction, 8 an
// angle in radians, 11 the slide along the axis in pixels and 15 a length in pixels. For a pulley,
// 15 and 16 are its two sides.
double Get(double joint, int kind)
{
    return Test_CallBuiltin("physics_joint_get_value", {joint, double(kind)});
}

// Nothing comes back from a write, so a refused one shows only when the kind is read again with
// Get.
void Set(double joint, int kind, double value)
{
    Test_CallBuiltin("physics_joint_set_value", {joint, double(kind), value});
}

// The instance must have a bound fixture first, since the body pointer is followed without a
// check.
b2Body* BodyOf(const CInstance* instance)
{
    return instance->m_pPhysicsBody->m_pBody;
}

class PhysicsJointTest : public PhysicsTest
{
protected:
    // Density 0 gives a static body, which serves as the unmoving end of a joint. The fixture is
    // bound here because the joint creators refuse an instance without a body.
    CInstance* Fixed(float x, float y)
    {
        CInstance* instance = Add(kObjPlain, x, y);
        Bind(Box(4, 4, 0), instance);
        return instance;
    }
    CInstance* Ball(float x, float y)
    {
        CInstance* instance = Add(kObjPlain, x, y);
        Bind(Circle(4, 1), instance);
        return instance;
    }
    // The fixed arguments switch the limits on, give the motor a maximum torque of 3 and a speed
    // of 2, switch it on, and leave collision between the two bodies off. Kinds 10 and 7 read the
    // torque and speed back.
    double Revolute(CInstance* a, CInstance* b, double x, double y, double lower = -45, double upper = 45)
    {
        return Test_CallBuiltin("physics_joint_revolute_create", {Id(a), Id(b), x, y, lower, upper, 1, 3, 2, 1, 0});
    }
    void Run(int frames, const std::function<void()>& check = nullptr)
    {
        for (int i = 0; i < frames; ++i)
        {
            // One step of 1/60 s, so 600 frames are ten seconds. The check runs after each step,
            // which lets a caller catch a worst value that a look at the end state would miss.
            World()->Update(60, false);
            if (check) check();
        }
    }
};

// Every joint type once, between a fixed body S at (100, 100) and balls A at (200, 100) and B at (100, 150).
TEST_F(PhysicsJointTest, ValuesByKindForEveryJointType)
{
    CInstance* s = Fixed(100, 100);
    CInstance* a = Ball(200, 100);
    CInstance* b = Ball(100, 150);
    std::map<std::string, double> j;
    j["revolute"] = Revolute(s, a, 100, 100);
    j["prismatic"] =
        Test_CallBuiltin("physics_joint_prismatic_create", {Id(s), Id(b), 100, 150, 0, 1, -10, 10, 1, 4, 1, 1, 0});
    j["distance"] = Test_CallBuiltin("physics_joint_distance_create", {Id(s), Id(a), 100, 100, 200, 100, 0});
    // The ground anchors are (200, 40) and (100, 60), so the sides start at 100 - 40 = 60 and 150
    // - 60 = 90 pixels, the values expected of kinds 15 and 16.
    j["pulley"] = Test_CallBuiltin("physics_joint_pulley_create", {Id(a), Id(b), 200, 40, 100, 60, 0, 0, 0, 0, 1, 0});
    // Made after the revolute and prismatic joints because it takes their ids; a Box2D gear
    // couples joints of those two types.
    j["gear"] = Test_CallBuiltin("physics_joint_gear_create", {Id(a), Id(b), j["revolute"], j["prismatic"], 1});
    j["wheel"] = Test_CallBuiltin("physics_joint_wheel_create", {Id(s), Id(a), 200, 100, 0, 1, 1, 5, 3, 4, 0.5, 0});
    j["weld"] = Test_CallBuiltin("physics_joint_weld_create", {Id(s), Id(b), 100, 150, 30, 2, 0.25, 0});
    j["friction"] = Test_CallBuiltin("physics_joint_friction_create", {Id(s), Id(a), 200, 100, 6, 7, 0});
    // The anchors are 50 pixels apart and the maximum is 80, so the rope starts slack and kind 22
    // reads the maximum, not the present distance.
    j["rope"] = Test_CallBuiltin("physics_joint_rope_create", {Id(s), Id(b), 100, 100, 100, 150, 80, 0});
    for (const auto& [name, id] : j)
        ASSERT_GT(id, 0) << name;

    // Kinds 7 to 24 each type answers and takes; every other kind of 7 to 25 reads 0 and ignores writes.
    const std::map<std::string, std::set<int>> answers = {{"revolute", {7, 8, 9, 10, 19, 20, 21}},
                                                          {"prismatic", {7, 11, 12, 13, 14}},
                                                          {"distance", {15, 17, 18}},
                                                          {"pulley", {15, 16}},
                                                          {"gear", {}},
                                                          {"wheel", {7, 9, 10, 11, 12, 17, 18}},
                                                          {"weld", {8, 17, 18}},
                                                          {"friction", {23, 24}},
                                                          {"rope", {22}}};
    // Each set here is contained in the type's set above: measured values such as the revolute's
    // angle (8) or the prismatic's slide (11) can be read but not written.
    const std::map<std::string, std::set<int>> takes = {{"revolute", {7, 10, 19, 20, 21}},
                                                        {"prismatic", {7, 14}},
                                                        {"distance", {15, 17, 18}},
                                                        {"pulley", {}},
                                                        {"gear", {}},
                                                        {"wheel", {7, 10, 17, 18}},
                                                        {"weld", {17, 18}},
                                                        {"friction", {23, 24}},
                                                        {"rope", {22}}};
    // The weld was given 30 degrees and reads about -0.5236, because engine angles are radians and
    // turn the opposite way from instance angles.
    const std::map<std::string, std::map<int, double>> known = {
        {"revolute", {{0, 100}, {1, 100}, {7, 2}, {8, 0}, {10, 3}, {19, -45}, {20, 45}, {21, 1}}},
        {"prismatic", {{7, 1}, {11, 0}, {14, 4}}},
        {"distance", {{0, 100}, {1, 100}, {2, 200}, {3, 100}, {15, 100}, {17, 0}, {18, 0}}},
        {"pulley", {{15, 60}, {16, 90}}},
        {"wheel", {{7, 3}, {10, 5}, {17, 0.5}, {18, 4}}},
        {"weld", {{8, 30 * -0.017453292}, {17, 0.25}, {18, 2}}},
        {"friction", {{23, 7}, {24, 6}}},
        {"rope", {{22, 80}}}};
    for (const auto& [name, id] : j)
    {
        for (int kind = 7; kind <= 25; ++kind)
            if (!answers.at(name).count(kind))
            {
                EXPECT_EQ(Get(id, kind), 0) << name << " kind " << kind;
            }
        EXPECT_EQ(Get(id, -1), 0) << name;
        if (known.count(name))
        {
            for (const auto& [kind, value] : known.at(name))
                EXPECT_NEAR(Get(id, kind), value, 1e-3) << name << " kind " << kind;
        }
        // No step runs between this snapshot and the second reading, so the two can be compared
        // exactly, including anchors and reactions.
        std::vector<double> before;
        for (int kind = 0; kind <= 24; ++kind)
            before.push_back(Get(id, kind));
        // None of the known values above is 0.125, so a write that got through to one of them
        // would show. Kinds 0 to 6 are in no set and are therefore written for every type.
        for (int kind = 0; kind <= 25; ++kind)
            if (!takes.at(name).count(kind)) Set(id, kind, 0.125);
        for (int kind = 0; kind <= 24; ++kind)
            EXPECT_EQ(Get(id, kind), before[kind]) << name << " kind " << kind << " took a write";
    }

    // Writes of the kinds each type takes (lengths in metres, read back in pixels).
    struct SWrite
    {
        const char* joint;
        int kind;
        double value, reads;
    };
    // The rows run in order and build on one another. A length of 3 m reads 30 pixels at scale
    // 0.1. The revolute's lower limit becomes -30; 60 is then refused because it lies above the
    // upper limit 45, and an upper limit of -40 is refused because it lies below -30. A negative
    // friction force and a NaN length also leave the old value. The limit switch (21) takes 0.4 as
    // off and 0.6 as on.
    const SWrite writes[] = {
        {"revolute", 7, -1, -1},   {"revolute", 10, 8, 8},     {"prismatic", 7, 2.5, 2.5}, {"prismatic", 14, 9, 9},
        {"distance", 15, 3, 30},   {"distance", 17, 0.7, 0.7}, {"distance", 18, 1.5, 1.5}, {"wheel", 7, -2, -2},
        {"wheel", 10, 1, 1},       {"wheel", 17, 0.1, 0.1},    {"wheel", 18, 6, 6},        {"weld", 17, 0.3, 0.3},
        {"weld", 18, 5, 5},        {"friction", 23, 2, 2},     {"friction", 24, 3, 3},     {"friction", 23, -1, 2},
        {"rope", 22, 4, 40},       {"revolute", 21, 0.4, 0},   {"revolute", 21, 0.6, 1},   {"revolute", 19, -30, -30},
        {"revolute", 19, 60, -30}, {"revolute", 20, -40, 45},  {"distance", 15, kNaN, 30}};
    for (const SWrite& w : writes)
    {
        Set(j[w.joint], w.kind, w.value);
        EXPECT_NEAR(Get(j[w.joint], w.kind), w.reads, 1e-4) << w.joint << " kind " << w.kind << " = " << w.value;
    }
    EXPECT_NEAR(Get(j["revolute"], 20), 45, 1e-4); // a lower limit write keeps the upper one
    EXPECT_NEAR(Get(j["rope"], 15), 0, 0);
    // A spring distance joint keeps its length; a rigid one holds its length range to it.
    auto* distance = static_cast<b2DistanceJoint*>(PhysicsJoint_Find(int(j["distance"]))->m_pJoint);
    // The frequency of 1.5 written above made this joint a spring. Its length range is then
    // practically open, so that the spring alone pulls it towards its length.
    EXPECT_GT(distance->GetStiffness(), 0.0f);
    EXPECT_GT(distance->GetMaxLength(), 1e6f);
    // Frequency 0 makes the joint rigid again: no stiffness, and both ends of the range closed on
    // the 3 m written above.
    Set(j["distance"], 18, 0);
    EXPECT_EQ(distance->GetStiffness(), 0.0f);
    EXPECT_FLOAT_EQ(distance->GetMinLength(), 3.0f);
    EXPECT_FLOAT_EQ(distance->GetMaxLength(), 3.0f);
    Run(30); // every kind of joint steps
}

TEST_F(PhysicsJointTest, CreatorMessagesAndRefusals)
{
    ErrorCapture errors;
    CInstance* s = Fixed(100, 100);
    CInstance* a = Ball(200, 100);
    CInstance* bare = Add(kObjPlain, 10, 10);
    // Ids start at 1 in a freshly booted game. The literal ids 1 and 3 further down rely on this
    // order of creation.
    EXPECT_EQ(Revolute(s, a, 100, 100), 1);
    const double second = Test_CallBuiltin("physics_joint_distance_create", {Id(s), Id(a), 100, 100, 200, 100, 0});
    EXPECT_EQ(second, 2);
    Test_CallBuiltin("physics_joint_delete", {second});
    Test_CallBuiltin("physics_joint_delete", {second}); // unknown ids are ignored silently
    EXPECT_EQ(errors.Text(), "");
    // The id of the deleted joint 2 is not given out again, so the next joint is 3.
    EXPECT_EQ(Test_CallBuiltin("physics_joint_distance_create", {Id(s), Id(a), 100, 100, 200, 100, 0}), 3);

    struct SCase
    {
        const char* creator;
        std::vector<double> args;
        const char* message;
    };
    // The creators accept an object index where an instance id goes; with no instance of that
    // object, the message names the index, here 2.
    const double ghost = kObjGhost; // an object without instances
    const std::vector<SCase> cases = {
        {"physics_joint_distance_create", {Id(s), ghost, 0, 0, 1, 1, 0}, "Unable to find instance: 2"},
        {"physics_joint_distance_create", {123456, Id(s), 0, 0, 1, 1, 0}, "Unable to find instance: 123456"},
        {"physics_joint_revolute_create",
         {Id(s), Id(bare), 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "physics_joint_revolute_create: An instance does not have an associated physics representation"},
        {"physics_joint_rope_create",
         {Id(bare), Id(a), 0, 0, 1, 1, 5, 0},
         "physics_rope_distance_create: An instance does not have an associated physics representation"},
        {"physics_joint_pulley_create",
         {Id(s), Id(a), 100, 0, 200, 0, 0, 0, 0, 0, 0, 0},
         "physics_joint_pulley_create: The ratio must be positive"},
        {"physics_joint_gear_create", {Id(s), Id(a), 1, 99, 1}, "A joint does not exist"},
    };
    for (const SCase& c : cases)
    {
        errors.Clear();
        // A refused creation must leave no record behind, so the count is compared as well as the
        // result.
        const int before = PhysicsJoint_Count();
        double result = 0;
        // The call takes a braced list, whose length is fixed in the source, so each number of
        // arguments has its own branch. The default branch reads twelve; a new case with another
        // count needs a branch of its own.
        switch (c.args.size())
        {
            case 5:
                result = Test_CallBuiltin(c.creator, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
                break;
            case 7:
                result = Test_CallBuiltin(
                    c.creator, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6]});
                break;
            case 8:
                result = Test_CallBuiltin(c.creator, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                                      c.args[6], c.args[7]});
                break;
            case 11:
                result = Test_CallBuiltin(c.creator, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                                      c.args[6], c.args[7], c.args[8], c.args[9], c.args[10]});
                break;
            default:
                result =
                    Test_CallBuiltin(c.creator, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                                 c.args[6], c.args[7], c.args[8], c.args[9], c.args[10], c.args[11]});
        }
        EXPECT_EQ(result, -1) << c.message;
        EXPECT_TRUE(errors.Contains(c.message)) << errors.Text();
        EXPECT_EQ(PhysicsJoint_Count(), before) << c.message;
    }

    // A gear of a revolute and a distance joint makes nothing and reports nothing.
    errors.Clear();
    EXPECT_EQ(Test_CallBuiltin("physics_joint_gear_create", {Id(s), Id(a), 1, 3, 1}), -1);
    // The two records are the revolute 1 and the distance joint 3, the joints still alive at this
    // point.
    EXPECT_EQ(PhysicsJoint_Count(), 2);
    // Non-finite numbers are refused; limits given upside down are stored in order.
    EXPECT_EQ(Test_CallBuiltin("physics_joint_distance_create", {Id(s), Id(a), kNaN, 100, 200, 100, 0}), -1);
    const double flipped = Revolute(s, a, 100, 100, 45, -45);
    EXPECT_NEAR(Get(flipped, 19), -45, 1e-4);
    EXPECT_NEAR(Get(flipped, 20), 45, 1e-4);
    const double slid =
        Test_CallBuiltin("physics_joint_prismatic_create", {Id(s), Id(a), 100, 100, 1, 0, 10, -10, 1, 0, 0, 0, 0});
    ASSERT_GE(slid, 0);
    const auto* prismatic = static_cast<b2PrismaticJoint*>(PhysicsJoint_Find(int(slid))->m_pJoint);
    // Limits of 10 and -10 must come out mirrored about zero with the lower one negative, which
    // shows they were put in order without depending on the scale.
    EXPECT_FLOAT_EQ(prismatic->GetLowerLimit(), -prismatic->GetUpperLimit());
    EXPECT_LT(prismatic->GetLowerLimit(), 0.0f);
    EXPECT_EQ(errors.Text(), "");

    // A weld has no motor: enabling it changes nothing and reports nothing.
    const double weld = Test_CallBuiltin("physics_joint_weld_create", {Id(s), Id(a), 150, 100, 0, 0, 0, 0});
    Test_CallBuiltin("physics_joint_enable_motor", {weld, 1});
    EXPECT_EQ(errors.Text(), "");
    auto* revolute = static_cast<b2RevoluteJoint*>(PhysicsJoint_Find(1)->m_pJoint);
    // Put to sleep first, so that being awake afterwards can only come from the switch. Joint 1
    // was created with its motor on, which makes this a real change.
    BodyOf(a)->SetAwake(false);
    Test_CallBuiltin("physics_joint_enable_motor", {1, 0});
    EXPECT_FALSE(revolute->IsMotorEnabled());
    EXPECT_TRUE(BodyOf(a)->IsAwake());

    // Unknown joints.
    for (const char* name : {"physics_joint_enable_motor", "physics_joint_get_value", "physics_joint_set_value"})
    {
        errors.Clear();
        const double result = Test_CallBuiltin(name, {77, 1, 1});
        EXPECT_TRUE(errors.Contains("A joint does not exist")) << name;
        // The result -1 sets an unknown joint apart from a kind that an existing joint does not
        // answer, which reads 0.
        if (std::string(name) == "physics_joint_get_value")
        {
            EXPECT_EQ(result, -1);
        }
    }

    // Without a world.
    CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
    // The world is only unhooked from the room, not deleted, so its bodies and joints live on. It
    // has to be put back before the test ends, or the room would no longer have it at teardown.
    g_CurrentRoom->m_pPhysicsWorld = nullptr;
    for (const char* name : {"physics_joint_delete", "physics_world_draw_debug", "physics_draw_debug"})
    {
        errors.Clear();
        Test_CallBuiltin(name, {1});
        EXPECT_TRUE(errors.Contains("The current room does not have a physics world representation")) << name;
    }
    errors.Clear();
    EXPECT_EQ(Test_CallBuiltin("physics_joint_distance_create", {Id(s), Id(a), 0, 0, 1, 1, 0}), -1);
    EXPECT_TRUE(errors.Contains("The current room does not have a physics world representation"));
    g_CurrentRoom->m_pPhysicsWorld = world;
    // The loop above asked for joint 1 to be deleted while there was no world; the joint must have
    // survived that.
    EXPECT_NE(PhysicsJoint_Find(1), nullptr);
}
// The engine position of an instance's body, metres.
b2Vec2 Where(const CInstance* instance)
{
    return BodyOf(instance)->GetPosition();
}

double Plain(const char* creator, std::initializer_list<double> args)
{
    return Test_CallBuiltin(creator, args);
}

TEST_F(PhysicsJointTest, RevoluteAndDistanceJointsHold)
{
    CInstance* s = Fixed(100, 100);
    CInstance* pendulum = Ball(160, 100);
    // The zeros after the anchor leave limits and motor off, so the ball swings freely on a 60
    // pixel arm from a start level with its anchor.
    const double revolute =
        Plain("physics_joint_revolute_create", {Id(s), Id(pendulum), 100, 100, 0, 0, 0, 0, 0, 0, 0});
    CInstance* hanging = Ball(160, 200);
    const double distance = Plain("physics_joint_distance_create", {Id(s), Id(hanging), 100, 100, 160, 200, 0});
    // From (100, 100) to (160, 200) is 60 by 100 pixels, or 6 by 10 m at scale 0.1: about 11.66 m.
    const float length = std::hypot(6.0f, 10.0f);
    float worstGap = 0, worstLength = 0;
    Run(600,
        [&]
        {
            // The gap lies between anchor A (kinds 0 and 1) and anchor B (2 and 3). These are
            // pixels, so the factor 0.1 turns them into metres for the comparison with the slop.
            worstGap = std::max(
                worstGap,
                float(std::hypot(Get(revolute, 0) - Get(revolute, 2), Get(revolute, 1) - Get(revolute, 3)) * 0.1));
            worstLength = std::max(worstLength, std::abs((Where(hanging) - b2Vec2(10, 10)).Length() - length));
        });
    EXPECT_LE(worstGap, kSlop);
    EXPECT_LE(worstLength, 0.005f * length);
    EXPECT_GT(pendulum->m_y, 130); // it swung
    EXPECT_NEAR(Get(distance, 15), length * 10, 1e-3);
}

// The reaction of a joint reads 0 until a step has solved it (the engine's directions are not set before), then the
// force that holds the body: a ball hanging straight below its anchor is held up by its weight.
TEST_F(PhysicsJointTest, ReactionReadsZeroUntilSolvedThenTheWeightItHolds)
{
    CInstance* s = Fixed(100, 100);
    CInstance* hanging = Ball(100, 200);
    const double distance = Plain("physics_joint_distance_create", {Id(s), Id(hanging), 100, 100, 100, 200, 0});
    const double rope = Plain("physics_joint_rope_create", {Id(s), Id(hanging), 100, 100, 100, 200, 100, 0});
    for (double joint : {distance, rope})
        for (int kind = 4; kind <= 6; ++kind)
            EXPECT_EQ(Get(joint, kind), 0) << "joint " << joint << " kind " << kind;
    // While both joints hold the ball they could share its load; with the rope gone the distance
    // joint carries the full weight.
    Test_CallBuiltin("physics_joint_delete", {rope});
    Run(300);
    // The impulse of a step is the weight times the step (1/60 s), read scaled by 1/60 per step.
    const double weight = BodyOf(hanging)->GetMass() * 10;
    EXPECT_NEAR(Get(distance, 4), 0, weight * 1e-4);
    // Step time and read scale are 1/60 each, which gives the 3600: a weight of 5 N would read
    // about -0.0014. The sign is negative because y grows downwards and the joint pulls up.
    EXPECT_NEAR(Get(distance, 5), -weight / 3600, weight / 3600 * 0.02);
    EXPECT_NEAR(Get(distance, 6), 0, weight * 1e-4);
}

TEST_F(PhysicsJointTest, WeldHoldsTheRelativeAngleAndPosition)
{
    CInstance* s = Fixed(100, 100);
    CInstance* arm = Add(kObjPlain, 130, 100);
    // Set before the fixture is bound, so the body is created at this angle, about -0.5236 rad in
    // the engine.
    arm->SetImageAngle(30);
    Bind(Box(10, 2, 1), arm);
    // The reference angle is given like instance angles: welded at their own angles, they stay as placed.
    Plain("physics_joint_weld_create", {Id(s), Id(arm), 115, 100, 30, 0, 0, 0});
    // The arm's place in the fixed body's own frame, taken before the first step as the reference
    // for the drift below.
    const b2Vec2 local = BodyOf(s)->GetLocalPoint(Where(arm));
    float worstAngle = 0, worstPlace = 0;
    Run(600,
        [&]
        {
            worstAngle = std::max(worstAngle, std::abs(BodyOf(arm)->GetAngle() - 30 * -0.017453292f));
            worstPlace = std::max(worstPlace, (BodyOf(s)->GetLocalPoint(Where(arm)) - local).Length());
        });
    EXPECT_LE(worstAngle, 0.01f);
    // The arm's centre lies 15 pixels, 1.5 m, from the weld's anchor, so a small error in angle
    // also shifts the centre; the bound is therefore wider than a single slop.
    EXPECT_LE(worstPlace, 2 * kSlop);
}

TEST_F(PhysicsJointTest, PrismaticBodyStaysOnItsAxisInsideItsLimits)
{
    CInstance* s = Fixed(100, 100);
    CInstance* slider = Ball(100, 100);
    const double prismatic =
        Plain("physics_joint_prismatic_create", {Id(s), Id(slider), 100, 100, 1, 1, -20, 20, 1, 0, 0, 0, 0});
    const b2Vec2 start = Where(slider);
    b2Vec2 axis(1, 1);
    // The cross product with a unit vector is the distance from the axis in metres. Left at (1,
    // 1), the axis would make it larger by the square root of 2.
    axis.Normalize();
    float worstOff = 0, highest = -1e9f, lowest = 1e9f;
    Run(600,
        [&]
        {
            worstOff = std::max(worstOff, std::abs(b2Cross(axis, Where(slider) - start)));
            highest = std::max(highest, float(Get(prismatic, 11)));
            lowest = std::min(lowest, float(Get(prismatic, 11)));
        });
    EXPECT_LE(worstOff, kSlop);
    // Kind 11 is in pixels, so the slop is multiplied by 10: the slide may reach 20.05 pixels.
    EXPECT_LE(highest, 20 + kSlop * 10);
    EXPECT_GE(lowest, -20 - kSlop * 10);
    EXPECT_GT(highest, 19); // it slid down to its limit
}

TEST_F(PhysicsJointTest, RopeNeverExceedsItsMaximumLength)
{
    CInstance* s = Fixed(100, 100);
    CInstance* load = Ball(100, 130);
    // The ball starts 30 pixels below the anchor with 60 allowed, so it falls freely for 3 m
    // before the rope catches it.
    const double rope = Plain("physics_joint_rope_create", {Id(s), Id(load), 100, 100, 100, 130, 60, 0});
    float longest = 0;
    Run(600, [&] { longest = std::max(longest, (Where(load) - b2Vec2(10, 10)).Length()); });
    EXPECT_LE(longest, 6 + kSlop);
    EXPECT_GT(longest, 6 - kSlop); // it went taut
    EXPECT_NEAR(Get(rope, 22), 60, 1e-3);
}

TEST_F(PhysicsJointTest, PulleyAndGearKeepTheirSums)
{
    CInstance* left = Ball(80, 150);
    CInstance* right = Ball(160, 150);
    BodyOf(left)->GetFixtureList()->SetDensity(3);
    // Changing a fixture's density does not change the body's mass in Box2D until it is
    // recomputed. Without this call the two balls would weigh the same.
    BodyOf(left)->ResetMassData();
    const double pulley =
        Plain("physics_joint_pulley_create", {Id(left), Id(right), 80, 50, 160, 50, 0, 0, 0, 0, 2, 0});
    // With ratio 2 the joint keeps the left side plus twice the right one constant: here 100 + 2 *
    // 100 = 300 pixels, so the tolerance below is 0.3.
    const double sum = Get(pulley, 15) + 2 * Get(pulley, 16);

    CInstance* s = Fixed(100, 300);
    CInstance* wheel1 = Ball(100, 300);
    CInstance* wheel2 = Ball(200, 300);
    CInstance* s2 = Fixed(200, 300);
    const double r1 = Plain("physics_joint_revolute_create", {Id(s), Id(wheel1), 100, 300, 0, 0, 0, 0, 0, 0, 0});
    const double r2 = Plain("physics_joint_revolute_create", {Id(s2), Id(wheel2), 200, 300, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_GT(Plain("physics_joint_gear_create", {Id(wheel1), Id(wheel2), r1, r2, 2}), 0);
    // Only the first wheel gets a spin; the second turns because the gear drives it. With ratio 2,
    // a turn of 1 rad of the first goes with -0.5 rad of the second, which leaves the sum
    // unchanged.
    BodyOf(wheel1)->SetAngularVelocity(3);
    const double coupled = Get(r1, 8) + 2 * Get(r2, 8);

    float worstPulley = 0, worstGear = 0;
    Run(600,
        [&]
        {
            worstPulley = std::max(worstPulley, float(std::abs(Get(pulley, 15) + 2 * Get(pulley, 16) - sum)));
            worstGear = std::max(worstGear, float(std::abs(Get(r1, 8) + 2 * Get(r2, 8) - coupled)));
        });
    EXPECT_LE(worstPulley, 0.001 * sum);
    EXPECT_LE(worstGear, 0.01f);
    EXPECT_GT(std::abs(Get(pulley, 15) - 100), 5); // the heavier side went down
    EXPECT_GT(std::abs(Get(r1, 8)), 1);            // the wheels turned
}

TEST_F(PhysicsJointTest, DistanceSpringOscillatesAtItsFrequency)
{
    // With gravity the ball would also swing about the fixed body and hang at another length;
    // without it the motion stays on the line between the two.
    Test_CallBuiltin("physics_world_gravity", {0, 0});
    CInstance* s = Fixed(100, 100);
    CInstance* mass = Ball(200, 100);
    const double spring = Plain("physics_joint_distance_create", {Id(s), Id(mass), 100, 100, 200, 100, 0});
    // A frequency of 2 turns the rigid joint into a spring. Its damping stays at the 0 it was
    // created with, so the swing goes on for the whole run.
    Set(spring, 18, 2);
    Set(spring, 15, 8); // rest length 8 m, released at 10 m
    std::vector<float> lengths;
    Run(600, [&] { lengths.push_back((Where(mass) - b2Vec2(10, 10)).Length()); });
    std::vector<int> peaks;
    // Strictly above the frame before but at least level with the one after, so a flat top of two
    // equal frames counts as one peak.
    for (size_t i = 1; i + 1 < lengths.size(); ++i)
        if (lengths[i] > lengths[i - 1] && lengths[i] >= lengths[i + 1]) peaks.push_back(int(i));
    ASSERT_GE(peaks.size(), 10u);
    // n peaks enclose n - 1 periods, and 60 frames make a second. At 2 Hz the peaks lie 30 frames
    // apart: 570 frames between 20 peaks give 570 / 19 / 60 = 0.5 s.
    const double period = double(peaks.back() - peaks.front()) / double(peaks.size() - 1) / 60.0;
    EXPECT_NEAR(period, 0.5, 0.025);
    EXPECT_LT(*std::min_element(lengths.begin(), lengths.end()), 7.0f); // it swings through its rest length
}

TEST_F(PhysicsJointTest, DeletionLeavesNoRecordOrEngineJointBehind)
{
    CInstance* s = Fixed(100, 100);
    CInstance* a = Ball(150, 100);
    CInstance* b = Ball(200, 100);
    CInstance* s2 = Fixed(200, 100);
    const double r1 = Plain("physics_joint_revolute_create", {Id(s), Id(a), 150, 100, 0, 0, 0, 0, 0, 0, 0});
    const double r2 = Plain("physics_joint_revolute_create", {Id(s2), Id(b), 200, 100, 0, 0, 0, 0, 0, 0, 0});
    const double gear = Plain("physics_joint_gear_create", {Id(a), Id(b), r1, r2, 1});
    BodyOf(a)->SetAngularVelocity(2);
    // Deleting a joint a gear couples deletes the gear first.
    Test_CallBuiltin("physics_joint_delete", {r1});
    // A Box2D gear keeps pointers to the two joints it couples, so it must not outlive either of
    // them. Of the three joints, r2 is left.
    EXPECT_EQ(PhysicsJoint_Find(int(gear)), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(int(r1)), nullptr);
    EXPECT_EQ(World()->m_pWorld->GetJointCount(), 1);
    Run(10);

    // A body going takes its joints' records (and gears on them) with it.
    const double r3 = Plain("physics_joint_revolute_create", {Id(s), Id(a), 150, 100, 0, 0, 0, 0, 0, 0, 0});
    Plain("physics_joint_gear_create", {Id(a), Id(b), r3, r2, 1});
    Plain("physics_joint_distance_create", {Id(a), Id(b), 150, 100, 200, 100, 0});
    // The four are r2, r3, the new gear and the distance joint. All but r3 touch b, so one record
    // is left once b's body is gone.
    EXPECT_EQ(PhysicsJoint_Count(), 4);
    delete b->m_pPhysicsBody;
    // Cleared by hand, because the instance itself lives on and would otherwise hold a pointer to
    // the deleted body.
    b->m_pPhysicsBody = nullptr;
    EXPECT_EQ(PhysicsJoint_Count(), 1);
    EXPECT_NE(PhysicsJoint_Find(int(r3)), nullptr);
    EXPECT_EQ(World()->m_pWorld->GetJointCount(), 1);
    Run(10);

    // Another room's world: its bodies are not joined from here, its joints are deleted in it, and its teardown
    // deletes the rest.
    ErrorCapture errors;
    auto* other = new CPhysicsWorld(60, 0.1f);
    CInstance* c = Add(kObjPlain, 300, 100);
    CInstance* d = Add(kObjPlain, 340, 100);
    ASSERT_GE(other->CreateBody(PhysicsFixture_Find(Box(4, 4, 0)), c, 0, 0), 0);
    ASSERT_GE(other->CreateBody(PhysicsFixture_Find(Circle(4, 1)), d, 0, 0), 0);
    // Instance d does have a body, but in the other world, so the creator answers as if it had
    // none.
    EXPECT_EQ(Plain("physics_joint_distance_create", {Id(a), Id(d), 150, 100, 340, 100, 0}), -1);
    EXPECT_TRUE(errors.Contains(
        "physics_joint_distance_create: An instance does not have an associated physics representation"));
    // Since the built-in creators work on the current room's world, these joints are made from
    // engine definitions passed straight to PhysicsJoint_Create.
    b2RevoluteJointDef revolute;
    revolute.Initialize(BodyOf(c), BodyOf(d), BodyOf(d)->GetPosition());
    const int there1 = PhysicsJoint_Create(other, &revolute)->m_id;
    const int there2 = PhysicsJoint_Create(other, &revolute)->m_id;
    b2GearJointDef coupling;
    coupling.bodyA = BodyOf(c);
    coupling.bodyB = BodyOf(d);
    coupling.joint1 = PhysicsJoint_Find(there1)->m_pJoint;
    coupling.joint2 = PhysicsJoint_Find(there2)->m_pJoint;
    PhysicsJoint_Create(other, &coupling);
    const b2Joint* kept = PhysicsJoint_Find(there2)->m_pJoint;
    Test_CallBuiltin("physics_joint_delete", {double(there1)});
    // Deleting the first joint took the gear along, so one of three is left. The pointer check
    // makes sure it is the second joint, and the current room's world still has its own.
    EXPECT_EQ(other->m_pWorld->GetJointCount(), 1);
    EXPECT_EQ(other->m_pWorld->GetJointList(), kept);
    EXPECT_EQ(World()->m_pWorld->GetJointCount(), 1);
    PhysicsJoint_Create(other, &revolute);
    // This field still pointed at the deleted joint, so it has to be replaced before the
    // definition is used again.
    coupling.joint1 = PhysicsJoint_Find(there2)->m_pJoint;
    coupling.joint2 = PhysicsJoint_Create(other, &revolute)->m_pJoint;
    PhysicsJoint_Create(other, &coupling); // torn down with the world, gear and all
    delete other;
    // The remaining record is r3 in the current room's world. The instances outlive the deleted
    // world, so their body pointers must have been cleared with it.
    EXPECT_EQ(PhysicsJoint_Count(), 1);
    EXPECT_EQ(d->m_pPhysicsBody, nullptr);
    Run(10);
}
} // namespace

// The motors of the three kinds of joint that have one switch on and off, and every switch wakes the bodies, also one
// that leaves the motor as it was.
TEST_F(PhysicsJointTest, MotorsSwitchOnAndOffAndWakeTheBodies)
{
    CInstance* s = Fixed(100, 100);
    CInstance* a = Ball(200, 100);
    const double revolute = Revolute(s, a, 100, 100);
    const double prismatic =
        Test_CallBuiltin("physics_joint_prismatic_create", {Id(s), Id(a), 200, 100, 0, 1, -10, 10, 1, 4, 1, 1, 0});
    const double wheel =
        Test_CallBuiltin("physics_joint_wheel_create", {Id(s), Id(a), 200, 100, 0, 1, 1, 5, 3, 4, 0.5, 0});
    // Box2D's base joint class has no motor query, so the type decides the cast. A type without a
    // motor reports a failure with ADD_FAILURE, since the ASSERT macros cannot be used in a
    // function that returns a value.
    auto motorOn = [](double id)
    {
        b2Joint* j = PhysicsJoint_Find(static_cast<int>(id))->m_pJoint;
        switch (j->GetType())
        {
            case e_revoluteJoint:
                return static_cast<b2RevoluteJoint*>(j)->IsMotorEnabled();
            case e_prismaticJoint:
                return static_cast<b2PrismaticJoint*>(j)->IsMotorEnabled();
            case e_wheelJoint:
                return static_cast<b2WheelJoint*>(j)->IsMotorEnabled();
            default:
                ADD_FAILURE() << "no motor";
                return false;
        }
    };
    for (const double id : {revolute, prismatic, wheel})
    {
        ASSERT_GT(id, 0);
        // Each value twice: the engine wakes the bodies only when the switch changes.
        for (const bool on : {false, false, true, true})
        {
            SCOPED_TRACE(id);
            // Put back to sleep before each switch, or the wake-up from the previous round would
            // hide a missing one. The motors start on, so the rounds are a change, a repeat, a
            // change and a repeat.
            BodyOf(a)->SetAwake(false);
            Test_CallBuiltin("physics_joint_enable_motor", {id, on ? 1.0 : 0.0});
            EXPECT_EQ(motorOn(id), on);
            EXPECT_TRUE(BodyOf(a)->IsAwake());
        }
    }
}
