// Particle types: the shared recipe of a particle's look, motion and life, kept in one global table whose ids are
// slot indices reused lowest first; the particle record and its initialisation from a type.
#pragma once

#include <cstdint>

struct SParticleType
{
    int32_t sprite;
    bool animate;
    bool stretch;
    bool random;
    int32_t shape;
    float size_min, size_max;
    float size_incr;
    float size_wiggle;
    float xscale, yscale;
    int32_t life_min, life_max;
    int32_t death_type;
    int32_t death_number;
    int32_t step_type;
    int32_t step_number;
    float speed_min, speed_max;
    float speed_incr, speed_wiggle;
    float dir_min, dir_max;
    float dir_incr, dir_wiggle;
    float grav_amount;
    float grav_dir;
    float ang_min, ang_max;
    float ang_incr, ang_wiggle;
    bool ang_relative;
    int32_t colour_mode;
    int32_t colour[6];
    float alpha1, alpha2, alpha3;
    bool additive;
};

struct SParticle
{
    bool alive;
    int32_t type;
    int32_t age;
    int32_t lifetime;
    float x, y;
    float speed;
    float direction;
    float angle;
    int32_t colour;
    float alpha;
    float size;
    int32_t frame_offset;
    int32_t seed;
};

int ParticleType_Create();
bool ParticleType_Exists(int id);
// The record of an existing type; null for a bad id.
SParticleType* ParticleType_Get(int id);
void ParticleType_Clear(int id);
void ParticleType_Destroy(int id);
// Destroys every type and frees the table.
void ParticleType_DestroyAll();
int ParticleType_Count();

void ParticleType_SetShape(int id, int shape);
void ParticleType_SetSprite(int id, int sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int id, float min, float max, float incr, float wiggle);
void ParticleType_SetScale(int id, float xscale, float yscale);
void ParticleType_SetLife(int id, int min, int max);
void ParticleType_SetStep(int id, int number, int type);
void ParticleType_SetDeath(int id, int number, int type);
void ParticleType_SetSpeed(int id, float min, float max, float incr, float wiggle);
void ParticleType_SetDirection(int id, float min, float max, float incr, float wiggle);
void ParticleType_SetOrientation(int id, float min, float max, float incr, float wiggle, bool relative);
void ParticleType_SetGravity(int id, float amount, float direction);
void ParticleType_SetColour1(int id, int c);
void ParticleType_SetColour2(int id, int c1, int c2);
void ParticleType_SetColour3(int id, int c1, int c2, int c3);
void ParticleType_SetColourRGB(int id, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_SetColourHSV(int id, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
void ParticleType_SetColourMix(int id, int c1, int c2);
void ParticleType_SetAlpha1(int id, float a);
void ParticleType_SetAlpha2(int id, float a1, float a2);
void ParticleType_SetAlpha3(int id, float a1, float a2, float a3);
void ParticleType_SetBlend(int id, bool additive);

// Fills a zero-filled particle from the type at (x, y); the order of the random draws is fixed.
void Particle_Init(int type, SParticle* particle, float x, float y);
// Sets the particle's colour from its type: the creation colour while its age or lifetime is 0 or less, otherwise
// the blend of colour modes 1 and 2 over the life.
void Particle_UpdateColour(SParticle* particle);
// The same for a particle whose type record the caller has looked up.
void Particle_UpdateColourOfType(SParticle* particle, const SParticleType* type);
