// Placeholder for drawing a path until the path drawer is built: nothing is drawn.
#pragma once

class CPath;

// Draws the path's curve in the draw colour: at its own coordinates when absolute, else moved so that its start lies
// at (x, y).
void Path_Draw(CPath* path, float x, float y, bool absolute);
