// The particle built-ins in a room's world (scale 0.1 m per pixel, gravity (0, 10), 60 steps a second): single
// particles, groups and their table, settings, data export into buffers and drawing with a sprite frame.
#include "tests/Physics/DrawRecorder.h"
#include "tests/Physics/PhysicsFixture.h"
#include "tests/Physics/ParticleSprite.h"

#include "Code/ValueFixture.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Physics/PhysicsDebugRender.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using PhysicsParticles = PhysicsTest;

// Arguments and results cross as doubles, so ids and flags come back as numbers; tests cast an id
// to an integer before handing it to a C++ lookup such as Buffer_Get.
double Call(const char* name, std::initializer_list<double> args = {})
{
    return Test_CallBuiltin(name, args);
}

// A particle at (x, y) pixels at rest: flags, colour (red low), alpha, category.
double Particle(double x, double y, double flags = 0, double colour = 0xFFFFFF, double alpha = 1, double category = 0)
{
    // The two zeros after the position are the velocity, which the built-in takes in pixels a
    // second. The result is the particle's index, or -1 when the particle is refused.
    return Call("physics_particle_create", {flags, x, y, 0, 0, colour, alpha, category});
}

// Makes a group from the pending definition after setting it: flags, group flags, origin and angle.
double BoxGroup(double x, double y, double halfWidth, double halfHeight, double groupFlags = 0)
{
    // The four zeros after the origin are angle, x and y velocity and angular velocity. The order
    // begin, shape, end matters: end builds the group from whatever definition and shape are
    // pending and returns its slot in the group table.
    Call("physics_particle_group_begin", {0, groupFlags, x, y, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    Call("physics_particle_group_box", {halfWidth, halfHeight});
    return Call("physics_particle_group_end");
}

// Looks the system up through the current room's world on each call, so it must not be used while
// a test has taken the world out of the room.
CPhysicsParticles* Particles()
{
    return Physics_CurrentWorld()->m_pParticles;
}

// Reads a value at an absolute byte offset from the start of the data; the buffer's own position
// plays no part. The copy avoids alignment trouble, as an offset need not suit T. Nothing checks
// the range, so offset plus the size of T must lie inside the buffer.
template <typename T> T At(const IBuffer* buffer, int offset)
{
    T value;
    std::memcpy(&value, buffer->m_pData + offset, sizeof value);
    return value;
}

TEST_F(PhysicsParticles, WithoutAWorldEachBuiltinNamesItselfAndAnswersMinusOne)
{
    struct SCase
    {
        const char* name;
        const char* prefix; // null: the built-in's own name
        // True where the built-in returns a value, which must then be -1. For the others just the
        // error text is checked.
        bool result;
    } cases[] = {
        {"physics_particle_create", nullptr, true},
        {"physics_particle_delete", nullptr, false},
        {"physics_particle_delete_region_circle", nullptr, false},
        {"physics_particle_delete_region_box", nullptr, false},
        {"physics_particle_delete_region_poly", nullptr, false},
        {"physics_particle_set_flags", nullptr, false},
        {"physics_particle_set_category_flags", nullptr, false},
        {"physics_particle_draw", "physics_particles_draw", false},
        {"physics_particle_draw_ext", nullptr, false},
        {"physics_particle_count", nullptr, true},
        {"physics_particle_get_data", "physics_particle_data", true},
        {"physics_particle_get_data_particle", nullptr, true},
        {"physics_particle_group_begin", nullptr, false},
        {"physics_particle_group_circle", nullptr, false},
        {"physics_particle_group_box", nullptr, false},
        {"physics_particle_group_polygon", nullptr, false},
        {"physics_particle_group_add_point", nullptr, false},
        {"physics_particle_group_end", nullptr, true},
        {"physics_particle_group_join", nullptr, false},
        {"physics_particle_group_delete", nullptr, false},
        {"physics_particle_group_count", nullptr, true},
        {"physics_particle_group_get_data", nullptr, false},
        {"physics_particle_group_get_mass", nullptr, true},
        {"physics_particle_group_get_inertia", nullptr, true},
        {"physics_particle_group_get_centre_x", nullptr, true},
        {"physics_particle_group_get_centre_y", nullptr, true},
        {"physics_particle_group_get_vel_x", nullptr, true},
        {"physics_particle_group_get_vel_y", nullptr, true},
        {"physics_particle_group_get_ang_vel", nullptr, true},
        {"physics_particle_group_get_x", nullptr, true},
        {"physics_particle_group_get_y", nullptr, true},
        {"physics_particle_group_get_angle", nullptr, true},
        {"physics_particle_set_group_flags", nullptr, false},
        {"physics_particle_get_group_flags", nullptr, true},
        {"physics_particle_get_max_count", "physics_particle_max_count", true},
        {"physics_particle_get_radius", "physics_particle_radius", true},
        {"physics_particle_get_density", "physics_particle_density", true},
        {"physics_particle_get_damping", "physics_particle_damping", true},
        {"physics_particle_get_gravity_scale", "physics_particle_gravity_scale", true},
        {"physics_particle_set_max_count", nullptr, false},
        {"physics_particle_set_radius", nullptr, false},
        {"physics_particle_set_density", nullptr, false},
        {"physics_particle_set_damping", nullptr, false},
        {"physics_particle_set_gravity_scale", nullptr, false},
    };
    // The fixture's world is taken out of the room for the loop and put back after it. The checks
    // inside are EXPECTs, which do not leave the test, so the line that restores the pointer is
    // reached even when a case fails.
    CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
    g_CurrentRoom->m_pPhysicsWorld = nullptr;
    for (const SCase& c : cases)
    {
        // A fresh capture for each case keeps one built-in's message from satisfying the check of
        // the next.
        ErrorCapture errors;
        // Twelve arguments match the longest list here, that of physics_particle_group_begin, so
        // the same call serves every row.
        const double result = Call(c.name, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        // The expected text starts with the name the built-in reports, which for some rows differs
        // from the name it is called by: physics_particle_draw reports physics_particles_draw.
        const std::string want =
            std::string(c.prefix != nullptr ? c.prefix : c.name) + "() The current room does not have a physics world";
        EXPECT_TRUE(errors.Contains(want)) << c.name << ": " << errors.Text();
        if (c.result)
        {
            EXPECT_EQ(result, -1) << c.name;
        }
    }
    g_CurrentRoom->m_pPhysicsWorld = world;
}

TEST_F(PhysicsParticles, CreateCountDeleteAndTheMaximumCount)
{
    EXPECT_EQ(Particle(10, 10), 0);
    EXPECT_EQ(Particle(100, 10), 1);
    EXPECT_EQ(Particle(200, 10), 2);
    EXPECT_EQ(Call("physics_particle_count"), 3);
    // Deleting marks the particle, and the step removes it. That is why a frame runs before the
    // count is read again.
    Call("physics_particle_delete", {1});
    Call("physics_particle_delete", {7}); // outside the particles: ignored
    m_game.RunFrames(1);
    EXPECT_EQ(Call("physics_particle_count"), 2);

    // Two particles are left, so a maximum of 3 admits one more, at index 2 behind the survivors,
    // and the next creation answers -1.
    Call("physics_particle_set_max_count", {3});
    EXPECT_EQ(Call("physics_particle_get_max_count"), 3);
    EXPECT_EQ(Particle(300, 10), 2);
    EXPECT_EQ(Particle(400, 10), -1);
    // Values a particle cannot take are refused.
    EXPECT_EQ(Call("physics_particle_create", {0, NAN, 0, 0, 0, 0, 1, 0}), -1);
}

TEST_F(PhysicsParticles, FallsLikeABodyUnderTheWorldsGravity)
{
    Particle(100, 0);
    // With n = 60 the sum gives 10 / 3600 * 1830 = 5.083 m, or 50.83 pixels. The continuous
    // formula g t² / 2 would give 50 pixels, well outside the tolerance of 0.05, so the check
    // tells the two ways of stepping apart.
    m_game.RunFrames(60);
    // Semi-implicit steps: y = g dt² n (n + 1) / 2 metres after n steps.
    const double dt = 1.0 / 60.0, metres = 10.0 * dt * dt * 60 * 61 / 2;
    const double id = Call("buffer_create", {64, 1, 1});
    IBuffer* buffer = Buffer_Get(static_cast<int>(id));
    ASSERT_EQ(Call("physics_particle_get_data", {id, 2}), 1);
    // Mask 2 exports the position as two floats, x at byte 0 and y at byte 4, hence offset 4 for
    // the height.
    EXPECT_NEAR(At<float>(buffer, 4), metres * 10.0, 0.05);

    Call("physics_particle_set_gravity_scale", {0});
    // The fallen particle has to go, or it would stay at index 0 and its height would be read
    // below. After the first step the new particle is the one left and is exported first.
    Call("physics_particle_delete", {0});
    Particle(100, 0);
    m_game.RunFrames(30);
    Call("physics_particle_get_data", {id, 2});
    EXPECT_FLOAT_EQ(At<float>(buffer, 4), 0.0f);
}

TEST_F(PhysicsParticles, DataExportWritesEachFieldInFlagOrderAndRestoresThePosition)
{
    // No frame runs in this test, so position and velocity must come back as given; the small
    // tolerances cover the conversion from pixels to metres and back in floats.
    Call("physics_particle_create", {1 << 5, 100, 50, 30, -40, 0x332211, 0.5, -7});
    Call("physics_particle_create", {0, 20, 10, 0, 0, 0xFFFFFF, 1, 2});
    const double id = Call("buffer_create", {256, 1, 1});
    IBuffer* buffer = Buffer_Get(static_cast<int>(id));
    // The export starts at the buffer's current position, not at its beginning. Starting at 8
    // shows both that the position is respected and that it is put back afterwards.
    Call("buffer_seek", {id, 0, 8});
    // Mask 31 selects all five fields: flags 4 bytes, position 8, velocity 8, colour 4 and
    // category 4. That makes 28 bytes a particle, so the first covers bytes 8 to 35 and the second
    // begins at 36.
    EXPECT_EQ(Call("physics_particle_get_data", {id, 31}), 2);
    EXPECT_EQ(buffer->m_Position, 8);
    EXPECT_EQ(At<uint32_t>(buffer, 8), 1u << 5);
    EXPECT_NEAR(At<float>(buffer, 12), 100, 1e-3);
    EXPECT_NEAR(At<float>(buffer, 16), 50, 1e-3);
    EXPECT_NEAR(At<float>(buffer, 20), 30, 1e-3);
    EXPECT_NEAR(At<float>(buffer, 24), -40, 1e-3);
    // Colours go in with red in the low byte and come out with red above green and blue: 0x332211
    // has red 0x11, green 0x22 and blue 0x33. Alpha 0.5 * 255 = 127.5 is cut to 127, not rounded
    // up.
    EXPECT_EQ(At<uint32_t>(buffer, 28), 127u << 24 | 0x11u << 16 | 0x22u << 8 | 0x33u);
    EXPECT_EQ(At<int32_t>(buffer, 32), -7);
    EXPECT_EQ(At<uint32_t>(buffer, 36), 0u); // the second particle follows

    // Flags 6: four floats per particle.
    const double small = Call("buffer_create", {16, 0, 1});
    EXPECT_EQ(Call("physics_particle_get_data", {small, 6}), 1); // a fixed buffer of 16 bytes takes one particle
    EXPECT_EQ(Buffer_Get(static_cast<int>(small))->m_Position, 0);
    EXPECT_EQ(Call("physics_particle_get_data", {id, 6}), 2);
    // The second particle's x lies one stride of 16 bytes after the start at 8, because the
    // position was restored after the earlier export.
    EXPECT_NEAR(At<float>(buffer, 8 + 16), 20, 1e-3);

    // The single-particle form takes the index first and answers 1 on success. Mask 16 writes just
    // the category, at the same restored position 8; index 2 is one past the last particle and
    // answers -1.
    EXPECT_EQ(Call("physics_particle_get_data_particle", {1, id, 16}), 1);
    EXPECT_EQ(At<int32_t>(buffer, 8), 2);
    EXPECT_EQ(Call("physics_particle_get_data_particle", {2, id, 16}), -1);

    ErrorCapture errors;
    EXPECT_EQ(Call("physics_particle_get_data", {999, 1}), -1);
    EXPECT_EQ(Call("physics_particle_get_data_particle", {0, 999, 1}), -1);
    EXPECT_TRUE(errors.Contains("Illegal Buffer Index"));
}

TEST_F(PhysicsParticles, GroupDataCoversOnlyTheGroupsRange)
{
    Particles()->m_system.SetGravityScale(0.0f);
    Particle(500, 500, 0, 0xFFFFFF, 1, 9); // index 0, before the groups
    // Declarators are initialised from left to right, so a is built before b. A half size of 5
    // pixels is 0.5 m, less than the lattice spacing of 1.5 m, so each box holds a single particle
    // at its centre.
    const double a = BoxGroup(100, 100, 5, 5), b = BoxGroup(300, 100, 5, 5);
    const CParticleGroup* group = Particles()->Group(static_cast<int32_t>(b));
    ASSERT_EQ(group->GetParticleCount(), 1);
    // Index 0 is the loose particle and index 1 belongs to a, so b's range starts at 2.
    ASSERT_EQ(group->GetBufferIndex(), 2);
    // Marks b's particle with a flag the other two lack, so an export from the wrong range would
    // show in the first field.
    Call("physics_particle_set_flags", {2, 1 << 5});
    const double id = Call("buffer_create", {64, 1, 1});
    IBuffer* buffer = Buffer_Get(static_cast<int>(id));
    Call("buffer_seek", {id, 0, 4});
    // Mask 3 writes flags and position, 12 bytes from byte 4 to byte 15. Byte 16 must therefore
    // still be zero.
    Call("physics_particle_group_get_data", {b, id, 3});
    EXPECT_EQ(buffer->m_Position, 4);
    EXPECT_EQ(At<uint32_t>(buffer, 4), 1u << 5);
    EXPECT_NEAR(At<float>(buffer, 8), 300, 1e-3);
    EXPECT_NEAR(At<float>(buffer, 12), 100, 1e-3);
    EXPECT_EQ(At<uint32_t>(buffer, 16), 0u); // one particle only

    // An unknown or deleted group writes nothing; a bad buffer is reported.
    Call("physics_particle_group_delete", {a});
    // Either call, had it written, would have replaced the flags at byte 4. The deleted group's id
    // is refused at once, without a step in between.
    Call("physics_particle_group_get_data", {a, id, 1});
    Call("physics_particle_group_get_data", {77, id, 1});
    EXPECT_EQ(At<uint32_t>(buffer, 4), 1u << 5);
    ErrorCapture errors;
    Call("physics_particle_group_get_data", {b, 999, 1});
    EXPECT_TRUE(errors.Contains("Illegal Buffer Index"));
}

TEST_F(PhysicsParticles, DeletingAnEmptyGroupDestroysIt)
{
    Call("physics_particle_group_begin", {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    const double empty = Call("physics_particle_group_end"); // no shape: no particles
    ASSERT_EQ(Call("physics_particle_group_count", {empty}), 0);
    ASSERT_EQ(Particles()->m_system.GetGroupCount(), 1);
    // With no particles to delete, the group itself has to be marked for destruction. Its slot is
    // empty at once, while the system's own group count is read after the next step.
    Call("physics_particle_group_delete", {empty});
    EXPECT_EQ(Particles()->Group(static_cast<int32_t>(empty)), nullptr);
    m_game.RunFrames(1);
    EXPECT_EQ(Particles()->m_system.GetGroupCount(), 0);
}

TEST_F(PhysicsParticles, CategoryFlagsAndSingleFlags)
{
    Particle(0, 0, 0, 0, 1, 1);
    Particle(100, 0, 0, 0, 1, 2);
    Particle(200, 0, 0, 0, 1, 2);
    const CParticleSystem& system = Particles()->m_system;
    // Arguments are the category, then the new flags. Category 2 picks the particles at 1 and 2
    // and leaves the one of category 1 alone.
    Call("physics_particle_set_category_flags", {2, 4});
    EXPECT_EQ(system.GetFlagsBuffer()[0], 0u);
    EXPECT_EQ(system.GetFlagsBuffer()[1], 4u);
    EXPECT_EQ(system.GetFlagsBuffer()[2], 4u);
    // Category 0 matches every particle. The new flags replace the old ones instead of being
    // added: index 1 goes from 4 to 32, not to 36.
    Call("physics_particle_set_category_flags", {0, 1 << 5});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(system.GetFlagsBuffer()[i], 1u << 5);
    Call("physics_particle_set_flags", {1, 1 << 6});
    // Index 3 is one past the last particle, so the call must change nothing.
    Call("physics_particle_set_flags", {3, 1}); // no such particle
    EXPECT_EQ(system.GetFlagsBuffer()[1], 1u << 6);
}

TEST_F(PhysicsParticles, RegionsDeleteWhatIsInsideThem)
{
    // Without gravity, and 100 pixels apart with a radius of 10, the particles stay in their row,
    // so the regions can be worked out from the starting positions.
    Particles()->m_system.SetGravityScale(0.0f);
    for (int i = 0; i < 10; ++i)
        Particle(100 * i, 0);
    // The circle reaches x = 150, so 200 stays. The box is given by centre and half sizes and
    // spans 370 to 430. With the polygon's two, five of ten particles go.
    Call("physics_particle_delete_region_circle", {0, 0, 150});   // 0, 100
    Call("physics_particle_delete_region_box", {400, 0, 30, 10}); // 400
    const double list = Call("ds_list_create");
    for (double v : {580.0, -10.0, 720.0, -10.0, 720.0, 10.0, 580.0, 10.0, 999.0}) // odd last value ignored
        Call("ds_list_add", {list, v});
    // The list holds x, y pairs, here the four corners of a rectangle from x = 580 to 720.
    Call("physics_particle_delete_region_poly", {list}); // 600, 700
    m_game.RunFrames(1);
    EXPECT_EQ(Call("physics_particle_count"), 5);

    ErrorCapture errors;
    Call("physics_particle_delete_region_poly", {12345});
    const std::string text = errors.Text(), missing = "Data structure with index does not exist.";
    // An ASSERT, because the next check searches on from the place where this text was found.
    ASSERT_NE(text.find(missing), std::string::npos);
    EXPECT_EQ(text.find(missing, text.find(missing) + 1), std::string::npos) << "reported once";
    Call("ds_list_clear", {list});
    // A list without points encloses nothing, so the count must stay at 5 after the step.
    Call("physics_particle_delete_region_poly", {list});
    m_game.RunFrames(1);
    EXPECT_EQ(Call("physics_particle_count"), 5);
}

TEST_F(PhysicsParticles, GroupTableGrowsAndReusesTheFirstFreeSlot)
{
    // The capacities follow the needed size times 3 / 2 in whole numbers: 1 gives 1, 2 gives 3, 4
    // gives 6 and 7 gives 10. The third group still fits into 3 slots.
    const int capacities[] = {1, 3, 3, 6};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(BoxGroup(100 * i, 0, 5, 5), i);
        EXPECT_EQ(Particles()->GroupCapacity(), capacities[i]);
    }
    Call("physics_particle_group_delete", {1});
    EXPECT_EQ(Call("physics_particle_group_count", {1}), 0);
    // Slot 1 is free again as soon as its group is deleted, so it is used before the table's
    // unused end. The next two groups fill slots 4 and 5, and slot 6 forces the growth to 10.
    EXPECT_EQ(BoxGroup(0, 300, 5, 5), 1);
    EXPECT_EQ(BoxGroup(0, 400, 5, 5), 4);
    EXPECT_EQ(BoxGroup(0, 500, 5, 5), 5);
    EXPECT_EQ(BoxGroup(0, 600, 5, 5), 6);
    EXPECT_EQ(Particles()->GroupCapacity(), 10);
}

TEST_F(PhysicsParticles, PendingShapes)
{
    CPhysicsParticles* p = Particles();
    // Zero half sizes are raised to one pixel, 0.1 m at this scale, so the pending box keeps an
    // area.
    Call("physics_particle_group_box", {0, 0}); // half sizes of one pixel
    ASSERT_EQ(p->m_pendingShape.kind, PARTICLE_SHAPE_POLYGON);
    for (int i = 0; i < p->m_pendingShape.count; ++i)
    {
        EXPECT_FLOAT_EQ(std::fabs(p->m_pendingShape.points[i].x), 0.1f);
        EXPECT_FLOAT_EQ(std::fabs(p->m_pendingShape.points[i].y), 0.1f);
    }
    // The radius is stored without its sign and in metres: -30 pixels become 3.0.
    Call("physics_particle_group_circle", {-30});
    EXPECT_FLOAT_EQ(p->m_pendingShape.radius, 3.0f);

    // Starts a new list of points. It keeps eight: the ninth is dropped and does not overwrite the
    // last, which the check of index 7 against the angle 7 * 0.6 shows.
    Call("physics_particle_group_polygon");
    for (int i = 0; i < 9; ++i)
        Call("physics_particle_group_add_point", {100.0 * std::cos(i * 0.6), 100.0 * std::sin(i * 0.6)});
    EXPECT_EQ(p->m_pendingPointCount, 8);
    EXPECT_FLOAT_EQ(p->m_pendingPoints[7].x, static_cast<float>(10.0 * std::cos(7 * 0.6)));
    // Radius 1 m, spacing 1.5 m: a 10 m wide octagon holds particles; the shape stays for the next group.
    const double a = Call("physics_particle_group_end"), b = Call("physics_particle_group_end");
    EXPECT_GT(Call("physics_particle_group_count", {a}), 10);
    EXPECT_EQ(Call("physics_particle_group_count", {a}), Call("physics_particle_group_count", {b}));

    // Two points, or points welded within a radius, make a group without particles.
    Call("physics_particle_group_polygon");
    Call("physics_particle_group_add_point", {0, 0});
    Call("physics_particle_group_add_point", {100, 0});
    // A shape without an area is not an error: the group gets a valid id and a slot, but holds no
    // particles.
    const double empty = Call("physics_particle_group_end");
    EXPECT_GE(empty, 0);
    EXPECT_EQ(Call("physics_particle_group_count", {empty}), 0);

    // A lattice of more than a million particles is refused.
    ErrorCapture errors;
    // 0.01 pixels is 0.001 m, which gives a spacing of 0.0015 m. The box is 2000 m wide, so one
    // side alone would need about 1.3 million particles. The call must refuse before creating
    // them.
    Call("physics_particle_set_radius", {0.01});
    Call("physics_particle_group_box", {10000, 10000});
    EXPECT_EQ(Call("physics_particle_group_end"), -1);
    EXPECT_TRUE(errors.Contains("physics_particle_group_end"));
}

TEST_F(PhysicsParticles, GroupGettersInPixelsAndDegrees)
{
    Particles()->m_system.SetGravityScale(0.0f);
    Call("physics_particle_set_radius", {2}); // 0.2 m, lattice spacing 0.3 m
    // After the origin come angle 30, velocity (50, -20) and angular velocity 90. The second
    // argument sets group flags 1, which the flag getter is checked against below.
    Call("physics_particle_group_begin", {0, 1, 100, 200, 30, 50, -20, 90, 0xFF, 1, 1, 0});
    Call("physics_particle_group_box", {10, 10});
    const double g = Call("physics_particle_group_end");
    const double n = Call("physics_particle_group_count", {g});
    // Half a side is 1 m, so the lattice runs from -0.9 to 0.9 m in steps of 0.3: 7 places a side,
    // 49 in all.
    ASSERT_EQ(n, 49);
    EXPECT_NEAR(Call("physics_particle_group_get_x", {g}), 100, 1e-3);
    EXPECT_NEAR(Call("physics_particle_group_get_y", {g}), 200, 1e-3);
    // The angle comes back with the opposite sign to the one given at creation, whereas the
    // angular velocity below keeps its sign.
    EXPECT_NEAR(Call("physics_particle_group_get_angle", {g}), -30, 1e-3);
    // The lattice is symmetric about the origin, so the centre of mass falls on it and the spin
    // adds nothing to the mean velocity checked next.
    EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {g}), 100, 1e-2);
    EXPECT_NEAR(Call("physics_particle_group_get_centre_y", {g}), 200, 1e-2);
    EXPECT_NEAR(Call("physics_particle_group_get_vel_x", {g}), 50, 1e-2);
    EXPECT_NEAR(Call("physics_particle_group_get_vel_y", {g}), -20, 1e-2);
    EXPECT_NEAR(Call("physics_particle_group_get_ang_vel", {g}), 90, 1e-2);
    // Mass is in world units, not pixels: each particle weighs density 1 times the spacing
    // squared, 0.09, so 49 of them make 4.41.
    EXPECT_NEAR(Call("physics_particle_group_get_mass", {g}), 49 * 0.3 * 0.3, 1e-4);
    EXPECT_GT(Call("physics_particle_group_get_inertia", {g}), 0);
    EXPECT_EQ(Call("physics_particle_get_group_flags", {g}), 1);
    // Setting replaces the group flags: the answer is 2, not 3.
    Call("physics_particle_set_group_flags", {g, 2});
    EXPECT_EQ(Call("physics_particle_get_group_flags", {g}), 2);
    // Unknown ids answer 0.
    EXPECT_EQ(Call("physics_particle_group_get_mass", {g + 1}), 0);
    EXPECT_EQ(Call("physics_particle_get_group_flags", {-1}), 0);
}

TEST_F(PhysicsParticles, JoinSumsTheCountsAndAnEmptiedGroupBecomesUnknown)
{
    Call("physics_particle_set_radius", {2});
    const double a = BoxGroup(100, 100, 10, 10), b = BoxGroup(300, 100, 10, 10), c = BoxGroup(500, 100, 10, 10);
    const double na = Call("physics_particle_group_count", {a}), nb = Call("physics_particle_group_count", {b});
    // The first group takes over the particles of the second, whose slot is cleared at once,
    // before a step runs.
    Call("physics_particle_group_join", {a, b});
    EXPECT_EQ(Call("physics_particle_group_count", {a}), na + nb);
    EXPECT_EQ(Particles()->Group(static_cast<int>(b)), nullptr);
    Call("physics_particle_group_join", {a, a}); // the same group: nothing
    EXPECT_EQ(Call("physics_particle_group_count", {a}), na + nb);

    // All of c's particles deleted by region: the group destroys itself in the step and its slot is cleared.
    Call("physics_particle_delete_region_box", {500, 100, 20, 20});
    m_game.RunFrames(1);
    EXPECT_EQ(Particles()->Group(static_cast<int>(c)), nullptr);
    EXPECT_EQ(Call("physics_particle_group_count", {c}), 0);
    EXPECT_EQ(Call("physics_particle_group_get_x", {c}), 0);
    // An id whose group is gone must be accepted quietly by delete and join. Slots 1 and 2 are
    // both free afterwards, and the lower one is used first.
    Call("physics_particle_group_delete", {c});
    Call("physics_particle_group_join", {a, c});
    EXPECT_EQ(BoxGroup(0, 0, 10, 10), 1); // first free slot (b's)
}

TEST_F(PhysicsParticles, SettingsCrossInPixelsAndRefuseWhatTheyCannotTake)
{
    EXPECT_NEAR(Call("physics_particle_get_radius"), 10, 1e-4); // 1 m
    Call("physics_particle_set_radius", {5});
    EXPECT_NEAR(Call("physics_particle_get_radius"), 5, 1e-4);
    // A radius must be finite and above zero. A refused value leaves the earlier 5 in place.
    for (double bad : {0.0, -3.0, double(NAN), double(INFINITY)})
        Call("physics_particle_set_radius", {bad});
    EXPECT_NEAR(Call("physics_particle_get_radius"), 5, 1e-4);
    // These settings cross unscaled, unlike the radius, and start at 1. 0.25 is exact in a float,
    // so plain equality holds, and NaN must leave it untouched.
    struct
    {
        const char* set;
        const char* get;
    } raw[] = {{"physics_particle_set_density", "physics_particle_get_density"},
               {"physics_particle_set_damping", "physics_particle_get_damping"},
               {"physics_particle_set_gravity_scale", "physics_particle_get_gravity_scale"}};
    for (const auto& r : raw)
    {
        EXPECT_EQ(Call(r.get), 1) << r.get;
        Call(r.set, {0.25});
        Call(r.set, {NAN});
        EXPECT_EQ(Call(r.get), 0.25) << r.get;
    }
}

// A sprite of one frame on its own page entry: origin (3, 5), the image's trimmed part 4 x 4 at offset (1, 2).
class ParticleDraw : public PhysicsTest
{
protected:
    // The base set-up has to come first, since the particle system is reached through the room's
    // world.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_sprite = Test_ParticleSprite({0, 0, 4, 4, 1, 2, 4, 4, 8, 8, 0}, 3, 5, &m_entry);
        Particles()->m_system.SetGravityScale(0.0f);
    }

    // The vertices the draw put into the batch.
    std::vector<SVertexPCT> Draw(const char* name, std::initializer_list<double> args)
    {
        // Flushes what earlier calls left in the batch, so the count below covers this draw alone.
        // Quads the draw flushes itself are not returned, just those still waiting at its end.
        GR_Batch_Flush();
        Call(name, args);
        std::vector<SVertexPCT> out(static_cast<size_t>(g_VertexBatch.count));
        if (!out.empty()) std::memcpy(out.data(), g_VertexBatch.store, out.size() * sizeof(SVertexPCT));
        // Comes after the copy, because the vertices are read from the batch's own store.
        GR_Batch_Reset();
        return out;
    }

    int m_sprite = -1;
    // Points at the sprite's live page entry, filled in by SetUp. Changing it affects later draws,
    // so a test puts the values back.
    TKTPageEntry* m_entry = nullptr;
};

// Quad n starts at vertex 4n, and its corners run top left, top right, bottom right, bottom left.
// A failed ASSERT leaves this helper alone, so a caller that indexes the vertices itself checks
// the size first.
void ExpectQuad(const std::vector<SVertexPCT>& v, size_t quad, float left, float top, float right, float bottom)
{
    // Four corners round the quad.
    ASSERT_GE(v.size(), quad * 4 + 4);
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(v[quad * 4 + i].x, xs[i], 1e-3) << "vertex " << i;
        EXPECT_NEAR(v[quad * 4 + i].y, ys[i], 1e-3) << "vertex " << i;
    }
}

