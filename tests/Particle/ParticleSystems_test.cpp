// Particle systems, emitters and the update: slot reuse, bursts over the region shapes and distributions, streams,
// ageing with death and step spawns, gravity and wiggles, the depth queries.
#include "Particle/ParticleFixture.h"

#include "Files/Code/ErrorReport.h"
#include "Code/ValueFixture.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using ParticleSystems = ParticleTest;

// A system with one emitter over the region, and a still type.
struct SRegion
{
    int system, emitter, type;
};

// Returns ids, not pointers: the emitter id is an index within this system alone. The native
// region call takes shape and distribution before the bounds, while part_emitter_region takes the
// bounds first. The type keeps its defaults, so a test that needs a certain lifetime or motion has
// to set it itself.
SRegion MakeRegion(int shape, int distribution, float xmin, float xmax, float ymin, float ymax)
{
    SRegion r;
    r.system = ParticleSystem_Create(-1, true);
    r.type = ParticleType_Create();
    r.emitter = ParticleEmitter_Create(r.system);
    ParticleEmitter_SetRegion(r.system, r.emitter, shape, distribution, xmin, xmax, ymin, ymax);
    return r;
}
} // namespace

// An emitter id is the lowest free index in its system's list, so ids stay stable while others are
// destroyed, and a reused slot must not inherit anything from its former owner.
TEST_F(ParticleSystems, EmitterSlotsAreReusedAndCleared)
{
    const double system = Call("part_system_create");
    EXPECT_EQ(Call("part_emitter_create", {system}), 0.0);
    EXPECT_EQ(Call("part_emitter_create", {system}), 1.0);
    EXPECT_EQ(Call("part_emitter_create", {system}), 2.0);
    // Slot 1 gets a region with xmax 2 and a stream of 5 before it is destroyed; without these
    // leftovers the zeros checked after the reuse would prove nothing.
    Call("part_emitter_region", {system, 1, 1, 2, 3, 4, 1, 1});
    Call("part_emitter_stream", {system, 1, 0, 5});
    Call("part_emitter_destroy", {system, 1});
    EXPECT_EQ(Call("part_emitter_exists", {system, 1}), 0.0);
    // The hole at 1 is filled before the list grows: appending would answer 3.
    EXPECT_EQ(Call("part_emitter_create", {system}), 1.0);
    const SParticleEmitter& e = ParticleSystem_Get(static_cast<int>(system))->emitters[1];
    EXPECT_TRUE(e.exists);
    EXPECT_EQ(e.stream_number, 0);
    EXPECT_FLOAT_EQ(e.xmax, 0.0f);
    // With no system 99 there is no list to take an index from, and -1 cannot be mistaken for a
    // slot, as 0 could.
    EXPECT_EQ(Call("part_emitter_create", {99}), -1.0);
    Call("part_emitter_destroy_all", {system});
    EXPECT_EQ(Call("part_emitter_exists", {system, 0}), 0.0);
    // Destroying all the emitters frees the low indices too, so numbering begins at 0 again.
    EXPECT_EQ(Call("part_emitter_create", {system}), 0.0);
}

