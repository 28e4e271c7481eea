#pragma once

// Applying a view rectangle through the room module's work camera, with a small cache of ready-made cameras so
// that the same rectangle applied again in later frames costs no matrix rebuild.

class CCamera;

constexpr int CAMERA_CACHE_SIZE = 16;

void Room_CreateWorkCamera();
int Room_GetWorkCameraId();
void Room_ApplyViewRect(float x, float y, float w, float h, float angle);
CCamera* CameraCache_Find(float x, float y, float w, float h, float angle);
void CameraCache_Store(const CCamera* camera);
