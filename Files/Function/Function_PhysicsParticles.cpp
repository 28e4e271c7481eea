// Single particles, regions, flags, the particle count and the particle system's settings; and the table of every
// particle built-in in registration order.
#include "Files/Function/Function_PhysicsParticles.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Support/Support_DS.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Support/Support_DSList.h"

#include <algorithm>
#include <string>

// The common entry check of the particle built-ins, also used by the drawing and data functions.
// With no current world it reports an error starting with the caller's name, such as
// "physics_particle_count() The current room...", and returns null. Callers need only stop, and
// should not report a second time.
CPhysicsWorld* PhysicsParticles_World(const char* prefix)
{
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr)
    {
        const std::string text =
            std::string(prefix) + "() The current room does not have a physics world representation";
        Error_ReportWithContext(text.c_str(), false);
    }
    return world;
}

uint8_t PhysicsParticles_AlphaByte(float alpha)
{
    const float a = alpha * 255.0f;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0. Converting NaN or an out-of-range float to a byte would be undefined behaviour.
    if (!(a > 0.0f)) return 0;
    return a >= 255.0f ? 255 : static_cast<uint8_t>(a);
}

// Splits a packed colour whose lowest byte is red, then green, then blue: 0x204080 gives red 0x80,
// green 0x40 and blue 0x20. Bits above the low 24 are ignored, as alpha comes from its own
// argument.
SParticleColour PhysicsParticles_Colour(int32_t colour, float alpha)
{
    // Going through unsigned makes the shifts work on plain bits even when the script passes a
    // negative number.
    const uint32_t c = static_cast<uint32_t>(colour);
    return {static_cast<uint8_t>(c & 0xFFu), static_cast<uint8_t>((c >> 8) & 0xFFu),
            static_cast<uint8_t>((c >> 16) & 0xFFu), PhysicsParticles_AlphaByte(alpha)};
}

namespace
{
// Passes null through, so it can wrap the world lookup directly and callers test a single pointer.
CParticleSystem* SystemOf(CPhysicsWorld* world)
{
    return world != nullptr ? &world->m_pParticles->m_system : nullptr;
}

// Creates one particle and returns what the particle system gives for it. The result is set to -1
// first, so both early returns, for no world and for a rejected value, leave -1 behind.
TK_BUILTIN(F_Create)
{
    Result_SetReal(result, -1);
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_create");
    if (world == nullptr) return;
    const float s = world->m_scale;
    SParticleDef def;
    def.flags = TKGU32(args, 0);
    // Position and velocity arrive in pixels and are stored in world units: at a scale of 0.1, a
    // speed of 50 becomes 5.
    def.position = b2Vec2(TKGF(args, 1) * s, TKGF(args, 2) * s);
    def.velocity = b2Vec2(TKGF(args, 3) * s, TKGF(args, 4) * s);
    def.colour = PhysicsParticles_Colour(TKGI32(args, 5), TKGF(args, 6));
    // This value is the particle's category, which the category flags call and the drawing
    // functions compare against.
    def.userData = TKGI32(args, 7);
    // Checked before creation, so a position or velocity that is not finite never reaches the
    // simulation.
    if (!Physics_Finite("physics_particle_create", def.position.x, def.position.y, def.velocity.x, def.velocity.y))
        return;
    Result_SetReal(result, world->m_pParticles->m_system.CreateParticle(def));
}

TK_BUILTIN(F_Delete)
{
    if (CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_delete")))
        system->DestroyParticle(TKGI32(args, 0));
}

// Destroys the particles inside a shape placed at (x, y) pixels, unrotated.
void DeleteInShape(CPhysicsWorld* world, const SParticleShape& shape, float x, float y, const char* name)
{
    // Only the placement is scaled here. The shape must already be in world units, as both region
    // callers make it.
    const b2Vec2 at(x * world->m_scale, y * world->m_scale);
    if (!Physics_Finite(name, at.x, at.y)) return;
    world->m_pParticles->m_system.DestroyParticlesInShape(shape, b2Transform(at, b2Rot(0.0f)));
}

TK_BUILTIN(F_DeleteRegionCircle)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_delete_region_circle");
    if (world == nullptr) return;
    // The radius is scaled and checked here, the centre in DeleteInShape. Both checks come before
    // anything is destroyed, so a bad argument removes no particles.
    const float radius = TKGF(args, 2) * world->m_scale;
    if (!Physics_Finite("physics_particle_delete_region_circle", radius)) return;
    DeleteInShape(world, ParticleShape_Circle(b2Vec2(0.0f, 0.0f), radius), TKGF(args, 0), TKGF(args, 1),
                  "physics_particle_delete_region_circle");
}

TK_BUILTIN(F_DeleteRegionBox)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_delete_region_box");
    if (world == nullptr) return;
    // Half sizes, measured from the centre given by the first two arguments: 20 and 10 cover an
    // area 40 by 20 pixels.
    const float hw = TKGF(args, 2) * world->m_scale, hh = TKGF(args, 3) * world->m_scale;
    if (!Physics_Finite("physics_particle_delete_region_box", hw, hh)) return;
    DeleteInShape(world, ParticleShape_Box(hw, hh), TKGF(args, 0), TKGF(args, 1), "physics_particle_delete_region_box");
}

