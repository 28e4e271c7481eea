#pragma once
// Placeholder for instance motion, paths and the time-line stage until they are built: the per-step motion does
// nothing, no instance is ever on a path and no time line advances.
void Run_HandleTimeLines();

// Until the motion model is built, the motion setters of CInstance only store the value they are given (direction and
// speed are not kept in step with hspeed and vspeed).
