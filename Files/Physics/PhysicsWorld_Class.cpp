/*
 * Runs a Box2D world for a frame: Update moves instances along their paths, steps the engine and
 * the particles, copies body positions back to the instances and then performs collision events.
 * The listener only records contacts during the steps, because events run game code that may
 * destroy bodies, which the engine forbids while it is stepping. During an event m_pCurrentContact
 * names the contact that the point and normal queries answer from. Collision categories are slots
 * of a fixed table whose bits become the fixtures' filters. The engine works in metres and
 * instances in pixels, with m_scale metres to the pixel.
 */
#include "Files/Physics/PhysicsWorld_Class.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Debug/Profiler.h"
#include "Files/Physics/PhysicsBodyState.h"
#include "Files/Physics/PhysicsDebugRender.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/EventStages.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
void Wake(b2Body* body)
{
    body->SetAwake(true);
}
} // namespace

void CRunnerContactListener::BeginContact(b2Contact* contact)
{
    // Sensor contacts are never solved: they raise their events once, when they begin.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_pWorld->AddContact(contact);
}

// Runs for a solved contact in each step, so a pair that stays touching may come here several
// times a frame; AddContact gathers those under one entry.
void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    m_pWorld->AddContact(contact);
}

CPhysicsWorld::CPhysicsWorld(int updateSpeed, float scale)
    : m_pWorld(new b2World(b2Vec2(0.0f, 10.0f))), m_updateSpeed(updateSpeed), m_scale(scale)
{
    m_pListener = new CRunnerContactListener(this);
    m_pWorld->SetContactListener(m_pListener);
    m_pDebugRender = new CPhysicsDebugRender(this);
    m_pWorld->SetDebugDraw(m_pDebugRender);
    m_pParticles = new CPhysicsParticles(m_pWorld);
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld* other) : CPhysicsWorld(other->m_updateSpeed, other->m_scale)
{
    m_iterations = other->m_iterations;
    m_pWorld->SetGravity(other->m_pWorld->GetGravity());
}

CPhysicsWorld::~CPhysicsWorld()
{
    delete m_pParticles;
    m_pParticles = nullptr;
    // Freeing bodies ends their touching contacts, which would call a deleted listener if it
    // stayed set.
    m_pWorld->SetContactListener(nullptr);
    delete m_pListener;
    m_pListener = nullptr;
    m_pWorld->SetDebugDraw(nullptr);
    delete m_pDebugRender;
    m_pDebugRender = nullptr;
    // The joints go through their table first, so no record keeps a freed engine joint.
    PhysicsJoint_DeleteOfWorld(this);
    // Every body of this world is freed through its instance, whichever room is current and wherever the
    // instance now is (a persistent instance may have left the room), so no instance keeps a freed body.
    for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr;)
    {
        b2Body* next = body->GetNext();
        CInstance* instance = PhysicsObject_InstanceOf(body);
        // The last test matters when the instance has since been given another body, which must
        // stay.
        if (instance != nullptr && instance->m_pPhysicsBody != nullptr && instance->m_pPhysicsBody->m_pBody == body)
        {
            delete instance->m_pPhysicsBody;
            instance->m_pPhysicsBody = nullptr;
        }
        body = next;
    }
    delete m_pWorld;
    m_pWorld = nullptr;
}

void CPhysicsWorld::AdvancePaths()
{
    if (g_CurrentRoom == nullptr) return;
    for (CInstance* instance = g_CurrentRoom->m_Active.m_pFirst; instance != nullptr;)
    {
        CInstance* next = instance->m_pNext;
        if (instance->m_pathIndex >= 0)
        {
            CPhysicsObject* body = instance->m_pPhysicsBody;
            // Static and kinematic bodies follow their instance along the path; a dynamic one
            // keeps its own position, and CopyBack then puts the instance back on it.
            const bool moved = body != nullptr && body->m_pWorld == this && body->m_pBody->GetType() != b2_dynamicBody;
            if (instance->AdvancePath()) PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_PATH_END);
            // The path end event runs game code that may free or replace the body, so the pointer
            // is compared with the instance's before it is used.
            if (moved && instance->m_pPhysicsBody == body)
            {
                body->m_pBody->SetTransform(b2Vec2(instance->m_x * m_scale, instance->m_y * m_scale),
                                            body->m_pBody->GetAngle());
                Wake(body->m_pBody);
            }
        }
        instance = next;
    }
}

