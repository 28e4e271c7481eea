// The particle step: neighbours on a grid of one-diameter cells, then velocity work between neighbours (pair
// impulses, equal and opposite), position corrections, the move through the world's fixtures, rigid shapes and
// colour mixing. Everything runs in a fixed order, so equal inputs give equal outputs.
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
// Strengths of the neighbour work; README.md says what each does.
constexpr float kPressure = 0.2f;        // diameters of push per unit of excess weight
constexpr float kViscous = 0.25f;        // share of the relative velocity removed per step, × weight
constexpr float kSpring = 0.25f;         // share of a spring's length error corrected per step
constexpr float kElastic = 0.25f;        // share of the way to the group's shape per step
constexpr float kPowder = 0.5f;          // diameters of push per unit of weight above the lattice's
constexpr float kTensile = 0.2f;         // diameters of pull per unit of weight below the lattice's
constexpr float kColourMixing = 0.25f;   // share of the colour difference exchanged, × weight
constexpr float kLatticeWeight = 0.25f;  // a neighbour at the lattice spacing (0.75 diameters)
constexpr float kMaxCorrection = 0.25f;  // diameters a particle may be pushed in one step
constexpr int kContactIterations = 3;    // passes over the neighbour pairs that must not close in
constexpr int kRigidPasses = 4;          // tries to move a rigid shape clear of the fixtures its particles met
constexpr float kRigidTolerance = 1e-4f; // radii a rigid particle may stop short of its place

int32_t Cell(float v)
{
    const float f = std::floor(v);
    if (!(f >= -1e9f)) return -1000000000;
    return f > 1e9f ? 1000000000 : static_cast<int32_t>(f);
}

struct SProxy
{
    int32_t cx, cy, index;
    b2Vec2 position;
    uint32_t flags;
    bool operator<(const SProxy& o) const
    {
        if (cy != o.cy) return cy < o.cy;
        if (cx != o.cx) return cx < o.cx;
        return index < o.index;
    }
};

float InverseMass(uint32_t flags)
{
    return (flags & PARTICLE_WALL) ? 0.0f : 1.0f;
}

bool HasWall(const uint32_t* flags, const CParticleGroup* group)
{
    for (int32_t i = group->GetBufferIndex(); i < group->GetBufferIndex() + group->GetParticleCount(); ++i)
        if (flags[i] & PARTICLE_WALL) return true;
    return false;
}

} // namespace

void CParticleSystem::FindContacts(int32_t first, int32_t last, std::vector<SParticleContact>* out) const
{
    out->clear();
    const float diameter = 2.0f * m_radius, inv = 1.0f / diameter, d2 = diameter * diameter;
    std::vector<SProxy> proxies;
    proxies.reserve(static_cast<size_t>(std::max(0, last - first)));
    for (int32_t i = first; i < last; ++i)
        proxies.push_back({Cell(m_positions[i].x * inv), Cell(m_positions[i].y * inv), i, m_positions[i], m_flags[i]});
    std::sort(proxies.begin(), proxies.end());
    const size_t n = proxies.size();
    const auto test = [&](const SProxy& pa, const SProxy& pb)
    {
        if ((pa.flags & pb.flags & PARTICLE_WALL) != 0) return;
        const b2Vec2 delta = pb.position - pa.position;
        const float dist2 = delta.LengthSquared();
        if (dist2 >= d2) return;
        const float dist = std::sqrt(dist2);
        b2Vec2 normal = dist > 1e-12f ? (1.0f / dist) * delta : b2Vec2(1.0f, 0.0f);
        int32_t a = pa.index, b = pb.index;
        if (a > b)
        {
            std::swap(a, b);
            normal = -normal;
        }
        out->push_back({a, b, 1.0f - dist * inv, normal});
    };
    // The cells are visited in sorted order, so the first proxy of the row below only moves forward.
    size_t below = 0;
    for (size_t k = 0; k < n;)
    {
        const int32_t cx = proxies[k].cx, cy = proxies[k].cy;
        size_t end = k;
        while (end < n && proxies[end].cy == cy && proxies[end].cx == cx)
            ++end;
        const size_t right = end;
        size_t rightEnd = right;
        if (cx < 1000000000)
            while (rightEnd < n && proxies[rightEnd].cy == cy && proxies[rightEnd].cx == cx + 1)
                ++rightEnd;
        const SProxy from{cx - 1, cy + 1, INT32_MIN, b2Vec2(0.0f, 0.0f), 0};
        while (below < n && proxies[below] < from)
            ++below;
        size_t belowEnd = below;
        if (cy < 1000000000)
            while (belowEnd < n && proxies[belowEnd].cy == cy + 1 && proxies[belowEnd].cx <= cx + 1)
                ++belowEnd;
        for (size_t i = k; i < end; ++i)
        {
            for (size_t j = i + 1; j < end; ++j)
                test(proxies[i], proxies[j]);
            for (size_t j = right; j < rightEnd; ++j)
                test(proxies[i], proxies[j]);
            for (size_t j = below; j < belowEnd && cy < 1000000000; ++j)
                test(proxies[i], proxies[j]);
        }
        k = end;
    }
}