TEST_F(ParticleDraw, QuadsFromTheOriginAndFrameOffsetsInEachParticlesColour)
{
    Particle(100, 50, 0, 0x0000FF, 1, 0);
    Particle(200, 80, 4, 0x00FF00, 0.5, 3);
    // Arguments are type mask, category, sprite and frame. Category 0 takes all categories. The
    // sprite has one frame, yet frame numbers 1 and -1 draw it too.
    const std::vector<SVertexPCT> all = Draw("physics_particle_draw", {0xFFFF, 0, double(m_sprite), 1});
    ASSERT_EQ(all.size(), 8u);
    // Left is 100 - 3 + 1 = 98 and top is 50 - 5 + 2 = 47: position less origin plus trim offset.
    // The image is 4 pixels each way, giving 102 and 51.
    ExpectQuad(all, 0, 98, 47, 102, 51);
    ExpectQuad(all, 1, 198, 77, 202, 81);
    EXPECT_EQ(all[0].colour, 0xFF0000FFu);
    // The batch colour carries alpha in its top byte, and 0.5 becomes 0x7F.
    EXPECT_EQ(all[4].colour, 0x7F00FF00u);
    EXPECT_FLOAT_EQ(all[1].u - all[0].u, 4 * GR_Texture_GetPage(m_entry->tex)->texelWidth);

    // Type mask 0 draws only particles whose flags are 0; a category keeps only its own particles.
    EXPECT_EQ(Draw("physics_particle_draw", {0, 0, double(m_sprite), 0}).size(), 4u);
    // Mask 4 and category 3 both fit the second particle. With mask 0 the same category finds
    // nothing, because that particle's flags are not 0.
    const std::vector<SVertexPCT> third = Draw("physics_particle_draw", {4, 3, double(m_sprite), -1});
    ASSERT_EQ(third.size(), 4u);
    EXPECT_NEAR(third[0].x, 198, 1e-3);
    EXPECT_TRUE(Draw("physics_particle_draw", {0, 3, double(m_sprite), 0}).empty());
    EXPECT_TRUE(Draw("physics_particle_draw", {0xFFFF, 0, 999, 0}).empty()); // unknown sprite

    // The texture coordinates come from the frame's place on its page.
    m_entry->x = 1;
    m_entry->y = 2;
    const STexturePage* page = GR_Texture_GetPage(m_entry->tex);
    const std::vector<SVertexPCT> placed = Draw("physics_particle_draw", {0, 0, double(m_sprite), 0});
    // Restored before the next ASSERT, which could leave the test early.
    m_entry->x = m_entry->y = 0;
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_FLOAT_EQ(placed[0].u, 1 * page->texelWidth);
    EXPECT_FLOAT_EQ(placed[0].v, 2 * page->texelHeight);
    EXPECT_FLOAT_EQ(placed[2].u, 5 * page->texelWidth);
    EXPECT_FLOAT_EQ(placed[2].v, 6 * page->texelHeight);

    // A frame trimmed to nothing draws a one-pixel quad and keeps its page entry.
    m_entry->cropW = 0;
    ExpectQuad(Draw("physics_particle_draw", {0, 0, double(m_sprite), 0}), 0, 98, 47, 99, 51);
    EXPECT_EQ(m_entry->cropW, 0);
}

