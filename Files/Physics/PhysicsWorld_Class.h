// The physics world of a room: an engine world with the conversion between room pixels and engine metres, its
// stepping rate, the collision categories of the objects that have collision events, and the contacts that the
// frame's steps gathered, which become collision events after the steps.
#pragma once

#include "Files/Physics/PhysicsContactStack.h"

#include <box2d/b2_world_callbacks.h>

#include <cmath>
#include <cstdint>

class b2Body;
class b2World;
class CInstance;
class CPhysicsFixture;
class CPhysicsObject;
class CPhysicsDebugRender;
class CPhysicsParticles;
class CPhysicsWorld;
class CRoom;

constexpr int PHYSICS_COLLISION_CATEGORIES = 32;
// The most engine steps one frame runs, whatever the ratio of update speed to room speed.
constexpr int PHYSICS_MAX_SUBSTEPS = 64;
constexpr float PHYSICS_DEG_TO_RAD = 0.017453292f;
constexpr float PHYSICS_RAD_TO_DEG = 57.295776f;

struct SCollisionCategory
{
    int32_t object = -1; // -1: free
    uint32_t categoryBits = 0;
    uint32_t maskBits = 0;
};

class CRunnerContactListener : public b2ContactListener
{
public:
    explicit CRunnerContactListener(CPhysicsWorld* world) : m_pWorld(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    CPhysicsWorld* m_pWorld;
};

class CPhysicsWorld
{
public:
    CPhysicsWorld(int updateSpeed, float scale);
    // The world of a room's play copy: the other's rates, scale and gravity; no bodies.
    explicit CPhysicsWorld(const CPhysicsWorld* other);
    ~CPhysicsWorld();
    CPhysicsWorld(const CPhysicsWorld&) = delete;
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    // The frame's step: paths of bodies that are not dynamic, the engine steps, copy back, collision events.
    void Update(int speed, bool pathsPending);
    // Engine gravity in m/s²; a non-zero gravity wakes every dynamic body.
    void SetGravity(float x, float y);
    void AddContact(b2Contact* contact);
    void HandleContacts();
    void ForgetFixture(const b2Fixture* fixture);
    // The category slot of the object's instances, or -1.
    int AssignCollisionCategory(int objectIndex);
    // Sets every fixture's filter from its body's category slot again.
    void RefreshFilters();

    // The instance's new fixture id, or -1 (the fixture and the instance's new body, or a fixture on its body).
    int CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
    // Destroys the object's engine body after deleting its joints and clearing its fixtures from pending contacts.
    void DestroyBody(CPhysicsObject* object);
    // Deletes a joint record and its engine joint (in the joint's own world); false for an unknown id.
    bool DeleteJoint(int id);
    // Draws the engine world through the debug renderer; flags are the phy_debug_render_* bits.
    void DrawDebug(uint32_t flags);

    // Contact data of the collision being handled, for the instance taking part in it.
    int GetCollisionPointCount(const CInstance* instance) const;
    bool GetCollisionPoint(const CInstance* instance, int index, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* instance, int index, float* x, float* y) const;

    CContactStack m_contacts;
    SPhysicsContact* m_pCurrentContact = nullptr;
    b2World* m_pWorld = nullptr;
    CRunnerContactListener* m_pListener = nullptr;
    CPhysicsDebugRender* m_pDebugRender = nullptr;
    // The particles, the pending particle group definition and the particle group table.
    CPhysicsParticles* m_pParticles = nullptr;
    int32_t m_updateSpeed = 60;
    int32_t m_iterations = 10;
    float m_scale = 0.1f;
    bool m_paused = false;
    SCollisionCategory m_categories[PHYSICS_COLLISION_CATEGORIES];

private:
    // The last few object pairs seen without a collision event either way (newest replace oldest).
    struct SQuietPairs
    {
        static constexpr int kSize = 8;
        int pairs[kSize][2];
        int count = 0, next = 0;
        bool Contains(int a, int b) const;
        void Add(int a, int b);
    };

    void AdvancePaths();
    void CopyBack();
    // Which manifold holds point index of the current contact; -1 when none.
    int ManifoldOfPoint(const CInstance* instance, int index, int* pointInManifold) const;
};

// Turns a body's offset (pixels) by the body angle r (radians); a zero offset stays as it is.
inline void Physics_RotateOffset(float r, float* x, float* y)
{
    if (*x == 0.0f && *y == 0.0f) return;
    const float c = std::cos(r), s = std::sin(r);
    const float rx = *x * c - *y * s;
    *y = *x * s + *y * c;
    *x = rx;
}

// The world of the current room, or null.
CPhysicsWorld* Physics_CurrentWorld();
// The instance's physics object when its body lives in the current room's world; null otherwise.
CPhysicsObject* Physics_BodyOf(const CInstance* instance);
// The world a room with physics enabled gets when loaded: update speed from the game or room speed, the room's
// scale and gravity.
CPhysicsWorld* Physics_CreateRoomWorld(const CRoom* room);
// The steps per second of the current game: the game speed with new-format data, else the room's speed.
int Physics_StepRate(const CRoom* room);
