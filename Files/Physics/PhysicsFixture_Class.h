// Fixtures: reusable descriptions of one collision shape with its material, bound to instances to make or extend
// their bodies. The engine copies a definition when it makes a body's fixture, so a fixture changed or deleted later
// does not touch bodies already made.
#pragma once

#include <box2d/b2_fixture.h>

#include <cstdint>

class CInstance;

enum class EPhysicsShape : uint8_t
{
    None,
    Circle,
    Box,
    Edge,
    Polygon,
    Chain,
};

class CPhysicsFixture
{
public:
    CPhysicsFixture();
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    // Each shape setter first drops the current shape and its points. Lengths in metres.
    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool closed);
    // Adds a point to a polygon (at most 8, convex and clockwise on screen) or a chain; false when refused. A
    // polygon that turns concave or anti-clockwise raises a fatal script error (the point stays).
    bool AddPoint(float x, float y);
    // Turns the point list into the engine shape before a body is made from it; false (after its report) when
    // the shape cannot be made. The second chain, when set, is the reversed copy that makes a chain two-sided.
    bool ApplyPoints(const CInstance* instance);
    bool HasShape() const { return m_def.shape != nullptr; }

    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    bool m_bAwake = true;
    int32_t m_pointCount = 0;
    int32_t m_pointCapacity = 0;
    float* m_pPoints = nullptr; // x, y pairs, metres
    bool m_bKinematic = false;
    bool m_bClosed = false;
    int32_t m_id = 0;
    b2FixtureDef m_def;
    EPhysicsShape m_shapeKind = EPhysicsShape::None;
    // The reversed chain of a two-sided chain (null for other shapes).
    b2Shape* m_pBackChain = nullptr;

private:
    void FreeShape();
    void SetPointCapacity(int capacity);
};

// The reversed half of a two-sided chain fixture on a body, or null.
class b2Fixture;
b2Fixture* PhysicsFixture_BackChain(const b2Fixture* fixture);

// The fixture table: ids from 1, never reused.
CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int id);
bool PhysicsFixture_Delete(int id);
// Deletes every fixture (program exit).
void PhysicsFixture_DeleteAll();
// Binds the fixture to the instances the target names; the last fixture id made, or -1.
int PhysicsFixture_Bind(CInstance* self, CInstance* other, int fixtureId, int target, float offsetX, float offsetY);
