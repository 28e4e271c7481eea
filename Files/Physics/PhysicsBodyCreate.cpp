// Making and destroying the bodies of instances in a world.
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace
{
b2BodyType BodyTypeOf(const CPhysicsFixture* fixture)
{
    if (fixture->m_def.density > 0.0f) return b2_dynamicBody;
    return fixture->m_bKinematic ? b2_kinematicBody : b2_staticBody;
}

// The engine fixture (with the reversed half of a two-sided chain, kept in its user data) on the body.
b2Fixture* AttachFixture(b2Body* body, CPhysicsFixture* fixture, const b2Filter& filter)
{
    b2FixtureDef def = fixture->m_def;
    def.filter = filter;
    b2Fixture* made = body->CreateFixture(&def);
    if (fixture->m_pBackChain != nullptr)
    {
        def.shape = fixture->m_pBackChain;
        b2Fixture* back = body->CreateFixture(&def);
        made->GetUserData().pointer = reinterpret_cast<uintptr_t>(back);
    }
    return made;
}
} // namespace

b2Fixture* PhysicsFixture_BackChain(const b2Fixture* fixture)
{
    return fixture != nullptr ? reinterpret_cast<b2Fixture*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                              : nullptr;
}

int CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY)
{
    if (fixture == nullptr || instance == nullptr) return -1;
    if (!fixture->ApplyPoints(instance)) return -1;
    if (!fixture->HasShape())
    {
        char text[512];
        const char* name = instance->m_pObject != nullptr ? instance->m_pObject->GetName() : nullptr;
        std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", name != nullptr ? name : "");
        Error_Show(text, true);
        return -1;
    }
    const int slot = AssignCollisionCategory(instance->m_objectIndex);
    b2Filter filter = fixture->m_def.filter;
    filter.categoryBits = slot >= 0 ? static_cast<uint16>(m_categories[slot].categoryBits) : 0;
    filter.maskBits = slot >= 0 ? static_cast<uint16>(m_categories[slot].maskBits) : 0;
    const b2BodyType type = BodyTypeOf(fixture);

    // A body left in another world (a persistent instance that came from another room) is given up first.
    if (instance->m_pPhysicsBody != nullptr && instance->m_pPhysicsBody->m_pWorld != this)
    {
        delete instance->m_pPhysicsBody;
        instance->m_pPhysicsBody = nullptr;
    }
    if (CPhysicsObject* object = instance->m_pPhysicsBody)
    {
        if (object->m_pBody->GetFixtureList() == nullptr) object->m_pBody->SetType(type);
        const int id = object->AddFixture(AttachFixture(object->m_pBody, fixture, filter));
        RefreshFilters();
        return id;
    }

    const float r = instance->m_imageAngle * -PHYSICS_DEG_TO_RAD;
    float ox = offsetX, oy = offsetY;
    Physics_RotateOffset(r, &ox, &oy);
    const float x = (instance->m_x - ox) * m_scale, y = (instance->m_y - oy) * m_scale;
    if (!Physics_Finite("physics_fixture_bind", x, y, r, fixture->m_linearDamping, fixture->m_angularDamping))
        return -1;
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    def.angle = r;
    // The engine stops the program on a negative damping (a value from the game file): it counts as none.
    def.linearDamping = std::max(fixture->m_linearDamping, 0.0f);
    def.angularDamping = std::max(fixture->m_angularDamping, 0.0f);
    def.allowSleep = true;
    def.awake = fixture->m_bAwake;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    b2Body* body = m_pWorld->CreateBody(&def);
    b2Fixture* made = AttachFixture(body, fixture, filter);
    auto* object = new CPhysicsObject(this, body, offsetX, offsetY, slot);
    const int id = object->AddFixture(made);
    instance->m_pPhysicsBody = object;
    RefreshFilters();
    return id;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object)
{
    if (object == nullptr || object->m_pBody == nullptr) return;
    for (b2Fixture* fixture = object->m_pBody->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        ForgetFixture(fixture);
    // The joints go through their table (gear joints using them first), so no record outlives its engine joint.
    PhysicsJoint_DeleteOfBody(object->m_pBody);
    m_pWorld->DestroyBody(object->m_pBody);
    object->m_pBody = nullptr;
}
