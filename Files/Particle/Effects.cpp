/*
 * Turns one effect call into particles. Effect_Create makes sure the two effect systems and the
 * table of types exist, packs the call into an SEffectCall and picks a helper by kind. The helper
 * writes the settings of its own type anew, scaled by size and time factor, and only then emits,
 * because particles are initialised from their type when they are created. System ids and type ids
 * live in one shared SEffects record, which has to be forgotten whenever the particle tables are
 * emptied.
 */
#include "Files/Particle/Effects.h"

#include "Files/Particle/ParticleSystem.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/FrameTimer.h"
#include "Files/Support/Random.h"

#include <cmath>

namespace
{
// The values are indexes into the shape tables of ParticleDraw.cpp, so they must keep in step with
// them: 13 is "pt_shape_snow" there.
enum EShape
{
    kLine = 3,
    kStar = 4,
    kRing = 6,
    kFlare = 8,
    kSpark = 9,
    kExplosion = 10,
    kSnow = 13,
};

// Six explosion types (two for each size), three for each of the nine kinds from ring to cloud,
// and one each for rain and snow: 6 + 27 + 2 = 35.
constexpr int kTypeCount = 35;
// First type of each kind in the table of effect types.
constexpr int kExplosionTypes = 0, kRingTypes = 6, kEllipseTypes = 9, kFireworkTypes = 12, kSmokeTypes = 15,
              kSmokeUpTypes = 18, kStarTypes = 21, kSparkTypes = 24, kFlareTypes = 27, kCloudTypes = 30, kRainType = 33,
              kSnowType = 34;

// The ids are -1 until EnsureSystems makes the systems. The entries of types mean something only
// while typesExist is true.
struct SEffects
{
    int below = -1;
    int above = -1;
    bool typesExist = false;
    int types[kTypeCount] = {};
};

SEffects& Effects()
{
    static SEffects effects;
    return effects;
}

// One call's system, size index (0, 1, 2), time factor and colour.
struct SEffectCall
{
    int system;
    // Must be 0, 1 or 2, since the helpers add it to the first type index of their kind;
    // Effect_Create maps other values to 1.
    int size;
    float f;
    int colour;
    float x, y;
};

// Converts a duration of n steps at f = 1 into steps at factor f, rounded to a whole number.
// Speeds and growth are multiplied by f while lives are divided by it, so at f = 0.5 a life of 15
// becomes 30 steps.
int L(float n, float f)
{
    return static_cast<int>(std::lrint(n / f));
}

template <typename T> T BySize(const SEffectCall& c, T small, T medium, T large)
{
    return c.size == 0 ? small : c.size == 2 ? large : medium;
}

void AnyOrientation(int type)
{
    ParticleType_SetOrientation(type, 0.0f, 360.0f, 0.0f, 0.0f, false);
}

void Emit(const SEffectCall& c, int type, int number)
{
    ParticleSystem_CreateParticlesColour(c.system, type, c.colour, number, c.x, c.y);
}

// Two types work together: a burst of 20 particles flying out in all directions in the caller's
// colour, and one larger-growing particle that stays at the centre.
void Explosion(const SEffectCall& c)
{
    const SEffects& e = Effects();
    // The types lie in pairs, burst first: size 2 uses indexes 4 and 5.
    const int burst = e.types[kExplosionTypes + 2 * c.size], centre = e.types[kExplosionTypes + 2 * c.size + 1];
    const float f = c.f, s = BySize(c, 0.1f, 0.3f, 0.4f);
    ParticleType_SetShape(burst, kExplosion);
    ParticleType_SetSize(burst, s, s, BySize(c, 0.05f, 0.1f, 0.2f) * f, 0.0f);
    AnyOrientation(burst);
    ParticleType_SetDirection(burst, 0.0f, 360.0f, 0.0f, 0.0f);
    const float v = BySize(c, 2.0f, 4.0f, 7.0f) * f;
    ParticleType_SetSpeed(burst, v, v, -BySize(c, 0.1f, 0.18f, 0.2f) * f, 0.0f);
    ParticleType_SetAlpha2(burst, 0.6f, 0.0f);
    ParticleType_SetLife(burst, L(BySize(c, 10.0f, 12.0f, 15.0f), f), L(BySize(c, 15.0f, 17.0f, 20.0f), f));
    ParticleType_SetShape(centre, kExplosion);
    ParticleType_SetSize(centre, s, s, BySize(c, 0.1f, 0.2f, 0.4f) * f, 0.0f);
    AnyOrientation(centre);
    ParticleType_SetAlpha2(centre, 0.8f, 0.0f);
    const int life = L(BySize(c, 15.0f, 17.0f, 20.0f), f);
    ParticleType_SetLife(centre, life, life);
    Emit(c, burst, 20);
    // The centre particle ignores the caller's colour and is drawn with colour 0, black.
    ParticleSystem_CreateParticlesColour(c.system, centre, 0, 1, c.x, c.y);
}

// A single particle that starts at size 0 and grows while it fades. Growth times f and life over f
// cancel out: a small ring living 12 steps reaches 0.15 * 12 = 1.8, and at f = 0.5 it reaches
// 0.075 * 24 = 1.8 as well. The ellipse differs in its faster growth and its halved vertical
// scale.
void Ring(const SEffectCall& c, bool ellipse)
{
    const int type = Effects().types[(ellipse ? kEllipseTypes : kRingTypes) + c.size];
    const float increment = ellipse ? BySize(c, 0.2f, 0.35f, 0.6f) : BySize(c, 0.15f, 0.25f, 0.4f);
    ParticleType_SetShape(type, kRing);
    ParticleType_SetSize(type, 0.0f, 0.0f, increment * c.f, 0.0f);
    if (ellipse) ParticleType_SetScale(type, 1.0f, 0.5f);
    ParticleType_SetAlpha2(type, 1.0f, 0.0f);
    ParticleType_SetLife(type, L(BySize(c, 10.0f, 13.0f, 18.0f), c.f), L(BySize(c, 12.0f, 15.0f, 20.0f), c.f));
    Emit(c, type, 1);
}

void Firework(const SEffectCall& c)
{
    // Every size uses the same type, index 13; the size only changes the settings written to it
    // and the number of particles.
    const int type = Effects().types[kFireworkTypes + 1];
    const float f = c.f;
    ParticleType_SetShape(type, kFlare);
    ParticleType_SetSize(type, 0.1f, 0.2f, 0.0f, 0.0f);
    ParticleType_SetSpeed(type, 0.5f * f, BySize(c, 3.0f, 6.0f, 8.0f) * f, 0.0f, 0.0f);
    ParticleType_SetDirection(type, 0.0f, 360.0f, 0.0f, 0.0f);
    ParticleType_SetAlpha2(type, 1.0f, 0.4f);
    ParticleType_SetLife(type, L(BySize(c, 15.0f, 20.0f, 30.0f), f), L(BySize(c, 25.0f, 30.0f, 40.0f), f));
    // Direction 270 points down the screen, so the sparks fly out evenly and then sink.
    ParticleType_SetGravity(type, BySize(c, 0.1f, 0.15f, 0.17f) * f, 270.0f);
    Emit(c, type, BySize(c, 75, 150, 250));
}

// Both variants share everything but their type and motion: rising smoke gets a speed and
// direction 90, straight up, while plain smoke is given neither.
void Smoke(const SEffectCall& c, bool up)
{
    const int type = Effects().types[(up ? kSmokeUpTypes : kSmokeTypes) + c.size];
    const float f = c.f;
    ParticleType_SetShape(type, kExplosion);
    ParticleType_SetSize(type, BySize(c, 0.2f, 0.4f, 0.4f), BySize(c, 0.4f, 0.7f, 1.0f), -0.01f * f, 0.0f);
    ParticleType_SetAlpha2(type, 0.4f, 0.0f);
    const int life = L(BySize(c, 25.0f, 30.0f, 50.0f), f);
    ParticleType_SetLife(type, life, life);
    if (up)
    {
        ParticleType_SetSpeed(type, BySize(c, 3.0f, 5.0f, 6.0f) * f, BySize(c, 4.0f, 6.0f, 7.0f) * f, 0.0f, 0.0f);
        ParticleType_SetDirection(type, 90.0f, 90.0f, 0.0f, 0.0f);
    }
    const int h = BySize(c, 5, 15, 30), number = BySize(c, 6, 11, 16);
    // The puffs are created one by one so that each gets its own random offset, starting at -h on
    // both axes; a medium cloud of smoke scatters 11 puffs from 15 left of and above the point.
    for (int i = 0; i < number; ++i)
    {
        const float px = c.x - static_cast<float>(h) + static_cast<float>(Random_Int(2 * h));
        const float py = c.y - static_cast<float>(h) + static_cast<float>(Random_Int(2 * h));
        ParticleSystem_CreateParticlesColour(c.system, type, c.colour, 1, px, py);
    }
}

// The star, the spark and the flare: one shrinking, turned particle.
void Single(const SEffectCall& c, int firstType, int shape)
{
    const int type = Effects().types[firstType + c.size];
    const float s = BySize(c, 0.4f, 0.75f, 1.2f);
    ParticleType_SetShape(type, shape);
    // The shrinking uses up the whole size by the end of the life: small 0.02 * 20 = 0.4, medium
    // 0.03 * 25 = 0.75, large 0.04 * 30 = 1.2. Change size, increment and life together, or the
    // particle vanishes early or pops out while still visible.
    ParticleType_SetSize(type, s, s, -BySize(c, 0.02f, 0.03f, 0.04f) * c.f, 0.0f);
    AnyOrientation(type);
    const int life = L(BySize(c, 20.0f, 25.0f, 30.0f), c.f);
    ParticleType_SetLife(type, life, life);
    Emit(c, type, 1);
}

void Cloud(const SEffectCall& c)
{
    const int type = Effects().types[kCloudTypes + c.size];
    const float s = BySize(c, 2.0f, 4.0f, 8.0f);
    ParticleType_SetShape(type, kExplosion);
    ParticleType_SetSize(type, s, s, 0.0f, 0.0f);
    ParticleType_SetScale(type, 1.0f, 0.5f);
    // Fades in from nothing to 0.3 and out again, so the cloud neither appears nor disappears
    // abruptly.
    ParticleType_SetAlpha3(type, 0.0f, 0.3f, 0.0f);
    const int life = L(100.0f, c.f);
    ParticleType_SetLife(type, life, life);
    Emit(c, type, 1);
}

// Rain and snow fall from the top of the room whatever the position given.
void Weather(const SEffectCall& c, bool snow)
{
    const int type = Effects().types[snow ? kSnowType : kRainType];
    const float f = c.f;
    // The room's size sets both the starting places and the life; without a current room both
    // dimensions count as 0.
    const float width = g_CurrentRoom != nullptr ? static_cast<float>(g_CurrentRoom->m_width) : 0.0f;
    const float height = g_CurrentRoom != nullptr ? static_cast<float>(g_CurrentRoom->m_height) : 0.0f;
    int life;
    if (snow)
    {
        ParticleType_SetShape(type, kSnow);
        ParticleType_SetSize(type, 0.1f, 0.25f, 0.0f, 0.0f);
        ParticleType_SetAlpha1(type, 0.6f);
        AnyOrientation(type);
        ParticleType_SetSpeed(type, 2.5f * f, 3.0f * f, 0.0f, 0.0f);
        ParticleType_SetDirection(type, 240.0f, 300.0f, 0.0f, 20.0f);
        // The life is long enough to cross the room: at f = 1 and a height of 1000, snow lives 500
        // steps at a speed of at least 2.5, a path of 1250. Rain below lives 200 steps at 7, a
        // path of 1400.
        life = static_cast<int>(std::lrint(height * 0.5f / f));
    }
    else
    {
        ParticleType_SetShape(type, kLine);
        ParticleType_SetSize(type, 0.2f, 0.3f, 0.0f, 0.0f);
        ParticleType_SetOrientation(type, 0.0f, 0.0f, 0.0f, 0.0f, true);
        ParticleType_SetSpeed(type, 7.0f * f, 7.0f * f, 0.0f, 0.0f);
        ParticleType_SetDirection(type, 260.0f, 260.0f, 0.0f, 0.0f);
        ParticleType_SetAlpha1(type, 0.4f);
        life = static_cast<int>(std::lrint(height * 0.2f / f));
    }
    ParticleType_SetLife(type, life, life);
    const int number = snow ? BySize(c, 1, 3, 7) : BySize(c, 2, 5, 9);
    for (int i = 0; i < number; ++i)
    {
        const double r = Random_Real(1.0), r2 = Random_Real(20.0);
        // Starts are spread over 1.2 room widths. In a room 1000 wide rain begins between 0 and
        // 1200, because direction 260 drifts left and the right edge would otherwise stay dry;
        // snow, which drifts both ways, begins between -60 and 1140.
        const float px = static_cast<float>(width * 1.2 * r - (snow ? 60.0 : 0.0));
        // Between 30 and 10 above the top edge, so that particles enter the view instead of
        // appearing in it.
        const float py = static_cast<float>(r2 - 30.0);
        ParticleSystem_CreateParticlesColour(c.system, type, c.colour, 1, px, py);
    }
}

// Makes the system again if its id no longer names one, for instance after it was destroyed. It is
// created persistent, so a room's end does not destroy it.
void EnsureSystem(int* id, float depth)
{
    if (ParticleSystem_Exists(*id)) return;
    *id = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(*id, depth);
}

// Must run before anything reads the ids or types. The systems are checked on each call, the types
// are made just once.
void EnsureSystems()
{
    SEffects& e = Effects();
    EnsureSystem(&e.below, g_bNewFormatData ? 50.0f : 100000.0f);
    EnsureSystem(&e.above, g_bNewFormatData ? -15000.0f : -100000.0f);
    if (e.typesExist) return;
    for (int& type : e.types)
        type = ParticleType_Create();
    e.typesExist = true;
}
} // namespace