TEST_F(ParticleSystems, SystemSlotsAndFlags)
{
    EXPECT_EQ(Call("part_system_create"), 0.0);
    EXPECT_EQ(Call("part_system_create"), 1.0);
    // Slot 0 is freed while system 1 still lives, so the next create has to find the hole;
    // counting on from the end would give 2.
    Call("part_system_destroy", {0});
    EXPECT_EQ(Call("part_system_exists", {0}), 0.0);
    EXPECT_EQ(Call("part_system_create"), 0.0);
    Call("part_system_position", {0, 10, 20});
    Call("part_system_depth", {0, -5});
    Call("part_system_automatic_update", {0, 0});
    Call("part_system_draw_order", {0, 0});
    // This pointer is read again after part_system_clear, which relies on the clear resetting the
    // system in place and keeping its slot.
    const SParticleSystem* s = ParticleSystem_Get(0);
    EXPECT_FLOAT_EQ(s->x, 10.0f);
    EXPECT_FLOAT_EQ(s->depth, -5.0f);
    EXPECT_FALSE(s->auto_update);
    EXPECT_FALSE(s->draw_old_to_new);
    const double type = Call("part_type_create");
    Call("part_particles_create", {0, 5, 5, type, 3});
    ASSERT_EQ(Call("part_particles_count", {0}), 3.0);
    Call("part_system_clear", {0});
    // Clearing undoes the settings as well as the contents: the automatic update switched off
    // above is on again and the depth of -5 is back at 0.
    EXPECT_TRUE(s->auto_update);
    EXPECT_FLOAT_EQ(s->depth, 0.0f);
    // Its particles go with the rest: the count starts again from none.
    EXPECT_EQ(Call("part_particles_count", {0}), 0.0);
    // Two new particles must count as 2; a 5 would mean the three earlier ones were still there.
    Call("part_particles_create", {0, 5, 5, type, 2});
    EXPECT_EQ(Call("part_particles_count", {0}), 2.0);
    // Goes round Call, whose own check would fail the test for a name that is not registered. The
    // fixture selects old-format data, and -999 is the helper's answer when it finds no such
    // built-in.
    EXPECT_EQ(Test_CallBuiltin("part_system_get_layer", {0}), -999.0); // registered with layered rooms only
}

TEST_F(ParticleSystems, RegionShapesAndDistributions)
{
    struct SCase
    {
        int shape, distribution;
    };
    // Each pair is shape, then distribution. The checks below treat shape 1 as an ellipse, 2 as a
    // diamond and 3 as a line; shape 0 has no bound beyond the region itself.
    for (const SCase c : {SCase{2, 0}, SCase{2, 1}, SCase{1, 0}, SCase{1, 2}, SCase{3, 0}, SCase{3, 2}, SCase{0, 2}})
    {
        // Only the systems go between cases. The types made by MakeRegion pile up until the
        // fixture's reset, which is harmless because each case uses the id it was just given.
        ParticleSystem_DestroyAll();
        const SRegion r = MakeRegion(c.shape, c.distribution, 100, 200, 50, 150);
        Call("part_emitter_burst", {double(r.system), double(r.emitter), double(r.type), 500});
        // Has to be an assertion that stops the test: the loop below indexes 500 particles without
        // looking at the count again.
        ASSERT_EQ(ParticleSystem_ParticleCount(r.system), 500) << c.shape << "/" << c.distribution;
        bool edge = false;
        for (int i = 0; i < 500; ++i)
        {
            const SParticle& p = At(r.system, i);
            // Maps the region onto the unit square, so one formula serves both axes: x = 150 in
            // 100..200 gives u = 0.5, and y = 75 in 50..150 gives v = 0.25.
            const float u = (p.x - 100) / 100, v = (p.y - 50) / 100;
            ASSERT_GE(u, 0.0f);
            ASSERT_LT(u, 1.0f);
            if (c.shape == 2)
            {
                // The diamond's corners touch the middles of the region's sides. The point (125,
                // 75) has u = v = 0.25, so the distances add up to 0.5 and it lies just on the
                // border; the small margin absorbs float rounding.
                ASSERT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5f + 1e-5f);
            }
            if (c.shape == 1)
            {
                // Inside the ellipse the squared distance from the middle is at most 0.5 squared.
                // A point at u = v = 0.1 would give 0.16 + 0.16 = 0.32 and fail, although it is
                // well inside the rectangle.
                ASSERT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.25f + 1e-5f);
            }
            if (c.shape == 3)
            {
                // The line runs from (xmin, ymin) to (xmax, ymax), so both coordinates are the
                // same fraction of the way along.
                ASSERT_NEAR(u, v, 1e-5f);
            }
            // The inverse gaussian puts one coordinate of every point uniform and lets the other crowd to the edges.
            if (c.distribution == 2 && c.shape == 0 && (u < 0.05f || u > 0.95f || v < 0.05f || v > 0.95f)) edge = true;
        }
        if (c.distribution == 2 && c.shape == 0)
        {
            EXPECT_TRUE(edge);
        }
    }
}

