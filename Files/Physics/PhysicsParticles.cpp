/*
 * Hands out slot numbers for particle groups, emptying a slot when its group goes and refilling
 * the first empty one, so an old id can come to name a newer group.
 */
#include "Files/Physics/PhysicsParticles.h"

#include <algorithm>

CPhysicsParticles::CPhysicsParticles(b2World* world) : m_system(world)
{
    m_system.SetGroupListener(this);
}

CPhysicsParticles::~CPhysicsParticles()
{
    // m_groups is declared after m_system and so is destroyed before it; a listener still set
    // would be called on a dead table.
    m_system.SetGroupListener(nullptr);
    std::fill(m_groups.begin(), m_groups.end(), nullptr);
}

void CPhysicsParticles::GroupDestroyed(CParticleGroup* group)
{
    std::replace(m_groups.begin(), m_groups.end(), group, static_cast<CParticleGroup*>(nullptr));
}

int32_t CPhysicsParticles::AddGroup(CParticleGroup* group)
{
    auto free = std::find(m_groups.begin(), m_groups.end(), nullptr);
    if (free == m_groups.end())
    {
        const size_t capacity = m_groups.size();
        // Capacities run 0, 1, 3, 6, so growth adds at least one slot, and the first new one sits
        // at the old capacity.
        m_groups.resize((capacity * 3 + 3) / 2, nullptr);
        free = m_groups.begin() + static_cast<std::ptrdiff_t>(capacity);
    }
    *free = group;
    return static_cast<int32_t>(free - m_groups.begin());
}

CParticleGroup* CPhysicsParticles::Group(int32_t id) const
{
    return id >= 0 && id < GroupCapacity() ? m_groups[static_cast<size_t>(id)] : nullptr;
}

void CPhysicsParticles::ClearSlot(int32_t id)
{
    if (id >= 0 && id < GroupCapacity()) m_groups[static_cast<size_t>(id)] = nullptr;
}

int32_t CPhysicsParticles::EndGroup()
{
    SParticleGroupDef def = m_groupDef;
    // Declared outside the branch because def.shape may point at it until CreateParticleGroup
    // returns.
    SParticleShape polygon;
    def.shape = nullptr;
    if (m_pendingKind == PENDING_SHAPE) def.shape = &m_pendingShape;
    if (m_pendingKind == PENDING_POLYGON)
    {
        // Points closer than a particle radius count as one; fewer than three points make a group without particles.
        polygon = ParticleShape_Polygon(m_pendingPoints, m_pendingPointCount, m_system.GetRadius());
        if (!polygon.IsEmpty()) def.shape = &polygon;
    }
    CParticleGroup* group = m_system.CreateParticleGroup(def);
    return group != nullptr ? AddGroup(group) : -1;
}
