/*
 * Keeps a global table of heap-allocated type records and turns a record into the starting state
 * and colour of a particle. Callers hold integer ids; the setters go through ParticleType_Get and
 * do nothing for an id without a record. Particle_Init samples a record's ranges once, at
 * creation, and asks for the first colour; the update step calls Particle_UpdateColourOfType again
 * as the particle ages. A particle stores its type's id rather than a copy, so later changes to a
 * type's increments, blend colours or alphas also reach live particles.
 */
#include "Files/Particle/ParticleType.h"

#include "Files/Support/Colour.h"
#include "Files/Support/Random.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace
{
// Indexed by type id; a null entry is a free slot. The vector is built on the first call, so it is
// ready even for code that runs during static initialisation.
std::vector<SParticleType*>& Types()
{
    static std::vector<SParticleType*> types;
    return types;
}

// Every field but the colour cells c4..c6 and the additive flag.
void SetDefaults(SParticleType* t)
{
    t->sprite = -1;
    t->animate = true;
    t->stretch = false;
    t->random = false;
    t->shape = 0;
    t->size_min = t->size_max = 1.0f;
    t->size_incr = t->size_wiggle = 0.0f;
    t->xscale = t->yscale = 1.0f;
    t->life_min = t->life_max = 100;
    t->death_type = t->death_number = 0;
    t->step_type = t->step_number = 0;
    t->speed_min = t->speed_max = t->speed_incr = t->speed_wiggle = 0.0f;
    t->dir_min = t->dir_max = t->dir_incr = t->dir_wiggle = 0.0f;
    t->grav_amount = 0.0f;
    t->grav_dir = 270.0f;
    t->ang_min = t->ang_max = t->ang_incr = t->ang_wiggle = 0.0f;
    t->ang_relative = false;
    t->colour_mode = 0;
    t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
    t->alpha1 = t->alpha2 = t->alpha3 = 1.0f;
}

// A sample of a range: min when the range is empty or reversed (no draw), else uniform in [min, max).
float Uniform(float min, float max)
{
    // Computed in double and narrowed at the end: 2..6 with a draw of 0.25 gives 3. Skipping the
    // draw for an empty range means the type's settings decide how far the random sequence
    // advances.
    if (max - min > 0.0f) return static_cast<float>(double(min) + double(max - min) * Random_Real(1.0));
    return min;
}

// Truncates toward zero, so 10..13 normally gives 10, 11 or 12, and 100..100 gives 100 without a
// draw. Bounds pass through float, which is exact for whole numbers up to 2^24.
int UniformInt(int min, int max)
{
    return static_cast<int>(Uniform(static_cast<float>(min), static_cast<float>(max)));
}

// Fills from cell 0 and leaves the cells after the list as they were, so a mode must read no more
// cells than its setter writes. The list may hold at most six values.
void SetColourCells(SParticleType* t, int mode, std::initializer_list<int> cells)
{
    t->colour_mode = mode;
    int i = 0;
    for (int c : cells)
        t->colour[i++] = c;
}
} // namespace

int ParticleType_Create()
{
    std::vector<SParticleType*>& types = Types();
    auto slot = std::find(types.begin(), types.end(), nullptr);
    // The index is taken before push_back, which may invalidate the iterator. With slots A, null,
    // C the new id is 1; with no gap it is the old size.
    const int id = static_cast<int>(slot - types.begin());
    if (slot == types.end()) types.push_back(nullptr);
    // The braces zero the record first, which covers the fields that SetDefaults leaves alone.
    auto* type = new SParticleType{};
    SetDefaults(type);
    types[static_cast<size_t>(id)] = type;
    return id;
}

// Records are allocated separately, so a returned pointer survives growth of the table and stays
// valid until that type is destroyed.
SParticleType* ParticleType_Get(int id)
{
    const std::vector<SParticleType*>& types = Types();
    if (id < 0 || static_cast<size_t>(id) >= types.size()) return nullptr;
    return types[static_cast<size_t>(id)];
}

bool ParticleType_Exists(int id)
{
    return ParticleType_Get(id) != nullptr;
}

// The id stays valid; the additive flag and the last three colour cells keep their values, unlike
// in a newly created type.
void ParticleType_Clear(int id)
{
    if (SParticleType* t = ParticleType_Get(id)) SetDefaults(t);
}

