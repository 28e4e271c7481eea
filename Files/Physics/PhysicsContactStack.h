// The contacts gathered while a physics world steps: one entry per fixture pair and frame, holding one manifold per
// solved step (at most 8). The stack keeps its array between frames; it only grows. A small open-addressing index
// finds a pair's entry of the frame without walking the stack (thousands of contacts a step are common).
#pragma once

#include <box2d/b2_collision.h>

#include <cstdint>

class b2Fixture;

constexpr int PHYSICS_CONTACT_MANIFOLDS = 8;

struct SPhysicsWorldManifold
{
    float normalX, normalY;
    float points[2][2]; // two world points (x, y), metres
};

struct SPhysicsContact
{
    int32_t manifoldCount;
    b2Fixture* fixtureA; // null once the fixture went away while the entry was pending
    b2Fixture* fixtureB;
    b2Manifold manifolds[PHYSICS_CONTACT_MANIFOLDS];
    SPhysicsWorldManifold worldManifolds[PHYSICS_CONTACT_MANIFOLDS];
};

class CContactStack
{
public:
    CContactStack();
    ~CContactStack();
    CContactStack(const CContactStack&) = delete;
    CContactStack& operator=(const CContactStack&) = delete;

    // Appends an entry (doubling the room, at least 10 more, when full) and returns it. The first entry of a frame
    // empties the index.
    SPhysicsContact* Push();
    // The top entry, taken off the stack; null when empty.
    SPhysicsContact* Pop();
    // The entry of the frame for the two fixtures in either order (as indexed), or null.
    SPhysicsContact* FindPair(const b2Fixture* a, const b2Fixture* b) const;
    // Enters an entry's fixture pair in the index.
    void IndexPair(const SPhysicsContact* entry);

    SPhysicsContact* m_pItems = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;

private:
    void Rehash();
    uint32_t Slot(const b2Fixture* a, const b2Fixture* b) const;

    int32_t* m_pSlots = nullptr; // entry index + 1, 0 when free
    uint32_t m_slotMask = 0;
};
