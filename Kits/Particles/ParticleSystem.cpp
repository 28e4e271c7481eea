/*
 * Owns the particles and groups and keeps their bookkeeping consistent between steps. Particles
 * live in parallel buffers under one index, and each group covers one contiguous run of them.
 * Destroying particles only marks them; RemoveZombies, which Solve runs first, compacts the
 * buffers, remaps spring pairs and recomputes the ranges. Joining groups uses the same reordering
 * path. Indices can therefore change at a step or a join, and whoever reorders must update the
 * ranges afterwards.
 */
#include "Kits/Particles/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Lattice indices covering [lower, upper] at the stride, or false when there are more than the limit.
bool LatticeRange(float lower, float upper, float stride, int64_t* first, int64_t* last)
{
    // Only multiples of the stride inside the bounds count: -1 to 1 at stride 0.75 gives indices
    // -1 to 1, three points. Bounds that fall between two multiples give last below first, which
    // callers treat as no points.
    const double a = std::ceil(static_cast<double>(lower) / stride);
    const double b = std::floor(static_cast<double>(upper) / stride);
    if (!std::isfinite(a) || !std::isfinite(b) || b - a >= static_cast<double>(PARTICLE_GROUP_LIMIT)) return false;
    *first = static_cast<int64_t>(a);
    *last = static_cast<int64_t>(b);
    return true;
}

// Each entry of order is an old index and its place is the new one; old entries that are not
// listed are dropped.
template <typename T> void Gather(std::vector<T>& buffer, const std::vector<int32_t>& order)
{
    std::vector<T> out;
    out.reserve(order.size());
    for (int32_t old : order)
        out.push_back(buffer[old]);
    buffer.swap(out);
}
} // namespace

CParticleSystem::CParticleSystem(b2World* world) : m_pWorld(world) {}

CParticleSystem::~CParticleSystem()
{
    // The groups are owned here and are deleted without telling the listener.
    for (CParticleGroup* group : m_groups)
        delete group;
}

float CParticleSystem::GetParticleMass() const
{
    // A particle stands for one lattice cell of area, so a filled shape weighs roughly its area
    // times the density.
    const float stride = PARTICLE_STRIDE * 2.0f * m_radius;
    return m_density * stride * stride;
}

int32_t CParticleSystem::AddParticle(const SParticleDef& def, CParticleGroup* group, b2Vec2 rest)
{
    // A maximum of 0 means no limit. The -1 is also what stops CreateParticleGroup from filling
    // further.
    if (m_maxCount > 0 && GetParticleCount() >= m_maxCount) return -1;
    // Every per-particle buffer grows by one entry here. A new buffer must be added both here and
    // in Reorder, or its indices drift from the others.
    m_flags.push_back(def.flags);
    m_positions.push_back(def.position);
    m_velocities.push_back((def.flags & PARTICLE_WALL) ? b2Vec2(0.0f, 0.0f) : def.velocity);
    m_colours.push_back(def.colour);
    m_userData.push_back(def.userData);
    m_groupOf.push_back(group);
    m_rest.push_back(rest);
    m_surfaces.push_back(b2Vec2(0.0f, 0.0f));
    return GetParticleCount() - 1;
}

int32_t CParticleSystem::CreateParticle(const SParticleDef& def)
{
    return AddParticle(def, nullptr, b2Vec2(0.0f, 0.0f));
}

void CParticleSystem::DestroyParticle(int32_t index)
{
    // The particle keeps its index until the next removal, so other indices held by a caller stay
    // valid until then.
    if (index >= 0 && index < GetParticleCount()) m_flags[index] |= PARTICLE_ZOMBIE;
}

int32_t CParticleSystem::DestroyParticlesInShape(const SParticleShape& shape, const b2Transform& xf)
{
    int32_t marked = 0;
    if (shape.IsEmpty()) return 0;
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        if (!(m_flags[i] & PARTICLE_ZOMBIE) && shape.TestPoint(xf, m_positions[i]))
        {
            // Particles already marked are passed over, so the result counts only newly marked
            // ones.
            m_flags[i] |= PARTICLE_ZOMBIE;
            ++marked;
        }
    return marked;
}

