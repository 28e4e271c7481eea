// The particle built-ins over the world's particle kit: single particles and regions, groups, data export into
// buffers, drawing with a sprite, and the particle system's settings.
#pragma once

#include "Files/Function/Function_Physics.h"

#include <cstdint>

class CPhysicsParticles;
class CPhysicsWorld;

// Registered by Physics_RegisterBuiltins after the joint built-ins, in this order.
constexpr int PHYSICS_PARTICLE_BUILTINS = 44;
extern const SBuiltinEntry g_PhysicsParticleBuiltins[PHYSICS_PARTICLE_BUILTINS];

// The current room's world, or null after reporting "<prefix>() The current room does not have a physics world
// representation".
CPhysicsWorld* PhysicsParticles_World(const char* prefix);

// An alpha of 0 to 1 as a byte: × 255, truncated, clamped to 0 .. 255 (0 for a value that is not a number).
uint8_t PhysicsParticles_AlphaByte(float alpha);
// Colour bytes from a colour integer (red in the low byte) and an alpha.
struct SParticleColour;
SParticleColour PhysicsParticles_Colour(int32_t colour, float alpha);

// Group built-ins (Function_PhysicsParticleGroups.cpp).
void F_PhysicsParticleGroupBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupCircle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupBox(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupPolygon(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupAddPoint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupJoin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetMass(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetInertia(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetCentreX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetCentreY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetVelX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetVelY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetAngVel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetAngle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleSetGroupFlags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGetGroupFlags(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Data export (Function_PhysicsParticleData.cpp).
void F_PhysicsParticleGetData(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGetDataParticle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleGroupGetData(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Drawing (Function_PhysicsParticleDraw.cpp).
void F_PhysicsParticleDraw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsParticleDrawExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