TEST_F(ParticleDraw, ExtScalesRotatesAndUsesOneColour)
{
    Particle(100, 50, 0, 0x0000FF, 1, 0);
    Particle(200, 80, 0, 0x00FF00, 1, 0);
    // Scale (2, 3): offsets x -4 .. 4, y -9 .. 3; 0.01 degrees is below the rotation threshold.
    const std::vector<SVertexPCT> v =
        Draw("physics_particle_draw_ext", {0, 0, double(m_sprite), 0, 2, 3, 0.01, 0x123456, 2.0});
    ASSERT_EQ(v.size(), 8u);
    ExpectQuad(v, 0, 96, 41, 104, 53);
    ExpectQuad(v, 1, 196, 71, 204, 83);
    for (const SVertexPCT& vertex : v)
        EXPECT_EQ(vertex.colour, 0xFF123456u);
    // A category neither particle has draws nothing.
    EXPECT_TRUE(Draw("physics_particle_draw_ext", {0, 3, double(m_sprite), 0, 1, 1, 0, 0x123456, 1}).empty());
    // A negative alpha is raised to 0, and NaN below ends up as 0 as well, so the top byte is
    // clear in both.
    EXPECT_EQ(Draw("physics_particle_draw_ext", {0, 0, double(m_sprite), 0, 1, 1, 0, 0x123456, -1})[0].colour,
              0x00123456u);
    EXPECT_EQ(Draw("physics_particle_draw_ext", {0, 0, double(m_sprite), 0, 1, 1, 0, 0x123456, NAN})[0].colour,
              0x00123456u);

    // 90 degrees: (dx, dy) becomes (dy, -dx); the top-left offset (-4, -9) lands at (-9, 4).
    const std::vector<SVertexPCT> turned =
        Draw("physics_particle_draw_ext", {0, 0, double(m_sprite), 0, 2, 3, 90, 0xFFFFFF, 1});
    ASSERT_EQ(turned.size(), 8u);
    // Vertex 0 is still the image's own top-left corner; after the turn it stands at (91, 54), to
    // the left of and below the particle.
    EXPECT_NEAR(turned[0].x, 100 - 9, 1e-3);
    EXPECT_NEAR(turned[0].y, 50 + 4, 1e-3);
}