void CParticleSystem::SetParticleFlags(int32_t index, uint32_t flags)
{
    if (index < 0 || index >= GetParticleCount()) return;
    m_flags[index] = flags;
    if (flags & PARTICLE_WALL) m_velocities[index] = b2Vec2(0.0f, 0.0f);
}

CParticleGroup* CParticleSystem::CreateParticleGroup(const SParticleGroupDef& def)
{
    const float stride = PARTICLE_STRIDE * 2.0f * m_radius;
    b2Transform xf;
    xf.Set(def.position, def.angle);
    b2AABB box{};
    // These empty ranges remain when there is no shape or it holds nothing. The fill loops then
    // never run, def.shape is not read, and an empty group is made.
    int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    if (def.shape != nullptr && def.shape->ComputeAABB(b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), &box))
    {
        if (!LatticeRange(box.lowerBound.x, box.upperBound.x, stride, &x0, &x1) ||
            !LatticeRange(box.lowerBound.y, box.upperBound.y, stride, &y0, &y1))
            return nullptr;
        const double points = static_cast<double>(std::max<int64_t>(0, x1 - x0 + 1)) *
                              static_cast<double>(std::max<int64_t>(0, y1 - y0 + 1));
        // This cap bounds the work of the exact count below, which stops as soon as it passes the
        // limit.
        if (points > 4.0 * PARTICLE_GROUP_LIMIT) return nullptr;
        if (points > PARTICLE_GROUP_LIMIT)
        {
            // Only the points inside the shape count: a thin diagonal polygon has a large box.
            int64_t inside = 0;
            for (int64_t y = y0; y <= y1 && inside <= PARTICLE_GROUP_LIMIT; ++y)
                for (int64_t x = x0; x <= x1 && inside <= PARTICLE_GROUP_LIMIT; ++x)
                    inside += def.shape->TestPoint(b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)),
                                                   b2Vec2(static_cast<float>(x * static_cast<double>(stride)),
                                                          static_cast<float>(y * static_cast<double>(stride))));
            if (inside > PARTICLE_GROUP_LIMIT) return nullptr;
        }
    }

    // All refusals come before this point, so a null result leaves the system unchanged.
    auto* group = new CParticleGroup();
    group->m_pSystem = this;
    group->m_groupFlags = def.groupFlags;
    group->m_strength = def.strength;
    group->m_destroyAutomatically = def.destroyAutomatically;
    group->m_userData = def.userData;
    group->m_position = def.position;
    group->m_angle = def.angle;
    // New particles go to the end of the buffers, which makes the group's range contiguous without
    // moving others.
    group->m_firstIndex = group->m_lastIndex = GetParticleCount();
    m_groups.push_back(group);

    const b2Transform identity(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    SParticleDef particle;
    particle.flags = def.flags;
    particle.colour = def.colour;
    particle.userData = def.userData;
    bool full = false;
    // When the system reaches its maximum the fill stops, and the group keeps the particles it
    // already got.
    for (int64_t y = y0; y <= y1 && !full; ++y)
        for (int64_t x = x0; x <= x1 && !full; ++x)
        {
            // The lattice is laid in the shape's own frame and anchored at its origin, so the
            // group's angle does not change which points are filled. The untransformed point is
            // stored as the rest position.
            const b2Vec2 local(static_cast<float>(x * static_cast<double>(stride)),
                               static_cast<float>(y * static_cast<double>(stride)));
            if (!def.shape->TestPoint(identity, local)) continue;
            particle.position = b2Mul(xf, local);
            // Velocity of a rigid body turning about def.position, not about the centre of mass.
            particle.velocity = def.linearVelocity + b2Cross(def.angularVelocity, particle.position - def.position);
            full = AddParticle(particle, group, local) < 0;
        }
    group->m_lastIndex = GetParticleCount();

    if (def.flags & PARTICLE_SPRING)
    {
        std::vector<SParticleContact> near;
        // Searching only the new range keeps springs inside the group. Particles less than a
        // diameter apart are linked, and their present distance becomes the rest length.
        FindContacts(group->m_firstIndex, group->m_lastIndex, &near);
        for (const SParticleContact& c : near)
            m_pairs.push_back({c.a, c.b, b2Distance(m_positions[c.a], m_positions[c.b]), def.strength});
    }
    return group;
}

