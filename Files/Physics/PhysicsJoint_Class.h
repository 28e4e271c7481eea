// Joints between the bodies of two instances: one record per engine joint in a program-wide table keyed by id
// (ids from 1, never reused), the values scripts read and write by kind, and the deletion paths that keep gear
// joints from outliving the joints they couple.
#pragma once

#include <cstdint>

class b2Body;
class b2Joint;
class b2World;
struct b2JointDef;
class CPhysicsWorld;

class CPhysicsJoint
{
public:
    CPhysicsWorld* m_pWorld = nullptr;
    b2Joint* m_pJoint = nullptr;
    int32_t m_id = 0;
    // A distance joint standing in for a rope: it answers the maximum length and not the length.
    bool m_bRope = false;
    // The soft-joint settings of distance, wheel and weld joints, kept as scripts gave them; the engine's
    // stiffness and damping are computed from them and the two bodies' masses.
    float m_frequency = 0.0f;
    float m_dampingRatio = 0.0f;
    // Whether a step of the world has solved the joint: until then the engine has not set the directions it scales
    // the reaction by (they hold whatever the memory held), so the reaction reads 0, as its impulses are.
    bool m_solved = false;
};

// Makes the engine joint in the world and its record with the next id.
CPhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef* def);
CPhysicsJoint* PhysicsJoint_Find(int id);
CPhysicsJoint* PhysicsJoint_FindByEngineJoint(const b2Joint* joint);
// Sets the engine's stiffness and damping (and a distance joint's length range) from the record's frequency and
// damping ratio.
void PhysicsJoint_ApplySoftness(CPhysicsJoint* joint);
// Revolute, prismatic and wheel joints wake both bodies and switch their motor; other kinds are left alone.
void PhysicsJoint_EnableMotor(CPhysicsJoint* joint, bool enable);
// Joint values by kind (0 to 24); kinds a joint does not answer read 0 and writes to them are ignored.
float PhysicsJoint_GetValue(const CPhysicsJoint* joint, int kind);
void PhysicsJoint_SetValue(CPhysicsJoint* joint, int kind, float value);
// Before a step of the world: the joints the step will solve (those with an awake body) are marked solved.
void PhysicsJoint_MarkSolvedBeforeStep(b2World* world);
// Deletes the records and engine joints attached to the body (gear joints using them first).
void PhysicsJoint_DeleteOfBody(b2Body* body);
// Deletes the records and engine joints of a world that is being torn down.
void PhysicsJoint_DeleteOfWorld(const CPhysicsWorld* world);
// At program exit: drops every record left (their worlds are gone) and restarts the ids.
void PhysicsJoint_DeleteAll();
int PhysicsJoint_Count();
