// The joint built-ins: the nine creators, motors, values by kind and deletion.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

#include <cmath>

#include <cstdio>
#include <string>
#include <utility>

namespace
{
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoJoint = "A joint does not exist";

// Turns a creator's target into a single instance. Self and other are handled before the sign test
// because they are special targets, not ids to look up.
CInstance* ResolveInstance(int target, CInstance* self, CInstance* other)
{
    if (target == INSTANCE_TARGET_SELF) return self;
    if (target == INSTANCE_TARGET_OTHER) return other;
    // Other negative targets do not name one definite instance, so they count as not found and the
    // caller reports them.
    if (target < 0) return nullptr;
    // An object's first instance (its list includes descendants), or the instance with that id.
    CInstanceIterator it(target, self, other, false);
    return it.Get();
}

// The two bodies a creator joins, both in the current room's world; false after the report.
struct SJointBodies
{
    // The defaults mark an unresolved set; a and b are filled together at the very end of
    // ResolveBodies, so use them only after it returned true.
    CPhysicsWorld* world = nullptr;
    b2Body* a = nullptr;
    b2Body* b = nullptr;
    float s = 1.0f;
};

// Checks in a fixed order: both instances, then the world, then both bodies. Only the first
// failure is reported, and the creator then leaves its result at -1.
bool ResolveBodies(const char* creator, CInstance* self, CInstance* other, RValue* args, SJointBodies* out)
{
    CInstance* instances[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const int target = TKGI32(args, i);
        instances[i] = ResolveInstance(target, self, other);
        if (instances[i] == nullptr)
        {
            char text[64];
            // The text needs at most 37 bytes, 25 for the words, 11 for the longest int and the
            // terminator, so it fits the buffer.
            std::snprintf(text, sizeof text, "Unable to find instance: %d", target);
            Error_ReportWithContext(text, false);
            return false;
        }
    }
    out->world = Physics_CurrentWorld();
    // Bodies of another room's world (a persistent instance carried here) count as missing: joints never join
    // two worlds.
    CPhysicsObject* bodyA = Physics_BodyOf(instances[0]);
    CPhysicsObject* bodyB = Physics_BodyOf(instances[1]);
    if (out->world == nullptr)
    {
        Error_ReportWithContext(kNoWorld, false);
        return false;
    }
    if (bodyA == nullptr || bodyB == nullptr)
    {
        const std::string text = std::string(creator) + ": An instance does not have an associated physics "
                                                        "representation";
        Error_ReportWithContext(text.c_str(), false);
        return false;
    }
    // All checks have passed, so the engine bodies and the scale are copied out for the creator to
    // build its definition from.
    out->a = bodyA->m_pBody;
    out->b = bodyB->m_pBody;
    out->s = out->world->m_scale;
    return true;
}

// Wakes both bodies and makes the joint.
CPhysicsJoint* MakeJoint(const SJointBodies& j, const b2JointDef* def)
{
    // Creating a joint does not wake bodies in Box2D, and sleeping ones are not simulated, so
    // without this the joint could sit without effect until something else disturbed them.
    j.a->SetAwake(true);
    j.b->SetAwake(true);
    return PhysicsJoint_Create(j.world, def);
}

// Reads the creator's numbers from args[first]; false after reporting a non-finite one.
template <int N> bool ReadNumbers(const char* creator, RValue* args, int first, float (&values)[N])
{
    // The array size sets how many arguments are read: four values from index 2 cover arguments 2
    // to 5. The loop goes on after a bad number, so the array is always filled and the creator is
    // reported once at most.
    bool finite = true;
    for (int i = 0; i < N; ++i)
    {
        values[i] = TKGF(args, first + i);
        finite = finite && std::isfinite(values[i]);
    }
    if (!finite) Physics_ReportRefused(creator);
    return finite;
}

// Gives the script the id that the motor, value and delete built-ins expect, or -1 when no joint
// was made.
void SetId(RValue& result, const CPhysicsJoint* joint)
{
    Result_SetReal(result, joint != nullptr ? joint->m_id : -1);
}

// Ordered limits: the engine aborts on a lower limit above the upper one.
void Order(float& lower, float& upper)
{
    // Limits of 45 and -45 become -45 and 45; ordered or equal ones stay as they are.
    if (lower > upper) std::swap(lower, upper);
}

TK_BUILTIN(F_JointDistanceCreate)
{
    constexpr const char* kName = "physics_joint_distance_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[4];
    // The numbers are tested before the instances are looked up, so a non-finite argument ends the
    // call without any instance report. The other creators keep this order.
    if (!ReadNumbers(kName, args, 2, v) || !ResolveBodies(kName, self, other, args, &j)) return;
    b2DistanceJointDef def;
    // Initialize expects world points and takes the joint's length from their distance: anchors
    // 100 room units apart at scale 0.1 give a length of 10.
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s), b2Vec2(v[2] * j.s, v[3] * j.s));
    def.collideConnected = TKGB(args, 6);
    SetId(result, MakeJoint(j, &def));
}

