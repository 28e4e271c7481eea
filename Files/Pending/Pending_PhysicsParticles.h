// Placeholder until the physics particle system exists: the particle buffers that debug drawing shows.
#pragma once

#include <cstdint>

struct b2Vec2;
class CPhysicsWorld;

struct SPhysicsParticleDrawData
{
    const b2Vec2* centres;  // metres
    const uint8_t* colours; // RGBA bytes, four per particle; null when the particles have none
    float radius;           // metres
    int32_t count;
};

// Fills the world's particle buffers; false when the world has no particles.
bool Pending_PhysicsParticles_DrawData(const CPhysicsWorld* world, SPhysicsParticleDrawData* out);
