// What the instance built-in variables read and write of an instance's body, in engine units (metres, radians,
// seconds), and the world data they need.
#pragma once

#include <cstdint>

class CInstance;
class CPhysicsObject;
class CPhysicsWorld;

// What the instance built-in variables read of an instance's body: engine units (metres, radians, seconds).
struct SPhysicsBodyState
{
    int32_t type;   // 0 static, 1 kinematic, 2 dynamic
    uint32_t flags; // awake 2, bullet 8, fixed rotation 16, active 32
    float x, y;
    float localCentreX, localCentreY;
    float worldCentreX, worldCentreY;
    float angle;
    float linearVelocityX, linearVelocityY;
    float angularVelocity;
    float mass, inertia; // inertia about the centre of mass
    float linearDamping, angularDamping;
    float previousX, previousY; // the physics object's previous position
};
// False when there is no body to read.
bool PhysicsObject_GetState(const CPhysicsObject* object, SPhysicsBodyState* out);
void PhysicsObject_SetRotation(CPhysicsObject* object, float degrees);
void PhysicsObject_SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond);
void PhysicsObject_SetPosition(CPhysicsObject* object, float x, float y);
void PhysicsObject_SetLinearVelocity(CPhysicsObject* object, float vx, float vy);
void PhysicsObject_SetLinearDamping(CPhysicsObject* object, float damping);
void PhysicsObject_SetAngularDamping(CPhysicsObject* object, float damping);
void PhysicsObject_SetBullet(CPhysicsObject* object, bool bullet);
void PhysicsObject_SetFixedRotation(CPhysicsObject* object, bool fixed);
void PhysicsObject_SetActive(CPhysicsObject* object, bool active);
// Metres per pixel of a room's world.
float PhysicsWorld_GetScale(const CPhysicsWorld* world);
// Contact points of the collision being handled, in pixels, when the instance takes part in it.
int PhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance);
bool PhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int index, float* x, float* y);
bool PhysicsWorld_GetCollisionNormal(CPhysicsWorld* world, CInstance* instance, int index, float* x, float* y);