void CParticleSystem::Solve(float dt)
{
    RemoveZombies();
    const int32_t count = GetParticleCount();
    if (!(dt > 0.0f) || !std::isfinite(dt) || count == 0) return;
    const b2Vec2 gravity = (dt * m_gravityScale) * m_pWorld->GetGravity();
    for (int32_t i = 0; i < count; ++i)
        m_velocities[i] = (m_flags[i] & PARTICLE_WALL) ? b2Vec2(0.0f, 0.0f) : m_velocities[i] + gravity;

    FindContacts(0, count, &m_contacts);
    m_weights.assign(static_cast<size_t>(count), 0.0f);
    for (const SParticleContact& c : m_contacts)
    {
        m_weights[c.a] += c.weight;
        m_weights[c.b] += c.weight;
    }
    SolveVelocities(dt);
    SolveRigidVelocities();
    ComputeCorrections(dt);
    MoveAndCollide(dt);
    SolveRigidPositions();
    SolveColourMixing();
}

void CParticleSystem::SolveVelocities(float dt)
{
    b2Vec2* v = m_velocities.data();
    const float damping = std::max(0.0f, m_damping);
    m_stopped.assign(m_contacts.size(), 0.0f);
    for (int iteration = 0; iteration < kContactIterations; ++iteration)
    {
        for (size_t k = 0; k < m_contacts.size(); ++k)
        {
            const SParticleContact& c = m_contacts[k];
            const float ia = InverseMass(m_flags[c.a]), ib = InverseMass(m_flags[c.b]), sum = ia + ib;
            // Neighbours closer than the lattice spacing, or in a compressed neighbourhood, stop closing in (the
            // velocity side of pressure); elsewhere damping takes its share of the approach, once per step.
            const bool pressed = c.weight > kLatticeWeight || m_weights[c.a] > 1.0f || m_weights[c.b] > 1.0f;
            if (!pressed && iteration > 0) continue;
            const float vn = b2Dot(v[c.b] - v[c.a], c.normal);
            if (vn < 0.0f)
            {
                const float share = pressed ? 1.0f : std::min(1.0f, damping * c.weight);
                if (pressed) m_stopped[k] -= vn;
                const b2Vec2 j = (-share * vn / sum) * c.normal;
                v[c.a] -= ia * j;
                v[c.b] += ib * j;
            }
            if (iteration == 0 && ((m_flags[c.a] | m_flags[c.b]) & PARTICLE_VISCOUS))
            {
                const b2Vec2 j = (kViscous * c.weight / sum) * (v[c.b] - v[c.a]);
                v[c.a] += ia * j;
                v[c.b] -= ib * j;
            }
        }
        // Particles resting on a fixture surface do not move into it; the next pass carries that up the pile.
        for (size_t i = 0; i < m_surfaces.size(); ++i)
        {
            const float vn = b2Dot(v[i], m_surfaces[i]);
            if (vn < 0.0f) v[i] -= vn * m_surfaces[i];
        }
    }
    for (const SParticlePair& pair : m_pairs)
    {
        const float ia = InverseMass(m_flags[pair.a]), ib = InverseMass(m_flags[pair.b]), sum = ia + ib;
        if (sum == 0.0f || !((m_flags[pair.a] | m_flags[pair.b]) & PARTICLE_SPRING)) continue;
        const b2Vec2 delta = m_positions[pair.b] - m_positions[pair.a];
        const float dist = delta.Length();
        if (dist < 1e-12f) continue;
        const b2Vec2 n = (1.0f / dist) * delta;
        const float share = std::min(1.0f, kSpring * std::max(0.0f, pair.strength));
        const float vn = b2Dot(v[pair.b] - v[pair.a], n);
        // The relative normal velocity moves toward the one that closes the length error in a step.
        const float target = (pair.restLength - dist) / dt;
        const b2Vec2 j = (share * (target - vn) / sum) * n;
        v[pair.a] -= ia * j;
        v[pair.b] += ib * j;
    }
}