void ParticleType_Destroy(int id)
{
    SParticleType* t = ParticleType_Get(id);
    if (t == nullptr) return;
    delete t;
    // Nulling the slot instead of erasing it keeps the other ids stable. The next create may reuse
    // this id, and particles that still carry it then follow the new type.
    Types()[static_cast<size_t>(id)] = nullptr;
}

void ParticleType_DestroyAll()
{
    std::vector<SParticleType*>& types = Types();
    for (SParticleType* t : types)
        delete t;
    // Ids start from 0 again after this, since the table is empty.
    types.clear();
    types.shrink_to_fit();
}

// Counts slots, free ones included, so it is the upper bound for a loop over ids and not the
// number of existing types.
int ParticleType_Count()
{
    return static_cast<int>(Types().size());
}

void ParticleType_SetShape(int id, int shape)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->shape = shape;
        // Choosing a shape drops the sprite, while ParticleType_SetSprite leaves the shape stored.
        t->sprite = -1;
    }
}

void ParticleType_SetSprite(int id, int sprite, bool animate, bool stretch, bool random)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->random = random;
    }
}

void ParticleType_SetSize(int id, float min, float max, float incr, float wiggle)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->size_min = min, t->size_max = max, t->size_incr = incr, t->size_wiggle = wiggle;
    }
}

void ParticleType_SetScale(int id, float xscale, float yscale)
{
    if (SParticleType* t = ParticleType_Get(id)) t->xscale = xscale, t->yscale = yscale;
}

void ParticleType_SetLife(int id, int min, int max)
{
    if (SParticleType* t = ParticleType_Get(id)) t->life_min = min, t->life_max = max;
}

// The count comes before the type id here. A negative number -n means a one in n chance of a
// single particle per update, and 0 turns step spawning off.
void ParticleType_SetStep(int id, int number, int type)
{
    if (SParticleType* t = ParticleType_Get(id)) t->step_number = number, t->step_type = type;
}

void ParticleType_SetDeath(int id, int number, int type)
{
    if (SParticleType* t = ParticleType_Get(id)) t->death_number = number, t->death_type = type;
}

// The increment changes the particle's stored speed at each update; the wiggle only offsets the
// distance moved in that update and does not accumulate.
void ParticleType_SetSpeed(int id, float min, float max, float incr, float wiggle)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->speed_min = min, t->speed_max = max, t->speed_incr = incr, t->speed_wiggle = wiggle;
    }
}

void ParticleType_SetDirection(int id, float min, float max, float incr, float wiggle)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->dir_min = min, t->dir_max = max, t->dir_incr = incr, t->dir_wiggle = wiggle;
    }
}

void ParticleType_SetOrientation(int id, float min, float max, float incr, float wiggle, bool relative)
{
    if (SParticleType* t = ParticleType_Get(id))
    {
        t->ang_min = min, t->ang_max = max, t->ang_incr = incr, t->ang_wiggle = wiggle;
        t->ang_relative = relative;
    }
}

// An amount of 0 makes the update skip the gravity vector. Directions are in degrees with y
// growing downwards, so the default of 270 pulls towards larger y.
void ParticleType_SetGravity(int id, float amount, float direction)
{
    if (SParticleType* t = ParticleType_Get(id)) t->grav_amount = amount, t->grav_dir = direction;
}

void ParticleType_SetColour1(int id, int c)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 0, {c});
}

void ParticleType_SetColour2(int id, int c1, int c2)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 1, {c1, c2});
}

void ParticleType_SetColour3(int id, int c1, int c2, int c3)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 2, {c1, c2, c3});
}

// Cells hold a min, max pair for each channel, in the order in which Particle_UpdateColourOfType
// samples them.
void ParticleType_SetColourRGB(int id, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}

void ParticleType_SetColourHSV(int id, int hmin, int hmax, int smin, int smax, int vmin, int vmax)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 4, {hmin, hmax, smin, smax, vmin, vmax});
}

void ParticleType_SetColourMix(int id, int c1, int c2)
{
    if (SParticleType* t = ParticleType_Get(id)) SetColourCells(t, 5, {c1, c2});
}

void ParticleType_SetAlpha1(int id, float a)
{
    if (SParticleType* t = ParticleType_Get(id)) t->alpha1 = t->alpha2 = t->alpha3 = a;
}

