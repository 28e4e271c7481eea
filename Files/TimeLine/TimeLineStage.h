#pragma once
// The time-line stage of a step: every active instance that runs a time line has the moments its position passes
// performed on it, then its position advances by its speed (and wraps when looping).
void Run_HandleTimeLines();
