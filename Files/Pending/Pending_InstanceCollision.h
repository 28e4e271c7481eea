#pragma once
// Placeholder for the instance collision tests and the collision-event stage until they are built: no point is
// inside any instance, boxes stay as they are and no collision event runs.
class CInstance;

bool Instance_CollisionPoint(CInstance* instance, bool precise, float x, float y);
void HandleCollision();
