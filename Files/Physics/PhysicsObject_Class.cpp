/*
 * Turns script reads and writes into calls on one Box2D body and its fixtures. Fixtures are
 * reached by the ids AddFixture hands out, and a change to one is repeated on the back chain that
 * PhysicsFixture_BackChain finds for it. Float values written to the body pass Physics_Finite
 * first, and a refusal leaves the body as it was. Of the free functions that take an object, only
 * PhysicsObject_GetState accepts null or a freed body; the others need a live one, since Free
 * clears m_pBody.
 */
#include "Files/Physics/PhysicsObject_Class.h"

#include "Files/Physics/PhysicsBodyState.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

namespace
{
constexpr int kFixtureBuckets = 16;

void Wake(b2Body* body)
{
    body->SetAwake(true);
}

// A polygon without area cannot be given mass: the engine would stop the program.
bool CanHaveMass(const b2Fixture* fixture)
{
    if (fixture->GetType() != b2Shape::e_polygon) return true;
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    float area = 0.0f;
    // Shoelace sum, twice the signed area: corners (0,0), (1,0), (1,1), (0,1) add 0 + 1 + 1 + 0 =
    // 2, so the area is 1, while points on one line add 0 and fail. The corners must run
    // counterclockwise, as Box2D stores them.
    for (int i = 0; i < polygon->m_count; ++i)
        area += b2Cross(polygon->m_vertices[i], polygon->m_vertices[(i + 1) % polygon->m_count]);
    return 0.5f * area > b2_epsilon;
}
} // namespace

CPhysicsObject::CPhysicsObject(CPhysicsWorld* world, b2Body* body, float offsetX, float offsetY, int category)
    : m_pWorld(world), m_pBody(body), m_offsetX(offsetX), m_offsetY(offsetY), m_category(category),
      m_fixtures(kFixtureBuckets)
{
    m_previousX = body->GetPosition().x;
    m_previousY = body->GetPosition().y;
}

CPhysicsObject::~CPhysicsObject()
{
    Free();
}

void CPhysicsObject::Free()
{
    // DestroyBody is given this object, so m_pBody must still be set here; it is cleared
    // afterwards so that the destructor destroys nothing after an explicit Free.
    if (m_pBody != nullptr && m_pWorld != nullptr) m_pWorld->DestroyBody(this);
    m_pBody = nullptr;
    m_fixtures.Clear();
}

int CPhysicsObject::AddFixture(b2Fixture* fixture)
{
    // The id is used up even when the fixture is refused: with the counter at 3, a null fixture
    // returns 3, later lookups of 3 find nothing, and the next fixture gets 4.
    const int id = m_fixtureCounter++;
    if (fixture != nullptr && fixture->GetBody() == m_pBody) m_fixtures.Insert(id, fixture);
    return id;
}

bool CPhysicsObject::RemoveFixture(int id)
{
    b2Fixture* fixture = m_fixtures.Find(id);
    if (fixture == nullptr || m_pBody == nullptr) return false;
    // The back chain is looked up through the front fixture, so it has to go first, while that
    // fixture still exists.
    if (b2Fixture* back = PhysicsFixture_BackChain(fixture))
    {
        m_pWorld->ForgetFixture(back);
        m_pBody->DestroyFixture(back);
    }
    // Recorded contacts hold raw fixture pointers; they are cleared before the fixture is freed,
    // since an event may remove a fixture while contacts still wait.
    m_pWorld->ForgetFixture(fixture);
    m_pBody->DestroyFixture(fixture);
    m_fixtures.Delete(id);
    return true;
}

float CPhysicsObject::GetFriction(int id) const
{
    const b2Fixture* fixture = m_fixtures.Find(id);
    return fixture != nullptr ? fixture->GetFriction() : 0.0f;
}

float CPhysicsObject::GetDensity(int id) const
{
    const b2Fixture* fixture = m_fixtures.Find(id);
    return fixture != nullptr ? fixture->GetDensity() : 0.0f;
}

