// A physics world's particles: the kit's particle system, the group definition that the group built-ins fill before
// a group is made, and the table that gives scripts' group ids to the kit's groups.
#pragma once

#include "Kits/Particles/ParticleSystem.h"

#include <cstdint>
#include <vector>

class b2World;

class CPhysicsParticles : public IParticleGroupListener
{
public:
    explicit CPhysicsParticles(b2World* world);
    // Clears every slot of the table, then the particles and groups go with the system.
    ~CPhysicsParticles() override;
    CPhysicsParticles(const CPhysicsParticles&) = delete;
    CPhysicsParticles& operator=(const CPhysicsParticles&) = delete;

    // A group that emptied and destroyed itself: its slot is cleared, so its id behaves as unknown.
    void GroupDestroyed(CParticleGroup* group) override;

    // Stores the group in the first free slot, growing the table to (capacity × 3 + 3) / 2; the slot.
    int32_t AddGroup(CParticleGroup* group);
    // The live group of a slot, or null.
    CParticleGroup* Group(int32_t id) const;
    void ClearSlot(int32_t id);
    int32_t GroupCapacity() const { return static_cast<int32_t>(m_groups.size()); }

    // The pending group's shape: none, the circle or box set last, or the polygon of the points added since
    // physics_particle_group_polygon.
    enum EPendingShape
    {
        PENDING_NONE,
        PENDING_SHAPE,
        PENDING_POLYGON,
    };
    // Makes a group from the pending definition; its slot, or -1 when the kit refuses the lattice.
    int32_t EndGroup();

    CParticleSystem m_system;
    SParticleGroupDef m_groupDef;
    EPendingShape m_pendingKind = PENDING_NONE;
    SParticleShape m_pendingShape;
    b2Vec2 m_pendingPoints[PARTICLE_SHAPE_MAX_POINTS];
    int32_t m_pendingPointCount = 0;

private:
    std::vector<CParticleGroup*> m_groups;
};