// A negative number -n makes one particle with a chance of 1 in n. 4000 bursts of -4 average 1000
// particles with a standard deviation of about 27, so the limits lie more than five deviations
// out; the fixture's fixed seed also makes the run repeatable.
TEST_F(ParticleSystems, NegativeBurstIsAChance)
{
    const SRegion r = MakeRegion(0, 0, 0, 10, 0, 10);
    for (int i = 0; i < 4000; ++i)
        ParticleEmitter_Burst(r.system, r.emitter, r.type, -4);
    const int n = ParticleSystem_ParticleCount(r.system);
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
}

TEST_F(ParticleSystems, MessagesOfBadIds)
{
    const SRegion r = MakeRegion(0, 0, 0, 10, 0, 10);
    // For particles made directly, a count of zero or less is a silent no-op. That differs from an
    // emitter's burst, where a negative number is a chance.
    Call("part_particles_create", {double(r.system), 0, 0, double(r.type), 0});
    Call("part_particles_create", {double(r.system), 0, 0, double(r.type), -3});
    EXPECT_EQ(Debug(), "");
    EXPECT_EQ(ParticleSystem_ParticleCount(r.system), 0);
    Call("part_particles_create", {9, 0, 0, double(r.type), 1});
    EXPECT_EQ(Debug(), "part_particles_create :: particle system does not exist!");
    // The comparisons are against the whole console text, so it has to be emptied before the next
    // message is provoked.
    ClearDebug();
    Call("part_particles_create_colour", {double(r.system), 0, 0, 9, 0xFF, 1});
    // The coloured form reports its errors under the name of the plain one.
    EXPECT_EQ(Debug(), "part_particles_create :: particle type does not exist!");
    ClearDebug();
    Call("part_emitter_stream", {double(r.system), 5, double(r.type), 1});
    EXPECT_EQ(Debug(), "part_emitter_stream :: specified emitter does not exist");
    ClearDebug();
    Call("part_emitter_stream", {9, 0, double(r.type), 1});
    EXPECT_EQ(Debug(), "part_emitter_stream :: particle system does not exist!");
    ClearDebug();

    // A destroyed emitter in the list takes the stream but does not run it.
    ParticleEmitter_Destroy(r.system, r.emitter);
    Call("part_emitter_stream", {double(r.system), double(r.emitter), double(r.type), 3});
    EXPECT_EQ(Debug(), "");
    // The stream is stored in the slot although the emitter no longer exists; it is the update
    // that passes over such an emitter, hence no particles below.
    EXPECT_EQ(ParticleSystem_Get(r.system)->emitters[0].stream_number, 3);
    ParticleSystem_Update(r.system);
    EXPECT_EQ(ParticleSystem_ParticleCount(r.system), 0);
}

TEST_F(ParticleSystems, StreamsRunAfterTheUpdateAndAgeNextTime)
{
    const SRegion r = MakeRegion(0, 0, 0, 10, 0, 10);
    Call("part_emitter_stream", {double(r.system), double(r.emitter), double(r.type), 3});
    Call("part_system_update", {double(r.system)});
    ASSERT_EQ(ParticleSystem_ParticleCount(r.system), 3);
    // Emitters stream after the existing particles have been aged, so the new ones are still at
    // age 0 when the update returns.
    EXPECT_EQ(At(r.system, 0).age, 0);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_ParticleCount(r.system), 6);
    EXPECT_EQ(At(r.system, 0).age, 1);
    // Not updated automatically once the flag is cleared.
    ParticleSystem_SetAutoUpdate(r.system, false);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_ParticleCount(r.system), 6);
    // Every streaming emitter of the system runs, each into its own region.
    const int second = ParticleEmitter_Create(r.system);
    ParticleEmitter_SetRegion(r.system, second, 0, 0, 100, 110, 100, 110);
    Call("part_emitter_stream", {double(r.system), double(second), double(r.type), 2});
    // An explicit update ignores the cleared automatic flag. The 6 particles gain 3 from the first
    // emitter and 2 from the second, which makes 11.
    Call("part_system_update", {double(r.system)});
    ASSERT_EQ(ParticleSystem_ParticleCount(r.system), 11);
    int far = 0;
    for (int i = 0; i < 11; ++i)
        if (At(r.system, i).x >= 100) ++far;
    EXPECT_EQ(far, 2);
}

