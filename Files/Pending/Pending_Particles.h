#pragma once
// Placeholder for the particle system until it is built: no embedded shapes are taken.
#include <cstdint>

void Particle_FindEmbeddedShapes();

// Start-up and shutdown of the particle system: no tables, shape textures, built-ins or systems exist yet.
void Particle_InitTables();
void Particle_CreateTextures();
void InitParticleFunctions();
void Particle_FreeAll();

// What room drawing asks of the particle systems: depths of the automatically drawn systems from the deepest down
// (-1e9 when there is none; a next depth of -1e8 or less ends the walk) and the drawing of the systems at a depth or
// of one system. No systems exist yet.
float Particle_GetMaxSystemDepth();
float Particle_GetNextSystemDepth(float depth);
void Particle_DrawSystemsAtDepth(float depth);
void Particle_DrawSystem(int id);
// The per-step particle update: no particle system exists.
void ParticleSystem_UpdateAll();
