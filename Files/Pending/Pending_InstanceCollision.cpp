#include "Files/Pending/Pending_InstanceCollision.h"

bool Instance_CollisionPoint(CInstance*, bool, float, float)
{
    return false;
}