// A life-1 particle dies in its first update; its death particles are made and aged in the same pass; the dead are
// compacted away in order.
TEST_F(ParticleSystems, DeathSpawnsAndCompaction)
{
    const int system = ParticleSystem_Create(-1, true);
    const int child = ParticleType_Create();
    const int parent = ParticleType_Create();
    ParticleType_SetLife(parent, 1, 1);
    ParticleType_SetDeath(parent, 4, child);
    const int keeper = ParticleType_Create();
    // The keepers stand on both sides of the parent in the list and are told apart by x, 1 and 2,
    // so both the removal of the gap and the order of the survivors can be seen.
    ParticleSystem_CreateParticles(system, keeper, 1, 1, 0);
    ParticleSystem_CreateParticles(system, parent, 1, 7, 8);
    ParticleSystem_CreateParticles(system, keeper, 1, 2, 0);
    ParticleSystem_Update(system);
    // The parent goes and its four children come: 3 - 1 + 4 = 6.
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 6);
    EXPECT_FLOAT_EQ(At(system, 0).x, 1.0f);
    // The second keeper has moved from index 2 to index 1, into the place of the dead parent.
    EXPECT_FLOAT_EQ(At(system, 1).x, 2.0f);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ(At(system, i).type, child);
        // The children are appended behind the living while the pass is still running, so the same
        // pass reaches them and they are already one step old.
        EXPECT_EQ(At(system, i).age, 1);
        EXPECT_FLOAT_EQ(At(system, i).x, 7.0f);
        EXPECT_FLOAT_EQ(At(system, i).y, 8.0f);
    }
}

TEST_F(ParticleSystems, StepSpawnsAndTheSameTypeError)
{
    // Must exist before the update below, which is where the error is raised; setting the type as
    // its own step type is accepted without a check here.
    ErrorCapture errors;
    const int system = ParticleSystem_Create(-1, true);
    const int self = ParticleType_Create();
    ParticleType_SetStep(self, 1, self);
    ParticleSystem_CreateParticles(system, self, 2, 0, 0);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 2);
    EXPECT_TRUE(errors.Contains("Error: a particle cannot spawn another of the same type"));

    const int child = ParticleType_Create();
    // Both lifetimes exceed the 900 updates, so nothing dies and the final count shows everything
    // that was spawned.
    ParticleType_SetLife(child, 1000, 1000);
    const int chance = ParticleType_Create();
    ParticleType_SetLife(chance, 100000, 100000);
    // As with bursts, -3 means one particle with a chance of 1 in 3 per update. 900 updates
    // average 300 with a standard deviation of about 14, so 240 and 360 are some four deviations
    // away.
    ParticleType_SetStep(chance, -3, child);
    const int other = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(other, chance, 1, 0, 0);
    for (int i = 0; i < 900; ++i)
        ParticleSystem_Update(other);
    // Takes off the one spawning particle itself.
    const int spawned = ParticleSystem_ParticleCount(other) - 1;
    EXPECT_GT(spawned, 240);
    EXPECT_LT(spawned, 360);

    // A particle that dies in this update makes no step particles; one that lives on makes them where it was.
    const int shortLived = ParticleType_Create();
    ParticleType_SetLife(shortLived, 1, 1);
    ParticleType_SetStep(shortLived, 2, child);
    const int longLived = ParticleType_Create();
    ParticleType_SetLife(longLived, 5, 5);
    ParticleType_SetStep(longLived, 2, child);
    const int third = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(third, shortLived, 1, 3, 4);
    ParticleSystem_Update(third);
    EXPECT_EQ(ParticleSystem_ParticleCount(third), 0);
    ParticleSystem_CreateParticles(third, longLived, 1, 3, 4);
    ParticleSystem_Update(third);
    // The parent stays at index 0 and its two step particles follow it.
    ASSERT_EQ(ParticleSystem_ParticleCount(third), 3);
    EXPECT_EQ(At(third, 1).type, child);
    EXPECT_FLOAT_EQ(At(third, 2).x, 3.0f);
    EXPECT_FLOAT_EQ(At(third, 2).y, 4.0f);
}

