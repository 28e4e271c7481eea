// The particle kit's plain records: particle and group flags, colours and the definitions particles and groups are
// made from. Flag values are those scripts' constants carry, so they pass through unchanged.
#pragma once

#include "Kits/Particles/ParticleShape.h"

#include <box2d/b2_math.h>

#include <cstdint>

constexpr uint32_t PARTICLE_WATER = 0;
constexpr uint32_t PARTICLE_ZOMBIE = 1u << 1;
constexpr uint32_t PARTICLE_WALL = 1u << 2;
constexpr uint32_t PARTICLE_SPRING = 1u << 3;
constexpr uint32_t PARTICLE_ELASTIC = 1u << 4;
constexpr uint32_t PARTICLE_VISCOUS = 1u << 5;
constexpr uint32_t PARTICLE_POWDER = 1u << 6;
constexpr uint32_t PARTICLE_TENSILE = 1u << 7;
constexpr uint32_t PARTICLE_COLOUR_MIXING = 1u << 8;
constexpr uint32_t PARTICLE_DESTRUCTION_LISTENER = 1u << 9;

constexpr uint32_t PARTICLE_GROUP_SOLID = 1u << 0;
constexpr uint32_t PARTICLE_GROUP_RIGID = 1u << 1;

// Lattice spacing of group filling, in particle diameters.
constexpr float PARTICLE_STRIDE = 0.75f;
// The most particles one group may be filled with; a larger lattice is refused.
constexpr int32_t PARTICLE_GROUP_LIMIT = 1000000;

struct SParticleColour
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct SParticleDef
{
    uint32_t flags = PARTICLE_WATER;
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 velocity{0.0f, 0.0f};
    SParticleColour colour;
    int32_t userData = 0;
};

struct SParticleGroupDef
{
    uint32_t flags = PARTICLE_WATER;
    uint32_t groupFlags = 0;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    SParticleColour colour;
    float strength = 1.0f;
    // Null: a group without particles.
    const SParticleShape* shape = nullptr;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

class CParticleGroup;

// Told when the kit destroys a group by itself (a group whose last particles went away in a step), so the owner can
// forget its pointer.
class IParticleGroupListener
{
public:
    virtual ~IParticleGroupListener() = default;
    virtual void GroupDestroyed(CParticleGroup* group) = 0;
};
