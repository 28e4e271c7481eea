#include "Files/Pending/Pending_PhysicsParticles.h"

// No world has a particle system yet.
bool Pending_PhysicsParticles_DrawData(const CPhysicsWorld*, SPhysicsParticleDrawData*)
{
    return false;
}