TK_BUILTIN(F_JointRopeCreate)
{
    constexpr const char* kName = "physics_rope_distance_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[5];
    if (!ReadNumbers(kName, args, 2, v) || !ResolveBodies(kName, self, other, args, &j)) return;
    // A rope is a distance joint free to move between length 0 and its maximum. With no stiffness
    // it pulls only when taut: a length of 200 at scale 0.1 lets the anchors drift up to 20 apart.
    b2DistanceJointDef def;
    def.bodyA = j.a;
    def.bodyB = j.b;
    // The fields are filled by hand instead of through Initialize, so the world anchors have to be
    // turned into each body's own frame here.
    def.localAnchorA = j.a->GetLocalPoint(b2Vec2(v[0] * j.s, v[1] * j.s));
    def.localAnchorB = j.b->GetLocalPoint(b2Vec2(v[2] * j.s, v[3] * j.s));
    def.length = v[4] * j.s;
    def.minLength = 0.0f;
    def.maxLength = v[4] * j.s;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.collideConnected = TKGB(args, 7);
    CPhysicsJoint* joint = MakeJoint(j, &def);
    // The engine sees the same joint type for ropes and plain distance joints, so this mark in the
    // record is what tells them apart.
    joint->m_bRope = true;
    SetId(result, joint);
}

TK_BUILTIN(F_JointRevoluteCreate)
{
    constexpr const char* kName = "physics_joint_revolute_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[4];
    float motor[2];
    // Argument 6 is the limit switch, so the numbers are read in two runs around it: 2 to 5 and 7
    // to 8.
    if (!ReadNumbers(kName, args, 2, v) || !ReadNumbers(kName, args, 7, motor) ||
        !ResolveBodies(kName, self, other, args, &j))
        return;
    b2RevoluteJointDef def;
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s));
    // Box2D measures joint angles in radians, so both limits are converted before they are
    // ordered. The motor speed below is not converted and is therefore in radians per second.
    def.lowerAngle = v[2] * PHYSICS_DEG_TO_RAD;
    def.upperAngle = v[3] * PHYSICS_DEG_TO_RAD;
    Order(def.lowerAngle, def.upperAngle);
    def.enableLimit = TKGB(args, 6);
    def.maxMotorTorque = motor[0];
    def.motorSpeed = motor[1];
    def.enableMotor = TKGB(args, 9);
    def.collideConnected = TKGB(args, 10);
    SetId(result, MakeJoint(j, &def));
}

TK_BUILTIN(F_JointPrismaticCreate)
{
    constexpr const char* kName = "physics_joint_prismatic_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[6];
    float motor[2];
    if (!ReadNumbers(kName, args, 2, v) || !ReadNumbers(kName, args, 9, motor) ||
        !ResolveBodies(kName, self, other, args, &j))
        return;
    b2PrismaticJointDef def;
    // The anchor is a place and is scaled; the last pair is a direction, so scaling it would have
    // no meaning.
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s), b2Vec2(v[2], v[3]));
    // The limits are distances along the axis and take the scale: -50 and 50 at 0.1 become -5 and
    // 5. The motor's force and speed are passed unscaled.
    def.lowerTranslation = v[4] * j.s;
    def.upperTranslation = v[5] * j.s;
    Order(def.lowerTranslation, def.upperTranslation);
    def.enableLimit = TKGB(args, 8);
    def.maxMotorForce = motor[0];
    def.motorSpeed = motor[1];
    def.enableMotor = TKGB(args, 11);
    def.collideConnected = TKGB(args, 12);
    SetId(result, MakeJoint(j, &def));
}

