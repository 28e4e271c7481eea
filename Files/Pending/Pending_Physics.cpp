#include "Files/Pending/Pending_Physics.h"

#include <map>

void InitPhysicsFunctions() {}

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