void CParticleSystem::SolveRigidVelocities()
{
    for (CParticleGroup* group : m_groups)
    {
        const int32_t first = group->m_firstIndex, last = group->m_lastIndex;
        if (!(group->m_groupFlags & PARTICLE_GROUP_RIGID) || last - first <= 0 || HasWall(m_flags.data(), group))
            continue;
        b2Vec2 c, vc;
        float omega = 0.0f;
        Particle_RigidMotion(m_positions.data(), m_velocities.data(), first, last, &c, &vc, &omega);
        for (int32_t i = first; i < last; ++i)
            m_velocities[i] = vc + b2Cross(omega, m_positions[i] - c);
    }
}

void CParticleSystem::ComputeCorrections(float dt)
{
    const int32_t count = GetParticleCount();
    const float diameter = 2.0f * m_radius, limit = kMaxCorrection * diameter;
    m_corrections.assign(static_cast<size_t>(count), b2Vec2(0.0f, 0.0f));
    m_correctionVelocities.assign(static_cast<size_t>(count), b2Vec2(0.0f, 0.0f));
    b2Vec2* dx = m_corrections.data();
    b2Vec2* dv = m_correctionVelocities.data();
    // Each pair's push first, and the length of the push every particle would take from all its pairs.
    m_pushes.assign(m_contacts.size(), 0.0f);
    m_loads.assign(static_cast<size_t>(count), 0.0f);
    for (size_t k = 0; k < m_contacts.size(); ++k)
    {
        const SParticleContact& c = m_contacts[k];
        const float ia = InverseMass(m_flags[c.a]), ib = InverseMass(m_flags[c.b]), sum = ia + ib;
        const uint32_t flags = m_flags[c.a] | m_flags[c.b];
        const float pressure = std::max(0.0f, m_weights[c.a] - 1.0f) + std::max(0.0f, m_weights[c.b] - 1.0f);
        float push = kPressure * pressure * c.weight;
        // Powder, and anything against a wall, is kept out to the lattice spacing.
        if ((flags & (PARTICLE_POWDER | PARTICLE_WALL)) && c.weight > kLatticeWeight)
            push += kPowder * (c.weight - kLatticeWeight);
        if ((flags & PARTICLE_TENSILE) && c.weight < kLatticeWeight) push -= kTensile * (kLatticeWeight - c.weight);
        if (push == 0.0f || sum == 0.0f) continue;
        m_pushes[k] = push;
        const b2Vec2 j = (push * diameter / sum) * c.normal;
        dx[c.a] -= ia * j;
        dx[c.b] += ib * j;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        m_loads[i] = dx[i].Length();
        dx[i].SetZero();
    }
    // A particle pushed past the limit has its pairs scaled down; a pair takes the tighter scale of its two
    // particles and both sides keep equal and opposite shares, so the pushes never move the common centre.
    for (size_t k = 0; k < m_contacts.size(); ++k)
    {
        if (m_pushes[k] == 0.0f) continue;
        const SParticleContact& c = m_contacts[k];
        const float ia = InverseMass(m_flags[c.a]), ib = InverseMass(m_flags[c.b]), sum = ia + ib;
        float scale = 1.0f;
        if (ia > 0.0f && m_loads[c.a] > limit) scale = std::min(scale, limit / m_loads[c.a]);
        if (ib > 0.0f && m_loads[c.b] > limit) scale = std::min(scale, limit / m_loads[c.b]);
        const float push = scale * m_pushes[k] * diameter;
        const b2Vec2 j = (push / sum) * c.normal;
        dx[c.a] -= ia * j;
        dx[c.b] += ib * j;
        // The push also becomes the pair's parting speed, but never more than the approach the pair lost to
        // pressure in this step: the pair at most bounces back, so pressure adds no kinetic energy.
        const float parting = std::min(push / dt, m_stopped[k]);
        if (parting <= 0.0f) continue;
        const b2Vec2 jv = (parting / sum) * c.normal;
        dv[c.a] -= ia * jv;
        dv[c.b] += ib * jv;
    }
    for (CParticleGroup* group : m_groups)
    {
        const int32_t first = group->m_firstIndex, last = group->m_lastIndex;
        if ((group->m_groupFlags & PARTICLE_GROUP_RIGID) || last - first <= 0) continue;
        bool elastic = false;
        for (int32_t i = first; i < last && !elastic; ++i)
            elastic = (m_flags[i] & PARTICLE_ELASTIC) != 0;
        if (!elastic) continue;
        float angle = 0.0f;
        b2Vec2 rc, pc;
        group->FitFrame(&angle, &rc, &pc);
        const b2Rot rot(angle);
        const float share = std::min(1.0f, kElastic * std::max(0.0f, group->m_strength));
        // The pulls towards the fitted shape sum to nothing over the group; one scale for all keeps it so.
        float longest = 0.0f;
        for (int32_t i = first; i < last; ++i)
            if ((m_flags[i] & PARTICLE_ELASTIC) && !(m_flags[i] & PARTICLE_WALL))
                longest = std::max(longest, share * (pc + b2Mul(rot, m_rest[i] - rc) - m_positions[i]).Length());
        const float scale = longest > limit ? share * limit / longest : share;
        for (int32_t i = first; i < last; ++i)
            if ((m_flags[i] & PARTICLE_ELASTIC) && !(m_flags[i] & PARTICLE_WALL))
                dx[i] += scale * (pc + b2Mul(rot, m_rest[i] - rc) - m_positions[i]);
    }
}

