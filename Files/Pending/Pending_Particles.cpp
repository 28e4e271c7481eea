#include "Files/Pending/Pending_Particles.h"

void Particle_FindEmbeddedShapes() {}

void Particle_InitTables() {}
void Particle_CreateTextures() {}
void InitParticleFunctions() {}
void Particle_FreeAll() {}

void ParticleSystem_UpdateAll() {}
