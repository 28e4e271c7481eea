// The particle group built-ins: the pending definition and its shape, making, joining and deleting groups, and the
// group getters in pixels and degrees.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Function/Function_PhysicsParticles.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <cstdio>

namespace
{
// The world's particle state, or null after the built-in's no-world report.
CPhysicsParticles* ParticlesOf(const char* name, float* scale = nullptr)
{
    // The world lookup has already reported a missing world, so callers just return on null.
    CPhysicsWorld* world = PhysicsParticles_World(name);
    if (world == nullptr) return nullptr;
    // The scale is written only when a world exists. Callers give their variable a starting value
    // and leave before using it if the result is null.
    if (scale != nullptr) *scale = world->m_scale;
    return world->m_pParticles;
}

// A getter's live group: the result starts at 0, or -1 without a world.
CParticleGroup* GetterGroup(RValue& result, RValue* args, const char* name, float* scale)
{
    // The result is set in two steps so a script can tell the cases apart: -1 stays when there is
    // no world, and 0 replaces it once a world is found. The caller overwrites the 0 only if the
    // id names a live group, so an unknown id reads as 0.
    Result_SetReal(result, -1);
    CPhysicsParticles* particles = ParticlesOf(name, scale);
    if (particles == nullptr) return nullptr;
    Result_SetReal(result, 0);
    return particles->Group(TKGI32(args, 0));
}
} // namespace

// Fills the pending definition that the end call later turns into a group. The shape is kept apart
// from it, in the pending shape or points, so this call does not touch a shape already set.
TK_BUILTIN(F_PhysicsParticleGroupBegin)
{
    float s = 0;
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_begin", &s);
    if (particles == nullptr) return;
    // Work goes on in a copy, so a rejected value leaves the stored definition as it was. Fields
    // not assigned below keep their stored values.
    SParticleGroupDef def = particles->m_groupDef;
    def.flags = TKGU32(args, 0);
    def.groupFlags = TKGU32(args, 1);
    // Pixels become world units by multiplying with the scale: at a scale of 0.1, x = 320 is
    // stored as 32. The velocity below is converted the same way, while angles need only the
    // change from degrees to radians.
    def.position = b2Vec2(TKGF(args, 2) * s, TKGF(args, 3) * s);
    def.angle = TKGF(args, 4) * -PHYSICS_DEG_TO_RAD;
    def.linearVelocity = b2Vec2(TKGF(args, 5) * s, TKGF(args, 6) * s);
    def.angularVelocity = TKGF(args, 7) * PHYSICS_DEG_TO_RAD;
    def.colour = PhysicsParticles_Colour(TKGI32(args, 8), TKGF(args, 9));
    def.strength = TKGF(args, 10);
    def.destroyAutomatically = true;
    def.userData = TKGI32(args, 11);
    // The check runs on the converted values, because those are what would be stored.
    if (!Physics_Finite("physics_particle_group_begin", def.position.x, def.position.y, def.angle, def.linearVelocity.x,
                        def.linearVelocity.y, def.angularVelocity, def.strength))
        return;
    // The one point where the new definition takes effect, all fields together.
    particles->m_groupDef = def;
}

// Sets a circle centred on the group's own origin, since the definition already carries the
// position. It replaces any earlier pending shape, and because the kind is no longer a polygon,
// later add-point calls are ignored.
TK_BUILTIN(F_PhysicsParticleGroupCircle)
{
    float s = 0;
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_circle", &s);
    if (particles == nullptr) return;
    const float radius = TKGF(args, 0) * s;
    if (!Physics_Finite("physics_particle_group_circle", radius)) return;
    particles->m_pendingShape = ParticleShape_Circle(b2Vec2(0.0f, 0.0f), radius);
    particles->m_pendingKind = CPhysicsParticles::PENDING_SHAPE;
}

// Takes half sizes in pixels, so 16 by 8 describes a box 32 pixels wide and 16 high. Like the
// circle, it ends a polygon in progress.
TK_BUILTIN(F_PhysicsParticleGroupBox)
{
    float s = 0;
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_box", &s);
    if (particles == nullptr) return;
    float hw = TKGF(args, 0), hh = TKGF(args, 1);
    // A half size of 0 is one pixel.
    if (hw == 0.0f) hw = 1.0f;
    if (hh == 0.0f) hh = 1.0f;
    // The substitution of 0 comes before scaling, so a zero half size at a scale of 0.1 becomes
    // 0.1 world units.
    if (!Physics_Finite("physics_particle_group_box", hw * s, hh * s)) return;
    particles->m_pendingShape = ParticleShape_Box(hw * s, hh * s);
    particles->m_pendingKind = CPhysicsParticles::PENDING_SHAPE;
}

// Starts an empty polygon and drops points collected earlier. It must come before the add-point
// calls, which do nothing unless the pending kind is a polygon.
TK_BUILTIN(F_PhysicsParticleGroupPolygon)
{
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_polygon");
    if (particles == nullptr) return;
    particles->m_pendingKind = CPhysicsParticles::PENDING_POLYGON;
    particles->m_pendingPointCount = 0;
}

TK_BUILTIN(F_PhysicsParticleGroupAddPoint)
{
    float s = 0;
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_add_point", &s);
    // Points past the array's capacity are dropped without a report, which keeps the write below
    // inside m_pendingPoints.
    if (particles == nullptr || particles->m_pendingKind != CPhysicsParticles::PENDING_POLYGON ||
        particles->m_pendingPointCount >= PARTICLE_SHAPE_MAX_POINTS)
        return;
    const b2Vec2 point(TKGF(args, 0) * s, TKGF(args, 1) * s);
    if (!Physics_Finite("physics_particle_group_add_point", point.x, point.y)) return;
    // The count moves only after the point has passed the check, so a rejected point leaves no gap
    // in the array.
    particles->m_pendingPoints[particles->m_pendingPointCount++] = point;
}

