/*
 * Keeps a table of joint records, each paired with an engine joint and found by id.
 * PhysicsJoint_Create makes both halves and links them in both directions;
 * CPhysicsWorld::DeleteJoint takes one pair apart, and the deletions by body and by world go
 * through it for joints that have a record. The value functions read and write one setting chosen
 * by an EJointValue number, and answer 0 or do nothing when it does not fit the joint's type.
 * Softness is stored as frequency and damping ratio, from which the engine's stiffness and damping
 * are derived.
 */
#include "Files/Physics/PhysicsJoint_Class.h"

#include "Files/Object/ChainedHash.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kJointBuckets = 512;

CHash<CPhysicsJoint>* s_Joints = nullptr;
int32_t s_NextId = 1;

CHash<CPhysicsJoint>& Joints()
{
    // Made on first use; functions that only look joints up test s_Joints instead, so they do not
    // create a table.
    if (s_Joints == nullptr) s_Joints = new CHash<CPhysicsJoint>(kJointBuckets);
    return *s_Joints;
}

// Callers pass these as plain integers, from 0 for kAnchor1X to 24 for kMaxForce. Inserting or
// moving an entry would shift the meaning of every later number.
enum EJointValue
{
    kAnchor1X,
    kAnchor1Y,
    kAnchor2X,
    kAnchor2Y,
    kReactionForceX,
    kReactionForceY,
    kReactionTorque,
    kMotorSpeed,
    kAngle,
    kMotorTorque,
    kMaxMotorTorque,
    kTranslation,
    kSpeed,
    kMotorForce,
    kMaxMotorForce,
    kLength1,
    kLength2,
    kDampingRatio,
    kFrequency,
    kLowerAngle,
    kUpperAngle,
    kLimitEnabled,
    kMaxLength,
    kMaxTorque,
    kMaxForce,
};

float ToPixels(const CPhysicsJoint* joint)
{
    return 1.0f / joint->m_pWorld->m_scale;
}

// The inverse time step the engine's force and torque readings are taken with.
float InverseStep(const CPhysicsJoint* joint)
{
    const int speed = joint->m_pWorld->m_updateSpeed;
    // A speed of zero or less gives 0, which avoids a division by zero and makes the force and
    // torque readings 0.
    return speed > 0 ? 1.0f / static_cast<float>(speed) : 0.0f;
}

// The engine leaves sleeping bodies out of its step, so motor changes wake both ends for the joint
// to act on them.
void WakeBodies(b2Joint* joint)
{
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
}

// A rope is also an engine distance joint, marked by m_bRope. Excluding it here keeps the length,
// frequency and damping settings away from ropes.
bool IsDistance(const CPhysicsJoint* joint)
{
    return joint->m_pJoint->GetType() == e_distanceJoint && !joint->m_bRope;
}

// Sets a rigid distance joint's length range to its length.
void MakeRigid(b2DistanceJoint* joint)
{
    const float length = joint->GetLength();
    // The engine keeps the minimum and maximum from crossing, so the minimum is first lowered out
    // of the way. Going from a range of 5 to 5 to a length of 3, setting the maximum first would
    // leave it held at 5.
    joint->SetMinLength(b2_linearSlop);
    joint->SetMaxLength(length);
    joint->SetMinLength(length);
    // With equal limits the joint is rigid, so any spring left from an earlier soft setting is
    // removed.
    joint->SetStiffness(0.0f);
    joint->SetDamping(0.0f);
}

