// The particle system of one engine world: liquid and soft-body particles kept in parallel arrays indexed
// 0 .. count - 1, groups of them as contiguous index ranges, and the step that moves them after each world step.
// It knows nothing of the runner; the world's fixtures are read through the engine's queries. See README.md for the
// behaviour each flag gets.
#pragma once

#include "Kits/Particles/ParticleGroup.h"
#include "Kits/Particles/ParticleTypes.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <vector>

class b2Fixture;
class b2World;

// A neighbour pair of the step: particles a < b in index order closer than one diameter.
struct SParticleContact
{
    int32_t a, b;
    float weight;  // 1 - distance / diameter
    b2Vec2 normal; // from a towards b
};

// A spring between two particles of a group, with its rest length.
struct SParticlePair
{
    int32_t a, b;
    float restLength;
    float strength;
};

class CParticleSystem
{
public:
    explicit CParticleSystem(b2World* world);
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    void SetGroupListener(IParticleGroupListener* listener) { m_pListener = listener; }

    // The new particle's index, or -1 when the maximum count is reached.
    int32_t CreateParticle(const SParticleDef& def);
    // Marks the particle; it goes away at the next step. Indices outside the buffers are ignored.
    void DestroyParticle(int32_t index);
    // Marks every particle inside the placed shape; the number marked.
    int32_t DestroyParticlesInShape(const SParticleShape& shape, const b2Transform& xf);

    // A group filled with particles on the lattice (see README.md); null when the lattice would hold more than
    // PARTICLE_GROUP_LIMIT particles. The maximum count may leave it with fewer particles than the lattice.
    CParticleGroup* CreateParticleGroup(const SParticleGroupDef& def);
    // Moves b's particles into a (right after a's range) and destroys b.
    void JoinParticleGroups(CParticleGroup* a, CParticleGroup* b);
    // Marks the group's particles; the emptied group (one without particles too) goes away at the next step when it
    // destroys itself.
    void DestroyParticlesInGroup(CParticleGroup* group);
    bool ContainsGroup(const CParticleGroup* group) const;
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_groups.size()); }

    // Advances the particles by dt seconds: removal of marked particles, gravity, neighbour forces, the world's
    // fixtures, rigid and elastic shapes, colour mixing.
    void Solve(float dt);

    int32_t GetParticleCount() const { return static_cast<int32_t>(m_flags.size()); }
    // The buffers themselves, valid until the next change of the particle count.
    const uint32_t* GetFlagsBuffer() const { return m_flags.data(); }
    const b2Vec2* GetPositionBuffer() const { return m_positions.data(); }
    const b2Vec2* GetVelocityBuffer() const { return m_velocities.data(); }
    const SParticleColour* GetColourBuffer() const { return m_colours.data(); }
    const int32_t* GetUserDataBuffer() const { return m_userData.data(); }
    b2Vec2* GetPositionBuffer() { return m_positions.data(); }
    b2Vec2* GetVelocityBuffer() { return m_velocities.data(); }
    CParticleGroup* GetGroupOf(int32_t index) const { return m_groupOf[index]; }
    void SetParticleFlags(int32_t index, uint32_t flags);

    // Settings. Values that are not finite (and radii of 0 or less, negative counts) are refused: false.
    int32_t GetMaxParticleCount() const { return m_maxCount; }
    bool SetMaxParticleCount(int32_t count);
    float GetRadius() const { return m_radius; }
    bool SetRadius(float radius);
    float GetDensity() const { return m_density; }
    bool SetDensity(float density);
    float GetDamping() const { return m_damping; }
    bool SetDamping(float damping);
    float GetGravityScale() const { return m_gravityScale; }
    bool SetGravityScale(float scale);
    // The mass of one particle: density × (stride × diameter)².
    float GetParticleMass() const;

    // Neighbour pairs among particles first .. last - 1, in a fixed order (sorted cells, then index).
    void FindContacts(int32_t first, int32_t last, std::vector<SParticleContact>* out) const;

private:
    friend class CParticleGroup;

    int32_t AddParticle(const SParticleDef& def, CParticleGroup* group, b2Vec2 rest);
    // Rebuilds every buffer in the order given (new index -> old index); particles left out are dropped.
    void Reorder(const std::vector<int32_t>& order);
    void UpdateGroupRanges();
    void RemoveZombies();
    void DestroyGroup(CParticleGroup* group, bool tell);

    // The step's parts (ParticleSolve.cpp and ParticleCollide.cpp).
    void SolveVelocities(float dt);
    void SolveRigidVelocities();
    void ComputeCorrections(float dt);
    void MoveAndCollide(float dt);
    void SolveRigidPositions();
    // Moves a rigid group's fitted centre until each particle reaches its place from where it is without meeting a
    // fixture; false when a few passes do not find such a place.
    bool ClearRigidPlaces(const CParticleGroup* group, const b2Rot& rot, const b2Vec2& restCentre, b2Vec2* centre);
    void SolveColourMixing();
    // Moves a particle towards the target through the world's fixtures; surface (when given) receives the normal
    // of the last surface the move met, or zero.
    void Collide(b2Vec2* position, b2Vec2* velocity, b2Vec2 target, b2Vec2* surface = nullptr);
    // The world's solid fixtures whose bounds meet the box, into m_fixtures.
    void QueryFixtures(const b2Vec2& a, const b2Vec2& b, float margin);

    b2World* m_pWorld;
    IParticleGroupListener* m_pListener = nullptr;

    std::vector<uint32_t> m_flags;
    std::vector<b2Vec2> m_positions;
    std::vector<b2Vec2> m_velocities;
    std::vector<SParticleColour> m_colours;
    std::vector<int32_t> m_userData;
    std::vector<CParticleGroup*> m_groupOf;
    std::vector<b2Vec2> m_rest; // position in the group's own frame when the group was made
    // Normal of the fixture surface the particle's last move met (zero for none): the next step's velocity work
    // lets no particle move into it, so a pile feels the floor under it.
    std::vector<b2Vec2> m_surfaces;

    std::vector<CParticleGroup*> m_groups; // in creation order
    std::vector<SParticlePair> m_pairs;

    // Scratch of the step, kept between steps so a settled system allocates nothing.
    std::vector<SParticleContact> m_contacts;
    std::vector<float> m_weights;
    std::vector<b2Vec2> m_corrections;
    std::vector<b2Vec2> m_correctionVelocities;
    std::vector<float> m_stopped; // per contact: approach speed removed by pressure in this step
    std::vector<float> m_pushes;  // per contact
    std::vector<float> m_loads;   // per particle
    std::vector<b2Fixture*> m_fixtures;

    int32_t m_maxCount = 0;
    float m_radius = 1.0f;
    float m_density = 1.0f;
    float m_damping = 1.0f;
    float m_gravityScale = 1.0f;
};
