#pragma once
// Placeholder for the particle system until it is built: no embedded shapes are taken.
#include <cstdint>

void Particle_FindEmbeddedShapes();

// Start-up and shutdown of the particle system: no tables, shape textures, built-ins or systems exist yet.
void Particle_InitTables();
void Particle_CreateTextures();
void InitParticleFunctions();
void Particle_FreeAll();
// The per-step particle update: no particle system exists.
void ParticleSystem_UpdateAll();
