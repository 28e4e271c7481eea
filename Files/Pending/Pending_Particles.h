#pragma once
// Placeholder for the particle system until it is built: no embedded shapes are taken.
#include <cstdint>

void Particle_FindEmbeddedShapes();
