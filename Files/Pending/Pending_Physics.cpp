#include "Files/Pending/Pending_Physics.h"

void InitPhysicsFunctions() {}

void PhysicsWorldUpdate(CPhysicsWorld*, int, bool) {}