// The engine type is tested before each cast, since casting to the wrong joint class is undefined
// behaviour. A joint without the requested motor value answers 0.
float GetMotorValue(const CPhysicsJoint* record, int kind)
{
    b2Joint* j = record->m_pJoint;
    const b2JointType type = j->GetType();
    switch (kind)
    {
        case kMotorSpeed:
            if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMotorSpeed();
            if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetMotorSpeed();
            if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMotorSpeed();
            return 0.0f;
        case kMotorTorque:
            if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMotorTorque(InverseStep(record));
            if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMotorTorque(InverseStep(record));
            return 0.0f;
        case kMaxMotorTorque:
            if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetMaxMotorTorque();
            if (type == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(j)->GetMaxMotorTorque();
            return 0.0f;
        case kMotorForce:
            return type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(j)->GetMotorForce(InverseStep(record))
                                            : 0.0f;
        case kMaxMotorForce:
            return type == e_prismaticJoint ? static_cast<b2PrismaticJoint*>(j)->GetMaxMotorForce() : 0.0f;
        default:
            return 0.0f;
    }
}

// Deletes every gear joint that couples the given joint.
void DeleteGearsOf(const b2Joint* coupled)
{
    // Ids are gathered first because DeleteJoint removes entries from the table being walked.
    std::vector<int32_t> gears;
    Joints().ForEach(
        [&](int32_t id, CPhysicsJoint* record)
        {
            if (record->m_pJoint->GetType() != e_gearJoint) return;
            auto* gear = static_cast<b2GearJoint*>(record->m_pJoint);
            if (gear->GetJoint1() == coupled || gear->GetJoint2() == coupled) gears.push_back(id);
        });
    // Each id is looked up again before use. The recursion ends here: DeleteJoint calls back into
    // this function only for revolute and prismatic joints, never for a gear.
    for (int32_t id : gears)
        if (CPhysicsJoint* record = PhysicsJoint_Find(id)) record->m_pWorld->DeleteJoint(id);
}
} // namespace

// Must be called outside an engine step, because the engine creates no joint while its world is
// locked. The record belongs to the table until DeleteJoint or PhysicsJoint_DeleteAll frees it.
CPhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef* def)
{
    auto* record = new CPhysicsJoint;
    record->m_pWorld = world;
    record->m_pJoint = world->m_pWorld->CreateJoint(def);
    // The link back from the engine joint lets PhysicsJoint_MarkSolvedBeforeStep reach the record
    // without searching the table.
    record->m_pJoint->GetUserData().pointer = reinterpret_cast<uintptr_t>(record);
    record->m_id = s_NextId++;
    Joints().Insert(record->m_id, record);
    return record;
}

CPhysicsJoint* PhysicsJoint_Find(int id)
{
    return s_Joints != nullptr ? s_Joints->Find(id) : nullptr;
}

CPhysicsJoint* PhysicsJoint_FindByEngineJoint(const b2Joint* joint)
{
    // Searches the whole table, since it is keyed by id and not by engine joint. The result stays
    // null when no record holds this joint.
    CPhysicsJoint* found = nullptr;
    if (s_Joints != nullptr)
        s_Joints->ForEach([&](int32_t, CPhysicsJoint* record) { found = record->m_pJoint == joint ? record : found; });
    return found;
}

// Marks the joints that the coming step will solve, so it has to run just before that step.
// PhysicsJoint_GetValue reports reaction forces and torque as 0 until the mark is set, and this
// function never clears it.
void PhysicsJoint_MarkSolvedBeforeStep(b2World* world)
{
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        auto* record = reinterpret_cast<CPhysicsJoint*>(joint->GetUserData().pointer);
        // The null test covers engine joints without a record. One awake body is enough, while a
        // joint between two sleeping bodies is not solved and stays unmarked.
        if (record != nullptr && !record->m_solved && (joint->GetBodyA()->IsAwake() || joint->GetBodyB()->IsAwake()))
            record->m_solved = true;
    }
}

int PhysicsJoint_Count()
{
    return s_Joints != nullptr ? s_Joints->Count() : 0;
}

bool CPhysicsWorld::DeleteJoint(int id)
{
    CPhysicsJoint* record = PhysicsJoint_Find(id);
    // An unknown id, including one already deleted, changes nothing and returns false.
    if (record == nullptr) return false;
    // A gear joint reads the joints it couples at every step: it goes first.
    if (record->m_pJoint->GetType() == e_revoluteJoint || record->m_pJoint->GetType() == e_prismaticJoint)
        DeleteGearsOf(record->m_pJoint);
    // The id goes first so that lookups stop finding the joint. The record must outlive
    // DestroyJoint because both the world and the engine joint are read from it.
    Joints().Delete(id);
    // The joint is destroyed in the world it was made in, whichever room is current.
    record->m_pWorld->m_pWorld->DestroyJoint(record->m_pJoint);
    delete record;
    return true;
}