TK_BUILTIN(F_JointPulleyCreate)
{
    constexpr const char* kName = "physics_joint_pulley_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[9];
    if (!ReadNumbers(kName, args, 2, v) || !ResolveBodies(kName, self, other, args, &j)) return;
    // Box2D asserts that the ratio is above b2_epsilon, so zero, negative and vanishingly small
    // values are turned away here. The definition is not built yet, and the script keeps -1.
    if (v[8] <= b2_epsilon)
    {
        Error_ReportWithContext("physics_joint_pulley_create: The ratio must be positive", false);
        return;
    }
    b2PulleyJointDef def;
    // The local anchors are taken as metres in each body's frame.
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s), b2Vec2(v[2] * j.s, v[3] * j.s),
                   j.a->GetWorldPoint(b2Vec2(v[4], v[5])), j.b->GetWorldPoint(b2Vec2(v[6], v[7])), v[8]);
    def.collideConnected = TKGB(args, 11);
    SetId(result, MakeJoint(j, &def));
}

// Stores the soft settings in the record and hands them to the engine joint.
CPhysicsJoint* Soften(CPhysicsJoint* joint, float frequency, float dampingRatio)
{
    // Both fields must be stored before PhysicsJoint_ApplySoftness, which receives nothing but the
    // record. The joint is returned so that creators can nest the call inside SetId.
    joint->m_frequency = frequency;
    joint->m_dampingRatio = dampingRatio;
    PhysicsJoint_ApplySoftness(joint);
    return joint;
}

TK_BUILTIN(F_JointWheelCreate)
{
    constexpr const char* kName = "physics_joint_wheel_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[4];
    float rest[4];
    // The motor switch at argument 6 splits the numbers. The second run holds torque, speed,
    // frequency and damping ratio; the last two are applied through Soften once the joint exists.
    if (!ReadNumbers(kName, args, 2, v) || !ReadNumbers(kName, args, 7, rest) ||
        !ResolveBodies(kName, self, other, args, &j))
        return;
    b2WheelJointDef def;
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s), b2Vec2(v[2], v[3]));
    def.enableMotor = TKGB(args, 6);
    def.maxMotorTorque = rest[0];
    def.motorSpeed = rest[1];
    def.collideConnected = TKGB(args, 11);
    SetId(result, Soften(MakeJoint(j, &def), rest[2], rest[3]));
}

TK_BUILTIN(F_JointWeldCreate)
{
    constexpr const char* kName = "physics_joint_weld_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[5];
    if (!ReadNumbers(kName, args, 2, v) || !ResolveBodies(kName, self, other, args, &j)) return;
    b2WeldJointDef def;
    // Must come before the reference angle is set: Initialize fills that field from the bodies'
    // current angles, and would overwrite the script's value if called later.
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s));
    // Turned like body angles, so a weld made at the instances' own angles holds them as placed.
    def.referenceAngle = v[2] * -PHYSICS_DEG_TO_RAD;
    def.collideConnected = TKGB(args, 7);
    SetId(result, Soften(MakeJoint(j, &def), v[3], v[4]));
}

TK_BUILTIN(F_JointFrictionCreate)
{
    constexpr const char* kName = "physics_joint_friction_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float v[4];
    if (!ReadNumbers(kName, args, 2, v) || !ResolveBodies(kName, self, other, args, &j)) return;
    b2FrictionJointDef def;
    // Only the anchor is scaled; the maximum force and torque go to the engine as given.
    def.Initialize(j.a, j.b, b2Vec2(v[0] * j.s, v[1] * j.s));
    def.maxForce = v[2];
    def.maxTorque = v[3];
    def.collideConnected = TKGB(args, 6);
    SetId(result, MakeJoint(j, &def));
}

// The world is compared as well as the type, because PhysicsJoint_Find is given only an id and no
// world.
bool Couplable(const CPhysicsJoint* joint, const CPhysicsWorld* world)
{
    const b2JointType type = joint->m_pJoint->GetType();
    return joint->m_pWorld == world && (type == e_revoluteJoint || type == e_prismaticJoint);
}