void CPhysicsWorld::CopyBack()
{
    const float toPixels = 1.0f / m_scale;
    for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = PhysicsObject_InstanceOf(body);
        if (instance == nullptr || instance->m_pPhysicsBody == nullptr) continue;
        const CPhysicsObject* object = instance->m_pPhysicsBody;
        const float r = body->GetAngle();
        float ox = object->m_offsetX, oy = object->m_offsetY;
        // The offset turns with the body. At scale 0.1 and angle 0, a body at 3.2 m with an offset
        // of 4 pixels puts the instance at 3.2 x 10 + 4 = 36.
        Physics_RotateOffset(r, &ox, &oy);
        // An instance whose body stayed where it was (asleep, static, or still) keeps its bounding box and its
        // place in the spatial index.
        instance->SetPosition(body->GetPosition().x * toPixels + ox, body->GetPosition().y * toPixels + oy);
        // Image angles run the other way from engine angles: a quarter turn of pi/2 gives -90.
        instance->SetImageAngle(r * -PHYSICS_RAD_TO_DEG);
    }
}

void CPhysicsWorld::Update(int speed, bool pathsPending)
{
    CProfileSection section(PROFILE_PHYSICS_WORLD_UPDATE);
    if (speed <= 0) return;
    if (pathsPending) AdvancePaths();
    // Paths have already moved by now, so they go on while the world is paused; steps, copying
    // back and contacts do not.
    if (m_paused) return;
    for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = PhysicsObject_InstanceOf(body);
        if (instance == nullptr || instance->m_pPhysicsBody == nullptr) continue;
        // Stored once before the substeps, so the previous position is the one at the start of the
        // frame's update and not of the last substep.
        instance->m_pPhysicsBody->m_previousX = body->GetPosition().x;
        instance->m_pPhysicsBody->m_previousY = body->GetPosition().y;
    }
    if (m_updateSpeed > 0)
    {
        const float step = 1.0f / static_cast<float>(m_updateSpeed);
        // The number of steps this frame owes. An update speed of 60 at game speed 40 gives 1.5:
        // one step of 1/60 s, then one of 0.5/60 s. At 60 and 30 it gives two whole steps. Past
        // PHYSICS_MAX_SUBSTEPS the remaining time is dropped, not carried over.
        float d = static_cast<float>(m_updateSpeed) / static_cast<float>(speed);
        for (int n = 0; d > 0.0f && n < PHYSICS_MAX_SUBSTEPS; ++n, d -= 1.0f)
        {
            const float dt = d > 1.0f ? step : d * step;
            // Step may put bodies to sleep, so looking for awake ones afterwards could miss joints
            // it solved.
            PhysicsJoint_MarkSolvedBeforeStep(m_pWorld);
            m_pWorld->Step(dt, m_iterations, m_iterations);
            m_pParticles->m_system.Solve(dt);
        }
    }
    // Clears the forces even when an update speed of 0 let no step run.
    m_pWorld->ClearForces();
    // Instances take their new places before the collision events, so event code sees where the
    // frame's steps left them.
    CopyBack();
    HandleContacts();
}

void CPhysicsWorld::SetGravity(float x, float y)
{
    m_pWorld->SetGravity(b2Vec2(x, y));
    if (x == 0.0f && y == 0.0f) return;
    for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody) Wake(body);
}

