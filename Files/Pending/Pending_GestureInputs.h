#pragma once
// Placeholder for what the gesture recognisers read of the GUI transform and the platform layer until those land:
// devices' raw window positions from the frame input state, window points through the inverse GUI matrix, and a
// fixed display resolution.

// The raw window x or y of device n for n = 0 to 10, else 0.
int GetDeviceMouseRawX(int device);
int GetDeviceMouseRawY(int device);
// A window point mapped through the inverse GUI matrix, unrounded.
void DeviceToGUI(float wx, float wy, float* gx, float* gy);
// The main window's screen resolution in dots per inch; 96 until the platform layer measures it.
float Platform_GetDPIX();
float Platform_GetDPIY();
