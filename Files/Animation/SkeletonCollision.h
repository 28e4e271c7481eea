// The instance side of skeleton collisions: an instance whose collision sprite is its skeleton sprite answers box and
// precise tests from its skeleton's bounding polygons, posed at its image_index, position, scale and angle, with the
// instance put in the instance-being-drawn slot for the duration.
#pragma once

#include <cstdint>

class CInstance;
class CSkeletonInstance;

// The skeleton instance that decides the instance's collisions, or null (no mask_index, sprite of kind 2).
CSkeletonInstance* Skeleton_CollisionSkeleton(CInstance* instance);
// The box {left, top, right, bottom} from the bounding polygons; false when there are none.
bool Skeleton_InstanceBox(CInstance* instance, CSkeletonInstance* skeleton, int32_t* box);
bool Skeleton_InstancePoint(CInstance* instance, CSkeletonInstance* skeleton, float x, float y);
bool Skeleton_InstanceRectangle(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2,
                                float y2);
bool Skeleton_InstanceEllipse(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceLine(CInstance* instance, CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
// Instance a (with a skeleton) against b: b's skeleton when it has one, else b's sprite mask.
bool Skeleton_InstanceInstance(CInstance* a, CSkeletonInstance* skeleton, CInstance* b);