TK_BUILTIN(F_JointGearCreate)
{
    constexpr const char* kName = "physics_joint_gear_create";
    Result_SetReal(result, -1);
    SJointBodies j;
    float ratio[1];
    // The ratio is the last argument here; arguments 2 and 3 are joint ids and are looked up after
    // the bodies are resolved.
    if (!ReadNumbers(kName, args, 4, ratio) || !ResolveBodies(kName, self, other, args, &j)) return;
    CPhysicsJoint* joint1 = PhysicsJoint_Find(TKGI32(args, 2));
    CPhysicsJoint* joint2 = PhysicsJoint_Find(TKGI32(args, 3));
    if (joint1 == nullptr || joint2 == nullptr)
    {
        Error_ReportWithContext(kNoJoint, false);
        return;
    }
    // The engine couples only revolute and prismatic joints (of its own world).
    if (!Couplable(joint1, j.world) || !Couplable(joint2, j.world)) return;
    b2GearJointDef def;
    def.bodyA = j.a;
    def.bodyB = j.b;
    // The engine's gear keeps pointers to both joints, so in Box2D a gear has to be destroyed
    // before either joint it couples.
    def.joint1 = joint1->m_pJoint;
    def.joint2 = joint2->m_pJoint;
    def.ratio = ratio[0];
    def.collideConnected = false;
    SetId(result, MakeJoint(j, &def));
}

// Shared lookup for the motor and value built-ins: an unknown id is reported once and the caller
// does nothing more.
CPhysicsJoint* JointOrReport(RValue* args)
{
    CPhysicsJoint* joint = PhysicsJoint_Find(TKGI32(args, 0));
    if (joint == nullptr) Error_ReportWithContext(kNoJoint, false);
    return joint;
}

TK_BUILTIN(F_JointEnableMotor)
{
    if (CPhysicsJoint* joint = JointOrReport(args)) PhysicsJoint_EnableMotor(joint, TKGB(args, 1));
}

// -1 is also what a script reads for an unknown joint, so it cannot tell that apart from a real
// value of -1 by the result alone.
TK_BUILTIN(F_JointGetValue)
{
    Result_SetReal(result, -1);
    if (CPhysicsJoint* joint = JointOrReport(args))
        Result_SetReal(result, PhysicsJoint_GetValue(joint, TKGI32(args, 1)));
}

TK_BUILTIN(F_JointSetValue)
{
    if (CPhysicsJoint* joint = JointOrReport(args)) PhysicsJoint_SetValue(joint, TKGI32(args, 1), TKGF(args, 2));
}

// Deletion goes through the current room's world, which does the lookup by id itself, so
// JointOrReport is not used here.
TK_BUILTIN(F_JointDelete)
{
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr)
    {
        Error_ReportWithContext(kNoWorld, false);
        return;
    }
    world->DeleteJoint(TKGI32(args, 0));
}
} // namespace

// The number in each row is the argument count, one more than the highest index the function
// reads: the revolute creator reads up to argument 10 and lists 11. The array size comes from
// PHYSICS_JOINT_BUILTINS in the header, so raise it with each new row; one row too many does not
// compile, and one too few leaves an empty entry at the end.
const SBuiltinEntry g_PhysicsJointBuiltins[PHYSICS_JOINT_BUILTINS] = {
    {"physics_joint_distance_create", F_JointDistanceCreate, 7, true},
    {"physics_joint_rope_create", F_JointRopeCreate, 8, true},
    {"physics_joint_revolute_create", F_JointRevoluteCreate, 11, true},
    {"physics_joint_prismatic_create", F_JointPrismaticCreate, 13, true},
    {"physics_joint_pulley_create", F_JointPulleyCreate, 12, true},
    {"physics_joint_wheel_create", F_JointWheelCreate, 12, true},
    {"physics_joint_gear_create", F_JointGearCreate, 5, true},
    {"physics_joint_weld_create", F_JointWeldCreate, 8, true},
    {"physics_joint_friction_create", F_JointFrictionCreate, 7, false},
    {"physics_joint_enable_motor", F_JointEnableMotor, 2, true},
    {"physics_joint_get_value", F_JointGetValue, 2, true},
    {"physics_joint_set_value", F_JointSetValue, 3, true},
    {"physics_joint_delete", F_JointDelete, 1, true},
};