// Reads the polygon from a list of alternating x and y values in room pixels, converts it to world
// units and destroys the particles inside.
TK_BUILTIN(F_DeleteRegionPoly)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_delete_region_poly");
    if (world == nullptr) return;
    CDS_List* list = DS_GetList(TKGI32(args, 0)); // reports a list that does not exist
    if (list == nullptr) return;
    // Two entries make one point, so an odd last entry is ignored: 7 entries give 3 points. The
    // limit keeps the loop inside the fixed array, and points beyond it are left out.
    const int n = std::min(list->Size() / 2, PARTICLE_SHAPE_MAX_POINTS);
    if (n == 0) return;
    b2Vec2 points[PARTICLE_SHAPE_MAX_POINTS];
    for (int i = 0; i < n; ++i)
    {
        points[i].x = static_cast<float>(RValue_ToReal(list->GetItem(2 * i))) * world->m_scale;
        points[i].y = static_cast<float>(RValue_ToReal(list->GetItem(2 * i + 1))) * world->m_scale;
        // One bad coordinate abandons the whole call. Nothing has been destroyed yet, because
        // destruction waits until every point has been read.
        if (!Physics_Finite("physics_particle_delete_region_poly", points[i].x, points[i].y)) return;
    }
    // The points are already absolute positions, so the shape is placed with an identity
    // transform, unlike the circle and box, which are built around the origin and then moved.
    CParticleSystem& system = world->m_pParticles->m_system;
    // Fewer than three points a particle radius apart delete nothing.
    system.DestroyParticlesInShape(ParticleShape_Polygon(points, n, system.GetRadius()),
                                   b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)));
}

