#include "Files/Pending/Pending_Physics.h"

void InitPhysicsFunctions() {}
