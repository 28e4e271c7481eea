/*
 * Answers particle calls as though no system existed; drawing and updating do nothing.
 */
#include "Files/Pending/Pending_Particles.h"

void Particle_FindEmbeddedShapes() {}

void Particle_InitTables() {}
void Particle_CreateTextures() {}
void InitParticleFunctions() {}
void Particle_FreeAll() {}

float Particle_GetMaxSystemDepth()
{
    // Lies below the -1e8 limit that ends a depth walk, so the walk has nothing to draw.
    return -1e9f;
}
float Particle_GetNextSystemDepth(float)
{
    return -1e9f;
}
void Particle_DrawSystemsAtDepth(float) {}
void Particle_DrawSystem(int) {}
void ParticleSystem_UpdateAll() {}
