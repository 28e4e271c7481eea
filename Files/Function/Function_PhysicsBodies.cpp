// The body built-ins: forces, impulses, mass, overlap tests and the fixtures of the calling instance's body.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

namespace
{
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";

// The calling instance's body (checked first) in the current room's world; null after the report.
CPhysicsObject* BodyOrReport(CInstance* self, bool needsWorld)
{
    // The body is tested before the world, so an instance without a body gets that report even
    // when the room has no world either.
    CPhysicsObject* body = Physics_BodyOf(self);
    if (body == nullptr)
    {
        Error_ReportWithContext(kNoBody, false);
        return nullptr;
    }
    // Torque and the per-fixture getters and setters pass false and work on the body alone; the
    // callers that convert lengths pass true.
    if (needsWorld && Physics_CurrentWorld() == nullptr)
    {
        Error_ReportWithContext(kNoWorld, false);
        return nullptr;
    }
    return body;
}

// The fallback of 1 leaves lengths unchanged. Callers in this file ask BodyOrReport for a world
// first, so they get the real scale.
float Scale()
{
    return Physics_CurrentWorld() != nullptr ? Physics_CurrentWorld()->m_scale : 1.0f;
}

using TPointVector = void (CPhysicsObject::*)(float, float, float, float);
// Shared body of the four force and impulse built-ins; the member pointer picks the operation at
// compile time. Only the point is a length and gets scaled: at 0.1 the point (100, 50) becomes
// (10, 5), while the vector in the last two arguments is passed unchanged.
template <TPointVector Apply> void ApplyAtPoint(CInstance* self, RValue* args)
{
    if (CPhysicsObject* body = BodyOrReport(self, true))
        (body->*Apply)(TKGF(args, 0) * Scale(), TKGF(args, 1) * Scale(), TKGF(args, 2), TKGF(args, 3));
}

// Instances of a target with a body, skipping deactivated and marked ones.
template <typename F> void ForEachBody(int target, CInstance* self, CInstance* other, F visit)
{
    for (CInstanceIterator it(target, self, other, false); CInstance* instance = it.Get(); it.Next())
    {
        if (instance->m_marked || instance->m_deactivated) continue;
        // Instances without a body are passed over silently, so a target that matches nothing
        // usable means visit is never called and the caller's preset answer stands.
        if (CPhysicsObject* body = Physics_BodyOf(instance)) visit(instance, body);
    }
}
} // namespace

TK_BUILTIN(F_PhysicsApplyForce)
{
    ApplyAtPoint<&CPhysicsObject::ApplyForce>(self, args);
}

TK_BUILTIN(F_PhysicsApplyImpulse)
{
    ApplyAtPoint<&CPhysicsObject::ApplyImpulse>(self, args);
}

TK_BUILTIN(F_PhysicsApplyLocalForce)
{
    ApplyAtPoint<&CPhysicsObject::ApplyLocalForce>(self, args);
}

TK_BUILTIN(F_PhysicsApplyLocalImpulse)
{
    ApplyAtPoint<&CPhysicsObject::ApplyLocalImpulse>(self, args);
}

TK_BUILTIN(F_PhysicsApplyAngularImpulse)
{
    if (CPhysicsObject* body = BodyOrReport(self, true)) body->ApplyAngularImpulse(TKGF(args, 0));
}

// Works without a current world, as nothing here is converted by the scale.
TK_BUILTIN(F_PhysicsApplyTorque)
{
    if (CPhysicsObject* body = BodyOrReport(self, false)) body->ApplyTorque(TKGF(args, 0));
}

// Only the second and third arguments are lengths and take the scale; the first and last go
// through as given.
TK_BUILTIN(F_PhysicsMassProperties)
{
    if (CPhysicsObject* body = BodyOrReport(self, true))
        body->SetMassProperties(TKGF(args, 0), TKGF(args, 1) * Scale(), TKGF(args, 2) * Scale(), TKGF(args, 3));
}

