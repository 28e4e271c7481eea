/*
 * Stands in for the physics back end with bodies that do no work. Setters discard their arguments,
 * and the queries report absence through the return value without touching the output pointers, so
 * a caller must test the result before reading them.
 */
#include "Files/Pending/Pending_Physics.h"

void InitPhysicsFunctions() {}

bool PhysicsObject_GetState(const CPhysicsObject*, SPhysicsBodyState*)
{
    return false;
}
void PhysicsObject_SetRotation(CPhysicsObject*, float) {}
void PhysicsObject_SetAngularVelocity(CPhysicsObject*, float) {}
void PhysicsObject_SetPosition(CPhysicsObject*, float, float) {}
void PhysicsObject_SetLinearVelocity(CPhysicsObject*, float, float) {}
void PhysicsObject_SetLinearDamping(CPhysicsObject*, float) {}
void PhysicsObject_SetAngularDamping(CPhysicsObject*, float) {}
void PhysicsObject_SetBullet(CPhysicsObject*, bool) {}
void PhysicsObject_SetFixedRotation(CPhysicsObject*, bool) {}
void PhysicsObject_SetActive(CPhysicsObject*, bool) {}
float PhysicsWorld_GetScale(const CPhysicsWorld*)
{
    // A scale of 1 leaves a value unchanged when it is multiplied or divided, where 0 would break
    // a division.
    return 1.0f;
}
int PhysicsWorld_GetCollisionPointCount(CPhysicsWorld*, CInstance*)
{
    return 0;
}
bool PhysicsWorld_GetCollisionPoint(CPhysicsWorld*, CInstance*, int, float*, float*)
{
    return false;
}
bool PhysicsWorld_GetCollisionNormal(CPhysicsWorld*, CInstance*, int, float*, float*)
{
    return false;
}
void PhysicsWorldUpdate(CPhysicsWorld*, int, bool) {}
