// What the platform layer answers about the system and the window: the OS version, the device type and the window's
// client size.
#pragma once

// The OS version packed as major << 24 | (minor << 12 within bits 12 to 23) | (bug-fix within the low 12 bits).
double Platform_GetOSVersion();
// The kind of device; -1 on a desktop.
int Platform_GetDeviceType();
// The window's client size in pixels.
double Platform_GetWindowWidth();
double Platform_GetWindowHeight();
