// The motion planners: step an instance towards a goal without walking into obstacles, straight (linear) or around
// them (potential), one step per call, or record such a walk as a path and put the instance back.
//
// Obstacles: with the target -3 (all) every other active instance when checkAll is set, else only solid instances;
// any other target (an object with its descendants, or an instance id) names the obstacles and checkAll is ignored.
// Positions and distances are single precision; directions are degrees counter-clockwise with y growing downwards.
#pragma once

class CInstance;
class CPath;

// True when the goal lies within one step (also when that place is blocked and the instance stays put).
bool Motion_LinearStep(CInstance* instance, int target, bool checkAll, float goalX, float goalY, float step);
// The potential planner's settings, shared by every instance: each number is raised to at least 1.
void Motion_PotentialSettings(bool rotateOnSpot, float maxRotation, float rotationStep, float lookAhead);
// Moves one step in the direction when the turn from the current direction is allowed and both the look-ahead point
// and the step point are free.
bool Motion_PotentialTryDirection(CInstance* instance, int target, bool checkAll, float direction, float step);
bool Motion_PotentialStep(CInstance* instance, int target, bool checkAll, float goalX, float goalY, float step);
// The path is cleared (straight, open) and filled with the walk; true when it reaches the goal.
bool Motion_LinearPath(CInstance* instance, CPath* path, int target, bool checkAll, float goalX, float goalY,
                       float step);
bool Motion_PotentialPath(CInstance* instance, CPath* path, int target, bool checkAll, float goalX, float goalY,
                          float step, float factor);
