// The contacts gathered while a physics world steps: one entry per fixture pair and frame, holding one manifold per
// solved step (at most 8). An entry keeps of each manifold what the collision variables read: its point count and
// its world normal and points as they were when the step solved the contact. The first manifold sits in the entry;
// further ones (a frame of several steps, or a step that also solved the pair at its time of impact) go to a store
// beside the stack, chained from the entry. The stack and the store keep their arrays between frames; they only
// grow. A small open-addressing index finds a pair's entry of the frame without walking the stack (thousands of
// contacts a step are common).
#pragma once

#include <cstdint>

class b2Fixture;

constexpr int PHYSICS_CONTACT_MANIFOLDS = 8;

struct SPhysicsWorldManifold
{
    int32_t pointCount; // 0 to 2
    float normalX, normalY;
    float points[2][2]; // two world points (x, y), metres
};

struct SPhysicsContact
{
    b2Fixture* fixtureA; // null once the fixture went away while the entry was pending
    b2Fixture* fixtureB;
    int32_t manifoldCount;
    int32_t moreFirst, moreLast; // the second and the last manifold in the stack's store, -1 when none
    SPhysicsWorldManifold first;
};

class CContactStack
{
public:
    CContactStack();
    ~CContactStack();
    CContactStack(const CContactStack&) = delete;
    CContactStack& operator=(const CContactStack&) = delete;

    // Appends an entry without manifolds (doubling the room, at least 10 more, when full) and returns it. The first
    // entry of a frame empties the index and the manifold store.
    SPhysicsContact* Push();
    // The top entry, taken off the stack; null when empty. Its manifolds stay readable until the next frame's
    // first Push.
    SPhysicsContact* Pop();
    // The entry of the frame for the two fixtures in either order (as indexed), or null.
    SPhysicsContact* FindPair(const b2Fixture* a, const b2Fixture* b) const;
    // Enters an entry's fixture pair in the index.
    void IndexPair(const SPhysicsContact* entry);
    // Room for the entry's next manifold (the caller fills it); counts it.
    SPhysicsWorldManifold* AddManifold(SPhysicsContact* entry);
    // Manifold m (0 .. manifoldCount - 1) of an entry of this stack (or a copy of one).
    const SPhysicsWorldManifold& Manifold(const SPhysicsContact& entry, int m) const;

    SPhysicsContact* m_pItems = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;

private:
    struct SMoreManifold
    {
        SPhysicsWorldManifold manifold;
        int32_t next; // -1 at the end of the entry's chain
    };

    void Rehash();
    uint32_t Slot(const b2Fixture* a, const b2Fixture* b) const;

    int32_t* m_pSlots = nullptr; // entry index + 1, 0 when free
    uint32_t m_slotMask = 0;
    SMoreManifold* m_pMore = nullptr;
    int32_t m_moreCount = 0;
    int32_t m_moreCapacity = 0;
};
