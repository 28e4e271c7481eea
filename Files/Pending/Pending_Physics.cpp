#include "Files/Pending/Pending_Physics.h"

#include <map>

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

namespace
{
struct SFixtureTable
{
    std::map<int, CPhysicsFixture*> fixtures;
    int lastId = 0;
};

SFixtureTable& Fixtures()
{
    static SFixtureTable table;
    return table;
}
} // namespace

CPhysicsFixture* PhysicsFixture_Create()
{
    auto* fixture = new CPhysicsFixture();
    fixture->m_id = ++Fixtures().lastId;
    Fixtures().fixtures[fixture->m_id] = fixture;
    return fixture;
}

void PhysicsFixture_Delete(int id)
{
    auto found = Fixtures().fixtures.find(id);
    if (found == Fixtures().fixtures.end()) return;
    delete found->second;
    Fixtures().fixtures.erase(found);
}

void CPhysicsWorld::CreateBody(CPhysicsFixture*, CInstance*, float, float) {}
void CPhysicsWorld::DestroyBody(CPhysicsObject*) {}

void PhysicsWorldUpdate(CPhysicsWorld*, int, bool) {}
