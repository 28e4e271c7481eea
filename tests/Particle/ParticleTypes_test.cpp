// Particle types: defaults, setters and slot reuse; the initialisation of particles and its fixed order of random
// draws; the colour modes.
#include "Particle/ParticleFixture.h"
#include "Code/ValueFixture.h"

#include "Files/Support/Colour.h"

#include <functional>
#include <vector>

namespace
{
using ParticleTypes = ParticleTest;

// Gives the value a particle should get from a range, and moves the random sequence on just as
// far. A rising range takes one draw; an equal or reversed one takes none and returns min, so
// Uniform(100, 100) is 100 and the next caller sees the same random number as if it had not been
// called.
float Uniform(float min, float max)
{
    // The width is worked out in float and only then widened, and the sum is narrowed once at the
    // end. Another order of casts can round differently from the value stored in the particle.
    return max - min > 0.0f ? static_cast<float>(double(min) + double(max - min) * Random_Real(1.0)) : min;
}
} // namespace

// Counts on starting with no types at all, since the ids are expected to run from 0.
TEST_F(ParticleTypes, NewTypeDefaultsAndSlotReuse)
{
    EXPECT_EQ(Call("part_type_create"), 0.0);
    EXPECT_EQ(Call("part_type_create"), 1.0);
    EXPECT_EQ(Call("part_type_create"), 2.0);
    // Slot 1 is freed while 2 is still in use, so the next creation has to fill the gap with 1
    // instead of handing out 3, and the count ends at 3.
    Call("part_type_destroy", {1});
    EXPECT_EQ(Call("part_type_exists", {1}), 0.0);
    EXPECT_EQ(Call("part_type_create"), 1.0);
    EXPECT_EQ(Call("part_type_exists", {1}), 1.0);
    EXPECT_EQ(ParticleType_Count(), 3);
    EXPECT_EQ(Call("part_type_exists", {7}), 0.0);

    const int system = ParticleSystem_Create(-1, true);
    // The particle comes from the reused type 1 with no setter called, so what it holds are the
    // defaults of a new type and nothing left over from the destroyed one. Its lifetime is 100
    // because both default bounds are 100.
    ParticleSystem_CreateParticles(system, 1, 1, 5.0f, 6.0f);
    const SParticle& p = At(system, 0);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.lifetime, 100);
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.colour, 0xFFFFFF);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    EXPECT_FLOAT_EQ(p.speed, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    const SParticleType* t = ParticleType_Get(1);
    EXPECT_EQ(t->shape, 0);
    EXPECT_EQ(t->sprite, -1);
    EXPECT_FLOAT_EQ(t->xscale, 1.0f);
    EXPECT_FLOAT_EQ(t->grav_dir, 270.0f);
}

TEST_F(ParticleTypes, SetterCases)
{
    const int type = static_cast<int>(Call("part_type_create"));
    // The pointer is taken once and read after every call below, so the setters and the clearing
    // have to work on this object in place.
    const SParticleType* t = ParticleType_Get(type);

    // The two-value form also fills the middle alpha with the mean of the ends: (1 + 0) / 2 = 0.5.
    Call("part_type_alpha2", {double(type), 1, 0});
    EXPECT_FLOAT_EQ(t->alpha1, 1.0f);
    EXPECT_FLOAT_EQ(t->alpha2, 0.5f);
    EXPECT_FLOAT_EQ(t->alpha3, 0.0f);

    Call("part_type_sprite", {double(type), 3, 0, 1, 1});
    EXPECT_EQ(t->sprite, 3);
    // Choosing a shape drops the sprite set just before, so the later of the two calls decides how
    // the type looks.
    Call("part_type_shape", {double(type), 4});
    EXPECT_EQ(t->sprite, -1);
    EXPECT_EQ(t->shape, 4);

    // Clearing keeps the additive flag and the last three colour cells.
    Call("part_type_blend", {double(type), 1});
    // The six values fill cells 0 to 5 with 1 to 6. Clearing writes white to cells 0 to 2 only,
    // which is why cell 3 still holds 4 and cell 5 still holds 6.
    Call("part_type_colour_rgb", {double(type), 1, 2, 3, 4, 5, 6});
    Call("part_type_clear", {double(type)});
    EXPECT_TRUE(t->additive);
    EXPECT_EQ(t->colour_mode, 0);
    EXPECT_EQ(t->colour[0], 0xFFFFFF);
    EXPECT_EQ(t->colour[3], 4);
    EXPECT_EQ(t->colour[5], 6);
    EXPECT_EQ(t->shape, 0);

    // Values are stored unchecked; a bad id changes nothing.
    Call("part_type_size", {double(type), 2, -1, 0.5, 0.25});
    // A maximum of -1 below the minimum of 2 is neither swapped nor clamped.
    EXPECT_FLOAT_EQ(t->size_max, -1.0f);
    Call("part_type_size", {99, 7, 7, 7, 7});
    Call("part_type_color3", {double(type), 1, 2, 3});
    EXPECT_EQ(t->colour_mode, 2);
    // With three values the middle one is stored as given, not worked out from the ends as in the
    // two-value form.
    Call("part_type_alpha", {double(type), 0.1, 0.2, 0.3});
    EXPECT_FLOAT_EQ(t->alpha2, 0.2f);
}