void PhysicsJoint_DeleteOfBody(b2Body* body)
{
    // Starts again from the head of the list each time instead of saving the next edge: deleting
    // one joint can also delete a gear on the same body, which would leave a saved edge dangling.
    // Each pass destroys at least one joint, so the loop ends.
    while (b2JointEdge* edge = body->GetJointList())
    {
        b2Joint* joint = edge->joint;
        CPhysicsJoint* record = PhysicsJoint_FindByEngineJoint(joint);
        if (record != nullptr)
            record->m_pWorld->DeleteJoint(record->m_id);
        else
            body->GetWorld()->DestroyJoint(joint);
    }
}

void PhysicsJoint_DeleteOfWorld(const CPhysicsWorld* world)
{
    if (s_Joints == nullptr) return;
    // Collected first, as the table must not change during ForEach.
    std::vector<int32_t> ids;
    s_Joints->ForEach(
        [&](int32_t id, CPhysicsJoint* record)
        {
            if (record->m_pWorld == world) ids.push_back(id);
        });
    // A gear in the list may already be gone, deleted along with a joint it coupled, so every id
    // is looked up anew.
    for (int32_t id : ids)
        if (CPhysicsJoint* record = PhysicsJoint_Find(id)) record->m_pWorld->DeleteJoint(id);
}

void PhysicsJoint_DeleteAll()
{
    if (s_Joints != nullptr)
    {
        // Frees the records but does not destroy their engine joints. Their user data must not be
        // followed afterwards, so PhysicsJoint_MarkSolvedBeforeStep must not run on a world that
        // still holds them.
        s_Joints->ForEach([](int32_t, CPhysicsJoint* record) { delete record; });
        delete s_Joints;
        s_Joints = nullptr;
    }
    // Numbering starts again at 1, so ids kept from before this call may later name different
    // joints.
    s_NextId = 1;
}

// Recomputes the engine's spring settings from the record, and has to be called after either the
// frequency or the damping ratio changes. Types without a spring are left alone.
void PhysicsJoint_ApplySoftness(CPhysicsJoint* record)
{
    b2Joint* j = record->m_pJoint;
    float stiffness = 0.0f, damping = 0.0f;
    switch (j->GetType())
    {
        case e_distanceJoint:
        {
            if (record->m_bRope) return;
            auto* distance = static_cast<b2DistanceJoint*>(j);
            // Without a frequency there is no spring, so the distance joint is held at its exact
            // length.
            if (record->m_frequency <= 0.0f)
            {
                MakeRigid(distance);
                return;
            }
            // The result depends on the masses of the two bodies at the time of the call. With an
            // effective mass of 1, frequency 1 and ratio 0.5, the angular frequency is about 6.28,
            // giving a stiffness near 39.5 and a damping near 6.28.
            b2LinearStiffness(stiffness, damping, record->m_frequency, record->m_dampingRatio, j->GetBodyA(),
                              j->GetBodyB());
            // Opens the length range as far as it goes, so that the spring alone controls the
            // length. A range left closed by MakeRigid would keep the joint rigid.
            distance->SetMinLength(b2_linearSlop);
            distance->SetMaxLength(b2_maxFloat);
            distance->SetStiffness(stiffness);
            distance->SetDamping(damping);
            return;
        }
        case e_wheelJoint:
            b2LinearStiffness(stiffness, damping, record->m_frequency, record->m_dampingRatio, j->GetBodyA(),
                              j->GetBodyB());
            static_cast<b2WheelJoint*>(j)->SetStiffness(stiffness);
            static_cast<b2WheelJoint*>(j)->SetDamping(damping);
            return;
        case e_weldJoint:
            // A weld's softness acts on rotation, so this conversion uses the bodies' rotational
            // inertia instead of their masses.
            b2AngularStiffness(stiffness, damping, record->m_frequency, record->m_dampingRatio, j->GetBodyA(),
                               j->GetBodyB());
            static_cast<b2WeldJoint*>(j)->SetStiffness(stiffness);
            static_cast<b2WeldJoint*>(j)->SetDamping(damping);
            return;
        default:
            return;
    }
}

