#pragma once
// Placeholder for the instance collision tests until they are built: no point is inside any instance.
class CInstance;

bool Instance_CollisionPoint(CInstance* instance, bool precise, float x, float y);
