#pragma once
// Placeholder for physics until it is built: no physics built-ins are registered, no room has a physics world, and
// fixture definitions only record what they are given.
#include <cstdint>
#include <vector>

class CInstance;
class CPhysicsObject;

void InitPhysicsFunctions();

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

    float m_pixelToMetres = 0.1f;
};