void CParticleSystem::MoveAndCollide(float dt)
{
    for (int32_t i = 0; i < GetParticleCount(); ++i)
    {
        if (m_flags[i] & PARTICLE_WALL)
        {
            m_velocities[i].SetZero();
            continue;
        }
        // The correction moves the particle by its full length; the part that became velocity goes with it.
        const b2Vec2 target = m_positions[i] + dt * m_velocities[i] + m_corrections[i];
        m_velocities[i] += m_correctionVelocities[i];
        Collide(&m_positions[i], &m_velocities[i], target, &m_surfaces[i]);
    }
}

bool CParticleSystem::ClearRigidPlaces(const CParticleGroup* group, const b2Rot& rot, const b2Vec2& restCentre,
                                       b2Vec2* centre)
{
    for (int pass = 0; pass < kRigidPasses; ++pass)
    {
        // The largest step back any particle takes on its way from where it is to its place in the fitted shape.
        b2Vec2 worst(0.0f, 0.0f);
        for (int32_t i = group->m_firstIndex; i < group->m_lastIndex; ++i)
        {
            const b2Vec2 place = *centre + b2Mul(rot, m_rest[i] - restCentre);
            b2Vec2 reached = m_positions[i], velocity(0.0f, 0.0f);
            Collide(&reached, &velocity, place);
            const b2Vec2 back = reached - place;
            if (back.LengthSquared() > worst.LengthSquared()) worst = back;
        }
        if (worst.LengthSquared() <= kRigidTolerance * kRigidTolerance * m_radius * m_radius) return true;
        *centre += worst;
    }
    return false;
}

void CParticleSystem::SolveRigidPositions()
{
    for (CParticleGroup* group : m_groups)
    {
        const int32_t first = group->m_firstIndex, last = group->m_lastIndex;
        if (!(group->m_groupFlags & PARTICLE_GROUP_RIGID) || last - first <= 0 || HasWall(m_flags.data(), group))
            continue;
        b2Vec2 c, vc;
        float omega = 0.0f, angle = 0.0f;
        Particle_RigidMotion(m_positions.data(), m_velocities.data(), first, last, &c, &vc, &omega);
        b2Vec2 rc, pc;
        group->FitFrame(&angle, &rc, &pc);
        const b2Rot rot(angle);
        // The fitted shape is moved out of the fixtures its particles met; when no clear place is found the
        // particles stay where their own moves took them (outside every fixture) for this step.
        const b2Vec2 fitted = pc;
        const bool clear = ClearRigidPlaces(group, rot, rc, &pc);
        const b2Vec2 shift = pc - fitted;
        if (clear && shift.LengthSquared() > 0.0f)
        {
            const b2Vec2 normal = (1.0f / shift.Length()) * shift;
            const float inward = b2Dot(vc, normal);
            if (inward < 0.0f) vc -= inward * normal;
        }
        const b2Vec2 centre = clear ? pc : c;
        for (int32_t i = first; i < last; ++i)
        {
            if (clear) m_positions[i] = pc + b2Mul(rot, m_rest[i] - rc);
            m_velocities[i] = vc + b2Cross(omega, m_positions[i] - centre);
        }
        if (!clear) continue;
        group->m_angle = angle;
        group->m_position = pc - b2Mul(rot, rc);
    }
}

void CParticleSystem::SolveColourMixing()
{
    for (const SParticleContact& c : m_contacts)
    {
        if (!(m_flags[c.a] & m_flags[c.b] & PARTICLE_COLOUR_MIXING)) continue;
        const float share = kColourMixing * c.weight;
        const auto mix = [share](uint8_t& x, uint8_t& y)
        {
            const int delta = static_cast<int>(static_cast<float>(y - x) * share);
            x = static_cast<uint8_t>(x + delta);
            y = static_cast<uint8_t>(y - delta);
        };
        SParticleColour& a = m_colours[c.a];
        SParticleColour& b = m_colours[c.b];
        mix(a.r, b.r);
        mix(a.g, b.g);
        mix(a.b, b.b);
        mix(a.a, b.a);
    }
}
