// The particle built-ins over the world's particle kit: single particles and regions, groups, data export into
// buffers, drawing with a sprite, and the particle system's settings.
#pragma once

#include "Files/Code/Builtins.h"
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
TK_BUILTIN(F_PhysicsParticleGroupBegin);
TK_BUILTIN(F_PhysicsParticleGroupCircle);
TK_BUILTIN(F_PhysicsParticleGroupBox);
TK_BUILTIN(F_PhysicsParticleGroupPolygon);
TK_BUILTIN(F_PhysicsParticleGroupAddPoint);
TK_BUILTIN(F_PhysicsParticleGroupEnd);
TK_BUILTIN(F_PhysicsParticleGroupJoin);
TK_BUILTIN(F_PhysicsParticleGroupDelete);
TK_BUILTIN(F_PhysicsParticleGroupCount);
TK_BUILTIN(F_PhysicsParticleGroupGetMass);
TK_BUILTIN(F_PhysicsParticleGroupGetInertia);
TK_BUILTIN(F_PhysicsParticleGroupGetCentreX);
TK_BUILTIN(F_PhysicsParticleGroupGetCentreY);
TK_BUILTIN(F_PhysicsParticleGroupGetVelX);
TK_BUILTIN(F_PhysicsParticleGroupGetVelY);
TK_BUILTIN(F_PhysicsParticleGroupGetAngVel);
TK_BUILTIN(F_PhysicsParticleGroupGetX);
TK_BUILTIN(F_PhysicsParticleGroupGetY);
TK_BUILTIN(F_PhysicsParticleGroupGetAngle);
TK_BUILTIN(F_PhysicsParticleSetGroupFlags);
TK_BUILTIN(F_PhysicsParticleGetGroupFlags);

// Data export (Function_PhysicsParticleData.cpp).
TK_BUILTIN(F_PhysicsParticleGetData);
TK_BUILTIN(F_PhysicsParticleGetDataParticle);
TK_BUILTIN(F_PhysicsParticleGroupGetData);

// Drawing (Function_PhysicsParticleDraw.cpp).
TK_BUILTIN(F_PhysicsParticleDraw);
TK_BUILTIN(F_PhysicsParticleDrawExt);
