/*
 * Answers vector-shape requests with no hit and no drawing, whatever sprite and transform are
 * passed.
 */
#include "Files/Pending/Pending_Skeleton.h"

bool Pending_Vector_ShapeCollision(const CSprite*, int, float, float, float, float, float, float, float)
{
    return false;
}

void Pending_Vector_DrawShape(const CSprite*, int, int, int, float, float, float, float, float, int, int, float) {}