float CPhysicsObject::GetRestitution(int id) const
{
    const b2Fixture* fixture = m_fixtures.Find(id);
    return fixture != nullptr ? fixture->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFriction(int id, float value)
{
    b2Fixture* fixture = m_fixtures.Find(id);
    if (fixture == nullptr || !Physics_Finite("physics_set_friction", value)) return;
    fixture->SetFriction(value);
    // Box2D mixes friction when a contact is created, so contacts that already exist keep the old
    // value.
    if (b2Fixture* back = PhysicsFixture_BackChain(fixture)) back->SetFriction(value);
}

void CPhysicsObject::SetDensity(int id, float value)
{
    b2Fixture* fixture = m_fixtures.Find(id);
    if (fixture == nullptr || !Physics_Finite("physics_set_density", value) || value < 0.0f) return;
    if (value > 0.0f && !CanHaveMass(fixture))
    {
        Physics_ReportRefused("physics_set_density: a fixture without area cannot have a density");
        return;
    }
    fixture->SetDensity(value);
    if (b2Fixture* back = PhysicsFixture_BackChain(fixture)) back->SetDensity(value);
    // SetDensity leaves the body's mass as it was; this recomputes it from the fixtures, and so
    // replaces values set earlier through SetMassProperties.
    m_pBody->ResetMassData();
}

void CPhysicsObject::SetRestitution(int id, float value)
{
    b2Fixture* fixture = m_fixtures.Find(id);
    if (fixture == nullptr || !Physics_Finite("physics_set_restitution", value)) return;
    fixture->SetRestitution(value);
    if (b2Fixture* back = PhysicsFixture_BackChain(fixture)) back->SetRestitution(value);
}

void CPhysicsObject::SetPosition(float x, float y)
{
    if (!Physics_Finite("phy_position", x, y)) return;
    m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
    Wake(m_pBody);
}

void CPhysicsObject::SetAngle(float degrees)
{
    if (!Physics_Finite("phy_rotation", degrees)) return;
    // CopyBack negates the angle, so 90 given here shows as an image angle of -90.
    m_pBody->SetTransform(m_pBody->GetPosition(), degrees * PHYSICS_DEG_TO_RAD);
    Wake(m_pBody);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy)
{
    if (!Physics_Finite("phy_linear_velocity", vx, vy)) return;
    // A body made kinematic here stays so when its velocity is later set to 0.
    const bool moving = vx != 0.0f || vy != 0.0f;
    // A static body given a velocity becomes kinematic: static bodies never move.
    if (moving && m_pBody->GetType() == b2_staticBody) m_pBody->SetType(b2_kinematicBody);
    if (m_pBody->GetType() != b2_staticBody)
    {
        if (moving) Wake(m_pBody);
        m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
    }
    Wake(m_pBody);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond)
{
    if (!Physics_Finite("phy_angular_velocity", degreesPerSecond)) return;
    // A static body ignores an angular velocity and stays static, whereas a linear one makes it
    // kinematic.
    if (m_pBody->GetType() != b2_staticBody)
    {
        if (degreesPerSecond != 0.0f) Wake(m_pBody);
        m_pBody->SetAngularVelocity(degreesPerSecond * PHYSICS_DEG_TO_RAD);
    }
    Wake(m_pBody);
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_force", px, py, fx, fy)) return;
    Wake(m_pBody);
    // The force is held until the world steps. Off the centre of mass it also turns the body: (0,
    // 10) applied 2 m to the right gives a torque of 2 x 10 = 20.
    m_pBody->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_impulse", px, py, ix, iy)) return;
    Wake(m_pBody);
    // An impulse changes the velocity at once: (6, 0) through the centre of a 2 kg body adds 3
    // m/s.
    m_pBody->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_local_force", px, py, fx, fy)) return;
    Wake(m_pBody);
    // The force is only rotated, while the point is rotated and then moved by the body origin, not
    // the centre of mass. On a body turned by 90 degrees a local force (1, 0) becomes (0, 1).
    m_pBody->ApplyForce(m_pBody->GetWorldVector(b2Vec2(fx, fy)), m_pBody->GetWorldPoint(b2Vec2(px, py)), true);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_local_impulse", px, py, ix, iy)) return;
    Wake(m_pBody);
    m_pBody->ApplyLinearImpulse(m_pBody->GetWorldVector(b2Vec2(ix, iy)), m_pBody->GetWorldPoint(b2Vec2(px, py)), true);
}

void CPhysicsObject::ApplyTorque(float torque)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_torque", torque)) return;
    Wake(m_pBody);
    m_pBody->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse)
{
    if (m_pBody->GetType() != b2_dynamicBody || !Physics_Finite("physics_apply_angular_impulse", impulse)) return;
    Wake(m_pBody);
    m_pBody->ApplyAngularImpulse(impulse, true);
}

