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
TK_BUILTIN(F_PhysicsWorldDrawDebug);
TK_BUILTIN(F_PhysicsDrawDebug);

// Body built-ins (Function_PhysicsBodies.cpp), registered by Physics_RegisterBuiltins in their places.
TK_BUILTIN(F_PhysicsApplyForce);
TK_BUILTIN(F_PhysicsApplyImpulse);
TK_BUILTIN(F_PhysicsApplyAngularImpulse);
TK_BUILTIN(F_PhysicsApplyLocalForce);
TK_BUILTIN(F_PhysicsApplyLocalImpulse);
TK_BUILTIN(F_PhysicsApplyTorque);
TK_BUILTIN(F_PhysicsMassProperties);
TK_BUILTIN(F_PhysicsTestOverlap);
TK_BUILTIN(F_PhysicsRemoveFixture);
TK_BUILTIN(F_PhysicsGetFriction);
TK_BUILTIN(F_PhysicsGetDensity);
TK_BUILTIN(F_PhysicsGetRestitution);
TK_BUILTIN(F_PhysicsSetFriction);
TK_BUILTIN(F_PhysicsSetDensity);
TK_BUILTIN(F_PhysicsSetRestitution);
