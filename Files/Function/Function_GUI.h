// The GUI space built-ins (display_set_gui_size and its kin), the device positions in window and GUI space, the
// application-surface switches and the pause query (os_is_paused).
#pragma once

// Registers them; part of the platform-service family.
void InitGUIFunctions();

// Raw window position of device n (0 to 10), else 0.
int GetDeviceMouseRawX(int device);
int GetDeviceMouseRawY(int device);
// A window point mapped through the inverse GUI matrix, unrounded. An axis whose mapping is not finite (a GUI size
// of 0) maps to 0.
void DeviceToGUI(float windowX, float windowY, float* guiX, float* guiY);