TEST_F(ParticleDraw, ManyParticlesGoThroughTheBatchInChunks)
{
    // One chunk more than the batch takes at once: a full chunk is flushed, ten quads stay in the batch.
    const int perChunk = BATCH_APPEND_LIMIT / 4;
    for (int i = 0; i < perChunk + 10; ++i)
        Particle(i % 100, i / 100);
    // The ten quads of the last chunk make 40 vertices; the full chunk before them has already
    // left the batch.
    EXPECT_EQ(Draw("physics_particle_draw", {0, 0, double(m_sprite), 0}).size(), 40u);
}

TEST_F(PhysicsParticles, WorldDebugDrawingOutlinesEachParticleInItsColour)
{
    Particle(100, 50, 0, 0x0000FF, 1, 0);
    Particle(200, 50, 0, 0x00FF00, 1, 0);
    CDrawRecording recording;
    Call("physics_world_draw_debug", {2}); // no shapes bit: no particles
    EXPECT_TRUE(DrawCallsOf('e').empty());
    Call("physics_world_draw_debug", {1});
    const std::vector<SDrawCall> ellipses = DrawCallsOf('e');
    ASSERT_EQ(ellipses.size(), 2u);
    // The ellipse is recorded by its bounds: left is 200 - 10 = 190 and bottom is 50 + 10 = 60.
    EXPECT_NEAR(ellipses[1].at[0], 190, 1e-3); // radius 1 m = 10 pixels
    EXPECT_NEAR(ellipses[1].at[3], 60, 1e-3);
    const std::vector<SDrawCall> colours = DrawCallsOf('c');
    // One colour call for each particle, in order of creation, and without alpha in the value.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].colour, 0x0000FFu);
    EXPECT_EQ(colours[1].colour, 0x00FF00u);
}
} // namespace