bool CParticleSystem::ContainsGroup(const CParticleGroup* group) const
{
    // Compares addresses without reading through the pointer, so one that is not in the list
    // simply gives false.
    return group != nullptr && std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end();
}

void CParticleSystem::JoinParticleGroups(CParticleGroup* a, CParticleGroup* b)
{
    if (a == b || !ContainsGroup(a) || !ContainsGroup(b)) return;
    // b's particles move to just after a's range; everything else keeps its order.
    std::vector<int32_t> order;
    order.reserve(m_flags.size());
    for (int32_t i = 0; i < GetParticleCount(); ++i)
    {
        // With a at 0-1, a loose particle at 2 and b at 3-4, the order becomes 0, 1, 3, 4, 2. If b
        // comes first, at 0-1, and a is at 2-3, it becomes 2, 3, 0, 1.
        if (m_groupOf[i] == b) continue;
        order.push_back(i);
        if (m_groupOf[i] == a && i + 1 == a->m_lastIndex)
            for (int32_t j = b->m_firstIndex; j < b->m_lastIndex; ++j)
                order.push_back(j);
    }
    if (a->GetParticleCount() == 0)
    {
        // An empty a has no range to follow: b's particles stay where they are.
        order.clear();
        for (int32_t i = 0; i < GetParticleCount(); ++i)
            order.push_back(i);
    }
    // b's rest positions are carried into a's frame.
    const b2Rot ra(a->m_angle), rb(b->m_angle);
    // This must run before Reorder, while b's range still matches the buffers, and before
    // DestroyGroup, which would otherwise clear the group of these particles.
    for (int32_t j = b->m_firstIndex; j < b->m_lastIndex; ++j)
    {
        const b2Vec2 world = b2Mul(rb, m_rest[j]) + b->m_position;
        m_rest[j] = b2MulT(ra, world - a->m_position);
        m_groupOf[j] = a;
    }
    a->m_groupFlags |= b->m_groupFlags;
    Reorder(order);
    // By now no particle refers to b, so only the group object goes, and the listener is not told.
    DestroyGroup(b, false);
    UpdateGroupRanges();
}

void CParticleSystem::DestroyParticlesInGroup(CParticleGroup* group)
{
    if (!ContainsGroup(group)) return;
    for (int32_t i = group->m_firstIndex; i < group->m_lastIndex; ++i)
        m_flags[i] |= PARTICLE_ZOMBIE;
    // A group that has no particles is emptied by this call all the same.
    group->m_bEmptied = true;
}

void CParticleSystem::DestroyGroup(CParticleGroup* group, bool tell)
{
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        if (m_groupOf[i] == group) m_groupOf[i] = nullptr;
    // The group must be in the list, since erasing the end iterator is undefined; both callers
    // ensure this. The listener is called after the group leaves the list but before it is
    // deleted, so it can still read it.
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), group));
    if (tell && m_pListener != nullptr) m_pListener->GroupDestroyed(group);
    delete group;
}

