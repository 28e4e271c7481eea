// The physics built-ins: the world, fixtures, the bodies of instances, joints and debug drawing.
#pragma once

#include "Files/Code/Builtins.h"

struct RValue;
class CInstance;

void Physics_RegisterBuiltins();

// The joint built-ins (Function_PhysicsJoints.cpp) in registration order.
constexpr int PHYSICS_JOINT_BUILTINS = 13;
extern const SBuiltinEntry g_PhysicsJointBuiltins[PHYSICS_JOINT_BUILTINS];

// Debug drawing (Function_PhysicsDebug.cpp).
void F_PhysicsWorldDrawDebug(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsDrawDebug(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Body built-ins (Function_PhysicsBodies.cpp), registered by Physics_RegisterBuiltins in their places.
void F_PhysicsApplyForce(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsApplyImpulse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsApplyAngularImpulse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsApplyLocalForce(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsApplyLocalImpulse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsApplyTorque(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsMassProperties(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsTestOverlap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsRemoveFixture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsGetFriction(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsGetDensity(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsGetRestitution(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsSetFriction(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsSetDensity(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsSetRestitution(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