// Life 30..10 gives 30; the first particles' values follow speed, direction, angle, life, colour, alpha, size,
// frame offset and seed in that order.
TEST_F(ParticleTypes, CreationFollowsTheOrderOfDraws)
{
    // The type mixes ranges that take a draw with ranges that take none. Because all values share
    // one random sequence, a draw added, dropped or moved shifts the values that come after it.
    const int type = ParticleType_Create();
    ParticleType_SetSpeed(type, 1, 3, 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetOrientation(type, 10, 20, 0, 0, false);
    ParticleType_SetLife(type, 30, 10);
    // Green has equal bounds and so takes no draw, while blue may pass 255 to show what happens to
    // a value wider than a byte.
    ParticleType_SetColourRGB(type, 0, 255, 100, 100, 10, 300);
    ParticleType_SetAlpha3(type, 0.7f, 0.2f, 0.1f);
    ParticleType_SetSize(type, 0.5f, 1.5f, 0, 0);
    // The random flag is on here, and a frame offset is expected although the sprite is -1.
    ParticleType_SetSprite(type, -1, true, false, true);
    const int system = ParticleSystem_Create(-1, true);

    Random_SetSeed(77);
    ParticleSystem_CreateParticles(system, type, 3, 1.0f, 2.0f);

    // Seeding again rewinds the sequence, so the loop replays the draws made during creation. The
    // order of the statements in the loop is therefore part of the test: swapping two that draw
    // makes both fail. Three particles show that nothing else is drawn between one particle and
    // the next.
    Random_SetSeed(77);
    for (int i = 0; i < 3; ++i)
    {
        const SParticle& p = At(system, i);
        EXPECT_FLOAT_EQ(p.speed, Uniform(1, 3)) << i;
        EXPECT_FLOAT_EQ(p.direction, Uniform(0, 360)) << i;
        EXPECT_FLOAT_EQ(p.angle, Uniform(10, 20)) << i;
        EXPECT_EQ(p.lifetime, 30) << i; // no draw for a reversed range
        // Each channel is drawn in a statement of its own, because C++ leaves the order in which
        // function arguments are evaluated open. The cast cuts off the fraction.
        const int r = static_cast<int>(Uniform(0, 255));
        const int g = static_cast<int>(Uniform(100, 100));
        const int b = static_cast<int>(Uniform(10, 300));
        // Only the low byte of blue counts: a drawn 299 becomes 299 - 256 = 43.
        EXPECT_EQ(p.colour, static_cast<int32_t>(Colour_FromRGB(r, g, b & 0xFF))) << i;
        // The starting alpha is the first of the three values and takes no draw.
        EXPECT_FLOAT_EQ(p.alpha, 0.7f);
        EXPECT_FLOAT_EQ(p.size, Uniform(0.5f, 1.5f)) << i;
        EXPECT_EQ(p.frame_offset, Random_Int(10000)) << i;
        EXPECT_EQ(p.seed, Random_Int(100000)) << i;
    }
}

TEST_F(ParticleTypes, ColourOverTheLife)
{
    const int type = ParticleType_Create();
    ParticleType_SetColour2(type, 0x000000, 0x0000FF);
    // Equal bounds fix the life at 10 without a draw, so each update moves the particle on by
    // exactly a tenth of its life.
    ParticleType_SetLife(type, 10, 10);
    const int three = ParticleType_Create();
    ParticleType_SetColour3(three, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_SetLife(three, 10, 10);
    const int system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, type, 1, 0, 0);
    ParticleSystem_CreateParticles(system, three, 1, 0, 0);
    EXPECT_EQ(At(system, 0).colour, 0);
    EXPECT_EQ(At(system, 1).colour, 0xFF);
    // Five updates out of 10 give a fraction of 0.5. The two-colour particle is then halfway
    // between its colours, and the three-colour one is exactly at its middle colour.
    for (int i = 0; i < 5; ++i)
        ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 0).colour, static_cast<int32_t>(Colour_Merge(0, 0xFF, 0.5f)));
    EXPECT_EQ(At(system, 1).colour, 0x00FF00);
    // Four more updates bring the age to 9, a fraction of 0.9, one update short of the full life.
    for (int i = 0; i < 4; ++i)
        ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 0).colour, static_cast<int32_t>(Colour_Merge(0, 0xFF, 0.9f)));
    // The alpha follows the default 1, 1, 1.
    EXPECT_FLOAT_EQ(At(system, 0).alpha, 1.0f);
    // Mode 5 mixes once at creation.
    const int mix = ParticleType_Create();
    ParticleType_SetColourMix(mix, 0x000000, 0xFFFFFF);
    Random_SetSeed(5);
    ParticleSystem_CreateParticles(system, mix, 1, 0, 0);
    // Rewinds to the single draw that served as the mixing fraction. The particle is at index 2
    // because the two earlier ones are still in the system.
    Random_SetSeed(5);
    const uint32_t expected = Colour_Merge(0, 0xFFFFFF, static_cast<float>(Random_Real(1.0)));
    EXPECT_EQ(At(system, 2).colour, static_cast<int32_t>(expected));
}