void CPhysicsWorld::AddContact(b2Contact* contact)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    SPhysicsContact* entry = m_contacts.FindPair(a, b);
    if (entry != nullptr && entry->manifoldCount >= PHYSICS_CONTACT_MANIFOLDS)
    {
        DebugConsole->Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    if (entry == nullptr)
    {
        entry = m_contacts.Push();
        entry->fixtureA = a;
        entry->fixtureB = b;
        m_contacts.IndexPair(entry);
    }
    SPhysicsWorldManifold* out = m_contacts.AddManifold(entry);
    // The entry stays without this manifold, so its events are still performed, with fewer points
    // to ask for.
    if (out == nullptr) return;
    // The world points are taken now: the bodies move on in later steps of the frame.
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold world;
    world.Initialize(manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                     b->GetShape()->m_radius);
    // Only the first pointCount points mean anything. A sensor contact has 0, so ManifoldOfPoint
    // never picks it.
    out->pointCount = manifold->pointCount;
    out->normalX = world.normal.x;
    out->normalY = world.normal.y;
    for (int p = 0; p < 2; ++p)
    {
        out->points[p][0] = world.points[p].x;
        out->points[p][1] = world.points[p].y;
    }
}

bool CPhysicsWorld::SQuietPairs::Contains(int a, int b) const
{
    for (int i = 0; i < count; ++i)
        if (pairs[i][0] == a && pairs[i][1] == b) return true;
    return false;
}

void CPhysicsWorld::SQuietPairs::Add(int a, int b)
{
    pairs[next][0] = a;
    pairs[next][1] = b;
    // A ring: once it is full, the next pair overwrites the oldest, and a forgotten pair is only
    // looked up again.
    next = (next + 1) % kSize;
    count = std::min(count + 1, kSize);
}

void CPhysicsWorld::HandleContacts()
{
    // Object pairs found to have no collision event either way. Nothing that decides it (objects, parents, events)
    // changes until game code runs, so the pairs hold until the next event is performed.
    SQuietPairs quiet;
    while (SPhysicsContact* entry = m_contacts.Pop())
    {
        if (entry->fixtureA == nullptr || entry->fixtureB == nullptr) continue;
        CInstance* a = PhysicsObject_InstanceOf(entry->fixtureA->GetBody());
        CInstance* b = PhysicsObject_InstanceOf(entry->fixtureB->GetBody());
        if (a == nullptr || b == nullptr) continue;
        const int objectA = a->m_objectIndex, objectB = b->m_objectIndex;
        if (quiet.Contains(objectA, objectB)) continue;
        if (Event_Find(objectA, EVENT_COLLISION, objectB, nullptr) == nullptr &&
            Event_Find(objectB, EVENT_COLLISION, objectA, nullptr) == nullptr)
        {
            quiet.Add(objectA, objectB);
            continue;
        }
        // The entry is copied (its later manifolds stay in the stack's store): events record nothing new, but a
        // body destroyed in an event clears its fixtures from the stack entries below this one and from this copy.
        SPhysicsContact current = *entry;
        // Pointing at the copy lets the point queries answer during the events, and lets
        // ForgetFixture reach it.
        m_pCurrentContact = &current;
        PerformEventOn(a, b, EVENT_COLLISION, b->m_objectIndex);
        PerformEventOn(b, a, EVENT_COLLISION, a->m_objectIndex);
        m_pCurrentContact = nullptr;
        quiet = {};
    }
}

// Has to be called for a fixture about to be destroyed, as HandleContacts would otherwise follow a
// dead pointer. Entries stay in place with a null, which is skipped there.
void CPhysicsWorld::ForgetFixture(const b2Fixture* fixture)
{
    for (int i = 0; i < m_contacts.m_count; ++i)
    {
        SPhysicsContact& c = m_contacts.m_pItems[i];
        if (c.fixtureA == fixture) c.fixtureA = nullptr;
        if (c.fixtureB == fixture) c.fixtureB = nullptr;
    }
    // The entry being handled has been popped, so the loop above does not reach its copy.
    if (m_pCurrentContact != nullptr)
    {
        if (m_pCurrentContact->fixtureA == fixture) m_pCurrentContact->fixtureA = nullptr;
        if (m_pCurrentContact->fixtureB == fixture) m_pCurrentContact->fixtureB = nullptr;
    }
}