// Builds the group from the pending definition and shape and returns its id, which the other group
// calls take. On failure the result stays -1 and an error is reported.
TK_BUILTIN(F_PhysicsParticleGroupEnd)
{
    Result_SetReal(result, -1);
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_end");
    if (particles == nullptr) return;
    const int32_t id = particles->EndGroup();
    if (id < 0)
    {
        char text[160];
        std::snprintf(text, sizeof text, "physics_particle_group_end() The group would hold more than %d particles",
                      PARTICLE_GROUP_LIMIT);
        Error_ReportWithContext(text, false);
        return;
    }
    Result_SetReal(result, id);
}

TK_BUILTIN(F_PhysicsParticleGroupJoin)
{
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_join");
    if (particles == nullptr) return;
    const int32_t to = TKGI32(args, 0), from = TKGI32(args, 1);
    CParticleGroup* a = particles->Group(to);
    CParticleGroup* b = particles->Group(from);
    // An unknown id on either side, or the same id twice, makes the call do nothing. Without the
    // last test a group would be joined to itself.
    if (a == nullptr || b == nullptr || a == b) return;
    particles->m_system.JoinParticleGroups(a, b);
    // The particles now belong to the first group, so the second id is given up. The slot is
    // cleared by id, and b is not used again after the join.
    particles->ClearSlot(from);
}

TK_BUILTIN(F_PhysicsParticleGroupDelete)
{
    CPhysicsParticles* particles = ParticlesOf("physics_particle_group_delete");
    if (particles == nullptr) return;
    const int32_t id = TKGI32(args, 0);
    if (CParticleGroup* group = particles->Group(id))
    {
        // The group pointer is needed here, so the particles are destroyed before the slot that
        // leads to it is cleared.
        particles->m_system.DestroyParticlesInGroup(group);
        particles->ClearSlot(id);
    }
}

TK_BUILTIN(F_PhysicsParticleGroupCount)
{
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_group_count", nullptr))
        Result_SetReal(result, group->GetParticleCount());
}

TK_BUILTIN(F_PhysicsParticleGroupGetMass)
{
    // Mass is passed on as the particle system holds it, without conversion to pixels; inertia is
    // treated the same way.
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_group_get_mass", nullptr))
        Result_SetReal(result, group->GetMass());
}

TK_BUILTIN(F_PhysicsParticleGroupGetInertia)
{
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_group_get_inertia", nullptr))
        Result_SetReal(result, group->GetInertia());
}

// The getters of one coordinate of a group vector, × (1/s).
template <b2Vec2 (CParticleGroup::*Get)() const, float b2Vec2::*Axis>
void GroupVector(RValue& result, RValue* args, const char* name)
{
    // The starting 1 is replaced by the world's scale before the division is reached. At a scale
    // of 0.1, a coordinate of 32 world units is returned as 320 pixels, undoing the multiplication
    // done in the begin call.
    float s = 1.0f;
    if (CParticleGroup* group = GetterGroup(result, args, name, &s))
        Result_SetReal(result, ((group->*Get)().*Axis) * (1.0f / s));
}

TK_BUILTIN(F_PhysicsParticleGroupGetCentreX)
{
    GroupVector<&CParticleGroup::GetCenter, &b2Vec2::x>(result, args, "physics_particle_group_get_centre_x");
}

TK_BUILTIN(F_PhysicsParticleGroupGetCentreY)
{
    GroupVector<&CParticleGroup::GetCenter, &b2Vec2::y>(result, args, "physics_particle_group_get_centre_y");
}

TK_BUILTIN(F_PhysicsParticleGroupGetVelX)
{
    GroupVector<&CParticleGroup::GetLinearVelocity, &b2Vec2::x>(result, args, "physics_particle_group_get_vel_x");
}

TK_BUILTIN(F_PhysicsParticleGroupGetVelY)
{
    GroupVector<&CParticleGroup::GetLinearVelocity, &b2Vec2::y>(result, args, "physics_particle_group_get_vel_y");
}

TK_BUILTIN(F_PhysicsParticleGroupGetX)
{
    GroupVector<&CParticleGroup::GetPosition, &b2Vec2::x>(result, args, "physics_particle_group_get_x");
}

TK_BUILTIN(F_PhysicsParticleGroupGetY)
{
    GroupVector<&CParticleGroup::GetPosition, &b2Vec2::y>(result, args, "physics_particle_group_get_y");
}

TK_BUILTIN(F_PhysicsParticleGroupGetAngVel)
{
    // Only radians and degrees differ here. The length scale plays no part in a turning speed.
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_group_get_ang_vel", nullptr))
        Result_SetReal(result, group->GetAngularVelocity() * PHYSICS_RAD_TO_DEG);
}

TK_BUILTIN(F_PhysicsParticleGroupGetAngle)
{
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_group_get_angle", nullptr))
        Result_SetReal(result, group->GetAngle() * PHYSICS_RAD_TO_DEG);
}

TK_BUILTIN(F_PhysicsParticleSetGroupFlags)
{
    CPhysicsParticles* particles = ParticlesOf("physics_particle_set_group_flags");
    if (particles == nullptr) return;
    if (CParticleGroup* group = particles->Group(TKGI32(args, 0))) group->SetGroupFlags(TKGU32(args, 1));
}

TK_BUILTIN(F_PhysicsParticleGetGroupFlags)
{
    // A result of 0 can mean a group without flags or an id with no live group; -1 means there is
    // no world.
    if (CParticleGroup* group = GetterGroup(result, args, "physics_particle_get_group_flags", nullptr))
        Result_SetReal(result, group->GetGroupFlags());
}