// Gives 1 when the game speed or the measured frame rate is below 31. Otherwise it is 30 over the
// game speed, or 30 over the frame rate when that lags clearly: 60 and 60 give 0.5, while 60 and
// 40 (ratio 1.5) give 30 / 40 = 0.75.
float Effect_TimeFactor()
{
    const double S = g_bNewFormatData ? FrameTimer_GetFPS(&g_GameSpeedTimer)
                                      : (g_CurrentRoom != nullptr ? g_CurrentRoom->m_speed : 30);
    const double F = g_Fps;
    if (S < 31.0 || F < 31.0) return 1.0f;
    return static_cast<float>(S / F >= 1.2 ? 30.0 / F : 30.0 / S);
}

void Effect_Create(bool below, int kind, float x, float y, int size, int colour)
{
    EnsureSystems();
    // An unknown kind emits nothing, though the systems and types have been made by now.
    if (kind < 0 || kind > 11) return;
    const SEffects& e = Effects();
    const SEffectCall c = {
        below ? e.below : e.above, size == 0 || size == 2 ? size : 1, Effect_TimeFactor(), colour, x, y};
    switch (kind)
    {
        case 0:
            Explosion(c);
            break;
        case 1:
            Ring(c, false);
            break;
        case 2:
            Ring(c, true);
            break;
        case 3:
            Firework(c);
            break;
        case 4:
            Smoke(c, false);
            break;
        case 5:
            Smoke(c, true);
            break;
        case 6:
            Single(c, kStarTypes, kStar);
            break;
        case 7:
            Single(c, kSparkTypes, kSpark);
            break;
        case 8:
            Single(c, kFlareTypes, kFlare);
            break;
        case 9:
            Cloud(c);
            break;
        case 10:
            Weather(c, false);
            break;
        default:
            Weather(c, true);
            break;
    }
}

// Does nothing for a system not made yet, since id -1 finds no system.
void Effect_Clear()
{
    ParticleSystem_ClearParticles(Effects().below);
    ParticleSystem_ClearParticles(Effects().above);
}

// Destroys nothing itself. Without this call after the tables are emptied, the stored ids would
// name missing entries or ones that others have since made.
void Effect_ForgetTypes()
{
    SEffects& e = Effects();
    e.typesExist = false;
    e.below = e.above = -1;
}

int Effect_BelowSystem()
{
    return Effects().below;
}

int Effect_AboveSystem()
{
    return Effects().above;
}