TEST_F(ParticleSystems, GravityAndSpeedWiggle)
{
    const int system = ParticleSystem_Create(-1, true);
    const int falling = ParticleType_Create();
    ParticleType_SetGravity(falling, 0.5f, 270.0f);
    ParticleSystem_CreateParticles(system, falling, 1, 0, 0);
    float y = 0.0f;
    for (int step = 1; step <= 3; ++step)
    {
        ParticleSystem_Update(system);
        const SParticle& p = At(system, 0);
        // Gravity is added before the move, so the first update already shifts the particle:
        // speeds of 0.5, 1.0 and 1.5 put y at 0.5, 1.5 and 3.0. Direction 270 is down the screen,
        // where y grows.
        EXPECT_NEAR(p.speed, 0.5f * step, 1e-5f);
        EXPECT_NEAR(p.direction, 270.0f, 1e-3f);
        y += 0.5f * step;
        EXPECT_NEAR(p.y, y, 1e-4f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    }

    const int wiggling = ParticleType_Create();
    // The speed and its increment are zero and only the wiggle is 1, so any movement comes from
    // the wiggle.
    ParticleType_SetSpeed(wiggling, 0, 0, 0, 1);
    const int other = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(other, wiggling, 1, 0, 0);
    float minX = 0.0f, maxX = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        ParticleSystem_Update(other);
        // The wiggle is added for the move alone and never stored; storing it would let the speed
        // drift from step to step.
        EXPECT_FLOAT_EQ(At(other, 0).speed, 0.0f);
        minX = std::min(minX, At(other, 0).x);
        maxX = std::max(maxX, At(other, 0).x);
    }
    EXPECT_LT(minX, maxX);
    // The wiggle swings both ways, which keeps the path short; a constant 1 over 20 updates would
    // span 20.
    EXPECT_LE(maxX - minX, 5.0f);
}

// Neighbouring particles of different types, one of them destroyed, each change by their own type's increments.
TEST_F(ParticleSystems, EachParticleUpdatesByItsOwnType)
{
    const int system = ParticleSystem_Create(-1, true);
    const int slow = ParticleType_Create();
    ParticleType_SetSpeed(slow, 0, 0, 1, 0);
    ParticleType_SetSize(slow, 1.0f, 1.0f, 0.25f, 0.0f);
    const int fast = ParticleType_Create();
    ParticleType_SetSpeed(fast, 0, 0, 3, 0);
    ParticleType_SetSize(fast, 1.0f, 1.0f, -0.5f, 0.0f);
    const int gone = ParticleType_Create();
    // Holds pairs of equal types as well as changes from one type to another, with the destroyed
    // type in between, so increments carried over from a neighbour would show.
    const int order[] = {slow, slow, fast, gone, gone, slow, fast, fast, slow};
    for (const int type : order)
        ParticleSystem_CreateParticles(system, type, 1, 0, 0);
    ParticleType_Destroy(gone);
    const int count = ParticleSystem_ParticleCount(system);
    ASSERT_EQ(count, static_cast<int>(std::size(order)));
    // Copies, because the update changes the particles in place and the old values are needed for
    // comparison afterwards.
    std::vector<SParticle> before;
    for (int i = 0; i < count; ++i)
        before.push_back(At(system, i));
    ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), count);
    for (int i = 0; i < count; ++i)
    {
        const SParticle& p = At(system, i);
        ASSERT_EQ(p.type, order[i]) << i;
        // Slow goes from 0 to 1 and fast from 0 to 3, with sizes 1 + 0.25 = 1.25 and 1 - 0.5 =
        // 0.5. Particles of the destroyed type keep whatever they had.
        const float speed = order[i] == slow ? 1.0f : order[i] == fast ? 3.0f : before[i].speed;
        const float size = order[i] == slow ? 1.25f : order[i] == fast ? 0.5f : before[i].size;
        EXPECT_FLOAT_EQ(p.speed, speed) << i;
        EXPECT_FLOAT_EQ(p.size, size) << i;
    }
}

