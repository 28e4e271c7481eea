// The physics built-ins: the world, fixtures and the bodies of instances.
#pragma once

struct RValue;
class CInstance;

void Physics_RegisterBuiltins();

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