bool CPhysicsObject::SetMassProperties(float mass, float centreX, float centreY, float inertia)
{
    if (!Physics_Finite("physics_mass_properties", mass, centreX, centreY, inertia)) return false;
    // The engine requires the inertia about the centre of mass to stay positive for a rotating dynamic body (a
    // mass of 0 or less counts as 1 there).
    const float engineMass = mass > 0.0f ? mass : 1.0f;
    // The given inertia is about the body origin. Mass 2 with centre (3, 0) takes up 2 x 9 = 18,
    // so 20 passes and 18 is refused. An inertia of 0 or less skips the test, as the engine then
    // stores none.
    if (m_pBody->GetType() == b2_dynamicBody && !m_pBody->IsFixedRotation() && inertia > 0.0f &&
        inertia - engineMass * (centreX * centreX + centreY * centreY) <= 0.0f)
    {
        Physics_ReportRefused("physics_mass_properties: the inertia must exceed mass x squared centre distance");
        return false;
    }
    b2MassData data;
    data.mass = mass;
    data.center = b2Vec2(centreX, centreY);
    data.I = inertia;
    // The engine ignores mass data on static and kinematic bodies, and the result is still true.
    m_pBody->SetMassData(&data);
    return true;
}

CInstance* PhysicsObject_InstanceOf(const b2Body* body)
{
    return body != nullptr ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

bool PhysicsObject_GetState(const CPhysicsObject* object, SPhysicsBodyState* out)
{
    if (object == nullptr || object->m_pBody == nullptr) return false;
    const b2Body* body = object->m_pBody;
    out->type = body->GetType() == b2_dynamicBody ? 2 : (body->GetType() == b2_kinematicBody ? 1 : 0);
    out->flags = (body->IsAwake() ? 2u : 0u) | (body->IsBullet() ? 8u : 0u) | (body->IsFixedRotation() ? 16u : 0u) |
                 (body->IsEnabled() ? 32u : 0u);
    out->x = body->GetPosition().x;
    out->y = body->GetPosition().y;
    out->localCentreX = body->GetLocalCenter().x;
    out->localCentreY = body->GetLocalCenter().y;
    out->worldCentreX = body->GetWorldCenter().x;
    out->worldCentreY = body->GetWorldCenter().y;
    out->angle = body->GetAngle();
    out->linearVelocityX = body->GetLinearVelocity().x;
    out->linearVelocityY = body->GetLinearVelocity().y;
    out->angularVelocity = body->GetAngularVelocity();
    out->mass = body->GetMass();
    // The engine gives the inertia about the origin: the variables want it about the centre of mass.
    const b2Vec2 c = body->GetLocalCenter();
    // Mass 2, centre (3, 0) and an origin inertia of 20 give 20 - 18 = 2.
    out->inertia = body->GetInertia() - body->GetMass() * b2Dot(c, c);
    out->linearDamping = body->GetLinearDamping();
    out->angularDamping = body->GetAngularDamping();
    out->previousX = object->m_previousX;
    out->previousY = object->m_previousY;
    return true;
}

void PhysicsObject_SetRotation(CPhysicsObject* object, float degrees)
{
    object->SetAngle(degrees);
}
void PhysicsObject_SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond)
{
    object->SetAngularVelocity(degreesPerSecond);
}
void PhysicsObject_SetPosition(CPhysicsObject* object, float x, float y)
{
    object->SetPosition(x, y);
}
void PhysicsObject_SetLinearVelocity(CPhysicsObject* object, float vx, float vy)
{
    object->SetLinearVelocity(vx, vy);
}
void PhysicsObject_SetLinearDamping(CPhysicsObject* object, float damping)
{
    if (Physics_Finite("phy_linear_damping", damping)) object->m_pBody->SetLinearDamping(damping);
}
void PhysicsObject_SetAngularDamping(CPhysicsObject* object, float damping)
{
    if (Physics_Finite("phy_angular_damping", damping)) object->m_pBody->SetAngularDamping(damping);
}
void PhysicsObject_SetBullet(CPhysicsObject* object, bool bullet)
{
    object->m_pBody->SetBullet(bullet);
}
void PhysicsObject_SetFixedRotation(CPhysicsObject* object, bool fixed)
{
    // A change of the flag zeroes the angular velocity and recomputes the mass from the fixtures,
    // replacing what SetMassProperties set.
    object->m_pBody->SetFixedRotation(fixed);
}
void PhysicsObject_SetActive(CPhysicsObject* object, bool active)
{
    // Disabling takes the fixtures out of collision and destroys the body's contacts; after
    // enabling, contacts are found again at the next step.
    object->m_pBody->SetEnabled(active);
}