TEST_F(ParticleSystems, AlphaAndSizeOverTheLife)
{
    const int system = ParticleSystem_Create(-1, true);
    const int type = ParticleType_Create();
    ParticleType_SetLife(type, 10, 10);
    ParticleType_SetAlpha3(type, 1.0f, 0.5f, 0.0f);
    ParticleType_SetSize(type, 1.0f, 1.0f, -0.3f, 0.0f);
    ParticleSystem_CreateParticles(system, type, 1, 0, 0);
    for (int i = 0; i < 5; ++i)
        ParticleSystem_Update(system);
    // The middle alpha is reached at half the life, age 5 of 10.
    EXPECT_FLOAT_EQ(At(system, 0).alpha, 0.5f);
    // Five steps of -0.3 would take the size from 1 to -0.5; it stops at 0 instead.
    EXPECT_FLOAT_EQ(At(system, 0).size, 0.0f);
    for (int i = 0; i < 3; ++i)
        ParticleSystem_Update(system);
    // Age 8 is three fifths of the way through the second half, from 0.5 towards 0: 0.5 * (1 -
    // 0.6) = 0.2.
    EXPECT_NEAR(At(system, 0).alpha, 0.2f, 1e-6f);
    // A destroyed type leaves its particles ageing but unchanged otherwise.
    ParticleType_Destroy(type);
    const float alpha = At(system, 0).alpha;
    ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 0).age, 9);
    EXPECT_FLOAT_EQ(At(system, 0).alpha, alpha);
    // The tenth update ends the life of 10 even though the type is gone.
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleSystems, DepthQueries)
{
    // -1e9 is the answer for no system. It and -5e8 are exactly representable as floats, so these
    // depths can be compared for equality.
    EXPECT_EQ(Particle_GetMaxSystemDepth(), -1e9f);
    const int a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true);
    const int c = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(a, 10);
    ParticleSystem_SetDepth(b, -5e8f);
    ParticleSystem_SetDepth(c, 50);
    ParticleSystem_SetAutoDraw(c, false);
    // The system at 50 is not drawn automatically and so is left out, which makes 10 the greatest
    // depth.
    EXPECT_EQ(Particle_GetMaxSystemDepth(), 10.0f);
    // The next depth is strictly below the one given, so feeding each answer back in walks down
    // through the systems until -1e9 ends the walk.
    EXPECT_EQ(Particle_GetNextSystemDepth(10.0f), -5e8f);
    EXPECT_EQ(Particle_GetNextSystemDepth(-5e8f), -1e9f);
}

