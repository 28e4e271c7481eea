#pragma once
// Placeholder for physics until it is built: no physics built-ins are registered, no world or body exists, so the
// body reads answer nothing and the body writes do nothing; fixture definitions only record what they are given.
#include <cstdint>
#include <vector>

void InitPhysicsFunctions();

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

// A fixture definition: the shape and settings a body is made with.
class CPhysicsFixture
{
public:
    void SetPolygonShape() { m_bCircle = false, m_points.clear(); }
    void AddPoint(float x, float y) { m_points.push_back(x), m_points.push_back(y); }
    void SetCircleShape(float radius) { m_bCircle = true, m_points.clear(), m_radius = radius; }

    int32_t m_id = 0;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    bool m_bAwake = true;
    bool m_bKinematic = false;
    bool m_bSensor = false;
    int16_t m_group = 0;
    float m_density = 0.0f;
    float m_restitution = 0.0f;
    float m_friction = 0.0f;
    bool m_bCircle = false;
    float m_radius = 0.0f;
    std::vector<float> m_points; // x, y pairs in metres
};

// A new fixture definition with the next id (counted from 1), kept until PhysicsFixture_Delete.
CPhysicsFixture* PhysicsFixture_Create();
void PhysicsFixture_Delete(int id);

// The physics world of a room. No world is ever made until physics exists.
class CPhysicsWorld
{
public:
    // Would make the instance's body; without a physics engine no body is made.
    void CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
    void DestroyBody(CPhysicsObject* body);
};

// The motion stage's world step: no room has a physics world yet.
class CPhysicsWorld;
void PhysicsWorldUpdate(CPhysicsWorld* world, int rate, bool anyOnPath);
