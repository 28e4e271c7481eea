/*
 * Answers point tests with false, leaves collision handling empty, and clears the dirty flag of a
 * bounding box without changing its coordinates.
 */
#include "Files/Pending/Pending_InstanceCollision.h"

#include "Files/Instance/Instance.h"

bool Instance_CollisionPoint(CInstance*, bool, float, float)
{
    return false;
}

void CInstance::ComputeBoundingBox(bool)
{
    m_bboxDirty = false;
}

void HandleCollision() {}
