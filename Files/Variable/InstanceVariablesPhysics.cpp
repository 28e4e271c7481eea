// The phy_* variables: properties of the instance's body in the room's physics world. The body works in metres and
// radians; these variables in pixels and degrees. Without a body (or, where needed, a world) a read is undefined and
// a write is a run-time error.
#include "Files/Base/RValue.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Run/RunState.h"
#include "Files/Physics/PhysicsBodyState.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/InstanceVariables.h"

#include <cmath>

namespace
{
// Degrees in one radian, so a body angle of 1.5708 reads as about 90.
constexpr float kRadToDeg = 57.295776f;
// These four are bit masks tested one at a time against the state's flags, and several can be set
// together: 34 is 32 + 2, a body both active and awake.
constexpr uint32_t kFlagAwake = 2;
constexpr uint32_t kFlagBullet = 8;
constexpr uint32_t kFlagFixedRotation = 16;
constexpr uint32_t kFlagActive = 32;
// Unlike the flags, the body type is one value compared for equality, so a body has exactly one
// type at a time.
constexpr int32_t kBodyKinematic = 1;
constexpr int32_t kBodyDynamic = 2;

// The world is looked up through the current room on every access and not kept, so a room change
// takes effect at once. Null covers both no current room and a room without physics.
CPhysicsWorld* World()
{
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_pPhysicsWorld : nullptr;
}

// Steps per second: the game speed with the runner-version flag, else the room speed.
float StepsPerSecond()
{
    if (g_bNewFormatData) return static_cast<float>(FrameTimer_GetFPS(&g_GameSpeedTimer));
    // The zero is not used as a divisor for lack of a room: the reads that divide by it first need
    // a world, and a world comes only from a current room.
    return g_CurrentRoom != nullptr ? static_cast<float>(g_CurrentRoom->m_speed) : 0.0f;
}

// The body's state; false (and an undefined result) without a body, or without a world when the read needs one.
bool ReadBody(CInstance* self, bool needsWorld, SPhysicsBodyState* state, RValue* out)
{
    // The tests run left to right, so the state is asked for only once a body, and the world if
    // needed, is known to exist. A failed state read falls through to the same undefined result.
    if (Physics_BodyOf(self) != nullptr && (!needsWorld || World() != nullptr) &&
        PhysicsObject_GetState(self->m_pPhysicsBody, state))
        return true;
    InstanceVariable_SetUndefined(out);
    return false;
}

// A body read that needs only the body.
template <float (*Read)(const SPhysicsBodyState&)> bool GetBody(CInstance* self, int, RValue* out)
{
    SPhysicsBodyState state;
    // Read may look at the state only after ReadBody has succeeded. The getter returns true in
    // both cases, because ReadBody has already stored undefined in out when it fails.
    if (ReadBody(self, false, &state, out)) Variable_SetReal(out, Read(state));
    return true;
}
// A body read in pixels: divided by the world's scale.
template <float (*Read)(const SPhysicsBodyState&)> bool GetBodyPixels(CInstance* self, int, RValue* out)
{
    SPhysicsBodyState state;
    // The scale is metres per pixel: at 0.1, a body at 3.2 metres reads as 32 pixels. Asking
    // ReadBody for the world is what allows World() to be passed on here without another test.
    if (ReadBody(self, true, &state, out)) Variable_SetReal(out, Read(state) / PhysicsWorld_GetScale(World()));
    return true;
}
// A velocity read in pixels per step.
template <float (*Read)(const SPhysicsBodyState&)> bool GetBodyPerStep(CInstance* self, int, RValue* out)
{
    SPhysicsBodyState state;
    // Two conversions in a row: at scale 0.1 and 30 steps per second, 6 metres per second become
    // 60 pixels per second, then 2 pixels per step.
    if (ReadBody(self, true, &state, out))
        Variable_SetReal(out, Read(state) / PhysicsWorld_GetScale(World()) / StepsPerSecond());
    return true;
}

// The readers from here on only pick or derive one number from a state snapshot, still in the
// body's units unless they convert it themselves. The getter template that wraps them adds any
// pixel or step conversion.
float Angle(const SPhysicsBodyState& s)
{
    return s.angle * kRadToDeg;
}
float AngularVelocity(const SPhysicsBodyState& s)
{
    return s.angularVelocity * kRadToDeg;
}
float PositionX(const SPhysicsBodyState& s)
{
    return s.x;
}
float PositionY(const SPhysicsBodyState& s)
{
    return s.y;
}
float VelocityX(const SPhysicsBodyState& s)
{
    return s.linearVelocityX;
}
float VelocityY(const SPhysicsBodyState& s)
{
    return s.linearVelocityY;
}
float AngularDamping(const SPhysicsBodyState& s)
{
    return s.angularDamping;
}
float LinearDamping(const SPhysicsBodyState& s)
{
    return s.linearDamping;
}
// Flags come back as 1 or 0 in a float, because the getter templates accept only readers that
// return float.
float Bullet(const SPhysicsBodyState& s)
{
    return (s.flags & kFlagBullet) != 0 ? 1.0f : 0.0f;
}
float FixedRotation(const SPhysicsBodyState& s)
{
    return (s.flags & kFlagFixedRotation) != 0 ? 1.0f : 0.0f;
}
float Active(const SPhysicsBodyState& s)
{
    return (s.flags & kFlagActive) != 0 ? 1.0f : 0.0f;
}
float Mass(const SPhysicsBodyState& s)
{
    return s.mass;
}
// About the body origin: the inertia about the centre of mass moved by the parallel-axis rule.
float Inertia(const SPhysicsBodyState& s)
{
    // The squared distance is taken from the centre in body coordinates, so it doesn't change as
    // the body moves. With inertia 2, mass 3 and a local centre of (1, 2), the result is 2 + 3 *
    // (1 + 4) = 17.
    return s.inertia + s.mass * (s.localCentreX * s.localCentreX + s.localCentreY * s.localCentreY);
}
// This is the centre in world metres, unlike the local one used by Inertia, so it goes through the
// pixel getter.
float CentreX(const SPhysicsBodyState& s)
{
    return s.worldCentreX;
}
float CentreY(const SPhysicsBodyState& s)
{
    return s.worldCentreY;
}
float Dynamic(const SPhysicsBodyState& s)
{
    // A body that is neither dynamic nor kinematic answers 0 here and in Kinematic too.
    return s.type == kBodyDynamic ? 1.0f : 0.0f;
}
float Kinematic(const SPhysicsBodyState& s)
{
    return s.type == kBodyKinematic ? 1.0f : 0.0f;
}
// The stored bit means awake, so the test is the reverse of the other flag readers.
float Sleeping(const SPhysicsBodyState& s)
{
    return (s.flags & kFlagAwake) == 0 ? 1.0f : 0.0f;
}
float PreviousX(const SPhysicsBodyState& s)
{
    return s.previousX;
}
float PreviousY(const SPhysicsBodyState& s)
{
    return s.previousY;
}

bool GV_PhySpeed(CInstance* self, int, RValue* out)
{
    SPhysicsBodyState state;
    if (!ReadBody(self, true, &state, out)) return true;
    // Both conversions are folded into one divisor. At 30 steps per second and scale 0.1 it is 3,
    // so a velocity of (9, 12) becomes (3, 4) and the speed is 5 pixels per step, the same unit as
    // phy_speed_x and phy_speed_y.
    const float divisor = StepsPerSecond() * PhysicsWorld_GetScale(World());
    const float vx = state.linearVelocityX / divisor, vy = state.linearVelocityY / divisor;
    Variable_SetReal(out, std::sqrt(vx * vx + vy * vy));
    return true;
}

bool GV_PhyCollisionPoints(CInstance* self, int, RValue* out)
{
    // Only the world is required here, so an instance without a body still gets whatever count the
    // world reports for it.
    if (World() == nullptr)
        InstanceVariable_SetUndefined(out);
    else
        Variable_SetReal(out, PhysicsWorld_GetCollisionPointCount(World(), self));
    return true;
}

// Contact point or normal i of the collision being handled; the result is left as it was when the instance takes
// no part in it.
using TContactRead = bool (*)(CPhysicsWorld*, CInstance*, int, float*, float*);
template <TContactRead Read, bool WantX> bool GetContact(CInstance* self, int arrayIndex, RValue* out)
{
    if (World() == nullptr)
    {
        InstanceVariable_SetUndefined(out);
        return true;
    }
    float x = 0.0f, y = 0.0f;
    // One call yields both coordinates and WantX picks one at compile time. The number is stored
    // as the world gives it, with no scaling at this point.
    if (Read(World(), self, arrayIndex, &x, &y)) Variable_SetReal(out, WantX ? x : y);
    return true;
}

// The body a write needs, with the world when the row needs it; null after reporting the error.
CPhysicsObject* BodyForWrite(CInstance* self, bool needsWorld)
{
    // The world is tested first, so in a room without physics the error is about the room even
    // when the instance has no body either.
    if (needsWorld && World() == nullptr)
    {
        VM_Error("Can not set any physics properties as physics has not been in this room.");
        return nullptr;
    }
    if (Physics_BodyOf(self) == nullptr)
    {
        // The message needs printable text, so both a missing object and an object without a name
        // fall back to a placeholder.
        const char* name = self->m_pObject != nullptr && self->m_pObject->GetName() != nullptr
                               ? self->m_pObject->GetName()
                               : "<undefined>";
        VM_Error("Can not set the physics property for object \"%s\", as physics have not been enabled for this "
                 "object.",
                 name);
        return nullptr;
    }
    return self->m_pPhysicsBody;
}

// The body's current state for a write that changes one component; zeros when the body cannot be read.
SPhysicsBodyState CurrentState(CPhysicsObject* body)
{
    SPhysicsBodyState state{};
    PhysicsObject_GetState(body, &state);
    return state;
}

// The false return tells the caller that nothing was written; the error itself was already raised
// by BodyForWrite. The number is handed on in degrees, with no conversion here.
bool SV_PhyRotation(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, false);
    if (body == nullptr) return false;
    PhysicsObject_SetRotation(body, static_cast<float>(Variable_Number(value)));
    return true;
}
bool SV_PhyAngularVelocity(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, false);
    if (body == nullptr) return false;
    PhysicsObject_SetAngularVelocity(body, static_cast<float>(Variable_Number(value)));
    return true;
}
template <bool IsX> bool SV_PhyPosition(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, true);
    if (body == nullptr) return false;
    // The position is set as a pair, so the other coordinate is read back and passed on unchanged.
    // Writing 50 to x at scale 0.1 with the body at (1, 2) metres sends (5, 2).
    const SPhysicsBodyState state = CurrentState(body);
    const float metres = InstanceVariable_Single(value) * PhysicsWorld_GetScale(World());
    PhysicsObject_SetPosition(body, IsX ? metres : state.x, IsX ? state.y : metres);
    return true;
}
// Velocity writes: in pixels per second, or per step when perStep is set.
template <bool IsX, bool PerStep> bool SV_PhyVelocity(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, true);
    if (body == nullptr) return false;
    const SPhysicsBodyState state = CurrentState(body);
    float metres = InstanceVariable_Single(value) * PhysicsWorld_GetScale(World());
    // This undoes the per-step read: 2 pixels per step at scale 0.1 is 0.2, and 30 steps per
    // second make it 6 metres per second.
    if (PerStep) metres *= StepsPerSecond();
    PhysicsObject_SetLinearVelocity(body, IsX ? metres : state.linearVelocityX, IsX ? state.linearVelocityY : metres);
    return true;
}
// Damping has no pixel or angle unit, so the number goes straight to the given setter and no world
// is needed.
template <void (*Write)(CPhysicsObject*, float)> bool SV_PhyDamping(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, false);
    if (body == nullptr) return false;
    Write(body, static_cast<float>(Variable_Number(value)));
    return true;
}
template <void (*Write)(CPhysicsObject*, bool)> bool SV_PhySwitch(CInstance* self, int, RValue* value)
{
    CPhysicsObject* body = BodyForWrite(self, false);
    if (body == nullptr) return false;
    // The cut-off is strict: 1 switches on, while 0.5, 0 and negative numbers switch off.
    Write(body, Variable_Number(value) > 0.5);
    return true;
}
} // namespace