void CParticleSystem::Reorder(const std::vector<int32_t>& order)
{
    // Maps old indices to new ones, with -1 for removed particles. Keeping 0, 2 and 3 out of four
    // turns the pair (2,3) into (1,2) and drops the pair (1,2).
    std::vector<int32_t> newIndex(m_flags.size(), -1);
    for (size_t i = 0; i < order.size(); ++i)
        newIndex[order[i]] = static_cast<int32_t>(i);
    Gather(m_flags, order);
    Gather(m_positions, order);
    Gather(m_velocities, order);
    Gather(m_colours, order);
    Gather(m_userData, order);
    Gather(m_groupOf, order);
    Gather(m_rest, order);
    Gather(m_surfaces, order);
    // Pairs are compacted in place; kept never passes the pair being read. A join can swap the
    // order of two particles, so min and max put the smaller index first again.
    size_t kept = 0;
    for (const SParticlePair& pair : m_pairs)
    {
        const int32_t a = newIndex[pair.a], b = newIndex[pair.b];
        if (a >= 0 && b >= 0) m_pairs[kept++] = {std::min(a, b), std::max(a, b), pair.restLength, pair.strength};
    }
    m_pairs.resize(kept);
}

void CParticleSystem::UpdateGroupRanges()
{
    for (CParticleGroup* group : m_groups)
    {
        // Start values that any particle replaces; a last index still at -1 marks a group without
        // particles, which gets an empty range at the end of the buffers. The scan assumes that
        // each group's particles are contiguous.
        group->m_firstIndex = INT32_MAX;
        group->m_lastIndex = -1;
    }
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        if (CParticleGroup* group = m_groupOf[i])
        {
            group->m_firstIndex = std::min(group->m_firstIndex, i);
            group->m_lastIndex = i + 1;
        }
    for (CParticleGroup* group : m_groups)
        if (group->m_lastIndex < 0) group->m_firstIndex = group->m_lastIndex = GetParticleCount();
}

void CParticleSystem::RemoveZombies()
{
    // Groups that lose their last particles here, or were emptied by DestroyParticlesInGroup, destroy themselves
    // when they are meant to.
    std::vector<CParticleGroup*> lost;
    // Noted before the removal, because afterwards a group that has just lost its particles looks
    // the same as one created empty, which must stay.
    for (CParticleGroup* group : m_groups)
        if (group->GetParticleCount() > 0 || group->m_bEmptied) lost.push_back(group);
    if (std::any_of(m_flags.begin(), m_flags.end(), [](uint32_t f) { return (f & PARTICLE_ZOMBIE) != 0; }))
    {
        std::vector<int32_t> order;
        order.reserve(m_flags.size());
        // Survivors keep their relative order, so group ranges remain contiguous.
        for (int32_t i = 0; i < GetParticleCount(); ++i)
            if (!(m_flags[i] & PARTICLE_ZOMBIE)) order.push_back(i);
        Reorder(order);
        UpdateGroupRanges();
    }
    // A separate list is walked because DestroyGroup erases from m_groups.
    for (CParticleGroup* group : lost)
    {
        group->m_bEmptied = false;
        if (group->GetParticleCount() == 0 && group->m_destroyAutomatically) DestroyGroup(group, true);
    }
}

bool CParticleSystem::SetMaxParticleCount(int32_t count)
{
    if (count < 0) return false;
    // Lowering the maximum below the present count removes nothing; it only blocks new particles.
    m_maxCount = count;
    return true;
}

// The negated comparison also refuses NaN. A radius of 1e19 fails too, as 4e38 overflows a float.
bool CParticleSystem::SetRadius(float radius)
{
    // The step works with the squared diameter, which must stay a number too.
    if (!(radius > 0.0f) || !std::isfinite(4.0f * radius * radius)) return false;
    m_radius = radius;
    return true;
}

bool CParticleSystem::SetDensity(float density)
{
    if (!std::isfinite(density)) return false;
    m_density = density;
    return true;
}

// A negative value is accepted, but the step treats it as zero.
bool CParticleSystem::SetDamping(float damping)
{
    if (!std::isfinite(damping)) return false;
    m_damping = damping;
    return true;
}

bool CParticleSystem::SetGravityScale(float scale)
{
    if (!std::isfinite(scale)) return false;
    // Multiplies the world's gravity during the step: 0 switches it off for particles and a
    // negative scale reverses it.
    m_gravityScale = scale;
    return true;
}
