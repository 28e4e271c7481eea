// The world and fixture built-ins, and the registration of the physics family.
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_PhysicsParticles.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <box2d/b2_world.h>

namespace
{
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";

// The current room's world, or null after reporting what is missing.
CPhysicsWorld* WorldOrReport()
{
    // The room is tested first because the world pointer is read through it. A room without a
    // world is reported below and its null pointer is returned, so one null test in the caller
    // covers both cases.
    if (g_CurrentRoom == nullptr)
    {
        Error_ReportWithContext(kNoRoom, false);
        return nullptr;
    }
    if (g_CurrentRoom->m_pPhysicsWorld == nullptr) Error_ReportWithContext(kNoWorld, false);
    return g_CurrentRoom->m_pPhysicsWorld;
}

// Looks up the first argument as a fixture id. An unknown id is reported here and comes back as
// null, so callers skip their work without a second report.
CPhysicsFixture* FixtureOrReport(RValue* args)
{
    CPhysicsFixture* fixture = PhysicsFixture_Find(TKGI32(args, 0));
    if (fixture == nullptr) Error_ReportWithContext(kNoFixture, false);
    return fixture;
}

// A fixture argument and the world's scale for the shape built-ins; false after the report.
bool FixtureAndScale(RValue* args, CPhysicsFixture** fixture, float* scale)
{
    *fixture = FixtureOrReport(args);
    // The missing fixture has already been reported by FixtureOrReport, so a call lacking both
    // fixture and world reports only the fixture. The scale is written only when both are found,
    // and callers must not use it after false.
    if (*fixture == nullptr) return false;
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr)
    {
        Error_ReportWithContext(kNoWorld, false);
        return false;
    }
    *scale = world->m_scale;
    return true;
}

// Creates the room's world on the first call. A later call changes the existing world in place, so
// the world object and what it holds are kept.
TK_BUILTIN(F_WorldCreate)
{
    if (g_CurrentRoom == nullptr)
    {
        Error_ReportWithContext(kNoRoom, false);
        return;
    }
    const float scale = TKGF(args, 0);
    // The finite test comes on top of the range test because NaN compares false with <= 0 and
    // would otherwise pass. Zero is refused too: the shape built-ins multiply by the scale, so it
    // would collapse every size to 0.
    if (!Physics_Finite("physics_world_create", scale) || scale <= 0.0f)
    {
        Physics_ReportRefused("physics_world_create: the scale must be above 0");
        return;
    }
    const int speed = Physics_StepRate(g_CurrentRoom);
    if (CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld)
    {
        // Shape sizes are multiplied by the scale when they are set, so a new scale affects later
        // calls only. A radius of 20 set at scale 0.1 was handed over as 2 and is not converted
        // again here.
        world->m_scale = scale;
        world->m_updateSpeed = speed;
        return;
    }
    g_CurrentRoom->m_pPhysicsWorld = new CPhysicsWorld(speed, scale);
}

// Gravity goes to the world as given, without the room scale. The world is looked up first, so the
// numbers are not tested when there is none.
TK_BUILTIN(F_WorldGravity)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1);
    if (CPhysicsWorld* world = WorldOrReport(); world != nullptr && Physics_Finite("physics_world_gravity", x, y))
        world->SetGravity(x, y);
}

TK_BUILTIN(F_WorldUpdateSpeed)
{
    if (CPhysicsWorld* world = WorldOrReport()) world->m_updateSpeed = TKGI32(args, 0);
}

TK_BUILTIN(F_WorldUpdateIterations)
{
    if (CPhysicsWorld* world = WorldOrReport()) world->m_iterations = TKGI32(args, 0);
}

// Looks the world up directly instead of through WorldOrReport, because the report here carries
// the built-in's own name.
TK_BUILTIN(F_PauseEnable)
{
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr)
    {
        Error_ReportWithContext("physics_pause_enable() The current room does not have a physics world representation",
                                false);
        return;
    }
    world->m_paused = TKGB(args, 0);
}

// Hands the script the new fixture's id. The other fixture built-ins take that id as their first
// argument and look the fixture up again on each call.
TK_BUILTIN(F_FixtureCreate)
{
    Result_SetReal(result, PhysicsFixture_Create()->m_id);
}

// Takes no on/off argument: the flag is only ever switched on here, so a script that wants a
// fixture without it creates another one.
TK_BUILTIN(F_FixtureSetKinematic)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args)) fixture->m_bKinematic = true;
}

