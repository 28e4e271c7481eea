#include "Files/Code/ErrorReport.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Debug/Profiler.h"
#include "Files/Support/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

float Tri(float p)
{
    return (p > 2.0f ? 4.0f - p : p) - 1.0f;
}

// The number of spawned particles: -n is a chance of one in n.
int SpawnCount(int number)
{
    if (number >= 0) return number;
    return static_cast<int>(static_cast<double>(-number) * Random_Real(1.0)) == 0 ? 1 : 0;
}

// The type of each particle in turn. Particles made together lie together with one type, so the last look-up is
// kept while the type stays the same (an update makes and destroys no types).
struct STypeLookUp
{
    int id = -1;
    const SParticleType* type = nullptr;

    const SParticleType* Get(int wanted)
    {
        if (wanted != id)
        {
            id = wanted;
            type = ParticleType_Get(wanted);
        }
        return type;
    }
};

void AgeParticles(int id, SParticleSystem* s)
{
    STypeLookUp types;
    for (int i = 0; i < s->particle_count; ++i)
    {
        // A spawn below may grow the list and move its records: read what is needed first, and use the record only
        // before a spawn.
        SParticle& p = s->particles[static_cast<size_t>(i)];
        const int type = p.type;
        const bool wasAlive = p.alive;
        const float x = p.x, y = p.y;
        const bool expired = ++p.age >= p.lifetime;
        const SParticleType* t = types.Get(type);
        if (expired)
        {
            // A particle that dies makes its death particles and no step particles.
            p.alive = false;
            if (t != nullptr && t->death_number != 0)
                ParticleSystem_CreateParticles(id, t->death_type, SpawnCount(t->death_number), x, y);
            continue;
        }
        if (t == nullptr || !wasAlive || t->step_number == 0) continue;
        const int n = SpawnCount(t->step_number);
        if (n == 0) continue;
        if (t->step_type == type)
            Error_ReportWithContext("Error: a particle cannot spawn another of the same type", false);
        else
            ParticleSystem_CreateParticles(id, t->step_type, n, x, y);
    }
    int live = 0;
    for (int i = 0; i < s->particle_count; ++i)
    {
        if (!s->particles[static_cast<size_t>(i)].alive) continue;
        if (live != i) s->particles[static_cast<size_t>(live)] = s->particles[static_cast<size_t>(i)];
        ++live;
    }
    s->particle_count = live;
}

// Moves each particle, then grows it, colours it and fades it, with one look-up of its type.
void MoveAndShadeParticles(SParticleSystem* s)
{
    const int n = s->particle_count;
    STypeLookUp types;
    for (int i = 0; i < n; ++i)
    {
        SParticle& p = s->particles[static_cast<size_t>(i)];
        const SParticleType* t = types.Get(p.type);
        if (t == nullptr) continue;
        p.speed = std::max(p.speed + t->speed_incr, 0.0f);
        p.direction += t->dir_incr;
        p.angle += t->ang_incr;
        if (t->grav_amount != 0.0f)
        {
            const float vx =
                std::cos(p.direction * kDegToRad) * p.speed + std::cos(t->grav_dir * kDegToRad) * t->grav_amount;
            const float vy =
                -std::sin(p.direction * kDegToRad) * p.speed - std::sin(t->grav_dir * kDegToRad) * t->grav_amount;
            float direction;
            if (vx != 0.0f)
            {
                const float d = std::atan2(vy, vx) * kRadToDeg;
                direction = (d > 0.0f ? 360.0f : 0.0f) - d;
            }
            else
                direction = vy > 0.0f ? 270.0f : 90.0f;
            direction -= 360.0f * std::floor(direction * 0.0027777778f);
            p.direction = direction;
            p.speed = std::sqrt(vx * vx + vy * vy);
        }
        const float wd = Tri(static_cast<float>((p.age + 3 * p.seed) % 24) / 6.0f);
        const float ws = Tri(static_cast<float>((p.age + 4 * p.seed) % 20) * 0.2f);
        const float e = (p.direction + wd * t->dir_wiggle) * kDegToRad;
        const float speed = p.speed + ws * t->speed_wiggle;
        p.x += std::cos(e) * speed;
        p.y -= std::sin(e) * speed;
        p.size = std::max(p.size + t->size_incr, 0.0f);
        Particle_UpdateColourOfType(&p, t);
        const float f = p.lifetime < 1 ? 1.0f : 2.0f * static_cast<float>(p.age) / static_cast<float>(p.lifetime);
        p.alpha = f < 1.0f ? (1.0f - f) * t->alpha1 + f * t->alpha2 : (2.0f - f) * t->alpha2 + (f - 1.0f) * t->alpha3;
    }
}
} // namespace

void ParticleSystem_Update(int id)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) return;
    AgeParticles(id, s);
    MoveAndShadeParticles(s);
    for (size_t i = 0; i < s->emitters.size(); ++i)
    {
        const SParticleEmitter e = s->emitters[i];
        if (e.exists && e.stream_number != 0)
            ParticleEmitter_Burst(id, static_cast<int>(i), e.stream_type, e.stream_number);
    }
}

void ParticleSystem_UpdateAll()
{
    CProfileSection profile(PROFILE_PARTICLE_UPDATE_ALL);
    for (int i = 0; i < ParticleSystem_Count(); ++i)
    {
        const SParticleSystem* s = ParticleSystem_Get(i);
        if (s != nullptr && s->auto_update) ParticleSystem_Update(i);
    }
}
