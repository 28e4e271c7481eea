#pragma once
// Placeholder for physics until it is built: no physics built-ins are registered.
void InitPhysicsFunctions();
