/*
 * Returns null for any skeleton data, which is left untouched.
 */
#include "Files/Pending/Pending_Sprites.h"

CSkeletonInstance* SkeletonInstance_Create(void*)
{
    return nullptr;
}
