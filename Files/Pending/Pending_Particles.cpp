#include "Files/Pending/Pending_Particles.h"

void Particle_FindEmbeddedShapes() {}