// Each setter built-in stores its arguments, in their order, in the fields of the type (colours with the mode of
// the form); every spelling of a setter does the same.
TEST_F(ParticleTypes, EachSetterStoresItsArgumentsInTheirFields)
{
    using TFields = std::vector<double>;
    const int type = static_cast<int>(Call("part_type_create"));
    const SParticleType& t = *ParticleType_Get(type);
    // Puts the colour mode in front of the first n cells, so one comparison checks both the mode
    // and the values.
    const auto colours = [&t](int n)
    {
        TFields cells = {double(t.colour_mode)};
        for (int i = 0; i < n; ++i)
            cells.push_back(t.colour[i]);
        return cells;
    };
    const auto alphas = [&t] { return TFields{t.alpha1, t.alpha2, t.alpha3}; };
    // One row per case: the spellings to call, their arguments, how to read the fields back and
    // what they should hold. The fractions are sums of powers of two, such as 0.375, so they pass
    // through float unchanged and can be compared exactly.
    const struct
    {
        std::vector<const char*> names;
        std::vector<double> args; // after the type
        // Reads the type when called, not when the table is built, so it sees what the setter has
        // just stored.
        std::function<TFields()> fields;
        TFields want;
    } rows[] = {
        {{"part_type_sprite"},
         {3, 1, 0, 1},
         [&t] {
             return TFields{double(t.sprite), double(t.animate), double(t.stretch), double(t.random)};
         },
         {3, 1, 0, 1}},
        {{"part_type_sprite"},
         {4, 0, 1, 0},
         [&t] {
             // The flags are the reverse of those in the row before, so a flag that is ignored or
             // swapped with its neighbour shows up.
             return TFields{double(t.sprite), double(t.animate), double(t.stretch), double(t.random)};
         },
         {4, 0, 1, 0}},
        {{"part_type_shape"},
         {5},
         [&t] {
             return TFields{double(t.shape), double(t.sprite)};
         },
         {5, -1}},
        {{"part_type_size"},
         {0.5, 1.5, 0.25, 0.125},
         [&t] {
             return TFields{t.size_min, t.size_max, t.size_incr, t.size_wiggle};
         },
         {0.5, 1.5, 0.25, 0.125}},
        {{"part_type_scale"},
         {2, 3},
         [&t] {
             return TFields{t.xscale, t.yscale};
         },
         {2, 3}},
        {{"part_type_life"},
         {30, 60},
         [&t] {
             return TFields{double(t.life_min), double(t.life_max)};
         },
         {30, 60}},
        {{"part_type_step"},
         {2, 5},
         [&t] {
             // The number comes first and the type to create second.
             return TFields{double(t.step_number), double(t.step_type)};
         },
         {2, 5}},
        {{"part_type_death"},
         {3, 6},
         [&t] {
             return TFields{double(t.death_number), double(t.death_type)};
         },
         {3, 6}},
        {{"part_type_speed"},
         {1.5, 2.5, 0.25, 0.125},
         [&t] {
             return TFields{t.speed_min, t.speed_max, t.speed_incr, t.speed_wiggle};
         },
         {1.5, 2.5, 0.25, 0.125}},
        {{"part_type_direction"},
         {10, 20, 1.5, 0.5},
         [&t] {
             return TFields{t.dir_min, t.dir_max, t.dir_incr, t.dir_wiggle};
         },
         {10, 20, 1.5, 0.5}},
        {{"part_type_orientation"},
         {30, 40, 2.5, 0.75, 1},
         [&t] {
             return TFields{t.ang_min, t.ang_max, t.ang_incr, t.ang_wiggle, double(t.ang_relative)};
         },
         {30, 40, 2.5, 0.75, 1}},
        {{"part_type_orientation"},
         {31, 41, 3.5, 1.75, 0},
         [&t] {
             return TFields{t.ang_min, t.ang_max, t.ang_incr, t.ang_wiggle, double(t.ang_relative)};
         },
         {31, 41, 3.5, 1.75, 0}},
        {{"part_type_gravity"},
         {0.5, 90},
         [&t] {
             return TFields{t.grav_amount, t.grav_dir};
         },
         {0.5, 90}},
        {{"part_type_color1", "part_type_colour1"}, {0x123456}, [&] { return colours(1); }, {0, 0x123456}},
        {{"part_type_color2", "part_type_colour2"}, {0x11, 0x22}, [&] { return colours(2); }, {1, 0x11, 0x22}},
        {{"part_type_color3", "part_type_colour3", "part_type_color", "part_type_colour"},
         {0x11, 0x22, 0x33},
         [&] { return colours(3); },
         {2, 0x11, 0x22, 0x33}},
        {{"part_type_color_rgb", "part_type_colour_rgb"},
         {1, 2, 3, 4, 5, 6},
         [&] { return colours(6); },
         {3, 1, 2, 3, 4, 5, 6}},
        {{"part_type_color_hsv", "part_type_colour_hsv"},
         {7, 8, 9, 10, 11, 12},
         [&] { return colours(6); },
         {4, 7, 8, 9, 10, 11, 12}},
        {{"part_type_color_mix", "part_type_colour_mix"}, {0x44, 0x55}, [&] { return colours(2); }, {5, 0x44, 0x55}},
        {{"part_type_alpha1"}, {0.25}, alphas, {0.25, 0.25, 0.25}},
        {{"part_type_alpha3", "part_type_alpha"}, {0.125, 0.375, 0.625}, alphas, {0.125, 0.375, 0.625}},
        {{"part_type_blend"}, {1}, [&t] { return TFields{double(t.additive)}; }, {1}},
        {{"part_type_blend"}, {0}, [&t] { return TFields{double(t.additive)}; }, {0}},
    };
    for (const auto& row : rows)
        for (const char* name : row.names)
        {
            // Without clearing, a second spelling could pass on values left by the first. The
            // additive flag survives clearing, so the blend row with 0 finds it still set by the
            // row with 1 and has to switch it off itself.
            Call("part_type_clear", {double(type)});
            std::vector<RValue> args = {MakeReal(type)};
            for (double a : row.args)
                args.push_back(MakeReal(a));
            RValue result = MakeKind(KIND_UNDEFINED);
            // Stops at a call that fails, as the fields would then only show the cleared type.
            ASSERT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()))) << name;
            EXPECT_EQ(row.fields(), row.want) << name;
        }
}

