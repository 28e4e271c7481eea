/*
 * Takes a request to draw a path and draws nothing.
 */
#include "Files/Pending/Pending_PathDraw.h"

void Path_Draw(CPath*, float, float, bool) {}