// The middle alpha is the average, so the two halves of the fade join into one straight line: 1
// and 0 give 1, 0.5, 0.
void ParticleType_SetAlpha2(int id, float a1, float a2)
{
    if (SParticleType* t = ParticleType_Get(id)) t->alpha1 = a1, t->alpha2 = (a1 + a2) / 2.0f, t->alpha3 = a2;
}

void ParticleType_SetAlpha3(int id, float a1, float a2, float a3)
{
    if (SParticleType* t = ParticleType_Get(id)) t->alpha1 = a1, t->alpha2 = a2, t->alpha3 = a3;
}

void ParticleType_SetBlend(int id, bool additive)
{
    if (SParticleType* t = ParticleType_Get(id)) t->additive = additive;
}

// A particle whose type is gone keeps its present colour.
void Particle_UpdateColour(SParticle* p)
{
    if (const SParticleType* t = ParticleType_Get(p->type)) Particle_UpdateColourOfType(p, t);
}

void Particle_UpdateColourOfType(SParticle* p, const SParticleType* t)
{
    const int* c = t->colour;
    // Besides choosing the creation colour, this keeps a zero lifetime away from the divisions
    // below.
    if (p->age <= 0 || p->lifetime <= 0)
    {
        switch (t->colour_mode)
        {
            case 3:
            {
                // Separate statements fix the order of the draws; as function arguments they could
                // be evaluated in another order.
                const int r = UniformInt(c[0], c[1]);
                const int g = UniformInt(c[2], c[3]);
                const int b = UniformInt(c[4], c[5]);
                p->colour = static_cast<int32_t>(Colour_FromRGB(r, g, b & 0xFF));
                break;
            }
            case 4:
            {
                const int h = UniformInt(c[0], c[1]);
                const int s = UniformInt(c[2], c[3]);
                const int v = UniformInt(c[4], c[5]);
                const uint8_t hsv[3] = {static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v)};
                p->colour = static_cast<int32_t>(Colour_FromHSV(hsv));
                break;
            }
            // One draw picks a point between the two colours, which the particle then keeps as it
            // ages.
            case 5:
                p->colour = static_cast<int32_t>(
                    Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), static_cast<float>(Random_Real(1.0))));
                break;
            // The blending modes 1 and 2 start here too, at their first colour.
            default:
                p->colour = c[0];
                break;
        }
        return;
    }
    const float age = static_cast<float>(p->age), life = static_cast<float>(p->lifetime);
    // At age 25 of 100 the blend factor is 0.25; the cap holds the second colour once age passes
    // the lifetime. Modes other than 1 and 2 fall through and leave the colour alone.
    if (t->colour_mode == 1)
        p->colour = static_cast<int32_t>(Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), std::min(age / life, 1.0f)));
    else if (t->colour_mode == 2)
    {
        // Runs from 0 to 2, one unit for each half of the life: age 75 of 100 gives 1.5, halfway
        // between the second and third colours.
        const float f = std::min(2.0f * age / life, 2.0f);
        p->colour = static_cast<int32_t>(f < 1.0f ? Colour_Merge(uint32_t(c[0]), uint32_t(c[1]), f)
                                                  : Colour_Merge(uint32_t(c[1]), uint32_t(c[2]), f - 1.0f));
    }
}

void Particle_Init(int type, SParticle* p, float x, float y)
{
    const SParticleType* t = ParticleType_Get(type);
    // The particle is left untouched, so a zero-filled one stays not alive.
    if (t == nullptr) return;
    p->alive = true;
    p->type = type;
    p->x = x;
    p->y = y;
    p->speed = Uniform(t->speed_min, t->speed_max);
    p->direction = Uniform(t->dir_min, t->dir_max);
    p->angle = Uniform(t->ang_min, t->ang_max);
    p->lifetime = UniformInt(t->life_min, t->life_max);
    p->age = 0;
    // Needs the type, age and lifetime set above. Its random draws fall between those for lifetime
    // and size, so moving the call changes the sequence.
    Particle_UpdateColour(p);
    p->alpha = t->alpha1;
    p->size = Uniform(t->size_min, t->size_max);
    p->frame_offset = t->random ? Random_Int(10000) : 0;
    // The update mixes the seed with the age to give particles different wiggle phases.
    p->seed = Random_Int(100000);
}
