// A particle group: a contiguous range of a system's particles with its own flags, strength and frame. Mass,
// centre and velocities are read from the particles at each call; the frame moves only for rigid groups.
#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

class CParticleSystem;

class CParticleGroup
{
public:
    int32_t GetParticleCount() const { return m_lastIndex - m_firstIndex; }
    int32_t GetBufferIndex() const { return m_firstIndex; }
    uint32_t GetGroupFlags() const { return m_groupFlags; }
    void SetGroupFlags(uint32_t flags) { m_groupFlags = flags; }
    int32_t GetUserData() const { return m_userData; }
    float GetStrength() const { return m_strength; }

    float GetMass() const;
    // About the centre of mass.
    float GetInertia() const;
    b2Vec2 GetCenter() const;
    b2Vec2 GetLinearVelocity() const;
    float GetAngularVelocity() const;
    // The group's frame: where it was made, or where its rigid shape now is.
    b2Vec2 GetPosition() const { return m_position; }
    float GetAngle() const { return m_angle; }

private:
    friend class CParticleSystem;
    CParticleGroup() = default;

    // The rotation and translation that best carry the particles' rest positions onto their current positions.
    void FitFrame(float* angle, b2Vec2* restCentre, b2Vec2* centre) const;

    CParticleSystem* m_pSystem = nullptr;
    int32_t m_firstIndex = 0;
    int32_t m_lastIndex = 0;
    uint32_t m_groupFlags = 0;
    float m_strength = 1.0f;
    bool m_destroyAutomatically = true;
    // Set by DestroyParticlesInGroup: the next step's removal counts the group as emptied even if it had no particles.
    bool m_bEmptied = false;
    int32_t m_userData = 0;
    b2Vec2 m_position{0.0f, 0.0f};
    float m_angle = 0.0f;
};

// The mean of values first .. last - 1 (zero for none).
b2Vec2 Particle_Mean(const b2Vec2* values, int32_t first, int32_t last);
// Centre, mean velocity and angular velocity of a range of particles of equal mass.
void Particle_RigidMotion(const b2Vec2* p, const b2Vec2* v, int32_t first, int32_t last, b2Vec2* centre,
                          b2Vec2* velocity, float* omega);