TK_BUILTIN(F_PhysicsTestOverlap)
{
    // Set before any check, so each early return answers 0, the same as no overlap.
    Result_SetReal(result, 0);
    CPhysicsObject* body = BodyOrReport(self, true);
    if (body == nullptr) return;
    const float x = TKGF(args, 0) * Scale(), y = TKGF(args, 1) * Scale(), angle = TKGF(args, 2) * PHYSICS_DEG_TO_RAD;
    if (!Physics_Finite("physics_test_overlap", x, y, angle)) return;
    int target = TKGI32(args, 3);
    // -1 stands for the caller and is replaced by its id, so the iterator looks up that one
    // instance.
    if (target == -1) target = self->m_id;
    // The caller's fixtures are tested as if the body stood at this position and angle. The body
    // itself is not moved, which lets a script probe a place before going there.
    const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    bool overlap = false;
    ForEachBody(target, self, other,
                [&](CInstance*, CPhysicsObject* against)
                {
                    // The iteration has no early exit, so once a hit is found the remaining
                    // instances are visited but skipped here.
                    if (overlap) return;
                    const b2Transform there = against->m_pBody->GetTransform();
                    // Compares each fixture pair, child by child, because b2TestOverlap takes one
                    // child of each shape. A chain has one child per edge, so an open chain of 5
                    // points needs 4 tests against a circle. The flag in the loop conditions stops
                    // all four loops at the first hit. Collision groups and filters play no part.
                    for (b2Fixture* a = body->m_pBody->GetFixtureList(); a != nullptr && !overlap; a = a->GetNext())
                        for (b2Fixture* b = against->m_pBody->GetFixtureList(); b != nullptr && !overlap;
                             b = b->GetNext())
                            for (int ca = 0; ca < a->GetShape()->GetChildCount() && !overlap; ++ca)
                                for (int cb = 0; cb < b->GetShape()->GetChildCount() && !overlap; ++cb)
                                    overlap = b2TestOverlap(a->GetShape(), ca, b->GetShape(), cb, placed, there);
                });
    Result_SetReal(result, overlap ? 1 : 0);
}

TK_BUILTIN(F_PhysicsRemoveFixture)
{
    Result_SetReal(result, -1);
    if (Physics_CurrentWorld() == nullptr)
    {
        Error_ReportWithContext("Cannot bind a fixture if no physics world exists for the current room", false);
        return;
    }
    const int id = TKGI32(args, 1);
    // Stays -1 when no instance with a body is visited. Otherwise it holds the outcome for the
    // last body visited: 1 if that one removed the fixture, 0 if not, whatever earlier bodies
    // answered.
    int last = -1;
    ForEachBody(TKGI32(args, 0), self, other,
                [&](CInstance*, CPhysicsObject* body) { last = body->RemoveFixture(id) ? 1 : 0; });
    Result_SetReal(result, last);
}

using TFixtureGet = float (CPhysicsObject::*)(int) const;
// Presets -1, so a script reads that when the instance has no body. The member pointer picks which
// value is read.
template <TFixtureGet Get> void FixtureValue(RValue& result, CInstance* self, RValue* args)
{
    Result_SetReal(result, -1);
    if (CPhysicsObject* body = BodyOrReport(self, false)) Result_SetReal(result, (body->*Get)(TKGI32(args, 0)));
}

using TFixtureSet = void (CPhysicsObject::*)(int, float);
// The script gets 0 whether or not the value was set; a missing body shows only through the
// report.
template <TFixtureSet Set> void SetFixtureValue(RValue& result, CInstance* self, RValue* args)
{
    Result_SetReal(result, 0);
    if (CPhysicsObject* body = BodyOrReport(self, false)) (body->*Set)(TKGI32(args, 0), TKGF(args, 1));
}

TK_BUILTIN(F_PhysicsGetFriction)
{
    FixtureValue<&CPhysicsObject::GetFriction>(result, self, args);
}
TK_BUILTIN(F_PhysicsGetDensity)
{
    FixtureValue<&CPhysicsObject::GetDensity>(result, self, args);
}
TK_BUILTIN(F_PhysicsGetRestitution)
{
    FixtureValue<&CPhysicsObject::GetRestitution>(result, self, args);
}
TK_BUILTIN(F_PhysicsSetFriction)
{
    SetFixtureValue<&CPhysicsObject::SetFriction>(result, self, args);
}
TK_BUILTIN(F_PhysicsSetDensity)
{
    SetFixtureValue<&CPhysicsObject::SetDensity>(result, self, args);
}
TK_BUILTIN(F_PhysicsSetRestitution)
{
    SetFixtureValue<&CPhysicsObject::SetRestitution>(result, self, args);
}