// Acts on the three joint types that have a motor; for others it returns without waking the
// bodies.
void PhysicsJoint_EnableMotor(CPhysicsJoint* record, bool enable)
{
    b2Joint* j = record->m_pJoint;
    switch (j->GetType())
    {
        case e_revoluteJoint:
            WakeBodies(j);
            static_cast<b2RevoluteJoint*>(j)->EnableMotor(enable);
            return;
        case e_prismaticJoint:
            WakeBodies(j);
            static_cast<b2PrismaticJoint*>(j)->EnableMotor(enable);
            return;
        case e_wheelJoint:
            WakeBodies(j);
            static_cast<b2WheelJoint*>(j)->EnableMotor(enable);
            return;
        default:
            return;
    }
}

float PhysicsJoint_GetValue(const CPhysicsJoint* record, int kind)
{
    b2Joint* j = record->m_pJoint;
    const b2JointType type = j->GetType();
    // Positions and lengths are read in metres and returned in pixels: at a scale of 0.1, an
    // anchor at x = 3 reads as 30.
    const float toPixels = ToPixels(record);
    switch (kind)
    {
        case kAnchor1X:
            return j->GetAnchorA().x * toPixels;
        case kAnchor1Y:
            return j->GetAnchorA().y * toPixels;
        case kAnchor2X:
            return j->GetAnchorB().x * toPixels;
        case kAnchor2Y:
            return j->GetAnchorB().y * toPixels;
        case kReactionForceX:
            // The engine has no meaningful reaction to report before the joint has been solved
            // once, so the reading is 0 until then.
            return record->m_solved ? j->GetReactionForce(InverseStep(record)).x : 0.0f;
        case kReactionForceY:
            return record->m_solved ? j->GetReactionForce(InverseStep(record)).y : 0.0f;
        case kReactionTorque:
            return record->m_solved ? j->GetReactionTorque(InverseStep(record)) : 0.0f;
        case kMotorSpeed:
        case kMotorTorque:
        case kMaxMotorTorque:
        case kMotorForce:
        case kMaxMotorForce:
            return GetMotorValue(record, kind);
        case kAngle:
            if (type == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
            return type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(j)->GetJointAngle() : 0.0f;
        case kTranslation:
            if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetJointTranslation() * toPixels;
            if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetJointTranslation() * toPixels;
            return 0.0f;
        case kSpeed:
            if (type == e_wheelJoint) return static_cast<b2WheelJoint*>(j)->GetJointAngularSpeed();
            if (type == e_prismaticJoint) return static_cast<b2PrismaticJoint*>(j)->GetJointSpeed();
            return 0.0f;
        case kLength1:
            // A rope answers 0 here; its length is read through kMaxLength instead.
            if (IsDistance(record)) return static_cast<b2DistanceJoint*>(j)->GetLength() * toPixels;
            if (type == e_pulleyJoint) return static_cast<b2PulleyJoint*>(j)->GetCurrentLengthA() * toPixels;
            return 0.0f;
        case kLength2:
            return type == e_pulleyJoint ? static_cast<b2PulleyJoint*>(j)->GetCurrentLengthB() * toPixels : 0.0f;
        case kDampingRatio:
        case kFrequency:
            // Read from the record, because the engine joint holds only the stiffness and damping
            // derived from these two values.
            if (IsDistance(record) || type == e_wheelJoint || type == e_weldJoint)
                return kind == kFrequency ? record->m_frequency : record->m_dampingRatio;
            return 0.0f;
        case kLowerAngle:
            return type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(j)->GetLowerLimit() * PHYSICS_RAD_TO_DEG
                                           : 0.0f;
        case kUpperAngle:
            return type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(j)->GetUpperLimit() * PHYSICS_RAD_TO_DEG
                                           : 0.0f;
        case kLimitEnabled:
            // Booleans travel as 1 or 0 in the float result; the setter reads anything above 0.5
            // as true.
            return type == e_revoluteJoint && static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled() ? 1.0f : 0.0f;
        case kMaxLength:
            // The cast relies on m_bRope being set only on records whose engine joint is a
            // distance joint.
            return record->m_bRope ? static_cast<b2DistanceJoint*>(j)->GetMaxLength() * toPixels : 0.0f;
        case kMaxTorque:
            return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0.0f;
        case kMaxForce:
            return type == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0.0f;
        default:
            return 0.0f;
    }
}

// Fewer kinds can be written than read: anchors, reactions, the joint angle, translation and
// current speed fall through to the default and are ignored.
void PhysicsJoint_SetValue(CPhysicsJoint* record, int kind, float value)
{
    // Writes that the engine would abort on (a non-finite value, inverted limits, a negative friction maximum)
    // are ignored.
    if (!std::isfinite(value)) return;
    b2Joint* j = record->m_pJoint;
    const b2JointType type = j->GetType();
    switch (kind)
    {
        case kMotorSpeed:
            // Tested before waking, so that a joint without a motor does not disturb its bodies.
            if (type != e_wheelJoint && type != e_prismaticJoint && type != e_revoluteJoint) return;
            WakeBodies(j);
            if (type == e_wheelJoint) static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
            if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
            if (type == e_revoluteJoint) static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(value);
            return;
        case kMaxMotorTorque:
            if (type == e_wheelJoint) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
            if (type == e_revoluteJoint) static_cast<b2RevoluteJoint*>(j)->SetMaxMotorTorque(value);
            return;
        case kMaxMotorForce:
            if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
            return;
        case kLength1:
            if (!IsDistance(record)) return;
            static_cast<b2DistanceJoint*>(j)->SetLength(value);
            // A rigid joint still has both limits at the old length. MakeRigid reads the new
            // length back from the joint and moves the limits to it; without this the joint would
            // keep its old length.
            if (record->m_frequency <= 0.0f) MakeRigid(static_cast<b2DistanceJoint*>(j));
            return;
        case kDampingRatio:
        case kFrequency:
            if (!IsDistance(record) && type != e_wheelJoint && type != e_weldJoint) return;
            (kind == kFrequency ? record->m_frequency : record->m_dampingRatio) = value;
            // Frequency and ratio are converted together, so changing one recomputes both
            // stiffness and damping.
            PhysicsJoint_ApplySoftness(record);
            return;
        case kLowerAngle:
        case kUpperAngle:
        {
            if (type != e_revoluteJoint) return;
            auto* revolute = static_cast<b2RevoluteJoint*>(j);
            // The engine takes both limits at once, so the current pair is read and one side
            // replaced.
            float lower = revolute->GetLowerLimit(), upper = revolute->GetUpperLimit();
            (kind == kLowerAngle ? lower : upper) = value * PHYSICS_DEG_TO_RAD;
            // With limits of 0 and 90 degrees, a new lower limit of 120 is ignored because it
            // passes the upper one. To move the range to 120 and 180, the upper limit has to be
            // set first.
            if (lower <= upper) revolute->SetLimits(lower, upper);
            return;
        }
        case kLimitEnabled:
            if (type == e_revoluteJoint) static_cast<b2RevoluteJoint*>(j)->EnableLimit(value > 0.5f);
            return;
        case kMaxLength:
            if (record->m_bRope) static_cast<b2DistanceJoint*>(j)->SetMaxLength(value);
            return;
        case kMaxTorque:
            if (type == e_frictionJoint && value >= 0.0f) static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value);
            return;
        case kMaxForce:
            if (type == e_frictionJoint && value >= 0.0f) static_cast<b2FrictionJoint*>(j)->SetMaxForce(value);
            return;
        default:
            return;
    }
}
