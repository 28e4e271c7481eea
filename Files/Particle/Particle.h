// Updating and drawing particle systems, the built-in shape textures, and the start-up and shutdown of the particle
// tables.
#pragma once

// One step of one system: ageing with death and step spawns, compaction, motion, shading, streams.
void ParticleSystem_Update(int id);
// The frame's particle stage: every automatically updated system in slot order.
void ParticleSystem_UpdateAll();
// Draws the system in its order whatever its automatic-draw flag.
void ParticleSystem_DrawIt(int id);
// The layer element's drawing: the system in its order when it is drawn automatically.
void Particle_DrawSystem(int id);

// Depth queries of room drawing without layers, over the automatically drawn systems: the greatest depth, the next
// smaller one (both -1e9 when there is none) and the drawing of the systems at a depth.
constexpr float PARTICLE_NO_DEPTH = -1e9f;
float Particle_GetMaxSystemDepth();
float Particle_GetNextSystemDepth(float depth);
void Particle_DrawSystemsAtDepth(float depth);

// Start-up and shutdown.
void Particle_ResetAll();
void Particle_CreateShapeTextures();
void Particle_FindShapeImages();
void Particle_Shutdown();
// The texture index of a built-in shape (-1 when it was not made).
int Particle_ShapeTexture(int shape);