TK_BUILTIN(F_SetFlags)
{
    if (CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_set_flags")))
        system->SetParticleFlags(TKGI32(args, 0), TKGU32(args, 1));
}

// Applies the flags to each particle whose user data equals the category. Category 0 matches all
// particles, the same rule the drawing functions use.
TK_BUILTIN(F_SetCategoryFlags)
{
    CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_set_category_flags"));
    if (system == nullptr) return;
    const int32_t category = TKGI32(args, 0);
    const uint32_t flags = TKGU32(args, 1);
    // Walks the whole particle buffer, so the cost grows with the total number of particles and
    // not with the size of the category.
    for (int32_t i = 0; i < system->GetParticleCount(); ++i)
        if (category == 0 || system->GetUserDataBuffer()[i] == category) system->SetParticleFlags(i, flags);
}

TK_BUILTIN(F_Count)
{
    // Keeps "no world" (-1) apart from a world that holds no particles (0).
    Result_SetReal(result, -1);
    if (CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_count")))
        Result_SetReal(result, system->GetParticleCount());
}

// The settings: getters answer -1 without a world; lengths cross in pixels.
TK_BUILTIN(F_GetMaxCount)
{
    Result_SetReal(result, -1);
    if (CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_max_count")))
        Result_SetReal(result, system->GetMaxParticleCount());
}

TK_BUILTIN(F_GetRadius)
{
    Result_SetReal(result, -1);
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_radius");
    // The radius is held in world units and returned in pixels: 0.5 at a scale of 0.1 reads as 5.
    // This is why it does not go through GetSetting, which converts nothing.
    if (world != nullptr) Result_SetReal(result, world->m_pParticles->m_system.GetRadius() * (1.0f / world->m_scale));
}

// Shared body of the getters whose value needs no unit conversion. The member function is a
// template argument, so each built-in supplies only the getter and the name used in the error.
template <float (CParticleSystem::*Get)() const> void GetSetting(RValue& result, const char* prefix)
{
    Result_SetReal(result, -1);
    if (CParticleSystem* system = SystemOf(PhysicsParticles_World(prefix))) Result_SetReal(result, (system->*Get)());
}

TK_BUILTIN(F_GetDensity)
{
    GetSetting<&CParticleSystem::GetDensity>(result, "physics_particle_density");
}

TK_BUILTIN(F_GetDamping)
{
    GetSetting<&CParticleSystem::GetDamping>(result, "physics_particle_damping");
}

TK_BUILTIN(F_GetGravityScale)
{
    GetSetting<&CParticleSystem::GetGravityScale>(result, "physics_particle_gravity_scale");
}

TK_BUILTIN(F_SetMaxCount)
{
    CParticleSystem* system = SystemOf(PhysicsParticles_World("physics_particle_set_max_count"));
    // The setter answers false when it does not accept the value, and that is reported as a
    // refusal. Without a world the setter is not called, so only the missing world is reported.
    if (system != nullptr && !system->SetMaxParticleCount(TKGI32(args, 0)))
        Physics_ReportRefused("physics_particle_set_max_count");
}

TK_BUILTIN(F_SetRadius)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_set_radius");
    // Scaled to world units before the setter judges it, so any limit the setter applies is tested
    // against the scaled radius.
    if (world != nullptr && !world->m_pParticles->m_system.SetRadius(TKGF(args, 0) * world->m_scale))
        Physics_ReportRefused("physics_particle_set_radius");
}

// Counterpart of GetSetting: the argument goes to the setter unscaled and a false answer is
// reported under the built-in's name. A setting that is a length needs its own function, as the
// radius has.
template <bool (CParticleSystem::*Set)(float)> void SetSetting(RValue* args, const char* name)
{
    CParticleSystem* system = SystemOf(PhysicsParticles_World(name));
    if (system != nullptr && !(system->*Set)(TKGF(args, 0))) Physics_ReportRefused(name);
}

TK_BUILTIN(F_SetDensity)
{
    SetSetting<&CParticleSystem::SetDensity>(args, "physics_particle_set_density");
}

TK_BUILTIN(F_SetDamping)
{
    SetSetting<&CParticleSystem::SetDamping>(args, "physics_particle_set_damping");
}

TK_BUILTIN(F_SetGravityScale)
{
    SetSetting<&CParticleSystem::SetGravityScale>(args, "physics_particle_set_gravity_scale");
}
} // namespace

// Ties each script name to its function and registered argument count. The functions in this
// file's unnamed namespace can be reached from elsewhere only through this table. The array size
// is a separate constant that must change with the list: too many entries fail to compile, while
// too few leave zeroed entries at the end.
const SBuiltinEntry g_PhysicsParticleBuiltins[PHYSICS_PARTICLE_BUILTINS] = {
    {"physics_particle_create", F_Create, 8, true},
    {"physics_particle_delete", F_Delete, 1, true},
    {"physics_particle_delete_region_circle", F_DeleteRegionCircle, 3, false},
    {"physics_particle_delete_region_box", F_DeleteRegionBox, 4, false},
    {"physics_particle_delete_region_poly", F_DeleteRegionPoly, 1, false},
    {"physics_particle_set_flags", F_SetFlags, 2, false},
    {"physics_particle_set_category_flags", F_SetCategoryFlags, 2, false},
    {"physics_particle_draw", F_PhysicsParticleDraw, 4, true},
    {"physics_particle_draw_ext", F_PhysicsParticleDrawExt, 9, true},
    {"physics_particle_count", F_Count, 0, true},
    {"physics_particle_get_data", F_PhysicsParticleGetData, 2, true},
    {"physics_particle_get_data_particle", F_PhysicsParticleGetDataParticle, 2, true},
    {"physics_particle_group_begin", F_PhysicsParticleGroupBegin, 12, true},
    {"physics_particle_group_circle", F_PhysicsParticleGroupCircle, 2, true},
    {"physics_particle_group_box", F_PhysicsParticleGroupBox, 3, true},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupPolygon, 1, true},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3, true},
    {"physics_particle_group_end", F_PhysicsParticleGroupEnd, 0, true},
    {"physics_particle_group_join", F_PhysicsParticleGroupJoin, 2, true},
    {"physics_particle_group_delete", F_PhysicsParticleGroupDelete, 1, true},
    {"physics_particle_group_count", F_PhysicsParticleGroupCount, 1, true},
    {"physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3, true},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupGetMass, 1, false},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupGetInertia, 1, false},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupGetCentreX, 1, false},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupGetCentreY, 1, false},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupGetVelX, 1, false},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupGetVelY, 1, false},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupGetAngVel, 1, false},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupGetX, 1, false},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupGetY, 1, false},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupGetAngle, 1, false},
    {"physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2, false},
    {"physics_particle_get_group_flags", F_PhysicsParticleGetGroupFlags, 1, false},
    {"physics_particle_get_max_count", F_GetMaxCount, 0, false},
    {"physics_particle_get_radius", F_GetRadius, 0, false},
    {"physics_particle_get_density", F_GetDensity, 0, false},
    {"physics_particle_get_damping", F_GetDamping, 0, false},
    {"physics_particle_get_gravity_scale", F_GetGravityScale, 0, false},
    {"physics_particle_set_max_count", F_SetMaxCount, 1, false},
    {"physics_particle_set_radius", F_SetRadius, 1, false},
    {"physics_particle_set_density", F_SetDensity, 1, false},
    {"physics_particle_set_damping", F_SetDamping, 1, false},
    {"physics_particle_set_gravity_scale", F_SetGravityScale, 1, false},
};