// Clearing a type with every field set puts each field back to what a new type has, but for the additive flag and
// colour cells 4 to 6.
TEST_F(ParticleTypes, ClearingPutsEveryFieldBackToTheNewTypesValue)
{
    // Each value set below differs from the default, so a field that clearing forgets stands out.
    const int id = ParticleType_Create();
    ParticleType_SetShape(id, 6);
    // Comes after the shape, since setting a shape puts the sprite back to -1 and would undo this.
    ParticleType_SetSprite(id, 4, false, true, true);
    ParticleType_SetSize(id, 2, 3, 0.5f, 0.25f);
    ParticleType_SetScale(id, 2, 3);
    ParticleType_SetLife(id, 5, 9);
    ParticleType_SetStep(id, 2, 3);
    ParticleType_SetDeath(id, 4, 5);
    ParticleType_SetSpeed(id, 1, 2, 3, 4);
    ParticleType_SetDirection(id, 5, 6, 7, 8);
    ParticleType_SetOrientation(id, 9, 10, 11, 12, true);
    ParticleType_SetGravity(id, 0.5f, 45);
    ParticleType_SetColourRGB(id, 1, 2, 3, 4, 5, 6);
    ParticleType_SetAlpha3(id, 0.1f, 0.2f, 0.3f);
    ParticleType_SetBlend(id, true);
    ParticleType_Clear(id);

    const SParticleType& t = *ParticleType_Get(id);
    EXPECT_EQ(t.sprite, -1);
    EXPECT_TRUE(t.animate);
    EXPECT_FALSE(t.stretch);
    EXPECT_FALSE(t.random);
    EXPECT_EQ(t.shape, 0);
    const std::vector<float> floats = {t.size_min,  t.size_max,   t.size_incr,   t.size_wiggle,  t.xscale,  t.yscale,
                                       t.speed_min, t.speed_max,  t.speed_incr,  t.speed_wiggle, t.dir_min, t.dir_max,
                                       t.dir_incr,  t.dir_wiggle, t.grav_amount, t.grav_dir,     t.ang_min, t.ang_max,
                                       t.ang_incr,  t.ang_wiggle, t.alpha1,      t.alpha2,       t.alpha3};
    // Exact comparison works because the defaults are whole numbers. Those that are not 0 are the
    // sizes, scales and alphas at 1 and the gravity direction at 270.
    EXPECT_EQ(floats, (std::vector<float>{1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 270, 0, 0, 0, 0, 1, 1, 1}));
    const std::vector<int> ints = {t.life_min,    t.life_max,    t.death_type, t.death_number, t.step_type,
                                   t.step_number, t.colour_mode, t.colour[0],  t.colour[1],    t.colour[2]};
    EXPECT_EQ(ints, (std::vector<int>{100, 100, 0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_FALSE(t.ang_relative);
    EXPECT_TRUE(t.additive);
    EXPECT_EQ(t.colour[3], 4);
}

// Mode 4 takes a hue, a saturation and a value from their ranges once at creation, and keeps the colour over the life.
TEST_F(ParticleTypes, TheHSVModeColoursEachParticleOnceFromItsRanges)
{
    const int type = ParticleType_Create();
    // Equal bounds leave nothing to chance, so the expected colour is known without seeding.
    ParticleType_SetColourHSV(type, 100, 100, 200, 200, 150, 150);
    ParticleType_SetLife(type, 10, 10);
    const int system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, type, 1, 0, 0);
    const uint8_t hsv[3] = {100, 200, 150};
    const auto expected = static_cast<int32_t>(Colour_FromHSV(hsv));
    EXPECT_EQ(At(system, 0).colour, expected);
    for (int i = 0; i < 5; ++i)
        ParticleSystem_Update(system);
    // Halfway through its life, where a two-colour particle would have changed, this one is the
    // same.
    EXPECT_EQ(At(system, 0).colour, expected);
    // Within ranges, the three come from the random sequence in that order.
    const int ranged = ParticleType_Create();
    ParticleType_SetColourHSV(ranged, 10, 60, 100, 140, 200, 250);
    Random_SetSeed(9);
    ParticleSystem_CreateParticles(system, ranged, 1, 0, 0);
    Random_SetSeed(9);
    uint8_t drawn[3];
    // The fraction is cut off before the value becomes a byte, so 59.8 gives a hue of 59.
    drawn[0] = static_cast<uint8_t>(static_cast<int>(Uniform(10, 60)));
    drawn[1] = static_cast<uint8_t>(static_cast<int>(Uniform(100, 140)));
    drawn[2] = static_cast<uint8_t>(static_cast<int>(Uniform(200, 250)));
    EXPECT_EQ(At(system, 1).colour, static_cast<int32_t>(Colour_FromHSV(drawn)));
}
