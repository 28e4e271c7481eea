#pragma once
// The camera_* and view_* built-ins over the camera table and the current room's views.

// Enters the 47 camera and view built-ins in the registry.
void Camera_AddBuiltins();
