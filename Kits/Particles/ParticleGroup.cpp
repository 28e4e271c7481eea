/*
 * Works out a group's mass, centre, inertia and motion from the system's shared particle buffers,
 * reading indices m_firstIndex up to but not including m_lastIndex. Nothing is cached here, so
 * results are right only while that range matches the buffers. A mean and a rigid-motion fit carry
 * the arithmetic, and both give zeros for an empty range. FitFrame compares rest positions with
 * current ones and hands the angle back without storing it.
 */
#include "Kits/Particles/ParticleGroup.h"

#include "Kits/Particles/ParticleSystem.h"

#include <cmath>

float CParticleGroup::GetMass() const
{
    return m_pSystem->GetParticleMass() * static_cast<float>(GetParticleCount());
}

b2Vec2 Particle_Mean(const b2Vec2* values, int32_t first, int32_t last)
{
    b2Vec2 sum(0.0f, 0.0f);
    for (int32_t i = first; i < last; ++i)
        sum += values[i];
    return last > first ? (1.0f / static_cast<float>(last - first)) * sum : sum;
}

void Particle_RigidMotion(const b2Vec2* p, const b2Vec2* v, int32_t first, int32_t last, b2Vec2* centre,
                          b2Vec2* velocity, float* omega)
{
    const b2Vec2 c = Particle_Mean(p, first, last), vc = Particle_Mean(v, first, last);
    float momentum = 0.0f, inertia = 0.0f;
    for (int32_t i = first; i < last; ++i)
    {
        // Mass is left out of both sums because equal masses cancel in the quotient. Particles at
        // (-1,0) and (1,0) moving at (0,-1) and (0,1) give momentum 2 over inertia 2, so omega is
        // 1.
        const b2Vec2 r = p[i] - c;
        momentum += b2Cross(r, v[i] - vc);
        inertia += b2Dot(r, r);
    }
    *centre = c;
    *velocity = vc;
    *omega = inertia > 0.0f ? momentum / inertia : 0.0f;
}

b2Vec2 CParticleGroup::GetCenter() const
{
    return Particle_Mean(m_pSystem->GetPositionBuffer(), m_firstIndex, m_lastIndex);
}

b2Vec2 CParticleGroup::GetLinearVelocity() const
{
    return Particle_Mean(m_pSystem->GetVelocityBuffer(), m_firstIndex, m_lastIndex);
}

float CParticleGroup::GetInertia() const
{
    const b2Vec2 c = GetCenter();
    const b2Vec2* p = m_pSystem->GetPositionBuffer();
    float sum = 0.0f;
    for (int32_t i = m_firstIndex; i < m_lastIndex; ++i)
        sum += b2DistanceSquared(p[i], c);
    return m_pSystem->GetParticleMass() * sum;
}

float CParticleGroup::GetAngularVelocity() const
{
    b2Vec2 c, vc;
    float omega = 0.0f;
    Particle_RigidMotion(m_pSystem->GetPositionBuffer(), m_pSystem->GetVelocityBuffer(), m_firstIndex, m_lastIndex, &c,
                         &vc, &omega);
    return omega;
}

void CParticleGroup::FitFrame(float* angle, b2Vec2* restCentre, b2Vec2* centre) const
{
    const b2Vec2* p = m_pSystem->GetPositionBuffer();
    const b2Vec2* rest = m_pSystem->m_rest.data();
    const b2Vec2 rc = Particle_Mean(rest, m_firstIndex, m_lastIndex), pc = Particle_Mean(p, m_firstIndex, m_lastIndex);
    float cross = 0.0f, dot = 0.0f;
    for (int32_t i = m_firstIndex; i < m_lastIndex; ++i)
    {
        const b2Vec2 r = rest[i] - rc, q = p[i] - pc;
        // The sums are the sine and cosine of the best turn times one common factor, which atan2
        // ignores. With m_angle 3.1 and a fitted angle of -3.1, the remainder of -6.2 is about
        // 0.083, so the result is 3.183 and not a jump back.
        cross += b2Cross(r, q);
        dot += b2Dot(r, q);
    }
    // Keep the angle continuous past a half turn.
    const float fitted = (cross == 0.0f && dot == 0.0f) ? m_angle : std::atan2(cross, dot);
    *angle = m_angle + std::remainder(fitted - m_angle, 2.0f * b2_pi);
    *restCentre = rc;
    *centre = pc;
}