// Gives the object a slot, or an ancestor's, and joins its mask with those of the objects it
// collides with; -1 when it is in no pair or the slots have run out. Masks of slots handed out
// earlier may grow, so fixtures made before then need RefreshFilters.
int CPhysicsWorld::AssignCollisionCategory(int objectIndex)
{
    std::vector<int> others;
    const auto countPairs = [](int object)
    {
        int n = 0;
        for (int i = 0; i < g_CollisionPairs.m_count; ++i)
            n +=
                (g_CollisionPairs.m_pPairs[i].m_objectA == object) + (g_CollisionPairs.m_pPairs[i].m_objectB == object);
        return n;
    };
    for (int i = 0; i < g_CollisionPairs.m_count; ++i)
    {
        const SCollisionPair& pair = g_CollisionPairs.m_pPairs[i];
        if (pair.m_objectA == objectIndex) others.push_back(pair.m_objectB);
        if (pair.m_objectB == objectIndex) others.push_back(pair.m_objectA);
    }
    if (others.empty()) return -1;

    // Children that only inherit their parent's collision events share the parent's slot.
    int owner = objectIndex;
    const int ownPairs = countPairs(objectIndex);
    // The climb goes on while the parent is in as many pairs as the object: with 2 pairs each,
    // child 7 uses the slot of parent 3, but a third pair of its own keeps it at 7. The bound ends
    // a cycle in the parent links.
    for (int guard = 0; guard < 1024; ++guard)
    {
        const CObject* object = Object_Data(owner);
        const int parent = object != nullptr ? object->m_parentIndex : -1;
        if (parent < 0 || parent == owner || !Object_Exists(parent) || countPairs(parent) != ownPairs) break;
        owner = parent;
    }

    int slot = -1;
    for (int i = 0; i < PHYSICS_COLLISION_CATEGORIES && slot < 0; ++i)
        if (m_categories[i].object == owner) slot = i;
    for (int i = 0; i < PHYSICS_COLLISION_CATEGORIES && slot < 0; ++i)
        if (m_categories[i].object == -1)
        {
            slot = i;
            m_categories[i] = {owner, 1u << i, 0};
        }
    if (slot < 0)
    {
        char text[512];
        const char* name = Object_GetName(owner);
        std::snprintf(text, sizeof text,
                      "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                      "collision overheads where possible.",
                      name != nullptr ? name : "");
        Error_ReportWithContext(text, false);
        return -1;
    }
    // In Box2D's category test each mask must hold the other side's bit, so both are set: when
    // slots 0 and 2 are paired, slot 0 gains 4 in its mask and slot 2 gains 1. An object without a
    // slot is passed over here.
    for (int other : others)
        for (SCollisionCategory& category : m_categories)
            if (category.object == other)
            {
                m_categories[slot].maskBits |= category.categoryBits;
                category.maskBits |= m_categories[slot].categoryBits;
            }
    return slot;
}

void CPhysicsWorld::RefreshFilters()
{
    for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = PhysicsObject_InstanceOf(body);
        if (instance == nullptr || instance->m_pPhysicsBody == nullptr) continue;
        const int slot = instance->m_pPhysicsBody->m_category;
        if (slot < 0) continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            b2Filter filter = fixture->GetFilterData();
            // Box2D's filter bits are 16 wide, so only slots 0 to 15 have a bit here.
            filter.categoryBits = static_cast<uint16>(m_categories[slot].categoryBits);
            filter.maskBits = static_cast<uint16>(m_categories[slot].maskBits);
            // Also makes the engine test existing contacts against the new filter at the next
            // step.
            fixture->SetFilterData(filter);
        }
    }
}

int CPhysicsWorld::ManifoldOfPoint(const CInstance* instance, int index, int* pointInManifold) const
{
    const SPhysicsContact* c = m_pCurrentContact;
    if (c == nullptr || c->fixtureA == nullptr || c->fixtureB == nullptr) return -1;
    if (PhysicsObject_InstanceOf(c->fixtureA->GetBody()) != instance &&
        PhysicsObject_InstanceOf(c->fixtureB->GetBody()) != instance)
        return -1;
    // Points are numbered across manifolds: with counts of 2 and 1, index 2 is point 0 of manifold
    // 1. A negative or too large index falls through to -1.
    int first = 0;
    for (int m = 0; m < c->manifoldCount; ++m)
    {
        const int count = m_contacts.Manifold(*c, m).pointCount;
        if (index >= first && index < first + count)
        {
            *pointInManifold = index - first;
            return m;
        }
        first += count;
    }
    return -1;
}

int CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const
{
    const SPhysicsContact* c = m_pCurrentContact;
    // No contact is current outside a collision event, and a fixture destroyed during the event
    // ends the answers too.
    if (c == nullptr || c->fixtureA == nullptr || c->fixtureB == nullptr) return 0;
    if (PhysicsObject_InstanceOf(c->fixtureA->GetBody()) != instance &&
        PhysicsObject_InstanceOf(c->fixtureB->GetBody()) != instance)
        return 0;
    int n = 0;
    for (int m = 0; m < c->manifoldCount; ++m)
        n += m_contacts.Manifold(*c, m).pointCount;
    return n;
}

bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int index, float* x, float* y) const
{
    int p = 0;
    const int m = ManifoldOfPoint(instance, index, &p);
    if (m < 0) return false;
    const float toPixels = 1.0f / m_scale;
    const SPhysicsWorldManifold& manifold = m_contacts.Manifold(*m_pCurrentContact, m);
    *x = manifold.points[p][0] * toPixels;
    *y = manifold.points[p][1] * toPixels;
    return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int index, float* x, float* y) const
{
    int p = 0;
    const int m = ManifoldOfPoint(instance, index, &p);
    if (m < 0) return false;
    // A direction, so it is not scaled to pixels. It points from fixture A to fixture B, whichever
    // instance asks.
    const SPhysicsWorldManifold& manifold = m_contacts.Manifold(*m_pCurrentContact, m);
    *x = manifold.normalX;
    *y = manifold.normalY;
    return true;
}

CPhysicsWorld* Physics_CurrentWorld()
{
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_pPhysicsWorld : nullptr;
}

CPhysicsObject* Physics_BodyOf(const CInstance* instance)
{
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (instance == nullptr || world == nullptr || instance->m_pPhysicsBody == nullptr) return nullptr;
    // A persistent instance may still carry a body of another room's world; here it counts as
    // having none.
    return instance->m_pPhysicsBody->m_pWorld == world ? instance->m_pPhysicsBody : nullptr;
}

int Physics_StepRate(const CRoom* room)
{
    if (g_bNewFormatData)
    {
        // A game speed from the file may be anything: the rate is held within the int range (NaN gives none).
        const double fps = FrameTimer_GetFPS(&g_GameSpeedTimer);
        // Fractions are cut: 59.94 gives 59, and 0.5 gives 0, at which Update does no stepping.
        return fps > 0.0 ? static_cast<int>(std::min(fps, 2147483647.0)) : 0;
    }
    return room != nullptr ? room->m_speed : 0;
}

CPhysicsWorld* Physics_CreateRoomWorld(const CRoom* room)
{
    float scale = room->m_physicsPixToMeters;
    // CopyBack divides by the scale, so 0, negative and non-finite values are replaced.
    if (!std::isfinite(scale) || scale <= 0.0f) scale = 0.1f;
    auto* world = new CPhysicsWorld(Physics_StepRate(room), scale);
    world->SetGravity(static_cast<float>(room->m_physicsGravityX), static_cast<float>(room->m_physicsGravityY));
    return world;
}

float PhysicsWorld_GetScale(const CPhysicsWorld* world)
{
    return world != nullptr ? world->m_scale : 1.0f;
}

int PhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance)
{
    return world != nullptr ? world->GetCollisionPointCount(instance) : 0;
}

bool PhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int index, float* x, float* y)
{
    // Without a world the answer is false, and x and y are not written.
    return world != nullptr && world->GetCollisionPoint(instance, index, x, y);
}

bool PhysicsWorld_GetCollisionNormal(CPhysicsWorld* world, CInstance* instance, int index, float* x, float* y)
{
    return world != nullptr && world->GetCollisionNormal(instance, index, x, y);
}
