#pragma once
// Placeholder for physics until it is built: no physics built-ins are registered.
void InitPhysicsFunctions();
// The motion stage's world step: no room has a physics world yet.
class CPhysicsWorld;
void PhysicsWorldUpdate(CPhysicsWorld* world, int rate, bool anyOnPath);