TK_BUILTIN(F_FixtureSetAwake)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args)) fixture->m_bAwake = TKGB(args, 1);
}

// The material setters store a finite value into the fixture's definition.
template <float b2FixtureDef::*Field> TK_BUILTIN(F_FixtureSetMaterial)
{
    // The member pointer is a template argument, so one body serves density, restitution and
    // friction. A missing fixture or a non-finite value leaves the definition as it was.
    CPhysicsFixture* fixture = FixtureOrReport(args);
    const float value = TKGF(args, 1);
    if (fixture != nullptr && Physics_Finite("physics_fixture_set", value)) fixture->m_def.*Field = value;
}

// Same pattern as the material setters, but the target is a field of the fixture record itself,
// because Box2D keeps damping on bodies and b2FixtureDef has no place for it.
template <float CPhysicsFixture::*Field> TK_BUILTIN(F_FixtureSetDamping)
{
    CPhysicsFixture* fixture = FixtureOrReport(args);
    const float value = TKGF(args, 1);
    if (fixture != nullptr && Physics_Finite("physics_fixture_set_damping", value)) fixture->*Field = value;
}

// Box2D stores the group in 16 bits, so values should stay within -32768 to 32767; 65537 would
// arrive as 1. Fixtures sharing a positive group always collide, those sharing a negative one
// never do, and 0 leaves the decision to the category and mask bits.
TK_BUILTIN(F_FixtureSetCollisionGroup)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args))
        fixture->m_def.filter.groupIndex = static_cast<int16>(TKGI32(args, 1));
}

TK_BUILTIN(F_FixtureSetSensor)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args)) fixture->m_def.isSensor = TKGB(args, 1);
}

TK_BUILTIN(F_FixtureSetCircle)
{
    CPhysicsFixture* fixture = nullptr;
    float s = 0;
    const float radius = TKGF(args, 1);
    // The scaled product is tested rather than the raw argument, so a radius that overflows only
    // after the multiplication is refused as well. The fixture and scale must be resolved first,
    // since s is still 0 until then.
    if (FixtureAndScale(args, &fixture, &s) && Physics_Finite("physics_fixture_set_circle_shape", radius * s))
        fixture->SetCircleShape(radius * s);
}

TK_BUILTIN(F_FixtureSetBox)
{
    CPhysicsFixture* fixture = nullptr;
    float s = 0;
    if (!FixtureAndScale(args, &fixture, &s)) return;
    // The arguments are already half extents and are not halved again: 16 by 8 at scale 0.1 gives
    // 1.6 by 0.8, a box 3.2 wide and 1.6 high.
    const float hw = TKGF(args, 1) * s, hh = TKGF(args, 2) * s;
    if (Physics_Finite("physics_fixture_set_box_shape", hw, hh)) fixture->SetBoxShape(hw, hh);
}

TK_BUILTIN(F_FixtureSetEdge)
{
    CPhysicsFixture* fixture = nullptr;
    float s = 0;
    if (!FixtureAndScale(args, &fixture, &s)) return;
    // Both end points are converted before the test, so one bad coordinate refuses the whole edge
    // and the fixture keeps its earlier shape.
    const float x1 = TKGF(args, 1) * s, y1 = TKGF(args, 2) * s, x2 = TKGF(args, 3) * s, y2 = TKGF(args, 4) * s;
    if (Physics_Finite("physics_fixture_set_edge_shape", x1, y1, x2, y2)) fixture->SetEdgeShape(x1, y1, x2, y2);
}

// Only selects the shape kind; the points follow through physics_fixture_add_point, so this call
// has to come before them.
TK_BUILTIN(F_FixtureSetPolygon)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args)) fixture->SetPolygonShape();
}

// Like the polygon setter, this starts a shape without points. The second argument is the flag
// handed to SetChainShape.
TK_BUILTIN(F_FixtureSetChain)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(args)) fixture->SetChainShape(TKGB(args, 1));
}

TK_BUILTIN(F_FixtureAddPoint)
{
    CPhysicsFixture* fixture = nullptr;
    float s = 0;
    if (!FixtureAndScale(args, &fixture, &s)) return;
    const float x = TKGF(args, 1) * s, y = TKGF(args, 2) * s;
    if (!Physics_Finite("physics_fixture_add_point", x, y)) return;
    // AddPoint decides whether the point fits the current shape; a refusal is reported here and
    // the script gets no return value.
    if (!fixture->AddPoint(x, y))
        Error_ReportWithContext(
            "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points", false);
}