// Binds each script name to its getter and setter. The conversion is chosen by the template named
// in the row, so a getter and setter must be changed together or a value written would read back
// differently.
void InstanceVariables_AddPhysics()
{
    Variable_BuiltIn_Add("phy_rotation", GetBody<Angle>, SV_PhyRotation);
    Variable_BuiltIn_Add("phy_position_x", GetBodyPixels<PositionX>, SV_PhyPosition<true>);
    Variable_BuiltIn_Add("phy_position_y", GetBodyPixels<PositionY>, SV_PhyPosition<false>);
    Variable_BuiltIn_Add("phy_angular_velocity", GetBody<AngularVelocity>, SV_PhyAngularVelocity);
    Variable_BuiltIn_Add("phy_linear_velocity_x", GetBodyPixels<VelocityX>, SV_PhyVelocity<true, false>);
    Variable_BuiltIn_Add("phy_linear_velocity_y", GetBodyPixels<VelocityY>, SV_PhyVelocity<false, false>);
    // The same velocity component as phy_linear_velocity_x, but per step instead of per second on
    // both the read and the write side.
    Variable_BuiltIn_Add("phy_speed_x", GetBodyPerStep<VelocityX>, SV_PhyVelocity<true, true>);
    Variable_BuiltIn_Add("phy_speed_y", GetBodyPerStep<VelocityY>, SV_PhyVelocity<false, true>);
    Variable_BuiltIn_Add("phy_angular_damping", GetBody<AngularDamping>,
                         SV_PhyDamping<PhysicsObject_SetAngularDamping>);
    Variable_BuiltIn_Add("phy_linear_damping", GetBody<LinearDamping>, SV_PhyDamping<PhysicsObject_SetLinearDamping>);
    Variable_BuiltIn_Add("phy_bullet", GetBody<Bullet>, SV_PhySwitch<PhysicsObject_SetBullet>);
    Variable_BuiltIn_Add("phy_fixed_rotation", GetBody<FixedRotation>, SV_PhySwitch<PhysicsObject_SetFixedRotation>);
    Variable_BuiltIn_Add("phy_active", GetBody<Active>, SV_PhySwitch<PhysicsObject_SetActive>);
    // The remaining rows pass no setter: they are derived from the body or world and offer reading
    // only.
    Variable_BuiltIn_Add("phy_mass", GetBody<Mass>, nullptr);
    Variable_BuiltIn_Add("phy_inertia", GetBody<Inertia>, nullptr);
    Variable_BuiltIn_Add("phy_com_x", GetBodyPixels<CentreX>, nullptr);
    Variable_BuiltIn_Add("phy_com_y", GetBodyPixels<CentreY>, nullptr);
    Variable_BuiltIn_Add("phy_speed", GV_PhySpeed, nullptr);
    Variable_BuiltIn_Add("phy_dynamic", GetBody<Dynamic>, nullptr);
    Variable_BuiltIn_Add("phy_kinematic", GetBody<Kinematic>, nullptr);
    Variable_BuiltIn_Add("phy_sleeping", GetBody<Sleeping>, nullptr);
    Variable_BuiltIn_Add("phy_position_xprevious", GetBodyPixels<PreviousX>, nullptr);
    Variable_BuiltIn_Add("phy_position_yprevious", GetBodyPixels<PreviousY>, nullptr);
    Variable_BuiltIn_Add("phy_collision_points", GV_PhyCollisionPoints, nullptr);
    Variable_BuiltIn_Add("phy_collision_x", GetContact<PhysicsWorld_GetCollisionPoint, true>, nullptr);
    Variable_BuiltIn_Add("phy_collision_y", GetContact<PhysicsWorld_GetCollisionPoint, false>, nullptr);
    Variable_BuiltIn_Add("phy_col_normal_x", GetContact<PhysicsWorld_GetCollisionNormal, true>, nullptr);
    Variable_BuiltIn_Add("phy_col_normal_y", GetContact<PhysicsWorld_GetCollisionNormal, false>, nullptr);
}
