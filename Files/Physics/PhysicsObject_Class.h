// The body of an instance: its engine body, the offset between body origin and instance position, its collision
// category slot and its fixtures by id. The object keeps the world its body lives in.
#pragma once

#include "Files/Object/ChainedHash.h"

#include <cstdint>

class b2Body;
class b2Fixture;
class CInstance;
class CPhysicsWorld;

class CPhysicsObject
{
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body, float offsetX, float offsetY, int category);
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    int AddFixture(b2Fixture* fixture);
    bool RemoveFixture(int id);
    float GetFriction(int id) const;
    float GetDensity(int id) const;
    float GetRestitution(int id) const;
    void SetFriction(int id, float value);
    void SetDensity(int id, float value);
    void SetRestitution(int id, float value);
    // Metres, degrees and metres per second; each wakes the body.
    void SetPosition(float x, float y);
    void SetAngle(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    // Forces and impulses act on dynamic bodies only (which they wake). Points in metres.
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    // False (nothing set) when the values would break the engine's mass rules.
    bool SetMassProperties(float mass, float centreX, float centreY, float inertia);
    // Destroys the body through its own world and drops the fixture table.
    void Free();

    b2Fixture* FindFixture(int id) const { return m_fixtures.Find(id); }

    CPhysicsWorld* m_pWorld;
    b2Body* m_pBody;
    float m_offsetX, m_offsetY;             // pixels
    float m_previousX = 0, m_previousY = 0; // metres
    int32_t m_category;
    int32_t m_fixtureCounter = 0;
    CHash<b2Fixture> m_fixtures;
};

// The instance that a body carries, or null.
CInstance* PhysicsObject_InstanceOf(const b2Body* body);
