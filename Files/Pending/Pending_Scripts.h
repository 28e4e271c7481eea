#pragma once
// Placeholder for the camera work's script runner until the object on which camera scripts run exists.

// Runs a camera's begin, end or update script with no arguments; nothing runs until that object exists.
void Pending_Scripts_RunCameraScript(int script);
