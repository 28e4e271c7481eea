#pragma once

// Switches that change how 2D drawing behaves: the 3D mode of d3d_start and d3d_end, the drawing depth given to 2D
// vertices (d3d_set_depth), and the no-cull flag that lets sprites draw without the test against the view while a
// projection other than the view's own is in force.

// Switches 3D mode on or off; with the current value it does nothing (no flush). Always true.
bool GR_D3D_Set3DMode(bool on);
bool GR_D3D_Get3DMode();

// The drawing depth: z clamped to -16000..16000 in 3D mode or new-format data, else 0.
void GR_D3D_SetDepth(float z);

void GR_D3D_SetNoCull(bool noCull);
bool GR_D3D_GetNoCull();
