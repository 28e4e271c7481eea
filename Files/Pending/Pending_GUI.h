#pragma once
// Placeholder for the GUI coordinate space until it is built: the inverse GUI matrix stays all zeros, as it is
// before the first GUI phase.

// The inverse GUI matrix (16 floats, row-major, translation at 12 and 13).
const float* GUI_InverseMatrix();