// Particles made by name land where they are asked, of the type asked, the coloured form in its colour; clearing a
// system's particles leaves none, and clearing an emitter keeps it but forgets its region and stream.
TEST_F(ParticleSystems, ParticlesAndEmittersByName)
{
    const double system = Call("part_system_create");
    const double other = Call("part_system_create");
    const double plain = Call("part_type_create");
    const double tinted = Call("part_type_create");
    Call("part_particles_create", {system, 12, 34, plain, 3});
    Call("part_particles_create_colour", {system, 56, 78, tinted, 0x00FF00, 2});
    Call("part_particles_create_color", {system, 9, 10, tinted, 0xFF0000, 1});
    EXPECT_EQ(Call("part_particles_count", {system}), 6.0);
    EXPECT_EQ(Call("part_particles_count", {other}), 0.0);
    const SParticleSystem* s = ParticleSystem_Get(static_cast<int>(system));
    ASSERT_EQ(s->particle_count, 6);
    const struct
    {
        float x, y;
        double type;
        int32_t colour; // -1: the type's own
    } expected[] = {{12, 34, plain, -1},        {12, 34, plain, -1},        {12, 34, plain, -1},
                    {56, 78, tinted, 0x00FF00}, {56, 78, tinted, 0x00FF00}, {9, 10, tinted, 0xFF0000}};
    for (int i = 0; i < 6; ++i)
    {
        const SParticle& p = s->particles[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(p.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(p.y, expected[i].y) << i;
        EXPECT_EQ(p.type, static_cast<int32_t>(expected[i].type)) << i;
        if (expected[i].colour >= 0)
        {
            EXPECT_EQ(p.colour, expected[i].colour) << i;
        }
    }
    EXPECT_NE(s->particles[0].colour, 0x00FF00);
    // A particle in the second system shows that the clear reaches only the system it names.
    Call("part_particles_create", {other, 1, 2, plain, 1});
    Call("part_particles_clear", {system});
    EXPECT_EQ(Call("part_particles_count", {system}), 0.0);
    EXPECT_EQ(Call("part_particles_count", {other}), 1.0);

    const double first = Call("part_emitter_create", {system});
    const double second = Call("part_emitter_create", {system});
    for (double e : {first, second})
    {
        Call("part_emitter_region", {system, e, 1, 2, 3, 4, 1, 1});
        Call("part_emitter_stream", {system, e, plain, 5});
    }
    Call("part_emitter_clear", {system, second});
    EXPECT_EQ(Call("part_emitter_exists", {system, second}), 1.0);
    // Both references are taken after the last emitter has been created, so no growth of the list
    // comes between taking and reading them.
    const SParticleEmitter& cleared = s->emitters[static_cast<size_t>(second)];
    EXPECT_EQ(cleared.stream_number, 0);
    EXPECT_FLOAT_EQ(cleared.xmax, 0.0f);
    const SParticleEmitter& kept = s->emitters[static_cast<size_t>(first)];
    EXPECT_EQ(kept.stream_number, 5);
    EXPECT_FLOAT_EQ(kept.xmax, 2.0f);
}

// The inverse gaussian crowds both coordinates to the edges, then makes one of them (either, as often) uniform: each
// coordinate lands in the middle fifth of the region about a tenth of the time, not the 1.4% of the crowded one.
TEST_F(ParticleSystems, InverseGaussianRegionsMakeEitherCoordinateUniform)
{
    const SRegion r = MakeRegion(0, 2, 0, 100, 0, 100);
    constexpr int kCount = 2000;
    Call("part_emitter_burst", {double(r.system), double(r.emitter), double(r.type), kCount});
    ASSERT_EQ(ParticleSystem_ParticleCount(r.system), kCount);
    int middleX = 0, middleY = 0;
    for (int i = 0; i < kCount; ++i)
    {
        const SParticle& p = At(r.system, i);
        // The comparison adds 1 or 0. Half the time the coordinate is uniform and hits the middle
        // fifth at 20%, otherwise at 1.4%: 0.5 * 0.2 + 0.5 * 0.014 is about 10.7%, or 214 of 2000.
        // If x were always the uniform one, middleX would be near 400 and middleY near 28, and
        // both would miss the limits.
        middleX += p.x >= 40 && p.x < 60;
        middleY += p.y >= 40 && p.y < 60;
    }
    EXPECT_GT(middleX, 120);
    EXPECT_LT(middleX, 320);
    EXPECT_GT(middleY, 120);
    EXPECT_LT(middleY, 320);
}

// A particle whose motion the gravity cancels across exactly (moving right at the speed the gravity pulls left) is
// left with the vertical remainder: it heads straight down or straight up, by the sign of what is left.
TEST_F(ParticleSystems, GravityCancellingTheMotionAcrossLeavesItUpOrDown)
{
    const struct
    {
        float direction, gravityDirection, heading;
    } cases[] = {{0, 180, 270}, {0, -180, 90}};
    // Speed 1 to the right plus gravity 1 to the left leaves nothing across, but the sine of a
    // rounded 180 degrees is not quite zero. That tiny remainder decides the heading: down (270)
    // for gravity at 180, up (90) for -180, where its sign is reversed.
    for (const auto& c : cases)
    {
        const int system = ParticleSystem_Create(-1, true);
        const int type = ParticleType_Create();
        ParticleType_SetSpeed(type, 1, 1, 0, 0);
        ParticleType_SetDirection(type, c.direction, c.direction, 0, 0);
        ParticleType_SetGravity(type, 1, c.gravityDirection);
        ParticleSystem_CreateParticles(system, type, 1, 0, 0);
        ParticleSystem_Update(system);
        EXPECT_FLOAT_EQ(At(system, 0).direction, c.heading) << c.direction;
        EXPECT_LT(At(system, 0).speed, 1e-5f) << c.direction;
    }
}