// Binds with a zero offset. The calling pair is passed along with the target, and the script
// receives whatever number PhysicsFixture_Bind returns.
TK_BUILTIN(F_FixtureBind)
{
    Result_SetReal(result, PhysicsFixture_Bind(self, other, TKGI32(args, 0), TKGI32(args, 1), 0.0f, 0.0f));
}

TK_BUILTIN(F_FixtureBindExt)
{
    const float ox = TKGF(args, 2), oy = TKGF(args, 3);
    // The offsets are tested before binding, so a non-finite one leaves the target untouched and
    // the script reads -1. They are passed on unscaled, unlike the points of the shape built-ins.
    if (!Physics_Finite("physics_fixture_bind_ext", ox, oy))
    {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, PhysicsFixture_Bind(self, other, TKGI32(args, 0), TKGI32(args, 1), ox, oy));
}

// Passes the id straight on without FixtureOrReport, so this function itself reports nothing for
// an id that has no fixture.
TK_BUILTIN(F_FixtureDelete)
{
    PhysicsFixture_Delete(TKGI32(args, 0));
}

// In registration order; the joint built-ins follow, then the particle built-ins.
const SBuiltinEntry kPhysicsBuiltins[] = {
    {"physics_world_create", F_WorldCreate, 1, true},
    {"physics_world_gravity", F_WorldGravity, 2, true},
    {"physics_world_update_speed", F_WorldUpdateSpeed, 1, true},
    {"physics_world_update_iterations", F_WorldUpdateIterations, 1, true},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1, true},
    {"physics_pause_enable", F_PauseEnable, 1, true},
    {"physics_fixture_create", F_FixtureCreate, 0, true},
    {"physics_fixture_set_kinematic", F_FixtureSetKinematic, 1, true},
    {"physics_fixture_set_awake", F_FixtureSetAwake, 2, true},
    {"physics_fixture_set_density", F_FixtureSetMaterial<&b2FixtureDef::density>, 2, true},
    {"physics_fixture_set_restitution", F_FixtureSetMaterial<&b2FixtureDef::restitution>, 2, true},
    {"physics_fixture_set_friction", F_FixtureSetMaterial<&b2FixtureDef::friction>, 2, true},
    {"physics_fixture_set_collision_group", F_FixtureSetCollisionGroup, 2, true},
    {"physics_fixture_set_sensor", F_FixtureSetSensor, 2, true},
    {"physics_fixture_set_linear_damping", F_FixtureSetDamping<&CPhysicsFixture::m_linearDamping>, 2, true},
    {"physics_fixture_set_angular_damping", F_FixtureSetDamping<&CPhysicsFixture::m_angularDamping>, 2, true},
    {"physics_fixture_set_circle_shape", F_FixtureSetCircle, 2, true},
    {"physics_fixture_set_box_shape", F_FixtureSetBox, 3, true},
    {"physics_fixture_set_edge_shape", F_FixtureSetEdge, 5, true},
    {"physics_fixture_set_polygon_shape", F_FixtureSetPolygon, 1, true},
    {"physics_fixture_set_chain_shape", F_FixtureSetChain, 2, true},
    {"physics_fixture_add_point", F_FixtureAddPoint, 3, true},
    {"physics_fixture_bind", F_FixtureBind, 2, true},
    {"physics_fixture_bind_ext", F_FixtureBindExt, 4, true},
    {"physics_fixture_delete", F_FixtureDelete, 1, true},
    {"physics_apply_force", F_PhysicsApplyForce, 4, true},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4, true},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1, true},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4, true},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4, true},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1, true},
    {"physics_mass_properties", F_PhysicsMassProperties, 4, true},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0, true},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4, true},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2, true},
    {"physics_get_friction", F_PhysicsGetFriction, 1, true},
    {"physics_get_density", F_PhysicsGetDensity, 1, true},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1, true},
    {"physics_set_friction", F_PhysicsSetFriction, 2, true},
    {"physics_set_density", F_PhysicsSetDensity, 2, true},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2, true},
};
} // namespace

// Registers the three tables one after another, which fixes the order of the whole family. A new
// entry belongs in the table of its group, at the place where its order is wanted.
void Physics_RegisterBuiltins()
{
    Builtin_RegisterTable(kPhysicsBuiltins);
    Builtin_RegisterTable(g_PhysicsJointBuiltins);
    Builtin_RegisterTable(g_PhysicsParticleBuiltins);
}
